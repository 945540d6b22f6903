/*
 * Keeps one text label per point index, either produced on demand by a source function for points
 * 0 to count-1, or stored as a slice of one shared string pool given by a start and length per
 * point. Setting any single label drops the source. A rewritten label is appended to the pool,
 * leaving its old text behind as waste, and compact() rebuilds the pool from the slices still in
 * use. m_live counts the characters that slices still reference.
 */
#include "ChartLabels.h"

#include <algorithm>

void ChartLabels::setSource(std::function<QString(int)> source, int count)
{
    clear();
    m_source = std::move(source);
    // A null source gets a count of 0, and a negative count is clamped to 0.
    m_sourceCount = m_source ? std::max(count, 0) : 0;
}

void ChartLabels::set(int point, const QString& text)
{
    if (point < 0 || point >= MaxPoints)
        return;
    if (m_source) {
        m_source = nullptr;
        m_sourceCount = 0;
    }
    const auto index = static_cast<size_t>(point);
    // Growing to a far index fills the gap with Unset lengths, so those points report no label.
    if (index >= m_start.size()) {
        m_start.resize(index + 1, 0);
        m_length.resize(index + 1, Unset);
    }
    // The old text's length comes off first, so m_live counts only referenced characters.
    if (m_length[index] != Unset)
        m_live -= m_length[index];
    // The pool only grows on a rewrite; compact() reclaims the old text once waste dominates.
    if (m_pool.size() + text.size() > qsizetype(0x7FFFFFFF))
        compact();
    m_start[index] = static_cast<quint32>(m_pool.size());
    m_length[index] = static_cast<quint32>(text.size());
    m_pool.append(text);
    m_live += text.size();
    // For example, a pool of 5000 characters with 2000 live exceeds both 4096 and 2 × 2000, so it
    // is compacted to 2000.
    if (m_pool.size() > 4096 && m_pool.size() > 2 * m_live)
        compact();
}

bool ChartLabels::has(int point) const
{
    if (m_source)
        return point >= 0 && point < m_sourceCount;
    return point >= 0 && static_cast<size_t>(point) < m_start.size() &&
           m_length[static_cast<size_t>(point)] != Unset;
}

QString ChartLabels::text(int point) const
{
    if (!has(point))
        return QString();
    if (m_source)
        return m_source(point);
    const auto index = static_cast<size_t>(point);
    return m_pool.mid(m_start[index], m_length[index]);
}

void ChartLabels::truncate(int count)
{
    if (count < 0)
        count = 0;
    if (m_source) {
        m_sourceCount = std::min(m_sourceCount, count);
        return;
    }
    if (static_cast<size_t>(count) >= m_start.size())
        return;
    for (size_t i = static_cast<size_t>(count); i < m_start.size(); ++i) {
        if (m_length[i] != Unset)
            m_live -= m_length[i];
    }
    m_start.resize(static_cast<size_t>(count));
    m_length.resize(static_cast<size_t>(count));
    // With no label left, the pool is emptied outright instead of copied.
    if (m_live == 0)
        m_pool.clear();
    else if (m_pool.size() > 2 * m_live)
        compact();
}

void ChartLabels::clear()
{
    m_source = nullptr;
    m_sourceCount = 0;
    m_pool.clear();
    m_start.clear();
    m_length.clear();
    m_live = 0;
}

void ChartLabels::compact()
{
    QString pool;
    pool.reserve(m_live);
    for (size_t i = 0; i < m_start.size(); ++i) {
        if (m_length[i] == Unset)
            continue;
        // Slices are copied in index order, so they end up packed back to back.
        const auto start = static_cast<quint32>(pool.size());
        pool.append(QStringView(m_pool).mid(m_start[i], m_length[i]));
        m_start[i] = start;
    }
    m_pool = pool;
    m_live = m_pool.size();
}
