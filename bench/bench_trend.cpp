// The trend graph as the main window drives it: one graph step that appends a sample at 1,000
// and at 600,000 points, a full redraw at 600,000 points, and resident memory. Both graphs are
// the program's own trend, each on a clock the benchmark moves, reading a display the benchmark
// fills, on a link whose polled meter answers. The two sizes are two graphs stepped in turn, so
// machine noise weighs on both alike.

#include "ChartWidget.h"
#include "LinkEngine.h"
#include "QtSerialPort.h"
#include "TrendGraph.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <qcustomplot.h>
#include <utility>
#include <vector>

namespace {

/// One trend graph with its own displays and a clock that moves only when a step is taken.
struct Trend
{
    explicit Trend(LinkEngine* engine) : graph(engine, &displays, [this] { return now; })
    {
        for (const char* name : {"lblSV", "lblPV", "lblMV"}) {
            auto* label = new QLabel(&displays);
            label->setObjectName(QLatin1String(name));
        }
        graph.resize(1000, 460);
    }

    /// Sample n's values on the displays: SV in steps, PV around it with a burn-out now and
    /// then (a gap in the PV line), MV swinging.
    void showSample(int n)
    {
        const double sv = 100 + (n / 600) % 5 * 10;
        const double mv = 50 + 40 * std::sin(n * 0.003);
        displays.findChild<QLabel*>("lblSV")->setText(QString::number(sv, 'f', 1));
        displays.findChild<QLabel*>("lblPV")->setText(
            n % 977 == 0 ? QStringLiteral("b.oUt")
                         : QString::number(sv + 5 * std::sin(n * 0.01), 'f', 1));
        displays.findChild<QLabel*>("lblMV")->setText(QString::number(mv, 'f', 1));
    }

    /// Graph steps a second apart until one appends a sample (at the 1 s interval every step
    /// after the second does); milliseconds of the step that appended.
    double appendOne()
    {
        const int before = graph.sampleCount();
        showSample(before + 1);
        QElapsedTimer timer;
        for (int step = 0; step < 3; ++step) {
            now = now.addSecs(1);
            timer.start();
            graph.GraphSample();
            const double ms = timer.nsecsElapsed() / 1e6;
            if (graph.sampleCount() == before + 1)
                return ms;
        }
        std::fprintf(stderr, "bench_trend: the graph took no sample at %d points\n", before);
        std::exit(2);
    }

    QWidget displays;
    QDateTime now{QDate(2024, 5, 6), QTime(0, 0, 0)};
    TrendGraph graph;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Median milliseconds of one appended sample on each of two graphs, appending to them in
/// turn so that a slower spell of a shared machine weighs on both alike.
std::pair<double, double> pairedAppendMs(Trend& first, Trend& second, int count)
{
    std::vector<double> times[2];
    Trend* trends[2] = {&first, &second};
    for (int i = 0; i < count; ++i)
        for (int t = 0; t < 2; ++t)
            times[t].push_back(trends[t]->appendOne());
    return {median(times[0]), median(times[1])};
}

double medianReplotMs(QCustomPlot* plot, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        plot->replot();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double residentMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The graphs sample while the meter under the polling cursor reports "OK"; the port is
    // never opened.
    QtSerialPort port;
    LinkEngine engine(&port);
    engine.setUsableList({1});
    engine.tables().status[0].sts = QStringLiteral("OK");

    // Two graphs of the same size, started as the button starts them: one filled to 1,000
    // points, one to 600,000. The large one is filled before it is first shown, while its
    // chart has next to no area to draw in, which saves a full-size redraw per sample of the
    // fill; it is on screen at the small one's size before anything is measured.
    Trend small(&engine), large(&engine);
    small.graph.show();
    QApplication::processEvents();
    for (Trend* each : {&small, &large})
        each->graph.findChild<QPushButton*>("btnStart")->click();

    constexpr int Small = 1000;
    constexpr int Large = 600'000;
    constexpr int Appends = 300;

    while (small.graph.sampleCount() < Small)
        small.appendOne();
    QElapsedTimer fill;
    fill.start();
    while (large.graph.sampleCount() < Large)
        large.appendOne();
    const double fillS = fill.nsecsElapsed() / 1e9;
    large.graph.show();
    QApplication::processEvents();
    if (large.graph.chart()->plot()->viewport().size() !=
        small.graph.chart()->plot()->viewport().size()) {
        std::fprintf(stderr, "bench_trend: the two charts differ in size\n");
        return 3;
    }

    const auto [smallMs, largeMs] = pairedAppendMs(small, large, Appends);
    const int n = large.graph.sampleCount();
    QCustomPlot* plot = large.graph.chart()->plot();
    const double replotMs = medianReplotMs(plot, 15);
    auto* depth = large.graph.findChild<QCheckBox*>("chb3D");
    depth->setChecked(false);
    const double flatReplotMs = medianReplotMs(plot, 15);
    depth->setChecked(true);
    const double rss = residentMegabytes();

    std::printf("samples at the end: %d (fill to %d took %.1f s)\n", n, Large, fillS);
    std::printf("append with redraw (median): %.3f ms at %d points, %.3f ms at %d points\n",
                smallMs, Small, largeMs, Large);
    std::printf("replot at %d points: %.1f ms with depth, %.1f ms flat\n", Large, replotMs,
                flatReplotMs);
    std::printf("trend append ratio: %.2f; replot ms: %.1f; rss MB: %.0f\n", largeMs / smallMs,
                replotMs, rss);
    return 0;
}
