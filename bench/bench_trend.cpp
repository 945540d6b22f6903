// The trend chart as the main window drives it: one appended sample at 1,000 and at 600,000
// points (with and without the redraw), a full redraw at 600,000 points, and resident memory.
// The two sizes are two charts appended to in turn, so machine noise weighs on both alike.

#include "ChartWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <qcustomplot.h>
#include <utility>
#include <vector>

namespace {

using Kind = ChartWidget::ValueKind;

constexpr double Hidden = 1e308;

QString timeLabel(int sample)
{
    return QTime(0, 0).addSecs(sample % 86400).toString("HH:mm:ss");
}

/// The trend's empty frame of ten hidden points.
void clearChart(ChartWidget& chart)
{
    chart.ChartSetBackColor(0xF0F0F0);
    for (Kind kind : {Kind::X, Kind::Y})
        chart.ChartOpenValues(kind, 3, 10);
    for (int s = 0; s < 3; ++s) {
        for (int p = 0; p < 10; ++p) {
            chart.ChartSetValue(s, p, Hidden);
            chart.ChartSetXValue(s, p, 0);
        }
    }
    chart.ChartCloseValues(Kind::Y);
    chart.ChartCloseValues(Kind::X);
    chart.ChartSetCluster(true);
    chart.ChartSetSeriesLegend(0, "SV");
    chart.ChartSetSeriesLegend(1, "PV");
    chart.ChartSetSeriesLegend(2, "MV");
    chart.ChartSetSeriesAxis(2, ChartWidget::Axis::Y2);
    chart.ChartSetTitle(ChartWidget::TitlePosition::Left, "Temp");
    chart.ChartSetTitle(ChartWidget::TitlePosition::Right, "MV");
    chart.ChartSetTitle(ChartWidget::TitlePosition::Bottom, "Time");
}

/// Sample n (n >= 1) the way the trend appends it. `redraw` false closes only the X block, which
/// stores the data without drawing: used to fill the chart quickly.
void appendSample(ChartWidget& chart, int n, bool redraw = true)
{
    const double sv = 100 + (n / 600) % 5 * 10;
    const double pv = n % 977 == 0 ? Hidden : sv + 5 * std::sin(n * 0.01);
    const double mv = 50 + 40 * std::sin(n * 0.003);
    chart.ChartSetAxisMax(ChartWidget::Axis::X, n);
    for (Kind kind : {Kind::X, Kind::Y})
        chart.ChartOpenValues(kind, 3, n + 1);
    const double values[3] = {sv, pv, mv};
    for (int point : n == 1 ? std::vector<int>{0, 1} : std::vector<int>{n}) {
        for (int s = 0; s < 3; ++s) {
            chart.ChartSetValue(s, point, values[s]);
            chart.ChartSetXValue(s, point, point);
        }
        chart.ChartSetPointLabel(point, timeLabel(point));
    }
    if (redraw)
        chart.ChartCloseValues(Kind::Y);
    chart.ChartCloseValues(Kind::X);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Median milliseconds of one appended sample on each of two charts, appending to them in
/// turn so that a slower spell of a shared machine weighs on both alike. `next` holds each
/// chart's next sample number and is advanced.
std::pair<double, double> pairedAppendMs(ChartWidget& first, ChartWidget& second, int next[2],
                                         int count, bool redraw)
{
    std::vector<double> times[2];
    ChartWidget* charts[2] = {&first, &second};
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 2; ++c) {
            timer.start();
            appendSample(*charts[c], next[c]++, redraw);
            times[c].push_back(timer.nsecsElapsed() / 1e6);
        }
    }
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

    // Two charts of the same size: one at 1,000 points, one at 600,000.
    ChartWidget small, chart;
    for (ChartWidget* each : {&small, &chart}) {
        each->resize(1000, 400);
        each->show();
    }
    QApplication::processEvents();
    for (ChartWidget* each : {&small, &chart}) {
        clearChart(*each);
        each->ChartSet3D(true); // the trend's 3D box starts checked
    }

    constexpr int Small = 1000;
    constexpr int Large = 600'000;
    constexpr int Appends = 300;

    for (int n = 1; n <= Small; ++n)
        appendSample(small, n);
    QElapsedTimer fill;
    fill.start();
    for (int n = 1; n <= Large; ++n)
        appendSample(chart, n, false);
    chart.ChartCloseValues(Kind::Y);
    const double fillS = fill.nsecsElapsed() / 1e9;

    int next[2] = {Small + 1, Large + 1};
    const auto [smallMs, largeMs] = pairedAppendMs(small, chart, next, Appends, true);
    const auto [smallDataMs, largeDataMs] = pairedAppendMs(small, chart, next, Appends, false);
    const int n = next[1];
    chart.ChartCloseValues(Kind::Y);
    const double replotMs = medianReplotMs(chart.plot(), 15);
    chart.ChartSet3D(false);
    const double flatReplotMs = medianReplotMs(chart.plot(), 15);
    chart.ChartSet3D(true);
    const double rss = residentMegabytes();

    std::printf("points at the end: %d (fill to %d took %.1f s)\n", n, Large, fillS);
    std::printf("append with redraw (median): %.3f ms at %d points, %.3f ms at %d points\n",
                smallMs, Small, largeMs, Large);
    std::printf("append data only (median):   %.4f ms at %d points, %.4f ms at %d points (ratio %.2f)\n",
                smallDataMs, Small, largeDataMs, Large, largeDataMs / smallDataMs);
    std::printf("replot at %d points: %.1f ms with depth, %.1f ms flat\n", Large, replotMs,
                flatReplotMs);
    std::printf("trend append ratio: %.2f; replot ms: %.1f; rss MB: %.0f\n", largeMs / smallMs,
                replotMs, rss);
    return 0;
}
