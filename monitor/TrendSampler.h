#pragma once

#include <QDateTime>
#include <optional>

/// When the trend graph takes a sample: the running flag, the sample count and the sample
/// time, stepped by the graph timer with the present time passed in.
///
/// The sample time advances by exactly one interval per sample and survives a stop, so after
/// a pause (or while the meter did not answer) samples follow at every tick until it has
/// caught up with the clock.
class TrendSampler
{
public:
    /// What one tick asks of the chart.
    struct Tick
    {
        bool sample = false;     ///< append a sample; the count has already advanced
        bool clearFirst = false; ///< the first sample since a start or clear: clear the chart
    };

    void setRunning(bool running) { m_running = running; }
    bool isRunning() const { return m_running; }
    /// Samples since the graph was last started or cleared.
    int count() const { return m_count; }
    void resetCount() { m_count = 0; }
    /// Forgets the sample time, so the next due tick samples at once and starts a new cadence.
    void resetSampleTime() { m_sampleTime.reset(); }
    std::optional<QDateTime> sampleTime() const { return m_sampleTime; }

    /// One timer tick at `now`; `meterOk` tells whether the meter being polled answered.
    Tick tick(const QDateTime& now, bool meterOk, int intervalSeconds);

private:
    bool m_running = false;
    int m_count = 0;
    std::optional<QDateTime> m_sampleTime;
};
