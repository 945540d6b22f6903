#include "TrendSampler.h"

TrendSampler::Tick TrendSampler::tick(const QDateTime& now, bool meterOk, int intervalSeconds)
{
    if (!m_running) {
        m_count = 0;
        return {};
    }
    // A meter that does not answer gives no values worth drawing; the sample time stays put so
    // the missed samples are made up once it answers again.
    if (!meterOk)
        return {};
    if (m_sampleTime && m_sampleTime->secsTo(now) <= intervalSeconds)
        return {};
    m_sampleTime = m_sampleTime ? m_sampleTime->addSecs(intervalSeconds) : now;
    Tick result;
    result.sample = true;
    result.clearFirst = m_count == 0;
    ++m_count;
    return result;
}
