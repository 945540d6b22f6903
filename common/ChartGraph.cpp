#include "ChartGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

ChartGraph::ChartGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

void ChartGraph::draw(QCPPainter* painter)
{
    // With several points per pixel the line is a dense band of vertical strokes, where
    // smoothing buys nothing visible and costs most of the replot.
    const bool smooth = antialiased();
    if (mDataContainer->size() > 2 && keyAxis()) {
        bool found = false;
        const QCPRange keys = getKeyRange(found);
        const QCPRange view = keyAxis()->range();
        const double share =
            found && keys.size() > 0
                ? std::clamp((std::min(view.upper, keys.upper) - std::max(view.lower, keys.lower)) /
                                 keys.size(),
                             0.0, 1.0)
                : 1.0;
        const double pixels = keyAxis()->axisRect()->width();
        if (share * mDataContainer->size() > 2 * pixels)
            setAntialiased(false);
    }
    QCPGraph::draw(painter);
    setAntialiased(smooth);
}

void ChartGraph::drawFill(QCPPainter* painter, QVector<QPointF>* lines) const
{
    if (m_depth > 0 && lines && lines->size() > 1) {
        // The ribbon is a strut from every line point to its copy shifted up and right, plus
        // the shifted copy as the far edge, in a pale shade of the series colour. Where points
        // are dense the struts merge into a band. Aliased thin lines rasterise fast; a filled
        // band polygon over the jagged line of a long trend becomes a self-intersecting outline
        // that takes seconds to fill.
        const QColor colour = pen().color();
        const QColor shade =
            QColor::fromRgbF(0.55f + 0.27f * colour.redF(), 0.55f + 0.27f * colour.greenF(),
                             0.55f + 0.27f * colour.blueF());
        const QPointF shift(m_depth, -m_depth);
        const QVector<QCPDataRange> segments = getNonNanSegments(lines, keyAxis()->orientation());
        QVector<QLineF> struts;
        QPolygonF edge;
        painter->save();
        painter->setAntialiasing(false);
        QPen thin(shade, 0);
        thin.setCosmetic(true);
        painter->setPen(thin);
        painter->setBrush(Qt::NoBrush);
        // A hidden point splits the line; each piece gets its own ribbon so none bridges a gap.
        for (const QCPDataRange& segment : segments) {
            if (segment.size() < 2)
                continue;
            edge.clear();
            for (int i = segment.begin(); i < segment.end(); ++i) {
                const QPointF point = lines->at(i);
                struts.append(QLineF(point, point + shift));
                edge.append(point + shift);
            }
            painter->drawPolyline(edge);
        }
        painter->drawLines(struts);
        painter->restore();
    }
    QCPGraph::drawFill(painter, lines);
}

void ChartGraph::extendSummary() const
{
    const QCPGraphDataContainer& data = *mDataContainer;
    const int complete = data.size() / BucketSize;
    if (m_summary.size() > complete)
        m_summary.clear();
    // Points only ever arrive at the end between two replacements, so the buckets already
    // summarised stay valid and only the new complete ones are read.
    m_summary.reserve(complete);
    for (int b = m_summary.size(); b < complete; ++b) {
        Bucket bucket;
        bucket.key = data.at(b * BucketSize)->key;
        for (int i = b * BucketSize; i < (b + 1) * BucketSize; ++i) {
            const double value = data.at(i)->value;
            if (std::isnan(value)) {
                bucket.gap = true;
            } else if (bucket.low < 0) {
                bucket.low = bucket.high = i;
                bucket.lowValue = bucket.highValue = value;
            } else if (value < bucket.lowValue) {
                bucket.low = i;
                bucket.lowValue = value;
            } else if (value > bucket.highValue) {
                bucket.high = i;
                bucket.highValue = value;
            }
        }
        m_summary.append(bucket);
    }
}

void ChartGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                      const QCPGraphDataContainer::const_iterator& begin,
                                      const QCPGraphDataContainer::const_iterator& end) const
{
    // QCustomPlot's own reduction reads every point in view on every replot, so a trend of
    // hundreds of thousands of points would redraw ever slower. With many points per pixel the
    // reduction works from per-bucket extremes instead and reads each raw point only at the
    // two ends of the view.
    const int first = int(begin - mDataContainer->constBegin());
    const int last = int(end - mDataContainer->constBegin());
    const double pixels =
        std::fabs(keyAxis()->coordToPixel(mDataContainer->at(std::max(first, last - 1))->key) -
                  keyAxis()->coordToPixel(mDataContainer->at(first)->key));
    if (!lineData || !mAdaptiveSampling || last - first < 8 * BucketSize ||
        last - first < 2 * BucketSize * std::max(pixels, 1.0)) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    extendSummary();
    const QCPGraphDataContainer& data = *mDataContainer;
    lineData->clear();
    lineData->reserve(int(4 * pixels) + 16);

    // Per pixel column the lowest and highest point, in the order they occur. A column holding
    // only hidden points breaks the line; a hidden point narrower than a pixel cannot be seen
    // as a gap and is passed over, as QCustomPlot's own reduction does.
    int column = std::numeric_limits<int>::min();
    int low = -1, high = -1;
    double lowValue = 0, highValue = 0;
    bool gap = false;
    auto flush = [&](double key) {
        if (low >= 0) {
            const int a = std::min(low, high), b = std::max(low, high);
            lineData->append(*data.at(a));
            if (b != a)
                lineData->append(*data.at(b));
        } else if (gap) {
            lineData->append(QCPGraphData(key, std::numeric_limits<double>::quiet_NaN()));
        }
        low = high = -1;
        gap = false;
    };
    // The key axis is linear, so a column follows from the key without a call per bucket.
    const double origin = data.at(first)->key;
    const double originPixel = keyAxis()->coordToPixel(origin);
    const double perKey = keyAxis()->coordToPixel(origin + 1) - originPixel;
    // Buckets carry their extremes, so the big data array is touched only where a column's
    // final extremes are copied out.
    auto take = [&](const Bucket& bucket) {
        const int at = int(std::floor(originPixel + (bucket.key - origin) * perKey));
        if (at != column) {
            flush(bucket.key);
            column = at;
        }
        gap = gap || bucket.gap;
        if (bucket.low >= 0 && (low < 0 || bucket.lowValue < lowValue)) {
            low = bucket.low;
            lowValue = bucket.lowValue;
        }
        if (bucket.high >= 0 && (high < 0 || bucket.highValue > highValue)) {
            high = bucket.high;
            highValue = bucket.highValue;
        }
    };
    auto takeRaw = [&](int i) {
        Bucket single;
        single.key = data.at(i)->key;
        single.lowValue = single.highValue = data.at(i)->value;
        single.gap = std::isnan(single.lowValue);
        single.low = single.high = single.gap ? -1 : i;
        take(single);
    };

    const int firstBucket = (first + BucketSize - 1) / BucketSize;
    const int endBucket = std::min(last / BucketSize, int(m_summary.size()));
    int i = first;
    for (; i < std::min(firstBucket * BucketSize, last); ++i)
        takeRaw(i);
    for (int b = firstBucket; b < endBucket; ++b) {
        take(m_summary[b]);
        i = (b + 1) * BucketSize;
    }
    for (; i < last; ++i)
        takeRaw(i);
    flush(data.at(last - 1)->key);
}
