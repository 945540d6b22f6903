#include "ChartLabelTicker.h"

#include "ChartLabels.h"

#include <cmath>

ChartLabelTicker::ChartLabelTicker(std::shared_ptr<const ChartLabels> labels)
    : m_labels(std::move(labels))
{
}

double ChartLabelTicker::getTickStep(const QCPRange& range)
{
    // A point sits on every whole number; a step below one would put ticks between points.
    const double step = QCPAxisTicker::getTickStep(range);
    if (!std::isfinite(step) || step <= 1)
        return 1;
    return std::ceil(step);
}

int ChartLabelTicker::getSubTickCount(double /*tickStep*/)
{
    return 0;
}

QString ChartLabelTicker::getTickLabel(double tick, const QLocale& locale, QChar /*formatChar*/,
                                       int /*precision*/)
{
    if (!std::isfinite(tick) || std::fabs(tick) > 2e9)
        return QString();
    const auto point = static_cast<int>(std::lround(tick));
    if (m_labels && m_labels->has(point))
        return m_labels->text(point);
    // Points without a label (an empty frame, a chart that never labels) show their number.
    return locale.toString(point);
}
