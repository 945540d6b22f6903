// The PID, alarm, heater-break, retransmission and remote-input dialogs of the parameter
// screen, the alarm-type chooser and its pictures: loading from the screen's texts, the limits
// when an edit ends, the 16-bit guard, and the value list that OK hands to the link.
#include "AlarmPicture.h"
#include "frmTQ_AlarmCode.h"
#include "frmTQ_P_ALM.h"
#include "frmTQ_P_HBA.h"
#include "frmTQ_P_PID.h"
#include "frmTQ_P_RET.h"
#include "frmTQ_P_Remote.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

using Cells = QMap<QPair<int, int>, QString>; // (column, row) of the screen -> shown text

// Wraps the cells as the screen-text lookup the dialogs read from; the lambda holds its own copy
// of the map, so it outlives the caller's, and a cell never set reads as an empty QString.
ParameterTexts textsOf(const Cells& cells)
{
    return [cells](int column, int row) { return cells.value({column, row}); };
}

// A meter as the screen shows it with d = 1; the PID sets differ in every cell, so a cell
// loaded from the wrong row shows.
Cells pidScreen()
{
    Cells cells;
    // ARW sits at (4,5).
    cells[{4, 5}] = "75.5";
    const QStringList set1{"3.0", "240", "60", "50.0", "3.5", "120", "30", "2", "100.0"};
    const QStringList set2{"5.0", "200", "50", "0.0", "5.5", "100", "25", "0", "250.5"};
    const QStringList set3{"8.0", "180", "45", "10.0", "8.5", "90", "20", "1"};
    // Set 1 fills rows 11 to 19, set 2 rows 21 to 29 and set 3 rows 31 to 38; each set has nine
    // registers except set 3, which stops at eight.
    for (int j = 0; j < 9; ++j) {
        cells[{8, 11 + j}] = set1[j];
        cells[{8, 21 + j}] = set2[j];
        // Set 3 has no RP, so its ninth cell stays unset and the grid's last set-3 cell shows
        // empty.
        if (j < 8)
            cells[{8, 31 + j}] = set3[j];
    }
    cells[{8, 39}] = "999"; // past set 3's last register: never read
    cells[{8, 30}] = "888"; // the row between sets 2 and 3
    return cells;
}

// Column 10, rows 11 to 19, holds the A1TY, A2TY and A3TY codes, then A1DB, A2DB and A3DB, then
// AL-1, AL-2 and AL-3.
Cells alarmScreen()
{
    Cells cells;
    const QStringList column{"1", "3", "0", "2.0", "0.5", "10.0", "120.0", "-5.0", "30.0"};
    for (int i = 0; i < column.size(); ++i)
        cells[{10, 11 + i}] = column[i];
    cells[{10, 10}] = "77"; // the row above A1TY
    cells[{10, 20}] = "66"; // the row below AL-3
    return cells;
}

// findChild searches the whole widget tree by object name; qFatal stops the run with the missing
// name instead of letting a null pointer crash later.
template <typename T> T* child(QObject* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

// Clicks the real btnOK with the mouse, so the dialog's own click handling runs as it would for an
// operator.
void clickOk(QWidget* dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
}

// setText alone does not emit editingFinished; emitting it by hand runs the dialog's end-of-edit
// limits without needing focus or key events.
void endEdit(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Labels are found by their text, so they need no object names; any one matching label is enough.
bool hasLabel(QWidget* dialog, const QString& text)
{
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(),
                       [&](const QLabel* label) { return label->text() == text; });
}

// Clicks the chooser's row that shows the type text, as the operator would.
bool clickType(QTableWidget* grid, const QString& type)
{
    // Exactly one cell must carry the text; a missing or repeated type returns false, leaving
    // picked false instead of clicking a guessed row.
    const QList<QTableWidgetItem*> found = grid->findItems(type, Qt::MatchExactly);
    if (found.size() != 1)
        return false;
    // Scrolling first brings the row into the viewport; a cell outside it would have a rectangle
    // the click misses.
    grid->scrollToItem(found.first());
    const QRect cell = grid->visualItemRect(found.first());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    return true;
}

// The alarm dialog with its chooser driven inside the seam instead of a modal loop: it
// records what the chooser showed on opening, clicks a type (if any) and confirms or cancels.
class AlarmDialogUnderTest : public frmTQ_P_ALM
{
public:
    using frmTQ_P_ALM::frmTQ_P_ALM;
    // The type text to click; when it is empty, nothing is clicked.
    QString pick;
    // When true the chooser closes with OK; when false, with Cancel.
    bool confirm = true;
    // One entry per chooser opening, so a second opening shows up as a second entry.
    QStringList openedWith;
    // Stays true when no type is picked; clickType sets it false when the text is not found
    // exactly once.
    bool picked = true;

protected:
    // Stands in for the modal run: the chooser is shown so its grid has geometry for the click,
    // and its result after the closing click is returned as a modal run's would be.
    int runChooser(QDialog* chooser) override
    {
        openedWith << child<QLabel>(chooser, "lblSelected")->text();
        chooser->show();
        if (!pick.isEmpty())
            picked = clickType(child<QTableWidget>(chooser, "sprdALT"), pick);
        QTest::mouseClick(child<QPushButton>(chooser, confirm ? "btnOK" : "btnCancel"),
                          Qt::LeftButton);
        return chooser->result();
    }
};

// Any name not matched falls through to the remote dialog; the base pointer is enough, since the
// tests use only QDialog state and writeRequest.
std::unique_ptr<ParamDialog> makeDialog(const QString& name, const Cells& cells, int d)
{
    const ParameterTexts texts = textsOf(cells);
    if (name == "frmTQ_P_PID")
        return std::make_unique<frmTQ_P_PID>(texts, d);
    if (name == "frmTQ_P_ALM")
        return std::make_unique<frmTQ_P_ALM>(texts, d);
    if (name == "frmTQ_P_HBA")
        return std::make_unique<frmTQ_P_HBA>(texts, d);
    if (name == "frmTQ_P_RET")
        return std::make_unique<frmTQ_P_RET>(texts, d);
    return std::make_unique<frmTQ_P_Remote>(texts, d);
}

} // namespace

// Qt Test data-driven suite for the PID, alarm, heater-break, retransmission and remote dialogs,
// the alarm chooser and its pictures; each _data twin feeds its slot one row at a time, read back
// with QFETCH.
class TestDialogsPidAlarm : public QObject
{
    Q_OBJECT

private slots:
    void captionsAndCancel_data();
    void captionsAndCancel();

    void pidLoadsArwAndTheThreeSets();
    void pidArwLimit_data();
    void pidArwLimit();
    void pidOkWritesTwentySevenValues_data();
    void pidOkWritesTwentySevenValues();
    void pidCellGuard_data();
    void pidCellGuard();
    void pidOkHeldForAnOpenCellEditor();
    void pidOkHeldForAnArwNotYetChecked();

    void alarmLoads();
    void alarmLimitsWhenEditEnds_data();
    void alarmLimitsWhenEditEnds();
    void alarmOkHeldWhenAFieldChanges();
    void alarmOkValues_data();
    void alarmOkValues();
    void alarmChooserSetsOnlyItsAlarm_data();
    void alarmChooserSetsOnlyItsAlarm();
    void alarmChooserCancelKeepsTheType();

    void alarmCodeListsTheTypes();
    void alarmCodeClickSelectsTheCode_data();
    void alarmCodeClickSelectsTheCode();
    void alarmPictures();

    void heaterBreakLoadsAndWrites_data();
    void heaterBreakLoadsAndWrites();
    void retransmissionLoadsAndWrites_data();
    void retransmissionLoadsAndWrites();
    void remoteShowsLabelsAndCaptions();
    void remoteLimitsWhenEditEnds_data();
    void remoteLimitsWhenEditEnds();
    void remoteOkValues_data();
    void remoteOkValues();
};

// Every dialog is built on an empty screen; one field is edited to "60.0" with its edit ended, and
// then Cancel must reject and leave both the kind and the values empty.
void TestDialogsPidAlarm::captionsAndCancel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field"); // a field to change before Cancel

    QTest::newRow("PID") << "frmTQ_P_PID"
                         << "PID Setting"
                         << "ARW";
    QTest::newRow("alarm") << "frmTQ_P_ALM"
                           << "Alarm Setting"
                           << "AL-1";
    QTest::newRow("heater break") << "frmTQ_P_HBA"
                                  << "Heater Break Alarm(HBA) Setting"
                                  << "HBA1";
    QTest::newRow("retransmission") << "frmTQ_P_RET"
                                    << "Retransmission Setting"
                                    << "RET.H";
    QTest::newRow("remote") << "frmTQ_P_Remote"
                            << "Remote Group"
                            << "R.SH";
}

void TestDialogsPidAlarm::captionsAndCancel()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, field);

    std::unique_ptr<ParamDialog> dialog = makeDialog(name, Cells{}, 1);
    QCOMPARE(dialog->objectName(), name);
    QCOMPARE(dialog->windowTitle(), caption);
    dialog->show();
    endEdit(child<QLineEdit>(dialog.get(), field), "60.0");
    QTest::mouseClick(child<QPushButton>(dialog.get(), "btnCancel"), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(dialog->writeRequest().kind, 0);
    QVERIFY(dialog->writeRequest().values.isEmpty());
}

void TestDialogsPidAlarm::pidLoadsArwAndTheThreeSets()
{
    // ARW comes from (4,5); the grid's columns are the three sets and its rows the nine registers,
    // so cell (r, c) is register r of set c.
    frmTQ_P_PID dialog(textsOf(pidScreen()), 1);
    QCOMPARE(child<QLineEdit>(&dialog, "ARW")->text(), QString("75.5"));
    QVERIFY(hasLabel(&dialog, "ANTI RESET WIND-UP"));
    QVERIFY(hasLabel(&dialog, "Input Range : 0(AUTO), 50.0 ~ 200.0"));

    auto* grid = child<QTableWidget>(&dialog, "sprdPID");
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->rowCount(), 9);
    const QStringList columns{"PID 1", "PID 2", "PID 3"};
    for (int c = 0; c < 3; ++c)
        QCOMPARE(grid->horizontalHeaderItem(c)->text(), columns[c]);
    const QStringList rows{"P", "I", "D", "MR", "Pc", "Ic", "Dc", "DB", "RP"};
    for (int r = 0; r < 9; ++r)
        QCOMPARE(grid->verticalHeaderItem(r)->text(), rows[r]);

    const QList<QStringList> sets{
        {"3.0", "240", "60", "50.0", "3.5", "120", "30", "2", "100.0"},
        {"5.0", "200", "50", "0.0", "5.5", "100", "25", "0", "250.5"},
        {"8.0", "180", "45", "10.0", "8.5", "90", "20", "1", ""},
    };
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 9; ++r)
            QCOMPARE(grid->item(r, c)->text(), sets[c][r]);
    // Set 2's RP cell is editable and set 3's is not, as set 3 has no RP register; since every
    // cell matches its set, the texts 888 and 999 appear nowhere in the grid.
    QVERIFY(grid->item(8, 1)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(grid->item(8, 2)->flags() & Qt::ItemIsEditable));
}

// ARW accepts 0, meaning automatic, or 50.0 to 200.0; any other text that ends an edit becomes
// "0", while a text inside the range stays as typed, e.g. "200" rather than "200.0".
void TestDialogsPidAlarm::pidArwLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("30 is below the range") << "30"
                                           << "0";
    QTest::newRow("0 means automatic") << "0"
                                       << "0";
    QTest::newRow("50.0 lowest") << "50.0"
                                 << "50.0";
    QTest::newRow("200 highest") << "200"
                                 << "200";
    QTest::newRow("200.5 above") << "200.5"
                                 << "0";
    QTest::newRow("49.9 below") << "49.9"
                                << "0";
    QTest::newRow("negative") << "-60"
                              << "0";
}

void TestDialogsPidAlarm::pidArwLimit()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    frmTQ_P_PID dialog(textsOf(pidScreen()), 1);
    auto* arw = child<QLineEdit>(&dialog, "ARW");
    endEdit(arw, typed);
    QCOMPARE(arw->text(), shown);
}

// 27 values: ARW, 9 for set 1, 9 for set 2 and 8 for set 3. ARW, P, MR and Pc are × 10 whatever d
// is (75.5 gives 755 at both d); RP is × 10^d, so set 2's "250.5" gives 2505 at d = 1 and 250 at d
// = 0; I, D, Ic, Dc and DB are written as typed.
void TestDialogsPidAlarm::pidOkWritesTwentySevenValues_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("rp1");
    QTest::addColumn<QString>("rp2");
    QTest::addColumn<QList<int>>("values");

    // ARW; set 1 P I D MR Pc Ic Dc DB RP; set 2 the same; set 3 without RP. Set 2's I was
    // changed to 210, the only cell edited.
    QTest::newRow("d = 1") << 1 << "100.0"
                           << "250.5" << QList<int>{755,  30, 240, 60, 500, 35, 120, 30, 2,
                                                    1000, 50, 210, 50, 0,   55, 100, 25, 0,
                                                    2505, 80, 180, 45, 100, 85, 90,  20, 1};
    QTest::newRow("d = 0") << 0 << "100"
                           << "250.5" << QList<int>{755, 30, 240, 60, 500, 35, 120, 30, 2,
                                                    100, 50, 210, 50, 0,   55, 100, 25, 0,
                                                    250, 80, 180, 45, 100, 85, 90,  20, 1};
}

void TestDialogsPidAlarm::pidOkWritesTwentySevenValues()
{
    QFETCH(int, d);
    QFETCH(QString, rp1);
    QFETCH(QString, rp2);
    QFETCH(QList<int>, values);

    Cells cells = pidScreen();
    cells[{8, 19}] = rp1;
    cells[{8, 29}] = rp2;
    frmTQ_P_PID dialog(textsOf(cells), d);
    dialog.show();
    child<QTableWidget>(&dialog, "sprdPID")->item(1, 1)->setText("210");
    clickOk(&dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.writeRequest().kind, 107);
    QCOMPARE(dialog.writeRequest().values, values);
}

// position is 1 + 9 × column + row, with ARW taking 0; set 3 DB, for instance, is 1 + 18 + 7 = 26.
// The guard holds each cell to 16 bits after its own scaling, e.g. set 1 P "4000" × 10 = 40000
// shows "3276.7" even at d = 0.
void TestDialogsPidAlarm::pidCellGuard_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("position"); // in the value list
    QTest::addColumn<int>("value");

    QTest::newRow("set 1 P, tenths") << 0 << 0 << 0 << "4000"
                                     << "3276.7" << 1 << 32767;
    QTest::newRow("set 1 RP, d = 1") << 1 << 8 << 0 << "5000"
                                     << "3276.7" << 9 << 32767;
    QTest::newRow("set 2 RP, d = 0") << 0 << 8 << 1 << "40000"
                                     << "32767" << 18 << 32767;
    QTest::newRow("set 2 MR, below") << 1 << 3 << 1 << "-4000"
                                     << "-3276.8" << 13 << -32768;
    QTest::newRow("set 3 I, plain") << 1 << 1 << 2 << "-40000"
                                    << "-32768" << 20 << -32768;
    QTest::newRow("set 3 DB, last") << 1 << 7 << 2 << "50000"
                                    << "32767" << 26 << 32767;
    // 3276.7 × 10 is exactly 32767, the top bound, so the text is kept.
    QTest::newRow("inside stays") << 1 << 8 << 0 << "3276.7"
                                  << "3276.7" << 9 << 32767;
}

void TestDialogsPidAlarm::pidCellGuard()
{
    QFETCH(int, d);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, position);
    QFETCH(int, value);

    frmTQ_P_PID dialog(textsOf(pidScreen()), d);
    dialog.show();
    QTableWidgetItem* cell = child<QTableWidget>(&dialog, "sprdPID")->item(row, column);
    // The grid applies the guard as soon as an item's text changes, so the bound shows without any
    // editor or OK.
    cell->setText(typed);
    QCOMPARE(cell->text(), shown);
    clickOk(&dialog);
    QCOMPARE(dialog.writeRequest().kind, 107);
    QCOMPARE(dialog.writeRequest().values.size(), 27);
    QCOMPARE(dialog.writeRequest().values.at(position), value);
}

void TestDialogsPidAlarm::pidOkHeldForAnOpenCellEditor()
{
    // OK pressed by its shortcut while a cell editor is still open: the typed text counts,
    // the guard shows the bound, and only the second OK writes.
    frmTQ_P_PID dialog(textsOf(pidScreen()), 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* grid = child<QTableWidget>(&dialog, "sprdPID");
    // editItem opens the grid's editor on set 2's P cell; that editor is a QLineEdit under the
    // viewport.
    grid->editItem(grid->item(0, 1));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText("4000");
    auto* ok = child<QPushButton>(&dialog, "btnOK");
    // click() presses OK without moving the focus, so the editor is still open when OK handles the
    // typed text.
    ok->click();
    QCOMPARE(grid->item(0, 1)->text(), QString("3276.7"));
    QCOMPARE(dialog.writeRequest().kind, 0);
    QVERIFY(dialog.isVisible());
    ok->click();
    QCOMPARE(dialog.writeRequest().kind, 107);
    // Position 10 is set 2's P: 1 + 9 + 0.
    QCOMPARE(dialog.writeRequest().values.at(10), 32767);
}

void TestDialogsPidAlarm::pidOkHeldForAnArwNotYetChecked()
{
    frmTQ_P_PID dialog(textsOf(pidScreen()), 1);
    dialog.show();
    auto* arw = child<QLineEdit>(&dialog, "ARW");
    // setText without editingFinished leaves "30" unchecked until OK applies the ARW limit.
    arw->setText("30");
    clickOk(&dialog);
    QCOMPARE(arw->text(), QString("0"));
    QCOMPARE(dialog.writeRequest().kind, 0);
    clickOk(&dialog);
    QCOMPARE(dialog.writeRequest().kind, 107);
    // The corrected ARW, "0", is written as the first value of the list.
    QCOMPARE(dialog.writeRequest().values.first(), 0);
}

// Types load onto flat buttons showing their codes; dead bands and set values load into edits as
// the screen shows them.
void TestDialogsPidAlarm::alarmLoads()
{
    frmTQ_P_ALM dialog(textsOf(alarmScreen()), 1);
    const QStringList names{"A1TY", "A2TY", "A3TY"};
    const QStringList codes{"1", "3", "0"};
    for (int k = 0; k < 3; ++k) {
        auto* type = child<QPushButton>(&dialog, names[k]);
        QCOMPARE(type->text(), codes[k]);
        QVERIFY(type->isFlat());
        QVERIFY(hasLabel(&dialog, QString("Alarm %1 Type").arg(k + 1)));
    }
    const QStringList fields{"A1DB", "A2DB", "A3DB", "AL-1", "AL-2", "AL-3"};
    const QStringList texts{"2.0", "0.5", "10.0", "120.0", "-5.0", "30.0"};
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(child<QLineEdit>(&dialog, fields[i])->text(), texts[i]);
    QVERIFY(hasLabel(&dialog, "Alarm 3 Dead Band"));
    QVERIFY(hasLabel(&dialog, "Alarm 2 Set value"));
}

// Dead bands are limited to 0.0..100.0, each on its own value, and a text inside the range is kept
// as typed, e.g. "0" stays "0". AL fields go through the 16-bit guard at d, so "5000" fits at d =
// 0 but not at d = 1.
void TestDialogsPidAlarm::alarmLimitsWhenEditEnds_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // A2DB holds 150, not yet checked, in every row: each dead band is limited on its own value.
    QTest::newRow("A3DB 150") << 1 << "A3DB"
                              << "150"
                              << "100.0";
    QTest::newRow("A3DB inside") << 1 << "A3DB"
                                 << "50.0"
                                 << "50.0";
    QTest::newRow("A1DB -3") << 1 << "A1DB"
                             << "-3"
                             << "0.0";
    QTest::newRow("A1DB 0 stays") << 1 << "A1DB"
                                  << "0"
                                  << "0";
    QTest::newRow("A2DB 100 stays") << 1 << "A2DB"
                                    << "100"
                                    << "100";
    QTest::newRow("A2DB 100.1") << 1 << "A2DB"
                                << "100.1"
                                << "100.0";
    QTest::newRow("AL-1 guard, d = 1") << 1 << "AL-1"
                                       << "5000"
                                       << "3276.7";
    QTest::newRow("AL-3 guard, d = 0") << 0 << "AL-3"
                                       << "-40000"
                                       << "-32768";
    QTest::newRow("AL-2 inside, d = 0") << 0 << "AL-2"
                                        << "5000"
                                        << "5000";
}

void TestDialogsPidAlarm::alarmLimitsWhenEditEnds()
{
    QFETCH(int, d);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    frmTQ_P_ALM dialog(textsOf(alarmScreen()), d);
    // A2DB is set to 150 without ending its edit, so a limit that read it while checking another
    // dead band would show up.
    if (field != "A2DB")
        child<QLineEdit>(&dialog, "A2DB")->setText("150");
    auto* edit = child<QLineEdit>(&dialog, field);
    endEdit(edit, typed);
    QCOMPARE(edit->text(), shown);
}

// AL-2 "5000" at d = 1 scales to 50000, so OK corrects it to 3276.7 and holds. The second write
// reads 2.0, 0.5 and 10.0 as 20, 5 and 100, then 120.0 and 30.0 as 1200 and 300.
void TestDialogsPidAlarm::alarmOkHeldWhenAFieldChanges()
{
    frmTQ_P_ALM dialog(textsOf(alarmScreen()), 1);
    dialog.show();
    auto* al2 = child<QLineEdit>(&dialog, "AL-2");
    al2->setText("5000");
    clickOk(&dialog);
    QCOMPARE(al2->text(), QString("3276.7"));
    QCOMPARE(dialog.writeRequest().kind, 0);
    QVERIFY(dialog.isVisible());
    clickOk(&dialog);
    QCOMPARE(dialog.writeRequest().kind, 101);
    QCOMPARE(dialog.writeRequest().values, (QList<int>{1, 3, 0, 20, 5, 100, 1200, 32767, 300}));
}

// Values are the three type codes, then the dead bands × 10 whatever d is, then AL-1 to AL-3 ×
// 10^d; at d = 0, A3DB "7" writes 70 but AL-3 "1999" writes 1999.
void TestDialogsPidAlarm::alarmOkValues_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<QStringList>("texts"); // A1DB A2DB A3DB AL-1 AL-2 AL-3
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("d = 1") << 1 << QStringList{"12.5", "0.0", "100.0", "120.0", "-5.5", "0.1"}
                           << QList<int>{1, 3, 0, 125, 0, 1000, 1200, -55, 1};
    QTest::newRow("d = 0") << 0 << QStringList{"12.5", "0.5", "7", "120", "-5", "1999"}
                           << QList<int>{1, 3, 0, 125, 5, 70, 120, -5, 1999};
}

void TestDialogsPidAlarm::alarmOkValues()
{
    QFETCH(int, d);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, values);

    frmTQ_P_ALM dialog(textsOf(alarmScreen()), d);
    dialog.show();
    const QStringList fields{"A1DB", "A2DB", "A3DB", "AL-1", "AL-2", "AL-3"};
    for (int i = 0; i < fields.size(); ++i)
        endEdit(child<QLineEdit>(&dialog, fields[i]), texts[i]);
    clickOk(&dialog);
    QCOMPARE(dialog.writeRequest().kind, 101);
    QCOMPARE(dialog.writeRequest().values, values);
}

// The code written is the type's row in the chooser, e.g. "High - Low band with hold function" is
// row 18, and texts are matched exactly, spaces included. openedWith is the button's code from the
// screen, and only the clicked alarm's button and code change.
void TestDialogsPidAlarm::alarmChooserSetsOnlyItsAlarm_data()
{
    QTest::addColumn<int>("alarm");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("openedWith");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<int>>("codes"); // the first three values written

    QTest::newRow("HBA 1 for alarm 3")
        << 3 << "Heater break alarm 1 (HBA 1)"
        << "0" << QStringList{"1", "3", "21"} << QList<int>{1, 3, 21};
    QTest::newRow("off for alarm 1") << 1 << "Alarm Off"
                                     << "1" << QStringList{"0", "3", "0"} << QList<int>{0, 3, 0};
    QTest::newRow("low absolute for alarm 2")
        << 2 << "Low  absolute value"
        << "3" << QStringList{"1", "2", "0"} << QList<int>{1, 2, 0};
    QTest::newRow("band with hold for alarm 2")
        << 2 << "High - Low band with hold function"
        << "3" << QStringList{"1", "18", "0"} << QList<int>{1, 18, 0};
}

void TestDialogsPidAlarm::alarmChooserSetsOnlyItsAlarm()
{
    QFETCH(int, alarm);
    QFETCH(QString, type);
    QFETCH(QString, openedWith);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, codes);

    AlarmDialogUnderTest dialog(textsOf(alarmScreen()), 1);
    dialog.show();
    dialog.pick = type;
    // The type button opens the chooser, which runs through the runChooser override.
    QTest::mouseClick(child<QPushButton>(&dialog, QString("A%1TY").arg(alarm)), Qt::LeftButton);
    QVERIFY(dialog.picked);
    QCOMPARE(dialog.openedWith, QStringList{openedWith});
    const QStringList names{"A1TY", "A2TY", "A3TY"};
    for (int k = 0; k < 3; ++k)
        QCOMPARE(child<QPushButton>(&dialog, names[k])->text(), labels[k]);
    QVERIFY(hasLabel(&dialog, type)); // the type's name beside its code

    clickOk(&dialog);
    QCOMPARE(dialog.writeRequest().kind, 101);
    QCOMPARE(dialog.writeRequest().values.mid(0, 3), codes);
}

// Cancel after clicking a type keeps A2TY at "3" and writes nothing; the later OK writes the codes
// loaded from the screen.
void TestDialogsPidAlarm::alarmChooserCancelKeepsTheType()
{
    AlarmDialogUnderTest dialog(textsOf(alarmScreen()), 1);
    dialog.show();
    dialog.pick = "High deviation value";
    dialog.confirm = false;
    QTest::mouseClick(child<QPushButton>(&dialog, "A2TY"), Qt::LeftButton);
    QVERIFY(dialog.picked);
    QCOMPARE(child<QPushButton>(&dialog, "A2TY")->text(), QString("3"));
    QCOMPARE(dialog.writeRequest().kind, 0);
    clickOk(&dialog);
    QCOMPARE(dialog.writeRequest().values.mid(0, 3), (QList<int>{1, 3, 0}));
}

// The chooser lists 22 types with codes 0 to 21 by row, and every row except Alarm Off carries a
// picture in its Function cell.
void TestDialogsPidAlarm::alarmCodeListsTheTypes()
{
    frmTQ_AlarmCode chooser("7");
    QCOMPARE(chooser.objectName(), QString("frmTQ_AlarmCode"));
    QCOMPARE(chooser.windowTitle(), QString("Alarm Code Select"));
    QVERIFY(hasLabel(&chooser, "Selected Alarm Type"));
    QCOMPARE(child<QLabel>(&chooser, "lblSelected")->text(), QString("7"));

    auto* grid = child<QTableWidget>(&chooser, "sprdALT");
    QCOMPARE(grid->columnCount(), 2);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Alarm Type"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("Function"));
    const QStringList types{
        "Alarm Off",
        "High absolute value",
        "Low  absolute value",
        "High deviation value",
        "Low deviation value",
        "High deviation value(inverted)",
        "Low deviation value(inverted)",
        "High - Low deviation value",
        "High - Low band",
        "High absolute(inverted)",
        "Low absolute(inverted)",
        "High absolute with hold function",
        "Low absolute with hold function",
        "High deviation with hold function",
        "Low deviation with hold function",
        "High deviation with hold function(inverted)",
        "Low deviation with hold function(inverted)",
        "High - Low deviation with hold function",
        "High - Low band with hold function",
        "High absolute value with hold function(inverted)",
        "Low absolute value with hold function(inverted)",
        "Heater break alarm 1 (HBA 1)",
    };
    QCOMPARE(grid->rowCount(), types.size());
    for (int r = 0; r < types.size(); ++r) {
        QCOMPARE(grid->item(r, 0)->text(), types[r]);
        const QPixmap picture = grid->item(r, 1)->data(Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(picture.isNull(), r == 0);
    }
}

// Clicking either cell of a row selects that row's number as the code; the chooser starts at "5",
// so every row here makes a change.
void TestDialogsPidAlarm::alarmCodeClickSelectsTheCode_data()
{
    QTest::addColumn<int>("row"); // counted from 0, the code's own row
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("selected");

    QTest::newRow("first row, code 0") << 0 << 0 << "0";
    QTest::newRow("last row, code 21") << 21 << 0 << "21";
    QTest::newRow("picture cell of code 8") << 8 << 1 << "8";
}

void TestDialogsPidAlarm::alarmCodeClickSelectsTheCode()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, selected);

    frmTQ_AlarmCode chooser("5");
    chooser.show();
    auto* grid = child<QTableWidget>(&chooser, "sprdALT");
    grid->scrollToItem(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(row, column)).center());
    QCOMPARE(child<QLabel>(&chooser, "lblSelected")->text(), selected);
    QCOMPARE(chooser.selectedText(), selected);
}

// Pictures exist only for codes 1 to 21, while 0, 22 and -1 give null. Each of the 21 is drawn at
// the requested size and must differ from all the others, so the nested loop compares all 210
// pairs.
void TestDialogsPidAlarm::alarmPictures()
{
    const QSize size(120, 28);
    QVERIFY(AlarmPicture::make(0, size).isNull());
    QVERIFY(AlarmPicture::make(22, size).isNull());
    QVERIFY(AlarmPicture::make(-1, size).isNull());

    QList<QImage> images;
    for (int code = 1; code <= 21; ++code) {
        const QPixmap picture = AlarmPicture::make(code, size);
        QVERIFY2(!picture.isNull(), qPrintable(QString::number(code)));
        QCOMPARE(picture.size(), size);
        images << picture.toImage();
    }
    // images holds code a + 1 at index a, hence the + 1 in the message.
    for (int a = 0; a < images.size(); ++a)
        for (int b = a + 1; b < images.size(); ++b)
            QVERIFY2(images[a] != images[b],
                     qPrintable(QString("codes %1 and %2 look alike").arg(a + 1).arg(b + 1)));
}

// Heater-break values are not scaled by d: "20.5" at d = 1 writes 20. The guard shows its bound as
// a plain integer, "32767".
void TestDialogsPidAlarm::heaterBreakLoadsAndWrites_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("hba1");
    QTest::addColumn<QString>("shown"); // HBA1 after its edit ends
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("d = 0") << 0 << "20"
                           << "20" << QList<int>{20, 2, 35, 3};
    QTest::newRow("d = 1 is not applied") << 1 << "20.5"
                                          << "20.5" << QList<int>{20, 2, 35, 3};
    QTest::newRow("guard") << 1 << "40000"
                           << "32767" << QList<int>{32767, 2, 35, 3};
}

void TestDialogsPidAlarm::heaterBreakLoadsAndWrites()
{
    QFETCH(int, d);
    QFETCH(QString, hba1);
    QFETCH(QString, shown);
    QFETCH(QList<int>, values);

    // HBA1, H1DB, HBA2 and H2DB come from rows 1, 2, 4 and 5 of column 10; rows 3 and 6 hold texts
    // that no field shows.
    Cells cells{{{10, 1}, "12"}, {{10, 2}, "2"}, {{10, 3}, "9"},
                {{10, 4}, "35"}, {{10, 5}, "3"}, {{10, 6}, "8"}};
    frmTQ_P_HBA dialog(textsOf(cells), d);
    dialog.show();
    const QStringList fields{"HBA1", "H1DB", "HBA2", "H2DB"};
    const QStringList loaded{"12", "2", "35", "3"};
    const QStringList captions{"HBA 1 - Current", "HBA 1 - Hysteresis", "HBA 2 - Current",
                               "HBA 2 - Hysteresis"};
    for (int i = 0; i < fields.size(); ++i) {
        QCOMPARE(child<QLineEdit>(&dialog, fields[i])->text(), loaded[i]);
        QVERIFY(hasLabel(&dialog, captions[i]));
    }
    auto* edit = child<QLineEdit>(&dialog, "HBA1");
    endEdit(edit, hba1);
    QCOMPARE(edit->text(), shown);
    clickOk(&dialog);
    QCOMPARE(dialog.writeRequest().kind, 104);
    QCOMPARE(dialog.writeRequest().values, values);
}

// The type writes PV as 1, MV as 3, SPS as 4 and an empty type as 0; high and low limits are ×
// 10^d, e.g. "-50.0" at d = 1 writes -500.
void TestDialogsPidAlarm::retransmissionLoadsAndWrites_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("PV, d = 0") << 0 << "PV"
                               << "800"
                               << "0" << QList<int>{1, 800, 0};
    QTest::newRow("SPS, d = 1") << 1 << "SPS"
                                << "800.0"
                                << "-50.0" << QList<int>{4, 8000, -500};
    QTest::newRow("MV") << 1 << "MV"
                        << "100.0"
                        << "0.0" << QList<int>{3, 1000, 0};
    QTest::newRow("empty type written as 0") << 1 << ""
                                             << "800.0"
                                             << "0.0" << QList<int>{0, 8000, 0};
}

void TestDialogsPidAlarm::retransmissionLoadsAndWrites()
{
    QFETCH(int, d);
    QFETCH(QString, type);
    QFETCH(QString, high);
    QFETCH(QString, low);
    QFETCH(QList<int>, values);

    // The type and limits come from column 12, rows 1 to 3; row 4's "9" loads into no field.
    const Cells cells{{{12, 1}, type}, {{12, 2}, high}, {{12, 3}, low}, {{12, 4}, "9"}};
    frmTQ_P_RET dialog(textsOf(cells), d);
    dialog.show();
    auto* list = child<QComboBox>(&dialog, "RET");
    // An empty type text shows as an empty current text, not as the first entry.
    QCOMPARE(list->currentText(), type);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(list->itemText(i), (QStringList{"PV", "SV", "MV", "SPS"}[i]));
    QCOMPARE(child<QLineEdit>(&dialog, "RET.H")->text(), high);
    QCOMPARE(child<QLineEdit>(&dialog, "RET.L")->text(), low);
    QVERIFY(hasLabel(&dialog, "Type"));
    QVERIFY(hasLabel(&dialog, "High Limit"));
    QVERIFY(hasLabel(&dialog, "Low Limit"));
    clickOk(&dialog);
    QCOMPARE(dialog.writeRequest().kind, 108);
    QCOMPARE(dialog.writeRequest().values, values);
}

// Column 12, rows 21 to 26, holds the six texts, and row 27 a seventh that no field loads. Object
// names use hyphens for R-INH and R-INL, while their labels use dots.
void TestDialogsPidAlarm::remoteShowsLabelsAndCaptions()
{
    Cells cells;
    const QStringList shown{"5.000", "1.000", "100.0", "0.0", "10", "0.5"};
    for (int i = 0; i < shown.size(); ++i)
        cells[{12, 21 + i}] = shown[i];
    cells[{12, 27}] = "7";
    frmTQ_P_Remote dialog(textsOf(cells), 1);

    const QStringList names{"R-INH", "R-INL", "R.SH", "R.SL", "R.FL", "R.BS"};
    const QStringList labels{"R.INH", "R.INL", "R.SH", "R.SL", "R.FL", "R.BS"};
    const QStringList captions{"High limit voltage of remote input",
                               "Low limit voltage of remote input",
                               "High limit on scale",
                               "Low limit on scale",
                               "PV Filter",
                               "PV Bias"};
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(child<QLineEdit>(&dialog, names[i])->text(), shown[i]);
        QVERIFY2(hasLabel(&dialog, labels[i]), qPrintable(labels[i]));
        QVERIFY2(hasLabel(&dialog, captions[i]), qPrintable(captions[i]));
    }
}

// R-INH and R-INL are limited to 1.000..5.000, and a corrected value shows three decimals; R.FL is
// limited to 0..120; R.SH and R.BS go through the 16-bit guard at d. Texts inside a range stay as
// typed.
void TestDialogsPidAlarm::remoteLimitsWhenEditEnds_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("R-INH 0.5") << 1 << "R-INH"
                               << "0.5"
                               << "1.000";
    QTest::newRow("R-INH 5.5") << 1 << "R-INH"
                               << "5.5"
                               << "5.000";
    QTest::newRow("R-INL 6") << 1 << "R-INL"
                             << "6"
                             << "5.000";
    QTest::newRow("R-INL 4.25 stays") << 1 << "R-INL"
                                      << "4.25"
                                      << "4.25";
    QTest::newRow("R.FL 200") << 1 << "R.FL"
                              << "200"
                              << "120";
    QTest::newRow("R.FL -1") << 1 << "R.FL"
                             << "-1"
                             << "0";
    QTest::newRow("R.FL 120 stays") << 1 << "R.FL"
                                    << "120"
                                    << "120";
    QTest::newRow("R.SH guard, d = 1") << 1 << "R.SH"
                                       << "5000"
                                       << "3276.7";
    QTest::newRow("R.BS guard, d = 0") << 0 << "R.BS"
                                       << "-40000"
                                       << "-32768";
}

void TestDialogsPidAlarm::remoteLimitsWhenEditEnds()
{
    QFETCH(int, d);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    // Every screen cell is empty, so only the typed text decides what is shown.
    frmTQ_P_Remote dialog(textsOf({}), d);
    auto* edit = child<QLineEdit>(&dialog, field);
    endEdit(edit, typed);
    QCOMPARE(edit->text(), shown);
}

// R-INH and R-INL are × 1000 whatever d is, R.SH, R.SL and R.BS are × 10^d, and R.FL is written as
// typed; at d = 1, "0.5" writes 5, while at d = 0, "3" writes 3.
void TestDialogsPidAlarm::remoteOkValues_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<QStringList>("texts"); // R-INH R-INL R.SH R.SL R.FL R.BS
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("d = 1") << 1 << QStringList{"5.000", "4.25", "100.0", "-10.0", "10", "0.5"}
                           << QList<int>{5000, 4250, 1000, -100, 10, 5};
    QTest::newRow("d = 0") << 0 << QStringList{"1.000", "2.5", "100", "-10", "120", "3"}
                           << QList<int>{1000, 2500, 100, -10, 120, 3};
}

void TestDialogsPidAlarm::remoteOkValues()
{
    QFETCH(int, d);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, values);

    Cells cells;
    for (int i = 0; i < texts.size(); ++i)
        cells[{12, 21 + i}] = texts[i];
    // The texts load straight from the screen, and OK is pressed without any edit.
    frmTQ_P_Remote dialog(textsOf(cells), d);
    dialog.show();
    clickOk(&dialog);
    QCOMPARE(dialog.writeRequest().kind, 111);
    QCOMPARE(dialog.writeRequest().values, values);
}

// QTEST_MAIN supplies main; the .moc include carries the meta-object code for the Q_OBJECT class
// declared in this .cpp.
QTEST_MAIN(TestDialogsPidAlarm)
#include "test_dialogs_pid_alarm.moc"
