// The print preview window: its defaults, the choices kept per calling window, the field
// filters, the pages following margins and direction, margins that leave no room refused,
// printing all or part to PDF with the typed header and footer, and a settings file that
// cannot be written.
#include "AppDir.h"
#include "PdfPages.h"
#include "PagePreview.h"
#include "PreviewSettings.h"
#include "frmGV_PrintPreview.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

namespace {

/// The window with the printer dialog and messages answered by the test.
class Preview : public frmGV_PrintPreview
{
public:
    using frmGV_PrintPreview::frmGV_PrintPreview;

    QString pdf;                 ///< where "the user" prints to; empty: cancels the dialog
    // These fields are filled on each call of choosePrinter from the printer as the window hands
    // it over, so a test can check the range the window prepared from its own fields; -1 means no
    // print has been asked for yet.
    QPrinter::PrintRange presetRange = QPrinter::AllPages;
    int presetFrom = -1;
    int presetTo = -1;
    // The page count the window passed along with the printer, which should match the preview's
    // pages.
    int offeredPages = 0;
    // Collects each text the window would show in a message box, in order, so tests can compare
    // them exactly and count them.
    QStringList messages;
    std::function<void(QPrinter*)> onChoose; ///< what else "the user" does in the dialog

protected:
    // Stands in for the printer dialog: it records the range, pages and page count the window set
    // on the printer before asking, then either cancels or points the printer at a PDF file so the
    // print runs without a real dialog.
    bool choosePrinter(QPrinter* printer, int pageCount) override
    {
        presetRange = printer->printRange();
        presetFrom = printer->fromPage();
        presetTo = printer->toPage();
        offeredPages = pageCount;
        // An empty path answers the dialog with cancel, and it does so before any output is set,
        // so a cancelled print leaves the printer untouched.
        if (pdf.isEmpty())
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        // Runs after the PDF output is set, so a test can still change the paper or orientation
        // here, and the window then deals with those changes as the user's choices.
        if (onChoose)
            onChoose(printer);
        return true;
    }
    // Records the text instead of showing a box, so no test blocks on a modal window.
    void showMessage(const QString& text) override { messages << text; }
};

// Finds a widget by object name; a missing name stops the whole test run through qFatal instead of
// failing later on a null pointer.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Selecting all first makes the key clicks replace the old text, and typing key by key lets the
// field's validator drop characters; for example "a3b" becomes "3" in a number field.
void type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

class TestPrintPreview : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before every test slot, so each test gets a new temporary folder with no
    // settings file, a new model and a new grid.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The argument list is read like a command line; "--appdir" with the temporary path makes
        // the settings file live inside that folder, which the unwritable-file test relies on.
        AppDir::init({QStringLiteral("x"), QStringLiteral("--appdir"), m_dir->path()});

        // A list grid as the data list has it, three pages long on the default paper.
        m_model = std::make_unique<QStandardItemModel>(0, 4);
        m_model->setHorizontalHeaderLabels({"Date / Time", "PV", "SV", "MV"});
        m_grid = std::make_unique<QTableView>();
        m_grid->setModel(m_model.get());
        // Column widths are set in widths of the digit zero, so the page layout follows the grid's
        // font rather than fixed pixels.
        const int charWidth = m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        const int chars[] = {25, 16, 16, 16};
        for (int column = 0; column < 4; ++column)
            m_grid->setColumnWidth(column, chars[column] * charWidth);
        // A throwaway window under the key "probe" measures how many rows fit on a default page;
        // opening writes no settings, so the probe leaves nothing behind.
        const int perPage = Preview(m_grid.get(), "probe", QString()).pages()->rowsPerPage();
        // Two full pages plus three rows give exactly three pages: with, say, 40 rows per page, 83
        // rows split into 40, 40 and 3.
        for (int row = 0; row < 2 * perPage + 3; ++row) {
            m_model->appendRow({new QStandardItem(QStringLiteral("stamp-%1").arg(row + 1)),
                                new QStandardItem("24.8"), new QStandardItem("25.3"),
                                new QStandardItem("50")});
        }
    }

    void opensWithTheDefaults()
    {
        Preview preview(m_grid.get(), "Data List", "Print Date : 2026-12-14");
        QCOMPARE(preview.windowTitle(), QStringLiteral("Print Preview"));
        QCOMPARE(child<QComboBox>(&preview, "cboViewMode")->currentText(),
                 QStringLiteral("WHOLE PAGE"));
        QCOMPARE(child<QComboBox>(&preview, "cboPercent")->currentText(), QStringLiteral("100"));
        for (const char* name : {"txtTop", "txtBottom", "txtLeft", "txtRight"})
            QCOMPARE(child<QLineEdit>(&preview, name)->text(), QStringLiteral("0"));
        QVERIFY(child<QRadioButton>(&preview, "optPortrait")->isChecked());
        QVERIFY(child<QRadioButton>(&preview, "optAll")->isChecked());
        QVERIFY(!child<QLineEdit>(&preview, "txtFromPage")->isEnabled());
        QVERIFY(!child<QLineEdit>(&preview, "txtToPage")->isEnabled());
        QVERIFY(!child<QGroupBox>(&preview, "fraMultiple")->isEnabled());
        QVERIFY(!child<QGroupBox>(&preview, "fraPercentage")->isEnabled());
        QCOMPARE(preview.pages()->pageCount(), 3);
        QCOMPARE(child<QLabel>(&preview, "lblTotPage")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLabel>(&preview, "lblCurPage")->text(), QStringLiteral("1"));
        // Opening alone writes nothing.
        QVERIFY(!QFile::exists(PreviewSettingsFile::path()));
    }

    void choicesAreKeptPerCallingWindow()
    {
        {
            Preview preview(m_grid.get(), "Data List", QString());
            preview.show();
            auto* mode = child<QComboBox>(&preview, "cboViewMode");
            // View mode index 5 is the one that enables the multiple-page frame and index 2 the
            // one that enables the percentage frame, as the checks after each change show.
            mode->setCurrentIndex(5);
            QVERIFY(child<QGroupBox>(&preview, "fraMultiple")->isEnabled());
            QVERIFY(!child<QGroupBox>(&preview, "fraPercentage")->isEnabled());
            type(child<QLineEdit>(&preview, "txtCol"), "a3b");
            // The minus sign is filtered out, so the row field keeps "2", which the reopened
            // window shows below.
            type(child<QLineEdit>(&preview, "txtRow"), "-2");
            QCOMPARE(child<QLineEdit>(&preview, "txtCol")->text(), QStringLiteral("3"));
            child<QPushButton>(&preview, "btnMultiApply")->click();
            mode->setCurrentIndex(2);
            QVERIFY(child<QGroupBox>(&preview, "fraPercentage")->isEnabled());
            child<QComboBox>(&preview, "cboPercent")->setCurrentText("150");
            // The letter is dropped and the digits join up, so "1a2" gives a top margin of 12, and
            // "2x0" gives a left margin of 20.
            type(child<QLineEdit>(&preview, "txtTop"), "1a2");
            QCOMPARE(child<QLineEdit>(&preview, "txtTop")->text(), QStringLiteral("12"));
            type(child<QLineEdit>(&preview, "txtLeft"), "2x0");
            child<QPushButton>(&preview, "btnMarginApply")->click();
            type(child<QLineEdit>(&preview, "txtHeader"), "Furnace A/C line");
            // Return in the header field counts as applying it; the reopened window shows the
            // header was stored without the apply button.
            QTest::keyClick(child<QLineEdit>(&preview, "txtHeader"), Qt::Key_Return);
            type(child<QLineEdit>(&preview, "txtFooter"), "Shift B");
            child<QPushButton>(&preview, "btnFooterApply")->click();
            child<QRadioButton>(&preview, "optLandscape")->click();
            // Closing stores the choices; the braces destroy this window before the settings file
            // is read.
            child<QPushButton>(&preview, "btnClose")->click();
        }
        // The settings are held as a table with one row per calling window key; row 2 holds the
        // key in column 1, and column 12 keeps its value with a trailing space.
        const std::optional<TableData> table = PreviewSettingsFile::load();
        QVERIFY(table);
        QCOMPARE(table->text(2, 1), QStringLiteral("Data List"));
        QCOMPARE(table->text(2, 12), QStringLiteral("2 "));
        // The file keeps the header as typed; only the printout treats it as plain text.
        QCOMPARE(table->text(2, 10), QStringLiteral("Furnace A/C line"));

        // Reopening with the same key must restore every field that was applied, not only the last
        // one changed.
        Preview again(m_grid.get(), "Data List", QString());
        QCOMPARE(child<QComboBox>(&again, "cboViewMode")->currentIndex(), 2);
        QCOMPARE(child<QComboBox>(&again, "cboPercent")->currentText(), QStringLiteral("150"));
        QCOMPARE(child<QLineEdit>(&again, "txtCol")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLineEdit>(&again, "txtRow")->text(), QStringLiteral("2"));
        QCOMPARE(child<QLineEdit>(&again, "txtTop")->text(), QStringLiteral("12"));
        QCOMPARE(child<QLineEdit>(&again, "txtLeft")->text(), QStringLiteral("20"));
        QCOMPARE(child<QLineEdit>(&again, "txtHeader")->text(), QStringLiteral("Furnace A/C line"));
        QCOMPARE(child<QLineEdit>(&again, "txtFooter")->text(), QStringLiteral("Shift B"));
        QVERIFY(child<QRadioButton>(&again, "optLandscape")->isChecked());
        // The preview widget itself must take the restored mode and zoom, not just the combo boxes
        // that show them.
        QCOMPARE(again.findChild<PagePreview*>()->viewMode(), 2);
        QCOMPARE(again.findChild<PagePreview*>()->zoom(), 150);

        // Another window's key starts from the defaults.
        Preview other(m_grid.get(), "Other", QString());
        // A different key finds no row of its own, so it starts at view mode 0, an empty header
        // and portrait paper.
        QCOMPARE(child<QComboBox>(&other, "cboViewMode")->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(&other, "txtHeader")->text(), QString());
        QVERIFY(child<QRadioButton>(&other, "optPortrait")->isChecked());
    }

    void pagesFollowMarginsAndDirection()
    {
        Preview preview(m_grid.get(), "Data List", QString());
        const int rows = preview.pages()->rowsPerPage();
        type(child<QLineEdit>(&preview, "txtTop"), "80");
        // Typed but not applied: the pages stay.
        QCOMPARE(preview.pages()->rowsPerPage(), rows);
        child<QPushButton>(&preview, "btnMarginApply")->click();
        // A larger top margin leaves less height, so fewer rows fit and the same rows need more
        // pages than the three at zero margins.
        QVERIFY(preview.pages()->rowsPerPage() < rows);
        const int afterMargin = preview.pages()->pageCount();
        QCOMPARE(child<QLabel>(&preview, "lblTotPage")->text(), QString::number(afterMargin));
        QVERIFY(afterMargin > 3);

        // The to-page, at the last page, stays there.
        QCOMPARE(child<QLineEdit>(&preview, "txtToPage")->text(), QString::number(afterMargin));

        child<QRadioButton>(&preview, "optLandscape")->click();
        // Turning the paper swaps width and height; the shorter height holds fewer rows, so the
        // page count rises again.
        QVERIFY(preview.pages()->pageSize().width() > preview.pages()->pageSize().height());
        QVERIFY(preview.pages()->pageCount() > afterMargin);
        QCOMPARE(child<QLabel>(&preview, "lblTotPage")->text(),
                 QString::number(preview.pages()->pageCount()));
    }

    void marginsThatLeaveNoRoomAreRefused_data()
    {
        // Each row is one set of four margins that on its own leaves no space for the header, the
        // footer and a row.
        QTest::addColumn<QStringList>("margins"); // top, bottom, left, right in millimetres
        QTest::newRow("150 all round") << QStringList{"150", "150", "150", "150"};
        QTest::newRow("top past the paper") << QStringList{"999", "0", "0", "0"};
        // 140 mm at the top and at the bottom leave too little height, although each on its own
        // fits.
        QTest::newRow("no height for the header and a row") << QStringList{"140", "140", "0", "0"};
        // 100 mm plus 105 mm leave no usable width, even with no top or bottom margin.
        QTest::newRow("no width") << QStringList{"0", "0", "100", "105"};
    }

    // A valid setup with 20 mm all round and a header is applied first, so that there is a stored
    // file and a page layout to check against after the refusal.
    void marginsThatLeaveNoRoomAreRefused()
    {
        QFETCH(QStringList, margins);
        const char* const names[] = {"txtTop", "txtBottom", "txtLeft", "txtRight"};
        Preview preview(m_grid.get(), "Data List", "Print Date : 2026-12-14");
        type(child<QLineEdit>(&preview, "txtHeader"), "Test");
        child<QPushButton>(&preview, "btnHeaderApply")->click();
        for (int i = 0; i < 4; ++i)
            type(child<QLineEdit>(&preview, names[i]), "20");
        child<QPushButton>(&preview, "btnMarginApply")->click();
        QVERIFY(preview.messages.isEmpty());
        const int pages = preview.pages()->pageCount();
        const int rows = preview.pages()->rowsPerPage();
        // Reads the file as raw bytes, or gives an empty array when it cannot be opened, so the
        // check that follows also proves the first apply wrote something.
        const QByteArray stored = [] {
            QFile file(PreviewSettingsFile::path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!stored.isEmpty());

        for (int i = 0; i < 4; ++i)
            type(child<QLineEdit>(&preview, names[i]), margins[i]);
        child<QPushButton>(&preview, "btnMarginApply")->click();
        // Exactly one message must appear, and its text is fixed, so the comparison uses the whole
        // list.
        QCOMPARE(preview.messages,
                 QStringList("The print margins leave no room for the header, the footer and "
                             "one row on the page."));
        // The previous margins stay: in the fields, on the pages and in the file.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(child<QLineEdit>(&preview, names[i])->text(), QStringLiteral("20"));
        QCOMPARE(preview.pages()->pageCount(), pages);
        QCOMPARE(preview.pages()->rowsPerPage(), rows);
        QFile file(PreviewSettingsFile::path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
    }

    void noRoomInTheOtherDirectionOrFromTheFile()
    {
        // Margins that fit upright paper but leave no room once it is turned: the turn is
        // refused as the margins would be.
        {
            Preview preview(m_grid.get(), "Data List", "Print Date : 2026-12-14");
            type(child<QLineEdit>(&preview, "txtTop"), "100");
            type(child<QLineEdit>(&preview, "txtBottom"), "100");
            // 100 mm top and bottom still fit on upright paper, so this apply must pass without a
            // message.
            child<QPushButton>(&preview, "btnMarginApply")->click();
            QVERIFY(preview.messages.isEmpty());
            const int pages = preview.pages()->pageCount();
            // The same margins on turned paper leave no height, so the click is refused: the
            // portrait button stays checked, the pages keep their size and count, and the file
            // keeps portrait.
            child<QRadioButton>(&preview, "optLandscape")->click();
            QCOMPARE(preview.messages.size(), 1);
            QVERIFY(preview.messages[0].contains("leave no room"));
            QVERIFY(child<QRadioButton>(&preview, "optPortrait")->isChecked());
            QVERIFY(preview.pages()->pageSize().width() < preview.pages()->pageSize().height());
            QCOMPARE(preview.pages()->pageCount(), pages);
            PreviewSettings stored;
            QVERIFY(PreviewSettingsFile::read(*PreviewSettingsFile::load(), "Data List", &stored));
            QVERIFY(!stored.landscape);

            // So is a paper chosen in the print dialog that is too small for them.
            preview.pdf = m_dir->filePath("small.pdf");
            preview.onChoose = [](QPrinter* printer) {
                printer->setPageSize(QPageSize(QPageSize::A6));
            };
            child<QPushButton>(&preview, "btnPrint")->click();
            QCOMPARE(preview.messages.size(), 2);
            QCOMPARE(preview.messages[1], preview.messages[0]);
            QVERIFY(!QFile::exists(preview.pdf));
        }

        // Such margins in the file (written by hand) give way to none when the window opens.
        TableData table = PreviewSettingsFile::emptyTable();
        PreviewSettings stored;
        stored.top = stored.bottom = stored.left = stored.right = QStringLiteral("150");
        PreviewSettingsFile::write(&table, "Data List", stored);
        int errorNumber = 0;
        QString errorText;
        // save reports failures through the error number and text; here it must succeed for the
        // test to mean anything.
        QVERIFY(PreviewSettingsFile::save(table, &errorNumber, &errorText));
        Preview preview(m_grid.get(), "Data List", QString());
        // On opening, margins from the file that leave no room are replaced by zero in every
        // field, so the window starts with three pages again.
        for (const char* name : {"txtTop", "txtBottom", "txtLeft", "txtRight"})
            QCOMPARE(child<QLineEdit>(&preview, name)->text(), QStringLiteral("0"));
        QVERIFY(preview.pages()->hasRoom());
        QCOMPARE(preview.pages()->pageCount(), 3);
    }

    void pageFields()
    {
        Preview preview(m_grid.get(), "Data List", QString());
        auto* from = child<QLineEdit>(&preview, "txtFromPage");
        auto* to = child<QLineEdit>(&preview, "txtToPage");
        child<QRadioButton>(&preview, "optPart")->click();
        QVERIFY(from->isEnabled() && to->isEnabled());
        type(from, "9");
        // The from-page is held between 1 and the page count: 9 becomes 3 and 0 becomes 1.
        QCOMPARE(from->text(), QStringLiteral("3"));
        type(from, "0");
        QCOMPARE(from->text(), QStringLiteral("1"));
        type(from, "x2");
        QCOMPARE(from->text(), QStringLiteral("2"));
        type(to, "1");
        // The to-page may not fall below the from-page, so 1 becomes 2 while from is 2.
        QCOMPARE(to->text(), QStringLiteral("2"));
        type(to, "3");
        QCOMPARE(to->text(), QStringLiteral("3"));
        // Emptied and left: below 1 is 1, and then still not below the from-page.
        to->clear();
        QCOMPARE(to->text(), QString());
        // The signal is sent by hand because the window is not shown and the field never loses
        // focus; leaving the empty field makes it 1 and then raises it to the from-page, 2.
        emit to->editingFinished();
        QCOMPARE(to->text(), QStringLiteral("2"));
        child<QRadioButton>(&preview, "optAll")->click();
        // Choosing all pages turns the two fields off again.
        QVERIFY(!from->isEnabled() && !to->isEnabled());
    }

    void printsAllOrPartToPdf()
    {
        Preview preview(m_grid.get(), "Data List", "Print Date : 2026-12-14");
        type(child<QLineEdit>(&preview, "txtHeader"), "Batch/Plant 2");
        child<QPushButton>(&preview, "btnHeaderApply")->click();
        type(child<QLineEdit>(&preview, "txtFooter"), "Run/normal");
        child<QPushButton>(&preview, "btnFooterApply")->click();

        preview.pdf = m_dir->filePath("all.pdf");
        child<QPushButton>(&preview, "btnPrint")->click();
        // With all pages chosen the printer is handed the full range and the full page count.
        QCOMPARE(preview.presetRange, QPrinter::AllPages);
        QCOMPARE(preview.offeredPages, 3);
        // The test reads the PDF back as one text per page, so the list size is the number of
        // printed pages.
        const QStringList all = pdfPageTexts(preview.pdf);
        QCOMPARE(all.size(), 3);
        for (int page = 0; page < 3; ++page) {
            // What the user typed prints as typed.
            QVERIFY2(all[page].contains("Batch/Plant 2"), qPrintable(all[page]));
            QVERIFY2(all[page].contains("Run/normal"), qPrintable(all[page]));
            // Pages are numbered from 1, and the date text given when the window was built prints
            // on every page.
            QVERIFY(all[page].contains(QStringLiteral("Page #%1").arg(page + 1)));
            QVERIFY(all[page].contains("Print Date : 2026-12-14"));
        }

        child<QRadioButton>(&preview, "optPart")->click();
        type(child<QLineEdit>(&preview, "txtFromPage"), "2");
        type(child<QLineEdit>(&preview, "txtToPage"), "3");
        preview.pdf = m_dir->filePath("part.pdf");
        child<QPushButton>(&preview, "btnPrint")->click();
        // A part choice reaches the printer as a page range with the from and to pages typed in
        // the fields.
        QCOMPARE(preview.presetRange, QPrinter::PageRange);
        QCOMPARE(preview.presetFrom, 2);
        QCOMPARE(preview.presetTo, 3);
        const QStringList part = pdfPageTexts(preview.pdf);
        QCOMPARE(part.size(), 2);
        // Printed pages keep the numbers they have in the whole list, so a print of pages 2 to 3
        // shows "Page #2" and "Page #3".
        QVERIFY(part[0].contains("Page #2"));
        QVERIFY(part[1].contains("Page #3"));

        // Cancelling the printer dialog prints nothing.
        const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
        preview.pdf.clear();
        child<QPushButton>(&preview, "btnPrint")->click();
        // A cancelled dialog writes no file and shows no message; comparing the folder's files
        // checks both the new PDF and the settings file.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
        QVERIFY(preview.messages.isEmpty());

        // A PDF that cannot be written is said so.
        preview.pdf = m_dir->filePath("no-such-folder/out.pdf");
        // The folder does not exist, so the painter cannot start; Qt logs this warning, which the
        // test expects so that it does not count as a failure.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        child<QPushButton>(&preview, "btnPrint")->click();
        QCOMPARE(preview.messages.size(), 1);
        // The message names the file that could not be written.
        QVERIFY(preview.messages[0].contains("out.pdf"));

        // The print date goes with the window.
        QVERIFY(!preview.printDate().isEmpty());
        child<QPushButton>(&preview, "btnClose")->click();
        // The print date belongs to the open window and is cleared when it closes.
        QCOMPARE(preview.printDate(), QString());
    }

    // Orientation chosen in the printer dialog flows back into the window: the landscape button
    // becomes checked, the PDF pages match the preview's pages and the stored settings keep
    // landscape.
    void directionChosenInThePrintDialogIsKept()
    {
        Preview preview(m_grid.get(), "Data List", QString());
        preview.pdf = m_dir->filePath("turned.pdf");
        preview.onChoose = [](QPrinter* printer) {
            printer->setPageOrientation(QPageLayout::Landscape);
        };
        child<QPushButton>(&preview, "btnPrint")->click();
        // The preview shows what was printed, and the choice is stored.
        QVERIFY(child<QRadioButton>(&preview, "optLandscape")->isChecked());
        QPdfDocument document;
        QCOMPARE(document.load(preview.pdf), QPdfDocument::Error::None);
        QCOMPARE(document.pageCount(), preview.pages()->pageCount());
        QVERIFY(document.pagePointSize(0).width() > document.pagePointSize(0).height());
        PreviewSettings stored;
        QVERIFY(PreviewSettingsFile::read(*PreviewSettingsFile::load(), "Data List", &stored));
        QVERIFY(stored.landscape);
    }

    void cancelledPrintLeavesNothing()
    {
        // Long enough that the job is still running when Cancel is pressed on its progress.
        for (int row = m_model->rowCount(); row < 20000; ++row)
            m_model->appendRow(new QStandardItem(QStringLiteral("stamp-%1").arg(row + 1)));
        Preview preview(m_grid.get(), "Data List", QString());
        preview.show();
        preview.pdf = m_dir->filePath("cancelled.pdf");
        preview.onChoose = [&preview](QPrinter*) {
            // The zero-delay timer runs only at the next event processing, so the cancel reaches a
            // progress dialog only once the print has shown one and lets events through; the null
            // check covers a moment when none exists yet.
            QTimer::singleShot(0, &preview, [&preview] {
                auto* progress = preview.findChild<QProgressDialog*>();
                if (progress)
                    progress->cancel();
            });
        };
        child<QPushButton>(&preview, "btnPrint")->click();
        // A cancelled job removes its partial PDF and shows no message, unlike a failed write.
        QVERIFY(!QFile::exists(preview.pdf));
        QVERIFY(preview.messages.isEmpty());
    }

    void aSettingsFileThatCannotBeWrittenIsReported()
    {
        // A folder with the settings file's name makes writing fail with EISDIR.
        QVERIFY(QDir(m_dir->path()).mkdir("PrintPreView.CFG"));
        Preview preview(m_grid.get(), "Data List", QString());
        preview.show();
        // Applying the header writes the settings even with an empty header, which triggers the
        // failure.
        child<QPushButton>(&preview, "btnHeaderApply")->click();
        // The failure is shown as the error number, a colon and the system's text for it, and the
        // window stays open afterwards.
        QCOMPARE(preview.messages,
                 QStringList(QStringLiteral("%1 : %2").arg(EISDIR).arg(
                     QString::fromLocal8Bit(std::strerror(EISDIR)))));
        QVERIFY(preview.isVisible());
    }

private:
    // Members are destroyed in reverse order, so the grid goes before the model it shows and the
    // temporary folder goes last; init replaces all three before each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QStandardItemModel> m_model;
    std::unique_ptr<QTableView> m_grid;
};

// Creates the application object Qt widgets need and runs every private slot as a test; the moc
// include is needed because the test class with Q_OBJECT lives in this source file.
QTEST_MAIN(TestPrintPreview)
#include "test_printpreview.moc"
