#pragma once

#include <qcustomplot.h>

/// A chart series that can also draw a depth ribbon: a pale band from its line to a copy
/// shifted up and right, which gives the flat line a 3D look. The ribbon reuses the line points
/// the graph has already reduced for drawing, so it costs about what the line costs.
class ChartGraph : public QCPGraph
{
public:
    ChartGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

    /// Ribbon depth in pixels; 0 draws the plain line.
    void setDepth(int pixels) { m_depth = pixels; }
    int depth() const { return m_depth; }

    /// To be called whenever the data changed other than by points added at the end, so the
    /// bucket summary is built afresh at the next draw.
    void dataReplaced() { m_levels.clear(); }

    /// Draws `count` values read straight from `values` (point i at key i, a value from 1e300
    /// on as a gap) instead of the graph's own data, which is emptied: large data sets are then
    /// held once, by their owner, not copied into the chart. The array must stay valid until
    /// the next call; nullptr returns to the graph's own data.
    void setExternal(const double* values, int count);
    /// External data that grew at its end: `values`, which may have moved, now holds `count`
    /// points, the first pointCount() of them unchanged. The bucket summary is kept and only
    /// extended, so the old points are not read again. Anything that is not such a growth (no
    /// external data yet, fewer points, no values) starts afresh as setExternal does. Returns
    /// the number of points kept: the values from there on are new to the graph.
    int appendExternal(const double* values, int count);
    bool isExternal() const { return m_external != nullptr; }

    /// The points drawn, from whichever source: count, key and value (NaN for a gap).
    int pointCount() const;
    double keyAt(int index) const;
    double valueAt(int index) const;

    int dataCount() const override { return pointCount(); }
    QCPRange getKeyRange(bool& foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    /// For external data over both signs the extremes come from the bucket summary for the
    /// whole buckets inside the key range, and from the points themselves only at its two
    /// ends, so the cost does not grow with the width of the range. The result is exactly
    /// that of a pass over every point.
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawFill(QCPPainter* painter, QVector<QPointF>* lines) const override;
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;

private:
    /// Extremes of one run of consecutive points, indices into the data.
    struct Bucket
    {
        double key = 0; ///< of the run's first point
        double lowValue = 0;
        double highValue = 0;
        double lowKey = 0; ///< keys of the two extremes
        double highKey = 0;
        int low = -1; ///< index of the lowest point, -1 when all are hidden
        int high = -1;
        bool gap = false; ///< the run holds a hidden point
    };
    static constexpr int BucketSize = 64; ///< points per bucket at the finest level
    static constexpr int LevelFactor = 8; ///< buckets of one level per bucket of the next
    static constexpr int Levels = 4;      ///< 64, 512, 4096 and 32768 points per bucket

    static int levelSize(int level);

    void extendSummary() const;
    /// Walks points first..last-1 in order: each run that a summarised bucket of level `top`
    /// or finer covers wholly (starting on its boundary) goes to `bucket` as one, every other
    /// point to `point` by its index. `top` -1 hands over every point singly.
    template <typename OnBucket, typename OnPoint>
    void walkSummary(int first, int last, int top, OnBucket bucket, OnPoint point) const;
    /// Reduces points first..last-1 to the lowest and highest point per pixel column.
    void reduceColumns(int first, int last, double pixels, QVector<QCPGraphData>* lineData) const;
    /// The points to draw: those in view plus one beyond each end.
    void visibleRange(int* first, int* last) const;
    /// External data with few points per pixel: QCustomPlot draws the points in view, lent to
    /// the graph's own container for the duration of the draw.
    void drawExternalSparse(QCPPainter* painter);
    /// Draws a dense line as one vertical span per pixel column, and its depth ribbon as one
    /// pale span per column. Returns false where this does not apply (printing, other styles),
    /// leaving the drawing to QCustomPlot.
    bool drawDense(QCPPainter* painter);
    /// Fills the ribbon's and the line's column spans, straight into an image where the painter
    /// allows it.
    void fillSpans(QCPPainter* painter, const QVector<QRect>& ribbon, const QColor& shade,
                   const QVector<QRect>& line, const QColor& colour);

    int m_depth = 0;
    /// Per level one entry per complete bucket of the data; each level summarises the one
    /// below, so a view of any width reads about one bucket per pixel column.
    mutable QVector<QVector<Bucket>> m_levels;
    QImage m_canvas; ///< reused for drawing the spans
    const double* m_external = nullptr;
    int m_externalCount = 0;
    bool m_lending = false; ///< the container holds lent external points during a draw
};
