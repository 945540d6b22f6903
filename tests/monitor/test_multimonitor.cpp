// The multi-monitoring window on a link engine that never goes on the line: the tests fill the
// monitoring table by hand and read what the tiles and the colours file show.
#include "AppDir.h"
#include "FakeSerialPort.h"
#include "FileBytes.h"
#include "LinkEngine.h"
#include "MultiMonitorModel.h"
#include "MultiMonitorTiles.h"
#include "frmTQ_TMon.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using MultiMonitorTiles::CellKind;

namespace {

// The window with its menu and colour chooser answered by the test instead of a popup.
class ScriptedTMon : public frmTQ_TMon
{
public:
    using frmTQ_TMon::frmTQ_TMon;

    // The window gets this number instead of a popup: 0 is a dismissed menu, 1 the text colour and
    // 2 the background colour, as the colour tests use it.
    int menuChoice = 0;     // what the operator picks from the menu
    QColor answer;          // what the chooser returns; invalid is Cancel
    int menusOpened = 0;    // how often the menu came up
    // One entry per chooser shown, so its size counts the choosers and each entry is the colour
    // the chooser opened on.
    QList<QColor> initials; // the colour each chooser started from

    // These reach the window's own popup menu and colour dialog past the overrides below, so one
    // test can drive the real widgets while the others never see a popup.
    int realMenuChoice(const QPoint& at) { return frmTQ_TMon::askMenuChoice(at); }
    QColor realColor(const QColor& initial) { return frmTQ_TMon::askColor(initial); }

protected:
    // Each right click that reaches the menu counts here. The tests use the count to tell a click
    // on a tile from a click on grey filler, which must open no menu.
    int askMenuChoice(const QPoint&) override
    {
        ++menusOpened;
        return menuChoice;
    }
    // Records the colour the chooser would open on and hands back the scripted answer, so an
    // invalid colour plays the operator pressing Cancel.
    QColor askColor(const QColor& initial) override
    {
        initials << initial;
        return answer;
    }
};

// Builds a link engine on a fake port and marks stations 1 to meters usable, so the window sees
// that many meters. The monitoring table is then written directly, with no line traffic.
struct Fixture
{
    explicit Fixture(int meters)
    {
        QList<int> stations;
        for (int station = 1; station <= meters; ++station)
            stations << station;
        engine.setUsableList(stations);
    }
    void setValues(int meter, const QString& dpp, const QString& npv, const QString& mvout,
                   const QString& nsv)
    {
        // Meters count from 1, so meter 2 is entry 1 of the table. DP-P sets the decimal places PV
        // and SV are shown with, as tileTexts traces.
        MonitoringRecord& record = engine.tables().monitoring[meter - 1];
        record.values[MonitoringRecord::DPP] = dpp;
        record.values[MonitoringRecord::NPV] = npv;
        record.values[MonitoringRecord::MVOUT] = mvout;
        record.values[MonitoringRecord::NSV] = nsv;
    }

    // The port is declared before the engine, so it exists when the engine is built from its
    // address and is destroyed after it.
    FakeSerialPort port;
    LinkEngine engine{&port};
};

// The grid is found by its object name, so every test that uses this depends on the view keeping
// that name.
QTableView* grid(QWidget* window)
{
    return window->findChild<QTableView*>("sprdList");
}

// A right click on the grid cell (column, row counted from 1), as the view reports it.
void rightClick(QWidget* window, int column, int row)
{
    QTableView* view = grid(window);
    // The point comes from the cell's visual rectangle in viewport coordinates, the same kind of
    // point a real right click reports. Emitting the view's signal directly skips the mouse event.
    const QPoint at = view->visualRect(view->model()->index(row - 1, column - 1)).center();
    emit view->customContextMenuRequested(at);
}

QColor cellColor(const MultiMonitorModel* model, int column, int row, int role)
{
    // Columns and rows count from 1, as everywhere in these tests. A role with no colour gives an
    // invalid QColor, which never equals the expected colours.
    return model->cellIndex(column, row).data(role).value<QColor>();
}

// Every one of the tile's 12 cells has these colours.
bool tilePainted(const MultiMonitorModel* model, int c0, int r0, const QColor& background,
                 const QColor& text)
{
    // A tile is three rows by four columns from its top-left cell, so the check also covers the PV
    // span and the cells under it.
    for (int row = r0; row < r0 + 3; ++row) {
        for (int column = c0; column < c0 + 4; ++column) {
            if (cellColor(model, column, row, Qt::BackgroundRole) != background ||
                cellColor(model, column, row, Qt::ForegroundRole) != text)
                return false;
        }
    }
    return true;
}

// The colours the tiles have until the file or the operator says otherwise: black on white.
const QColor DefaultBackground(255, 255, 255);
const QColor DefaultText(0, 0, 0);

} // namespace

using Colors = QList<QColor>;

// Pure layout and text functions are tested first, then the window on a fake engine, and then the
// colours file under a temporary application directory.
class TestMultiMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void gridRows_data();
    void gridRows();
    void cellKinds_data();
    void cellKinds();
    void rightClickSelectsTile_data();
    void rightClickSelectsTile();
    void tileTexts_data();
    void tileTexts();
    void emptyFieldsKeepTheLastTexts();

    void windowBuildsTheGrid_data();
    void windowBuildsTheGrid();
    void manyMetersScroll();
    void timerRefreshesTheTiles();
    void refreshSignalsOnlyChangedCells();

    void colorsFileOnOpening_data();
    void colorsFileOnOpening();
    void choosingAColorRewritesTheFile_data();
    void choosingAColorRewritesTheFile();
    void cancelLeavesEverythingUntouched_data();
    void cancelLeavesEverythingUntouched();
    void realMenuAndChooser();

private:
    // The colours file sits in the CFG folder of the application directory that initTestCase
    // points at the temporary directory.
    QString cfgPath() const { return m_dir.filePath("CFG/MultiColor.CFG"); }
    QTemporaryDir m_dir;
};

void TestMultiMonitor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The application directory is set once for the whole run, so every colours file the window
    // reads or writes stays inside the temporary directory.
    AppDir::init({"TQ", "--appdir", m_dir.path()});
}

void TestMultiMonitor::init()
{
    // removeRecursively also deletes the temporary directory itself, so mkpath creates it again
    // along with CFG. Each test therefore starts with no colours file.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.filePath("CFG")));
}

// Tiles go two to a band of three rows, with one separator row between bands: rows = 4 *
// ceil(meters / 2) - 1. For example, 99 meters make 50 bands, and 4 * 50 - 1 gives 199.
void TestMultiMonitor::gridRows_data()
{
    QTest::addColumn<int>("meters");
    QTest::addColumn<int>("rows");
    QTest::newRow("1 meter") << 1 << 3;
    QTest::newRow("2 meters") << 2 << 3;
    QTest::newRow("3 meters") << 3 << 7;
    QTest::newRow("4 meters") << 4 << 7;
    QTest::newRow("99 meters") << 99 << 199;
}

void TestMultiMonitor::gridRows()
{
    QFETCH(int, meters);
    QFETCH(int, rows);
    QCOMPARE(MultiMonitorTiles::rowCount(meters), rows);
}

// Columns 1 to 4 hold the left tile, column 5 is the gap and columns 6 to 9 hold the right tile.
// Rows 1 to 3 form the first band and row 4 its separator. Cells that belong to no meter report
// meter 0.
void TestMultiMonitor::cellKinds_data()
{
    QTest::addColumn<int>("meters");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<CellKind>("kind");
    QTest::addColumn<int>("meter");

    QTest::newRow("1: Meter label") << 1 << 1 << 1 << CellKind::MeterLabel << 1;
    QTest::newRow("1: address") << 1 << 2 << 1 << CellKind::Station << 1;
    QTest::newRow("1: Status label") << 1 << 3 << 1 << CellKind::StatusLabel << 1;
    QTest::newRow("1: state") << 1 << 4 << 1 << CellKind::State << 1;
    QTest::newRow("1: PV") << 1 << 1 << 2 << CellKind::Pv << 1;
    // The PV spans columns 1 to 4 of its row, so the cells it covers get a kind of their own but
    // still belong to the meter.
    QTest::newRow("1: under the PV span") << 1 << 4 << 2 << CellKind::PvCovered << 1;
    QTest::newRow("1: MV label") << 1 << 1 << 3 << CellKind::MvLabel << 1;
    QTest::newRow("1: MV") << 1 << 2 << 3 << CellKind::Mv << 1;
    QTest::newRow("1: SV label") << 1 << 3 << 3 << CellKind::SvLabel << 1;
    QTest::newRow("1: SV") << 1 << 4 << 3 << CellKind::Sv << 1;
    QTest::newRow("1: gap") << 1 << 5 << 2 << CellKind::Gap << 0;
    // With an odd meter count, the last band's right tile has no meter and is grey filler.
    QTest::newRow("1: filler top left") << 1 << 6 << 1 << CellKind::Filler << 0;
    QTest::newRow("1: filler bottom right") << 1 << 9 << 3 << CellKind::Filler << 0;
    QTest::newRow("1: below the grid") << 1 << 1 << 4 << CellKind::Outside << 0;

    QTest::newRow("2: right tile") << 2 << 6 << 1 << CellKind::MeterLabel << 2;
    QTest::newRow("2: right PV") << 2 << 6 << 2 << CellKind::Pv << 2;
    QTest::newRow("2: right SV") << 2 << 9 << 3 << CellKind::Sv << 2;
    QTest::newRow("2: column 10") << 2 << 10 << 1 << CellKind::Outside << 0;

    QTest::newRow("3: separator left") << 3 << 1 << 4 << CellKind::Separator << 0;
    QTest::newRow("3: separator gap") << 3 << 5 << 4 << CellKind::Separator << 0;
    QTest::newRow("3: separator right") << 3 << 9 << 4 << CellKind::Separator << 0;
    QTest::newRow("3: meter 3 left") << 3 << 1 << 5 << CellKind::MeterLabel << 3;
    QTest::newRow("3: meter 3 SV") << 3 << 4 << 7 << CellKind::Sv << 3;
    QTest::newRow("3: filler") << 3 << 6 << 5 << CellKind::Filler << 0;
    QTest::newRow("3: filler end") << 3 << 9 << 7 << CellKind::Filler << 0;
    // No separator follows the last band, so with 3 meters the grid ends at row 7.
    QTest::newRow("3: no separator after") << 3 << 1 << 8 << CellKind::Outside << 0;

    // Even meters take the right tile: meter 98 is in band 49, so its top row is 4 * 48 + 1 = 193,
    // at column 6.
    QTest::newRow("99: meter 98") << 99 << 6 << 193 << CellKind::MeterLabel << 98;
    QTest::newRow("99: last separator") << 99 << 1 << 196 << CellKind::Separator << 0;
    QTest::newRow("99: meter 99") << 99 << 1 << 197 << CellKind::MeterLabel << 99;
    QTest::newRow("99: meter 99 PV") << 99 << 1 << 198 << CellKind::Pv << 99;
    QTest::newRow("99: filler") << 99 << 6 << 197 << CellKind::Filler << 0;
    QTest::newRow("99: last cell") << 99 << 9 << 199 << CellKind::Filler << 0;
}

// Besides the kind, every cell that names a meter must lie inside that meter's tile, as tileOrigin
// reports it.
void TestMultiMonitor::cellKinds()
{
    QFETCH(int, meters);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(CellKind, kind);
    QFETCH(int, meter);
    QCOMPARE(MultiMonitorTiles::cellKind(column, row, meters), kind);
    QCOMPARE(MultiMonitorTiles::meterAt(column, row, meters), meter);
    if (meter > 0) {
        const MultiMonitorTiles::Cell origin = MultiMonitorTiles::tileOrigin(meter);
        QVERIFY(column >= origin.column && column < origin.column + 4);
        QVERIFY(row >= origin.row && row < origin.row + 3);
    }
}

// Clicks map more loosely than cellKind: the gap column goes with the left tile and a separator
// row with the band above it. Every cell therefore yields some tile origin, while clickedMeter
// still gives 0 on filler.
void TestMultiMonitor::rightClickSelectsTile_data()
{
    QTest::addColumn<int>("meters");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("c0");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("meter");

    QTest::newRow("left tile") << 4 << 3 << 2 << 1 << 1 << 1;
    QTest::newRow("gap column is the left tile") << 4 << 5 << 1 << 1 << 1 << 1;
    QTest::newRow("gap column, second tile row") << 4 << 5 << 6 << 1 << 5 << 3;
    QTest::newRow("right tile") << 4 << 6 << 3 << 6 << 1 << 2;
    QTest::newRow("column 9 row 6") << 4 << 9 << 6 << 6 << 5 << 4;
    QTest::newRow("separator is the tile above") << 4 << 8 << 4 << 6 << 1 << 2;
    QTest::newRow("grey filler has no meter") << 3 << 7 << 6 << 6 << 5 << 0;
    // Meter 99 is in the last band, whose origin row is 4 * 49 + 1 = 197, so row 199 is its bottom
    // row.
    QTest::newRow("meter 99") << 99 << 4 << 199 << 1 << 197 << 99;
}

void TestMultiMonitor::rightClickSelectsTile()
{
    QFETCH(int, meters);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, c0);
    QFETCH(int, r0);
    QFETCH(int, meter);
    const MultiMonitorTiles::Cell origin = MultiMonitorTiles::clickedTileOrigin(column, row);
    QCOMPARE(origin.column, c0);
    QCOMPARE(origin.row, r0);
    QCOMPARE(MultiMonitorTiles::clickedMeter(column, row, meters), meter);
}

// DP-P gives the decimal places for PV and SV. NPV 1234 with DP-P 2 reads 12.34, a negative DP-P
// scales up (12 with -1 gives 120), and an empty one counts as 0. Values between -1 and 1 drop the
// leading zero, as in .5 and -.07.
void TestMultiMonitor::tileTexts_data()
{
    QTest::addColumn<QString>("dpp");
    QTest::addColumn<QString>("npv");
    QTest::addColumn<QString>("mvout");
    QTest::addColumn<QString>("nsv");
    QTest::addColumn<QString>("pv");
    QTest::addColumn<QString>("mv");
    QTest::addColumn<QString>("sv");

    QTest::newRow("no leading zero") << "1"
                                     << "5"
                                     << "5"
                                     << "123"
                                     << ".5"
                                     << "0.5"
                                     << "12.3";
    // MVOUT ignores DP-P and is always shown in tenths with a leading zero. For example, 0 gives
    // 0.0, 1000 gives 100.0 and -1234 gives -123.4.
    QTest::newRow("whole numbers") << "0"
                                   << "-12"
                                   << "0"
                                   << "0"
                                   << "-12"
                                   << "0.0"
                                   << "0";
    QTest::newRow("negative fraction") << "1"
                                       << "-5"
                                       << "-5"
                                       << "0"
                                       << "-.5"
                                       << "-0.5"
                                       << ".0";
    QTest::newRow("two decimals") << "2"
                                  << "1234"
                                  << "1000"
                                  << "-7"
                                  << "12.34"
                                  << "100.0"
                                  << "-.07";
    QTest::newRow("three decimals") << "3"
                                    << "5"
                                    << "-1234"
                                    << "32767"
                                    << ".005"
                                    << "-123.4"
                                    << "32.767";
    QTest::newRow("negative DP-P") << "-1"
                                   << "12"
                                   << "1"
                                   << "-3"
                                   << "120"
                                   << "0.1"
                                   << "-30";
    QTest::newRow("empty DP-P counts 0") << ""
                                         << "7"
                                         << "12"
                                         << "250"
                                         << "7"
                                         << "1.2"
                                         << "250";
}

void TestMultiMonitor::tileTexts()
{
    QFETCH(QString, dpp);
    QFETCH(QString, npv);
    QFETCH(QString, mvout);
    QFETCH(QString, nsv);
    MonitoringRecord record;
    record.station = "7";
    record.commState = "OK";
    record.values[MonitoringRecord::DPP] = dpp;
    record.values[MonitoringRecord::NPV] = npv;
    record.values[MonitoringRecord::MVOUT] = mvout;
    record.values[MonitoringRecord::NSV] = nsv;

    // Starting from empty old texts, every non-empty field is formatted afresh, while station and
    // state are copied as they are.
    const MultiMonitorTiles::TileTexts texts = MultiMonitorTiles::updatedTexts({}, record);
    QTEST(texts.pv, "pv");
    QTEST(texts.mv, "mv");
    QTEST(texts.sv, "sv");
    QCOMPARE(texts.station, QString("7"));
    QCOMPARE(texts.state, QString("OK"));
}

// Values left empty in the record keep the text shown before, unscaled, even though DP-P changed.
// The state still follows the record.
void TestMultiMonitor::emptyFieldsKeepTheLastTexts()
{
    MultiMonitorTiles::TileTexts old;
    old.station = "3";
    old.state = "OK";
    old.pv = "25.0";
    old.mv = "40.0";
    old.sv = "30.0";
    MonitoringRecord record;
    record.station = "3";
    record.commState = "NG";
    record.values[MonitoringRecord::DPP] = "2"; // would change the scale of any value shown

    const MultiMonitorTiles::TileTexts texts = MultiMonitorTiles::updatedTexts(old, record);
    QCOMPARE(texts.pv, QString("25.0"));
    QCOMPARE(texts.mv, QString("40.0"));
    QCOMPARE(texts.sv, QString("30.0"));
    QCOMPARE(texts.state, QString("NG"));
}

// Separator rows fall between bands at every fourth row, and pvRows holds the middle row of some
// left tiles. The 99-meter case samples only a few of each.
void TestMultiMonitor::windowBuildsTheGrid_data()
{
    QTest::addColumn<int>("meters");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("separatorRows");
    QTest::addColumn<QList<int>>("pvRows"); // the row of each left PV
    QTest::addColumn<int>("fillerRow");     // the first row of the grey filler; 0 for none

    // With one meter, the only band's right tile is empty, so the filler starts at row 1.
    QTest::newRow("1 meter") << 1 << 3 << QList<int>{} << QList<int>{2} << 1;
    QTest::newRow("2 meters") << 2 << 3 << QList<int>{} << QList<int>{2} << 0;
    QTest::newRow("3 meters") << 3 << 7 << QList<int>{4} << QList<int>{2, 6} << 5;
    QTest::newRow("99 meters") << 99 << 199 << QList<int>{4, 8, 100, 196}
                               << QList<int>{2, 6, 102, 198} << 197;
}

void TestMultiMonitor::windowBuildsTheGrid()
{
    QFETCH(int, meters);
    QFETCH(int, rows);
    QFETCH(QList<int>, separatorRows);
    QFETCH(QList<int>, pvRows);
    QFETCH(int, fillerRow);

    Fixture fixture(meters);
    frmTQ_TMon window(&fixture.engine);
    // The tests look up the grid, the timer and the Close button by object name, so those names
    // are part of what the window must keep.
    QCOMPARE(window.objectName(), QString("frmTQ_TMon"));
    QCOMPARE(window.windowTitle(), QString("Multi-Monitoring"));
    QTableView* view = grid(&window);
    QVERIFY(view);
    QCOMPARE(view->model()->rowCount(), rows);
    QCOMPARE(view->model()->columnCount(), 9);
    const MultiMonitorModel* model = window.model();

    // Labels, and texts that cannot be edited.
    QCOMPARE(model->text(1, 1), QString("Meter"));
    QCOMPARE(model->text(3, 1), QString("Status"));
    QCOMPARE(model->text(1, 3), QString("MV"));
    QCOMPARE(model->text(3, 3), QString("SV"));
    QVERIFY(!(model->flags(model->cellIndex(2, 1)) & Qt::ItemIsEditable));
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The PV cells: four columns wide, a 72-point font that fits in its row, right-aligned.
    const int pvHeight = QFontMetrics(model->pvFont()).height();
    for (int pvRow : pvRows) {
        QCOMPARE(view->columnSpan(pvRow - 1, 0), 4);
        QCOMPARE(view->rowSpan(pvRow - 1, 0), 1);
        const QModelIndex pv = model->cellIndex(1, pvRow);
        QCOMPARE(pv.data(Qt::FontRole).value<QFont>().pointSize(), 72);
        QVERIFY(view->rowHeight(pvRow - 1) >= pvHeight);
        QVERIFY(view->rowHeight(pvRow - 1) > 2 * view->rowHeight(pvRow - 2));
        const auto align = Qt::Alignment(pv.data(Qt::TextAlignmentRole).toInt());
        QCOMPARE(align, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The second tile's PV starts at grid column 6, which the view counts from 0 as column 5.
    if (meters >= 2)
        QCOMPARE(view->columnSpan(1, 5), 4);
    const auto labelAlign =
        Qt::Alignment(model->cellIndex(1, 1).data(Qt::TextAlignmentRole).toInt());
    QCOMPARE(labelAlign, Qt::AlignHCenter | Qt::AlignVCenter);

    // Thin black separators across all nine columns.
    for (int row : separatorRows) {
        // Separator rows are thin but still shown, between 1 and 6 pixels high, and black across
        // all nine columns including the gap.
        QVERIFY2(view->rowHeight(row - 1) > 0 && view->rowHeight(row - 1) <= 6,
                 qPrintable(QString::number(view->rowHeight(row - 1))));
        for (int column = 1; column <= 9; ++column)
            QCOMPARE(cellColor(model, column, row, Qt::BackgroundRole), QColor(Qt::black));
    }

    // The grey filler covers the empty right tile's 12 cells and shows no text.
    if (fillerRow > 0) {
        for (int row = fillerRow; row < fillerRow + 3; ++row) {
            for (int column = 6; column <= 9; ++column) {
                QCOMPARE(cellColor(model, column, row, Qt::BackgroundRole), QColor(128, 128, 128));
                QCOMPARE(model->text(column, row), QString());
            }
        }
    } else {
        // With an even count the last right tile is a real meter with the default colours. Its top
        // row is rows - 2.
        QVERIFY(tilePainted(model, 6, rows - 2, DefaultBackground, DefaultText));
    }

    // The hint, the same text as the grid's tooltip, and the Close button.
    const QString hint = "Right Click => Change Color";
    bool hintShown = false;
    for (QLabel* label : window.findChildren<QLabel*>())
        hintShown = hintShown || label->text() == hint;
    QVERIFY(hintShown);
    QCOMPARE(view->toolTip(), hint);
    auto* close = window.findChild<QPushButton*>("btnClose");
    QVERIFY(close);
    QCOMPARE(close->text(), QString("&Close"));
}

void TestMultiMonitor::manyMetersScroll()
{
    Fixture fixture(99);
    frmTQ_TMon window(&fixture.engine);
    window.show();
    // 199 rows cannot fit in 500 by 350, so both scroll bars need a range. QTRY waits, because the
    // ranges follow the resize only once its events are processed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Resizable: a smaller window keeps every tile and scrolls to them.
    const QSize smaller(500, 350);
    window.resize(smaller);
    QCOMPARE(window.size(), smaller);
    QTableView* view = grid(&window);
    QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
    QVERIFY(view->horizontalScrollBar()->maximum() > 0);

    QPushButton* close = window.findChild<QPushButton*>("btnClose");
    // Close accepts the dialog rather than rejecting it, and hides the window.
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void TestMultiMonitor::timerRefreshesTheTiles()
{
    // Meter 2 is the first band's right tile: station at column 7 and state at column 9 of row 1,
    // PV across row 2 from column 6, MV at column 7 and SV at column 9 of row 3.
    Fixture fixture(2);
    fixture.engine.tables().monitoring[1].commState = "OK";
    fixture.setValues(2, "1", "5", "5", "123");
    frmTQ_TMon window(&fixture.engine);
    auto* timer = window.findChild<QTimer*>("tmrRefresh");
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 500);
    QVERIFY(timer->isActive());

    fixture.setValues(2, "1", "-12", "-5", "250");
    fixture.engine.tables().monitoring[1].commState = "NG";
    // Invoking timeout by hand runs the refresh the 500 ms timer would run, without waiting.
    // Traced: NPV -12 with DP-P 1 gives -1.2, MVOUT -5 gives -0.5 and NSV 250 gives 25.0.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    const MultiMonitorModel* model = window.model();
    QCOMPARE(model->text(7, 1), QString("2"));
    QCOMPARE(model->text(9, 1), QString("NG"));
    QCOMPARE(model->text(6, 2), QString("-1.2"));
    QCOMPARE(model->text(7, 3), QString("-0.5"));
    QCOMPARE(model->text(9, 3), QString("25.0"));
    QVERIFY(timer->isActive());
}

void TestMultiMonitor::refreshSignalsOnlyChangedCells()
{
    Fixture fixture(3);
    for (int meter = 1; meter <= 3; ++meter) {
        fixture.engine.tables().monitoring[meter - 1].commState = "OK";
        fixture.setValues(meter, "1", "250", "400", "300");
    }
    frmTQ_TMon window(&fixture.engine);
    const MultiMonitorModel* model = window.model();
    QCOMPARE(model->text(1, 6), QString("25.0"));
    // The spy is attached after the window has filled its model, so it counts only later
    // refreshes.
    QSignalSpy spy(model, &QAbstractItemModel::dataChanged);

    // Refreshing records that did not change must emit nothing.
    window.refresh();
    QCOMPARE(spy.count(), 0);

    // Meter 2's PV and meter 3's state change; an empty MV field changes nothing.
    fixture.setValues(2, "1", "251", "", "300");
    fixture.engine.tables().monitoring[2].commState = "NG";
    window.refresh();
    QCOMPARE(spy.count(), 2);
    QList<QModelIndex> changed;
    for (const QList<QVariant>& signal : spy) {
        QCOMPARE(signal[0].toModelIndex(), signal[1].toModelIndex());
        changed << signal[0].toModelIndex();
    }
    QVERIFY(changed.contains(model->cellIndex(6, 2)));
    QVERIFY(changed.contains(model->cellIndex(4, 5)));
    QCOMPARE(model->text(6, 2), QString("25.1"));
    // The emptied MV field keeps the 40.0 shown before.
    QCOMPARE(model->text(7, 3), QString("40.0"));
    QCOMPARE(model->text(4, 5), QString("NG"));
}

// Each line gives one meter's background and then its text colour, as an integer with red in the
// lowest byte: 255 is red, 65280 green, 16711680 blue and 16777215 white. Meters after the last
// line read keep black on white.
void TestMultiMonitor::colorsFileOnOpening_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<Colors>("backgrounds");
    QTest::addColumn<Colors>("texts");

    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255),
        black(0, 0, 0);
    QTest::newRow("single line") << QByteArray("255,16777215\r\n")
                                 << Colors{red, DefaultBackground, DefaultBackground}
                                 << Colors{white, DefaultText, DefaultText};
    QTest::newRow("no file") << QByteArray()
                             << Colors{DefaultBackground, DefaultBackground, DefaultBackground}
                             << Colors{DefaultText, DefaultText, DefaultText};
    // Reading stops at the first line without a second field after a comma, so the complete third
    // line is never used.
    QTest::newRow("line without second field stops")
        << QByteArray("255,16777215\r\n65280\r\n16711680,0\r\n")
        << Colors{red, DefaultBackground, DefaultBackground}
        << Colors{white, DefaultText, DefaultText};
    QTest::newRow("empty first line stops")
        << QByteArray("\r\n255,0\r\n")
        << Colors{DefaultBackground, DefaultBackground, DefaultBackground}
        << Colors{DefaultText, DefaultText, DefaultText};
    // With three meters, the fourth line is ignored.
    QTest::newRow("lines beyond the meters ignored")
        << QByteArray("0,255\r\n65280,16711680\r\n16711680,65280\r\n255,0\r\n")
        << Colors{black, green, blue} << Colors{red, blue, green};
    QTest::newRow("last line without line end")
        << QByteArray("65280,0\r\n16711680,255") << Colors{green, blue, DefaultBackground}
        << Colors{black, red, DefaultText};
}

void TestMultiMonitor::colorsFileOnOpening()
{
    QFETCH(QByteArray, file);
    QFETCH(Colors, backgrounds);
    QFETCH(Colors, texts);
    if (!file.isEmpty())
        writeFileBytes(cfgPath(), file);

    Fixture fixture(3);
    frmTQ_TMon window(&fixture.engine);
    const MultiMonitorModel* model = window.model();
    // These are the top-left cells of meters 1, 2 and 3.
    const int origins[3][2] = {{1, 1}, {6, 1}, {1, 5}};
    for (int k = 0; k < 3; ++k) {
        QVERIFY2(tilePainted(model, origins[k][0], origins[k][1], backgrounds[k], texts[k]),
                 qPrintable(QString("meter %1").arg(k + 1)));
    }
    // Reading never writes.
    QCOMPARE(readFileBytes(cfgPath()), file);
}

// The file starts with meter 1 red on white. A change writes one background,text line per meter,
// in order and ending in CRLF, with defaults for meters the file did not list. The chooser opens
// on the current colour of the part chosen.
void TestMultiMonitor::choosingAColorRewritesTheFile_data()
{
    QTest::addColumn<int>("column"); // the right-clicked cell
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("choice"); // 1 text colour, 2 background colour
    QTest::addColumn<QColor>("initial");
    QTest::addColumn<QColor>("chosen");
    QTest::addColumn<int>("c0"); // the tile that changes
    QTest::addColumn<int>("r0");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("meter 1 text") << 3 << 3 << 1 << QColor(255, 255, 255) << QColor(0, 255, 0) << 1
                                  << 1 << QByteArray("255,65280\r\n16777215,0\r\n16777215,0\r\n");
    QTest::newRow("meter 1 background")
        << 2 << 1 << 2 << QColor(255, 0, 0) << QColor(0, 0, 0) << 1 << 1
        << QByteArray("0,16777215\r\n16777215,0\r\n16777215,0\r\n");
    // Column 8 of row 2 lies under meter 2's PV span, yet it still selects that tile. The default
    // white background is where the chooser starts.
    QTest::newRow("meter 2 background under the PV span")
        << 8 << 2 << 2 << QColor(255, 255, 255) << QColor(0, 0, 255) << 6 << 1
        << QByteArray("255,16777215\r\n16711680,0\r\n16777215,0\r\n");
    // 0x12 + 0x34 * 256 + 0x56 * 65536 = 5649426. Column 5 of row 6 is the gap beside meter 3,
    // which maps to its tile at (1, 5).
    QTest::newRow("meter 3 text from the gap column")
        << 5 << 6 << 1 << QColor(0, 0, 0) << QColor(0x12, 0x34, 0x56) << 1 << 5
        << QByteArray("255,16777215\r\n16777215,0\r\n16777215,5649426\r\n");
}

void TestMultiMonitor::choosingAColorRewritesTheFile()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, choice);
    QFETCH(QColor, initial);
    QFETCH(QColor, chosen);
    QFETCH(int, c0);
    QFETCH(int, r0);
    QFETCH(QByteArray, file);
    // Every case starts from this one-line file, so meters 2 and 3 show the defaults before the
    // click.
    writeFileBytes(cfgPath(), "255,16777215\r\n");

    Fixture fixture(3);
    ScriptedTMon window(&fixture.engine);
    window.resize(1000, 800);
    const MultiMonitorModel* model = window.model();
    const QColor oldBackground = cellColor(model, c0, r0, Qt::BackgroundRole);
    const QColor oldText = cellColor(model, c0, r0, Qt::ForegroundRole);
    window.menuChoice = choice;
    window.answer = chosen;

    rightClick(&window, column, row);
    QCOMPARE(window.menusOpened, 1);
    QCOMPARE(window.initials, QList<QColor>{initial});
    QVERIFY(tilePainted(model, c0, r0, choice == 2 ? chosen : oldBackground,
                        choice == 1 ? chosen : oldText));
    QCOMPARE(readFileBytes(cfgPath()), file);
    // Only the written file remains: the temporary one was renamed over it.
    QCOMPARE(QDir(m_dir.filePath("CFG")).entryList(QDir::Files), QStringList{"MultiColor.CFG"});
}

// menus and choosers give the expected count of popups. A dismissed menu (choice 0) opens no
// chooser, and a click on grey filler opens neither.
void TestMultiMonitor::cancelLeavesEverythingUntouched_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("menus"); // how often the menu comes up
    QTest::addColumn<int>("choosers");

    // A file in a form we never write, so any rewrite would show.
    const QByteArray odd("255, 16777215\n65280,0,9\n");
    QTest::newRow("chooser cancelled") << odd << 2 << 1 << 2 << 1 << 1;
    QTest::newRow("text chooser cancelled") << odd << 6 << 2 << 1 << 1 << 1;
    QTest::newRow("menu dismissed") << odd << 2 << 1 << 0 << 1 << 0;
    QTest::newRow("grey filler has no menu") << odd << 7 << 6 << 2 << 0 << 0;
    QTest::newRow("no file, chooser cancelled") << QByteArray() << 2 << 1 << 1 << 1 << 1;
}

void TestMultiMonitor::cancelLeavesEverythingUntouched()
{
    QFETCH(QByteArray, file);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, choice);
    QFETCH(int, menus);
    QFETCH(int, choosers);
    if (!file.isEmpty())
        writeFileBytes(cfgPath(), file);

    Fixture fixture(3);
    ScriptedTMon window(&fixture.engine);
    window.resize(1000, 800);
    window.menuChoice = choice;
    window.answer = QColor(); // Cancel
    // The colours are read before the click, so the comparison catches a change to the model even
    // if nothing is written.
    const QList<MultiColorFile::TileColors> before = window.model()->allTileColors();

    rightClick(&window, column, row);
    QCOMPARE(window.menusOpened, menus);
    QCOMPARE(window.initials.size(), choosers);
    QCOMPARE(window.model()->allTileColors(), before);
    // With no file beforehand, a cancel must not create one.
    QCOMPARE(QFile::exists(cfgPath()), !file.isEmpty());
    QCOMPARE(readFileBytes(cfgPath()), file);
}

// Only this test lets the window's real popups run. Each popup is answered from a zero-delay
// timer, which fires inside the popup's own event loop once it is showing.
void TestMultiMonitor::realMenuAndChooser()
{
    Fixture fixture(1);
    ScriptedTMon window(&fixture.engine);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The menu's entries; the second one is the background colour.
    QStringList entries;
    QTimer::singleShot(0, &window, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions())
            entries << action->text();
        // The mnemonic picks the entry, so the call returns 2, the background colour choice the
        // scripted window uses.
        QTest::keyClick(menu, Qt::Key_B); // the second entry's mnemonic
    });
    QCOMPARE(window.realMenuChoice(window.mapToGlobal(QPoint(10, 10))), 2);
    QCOMPARE(entries, (QStringList{"글자색 변경[&F]", "배경색 변경[&B]"}));

    // The chooser starts from the given colour; closing it is a cancel.
    QColor shown;
    QTimer::singleShot(0, &window, [&shown] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shown = dialog->currentColor();
        // Rejecting the dialog must come back as an invalid colour, the same value the scripted
        // chooser uses for Cancel.
        dialog->reject();
    });
    QVERIFY(!window.realColor(QColor(255, 0, 0)).isValid());
    QCOMPARE(shown, QColor(255, 0, 0));
}

QTEST_MAIN(TestMultiMonitor)
#include "test_multimonitor.moc"
