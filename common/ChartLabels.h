#pragma once

#include <QString>
#include <functional>
#include <vector>

/// The per-point texts under a chart's X axis, packed into one character pool: a trend keeps a
/// label for every sample, and one string object per point would cost several times the text.
class ChartLabels
{
public:
    /// Stored labels: points beyond this get no label; a larger index is ignored, not
    /// allocated. Labels made on demand by a source have no such bound.
    static constexpr int MaxPoints = 20'000'000;

    void set(int point, const QString& text);
    /// Labels made on demand for points 0..count-1 instead of stored texts (large data sets).
    /// Setting a single label or clearing drops the source.
    void setSource(std::function<QString(int)> source, int count);
    /// Whether the point has a label (an empty text set on purpose counts).
    bool has(int point) const;
    QString text(int point) const;
    /// Drops the labels of points from `count` on.
    void truncate(int count);
    void clear();
    int size() const { return m_source ? m_sourceCount : static_cast<int>(m_start.size()); }

private:
    void compact();

    static constexpr quint32 Unset = 0xFFFFFFFFu;
    QString m_pool;
    std::vector<quint32> m_start;
    std::vector<quint32> m_length;
    qsizetype m_live = 0; ///< characters of the pool still referenced
    std::function<QString(int)> m_source;
    int m_sourceCount = 0;
};
