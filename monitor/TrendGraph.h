#pragma once

#include "TrendSampler.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

class ChartWidget;
class LinkEngine;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The live trend of the selected meter under the single-meter panel: SV, PV and MV against
/// time, one point per sample, with its start button, interval box and chart options.
///
/// The values are read from the panel's displays (lblSV, lblPV, lblMV), so the graph draws
/// exactly what the operator sees. The main window's graph timer calls GraphSample.
class TrendGraph : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MinInterval = 1;
    static constexpr int MaxInterval = 60;

    /// `valueSource` holds the displays; `clock` gives the present time (tests pass their own).
    TrendGraph(LinkEngine* engine, QWidget* valueSource,
               std::function<QDateTime()> clock = &QDateTime::currentDateTime,
               QWidget* parent = nullptr);

    /// Empties the chart to a frame of ten hidden points, with legends, axes and titles.
    void ClearChart();
    /// The graph step of each timer tick: appends a sample when one is due.
    void GraphSample();

    /// Sets the running flag; the start button's caption follows it outside program mode.
    void setRunning(bool running);
    bool isRunning() const { return m_sampler.isRunning(); }
    int sampleCount() const { return m_sampler.count(); }
    /// The next sample restarts the chart.
    void resetCount() { m_sampler.resetCount(); }
    /// The port opened: the next sample starts a fresh cadence from the present time.
    void resetSampleTime() { m_sampler.resetSampleTime(); }
    /// In program mode the meter's program runs the graph, so the start button is out of use.
    void setProgramMode(bool programMode);

    ChartWidget* chart() const { return m_chart; }

private:
    void startClicked();
    void clampInterval();
    bool meterAnswers() const;
    int interval() const;
    QString displayText(const char* name) const;
    double pvValue() const;
    void appendSample(const QDateTime& now);
    void setCaption(const QString& caption);

    QPointer<LinkEngine> m_engine;
    QPointer<QWidget> m_values;
    std::function<QDateTime()> m_clock;
    TrendSampler m_sampler;
    bool m_programMode = false;

    QLineEdit* m_interval = nullptr;
    QPushButton* m_start = nullptr;
    QCheckBox* m_scroll = nullptr;
    QCheckBox* m_3d = nullptr;
    ChartWidget* m_chart = nullptr;
};
