// The trend graph on a clock the test moves by hand: when samples are taken (interval, catch-up
// after a pause, a meter that does not answer), what each sample puts into the chart, and how
// the main window's online switch, meter selection and the meter's program drive the graph.
#include "AppDir.h"
#include "ChartWidget.h"
#include "ColorValue.h"
#include "FakeSerialPort.h"
#include "LinkEngine.h"
#include "ManualTimer.h"
#include "Numbers.h"
#include "QuantityColors.h"
#include "SingleMeterPanel.h"
#include "TrendGraph.h"
#include "frmTQ_Main.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

namespace {

using IntList = QList<int>;

const QString StartCaption = QStringLiteral("&Start Graph");
const QString StopCaption = QStringLiteral("&Stop Graph");

// What the chart holds for one series, hidden points as NaN whichever way they are stored.
QList<double> seriesValues(ChartWidget* chart, int series)
{
    QList<double> values;
    const QCPGraph* graph = chart->plot()->graph(series);
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        values << (it->value >= HIDDEN_VALUE ? qQNaN() : it->value);
    return values;
}

QList<double> seriesKeys(ChartWidget* chart, int series)
{
    QList<double> keys;
    const QCPGraph* graph = chart->plot()->graph(series);
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        keys << it->key;
    return keys;
}

bool allHidden(const QList<double>& values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return qIsNaN(v); });
}

// The text under point `point` of the X axis, as the chart draws it.
QString xLabel(ChartWidget* chart, int point)
{
    QCustomPlot* plot = chart->plot();
    plot->replot();
    const QVector<double> ticks = plot->xAxis->tickVector();
    const QVector<QString> labels = plot->xAxis->tickVectorLabels();
    for (int i = 0; i < ticks.size(); ++i)
        if (qFuzzyCompare(ticks[i] + 1, point + 1.0))
            return labels.value(i);
    return QStringLiteral("<no tick at %1>").arg(point);
}

// A trend graph on a link with two usable meters whose status rows the test writes, displays
// the test fills, and a clock that moves only when the test ticks.
struct Bench
{
    Bench()
        : engine(&port, manualTimerFactory(timers)),
          trend(&engine, &displays, [this] { return now; })
    {
        engine.setUsableList({1, 2});
        engine.tables().status[0].sts = QStringLiteral("OK");
        for (const char* name : {"lblSV", "lblPV", "lblMV"}) {
            auto* label = new QLabel(&displays);
            label->setObjectName(QLatin1String(name));
        }
        show(QStringLiteral("100.0"), QStringLiteral("98.5"), QStringLiteral("42.0"));
        trend.resize(700, 300);
    }

    void show(const QString& sv, const QString& pv, const QString& mv)
    {
        displays.findChild<QLabel*>("lblSV")->setText(sv);
        displays.findChild<QLabel*>("lblPV")->setText(pv);
        displays.findChild<QLabel*>("lblMV")->setText(mv);
    }

    QPushButton* startButton() { return trend.findChild<QPushButton*>("btnStart"); }
    void clickStart() { QTest::mouseClick(startButton(), Qt::LeftButton); }
    void setInterval(const QString& text)
    {
        QLineEdit* box = trend.findChild<QLineEdit*>("txtGrpInterval");
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // One 500 ms tick of the graph timer; true when it took a sample.
    bool tick()
    {
        now = now.addMSecs(500);
        const int before = trend.sampleCount();
        trend.GraphSample();
        return trend.sampleCount() > before;
    }
    // Runs `count` ticks and returns the numbers (from 1) of those that took a sample.
    IntList sampleTicks(int count)
    {
        IntList sampled;
        for (int i = 1; i <= count; ++i)
            if (tick())
                sampled << i;
        return sampled;
    }

    ChartWidget* chart() { return trend.findChild<ChartWidget*>("chtTrend"); }

    FakeSerialPort port;
    QMap<QString, ManualTimer*> timers;
    LinkEngine engine;
    QWidget displays;
    QDateTime now{QDate(2024, 5, 6), QTime(10, 0, 0)};
    TrendGraph trend;
};

// The main window on a fake port with station 1 identified, so it is online with the panel
// (the graph's value source) showing station 1; the graph timer is stopped so the test decides
// when a graph step runs.
struct WindowBench
{
    WindowBench() : window(&port, manualTimerFactory(timers))
    {
        trend = window.findChild<TrendGraph*>();
        panel = window.findChild<SingleMeterPanel*>();
        graphTimer = window.findChild<QTimer*>("tmrDispGraph");
        graphTimer->stop();
        LinkEngine* engine = window.engine();
        PortSettings settings;
        settings.port = QStringLiteral("/dev/fake");
        engine->setPortSettings(settings);
        engine->setUsableList({1});
        QString error;
        if (!engine->openPort(&error))
            qFatal("fake port did not open: %s", qPrintable(error));
        timers["tmrSend"]->fire();
        port.feed("\x02"
                  "01WHO,OK,TQ1-A00000\r\n");
        timers["receiveWait"]->fire();
        window.show();
    }

    void setProgram(int mod, int prog)
    {
        MonitoringRecord& record = window.engine()->tables().monitoring[0];
        record.values[size_t(MonitoringRecord::MOD)] = QString::number(mod);
        record.values[size_t(MonitoringRecord::PROG)] = QString::number(prog);
        panel->refresh();
    }
    QPushButton* startButton() { return trend->findChild<QPushButton*>("btnStart"); }
    ChartWidget* chart() { return trend->findChild<ChartWidget*>("chtTrend"); }

    FakeSerialPort port;
    QMap<QString, ManualTimer*> timers;
    frmTQ_Main window;
    TrendGraph* trend = nullptr;
    SingleMeterPanel* panel = nullptr;
    QTimer* graphTimer = nullptr;
};

} // namespace

class TestTrend : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void firstSampleDrawsTwoEqualPoints();
    void laterSamplesAppendOnePointEach();
    void pvInErrorLeavesAGap_data();
    void pvInErrorLeavesAGap();
    void stopKeepsPointsAndRestartCatchesUp_data();
    void stopKeepsPointsAndRestartCatchesUp();
    void noSampleWhileThePolledMeterFails_data();
    void noSampleWhileThePolledMeterFails();
    void intervalIsClamped_data();
    void intervalIsClamped();
    void clearedChartIsAnEmptyFrame();

    void windowRunsTheGraphStep();
    void goingOnlineStopsAndClears();
    void meterSelectionClearsAndKeepsRunning();
    void programModeRunsTheGraph();
    void seriesShareThePanelsHues_data();
    void seriesShareThePanelsHues();

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

void TestTrend::initTestCase()
{
    // The main window reads its settings from the application folder: keep them out of the
    // build tree.
    AppDir::init({"TQ", "--appdir", m_dir.path()});
    // So is the default data folder, which lives under the home folder.
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void TestTrend::firstSampleDrawsTwoEqualPoints()
{
    Bench b;
    b.clickStart();
    QCOMPARE(b.startButton()->text(), StopCaption);
    QVERIFY(b.trend.isRunning());

    QVERIFY(b.tick()); // 10:00:00.500
    QCOMPARE(b.trend.sampleCount(), 1);
    ChartWidget* chart = b.chart();
    QCOMPARE(seriesValues(chart, 0), QList<double>({100.0, 100.0}));
    QCOMPARE(seriesValues(chart, 1), QList<double>({98.5, 98.5}));
    QCOMPARE(seriesValues(chart, 2), QList<double>({42.0, 42.0}));
    QCOMPARE(seriesKeys(chart, 1), QList<double>({0, 1}));
    QCOMPARE(xLabel(chart, 0), QString("09:59:59"));
    QCOMPARE(xLabel(chart, 1), QString("10:00:00"));
    QCOMPARE(chart->ChartGetAxisMax(ChartWidget::Axis::X), 1.0);
}

void TestTrend::laterSamplesAppendOnePointEach()
{
    Bench b;
    b.clickStart();
    QVERIFY(b.tick()); // 10:00:00.500 is the sample time
    b.show("100.0", "99.1", "40.5");
    // More than one whole second must have passed: the next sample is at 10:00:02.500, and
    // from then on one a second.
    QCOMPARE(b.sampleTicks(6), IntList({4, 6}));
    QCOMPARE(b.trend.sampleCount(), 3);
    ChartWidget* chart = b.chart();
    QCOMPARE(seriesValues(chart, 1), QList<double>({98.5, 98.5, 99.1, 99.1}));
    QCOMPARE(seriesValues(chart, 2), QList<double>({42.0, 42.0, 40.5, 40.5}));
    QCOMPARE(seriesKeys(chart, 0), QList<double>({0, 1, 2, 3}));
    QCOMPARE(xLabel(chart, 2), QString("10:00:02"));
    QCOMPARE(xLabel(chart, 3), QString("10:00:03"));
    QCOMPARE(chart->ChartGetAxisMax(ChartWidget::Axis::X), 3.0);
}

void TestTrend::pvInErrorLeavesAGap_data()
{
    QTest::addColumn<QString>("pvText");
    QTest::newRow("under range") << "-oVr";
    QTest::newRow("over range") << "oVr";
    QTest::newRow("burn-out") << "b.oUt";
}

void TestTrend::pvInErrorLeavesAGap()
{
    QFETCH(QString, pvText);
    Bench b;
    b.clickStart();
    QVERIFY(b.tick());
    b.show("100.0", pvText, "55.5");
    QCOMPARE(b.sampleTicks(4), IntList({4}));

    const QList<double> pv = seriesValues(b.chart(), 1);
    QCOMPARE(pv.size(), 3);
    QCOMPARE(pv[1], 98.5);
    QVERIFY2(qIsNaN(pv[2]), qPrintable(QString::number(pv[2])));
    // SV and MV carry on through the PV error.
    QCOMPARE(seriesValues(b.chart(), 0).value(2), 100.0);
    QCOMPARE(seriesValues(b.chart(), 2).value(2), 55.5);
}

void TestTrend::stopKeepsPointsAndRestartCatchesUp_data()
{
    QTest::addColumn<bool>("portReopened");
    QTest::addColumn<IntList>("afterRestart");
    // Sample time 10:00:10.500 at the stop, restart at 10:00:32: four samples make up the
    // pause at every tick, then the 5 s cadence runs on from the caught-up sample time.
    QTest::newRow("pause") << false << IntList({1, 2, 3, 4, 9, 19, 29});
    // A newly opened port forgets the sample time: the cadence starts afresh at once.
    QTest::newRow("port reopened") << true << IntList({1, 13, 23});
}

void TestTrend::stopKeepsPointsAndRestartCatchesUp()
{
    QFETCH(bool, portReopened);
    QFETCH(IntList, afterRestart);
    Bench b;
    b.setInterval("5");
    b.clickStart();
    QCOMPARE(b.sampleTicks(24), IntList({1, 13, 23}));

    b.clickStart();
    QCOMPARE(b.startButton()->text(), StartCaption);
    QVERIFY(!b.trend.isRunning());
    QCOMPARE(b.sampleTicks(40), IntList());
    QCOMPARE(b.trend.sampleCount(), 0);
    QCOMPARE(seriesValues(b.chart(), 0).size(), 4); // the stopped chart keeps its points

    if (portReopened)
        b.trend.resetSampleTime();
    b.clickStart();
    QVERIFY(allHidden(seriesValues(b.chart(), 1)));
    QCOMPARE(b.sampleTicks(30), afterRestart);
    QCOMPARE(seriesValues(b.chart(), 1).size(), afterRestart.size() + 1);
}

void TestTrend::noSampleWhileThePolledMeterFails_data()
{
    QTest::addColumn<QString>("sts");
    QTest::newRow("NG") << "NG";
    QTest::newRow("bad reply") << QString::fromUtf8("불량");
    QTest::newRow("no exchange yet") << "";
}

void TestTrend::noSampleWhileThePolledMeterFails()
{
    QFETCH(QString, sts);
    Bench b;
    // Only the row the scheduler is polling counts, not the other meter's.
    b.engine.tables().status[1].sts = QStringLiteral("OK");
    QCOMPARE(b.engine.state().cursor, 0);
    b.clickStart();
    QVERIFY(b.tick()); // sample time 10:00:00.500

    b.engine.tables().status[0].sts = sts;
    QCOMPARE(b.sampleTicks(10), IntList());
    QCOMPARE(b.trend.sampleCount(), 1);

    // At 10:00:06 the sample time is still 10:00:00.500: the missed samples follow at every
    // tick until it has caught up.
    b.engine.tables().status[0].sts = QStringLiteral("OK");
    QCOMPARE(b.sampleTicks(10), IntList({1, 2, 3, 4, 5, 6, 7, 8, 10}));
}

void TestTrend::intervalIsClamped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("0") << "0"
                       << "1";
    QTest::newRow("75") << "75"
                        << "60";
    QTest::newRow("negative") << "-3"
                              << "1";
    QTest::newRow("no number") << "x"
                               << "1";
    QTest::newRow("lowest") << "1"
                            << "1";
    QTest::newRow("highest") << "60"
                             << "60";
}

void TestTrend::intervalIsClamped()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Bench b;
    b.setInterval(typed);
    QCOMPARE(b.trend.findChild<QLineEdit*>("txtGrpInterval")->text(), kept);
}

void TestTrend::clearedChartIsAnEmptyFrame()
{
    Bench b;
    b.clickStart();
    QCOMPARE(b.sampleTicks(6), IntList({1, 5}));
    b.trend.ClearChart();

    ChartWidget* chart = b.chart();
    for (int series = 0; series < 3; ++series) {
        QCOMPARE(seriesValues(chart, series).size(), 10);
        QVERIFY(allHidden(seriesValues(chart, series)));
    }
    QCOMPARE(chart->plot()->graph(0)->name(), QString("SV"));
    QCOMPARE(chart->plot()->graph(1)->name(), QString("PV"));
    QCOMPARE(chart->plot()->graph(2)->name(), QString("MV"));
    QCOMPARE(chart->plot()->graph(2)->valueAxis(), chart->plot()->yAxis2);
    QCOMPARE(chart->plot()->graph(1)->valueAxis(), chart->plot()->yAxis);
    QCOMPARE(chart->ChartGetTitle(ChartWidget::TitlePosition::Left), QString("Temp"));
    QCOMPARE(chart->ChartGetTitle(ChartWidget::TitlePosition::Right), QString("MV"));
    QCOMPARE(chart->ChartGetTitle(ChartWidget::TitlePosition::Bottom), QString("Time"));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestTrend::windowRunsTheGraphStep()
{
    WindowBench w;
    QVERIFY(w.window.engine()->isOnline());
    QCOMPARE(w.graphTimer->interval(), 500);

    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    w.graphTimer->start();
    // Station 1 answered identification, so its status reads "OK" and the first tick samples.
    QTRY_COMPARE(w.trend->sampleCount(), 1);
    QCOMPARE(seriesValues(w.chart(), 0).size(), 2);
}

void TestTrend::goingOnlineStopsAndClears()
{
    WindowBench w;
    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    w.trend->GraphSample();
    QCOMPARE(w.trend->sampleCount(), 1);

    w.window.SetOnline(true);
    QVERIFY(!w.trend->isRunning());
    QCOMPARE(w.trend->sampleCount(), 0);
    QCOMPARE(w.startButton()->text(), StartCaption);
    QCOMPARE(seriesValues(w.chart(), 1).size(), 10);
    QVERIFY(allHidden(seriesValues(w.chart(), 1)));
    QVERIFY(w.trend->isVisible());

    // Going offline leaves the graph as it is, and hides it with the panel.
    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    w.window.SetOnline(false);
    QVERIFY(w.trend->isRunning());
    QVERIFY(!w.trend->isVisible());
}

void TestTrend::meterSelectionClearsAndKeepsRunning()
{
    WindowBench w;
    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    w.trend->GraphSample();
    QCOMPARE(w.trend->sampleCount(), 1);

    QVERIFY(w.window.engine()->selectMeter(0));
    QVERIFY(w.trend->isRunning());
    QCOMPARE(w.trend->sampleCount(), 0);
    QVERIFY(allHidden(seriesValues(w.chart(), 0)));
    QCOMPARE(w.startButton()->text(), StopCaption);
}

void TestTrend::programModeRunsTheGraph()
{
    WindowBench w;
    QPushButton* start = w.startButton();
    w.setProgram(1, 1);
    QVERIFY(w.trend->isRunning());
    QVERIFY(!start->isEnabled());
    QCOMPARE(start->text(), StartCaption);

    w.setProgram(1, 0);
    QVERIFY(!w.trend->isRunning());
    QVERIFY(!start->isEnabled());

    // RUN again, then leaving program mode: the button is back and the graph runs on under
    // "&Start Graph", so a click starts a fresh graph instead of stopping this one.
    w.setProgram(1, 1);
    w.trend->GraphSample();
    QCOMPARE(w.trend->sampleCount(), 1);
    w.setProgram(0, 1);
    QVERIFY(start->isEnabled());
    QVERIFY(w.trend->isRunning());
    QCOMPARE(start->text(), StartCaption);

    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(w.trend->isRunning());
    QCOMPARE(start->text(), StopCaption);
    QCOMPARE(w.trend->sampleCount(), 0);
    QCOMPARE(seriesValues(w.chart(), 1).size(), 10);
    QVERIFY(allHidden(seriesValues(w.chart(), 1)));

    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(!w.trend->isRunning());
    QCOMPARE(start->text(), StartCaption);
}

void TestTrend::seriesShareThePanelsHues_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("color");
    QTest::newRow("SV") << 0 << "lblSV" << QuantityColors::DarkSV;
    QTest::newRow("PV") << 1 << "lblPV" << QuantityColors::DarkPV;
    QTest::newRow("MV") << 2 << "lblMV" << QuantityColors::DarkMV;
}

// A line on the white chart is the darker shade of its display's hue on the panel, and stays
// so when the chart is cleared.
void TestTrend::seriesShareThePanelsHues()
{
    QFETCH(int, series);
    QFETCH(QString, display);
    QFETCH(int, color);
    WindowBench w;
    w.trend->ClearChart();
    const int shown = w.chart()->ChartGetSeriesColor(series);
    QCOMPARE(shown, color);
    const QColor panel =
        w.panel->findChild<QLabel*>(display)->palette().color(QPalette::WindowText);
    const int apart = std::abs(ColorValue::toColor(shown).hue() - panel.hue());
    QVERIFY2(std::min(apart, 360 - apart) <= 8, qPrintable(QString::number(apart)));
}

QTEST_MAIN(TestTrend)
#include "test_trend.moc"
