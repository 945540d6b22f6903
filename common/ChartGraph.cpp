#include "ChartGraph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

ChartGraph::ChartGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

void ChartGraph::setExternal(const double* values, int count)
{
    m_external = count > 0 ? values : nullptr;
    m_externalCount = m_external ? count : 0;
    mDataContainer->clear();
    m_levels.clear();
}

int ChartGraph::appendExternal(const double* values, int count)
{
    if (!m_external || m_lending || !values || count < m_externalCount) {
        setExternal(values, count);
        return 0;
    }
    // The summary holds complete buckets of points that did not change, so it stays valid and
    // is extended from its end at the next use.
    const int kept = m_externalCount;
    m_external = values;
    m_externalCount = count;
    return kept;
}

template <typename OnBucket, typename OnPoint>
void ChartGraph::walkSummary(int first, int last, int top, OnBucket bucket, OnPoint point) const
{
    for (int i = first; i < last;) {
        // The coarsest summarised bucket that starts here and lies wholly inside the range.
        int level = top;
        for (; level >= 0; --level) {
            const int size = levelSize(level);
            if (i % size == 0 && i + size <= last && i / size < m_levels[level].size())
                break;
        }
        if (level < 0) {
            point(i);
            ++i;
        } else {
            bucket(m_levels[level][i / levelSize(level)]);
            i += levelSize(level);
        }
    }
}

int ChartGraph::pointCount() const
{
    return m_external && !m_lending ? m_externalCount : mDataContainer->size();
}

double ChartGraph::keyAt(int index) const
{
    return m_external && !m_lending ? double(index) : mDataContainer->at(index)->key;
}

double ChartGraph::valueAt(int index) const
{
    if (!m_external || m_lending)
        return mDataContainer->at(index)->value;
    const double value = m_external[index];
    return std::fabs(value) < 1e300 ? value : std::numeric_limits<double>::quiet_NaN();
}

QCPRange ChartGraph::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const
{
    if (!m_external || m_lending)
        return QCPGraph::getKeyRange(foundRange, inSignDomain);
    foundRange = m_externalCount > 0 && inSignDomain != QCP::sdNegative;
    return QCPRange(inSignDomain == QCP::sdPositive ? std::min(1, m_externalCount - 1) : 0,
                    m_externalCount - 1);
}

QCPRange ChartGraph::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                                   const QCPRange& inKeyRange) const
{
    if (!m_external || m_lending)
        return QCPGraph::getValueRange(foundRange, inSignDomain, inKeyRange);
    // Keys are the point indices; an empty key range means all points.
    int first = 0, last = m_externalCount;
    if (inKeyRange != QCPRange()) {
        first = int(std::clamp(std::ceil(inKeyRange.lower), 0.0, double(m_externalCount)));
        last = int(std::clamp(std::floor(inKeyRange.upper) + 1, 0.0, double(m_externalCount)));
    }
    foundRange = false;
    QCPRange range;
    // Points are taken in index order and a tie keeps the earlier value, as buckets do, so the
    // summary's answer is the plain pass's to the bit (0 and -0 included).
    auto widen = [&](double low, double high) {
        if (!foundRange) {
            range.lower = low;
            range.upper = high;
            foundRange = true;
        } else {
            range.lower = std::min(range.lower, low);
            range.upper = std::max(range.upper, high);
        }
    };
    auto widenPoint = [&](int i) {
        const double value = valueAt(i);
        if (std::isnan(value) || (inSignDomain == QCP::sdPositive && value <= 0) ||
            (inSignDomain == QCP::sdNegative && value >= 0))
            return;
        widen(value, value);
    };
    if (inSignDomain != QCP::sdBoth || last - first < 2 * BucketSize) {
        // Buckets keep no extremes per sign; a short range costs little point by point.
        for (int i = first; i < last; ++i)
            widenPoint(i);
        return range;
    }
    extendSummary();
    walkSummary(
        first, last, Levels - 1,
        [&](const Bucket& bucket) {
            if (bucket.low >= 0)
                widen(bucket.lowValue, bucket.highValue);
        },
        widenPoint);
    return range;
}

void ChartGraph::visibleRange(int* first, int* last) const
{
    if (!m_external || m_lending) {
        QCPGraphDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end, QCPDataRange(0, mDataContainer->size()));
        *first = int(begin - mDataContainer->constBegin());
        *last = int(end - mDataContainer->constBegin());
        return;
    }
    const QCPRange view = keyAxis()->range();
    *first = int(std::clamp(std::floor(view.lower) - 1, 0.0, double(m_externalCount)));
    *last = int(std::clamp(std::ceil(view.upper) + 2, 0.0, double(m_externalCount)));
}

void ChartGraph::drawExternalSparse(QCPPainter* painter)
{
    int first = 0, last = 0;
    visibleRange(&first, &last);
    QVector<QCPGraphData> points;
    points.reserve(last - first);
    for (int i = first; i < last; ++i)
        points.append(QCPGraphData(i, valueAt(i)));
    m_lending = true;
    mDataContainer->set(points, true);
    QCPGraph::draw(painter);
    mDataContainer->clear();
    m_lending = false;
}

void ChartGraph::draw(QCPPainter* painter)
{
    if (drawDense(painter))
        return;
    if (m_external) {
        drawExternalSparse(painter);
        return;
    }
    // With several points per pixel the line is a dense band of vertical strokes, where
    // smoothing buys nothing visible and costs most of the replot.
    const bool smooth = antialiased();
    if (pointCount() > 2 && keyAxis()) {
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
        if (share * pointCount() > 2 * pixels)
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

bool ChartGraph::drawDense(QCPPainter* painter)
{
    // Vector output (printing) keeps QCustomPlot's polyline; so do styles this does not draw.
    QCPAxis* keys = keyAxis();
    QCPAxis* values = valueAxis();
    if (!keys || !values || keys->orientation() != Qt::Horizontal || keys->rangeReversed() ||
        mLineStyle != lsLine || !mScatterStyle.isNone() || !mAdaptiveSampling ||
        !selection().isEmpty() || mPen.style() != Qt::SolidLine || mBrush.style() != Qt::NoBrush ||
        painter->modes().testFlag(QCPPainter::pmVectorized) || keys->range().size() <= 0 ||
        pointCount() < 3)
        return false;
    int first = 0, last = 0;
    visibleRange(&first, &last);
    if (last - first < 3)
        return false;
    const double pixels =
        std::fabs(keys->coordToPixel(keyAt(last - 1)) - keys->coordToPixel(keyAt(first)));
    if (last - first <= 2 * std::max(pixels, 1.0))
        return false;

    // A polyline through the reduced points runs down and up every pixel column, so the
    // rasteriser walks each column twice, pixel by pixel, and the ribbon's shifted edge as often
    // again. With several points per pixel the same picture is one span per column: from the
    // column's lowest to its highest point, stretched to the previous point so the line stays
    // joined. Filling those spans costs a fraction of stroking the line.
    QVector<QCPGraphData> lineData;
    reduceColumns(first, last, pixels, &lineData);

    struct Span
    {
        int x;
        int top;
        int bottom;
        int piece; ///< spans of one unbroken stretch of line share a number
    };
    QVector<Span> spans;
    spans.reserve(int(pixels) + 16);
    QVector<QLineF> links; ///< joins wider than a column, drawn as lines
    const QRect area = clipRect();
    const double lowY = area.top() - m_depth - 8.0, highY = area.bottom() + 8.0;
    const double lowX = area.left() - m_depth - 8.0, highX = area.right() + 8.0;
    bool joined = false;
    double lastX = 0, lastY = 0;
    int piece = 0;
    for (const QCPGraphData& point : lineData) {
        const double px = keys->coordToPixel(point.key);
        const double py = values->coordToPixel(point.value);
        if (std::isnan(point.value) || !std::isfinite(px) || !std::isfinite(py)) {
            joined = false;
            continue;
        }
        const int x = int(std::floor(std::clamp(px, lowX, highX)));
        const int lastColumn = int(std::floor(std::clamp(lastX, lowX, highX)));
        const bool near = joined && x - lastColumn <= 1;
        if (joined && !near)
            links.append(QLineF(lastX, lastY, px, py));
        if (!near)
            ++piece;
        const int y = int(std::floor(std::clamp(py, lowY, highY)));
        const int from = near ? int(std::floor(std::clamp(lastY, lowY, highY))) : y;
        if (!spans.isEmpty() && spans.last().x == x && spans.last().piece == piece) {
            spans.last().top = std::min({spans.last().top, y, from});
            spans.last().bottom = std::max({spans.last().bottom, y, from});
        } else {
            spans.append(Span{x, std::min(y, from), std::max(y, from), piece});
        }
        joined = true;
        lastX = px;
        lastY = py;
    }

    // The ribbon sweeps every span up and right by up to m_depth pixels. Within one stretch of
    // line the swept spans overlap, so each column's ribbon is one span as well.
    const QColor colour = mPen.color();
    const QColor shade =
        QColor::fromRgbF(0.55f + 0.27f * colour.redF(), 0.55f + 0.27f * colour.greenF(),
                         0.55f + 0.27f * colour.blueF());
    QVector<QRect> ribbon;
    if (m_depth > 0) {
        ribbon.reserve(spans.size() + m_depth * 4);
        for (int start = 0; start < spans.size();) {
            int stop = start;
            while (stop < spans.size() && spans[stop].piece == spans[start].piece)
                ++stop;
            int window = start;
            for (int x = spans[start].x; x <= spans[stop - 1].x + m_depth; ++x) {
                while (window < stop && spans[window].x < x - m_depth)
                    ++window;
                int top = INT_MAX, bottom = INT_MIN;
                for (int i = window; i < stop && spans[i].x <= x; ++i) {
                    const int rise = x - spans[i].x;
                    top = std::min(top, spans[i].top - rise);
                    bottom = std::max(bottom, spans[i].bottom - rise);
                }
                if (top <= bottom)
                    ribbon.append(QRect(x, top, 1, bottom - top + 1));
            }
            start = stop;
        }
    }
    const int width = std::max(1, int(std::lround(mPen.widthF())));
    QVector<QRect> line;
    line.reserve(spans.size());
    for (const Span& span : spans)
        line.append(QRect(span.x - (width - 1) / 2, span.top - (width - 1) / 2, width,
                          span.bottom - span.top + width));

    painter->save();
    painter->setAntialiasing(false);
    painter->setPen(Qt::NoPen);
    if (m_depth > 0 && !links.isEmpty()) {
        painter->setBrush(shade);
        const QPointF shift(m_depth, -m_depth);
        for (const QLineF& link : links)
            painter->drawPolygon(
                QPolygonF({link.p1(), link.p2(), link.p2() + shift, link.p1() + shift}));
    }
    fillSpans(painter, ribbon, shade, line, colour);
    if (!links.isEmpty()) {
        painter->setPen(mPen);
        painter->drawLines(links);
    }
    painter->restore();
    return true;
}

void ChartGraph::fillSpans(QCPPainter* painter, const QVector<QRect>& ribbon, const QColor& shade,
                           const QVector<QRect>& line, const QColor& colour)
{
    QRect bounds;
    for (const QVector<QRect>* rects : {&ribbon, &line}) {
        for (const QRect& rect : *rects)
            bounds |= rect;
    }
    bounds &= clipRect().adjusted(0, -1, 0, 0);
    if (bounds.isEmpty())
        return;
    const QPaintDevice* device = painter->device();
    const bool plain = painter->transform().type() <= QTransform::TxTranslate && device &&
                       device->devicePixelRatioF() == 1.0 && shade.alpha() == 255 &&
                       colour.alpha() == 255;
    if (!plain) {
        // Scaled or translucent output: the painter fills the spans, slower but exact.
        painter->setBrush(shade);
        painter->drawRects(ribbon);
        painter->setBrush(colour);
        painter->drawRects(line);
        return;
    }
    // Filling 1-pixel-wide rectangles through the painter costs a span call per pixel row;
    // writing the pixels into an image and drawing it once costs a fraction of that.
    if (m_canvas.width() < bounds.width() || m_canvas.height() < bounds.height())
        m_canvas =
            QImage(bounds.size().expandedTo(m_canvas.size()), QImage::Format_ARGB32_Premultiplied);
    const int stride = int(m_canvas.bytesPerLine() / sizeof(QRgb));
    QRgb* pixels = reinterpret_cast<QRgb*>(m_canvas.bits());
    for (int y = 0; y < bounds.height(); ++y)
        std::fill_n(pixels + y * stride, bounds.width(), QRgb(0));
    auto fill = [&](const QVector<QRect>& rects, QRgb value) {
        for (const QRect& rect : rects) {
            const QRect part = (rect & bounds).translated(-bounds.topLeft());
            QRgb* row = pixels + part.top() * stride + part.left();
            if (part.width() == 1) {
                for (int y = part.top(); y <= part.bottom(); ++y, row += stride)
                    *row = value;
            } else {
                for (int y = part.top(); y <= part.bottom(); ++y, row += stride)
                    std::fill_n(row, part.width(), value);
            }
        }
    };
    fill(ribbon, shade.rgba());
    fill(line, colour.rgba());
    painter->drawImage(bounds.topLeft(), m_canvas, QRect(QPoint(0, 0), bounds.size()));
}

int ChartGraph::levelSize(int level)
{
    int size = BucketSize;
    for (int i = 0; i < level; ++i)
        size *= LevelFactor;
    return size;
}

void ChartGraph::extendSummary() const
{
    if (m_levels.size() != Levels)
        m_levels = QVector<QVector<Bucket>>(Levels);
    QVector<Bucket>& finest = m_levels[0];
    const int complete = pointCount() / BucketSize;
    if (finest.size() > complete) {
        for (QVector<Bucket>& level : m_levels)
            level.clear();
    }
    // Points only ever arrive at the end between two replacements, so the buckets already
    // summarised stay valid and only the new complete ones are read.
    // Room for all at the first build only: reserving the exact count again for every new
    // bucket would copy the whole level each time a followed file completes one.
    if (finest.isEmpty())
        finest.reserve(complete);
    for (int b = finest.size(); b < complete; ++b) {
        Bucket bucket;
        bucket.key = keyAt(b * BucketSize);
        for (int i = b * BucketSize; i < (b + 1) * BucketSize; ++i) {
            const double value = valueAt(i);
            if (std::isnan(value)) {
                bucket.gap = true;
            } else if (bucket.low < 0) {
                bucket.low = bucket.high = i;
                bucket.lowValue = bucket.highValue = value;
                bucket.lowKey = bucket.highKey = keyAt(i);
            } else if (value < bucket.lowValue) {
                bucket.low = i;
                bucket.lowValue = value;
                bucket.lowKey = keyAt(i);
            } else if (value > bucket.highValue) {
                bucket.high = i;
                bucket.highValue = value;
                bucket.highKey = keyAt(i);
            }
        }
        finest.append(bucket);
    }
    for (int level = 1; level < Levels; ++level) {
        const QVector<Bucket>& below = m_levels[level - 1];
        QVector<Bucket>& here = m_levels[level];
        for (int b = here.size(); b < below.size() / LevelFactor; ++b) {
            Bucket bucket = below[b * LevelFactor];
            for (int i = b * LevelFactor + 1; i < (b + 1) * LevelFactor; ++i) {
                const Bucket& part = below[i];
                bucket.gap = bucket.gap || part.gap;
                if (part.low >= 0 && (bucket.low < 0 || part.lowValue < bucket.lowValue)) {
                    bucket.low = part.low;
                    bucket.lowValue = part.lowValue;
                    bucket.lowKey = part.lowKey;
                }
                if (part.high >= 0 && (bucket.high < 0 || part.highValue > bucket.highValue)) {
                    bucket.high = part.high;
                    bucket.highValue = part.highValue;
                    bucket.highKey = part.highKey;
                }
            }
            here.append(bucket);
        }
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
    if (!lineData || m_lending || last <= first) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    const double pixels = std::fabs(keyAxis()->coordToPixel(keyAt(std::max(first, last - 1))) -
                                    keyAxis()->coordToPixel(keyAt(first)));
    reduceColumns(first, last, pixels, lineData);
}

void ChartGraph::reduceColumns(int first, int last, double pixels,
                               QVector<QCPGraphData>* lineData) const
{
    // Handed-over data with a few points per pixel is reduced here as well, from the raw
    // values where a bucket would span columns: lending QCustomPlot a copy of every point in
    // view made each redraw cost as much as that copy (a followed file of 100,000 points
    // redrew three times slower than one of 1,000).
    const bool dense = m_external && last - first >= 2 * std::max(pixels, 1.0);
    if (!mAdaptiveSampling || last - first < 8 * BucketSize ||
        (!dense && last - first < 2 * BucketSize * std::max(pixels, 1.0))) {
        // Few points per pixel: QCustomPlot's own reduction over the points themselves.
        if (!m_external) {
            QCPGraph::getOptimizedLineData(lineData, mDataContainer->constBegin() + first,
                                           mDataContainer->constBegin() + last);
            return;
        }
        QCPGraphDataContainer lent;
        QVector<QCPGraphData> points;
        points.reserve(last - first);
        for (int i = first; i < last; ++i)
            points.append(QCPGraphData(i, valueAt(i)));
        lent.set(points, true);
        QCPGraph::getOptimizedLineData(lineData, lent.constBegin(), lent.constEnd());
        return;
    }
    extendSummary();
    lineData->clear();
    lineData->reserve(int(4 * pixels) + 16);

    // Per pixel column the lowest and highest point, in the order they occur. A column holding
    // only hidden points breaks the line; a hidden point narrower than a pixel cannot be seen
    // as a gap and is passed over, as QCustomPlot's own reduction does.
    int column = std::numeric_limits<int>::min();
    int low = -1, high = -1;
    double lowValue = 0, highValue = 0, lowKey = 0, highKey = 0;
    bool gap = false;
    auto flush = [&](double key) {
        if (low >= 0) {
            const QCPGraphData lowest(lowKey, lowValue), highest(highKey, highValue);
            lineData->append(low <= high ? lowest : highest);
            if (low != high)
                lineData->append(low <= high ? highest : lowest);
        } else if (gap) {
            lineData->append(QCPGraphData(key, std::numeric_limits<double>::quiet_NaN()));
        }
        low = high = -1;
        gap = false;
    };
    // The key axis is linear, so a column follows from the key without a call per bucket.
    const double origin = keyAt(first);
    const double originPixel = keyAxis()->coordToPixel(origin);
    const double perKey = keyAxis()->coordToPixel(origin + 1) - originPixel;
    // Buckets carry their extremes with their keys, so the big data array is not touched.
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
            lowKey = bucket.lowKey;
        }
        if (bucket.high >= 0 && (high < 0 || bucket.highValue > highValue)) {
            high = bucket.high;
            highValue = bucket.highValue;
            highKey = bucket.highKey;
        }
    };
    auto takeRaw = [&](int i) {
        Bucket single;
        single.key = single.lowKey = single.highKey = keyAt(i);
        single.lowValue = single.highValue = valueAt(i);
        single.gap = std::isnan(single.lowValue);
        single.low = single.high = single.gap ? -1 : i;
        take(single);
    };

    // The coarsest level whose buckets still fit in a pixel column; a bucket that straddles a
    // column boundary counts in the column of its first point, less than a pixel off.
    const double perPixel = (last - first) / std::max(pixels, 1.0);
    int top = levelSize(0) <= perPixel ? 0 : -1; // -1: raw values only
    while (top + 1 < Levels && levelSize(top + 1) <= perPixel)
        ++top;
    walkSummary(first, last, top, take, takeRaw);
    flush(keyAt(last - 1));
}
