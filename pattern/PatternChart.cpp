#include "PatternChart.h"

#include "ChartWidget.h"
#include "ColorValue.h"
#include "Numbers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>

namespace PatternChart {

namespace {

constexpr int PreparedPoints = 99;

// Runs a step under the busy pointer; the chart's redraw can take a moment on a slow machine.
template <class F> void withBusyCursor(F&& step)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    step();
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

void prepare(ChartWidget* chart, const QColor& background, bool threeD)
{
    withBusyCursor([&] {
        chart->ChartSetBackColor(ColorValue::fromColor(background));
        chart->ChartOpenValues(ChartWidget::ValueKind::X, 1, PreparedPoints);
        chart->ChartOpenValues(ChartWidget::ValueKind::Y, 1, PreparedPoints);
        for (int i = 0; i < PreparedPoints; ++i) {
            chart->ChartSetValue(0, i, HIDDEN_VALUE);
            chart->ChartSetXValue(0, i, 0);
        }
        chart->ChartCloseValues(ChartWidget::ValueKind::X);
        chart->ChartCloseValues(ChartWidget::ValueKind::Y);
        chart->ChartSetTitle(ChartWidget::TitlePosition::Left,
                             QCoreApplication::translate("frmTQ_PTN", "Temp"));
        chart->ChartSetTitle(ChartWidget::TitlePosition::Bottom,
                             QCoreApplication::translate("frmTQ_PTN", "Time"));
        chart->ChartSet3D(threeD);
    });
}

void draw(ChartWidget* chart, const QList<QPointF>& points)
{
    withBusyCursor([&] {
        const int count = int(points.size());
        chart->ChartOpenValues(ChartWidget::ValueKind::X, 1, count);
        chart->ChartOpenValues(ChartWidget::ValueKind::Y, 1, count);
        for (int i = 0; i < count; ++i) {
            chart->ChartSetXValue(0, i, points[i].x());
            chart->ChartSetValue(0, i, points[i].y());
        }
        // The chart spans its X axis over the point numbers by itself; here X is time, so
        // the axis is set to the profile's length. Closing the values then fits the value
        // axis to the new points and redraws.
        const double last = count > 0 ? points.last().x() : 0;
        chart->ChartSetAxisMin(ChartWidget::Axis::X, 0);
        chart->ChartSetAxisMax(ChartWidget::Axis::X, std::max(last, 1.0));
        chart->ChartCloseValues(ChartWidget::ValueKind::X);
        chart->ChartCloseValues(ChartWidget::ValueKind::Y);
    });
}

} // namespace PatternChart
