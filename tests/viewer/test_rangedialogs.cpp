// The X-axis Scale dialog and its range checks, the date picker and the Data List window.
#include "CalendarMonth.h"
#include "FileBytes.h"
#include "ViewerData.h"
#include "XScaleRange.h"
#include "frmGV_DataList.h"
#include "frmGV_SelectDate.h"
#include "frmGV_XScale.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Registering XScaleFocus as a metatype lets it be a QTest data column through
// addColumn<XScaleFocus> and QFETCH, so the expected focus can sit in the same table as the
// expected message.
Q_DECLARE_METATYPE(XScaleFocus)

namespace {

// These two strings match the first and last lines that loadTwoDays writes. They serve as the
// loaded bounds passed straight to XScaleProblem, and as the selection a cancelled dialog must
// leave behind.
const QString Earliest = QStringLiteral("2011-03-17 10:00:00");
const QString Latest = QStringLiteral("2011-03-18 09:59:59");

// These colours are compared exactly with palette colours. Green is used for clickable date fields
// and today's calendar cell, Grey for date fields fixed by one-day data, and Yellow for rows
// inside the selected range in the all-data list.
const QColor Green(192, 255, 192);
const QColor Grey(192, 192, 192);
const QColor Yellow(255, 255, 192);

// Messages are recorded and the calendar answers from the test, so nothing modal opens.
class XScaleUnderTest : public frmGV_XScale
{
public:
    using frmGV_XScale::frmGV_XScale;
    // Each text the dialog would have shown is kept here in order. Tests compare the whole list,
    // so a single refusal must add exactly one entry, and an accepted or cancelled dialog must add
    // none.
    QStringList messages;
    // Each current field text the dialog passed to pickDate is kept here. An empty list proves
    // that no calendar was asked for.
    QStringList pickAskedWith;
    // Every pickDate call returns this value. The "calendar closed" row sets it empty and expects
    // the field text to stay as it was.
    QString pickAnswer;

protected:
    // Recording the text instead of showing a message box keeps the click on OK from blocking.
    void showMessage(const QString& text) override { messages << text; }
    // pickDate returns at once, so a click on a date field finishes inside the same mouseClick
    // call, and the test can read the field straight afterwards.
    QString pickDate(const QString& current) override
    {
        pickAskedWith << current;
        return pickAnswer;
    }
};

// Only the messages are kept from appearing: the real calendar runs.
class XScaleWithRealCalendar : public frmGV_XScale
{
public:
    using frmGV_XScale::frmGV_XScale;
    QStringList messages;

protected:
    // Only showMessage is replaced here, so pickDate runs the real modal calendar, which
    // xscaleDefaultCalendarPicksOrCloses drives from a timer.
    void showMessage(const QString& text) override { messages << text; }
};

// A data file line as the recorder writes it: date, time, SV, PV, MV.
QByteArray dataLine(const char* date, const char* time, const char* sv, const char* pv,
                    const char* mv)
{
    // Fields are separated by tabs and each line ends with CR LF. The first QByteArray makes every
    // following + append bytes, so the five C strings are never added as pointers.
    return QByteArray(date) + '\t' + time + '\t' + sv + '\t' + pv + '\t' + mv + "\r\n";
}

// Looks up a child by objectName at any depth, since findChild searches recursively by default.
// The warning names the missing object, so a later failure on the returned pointer can be traced
// to its name.
template <typename T> T* child(QWidget& parent, const QString& name)
{
    auto* found = parent.findChild<T*>(name);
    if (!found)
        qWarning("no child %s", qPrintable(name));
    return found;
}

QLabel* dayCell(QWidget& calendar, int day)
{
    // The calendar has one label per possible day, named lblDay(1) to lblDay(31). Days past the
    // month's length are hidden rather than removed.
    return child<QLabel>(calendar, QStringLiteral("lblDay(%1)").arg(day));
}

// Row (1 = the first week under the headings) and column (0 = Sunday) of a day cell.
QPoint cellPosition(QWidget& calendar, int day)
{
    // The position is read from the grid layout rather than from screen coordinates, so the dialog
    // never has to be shown or laid out.
    auto* grid = child<QGridLayout>(calendar, QStringLiteral("gridDays"));
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(dayCell(calendar, day)), &row, &column, &rowSpan,
                          &columnSpan);
    // QPoint holds x then y, so the result is (column, row), and expected values are written as
    // QPoint(weekday, week row).
    return {column, row};
}

// Counts the cells that are not hidden. isHidden is used instead of isVisible because the calendar
// is often never shown, and isVisible would then be false for every cell. For example, March 2011
// counts 31 and February 2011 counts 28.
int visibleDays(QWidget& calendar)
{
    int count = 0;
    for (int day = 1; day <= 31; ++day)
        count += dayCell(calendar, day)->isHidden() ? 0 : 1;
    return count;
}

// This date is injected into the calendar and the data list. Today's marking, lblToday, the month
// opened for an empty date and the print date then stay the same on any day the tests run.
QDate fixedToday()
{
    return QDate(2011, 3, 17);
}

} // namespace

// Each private slot is one QtTest case, and each _data slot fills the rows for the slot of the
// same name. QtTest calls init before every case and before every data row, so each row starts
// with a new temporary directory.
class TestRangeDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void xscaleProblem_data();
    void xscaleProblem();

    void xscaleOpensWithLoadedAndSelectedRange();
    void xscaleOneDayFixesDates();
    void xscaleDateClickAsksCalendar_data();
    void xscaleDateClickAsksCalendar();
    void xscaleDefaultCalendarPicksOrCloses_data();
    void xscaleDefaultCalendarPicksOrCloses();
    void xscaleOkOrCancel_data();
    void xscaleOkOrCancel();
    void xscaleRefusalKeepsOpenAndMovesFocus_data();
    void xscaleRefusalKeepsOpenAndMovesFocus();

    void calendarArithmeticMatchesQDate();
    void calendarOpensOnGivenOrCurrentMonth_data();
    void calendarOpensOnGivenOrCurrentMonth();
    void calendarShowsMonthLength_data();
    void calendarShowsMonthLength();
    void calendarPlacesDaysUnderWeekdays_data();
    void calendarPlacesDaysUnderWeekdays();
    void calendarColoursWeekendColumns_data();
    void calendarColoursWeekendColumns();
    void calendarMarksTodayInCurrentMonthOnly_data();
    void calendarMarksTodayInCurrentMonthOnly();
    void calendarSpinnerStepsYear_data();
    void calendarSpinnerStepsYear();
    void calendarDayClickPicks_data();
    void calendarDayClickPicks();
    void calendarCloseRejects();

    void dataListSelectedRangeRowsAreDisplayedPoints();
    void dataListAllDataMarksSelectedRange();
    void dataListPrintAndClose();

private:
    // Writes the given bytes to the one data file in the current temporary directory and returns
    // its path.
    QString writeData(const QByteArray& bytes);
    void loadTwoDays(ViewerData& data);

    // The temporary directory is owned by this pointer. When init replaces it, the old
    // QTemporaryDir is destroyed, and with it the files of the previous row.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRangeDialogs::init()
{
    // A new directory per row keeps one row's data file from being read by the next.
    m_dir = std::make_unique<QTemporaryDir>();
    // Every later writeData depends on this directory, so a failure to create it stops the case
    // here.
    QVERIFY(m_dir->isValid());
}

QString TestRangeDialogs::writeData(const QByteArray& bytes)
{
    // The file name is always the same, so a second writeData in the same case overwrites the
    // first file.
    const QString path = m_dir->filePath(QStringLiteral("data.DAT"));
    writeFileBytes(path, bytes);
    return path;
}

// Three lines over two calendar days; the loaded range is Earliest..Latest.
void TestRangeDialogs::loadTwoDays(ViewerData& data)
{
    // The loaded bounds come from the first line (10:00:00 on the 17th) and the last line
    // (09:59:59 on the 18th). The 18:30:00 line only shows that a sample in between does not
    // change them.
    const QString path = writeData(dataLine("2011-03-17", "10:00:00", "25", "24.8", "50") +
                                   dataLine("2011-03-17", "18:30:00", "25", "25.1", "48") +
                                   dataLine("2011-03-18", "09:59:59", "30", "29.7", "61"));
    QString error;
    QVERIFY2(data.LoadDataFile(path, &error), qPrintable(error));
    // Both bounds are checked here, so every dialog test that starts from this data can rely on
    // Earliest and Latest without checking them again.
    QCOMPARE(data.earliest(), Earliest);
    QCOMPARE(data.latest(), Latest);
}

// --- The range checks on OK ---

void TestRangeDialogs::xscaleProblem_data()
{
    // Each row gives the four dialog fields and the error expected on OK. The rows together fix
    // the order of the checks: start date, start time, end date, end time, then the start against
    // the loaded range, then the end.
    QTest::addColumn<QString>("startDate");
    QTest::addColumn<QString>("startTime");
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<QString>("endTime");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<XScaleFocus>("focus");

    // None is expected for date-field problems, which are picked from the calendar rather than
    // typed, and for range problems. In the dialog, both leave the focus where it was.
    const XScaleFocus none = XScaleFocus::None;
    // With every field empty, only the first check in the order fires. This row shows that the
    // start date is checked before anything else.
    QTest::newRow("everything empty: start date first") << ""
                                                        << ""
                                                        << ""
                                                        << ""
                                                        << "Select Start Date." << none;
    // A seven-character time such as 9:05:00 is refused, while the nine-character row at the end
    // passes this check, so being short is what fails here.
    QTest::newRow("start time without leading zero")
        << "2011-03-17"
        << "9:05:00"
        << "2011-03-18"
        << "09:00:00"
        << "Input Start Time." << XScaleFocus::StartTime;
    // The end date is empty as well, but the start time's problem is the one reported, so format
    // checks run field by field in display order.
    QTest::newRow("start time checked before the end date")
        << "2011-03-17"
        << ""
        << ""
        << ""
        << "Input Start Time." << XScaleFocus::StartTime;
    QTest::newRow("no end date") << "2011-03-17"
                                 << "10:00:00"
                                 << ""
                                 << "09:00:00"
                                 << "Select End Date." << none;
    QTest::newRow("end time short") << "2011-03-17"
                                    << "10:00:00"
                                    << "2011-03-18"
                                    << "09:00"
                                    << "Input End Time." << XScaleFocus::EndTime;
    // This row compares 2011-03-17 09:59:59 with Earliest 2011-03-17 10:00:00, one second too
    // early. The next row shows that when both ends are out of range, only the start is reported.
    QTest::newRow("start one second before the earliest") << "2011-03-17"
                                                          << "09:59:59"
                                                          << "2011-03-18"
                                                          << "09:00:00"
                                                          << "Range Over(Start Date/Time)" << none;
    QTest::newRow("both outside: start reported") << "2011-03-16"
                                                  << "10:00:00"
                                                  << "2011-03-19"
                                                  << "10:00:00"
                                                  << "Range Over(Start Date/Time)" << none;
    // Here 2011-03-18 10:00:00 is one second past Latest, 2011-03-18 09:59:59.
    QTest::newRow("end one second after the latest") << "2011-03-17"
                                                     << "10:00:00"
                                                     << "2011-03-18"
                                                     << "10:00:00"
                                                     << "Range Over(End Date/Time)" << none;
    // Both bounds are inclusive: a range equal to the loaded one is accepted.
    QTest::newRow("exactly the loaded range") << "2011-03-17"
                                              << "10:00:00"
                                              << "2011-03-18"
                                              << "09:59:59"
                                              << "" << none;
    // No check requires the start to come before the end, so a reversed range passes.
    QTest::newRow("start after end is accepted") << "2011-03-18"
                                                 << "08:00:00"
                                                 << "2011-03-17"
                                                 << "12:00:00"
                                                 << "" << none;
    // Nine characters fit the time field; as text the extra blank sorts after the latest.
    QTest::newRow("nine-character end time compared as text")
        << "2011-03-17"
        << "10:00:00"
        << "2011-03-18"
        << "09:59:59 "
        << "Range Over(End Date/Time)" << none;
}

void TestRangeDialogs::xscaleProblem()
{
    QFETCH(QString, startDate);
    QFETCH(QString, startTime);
    QFETCH(QString, endDate);
    QFETCH(QString, endTime);
    QFETCH(QString, message);
    QFETCH(XScaleFocus, focus);

    // The fields of the aggregate are, in order: start date, start time, end date, end time,
    // earliest, latest. A swapped pair in this braced list would quietly swap what is compared.
    const XScaleInput input{startDate, startTime, endDate, endTime, Earliest, Latest};
    // An empty optional means the input is accepted. Otherwise the optional holds the first
    // problem in check order, with its message and focus.
    const std::optional<XScaleIssue> issue = XScaleProblem(input);
    // An empty expected message stands for "accepted", so this single comparison covers both kinds
    // of row.
    QCOMPARE(issue.has_value(), !message.isEmpty());
    if (issue) {
        QCOMPARE(issue->message, message);
        QCOMPARE(issue->focus, focus);
    }
    // start and end join the date and time with one space even when a field is empty. For example,
    // the all-empty row gives " " for both.
    QCOMPARE(input.start(), startDate + " " + startTime);
    QCOMPARE(input.end(), endDate + " " + endTime);
}

// --- The X-axis Scale dialog ---

void TestRangeDialogs::xscaleOpensWithLoadedAndSelectedRange()
{
    ViewerData data;
    loadTwoDays(data);
    // The selection lies strictly inside the loaded range, so the test can tell the loaded fields
    // (txtFirst, txtLast) apart from the selected fields, which are split into date and time.
    data.setSelectedRange(QStringLiteral("2011-03-17 12:34:56"),
                          QStringLiteral("2011-03-18 08:07:06"));

    XScaleUnderTest dialog(&data);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("X-axis Scale"));
    QCOMPARE(child<QLineEdit>(dialog, "txtFirst")->text(), Earliest);
    QCOMPARE(child<QLineEdit>(dialog, "txtLast")->text(), Latest);
    QCOMPARE(child<QLineEdit>(dialog, "txtStartDate")->text(), QStringLiteral("2011-03-17"));
    QCOMPARE(child<QLineEdit>(dialog, "txtStartTime")->text(), QStringLiteral("12:34:56"));
    QCOMPARE(child<QLineEdit>(dialog, "txtEndDate")->text(), QStringLiteral("2011-03-18"));
    QCOMPARE(child<QLineEdit>(dialog, "txtEndTime")->text(), QStringLiteral("08:07:06"));
    // Date fields cannot be typed into. They are painted green and show the What's This cursor,
    // because a click on them opens the date picker.
    for (const char* name : {"txtStartDate", "txtEndDate"}) {
        auto* date = child<QLineEdit>(dialog, name);
        QVERIFY(date->isReadOnly());
        QCOMPARE(date->palette().color(QPalette::Base), Green);
        QCOMPARE(date->cursor().shape(), Qt::WhatsThisCursor);
    }
    // Time fields are typed freely. The limit of nine characters is why xscaleProblem has a row
    // with a nine-character end time.
    for (const char* name : {"txtStartTime", "txtEndTime"}) {
        auto* time = child<QLineEdit>(dialog, name);
        QVERIFY(!time->isReadOnly());
        QCOMPARE(time->maxLength(), 9);
    }
}

void TestRangeDialogs::xscaleOneDayFixesDates()
{
    ViewerData data;
    // Both samples fall on 2011-03-17, so the loaded data covers a single day.
    QVERIFY(data.LoadDataFile(writeData(dataLine("2011-03-17", "10:00:00", "25", "24", "50") +
                                        dataLine("2011-03-17", "23:59:59", "25", "26", "40"))));
    // A range on another day (left from an earlier file, say) does not move the fixed day.
    data.setSelectedRange(QStringLiteral("2011-03-16 11:00:00"),
                          QStringLiteral("2011-03-16 12:00:00"));

    // The answer differs from the loaded day, so if a click did ask the calendar, the field text
    // would change and the check after the click would fail.
    XScaleUnderTest dialog(&data);
    dialog.pickAnswer = QStringLiteral("2011-04-01");
    // The dialog is shown so that mouse clicks reach its fields.
    dialog.show();
    for (const char* name : {"txtStartDate", "txtEndDate"}) {
        auto* date = child<QLineEdit>(dialog, name);
        QCOMPARE(date->text(), QStringLiteral("2011-03-17"));
        QCOMPARE(date->palette().color(QPalette::Base), Grey);
        QCOMPARE(date->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(date, Qt::LeftButton);
        QCOMPARE(date->text(), QStringLiteral("2011-03-17"));
    }
    // With one-day data, neither date field calls pickDate.
    QCOMPARE(dialog.pickAskedWith, QStringList());
    // The times are taken from the selected range even though its date, the 16th, is replaced by
    // the loaded day.
    QCOMPARE(child<QLineEdit>(dialog, "txtStartTime")->text(), QStringLiteral("11:00:00"));
    QCOMPARE(child<QLineEdit>(dialog, "txtEndTime")->text(), QStringLiteral("12:00:00"));

    // Only the times decide now: one second before the first sample is refused.
    child<QLineEdit>(dialog, "txtStartTime")->setText(QStringLiteral("09:59:59"));
    // 2011-03-17 09:59:59 lies before Earliest, 2011-03-17 10:00:00, so OK is refused with the
    // start-range message, and the dialog stays open for the second try.
    child<QPushButton>(dialog, "btnOK")->click();
    QCOMPARE(dialog.messages, QStringList{"Range Over(Start Date/Time)"});
    child<QLineEdit>(dialog, "txtStartTime")->setText(QStringLiteral("10:30:00"));
    child<QPushButton>(dialog, "btnOK")->click();
    // The fixed date is combined with the typed times and written to the data when the dialog is
    // accepted.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(data.selectedStart(), QStringLiteral("2011-03-17 10:30:00"));
    QCOMPARE(data.selectedEnd(), QStringLiteral("2011-03-17 12:00:00"));
}

// Without a selected range, the date fields start from the loaded bounds. That is why the calendar
// is asked with 2011-03-17 for the start and 2011-03-18 for the end.
void TestRangeDialogs::xscaleDateClickAsksCalendar_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("shown");

    QTest::newRow("start picked") << "txtStartDate"
                                  << "2011-03-18"
                                  << "2011-03-17"
                                  << "2011-03-18";
    QTest::newRow("end picked") << "txtEndDate"
                                << "2011-03-17"
                                << "2011-03-18"
                                << "2011-03-17";
    // An empty answer stands for a calendar closed without a pick, and the field keeps the date it
    // had.
    QTest::newRow("calendar closed") << "txtEndDate"
                                     << ""
                                     << "2011-03-18"
                                     << "2011-03-18";
}

void TestRangeDialogs::xscaleDateClickAsksCalendar()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    QFETCH(QString, shown);

    ViewerData data;
    loadTwoDays(data);
    XScaleUnderTest dialog(&data);
    dialog.pickAnswer = answer;
    dialog.show();
    auto* date = child<QLineEdit>(dialog, field);
    QTest::mouseClick(date, Qt::LeftButton);
    // Exactly one call, made with the field's text from before the click.
    QCOMPARE(dialog.pickAskedWith, QStringList{asked});
    QCOMPARE(date->text(), shown);
}

void TestRangeDialogs::xscaleDefaultCalendarPicksOrCloses_data()
{
    QTest::addColumn<QString>("button"); // clicked in the calendar
    QTest::addColumn<QString>("shown");

    QTest::newRow("day 7") << "lblDay(7)"
                           << "2011-03-07";
    QTest::newRow("close") << "btnClose"
                           << "2011-03-17";
}

// The real calendar runs a modal loop inside the click on the date field, so the test cannot act
// on it after mouseClick returns.
void TestRangeDialogs::xscaleDefaultCalendarPicksOrCloses()
{
    QFETCH(QString, button);
    QFETCH(QString, shown);

    ViewerData data;
    loadTwoDays(data);
    XScaleWithRealCalendar dialog(&data);
    dialog.show();

    QString calendarTitle;
    // A zero-delay timer started before the click fires inside the calendar's modal loop. There it
    // finds the calendar, records its title and presses the button named by the row. The captured
    // locals stay alive because mouseClick returns only after the calendar has closed.
    QTimer::singleShot(0, this, [&] {
        auto* calendar = qobject_cast<frmGV_SelectDate*>(QApplication::activeModalWidget());
        // If the timer runs while no calendar is open, calendarTitle stays empty, and the title
        // check below fails.
        if (!calendar)
            return; // the check below fails: the field was not changed as expected
        calendarTitle = calendar->windowTitle();
        // The row's name is tried first as a push button (btnClose), then as a day label, so one
        // data column covers both kinds of control.
        if (auto* close = calendar->findChild<QPushButton*>(button))
            close->click();
        else if (auto* day = calendar->findChild<QLabel*>(button))
            QTest::mouseClick(day, Qt::LeftButton);
    });
    auto* date = child<QLineEdit>(dialog, "txtStartDate");
    QTest::mouseClick(date, Qt::LeftButton);
    QCOMPARE(calendarTitle, QStringLiteral("Date Select"));
    // The calendar opens on the month of the field's date, March 2011, so day 7 gives 2011-03-07.
    // Closing leaves the earlier 2011-03-17.
    QCOMPARE(date->text(), shown);
    QCOMPARE(dialog.messages, QStringList());
}

void TestRangeDialogs::xscaleOkOrCancel_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");

    // Both times fall inside the loaded range, on the 17th and the 18th, so OK accepts them and
    // writes them to the data.
    QTest::newRow("OK") << "btnOK" << int(QDialog::Accepted) << "2011-03-17 18:00:00"
                        << "2011-03-18 07:15:00";
    // Cancel leaves the selection as it was. With no range set before, that selection is the
    // loaded range.
    QTest::newRow("Cancel") << "btnCancel" << int(QDialog::Rejected) << Earliest << Latest;
}

void TestRangeDialogs::xscaleOkOrCancel()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(QString, start);
    QFETCH(QString, end);

    ViewerData data;
    loadTwoDays(data);
    XScaleUnderTest dialog(&data);
    dialog.show();
    child<QLineEdit>(dialog, "txtStartTime")->setText(QStringLiteral("18:00:00"));
    child<QLineEdit>(dialog, "txtEndTime")->setText(QStringLiteral("07:15:00"));
    child<QPushButton>(dialog, button)->click();
    QCOMPARE(dialog.messages, QStringList());
    QCOMPARE(dialog.result(), result);
    // Both OK and Cancel close the dialog.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(data.selectedStart(), start);
    QCOMPARE(data.selectedEnd(), end);
}

// Format problems move the focus to the time field at fault. Range problems leave the focus where
// it was, which is txtFirst, set by the test before clicking OK.
void TestRangeDialogs::xscaleRefusalKeepsOpenAndMovesFocus_data()
{
    QTest::addColumn<QString>("field"); // the field given a new text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused"); // the field with the focus afterwards

    QTest::newRow("short start time") << "txtStartTime"
                                      << "9:05:00"
                                      << "Input Start Time."
                                      << "txtStartTime";
    QTest::newRow("empty end time") << "txtEndTime"
                                    << ""
                                    << "Input End Time."
                                    << "txtEndTime";
    QTest::newRow("start before the earliest") << "txtStartTime"
                                               << "09:00:00"
                                               << "Range Over(Start Date/Time)"
                                               << "txtFirst";
    QTest::newRow("end after the latest") << "txtEndTime"
                                          << "10:00:00"
                                          << "Range Over(End Date/Time)"
                                          << "txtFirst";
}

void TestRangeDialogs::xscaleRefusalKeepsOpenAndMovesFocus()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focused);

    ViewerData data;
    loadTwoDays(data);
    data.setSelectedRange(QStringLiteral("2011-03-17 12:00:00"),
                          QStringLiteral("2011-03-18 09:00:00"));
    XScaleUnderTest dialog(&data);
    dialog.show();
    // The window must be active before setFocus can give it focus, and before focusWidget reports
    // anything for the comparison below.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The focus is put somewhere OK would not move it to, so that a range refusal can be seen to
    // leave it in place.
    child<QLineEdit>(dialog, "txtFirst")->setFocus();
    child<QLineEdit>(dialog, field)->setText(text);

    child<QPushButton>(dialog, "btnOK")->click();
    QCOMPARE(dialog.messages, QStringList{message});
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // A refusal writes nothing: the selection is still the one set before the dialog opened.
    QCOMPARE(data.selectedStart(), QStringLiteral("2011-03-17 12:00:00"));
    QCOMPARE(data.selectedEnd(), QStringLiteral("2011-03-18 09:00:00"));
}

// --- The date picker ---

// Every month of every year the picker offers, against Qt's own proleptic Gregorian dates.
void TestRangeDialogs::calendarArithmeticMatchesQDate()
{
    // Checks all 9999 × 12 months and stops at the first mismatch, reporting that month's first
    // day.
    for (int year = 1; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const QDate first(year, month, 1);
            // QDate::dayOfWeek numbers Monday 1 to Sunday 7. Taking it modulo 7 maps Sunday to 0,
            // the numbering firstWeekday uses. For example, 2011-03-01 is a Tuesday and gives 2 on
            // both sides.
            if (CalendarMonth::monthLength(year, month) != first.daysInMonth() ||
                CalendarMonth::firstWeekday(year, month) != first.dayOfWeek() % 7)
                QFAIL(qPrintable(first.toString(Qt::ISODate)));
        }
    }
    // Months outside 1..12 have length 0. The calendar relies on this to show no days for such
    // input.
    QCOMPARE(CalendarMonth::monthLength(2011, 0), 0);
    QCOMPARE(CalendarMonth::monthLength(2011, 13), 0);
}

void TestRangeDialogs::calendarOpensOnGivenOrCurrentMonth_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");

    // The year and month are compared as text, and the month is written with two digits.
    QTest::newRow("given date") << "2026-12-25"
                                << "2026"
                                << "12";
    // With no date given, the calendar opens on the injected today's month, not on the clock's.
    QTest::newRow("nothing given: today's month") << ""
                                                  << "2011"
                                                  << "03";
}

void TestRangeDialogs::calendarOpensOnGivenOrCurrentMonth()
{
    QFETCH(QString, current);
    QFETCH(QString, year);
    QFETCH(QString, month);

    frmGV_SelectDate calendar(current, nullptr, &fixedToday);
    QCOMPARE(calendar.windowTitle(), QStringLiteral("Date Select"));
    QCOMPARE(child<QLineEdit>(calendar, "txtYear")->text(), year);
    QCOMPARE(child<QComboBox>(calendar, "cboMonth")->currentText(), month);
    QCOMPARE(child<QLabel>(calendar, "lblToday")->text(), QStringLiteral("2011-03-17"));
    // Nothing counts as picked until a day is clicked.
    QCOMPARE(calendar.pickedDate(), QString());
}

void TestRangeDialogs::calendarShowsMonthLength_data()
{
    // The rows follow Gregorian leap years (divisible by 4, except centuries not divisible by
    // 400). Any year outside 1..9999, up to the int limit, or any year or month that is not a
    // number, shows no days at all.
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("days");

    QTest::newRow("2012-02 leap") << "2012"
                                  << "02" << 29;
    QTest::newRow("2100-02 century") << "2100"
                                     << "02" << 28;
    QTest::newRow("2000-02 fourth century") << "2000"
                                            << "02" << 29;
    QTest::newRow("2011-02") << "2011"
                             << "02" << 28;
    QTest::newRow("2011-04") << "2011"
                             << "04" << 30;
    QTest::newRow("2011-01") << "2011"
                             << "01" << 31;
    QTest::newRow("month 13") << "2011"
                              << "13" << 0;
    QTest::newRow("month text") << "2011"
                                << "x" << 0;
    QTest::newRow("year 1") << "1"
                            << "12" << 31;
    QTest::newRow("year 9999") << "9999"
                               << "12" << 31;
    QTest::newRow("year 0") << "0"
                            << "01" << 0;
    QTest::newRow("year 10000") << "10000"
                                << "01" << 0;
    QTest::newRow("year text") << "20x1"
                               << "01" << 0;
    QTest::newRow("largest whole-number year") << "2147483647"
                                               << "01" << 0;
}

// The year and month are typed after opening, so the page is redrawn on each change.
void TestRangeDialogs::calendarShowsMonthLength()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(int, days);

    // The calendar opens on March so that the count starts at 31, proving that the later edits
    // redraw the page rather than the days being drawn once.
    frmGV_SelectDate calendar(QStringLiteral("2011-03-17"), nullptr, &fixedToday);
    QCOMPARE(visibleDays(calendar), 31);
    child<QComboBox>(calendar, "cboMonth")->setEditText(month);
    child<QLineEdit>(calendar, "txtYear")->setText(year);
    QCOMPARE(visibleDays(calendar), days);
    // Beyond the count, the cell of the month's last day must be among the visible ones, so it is
    // the days after it that are hidden.
    if (days > 0)
        QVERIFY(!dayCell(calendar, days)->isHidden());
}

void TestRangeDialogs::calendarPlacesDaysUnderWeekdays_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("offset"); // weekday of the first, Sunday 0

    QTest::newRow("2011-03 starts on Tuesday") << "2011-03-01" << 2;
    QTest::newRow("2026-12 starts on Tuesday") << "2026-12-01" << 2;
    QTest::newRow("2012-01 starts on Sunday") << "2012-01-01" << 0;
    QTest::newRow("2000-01 starts on Saturday") << "2000-01-01" << 6;
    // February 2015 starts on a Sunday and has 28 days, so its days fill exactly rows 1 to 4.
    QTest::newRow("2015-02 fills four rows") << "2015-02-01" << 0;
    // 0001-01-01 follows the proleptic Gregorian calendar, like QDate.
    QTest::newRow("0001-01 starts on Monday") << "0001-01-01" << 1;
}

void TestRangeDialogs::calendarPlacesDaysUnderWeekdays()
{
    QFETCH(QString, current);
    QFETCH(int, offset);

    frmGV_SelectDate calendar(current, nullptr, &fixedToday);
    const int days = visibleDays(calendar);
    for (int day = 1; day <= days; ++day) {
        // Days are laid out in reading order from the first day's weekday. For 2011-03, the offset
        // is 2, so day 17 takes slot 18, which is column 4, row 1 + 2 = 3.
        const int slot = offset + day - 1;
        QCOMPARE(cellPosition(calendar, day), QPoint(slot % 7, 1 + slot / 7));
    }
}

void TestRangeDialogs::calendarColoursWeekendColumns_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("sunday");
    QTest::addColumn<int>("saturday");
    QTest::addColumn<int>("weekday");

    // For 2011-03, which starts on Tuesday, day 6 falls on Sunday, day 5 on Saturday and day 7 on
    // Monday. For 2011-05, which starts on Sunday, day 1 is a Sunday, day 7 a Saturday and day 6 a
    // Friday.
    QTest::newRow("2011-03") << "2011-03-01" << 6 << 5 << 7;
    // The same day numbers change colour with the month.
    QTest::newRow("2011-05") << "2011-05-01" << 1 << 7 << 6;
}

void TestRangeDialogs::calendarColoursWeekendColumns()
{
    QFETCH(QString, current);
    QFETCH(int, sunday);
    QFETCH(int, saturday);
    QFETCH(int, weekday);

    // Opened on another month first, so the colours come from redrawing.
    frmGV_SelectDate calendar(QStringLiteral("2011-04-01"), nullptr, &fixedToday);
    // The year is set first and then the month, so the page is redrawn twice, and the colours
    // checked are those of the last redraw.
    child<QLineEdit>(calendar, "txtYear")->setText(current.left(4));
    child<QComboBox>(calendar, "cboMonth")->setEditText(current.mid(5, 2));
    const auto textColour = [&](int day) {
        return dayCell(calendar, day)->palette().color(QPalette::WindowText);
    };
    QCOMPARE(textColour(sunday), QColor(Qt::red));
    QCOMPARE(textColour(saturday), QColor(Qt::blue));
    // Weekdays keep the dialog's own text colour rather than a fixed one.
    QCOMPARE(textColour(weekday), calendar.palette().color(QPalette::WindowText));
}

void TestRangeDialogs::calendarMarksTodayInCurrentMonthOnly_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("marked");

    QTest::newRow("today's month") << "2011"
                                   << "03" << true;
    QTest::newRow("next month") << "2011"
                                << "04" << false;
    QTest::newRow("same month a year later") << "2012"
                                             << "03" << false;
}

void TestRangeDialogs::calendarMarksTodayInCurrentMonthOnly()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(bool, marked);

    // The marking follows the displayed year and month. Only when both equal the injected today's
    // does day 17 turn green, and a year later the same month stays unmarked.
    frmGV_SelectDate calendar(QStringLiteral("2011-03-01"), nullptr, &fixedToday);
    child<QLineEdit>(calendar, "txtYear")->setText(year);
    child<QComboBox>(calendar, "cboMonth")->setEditText(month);
    const QColor window = calendar.palette().color(QPalette::Window);
    for (int day = 1; day <= visibleDays(calendar); ++day) {
        auto* cell = dayCell(calendar, day);
        // The background only shows when the label fills it, so the Window colour below is what is
        // actually painted.
        QVERIFY(cell->autoFillBackground());
        const QColor expected = marked && day == 17 ? Green : window;
        QCOMPARE(cell->palette().color(QPalette::Window), expected);
    }
}

// The year steps by one and is held within 1..9999. For example, 2012-03-01 falls on a Thursday,
// column 4. Text that is not a number is left unchanged, and no days are shown.
void TestRangeDialogs::calendarSpinnerStepsYear_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stepped");
    QTest::addColumn<int>("offset"); // weekday of March 1 after the step; -1: no days

    QTest::newRow("up") << "2011"
                        << "btnYearUp"
                        << "2012" << 4;
    QTest::newRow("down") << "2011"
                          << "btnYearDown"
                          << "2010" << 1;
    QTest::newRow("up at the last year") << "9999"
                                         << "btnYearUp"
                                         << "9999" << 1;
    QTest::newRow("down at the first year") << "1"
                                            << "btnYearDown"
                                            << "1" << 4;
    QTest::newRow("not a number") << "abc"
                                  << "btnYearUp"
                                  << "abc" << -1;
}

void TestRangeDialogs::calendarSpinnerStepsYear()
{
    QFETCH(QString, year);
    QFETCH(QString, button);
    QFETCH(QString, stepped);
    QFETCH(int, offset);

    // The calendar opens on March, so each row's offset is the weekday of March 1 in the stepped
    // year.
    frmGV_SelectDate calendar(QStringLiteral("2011-03-17"), nullptr, &fixedToday);
    child<QLineEdit>(calendar, "txtYear")->setText(year);
    child<QToolButton>(calendar, button)->click();
    QCOMPARE(child<QLineEdit>(calendar, "txtYear")->text(), stepped);
    if (offset < 0) {
        QCOMPARE(visibleDays(calendar), 0);
    } else {
        QCOMPARE(visibleDays(calendar), 31);
        QCOMPARE(cellPosition(calendar, 1), QPoint(offset, 1));
    }
}

void TestRangeDialogs::calendarDayClickPicks_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("picked");

    // The picked date is written as yyyy-MM-dd with a four-digit year, so year 987 gives
    // 0987-11-30.
    QTest::newRow("2011-03-07") << "2011"
                                << "03" << 7 << "2011-03-07";
    QTest::newRow("last day of a leap February") << "2012"
                                                 << "02" << 29 << "2012-02-29";
    QTest::newRow("year written in four digits") << "987"
                                                 << "11" << 30 << "0987-11-30";
}

void TestRangeDialogs::calendarDayClickPicks()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(int, day);
    QFETCH(QString, picked);

    frmGV_SelectDate calendar(QStringLiteral("2011-03-17"), nullptr, &fixedToday);
    // The calendar is shown so that the click reaches the label, and so that the check on
    // visibility after accepting means something.
    calendar.show();
    child<QLineEdit>(calendar, "txtYear")->setText(year);
    child<QComboBox>(calendar, "cboMonth")->setEditText(month);
    // A click on a day both stores the date and accepts the dialog.
    QTest::mouseClick(dayCell(calendar, day), Qt::LeftButton);
    QCOMPARE(calendar.pickedDate(), picked);
    QCOMPARE(calendar.result(), int(QDialog::Accepted));
    QVERIFY(!calendar.isVisible());
}

void TestRangeDialogs::calendarCloseRejects()
{
    frmGV_SelectDate calendar(QStringLiteral("2011-03-17"), nullptr, &fixedToday);
    calendar.show();
    // Closing rejects the dialog and stores no date.
    child<QPushButton>(calendar, "btnClose")->click();
    QCOMPARE(calendar.result(), int(QDialog::Rejected));
    QVERIFY(!calendar.isVisible());
    QCOMPARE(calendar.pickedDate(), QString());
}

// --- The Data List window ---

namespace {

// Five seconds of data, SV before PV in the file; the third PV is the missing-value mark.
QByteArray fiveSeconds()
{
    // One line per second from 10:00:00 to 10:00:04. The last MV is 0, so a zero value is shown as
    // "0" rather than as blank.
    return dataLine("2011-03-17", "10:00:00", "25", "24.8", "50") +
           dataLine("2011-03-17", "10:00:01", "25", "24.9", "49.5") +
           dataLine("2011-03-17", "10:00:02", "26", "1E+308", "48") +
           dataLine("2011-03-17", "10:00:03", "26", "25.25", "47") +
           dataLine("2011-03-17", "10:00:04", "27", "26", "0");
}

// Reads the display text of every column in one row, in column order.
QStringList rowTexts(QTableView* grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

} // namespace

void TestRangeDialogs::dataListSelectedRangeRowsAreDisplayedPoints()
{
    ViewerData data;
    QVERIFY(data.LoadDataFile(writeData(fiveSeconds())));
    data.setSelectedRange(QStringLiteral("2011-03-17 10:00:01"),
                          QStringLiteral("2011-03-17 10:00:03"));
    // Applying the range makes its three seconds the displayed points, and Time mode labels them
    // as hh:mm:ss.
    QVERIFY(data.ApplySelectedRange());
    data.RelabelView(XLabelMode::Time);

    frmGV_DataList list(&data, nullptr, &fixedToday);
    QCOMPARE(list.windowTitle(), QStringLiteral("Data List"));
    QVERIFY(list.isModal());
    QVERIFY(child<QRadioButton>(list, "optRange")->isChecked());
    auto* grid = child<QTableView>(list, "grdList");
    QAbstractItemModel* model = grid->model();
    QStringList headings;
    for (int column = 0; column < model->columnCount(); ++column)
        headings << model->headerData(column, Qt::Horizontal).toString();
    // PV comes before SV in the grid, so each row's second and third cells come from the file's
    // fourth and third fields.
    QCOMPARE(headings, (QStringList{"Date / Time", "PV", "SV", "MV"}));

    // The three rows are 10:00:01 to 10:00:03. The missing-value mark is shown as its text, not as
    // blank.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(rowTexts(grid, 0), (QStringList{"10:00:01", "24.9", "25", "49.5"}));
    QCOMPARE(rowTexts(grid, 1), (QStringList{"10:00:02", "1E+308", "26", "48"}));
    QCOMPARE(rowTexts(grid, 2), (QStringList{"10:00:03", "25.25", "26", "47"}));
    // Rows are not highlighted when only the displayed points are listed.
    for (int row = 0; row < 3; ++row)
        QVERIFY(!model->index(row, 0).data(Qt::BackgroundRole).isValid());
}

void TestRangeDialogs::dataListAllDataMarksSelectedRange()
{
    ViewerData data;
    QVERIFY(data.LoadDataFile(writeData(fiveSeconds())));
    data.setSelectedRange(QStringLiteral("2011-03-17 10:00:01"),
                          QStringLiteral("2011-03-17 10:00:03"));
    QVERIFY(data.ApplySelectedRange());
    // Elapsed mode is used here to show that the all-data view ignores the label mode and always
    // writes the full date and time.
    data.RelabelView(XLabelMode::Elapsed);

    frmGV_DataList list(&data, nullptr, &fixedToday);
    auto* grid = child<QTableView>(list, "grdList");
    // Switching to all data redraws the same model, so the model pointer taken below stays valid
    // after the next switch.
    child<QRadioButton>(list, "optAll")->click();

    QAbstractItemModel* model = grid->model();
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(rowTexts(grid, 0), (QStringList{"2011-03-17 10:00:00", "24.8", "25", "50"}));
    QCOMPARE(rowTexts(grid, 4), (QStringList{"2011-03-17 10:00:04", "26", "27", "0"}));
    // Rows 1 to 3 are the selected seconds 10:00:01 to 10:00:03. Only they get the yellow
    // background, in every column.
    const bool inRange[5] = {false, true, true, true, false};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QVariant background = model->index(row, column).data(Qt::BackgroundRole);
            if (inRange[row])
                QCOMPARE(background.value<QBrush>().color(), Yellow);
            else
                QVERIFY2(!background.isValid(), qPrintable(QString::number(row)));
        }
    }

    // Back to the displayed points, labelled in the current mode.
    child<QRadioButton>(list, "optRange")->click();
    // Elapsed time counts from the first displayed point, 10:00:01. The first row is written "0",
    // and two seconds later it is "0:00:02".
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(rowTexts(grid, 0), (QStringList{"0", "24.9", "25", "49.5"}));
    QCOMPARE(rowTexts(grid, 2), (QStringList{"0:00:02", "25.25", "26", "47"}));
}

void TestRangeDialogs::dataListPrintAndClose()
{
    ViewerData data;
    QVERIFY(data.LoadDataFile(writeData(fiveSeconds())));
    frmGV_DataList list(&data, nullptr, &fixedToday);
    list.show();
    // The spy records each emission's arguments: the grid as an item view, the title and the
    // print-date text.
    QSignalSpy printed(&list, &frmGV_DataList::printRequested);
    // Outside a print, the date text is empty.
    QCOMPARE(list.printDateText(), QString());
    QString dateWhilePrinting;
    // The receiver runs inside the emit, on the same thread, so it sees the date text while
    // printing is under way.
    connect(&list, &frmGV_DataList::printRequested, this,
            [&] { dateWhilePrinting = list.printDateText(); });

    child<QPushButton>(list, "btnPrint")->click();
    QCOMPARE(printed.count(), 1);
    // The grid itself is handed over for printing, compared as the same object pointer.
    QCOMPARE(printed[0][0].value<QAbstractItemView*>(),
             static_cast<QAbstractItemView*>(child<QTableView>(list, "grdList")));
    QCOMPARE(printed[0][1].toString(), QStringLiteral("Data List"));
    // The print date comes from the injected today, not from the clock.
    QCOMPARE(printed[0][2].toString(), QStringLiteral("Print Date : 2011-03-17"));
    QCOMPARE(dateWhilePrinting, QStringLiteral("Print Date : 2011-03-17"));
    // The preview is modal; once it has closed the date is gone.
    QCOMPARE(list.printDateText(), QString());
    // Printing leaves the list open, and only Close hides it.
    QVERIFY(list.isVisible());

    child<QPushButton>(list, "btnClose")->click();
    QVERIFY(!list.isVisible());
}

// QTEST_MAIN supplies main and creates the application object that the widgets need. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRangeDialogs)
#include "test_rangedialogs.moc"
