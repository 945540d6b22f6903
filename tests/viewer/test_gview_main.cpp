// The viewer's main window: start-up from the settings files, loading through the deferred
// timer, the label modes, the view switches and the cross line, and the exports' dialogs.
#include "AppDir.h"
#include "ChartGraph.h"
#include "ChartWidget.h"
#include "FileBytes.h"
#include "frmGV_Main.h"
#include "frmGV_PrintPreview.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <qcustomplot.h>

namespace {

/// The window with every modal part answered by the test.
class Viewer : public frmGV_Main
{
public:
    // Collects the text of each showMessage call in call order, so a test can count messages and
    // match their wording.
    QStringList messages;
    // Class names of the dialogs handed to runDialog, in the order they arrive; a nested dialog is
    // logged after the dialog that opened it.
    QStringList dialogs;
    // Returned as the chosen path by every open-file prompt; setting it before triggering FL or
    // mFileOpen decides which file the window loads.
    QString openAnswer;
    QString saveAnswer;
    QList<QFileDialog::Options> saveOptions; ///< per save dialog opened
    bool overwriteAnswer = false;
    // Counts calls to askOverwrite, so a test can tell whether the window asked about an existing
    // file.
    int overwriteQuestions = 0;
    // When set, decides each dialog's result and may drive its widgets; when empty, every dialog
    // is rejected at once and never shown.
    std::function<int(QDialog*)> onDialog;

protected:
    // Logs the class name before onDialog runs, so a dialog opened from inside the handler lands
    // after its opener in dialogs.
    int runDialog(QDialog* dialog) override
    {
        dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return onDialog ? onDialog(dialog) : QDialog::Rejected;
    }
    QString chooseOpenFile() override { return openAnswer; }
    // The first argument is ignored; only the options are kept, so tests can check what the window
    // told the save dialog.
    QString chooseSaveFile(const QString&, QFileDialog::Options options) override
    {
        saveOptions << options;
        return saveAnswer;
    }
    bool askOverwrite() override
    {
        ++overwriteQuestions;
        return overwriteAnswer;
    }
    void showMessage(const QString& text) override { messages << text; }
};

/// Horizontal line of the chart's two constant lines: its value on Y1.
double horizontalLine(ChartWidget* chart)
{
    // Scans every item and returns the Y of the first straight line whose two points share a Y. A
    // vertical line has equal X and differing Y, so it is skipped. With no horizontal line this
    // returns NaN, which makes any QCOMPARE against a number fail.
    QCustomPlot* plot = chart->plot();
    for (int i = 0; i < plot->itemCount(); ++i) {
        auto* line = qobject_cast<QCPItemStraightLine*>(plot->item(i));
        if (line && line->point1->coords().y() == line->point2->coords().y())
            return line->point1->coords().y();
    }
    return qQNaN();
}

// Builds count CRLF-ended, tab-separated lines, one second apart from startHour:00:00, with
// columns date, time, 20+i, 10+i and i%100. Row 2 carries 1E+308 in the fourth column instead of
// 12. For i = 1 the line is 2011-03-17, 10:00:01, 21, 11, 1, which the tests read as SV 21, PV 11
// and MV 1.
QByteArray dataLines(int count, int startHour = 10)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        // addSecs carries past the hour, so with 4000 lines index 3661 reads 11:01:01.
        const QTime time = QTime(startHour, 0).addSecs(i);
        bytes += "2011-03-17\t" + time.toString("HH:mm:ss").toLatin1() + "\t" +
                 QByteArray::number(20 + i) + "\t" +
                 (i == 2 ? QByteArray("1E+308") : QByteArray::number(10 + i)) + "\t" +
                 QByteArray::number(i % 100) + "\r\n";
    }
    return bytes;
}

} // namespace

class TestGViewMain : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsFromTheSettingsFiles();
    void loadsThroughTheTimer();
    void unreadableFileChangesNothing();
    void labelModesRetitleTheAxis();
    void viewSwitchesEnableEachOther();
    void parkedCrossLine_data();
    void parkedCrossLine();
    void readoutRoundsHalfToEven();
    void readoutOfASinglePointIsItsNumber();
    void textExportAsksBeforeOverwriting();
    void saveDialogsLeaveTheQuestionToUs_data();
    void saveDialogsLeaveTheQuestionToUs();
    void xScaleNarrowsTheView();
    void dataListPrintOpensThePreview();

private:
    void load(const QByteArray& bytes);

    // One temporary directory serves as the application directory for every test of the object;
    // cleanup removes only its CFG folder, so data and export files stay between tests.
    QTemporaryDir m_dir;
    Viewer* m_viewer = nullptr;
};

void TestGViewMain::init()
{
    // The application directory must be set before the window is built, because the window reads
    // its settings files at construction.
    AppDir::init({"TQ_GView", "--appdir", m_dir.path()});
    m_viewer = new Viewer;
    m_viewer->show();
}

void TestGViewMain::cleanup()
{
    delete m_viewer;
    m_viewer = nullptr;
    // Removing CFG keeps stored scales, switches and decimals of one test from reaching the next
    // window.
    QDir(m_dir.filePath("CFG")).removeRecursively();
}

void TestGViewMain::load(const QByteArray& bytes)
{
    // Each load writes the same file name, so a second load replaces the first file's bytes.
    const QString path = m_dir.filePath("TQ_01_20110317.DAT");
    writeFileBytes(path, bytes);
    m_viewer->openAnswer = path;
    m_viewer->command("FL")->trigger();
    // The path shows in panel 1 as soon as the file is chosen, before the data itself is read.
    QCOMPARE(m_viewer->statusPanel(1), QDir::toNativeSeparators(path));
    // The load runs when the deferring timer fires.
    auto* timer = m_viewer->findChild<QTimer*>("tmrDataLoad");
    // The timer must be running right after the trigger, which shows the load is deferred rather
    // than done inside the trigger.
    QVERIFY(timer->isActive());
    // QTRY_VERIFY spins the event loop until the timer has fired and stopped, i.e. until the load
    // has run.
    QTRY_VERIFY(!timer->isActive());
    QVERIFY(m_viewer->command("mFileSaveText")->isEnabled());
}

void TestGViewMain::startsFromTheSettingsFiles()
{
    QCOMPARE(m_viewer->windowTitle(), QString("TQ Graph Viewer RM1.3.0"));
    // Panels 3, 5 and 7 are the X, Y1 and Y2 captions; the readouts beside them are panels 4, 6
    // and 8.
    QCOMPARE(m_viewer->statusPanel(1), QString());
    QCOMPARE(m_viewer->statusPanel(3), QString("X"));
    QCOMPARE(m_viewer->statusPanel(5), QString("Y1"));
    QCOMPARE(m_viewer->statusPanel(7), QString("Y2"));
    // With nothing loaded, both exports are disabled.
    QVERIFY(!m_viewer->command("FT")->isEnabled());
    QVERIFY(!m_viewer->command("FE")->isEnabled());
    ChartWidget* chart = m_viewer->chart();
    // With no CFG folder, the axes start at 0 to 100 and labels carry three decimals.
    QCOMPARE(chart->ChartGetAxisMin(ChartWidget::Axis::Y1), 0.0);
    QCOMPARE(chart->ChartGetAxisMax(ChartWidget::Axis::Y1), 100.0);
    QCOMPARE(chart->ChartGetAxisMax(ChartWidget::Axis::Y2), 100.0);
    QCOMPARE(chart->plot()->yAxis->numberPrecision(), 3);

    // Stored settings: decimals, scales and title, a hidden SV.
    cleanup();
    // cleanup just removed CFG, so it is made again before the files are written.
    QVERIFY(QDir().mkpath(m_dir.filePath("CFG")));
    writeFileBytes(m_dir.filePath("CFG/YDP.CFG"), " 1 \r\n");
    ViewerSettings::ScaleTable scales;
    // Of these cells, the test checks Y1 -10 to 250, Y2 from 5 and the top title; the trailing
    // zeros are not checked here.
    scales.cells = {"-10", "250", "5", "95", "Furnace 2", "0", "0", "0", "0"};
    ViewerSettings::DisplaySwitchTable switches;
    switches.cells = {"1", "1", "0", "1"};
    // The settings tables are written under the application directory, so it is pointed at the
    // temporary directory before save.
    AppDir::init({"TQ_GView", "--appdir", m_dir.path()});
    QVERIFY(scales.save());
    QVERIFY(switches.save());
    // A fresh window, built after the files exist, is what reads them.
    init();
    chart = m_viewer->chart();
    QCOMPARE(chart->plot()->yAxis->numberPrecision(), 1);
    QCOMPARE(chart->ChartGetAxisMin(ChartWidget::Axis::Y1), -10.0);
    QCOMPARE(chart->ChartGetAxisMax(ChartWidget::Axis::Y1), 250.0);
    QCOMPARE(chart->ChartGetAxisMin(ChartWidget::Axis::Y2), 5.0);
    QCOMPARE(chart->ChartGetTitle(ChartWidget::TitlePosition::Top), QString("Furnace 2"));
    load(dataLines(10));
    // Every push re-applies the stored scales and switches.
    QCOMPARE(chart->ChartGetAxisMax(ChartWidget::Axis::Y1), 250.0);
    QVERIFY(chart->plot()->graph(0)->visible());
    QVERIFY(!chart->plot()->graph(1)->visible());
}

void TestGViewMain::loadsThroughTheTimer()
{
    load(dataLines(5));
    // Graph 0 holds PV and graph 1 holds SV; the cast gives access to valueAt.
    auto* pv = static_cast<ChartGraph*>(m_viewer->chart()->plot()->graph(0));
    auto* sv = static_cast<ChartGraph*>(m_viewer->chart()->plot()->graph(1));
    QCOMPARE(pv->dataCount(), 5);
    // Row 1 of dataLines gives PV 10+1 = 11 and SV 20+1 = 21.
    QCOMPARE(pv->valueAt(1), 11.0);
    QCOMPARE(sv->valueAt(1), 21.0);
    QVERIFY(std::isnan(pv->valueAt(2))); // 1E+308 leaves a gap in PV only
    QCOMPARE(sv->valueAt(2), 22.0);
    QCOMPARE(m_viewer->chart()->ChartGetTitle(ChartWidget::TitlePosition::Bottom),
             QString("Date / Time"));
    QVERIFY(m_viewer->messages.isEmpty());

    // A file without a single data line says so and clears the chart.
    load("Date\tTime\tSV\tPV\tMV\tExtra\r\n\r\n");
    QCOMPARE(m_viewer->messages.size(), 1);
    QVERIFY(m_viewer->messages[0].contains("holds no data lines"));
    // pv still points at graph 0 from the first load; the check relies on the window clearing that
    // same graph rather than replacing it.
    QCOMPARE(pv->dataCount(), 0);
}

void TestGViewMain::unreadableFileChangesNothing()
{
    load(dataLines(5));
    const QString shown = m_viewer->statusPanel(1);
    m_viewer->openAnswer = m_dir.filePath("missing.DAT");
    // mFileOpen is the menu path to the same open as the FL key.
    m_viewer->command("mFileOpen")->trigger();
    // The message may come only once the deferred load runs, hence the QTRY wait.
    QTRY_COMPARE(m_viewer->messages.size(), 1);
    QVERIFY(m_viewer->messages[0].contains("missing.DAT"));
    // A failed open leaves the earlier path, the five loaded points and the plotted graph in
    // place.
    QCOMPARE(m_viewer->statusPanel(1), shown);
    QCOMPARE(m_viewer->data().loadedCount(), 5);
    QCOMPARE(m_viewer->chart()->plot()->graph(0)->dataCount(), 5);
}

void TestGViewMain::labelModesRetitleTheAxis()
{
    // Before a load the label modes are ignored, and the tick stays on the mode.
    for (const char* name : {"mGraphTimeT", "mGraphTimeRT", "mGraphTimeDT"}) {
        m_viewer->command(name)->trigger();
        QCOMPARE(m_viewer->data().labelMode(), XLabelMode::DateTime);
        QVERIFY(m_viewer->command("mGraphTimeDT")->isChecked());
        QVERIFY(!m_viewer->command("mGraphTimeT")->isChecked());
        QVERIFY(!m_viewer->command("mGraphTimeRT")->isChecked());
        QCOMPARE(m_viewer->chart()->ChartGetTitle(ChartWidget::TitlePosition::Bottom),
                 QString("Date / Time"));
    }

    // 4000 lines so index 3661 exists: 10:00:00 plus 3661 s is 11:01:01, and the elapsed form of
    // 3661 s is 1:01:01.
    load(dataLines(4000));
    const struct
    {
        const char* name;
        XLabelMode mode;
        const char* title;
        const char* labelOf3661;
    } modes[] = {{"mGraphTimeT", XLabelMode::Time, "Time", "11:01:01"},
                 {"mGraphTimeRT", XLabelMode::Elapsed, "Elapsed Time", "1:01:01"},
                 {"mGraphTimeDT", XLabelMode::DateTime, "Date / Time", "2011-03-17 11:01:01"}};
    for (const auto& mode : modes) {
        m_viewer->command(mode.name)->trigger();
        QVERIFY(m_viewer->command(mode.name)->isChecked());
        QCOMPARE(m_viewer->data().labelMode(), mode.mode);
        QCOMPARE(m_viewer->chart()->ChartGetTitle(ChartWidget::TitlePosition::Bottom),
                 QString(mode.title));
        QCOMPARE(m_viewer->data().viewLabel(3661), QString(mode.labelOf3661));
    }
    // A new load returns to Date/Time.
    m_viewer->command("mGraphTimeRT")->trigger();
    load(dataLines(3));
    QVERIFY(m_viewer->command("mGraphTimeDT")->isChecked());
    QCOMPARE(m_viewer->chart()->ChartGetTitle(ChartWidget::TitlePosition::Bottom),
             QString("Date / Time"));
}

void TestGViewMain::viewSwitchesEnableEachOther()
{
    // Toolbar buttons carry their command keys as object names.
    auto button = [this](const char* key) { return m_viewer->findChild<QToolButton*>(key); };
    QVERIFY(button("GZ") && button("GA"));
    QVERIFY(m_viewer->command("mGraph3D")->isChecked());
    QVERIFY(m_viewer->command("mGraphCluster")->isChecked());

    // GL is the toolbar key; its state shows on the mGraphCrossLine menu entry as well.
    m_viewer->command("GL")->trigger(); // cross line on
    QVERIFY(m_viewer->command("mGraphCrossLine")->isChecked());
    // While the cross line is on, zoom is disabled in both the menu and the toolbar.
    QVERIFY(!m_viewer->command("mGraphZoom")->isEnabled());
    QVERIFY(!button("GZ")->isEnabled());
    m_viewer->command("mGraphCrossLine")->trigger(); // off again
    QVERIFY(m_viewer->command("mGraphZoom")->isEnabled());
    QVERIFY(button("GZ")->isEnabled());
    // With the cross line off, the X readout shows -1.
    QCOMPARE(m_viewer->statusPanel(4), QString("-1"));

    // Turning 3D off disables cluster; turning it back on from the menu enables it again.
    m_viewer->command("GD")->trigger(); // 3D off
    QVERIFY(!m_viewer->command("mGraphCluster")->isEnabled());
    QVERIFY(!button("GA")->isEnabled());
    m_viewer->command("mGraph3D")->trigger();
    QVERIFY(m_viewer->command("mGraphCluster")->isEnabled());
    QVERIFY(button("GA")->isEnabled());
}

void TestGViewMain::parkedCrossLine_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("parked");
    // Y1's minimum is fixed at -200. In each row the parked value is the maximum plus a tenth of
    // its size: 100 gives 110, -50 gives -45, and 0 stays 0.
    QTest::newRow("100") << 100.0 << 110.0;
    QTest::newRow("-50") << -50.0 << -45.0;
    QTest::newRow("0") << 0.0 << 0.0;
}

void TestGViewMain::parkedCrossLine()
{
    QFETCH(double, maximum);
    QFETCH(double, parked);
    ChartWidget* chart = m_viewer->chart();
    chart->ChartSetAxisMin(ChartWidget::Axis::Y1, -200);
    chart->ChartSetAxisMax(ChartWidget::Axis::Y1, maximum);
    m_viewer->ParkCrossLine();
    QCOMPARE(horizontalLine(chart), parked);
    // While parked, only the Y1 readout carries a number; the X and Y2 readouts show -1.
    QCOMPARE(m_viewer->statusPanel(4), QString("-1"));
    QCOMPARE(m_viewer->statusPanel(6), QString::number(parked));
    QCOMPARE(m_viewer->statusPanel(8), QString("-1"));
}

void TestGViewMain::readoutRoundsHalfToEven()
{
    load(dataLines(50));
    ChartWidget* chart = m_viewer->chart();
    QCustomPlot* plot = chart->plot();
    // Y1 from 0.5 with one unit per pixel: every whole pixel reads an odd half.
    const QRect area = plot->axisRect()->rect();
    chart->ChartSetAxisMin(ChartWidget::Axis::Y1, 0.5);
    chart->ChartSetAxisMax(ChartWidget::Axis::Y1, 0.5 + area.height());
    chart->ChartSetAxisMin(ChartWidget::Axis::Y2, 0);
    chart->ChartSetAxisMax(ChartWidget::Axis::Y2, 100);
    chart->ChartRefresh();
    m_viewer->command("mGraphCrossLine")->trigger();
    // X coordinate 10 is data index 10, which the final check reads as 10:00:10.
    const int x = qRound(plot->xAxis->coordToPixel(10));
    for (const auto& [value, shown] : {std::pair{25.5, "26"}, std::pair{24.5, "24"}}) {
        // Pixels are mapped from plot to chart coordinates, because ChartPixelToValue and
        // crossLineMoved take the chart's.
        const QPoint inChart = plot->mapTo(chart, QPoint(x, qRound(plot->yAxis->coordToPixel(value))));
        // This confirms the pixel reads back exactly the half value, so the rounding seen next
        // belongs to the readout: 25.5 shows 26 and 24.5 shows 24, half to even.
        QCOMPARE(chart->ChartPixelToValue(inChart.x(), inChart.y(), ChartWidget::Axis::Y1), value);
        m_viewer->crossLineMoved(inChart.x(), inChart.y());
        QCOMPARE(m_viewer->statusPanel(6), QString(shown));
        // The horizontal cross line snaps to the rounded value, not the raw one.
        QCOMPARE(horizontalLine(chart), QString(shown).toDouble());
    }
    QCOMPARE(m_viewer->statusPanel(4), QString("2011-03-17 10:00:10"));
}

void TestGViewMain::readoutOfASinglePointIsItsNumber()
{
    load(dataLines(1));
    ChartWidget* chart = m_viewer->chart();
    QCustomPlot* plot = chart->plot();
    // X from -4 to 4, so the index under each pixel is known: the point itself (index 0, which
    // has a label) and indices on either side of it.
    chart->ChartSetAxisMin(ChartWidget::Axis::X, -4);
    chart->ChartSetAxisMax(ChartWidget::Axis::X, 4);
    chart->ChartRefresh();
    const int y = plot->axisRect()->rect().center().y();
    // With one point, panel 4 shows the bare index, both at index 0, which has a label, and at
    // indices with no data.
    for (const auto& [index, shown] : {std::pair{0, "0"}, std::pair{3, "3"}, std::pair{-2, "-2"}}) {
        const QPoint inChart =
            plot->mapTo(chart, QPoint(qRound(plot->xAxis->coordToPixel(index)), y));
        m_viewer->crossLineMoved(inChart.x(), inChart.y());
        QCOMPARE(m_viewer->statusPanel(4), QString(shown));
    }
}

void TestGViewMain::textExportAsksBeforeOverwriting()
{
    // Before a load the export does nothing at all.
    m_viewer->saveAnswer = m_dir.filePath("out");
    m_viewer->command("mFileSaveText")->trigger();
    QVERIFY(!QFile::exists(m_dir.filePath("out.TXT")));

    load(dataLines(2));
    m_viewer->command("FT")->trigger();
    const QByteArray written = readFileBytes(m_dir.filePath("out.TXT"));
    // The header order is PV, SV, MV in fixed-width columns, not the file's SV, PV order; row 1
    // reads PV 11, SV 21, MV 1.
    QVERIFY(written.startsWith("Date/Time                   PV        SV        MV\r\n"));
    QVERIFY(written.contains("2011-03-17 10:00:01         11        21         1\r\n"));
    // No question is asked when the target does not exist yet.
    QCOMPARE(m_viewer->overwriteQuestions, 0);

    writeFileBytes(m_dir.filePath("out.TXT"), "keep");
    // overwriteAnswer is still false, so after one question the file keeps its "keep" bytes.
    m_viewer->command("FT")->trigger();
    QCOMPARE(m_viewer->overwriteQuestions, 1);
    QCOMPARE(readFileBytes(m_dir.filePath("out.TXT")), QByteArray("keep"));
    m_viewer->overwriteAnswer = true;
    m_viewer->command("FT")->trigger();
    QVERIFY(readFileBytes(m_dir.filePath("out.TXT")).startsWith("Date/Time"));

    m_viewer->saveAnswer = m_dir.filePath("book");
    m_viewer->command("FE")->trigger();
    // An XLSX file is a ZIP container, so it starts with "PK".
    QVERIFY(readFileBytes(m_dir.filePath("book.XLSX")).startsWith("PK"));
    QVERIFY(m_viewer->messages.isEmpty());
}

void TestGViewMain::saveDialogsLeaveTheQuestionToUs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written"); // the name the file goes under
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("questions");

    // The exports ask "Overwrite?" themselves once the extension is on the name; the picture
    // goes under its name without a question.
    QTest::newRow("text") << "FT" << "out" << "out.TXT" << QByteArray("Date/Time") << 1;
    QTest::newRow("spreadsheet") << "FE" << "out" << "out.XLSX" << QByteArray("PK") << 1;
    // The picture keeps the chosen name as given, and a BMP file starts with "BM".
    QTest::newRow("graph") << "FG" << "pic.bmp" << "pic.bmp" << QByteArray("BM") << 0;
}

void TestGViewMain::saveDialogsLeaveTheQuestionToUs()
{
    QFETCH(QString, command);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    QFETCH(int, questions);
    load(dataLines(3));
    writeFileBytes(m_dir.filePath(written), "older");
    m_viewer->saveAnswer = m_dir.filePath(chosen);
    // A yes answer lets the exports go on after their own question.
    m_viewer->overwriteAnswer = true;
    m_viewer->command(command)->trigger();

    // One save dialog, told not to ask about an existing file itself.
    QCOMPARE(m_viewer->saveOptions.size(), 1);
    // Every save dialog is opened with DontConfirmOverwrite, so the only question comes from
    // askOverwrite.
    QVERIFY(m_viewer->saveOptions[0].testFlag(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(m_viewer->overwriteQuestions, questions);
    QVERIFY(readFileBytes(m_dir.filePath(written)).startsWith(start));
    QVERIFY(m_viewer->messages.isEmpty());
}

void TestGViewMain::xScaleNarrowsTheView()
{
    load(dataLines(100));
    // The handler fills the range and clicks OK, then returns whatever result the click left on
    // the dialog.
    m_viewer->onDialog = [](QDialog* dialog) {
        // 10:00:10 to 10:00:19 covers indices 10 to 19, ten points.
        dialog->findChild<QLineEdit*>("txtStartTime")->setText("10:00:10");
        dialog->findChild<QLineEdit*>("txtEndTime")->setText("10:00:19");
        dialog->findChild<QPushButton*>("btnOK")->click();
        return dialog->result();
    };
    m_viewer->command("GX")->trigger();
    QCOMPARE(m_viewer->dialogs, QStringList{"frmGV_XScale"});
    // The narrowing may be applied after the dialog closes, hence the QTRY wait.
    QTRY_COMPARE(m_viewer->data().viewCount(), 10);
    QCOMPARE(m_viewer->chart()->plot()->graph(0)->dataCount(), 10);
    // The first point in view is index 10, whose PV is 10+10 = 20.
    QCOMPARE(static_cast<ChartGraph*>(m_viewer->chart()->plot()->graph(0))->valueAt(0), 20.0);
}

void TestGViewMain::dataListPrintOpensThePreview()
{
    load(dataLines(100));
    QString printDate;
    QString owner;
    int pages = 0;
    // One handler serves both dialogs: the data list gets its Print clicked, which opens the
    // preview nested inside this call.
    m_viewer->onDialog = [&](QDialog* dialog) {
        if (auto* preview = qobject_cast<frmGV_PrintPreview*>(dialog)) {
            pages = preview->pages()->pageCount();
            printDate = preview->printDate();
            owner = QString::fromLatin1(preview->parentWidget()->metaObject()->className());
            // Rejecting the preview ends the nested run and returns control to the list's Print
            // click.
            return int(QDialog::Rejected);
        }
        dialog->findChild<QPushButton*>("btnPrint")->click();
        return int(QDialog::Rejected);
    };
    m_viewer->command("GV")->trigger();
    // The list is logged before its handler clicks Print, so it comes first even though the
    // preview finishes first.
    QCOMPARE(m_viewer->dialogs, (QStringList{"frmGV_DataList", "frmGV_PrintPreview"}));
    // The hundred displayed points on their pages, dated today.
    QCOMPARE(pages, 3);
    QCOMPARE(printDate, "Print Date : " + QDate::currentDate().toString("yyyy-MM-dd"));
    // Modal over the list, not over the main window.
    QCOMPARE(owner, QStringLiteral("frmGV_DataList"));
}

QTEST_MAIN(TestGViewMain)
#include "test_gview_main.moc"
