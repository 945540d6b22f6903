#pragma once

#include <memory>
#include <qcustomplot.h>

class ChartLabels;

/// X-axis ticker of the chart: whole-number ticks only, each labelled with the text of the point
/// under it. Labels are looked up per tick in view, so a chart of a million labelled points
/// costs a handful of lookups per replot instead of a million text ticks.
class ChartLabelTicker : public QCPAxisTicker
{
public:
    explicit ChartLabelTicker(std::shared_ptr<const ChartLabels> labels);

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;

private:
    std::shared_ptr<const ChartLabels> m_labels;
};
