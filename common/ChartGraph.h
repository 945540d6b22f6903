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
    void dataReplaced() { m_summary.clear(); }

protected:
    void draw(QCPPainter* painter) override;
    void drawFill(QCPPainter* painter, QVector<QPointF>* lines) const override;
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;

private:
    /// Extremes of one run of BucketSize consecutive points, indices into the data.
    struct Bucket
    {
        double key = 0; ///< of the run's first point
        double lowValue = 0;
        double highValue = 0;
        int low = -1; ///< index of the lowest point, -1 when all are hidden
        int high = -1;
        bool gap = false; ///< the run holds a hidden point
    };
    static constexpr int BucketSize = 64;

    void extendSummary() const;

    int m_depth = 0;
    mutable QVector<Bucket> m_summary; ///< one entry per complete bucket of the data
};
