// The viewer's stored settings (HSM.CFG, GDisp.CFG, GColor.CFG, YDP.CFG) and the five dialogs
// that edit them: what they read, write and apply to the chart.
#include "AppDir.h"
#include "ChartWidget.h"
#include "ColorValue.h"
#include "FileBytes.h"
#include "QuantityColors.h"
#include "TableFile.h"
#include "ViewerSettings.h"
#include "frmGV_DispEnable.h"
#include "frmGV_GHeader.h"
#include "frmGV_LineColor.h"
#include "frmGV_Main.h"
#include "frmGV_YResolve.h"
#include "frmGV_YScale.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <qcustomplot.h>

using namespace ViewerSettings;
using Axis = ChartWidget::Axis;
using Texts = QStringList;

namespace {

using ColorCells = std::array<std::optional<int>, 3>;

// Table columns in the same order as the dialog's four fields (Y1 min, Y1 max, Y2 min, Y2 max), so
// the text typed into field i is checked against cell ScaleColumns[i].
const ScaleTable::Column ScaleColumns[] = {ScaleTable::Y1Min, ScaleTable::Y1Max,
                                           ScaleTable::Y2Min, ScaleTable::Y2Max};

// Turns a fixed-size cell array of any length into a QStringList, so QCOMPARE can check it against
// a Texts literal and print both lists when they differ; N comes from the array, so the nine scale
// cells and the four switch cells both fit.
template <std::size_t N> Texts toTexts(const std::array<QString, N>& cells)
{
    return Texts(cells.begin(), cells.end());
}

// The picker answers from the test and records what it was offered, so nothing modal opens.
class LineColorUnderTest : public frmGV_LineColor
{
public:
    using frmGV_LineColor::frmGV_LineColor;
    // What the picker hook returns: a colour stands for the user choosing it, std::nullopt for the
    // user closing the picker without a choice.
    std::optional<QColor> answer;
    // Each colour the dialog offered the picker, in call order; a test reads its size to count
    // picker calls and its entries to see which cell's colour was offered.
    QList<QColor> askedWith;

protected:
    // Stands in for the dialog's colour picker, so a grid click needs no user.
    std::optional<QColor> chooseColor(const QColor& initial) override
    {
        askedWith << initial;
        return answer;
    }
};

// Looks the button up by object name, so renaming btnOK or btnCancel in a dialog breaks every test
// that clicks it.
void click(QWidget& dialog, const char* button)
{
    auto* b = dialog.findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b);
    b->click();
}

// Gives null with a warning instead of failing the test, so callers that go on to use the widget
// QVERIFY the pointer first.
template <typename T> T* child(QWidget& dialog, const char* name)
{
    auto* found = dialog.findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// A main chart as the viewer has it: PV, SV, MV with a few points, MV on the right axis.
void fillChart(ChartWidget& chart)
{
    // Three points for each of PV, SV and MV plus their labels, so the dialogs work on a chart
    // whose series hold data.
    chart.ChartSetData({25, 26, 27}, {30, 30, 30}, {40, 50, 60}, {"a", "b", "c"});
    // Series index 2 is MV; the indexes 0, 1 and 2 stand for PV, SV and MV throughout these tests.
    chart.ChartSetSeriesAxis(2, Axis::Y2);
}

// Reads visibility off the QCustomPlot graph itself, so the check is on what the chart draws, not
// on what a settings table says.
bool seriesShown(const ChartWidget& chart, int series)
{
    return chart.plot()->graph(series)->visible();
}

} // namespace

// Qt Test suite for the settings tables and their dialogs; init gives every test function its own
// empty application folder, so a file a test finds under CFG was written by that test alone.
class TestViewerSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, and before each data row of a data-driven
    // one.
    void init();

    void missingFilesGiveDefaults();
    void tablesRoundTrip();
    void tablesSitInRowOne();
    // Each _data slot builds rows that Qt Test passes one at a time to the slot of the same name
    // without the suffix, where QFETCH reads the columns.
    void unreadableTableKeepsDefaults_data();
    void unreadableTableKeepsDefaults();
    void visibilityRule_data();
    void visibilityRule();
    void y1DecimalsRead_data();
    void y1DecimalsRead();
    void y1DecimalsWrittenBytes_data();
    void y1DecimalsWrittenBytes();

    void dialogCaptions_data();
    void dialogCaptions();

    void yScaleOpensWithChartLimits();
    void yScaleSampleFollowsFields();
    void yScaleOkStoresTextsAndApplies_data();
    void yScaleOkStoresTextsAndApplies();
    void yScaleOkAcceptsMinAboveMax();
    void yScaleCancelChangesNothing();

    void yResolvePreselectsCurrent_data();
    void yResolvePreselectsCurrent();
    void yResolveOkWritesAndApplies();
    void yResolveCancelChangesNothing();

    void lineColorShowsChartColors();
    void lineColorPickChangesOnlyThatSeries();
    void lineColorCancelledPickerChangesNothing();
    void lineColorCancelChangesNothing();
    void startupLineColors_data();
    void startupLineColors();

    void dispEnableOkNormalisesAndApplies_data();
    void dispEnableOkNormalisesAndApplies();
    void dispEnableUncheckSurvivesReload();
    void dispEnableCancelChangesNothing();

    void gHeaderOkSetsTitle_data();
    void gHeaderOkSetsTitle();
    void gHeaderCancelChangesNothing();

private:
    // Builds the path only; the CFG folder exists after writeCfg or after a save has made it.
    QString cfg(const QString& name) const { return m_dir->path() + QStringLiteral("/CFG/") + name; }
    // Writes raw bytes, so a loader can be given files no save would produce.
    void writeCfg(const QString& name, const QByteArray& bytes);

    // Held by pointer so init can swap in a new folder for each test; the swap destroys the
    // previous QTemporaryDir, which removes its folder by default.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Each test gets an empty application folder without even a CFG folder: saving must make it.
void TestViewerSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The list is read as a command line whose --appdir option names the temporary folder, so each
    // settings file the code under test reads or writes is the one cfg() names.
    AppDir::init({QStringLiteral("x"), QStringLiteral("--appdir"), m_dir->path()});
}

void TestViewerSettings::writeCfg(const QString& name, const QByteArray& bytes)
{
    // mkpath also succeeds when the folder already exists, so a test may call writeCfg more than
    // once.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("CFG")));
    writeFileBytes(cfg(name), bytes);
}

// ---- Settings files ----

void TestViewerSettings::missingFilesGiveDefaults()
{
    // With no HSM.CFG, load reports false and leaves the cells as constructed.
    ScaleTable scale;
    QVERIFY(!scale.load());
    // Column 5 (index 4) is the title, as tablesSitInRowOne shows; both axis ranges default to
    // 0..100.
    QCOMPARE(toTexts(scale.cells), Texts({"0", "100", "0", "100", "", "0", "0", "0", "0"}));
    // Compared with yScaleOkStoresTextsAndApplies, automatic() is true just when the Y1 min cell
    // is empty; here it holds "0".
    QVERIFY(!scale.automatic());
    QCOMPARE(scale.number(ScaleTable::Y1Max), 100.0);

    DisplaySwitchTable display;
    QVERIFY(!display.load());
    // The channel switch and the PV, SV and MV switches all start on.
    QCOMPARE(toTexts(display.cells), Texts({"1", "1", "1", "1"}));

    LineColorTable colors;
    QVERIFY(!colors.load());
    QCOMPARE(colors.colors,
             ColorCells({QuantityColors::DarkPV, QuantityColors::DarkSV, QuantityColors::DarkMV}));

    // With no YDP.CFG the Y1 axis gets three decimals.
    QCOMPARE(loadY1Decimals(), 3);
}

void TestViewerSettings::tablesRoundTrip()
{
    ScaleTable scale;
    // Y1 min empty, Y1 max with trailing junk, a negative Y2 min, an exponent Y2 max and a
    // non-ASCII title: all must come back as the same texts.
    scale.cells = {"", "12.5abc", "-3", "1E+3", "보일러 2호기", "10", "20", "30", "40"};
    QVERIFY(scale.save());
    ScaleTable scaleBack;
    QVERIFY(scaleBack.load());
    QCOMPARE(toTexts(scaleBack.cells), toTexts(scale.cells));
    // True because Y1 min came back empty.
    QVERIFY(scaleBack.automatic());
    // number() takes the leading number of a cell: "12.5abc" gives 12.5 and "1E+3" gives 1000.
    QCOMPARE(scaleBack.number(ScaleTable::Y1Max), 12.5);
    QCOMPARE(scaleBack.number(ScaleTable::Y2Max), 1000.0);

    DisplaySwitchTable display;
    // Save writes switch texts as they are, "abc" and "2" included; only the dialog turns them
    // into "1" or "0".
    display.cells = {"1", "0", "abc", "2"};
    QVERIFY(display.save());
    DisplaySwitchTable displayBack;
    QVERIFY(displayBack.load());
    QCOMPARE(toTexts(displayBack.cells), toTexts(display.cells));

    // Black is a colour, not a missing one; a missing one stays missing.
    LineColorTable colors;
    // 0 is black and must come back as 0, not as the missing std::nullopt.
    colors.colors = {0x123456, std::nullopt, 0};
    QVERIFY(colors.save());
    LineColorTable colorsBack;
    QVERIFY(colorsBack.load());
    QCOMPARE(colorsBack.colors, colors.colors);
}

// Other tools read these files too: the values sit in row 1 from column 1 on, colours as backs.
void TestViewerSettings::tablesSitInRowOne()
{
    ScaleTable scale;
    scale.cells[ScaleTable::Y2Max] = QStringLiteral("80");
    scale.cells[ScaleTable::Title] = QStringLiteral("Run 7");
    QVERIFY(scale.save());
    // Read through TableFile rather than the table classes, so the test fixes the file layout
    // itself: one row, columns counted from 1.
    const std::optional<TableData> hsm = TableFile::load(cfg(QStringLiteral("HSM.CFG")));
    QVERIFY(hsm);
    QCOMPARE(hsm->rows, 1);
    QCOMPARE(hsm->cols, 9);
    // Column 2 is Y1 max, still at its default "100"; each cell index maps to column index + 1.
    QCOMPARE(hsm->text(1, 2), QStringLiteral("100"));
    QCOMPARE(hsm->text(1, 4), QStringLiteral("80"));
    QCOMPARE(hsm->text(1, 5), QStringLiteral("Run 7"));

    DisplaySwitchTable display;
    display.cells[3] = QStringLiteral("0");
    QVERIFY(display.save());
    const std::optional<TableData> disp = TableFile::load(cfg(QStringLiteral("GDisp.CFG")));
    QVERIFY(disp);
    QCOMPARE(disp->rows, 1);
    QCOMPARE(disp->cols, 4);
    QCOMPARE(disp->text(1, 1), QStringLiteral("1"));
    QCOMPARE(disp->text(1, 4), QStringLiteral("0"));

    LineColorTable colors;
    // std::nullopt is saved as a cell with no back colour, which back() reports as an empty
    // optional.
    colors.colors = {std::nullopt, ColorValue::Red, ColorValue::Green};
    QVERIFY(colors.save());
    const std::optional<TableData> color = TableFile::load(cfg(QStringLiteral("GColor.CFG")));
    QVERIFY(color);
    QCOMPARE(color->rows, 1);
    QCOMPARE(color->cols, 3);
    QCOMPARE(color->back(1, 1), std::optional<int>());
    QCOMPARE(color->back(1, 2), std::optional<int>(ColorValue::Red));
    QCOMPARE(color->back(1, 3), std::optional<int>(ColorValue::Green));
}

void TestViewerSettings::unreadableTableKeepsDefaults_data()
{
    QTest::addColumn<QString>("file");
    // QByteArray() is null while QByteArray("") is only empty, which is how the rows tell a shaped
    // table apart from raw bytes.
    QTest::addColumn<QByteArray>("bytes"); // null: a table of the given shape instead
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");

    // Plain text lines that are not a table file at all.
    QTest::newRow("HSM junk") << "HSM.CFG" << QByteArray("0\r\n100\r\n") << 0 << 0;
    QTest::newRow("HSM empty") << "HSM.CFG" << QByteArray("") << 0 << 0;
    // One column short of the nine a scale row needs.
    QTest::newRow("HSM 8 columns") << "HSM.CFG" << QByteArray() << 1 << 8;
    // Nine columns but a second row: the shape must match exactly, not just be wide enough.
    QTest::newRow("HSM 2 rows") << "HSM.CFG" << QByteArray() << 2 << 9;
    QTest::newRow("GDisp junk") << "GDisp.CFG" << QByteArray("{\"format\":") << 0 << 0;
    // The three-column shape of GColor.CFG given to the four-column switch file.
    QTest::newRow("GDisp colour shape") << "GDisp.CFG" << QByteArray() << 1 << 3;
    QTest::newRow("GColor junk") << "GColor.CFG" << QByteArray("\x00\xff", 2) << 0 << 0;
    // The four-column switch shape given to the three-column colour file.
    QTest::newRow("GColor switch shape") << "GColor.CFG" << QByteArray() << 1 << 4;
    // Right width but no row to read.
    QTest::newRow("GColor no rows") << "GColor.CFG" << QByteArray() << 0 << 3;
}

void TestViewerSettings::unreadableTableKeepsDefaults()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(int, cols);

    // Null means: save a TableData of the row's shape through TableFile instead of writing bytes.
    if (bytes.isNull()) {
        // Cells that would change every value if a loader read them regardless of the shape.
        TableData table;
        table.rows = rows;
        table.cols = cols;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= cols; ++c) {
                table.setText(r, c, QStringLiteral("0"));
                // Every cell also carries a back colour, which is what the colour loader would
                // read.
                table.setBack(r, c, 0x445566);
            }
        }
        QVERIFY(TableFile::save(cfg(file), table));
    } else {
        writeCfg(file, bytes);
    }

    // All three tables are built, but only the one named by the row loads; its cells must come out
    // the same as a fresh default, so a failed load leaves the object untouched.
    ScaleTable scale;
    DisplaySwitchTable display;
    LineColorTable colors;
    if (file == QLatin1String("HSM.CFG"))
        QVERIFY(!scale.load());
    else if (file == QLatin1String("GDisp.CFG"))
        QVERIFY(!display.load());
    else
        QVERIFY(!colors.load());
    // Compared with freshly built tables rather than written-out values, so these lines follow any
    // change to the defaults.
    QCOMPARE(toTexts(scale.cells), toTexts(ScaleTable().cells));
    QCOMPARE(toTexts(display.cells), toTexts(DisplaySwitchTable().cells));
    QCOMPARE(colors.colors, LineColorTable().colors);
}

void TestViewerSettings::visibilityRule_data()
{
    // Cell 0 is the channel switch; series i reads cell i + 1.
    QTest::addColumn<Texts>("cells"); // CH, PV, SV, MV
    QTest::addColumn<QList<bool>>("visible"); // PV, SV, MV

    QTest::newRow("all on") << Texts{"1", "1", "1", "1"} << QList<bool>{true, true, true};
    QTest::newRow("channel off hides all") << Texts{"0", "1", "1", "1"}
                                           << QList<bool>{false, false, false};
    QTest::newRow("SV off") << Texts{"1", "1", "0", "1"} << QList<bool>{true, false, true};
    // Any number above zero counts as on, not only "1".
    QTest::newRow("2 counts as on") << Texts{"2", "1", "2", "1"} << QList<bool>{true, true, true};
    // "abc" and the empty cell hold no number and count as off: PV and MV are hidden, SV is shown.
    QTest::newRow("text counts as off") << Texts{"1", "abc", "1", ""}
                                        << QList<bool>{false, true, false};
    // Channel " 0.5" is above zero once the blank is skipped, so it lets the series through; PV
    // "-1" is off, SV "0.1" is on without rounding to 0, and MV "3x" reads its leading 3 and is
    // on.
    QTest::newRow("above zero, not rounded") << Texts{" 0.5", "-1", "0.1", "3x"}
                                             << QList<bool>{false, true, true};
    // A text channel counts as off and hides all three series, whatever their own switches say.
    QTest::newRow("channel text off") << Texts{"on", "1", "1", "1"}
                                      << QList<bool>{false, false, false};
}

void TestViewerSettings::visibilityRule()
{
    QFETCH(Texts, cells);
    QFETCH(QList<bool>, visible);

    DisplaySwitchTable table;
    for (int i = 0; i < 4; ++i)
        table.cells[i] = cells[i];
    for (int series = 0; series < 3; ++series)
        QCOMPARE(table.seriesVisible(series), visible[series]);
    // Indexes outside 0..2 are never visible.
    QVERIFY(!table.seriesVisible(-1));
    QVERIFY(!table.seriesVisible(3));
}

void TestViewerSettings::y1DecimalsRead_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<int>("decimals");

    // Blanks round the number are skipped.
    QTest::newRow("as written") << QByteArray(" 2 \r\n") << 2;
    QTest::newRow("missing") << QByteArray() << 3;
    // An empty file has no first line and keeps the default 3, while an empty first line (next
    // row) gives 0.
    QTest::newRow("empty file: no first line") << QByteArray("") << 3;
    QTest::newRow("empty first line") << QByteArray("\r\n1\r\n") << 0;
    QTest::newRow("no number") << QByteArray("abc\r\n") << 0;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half rounds to even, down") << QByteArray("2.5\r\n") << 2;
    QTest::newRow("half rounds to even, up") << QByteArray("3.5\r\n") << 4;
    // Results are held to 0..4: 9 becomes 4 and -1 becomes 0.
    QTest::newRow("above range") << QByteArray("9\r\n") << 4;
    QTest::newRow("below range") << QByteArray("-1\r\n") << 0;
    QTest::newRow("blanks, no line end") << QByteArray("   1") << 1;
    // A second line is never read, so "0" wins over the "4" below it.
    QTest::newRow("only first line counts") << QByteArray("0\r\n4\r\n") << 0;
    QTest::newRow("LF line end") << QByteArray(" 4 \n") << 4;
}

void TestViewerSettings::y1DecimalsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, decimals);
    // A null row means no YDP.CFG is written, which is the default case.
    if (!bytes.isNull())
        writeCfg(QStringLiteral("YDP.CFG"), bytes);
    QCOMPARE(loadY1Decimals(), decimals);
}

void TestViewerSettings::y1DecimalsWrittenBytes_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QByteArray>("bytes");

    // Saved as a blank, the digit, a blank and CRLF.
    QTest::newRow("0") << 0 << QByteArray(" 0 \r\n");
    QTest::newRow("2") << 2 << QByteArray(" 2 \r\n");
    QTest::newRow("4") << 4 << QByteArray(" 4 \r\n");
}

void TestViewerSettings::y1DecimalsWrittenBytes()
{
    QFETCH(int, decimals);
    QFETCH(QByteArray, bytes);
    // A two-line file is there first; the compare after saving shows it is replaced by the single
    // line, not edited.
    writeCfg(QStringLiteral("YDP.CFG"), "3\r\nold second line\r\n");
    QVERIFY(saveY1Decimals(decimals));
    QCOMPARE(readFileBytes(cfg(QStringLiteral("YDP.CFG"))), bytes);
    // The written value reads back unchanged.
    QCOMPARE(loadY1Decimals(), decimals);
}

// ---- Dialogs ----

void TestViewerSettings::dialogCaptions_data()
{
    // Picks which dialog the switch in dialogCaptions builds.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Texts>("labels"); // texts that must be on the dialog's labels

    // The Y scale dialog must show both axis group captions.
    QTest::newRow("YScale") << 0 << "Y-axis Scale" << Texts{"PV / SV", "MV"};
    QTest::newRow("YResolve") << 1 << "Y-axis Resolve" << Texts{};
    QTest::newRow("LineColor") << 2 << "Line Color Setup" << Texts{};
    QTest::newRow("DispEnable") << 3 << "Display Enable Setup" << Texts{};
    QTest::newRow("GHeader") << 4 << "Graph Title Setup" << Texts{};
}

void TestViewerSettings::dialogCaptions()
{
    QFETCH(int, which);
    QFETCH(QString, title);
    QFETCH(Texts, labels);

    ChartWidget chart;
    ScaleTable scale;
    DisplaySwitchTable display;
    LineColorTable colors;
    std::unique_ptr<QDialog> dialog;
    switch (which) {
    // The Y scale and title dialogs both edit a ScaleTable, since the title lives in HSM.CFG with
    // the scale.
    case 0: dialog = std::make_unique<frmGV_YScale>(&chart, &scale); break;
    // The resolve dialog takes the current decimals count, not a table.
    case 1: dialog = std::make_unique<frmGV_YResolve>(&chart, 3); break;
    case 2: dialog = std::make_unique<frmGV_LineColor>(&chart, &colors); break;
    case 3: dialog = std::make_unique<frmGV_DispEnable>(&chart, &display); break;
    default: dialog = std::make_unique<frmGV_GHeader>(&chart, &scale); break;
    }
    QCOMPARE(dialog->windowTitle(), title);
    // The & marks Alt+O and Alt+C as the button shortcuts.
    QCOMPARE(child<QPushButton>(*dialog, "btnOK")->text(), QStringLiteral("&OK"));
    QCOMPARE(child<QPushButton>(*dialog, "btnCancel")->text(), QStringLiteral("&Cancel"));
    Texts shown;
    // findChildren searches every nested level, so a label inside a group box counts too.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        shown << label->text();
    for (const QString& text : labels)
        QVERIFY2(shown.contains(text), qPrintable(text));
}

void TestViewerSettings::yScaleOpensWithChartLimits()
{
    ChartWidget chart;
    chart.ChartSetAxisMin(Axis::Y1, 10);
    chart.ChartSetAxisMax(Axis::Y1, 250.5);
    chart.ChartSetAxisMin(Axis::Y2, -5);
    chart.ChartSetAxisMax(Axis::Y2, 55);
    ScaleTable table; // what the table holds does not matter: the chart's limits are shown

    frmGV_YScale dialog(&chart, &table);
    // Limits are written without trailing zeros: 10 gives "10" and 250.5 gives "250.5".
    QCOMPARE(child<QLineEdit>(dialog, "txtY1Min")->text(), QStringLiteral("10"));
    QCOMPARE(child<QLineEdit>(dialog, "txtY1Max")->text(), QStringLiteral("250.5"));
    QCOMPARE(child<QLineEdit>(dialog, "txtY2Min")->text(), QStringLiteral("-5"));
    QCOMPARE(child<QLineEdit>(dialog, "txtY2Max")->text(), QStringLiteral("55"));
}

void TestViewerSettings::yScaleSampleFollowsFields()
{
    ChartWidget chart;
    chart.ChartSetAxisMin(Axis::Y1, 10);
    chart.ChartSetAxisMax(Axis::Y1, 250);
    chart.ChartSetAxisMin(Axis::Y2, 0);
    chart.ChartSetAxisMax(Axis::Y2, 100);
    ScaleTable table;
    frmGV_YScale dialog(&chart, &table);
    // The dialog holds its own ChartWidget as a preview of the typed limits.
    auto* sample = child<ChartWidget>(dialog, "chtSample");
    QVERIFY(sample);
    // Y2 is shown on the preview so the MV limits can be seen.
    QVERIFY(sample->plot()->yAxis2->visible());
    QCOMPARE(sample->ChartGetAxisMin(Axis::Y1), 10.0);
    QCOMPARE(sample->ChartGetAxisMax(Axis::Y1), 250.0);

    // Typed one key at a time, as the user would: the sample passes through "3" and "30".
    QLineEdit* y1Max = child<QLineEdit>(dialog, "txtY1Max");
    y1Max->clear();
    // keyClicks sends one key at a time, so the preview must update on each text change, not only
    // once the field is left.
    QTest::keyClicks(y1Max, QStringLiteral("300"));
    // setText changes the text too and must move the preview as typing does.
    child<QLineEdit>(dialog, "txtY2Min")->setText(QStringLiteral("-20"));
    child<QLineEdit>(dialog, "txtY2Max")->setText(QStringLiteral("20"));
    QCOMPARE(sample->ChartGetAxisMin(Axis::Y1), 10.0);
    QCOMPARE(sample->ChartGetAxisMax(Axis::Y1), 300.0);
    QCOMPARE(sample->ChartGetAxisMin(Axis::Y2), -20.0);
    QCOMPARE(sample->ChartGetAxisMax(Axis::Y2), 20.0);
    // Only the sample moves until OK.
    QCOMPARE(chart.ChartGetAxisMax(Axis::Y1), 250.0);
    QCOMPARE(chart.ChartGetAxisMax(Axis::Y2), 100.0);
}

void TestViewerSettings::yScaleOkStoresTextsAndApplies_data()
{
    QTest::addColumn<Texts>("typed");   // Y1 min, Y1 max, Y2 min, Y2 max
    QTest::addColumn<QList<double>>("applied"); // the chart's limits afterwards, same order

    // Typed texts that are plain numbers reach the chart as typed.
    QTest::newRow("plain") << Texts{"-10", "150", "20", "80"}
                           << QList<double>{-10, 150, 20, 80};
    // An empty Y1 min is stored empty, which makes the table automatic, while the chart is given
    // 0.
    QTest::newRow("empty Y1 min sets 0") << Texts{"", "150", "0", "100"}
                                         << QList<double>{0, 150, 0, 100};
    // Each field gives its leading number to the chart: " 5kg" 5, "1E+3" 1000, "0.5.5" 0.5 and "80
    // %" 80; the stored texts keep the rest.
    QTest::newRow("leading numbers") << Texts{" 5kg", "1E+3", "0.5.5", "80 %"}
                                     << QList<double>{5, 1000, 0.5, 80};
    // Min 500 is above the old max 100, so setting min before max passes through an upside-down
    // range; the limits must still end at 500..900 and 200..300.
    QTest::newRow("range above the old one") << Texts{"500", "900", "200", "300"}
                                             << QList<double>{500, 900, 200, 300};
}

void TestViewerSettings::yScaleOkStoresTextsAndApplies()
{
    QFETCH(Texts, typed);
    QFETCH(QList<double>, applied);

    ChartWidget chart;
    fillChart(chart);
    // Known limits before the dialog opens, so each applied value is a change.
    chart.ChartSetAxisMin(Axis::Y1, 0);
    chart.ChartSetAxisMax(Axis::Y1, 100);
    chart.ChartSetAxisMin(Axis::Y2, 0);
    chart.ChartSetAxisMax(Axis::Y2, 100);
    ScaleTable table;
    // Title and margin are not in the dialog; set here to show OK keeps them.
    table.cells[ScaleTable::Title] = QStringLiteral("Run 7");
    table.cells[ScaleTable::MarginLeft] = QStringLiteral("15");

    frmGV_YScale dialog(&chart, &table);
    const char* const fields[] = {"txtY1Min", "txtY1Max", "txtY2Min", "txtY2Max"};
    for (int i = 0; i < 4; ++i)
        child<QLineEdit>(dialog, fields[i])->setText(typed[i]);
    click(dialog, "btnOK");
    // result() reads Accepted once OK has been clicked, with no event loop running.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    for (int i = 0; i < 4; ++i)
        QCOMPARE(table.cells[ScaleColumns[i]], typed[i]);
    QCOMPARE(table.automatic(), typed[0].isEmpty());
    QCOMPARE(chart.ChartGetAxisMin(Axis::Y1), applied[0]);
    QCOMPARE(chart.ChartGetAxisMax(Axis::Y1), applied[1]);
    QCOMPARE(chart.ChartGetAxisMin(Axis::Y2), applied[2]);
    QCOMPARE(chart.ChartGetAxisMax(Axis::Y2), applied[3]);

    // OK also saved HSM.CFG; a fresh table loaded from it holds the same cells.
    ScaleTable fromFile;
    QVERIFY(fromFile.load());
    QCOMPARE(toTexts(fromFile.cells), toTexts(table.cells));
    QCOMPARE(fromFile.cells[ScaleTable::Title], QStringLiteral("Run 7"));
    QCOMPARE(fromFile.cells[ScaleTable::MarginLeft], QStringLiteral("15"));
}

// No check of min against max: 50 and 20 are stored as typed and the chart is given both.
void TestViewerSettings::yScaleOkAcceptsMinAboveMax()
{
    ChartWidget chart;
    fillChart(chart);
    ScaleTable table;
    frmGV_YScale dialog(&chart, &table);
    child<QLineEdit>(dialog, "txtY1Min")->setText(QStringLiteral("50"));
    child<QLineEdit>(dialog, "txtY1Max")->setText(QStringLiteral("20"));
    click(dialog, "btnOK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The texts are stored as typed even though min is above max.
    QCOMPARE(table.cells[ScaleTable::Y1Min], QStringLiteral("50"));
    QCOMPARE(table.cells[ScaleTable::Y1Max], QStringLiteral("20"));
    const std::optional<TableData> hsm = TableFile::load(cfg(QStringLiteral("HSM.CFG")));
    QVERIFY(hsm);
    QCOMPARE(hsm->text(1, 1), QStringLiteral("50"));
    QCOMPARE(hsm->text(1, 2), QStringLiteral("20"));
    // The chart cannot hold an upside-down range; the maximum, given last, is the one it keeps.
    QCOMPARE(chart.ChartGetAxisMax(Axis::Y1), 20.0);
}

void TestViewerSettings::yScaleCancelChangesNothing()
{
    ChartWidget chart;
    fillChart(chart);
    chart.ChartSetAxisMin(Axis::Y1, 0);
    chart.ChartSetAxisMax(Axis::Y1, 100);
    ScaleTable table;
    frmGV_YScale dialog(&chart, &table);
    child<QLineEdit>(dialog, "txtY1Min")->setText(QStringLiteral("-50"));
    child<QLineEdit>(dialog, "txtY1Max")->setText(QStringLiteral("500"));
    click(dialog, "btnCancel");

    // Cancel leaves the table at its defaults and the chart at 0..100.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(toTexts(table.cells), toTexts(ScaleTable().cells));
    QCOMPARE(chart.ChartGetAxisMin(Axis::Y1), 0.0);
    QCOMPARE(chart.ChartGetAxisMax(Axis::Y1), 100.0);
    // init gave an empty folder, so a missing file shows Cancel saved nothing.
    QVERIFY(!QFile::exists(cfg(QStringLiteral("HSM.CFG"))));
}

void TestViewerSettings::yResolvePreselectsCurrent_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("text"); // of the selected choice

    // Each choice shows 1234 with the point moved, padded to six characters, then the decimals
    // count.
    QTest::newRow("0") << 0 << 0 << "  1234 (Decimal : 0)";
    QTest::newRow("1") << 1 << 1 << " 123.4 (Decimal : 1)";
    QTest::newRow("2") << 2 << 2 << " 12.34 (Decimal : 2)";
    QTest::newRow("3") << 3 << 3 << " 1.234 (Decimal : 3)";
    // Four decimals can be preselected even though its choice is hidden.
    QTest::newRow("4, the hidden one") << 4 << 4 << "0.1234 (Decimal : 4)";
    // Out-of-range counts are held to 0..4: 7 selects 4 and -2 selects 0.
    QTest::newRow("above range") << 7 << 4 << "0.1234 (Decimal : 4)";
    QTest::newRow("below range") << -2 << 0 << "  1234 (Decimal : 0)";
}

void TestViewerSettings::yResolvePreselectsCurrent()
{
    QFETCH(int, current);
    QFETCH(int, selected);
    QFETCH(QString, text);

    ChartWidget chart;
    frmGV_YResolve dialog(&chart, current);
    // Before OK, decimals() gives the preselected count.
    QCOMPARE(dialog.decimals(), selected);
    for (int i = 0; i < 5; ++i) {
        // The choices are named "optDecimal(0)" to "optDecimal(4)", parentheses included.
        auto* choice = child<QRadioButton>(dialog, qPrintable(QStringLiteral("optDecimal(%1)").arg(i)));
        QVERIFY(choice);
        QCOMPARE(choice->isChecked(), i == selected);
        // Only the choices for 0 to 3 decimals are shown.
        QCOMPARE(choice->isHidden(), i == 4);
        if (i == selected)
            QCOMPARE(choice->text(), text);
    }
}

void TestViewerSettings::yResolveOkWritesAndApplies()
{
    ChartWidget chart;
    // The chart starts at the same three decimals the dialog is given.
    chart.ChartSetAxisDecimals(3);
    frmGV_YResolve dialog(&chart, 3);
    child<QRadioButton>(dialog, "optDecimal(1)")->click();
    QCOMPARE(dialog.decimals(), 3); // only OK takes the choice
    click(dialog, "btnOK");

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.decimals(), 1);
    // OK writes YDP.CFG in the same one-line form saveY1Decimals uses.
    QCOMPARE(readFileBytes(cfg(QStringLiteral("YDP.CFG"))), QByteArray(" 1 \r\n"));
    QCOMPARE(loadY1Decimals(), 1);
    // The choice reaches the chart as the number precision of the left axis.
    QCOMPARE(chart.plot()->yAxis->numberPrecision(), 1);
}

void TestViewerSettings::yResolveCancelChangesNothing()
{
    ChartWidget chart;
    chart.ChartSetAxisDecimals(2);
    frmGV_YResolve dialog(&chart, 2);
    child<QRadioButton>(dialog, "optDecimal(0)")->click();
    click(dialog, "btnCancel");

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // After Cancel, decimals() still reports 2 although 0 was clicked.
    QCOMPARE(dialog.decimals(), 2);
    QVERIFY(!QFile::exists(cfg(QStringLiteral("YDP.CFG"))));
    // The left axis keeps its two decimals.
    QCOMPARE(chart.plot()->yAxis->numberPrecision(), 2);
}

void TestViewerSettings::lineColorShowsChartColors()
{
    ChartWidget chart;
    // Three distinct colours, none of them a default, so each cell shows which source it came
    // from.
    const int colors[] = {0x112233, 0x445566, 0x778899};
    for (int i = 0; i < 3; ++i)
        chart.ChartSetSeriesColor(i, colors[i]);
    LineColorTable table;
    // The table is left at its defaults, so the grid can only have taken these colours from the
    // chart.
    LineColorUnderTest dialog(&chart, &table);

    auto* grid = child<QTableWidget>(dialog, "grdColor");
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->columnCount(), 3);
    // One row headed CH, one column per series.
    QCOMPARE(grid->verticalHeaderItem(0)->text(), QStringLiteral("CH"));
    const Texts headings{"PV", "SV", "MV"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(grid->horizontalHeaderItem(i)->text(), headings[i]);
        // Each cell's background is the series colour read back as an int.
        QCOMPARE(ColorValue::fromColor(grid->item(0, i)->background().color()), colors[i]);
    }
}

void TestViewerSettings::lineColorPickChangesOnlyThatSeries()
{
    ChartWidget chart;
    fillChart(chart);
    const int colors[] = {0x112233, 0x445566, 0x778899};
    for (int i = 0; i < 3; ++i)
        chart.ChartSetSeriesColor(i, colors[i]);
    LineColorTable table;
    LineColorUnderTest dialog(&chart, &table);
    // The dialog is shown and exposed so the grid has a layout and visualItemRect gives a real
    // place to click.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* grid = child<QTableWidget>(dialog, "grdColor");
    const QColor chosen(10, 200, 30);
    dialog.answer = chosen;
    // A click at the centre of the MV cell opens the picker hook.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(0, 2)).center());
    // The picker is asked once, with the MV cell's current colour.
    QCOMPARE(dialog.askedWith, QList<QColor>{ColorValue::toColor(colors[2])});
    // The grid cell takes the picked colour at once.
    QCOMPARE(grid->item(0, 2)->background().color(), chosen);
    // Nothing reaches the chart or the file before OK.
    QCOMPARE(chart.ChartGetSeriesColor(2), colors[2]);
    QVERIFY(!QFile::exists(cfg(QStringLiteral("GColor.CFG"))));

    click(dialog, "btnOK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The picked QColor as the int that tables and the chart use.
    const int mv = ColorValue::fromColor(chosen);
    QCOMPARE(chart.ChartGetSeriesColor(0), colors[0]);
    QCOMPARE(chart.ChartGetSeriesColor(1), colors[1]);
    QCOMPARE(chart.ChartGetSeriesColor(2), mv);
    // The plot's MV pen really changed, not just the stored value.
    QCOMPARE(chart.plot()->graph(2)->pen().color(), chosen);
    const ColorCells expected{colors[0], colors[1], mv};
    // OK writes all three grid colours into the table, the two untouched ones taken from the chart
    // rather than from the table's defaults.
    QCOMPARE(table.colors, expected);
    LineColorTable fromFile;
    QVERIFY(fromFile.load());
    QCOMPARE(fromFile.colors, expected);
}

void TestViewerSettings::lineColorCancelledPickerChangesNothing()
{
    ChartWidget chart;
    const int colors[] = {0x112233, 0x445566, 0x778899};
    for (int i = 0; i < 3; ++i)
        chart.ChartSetSeriesColor(i, colors[i]);
    LineColorTable table;
    LineColorUnderTest dialog(&chart, &table);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* grid = child<QTableWidget>(dialog, "grdColor");
    // No answer stands for the user closing the picker.
    dialog.answer = std::nullopt;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(0, 0)).center());
    // The picker was still asked once.
    QCOMPARE(dialog.askedWith.size(), 1);
    // With no choice, the cell keeps the chart's colour.
    QCOMPARE(ColorValue::fromColor(grid->item(0, 0)->background().color()), colors[0]);

    // OK after a cancelled pick still saves, so the file then holds the chart's three colours.
    click(dialog, "btnOK");
    const ColorCells unchanged{colors[0], colors[1], colors[2]};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(chart.ChartGetSeriesColor(i), colors[i]);
    LineColorTable fromFile;
    QVERIFY(fromFile.load());
    QCOMPARE(fromFile.colors, unchanged);
}

void TestViewerSettings::lineColorCancelChangesNothing()
{
    ChartWidget chart;
    // Whatever colour a new chart gives SV, it must be the same after Cancel.
    const int before = chart.ChartGetSeriesColor(1);
    LineColorTable table;
    LineColorUnderTest dialog(&chart, &table);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* grid = child<QTableWidget>(dialog, "grdColor");
    dialog.answer = QColor(Qt::yellow);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(0, 1)).center());
    // The grid shows the pick before Cancel throws it away.
    QCOMPARE(grid->item(0, 1)->background().color(), QColor(Qt::yellow));
    click(dialog, "btnCancel");

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(chart.ChartGetSeriesColor(1), before);
    // Cancel leaves the table as constructed.
    QCOMPARE(table.colors, LineColorTable().colors);
    QVERIFY(!QFile::exists(cfg(QStringLiteral("GColor.CFG"))));
}

void TestViewerSettings::startupLineColors_data()
{
    // Null: no file; empty: the row's colours saved through LineColorTable; other bytes: written
    // raw.
    QTest::addColumn<QByteArray>("file"); // null: no GColor.CFG; empty: `shown` stored
    QTest::addColumn<QList<int>>("shown"); // PV, SV, MV

    const QList<int> palette{QuantityColors::DarkPV, QuantityColors::DarkSV,
                             QuantityColors::DarkMV};
    QTest::newRow("no file: the quantities' hues") << QByteArray() << palette;
    QTest::newRow("unreadable file") << QByteArray("{\"format\":") << palette;
    // The stored colours include 0, so black must win over the default hue too.
    QTest::newRow("stored colours win") << QByteArray("") << QList<int>({0x112233, 0, 0xAABBCC});
}

// The viewer's start-up puts the stored colours on its chart, or the defaults without them.
void TestViewerSettings::startupLineColors()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, shown);

    // Empty but not null: save the expected colours as a proper table.
    if (!file.isNull() && file.isEmpty()) {
        LineColorTable table;
        table.colors = {shown[0], shown[1], shown[2]};
        QVERIFY(table.save());
    } else if (!file.isNull()) {
        writeCfg(QStringLiteral("GColor.CFG"), file);
    }
    // The viewer is built after the files are in place, and its chart must show the resulting
    // colours at once.
    frmGV_Main viewer;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(viewer.chart()->ChartGetSeriesColor(i), shown[i]);
}

void TestViewerSettings::dispEnableOkNormalisesAndApplies_data()
{
    QTest::addColumn<Texts>("stored");  // CH, PV, SV, MV as the table held them
    QTest::addColumn<Texts>("saved");   // as OK writes them back, untouched by the user
    QTest::addColumn<QList<bool>>("shown"); // PV, SV, MV on the chart

    QTest::newRow("all on") << Texts{"1", "1", "1", "1"} << Texts{"1", "1", "1", "1"}
                            << QList<bool>{true, true, true};
    // "2" is saved as "1", "abc" as "0" and "0" stays; with SV and MV off only PV is shown.
    QTest::newRow("numbers and text") << Texts{"2", "1", "abc", "0"} << Texts{"1", "1", "0", "0"}
                                      << QList<bool>{true, false, false};
    // The hidden channel switch is kept, and still hides every line.
    QTest::newRow("channel off") << Texts{"0", "1", "1", "1"} << Texts{"0", "1", "1", "1"}
                                 << QList<bool>{false, false, false};
}

void TestViewerSettings::dispEnableOkNormalisesAndApplies()
{
    QFETCH(Texts, stored);
    QFETCH(Texts, saved);
    QFETCH(QList<bool>, shown);

    ChartWidget chart;
    fillChart(chart);
    DisplaySwitchTable table;
    for (int i = 0; i < 4; ++i)
        table.cells[i] = stored[i];
    frmGV_DispEnable dialog(&chart, &table);

    // One checkbox column per switch; column 0 is the channel switch.
    auto* grid = child<QTableWidget>(dialog, "grdEnable");
    QVERIFY(grid);
    QCOMPARE(grid->columnCount(), 4);
    // The channel column is hidden, so the user cannot change it here.
    QVERIFY(grid->isColumnHidden(0));
    const Texts headings{"CH", "PV", "SV", "MV"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(grid->horizontalHeaderItem(i)->text(), headings[i]);
        // The boxes already show the normalised switches before OK: checked just where OK will
        // write "1".
        QCOMPARE(grid->item(0, i)->checkState() == Qt::Checked, saved[i] == QLatin1String("1"));
    }
    click(dialog, "btnOK");

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK writes back only "1" or "0" for each switch.
    QCOMPARE(toTexts(table.cells), saved);
    for (int series = 0; series < 3; ++series)
        QCOMPARE(seriesShown(chart, series), shown[series]);
    DisplaySwitchTable fromFile;
    QVERIFY(fromFile.load());
    QCOMPARE(toTexts(fromFile.cells), saved);
}

void TestViewerSettings::dispEnableUncheckSurvivesReload()
{
    ChartWidget chart;
    fillChart(chart);
    DisplaySwitchTable table;
    // Saved and loaded first, so the dialog works on texts that came from a file.
    QVERIFY(table.save());
    QVERIFY(table.load());
    frmGV_DispEnable dialog(&chart, &table);
    auto* grid = child<QTableWidget>(dialog, "grdEnable");
    // Grid column 2 is SV, which is series 1, since column 0 is the channel.
    grid->item(0, 2)->setCheckState(Qt::Unchecked);
    click(dialog, "btnOK");

    QVERIFY(seriesShown(chart, 0));
    QVERIFY(!seriesShown(chart, 1));
    QVERIFY(seriesShown(chart, 2));

    DisplaySwitchTable reloaded;
    QVERIFY(reloaded.load());
    // The file keeps "0" for SV, and after reloading SV stays hidden.
    QCOMPARE(toTexts(reloaded.cells), Texts({"1", "1", "0", "1"}));
    QVERIFY(reloaded.seriesVisible(0));
    QVERIFY(!reloaded.seriesVisible(1));
    QVERIFY(reloaded.seriesVisible(2));
}

void TestViewerSettings::dispEnableCancelChangesNothing()
{
    ChartWidget chart;
    fillChart(chart);
    DisplaySwitchTable table;
    frmGV_DispEnable dialog(&chart, &table);
    child<QTableWidget>(dialog, "grdEnable")->item(0, 1)->setCheckState(Qt::Unchecked);
    click(dialog, "btnCancel");

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancel leaves every switch at "1" in the table.
    QCOMPARE(toTexts(table.cells), Texts({"1", "1", "1", "1"}));
    // PV is still shown on the chart.
    QVERIFY(seriesShown(chart, 0));
    QVERIFY(!QFile::exists(cfg(QStringLiteral("GDisp.CFG"))));
}

void TestViewerSettings::gHeaderOkSetsTitle_data()
{
    QTest::addColumn<QString>("typed");

    // A non-ASCII title with a dash must reach the chart, table and file unchanged.
    QTest::newRow("new title") << QStringLiteral("보일러 2호기 — Run 8");
    // A null title clears it; QString's compare treats null and empty as equal, so a file cell
    // read back empty matches.
    QTest::newRow("cleared") << QString();
}

void TestViewerSettings::gHeaderOkSetsTitle()
{
    QFETCH(QString, typed);

    ChartWidget chart;
    chart.ChartSetTitle(ChartWidget::TitlePosition::Top, QStringLiteral("Old title"));
    ScaleTable table;
    // Y1 min empty and Y2 max 80 differ from the defaults, so the saved file shows whether these
    // cells were kept.
    table.cells[ScaleTable::Y1Min] = QString();
    table.cells[ScaleTable::Y2Max] = QStringLiteral("80");
    table.cells[ScaleTable::Title] = QStringLiteral("Old title");

    frmGV_GHeader dialog(&chart, &table);
    QLineEdit* title = child<QLineEdit>(dialog, "txtTitle");
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Old title"));
    // The title dialog has its own preview chart.
    QVERIFY(child<ChartWidget>(dialog, "chtSample"));
    title->setText(typed);
    click(dialog, "btnOK");

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(chart.ChartGetTitle(ChartWidget::TitlePosition::Top), typed);
    // OK puts the title in column 5 of the table and file as well as on the chart.
    QCOMPARE(table.cells[ScaleTable::Title], typed);
    const std::optional<TableData> hsm = TableFile::load(cfg(QStringLiteral("HSM.CFG")));
    QVERIFY(hsm);
    QCOMPARE(hsm->text(1, 5), typed);
    // The rest of the table is saved with it, not reset.
    QCOMPARE(hsm->text(1, 1), QString());
    QCOMPARE(hsm->text(1, 4), QStringLiteral("80"));
}

void TestViewerSettings::gHeaderCancelChangesNothing()
{
    ChartWidget chart;
    chart.ChartSetTitle(ChartWidget::TitlePosition::Top, QStringLiteral("Old title"));
    ScaleTable table;
    frmGV_GHeader dialog(&chart, &table);
    child<QLineEdit>(dialog, "txtTitle")->setText(QStringLiteral("New"));
    click(dialog, "btnCancel");

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(chart.ChartGetTitle(ChartWidget::TitlePosition::Top), QStringLiteral("Old title"));
    // The table's title stays at its default, the empty text.
    QCOMPARE(table.cells[ScaleTable::Title], QString());
    // No HSM.CFG, so Cancel saved nothing.
    QVERIFY(!QFile::exists(cfg(QStringLiteral("HSM.CFG"))));
}

// Makes the application object and runs each private slot as a test; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestViewerSettings)
#include "test_viewersettings.moc"
