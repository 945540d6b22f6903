#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

class ChartWidget;

/// The pattern editor's profile chart: prepared once when the editor opens, redrawn with the
/// profile's points after every reload. Both run under the busy pointer.
namespace PatternChart {

/// One series of hidden points, the editor's background, titles "Temp" and "Time".
void prepare(ChartWidget* chart, const QColor& background, bool threeD);
/// The profile's points (time against set value), with the time axis spanning the profile.
void draw(ChartWidget* chart, const QList<QPointF>& points);

} // namespace PatternChart
