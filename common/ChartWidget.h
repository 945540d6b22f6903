#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class QCustomPlot;
class QPrinter;
class QScrollBar;

/// The line chart all windows draw on: up to a few series against the point index, with
/// per-point labels under the X axis, a secondary Y axis, gaps at HIDDEN_VALUE, a depth view,
/// zoom, a scroll bar, constant lines, mouse tracking and printing. Every operation accepts
/// any argument silently: out-of-range series or points are ignored.
class ChartWidget : public QWidget
{
    Q_OBJECT
public:
    enum class ValueKind { Y, X };
    enum class Axis { Y1, Y2, X };
    enum class TitlePosition { Left, Right, Top, Bottom };
    enum class Orientation { Portrait, Landscape };

    struct ConstantLine
    {
        Axis axis = Axis::X;
        double value = 0;
        int color = 0;  ///< colour value R + 256*G + 65536*B
    };

    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    // Data. A value block is opened for a number of series and points, written, and closed;
    // closing the Y block redraws. Opening keeps the values already there, so a caller that
    // grows the block by one point and writes only that point costs one point, not all.
    void ChartOpenValues(ValueKind kind, int seriesCount, int pointCount);
    void ChartCloseValues(ValueKind kind);
    void ChartSetValue(int series, int point, double value);
    void ChartSetXValue(int series, int point, double value);
    /// Series 0..2 (PV, SV, MV) over points 0..m-1 with label k under point k.
    void ChartSetData(const QVector<double>& pv, const QVector<double>& sv,
                      const QVector<double>& mv, const QStringList& labels);

    /// Gives the label of a point; asked only for the points under the ticks in view.
    using LabelSource = std::function<QString(int point)>;
    /// As above for large data: the chart draws straight from the caller's arrays (no copy),
    /// which must stay valid until the next ChartSetData or ChartOpenValues; labels are made
    /// on demand by `labels`. Does not redraw: call ChartRefresh once the titles and scales
    /// are set.
    void ChartSetData(const double* pv, const double* sv, const double* mv, int count,
                      LabelSource labels);
    void ChartSetPointLabel(int point, const QString& text);
    /// Large data that grew at its end (a file being followed): the caller's arrays, which may
    /// have moved, now hold `count` points, and the points handed over before are unchanged.
    /// Only the new points are read (value ranges, drawing summary), so the cost does not grow
    /// with the data. The labels' source stays and now covers `count` points. When the X range
    /// showed the last point before, it moves on to show the new last point: the whole data
    /// while the X range is still the automatic one (the whole data), otherwise (zoomed or
    /// scrolled) keeping its width. Y axes still automatic are fitted to all points. Redraws.
    void ChartAppendData(const double* pv, const double* sv, const double* mv, int count);

    // Series and axes.
    void ChartSetSeriesLegend(int series, const QString& text);
    void ChartSetSeriesAxis(int series, Axis axis);
    void ChartSetSeriesVisible(int series, bool visible);
    void ChartSetSeriesColor(int series, int color);
    int ChartGetSeriesColor(int series) const;
    void ChartSetTitle(TitlePosition position, const QString& text);
    QString ChartGetTitle(TitlePosition position) const;
    void ChartSetAxisMin(Axis axis, double value);
    void ChartSetAxisMax(Axis axis, double value);
    double ChartGetAxisMin(Axis axis) const;
    double ChartGetAxisMax(Axis axis) const;
    /// Decimals of the Y1 tick labels, 0..4.
    void ChartSetAxisDecimals(int decimals);
    /// Scales both Y axes to the data in view.
    void ChartAutoScale();

    // Appearance and interaction.
    void ChartSetBackColor(int color);
    void ChartSet3D(bool on);
    void ChartSetCluster(bool on);
    void ChartSetZoom(bool on);
    void ChartSetScrollBar(bool on);
    /// 1..3 pixels, all series.
    void ChartSetLineWidth(int width);
    void ChartSetConstantLines(const ConstantLine& first, const ConstantLine& second);
    /// Cursor line `which` (0 = A, 1 = B): a vertical line at a point index in a colour
    /// (R + 256*G + 65536*B), labelled "A" or "B" at its top; HIDDEN_VALUE removes it. Both
    /// are independent of the two constant lines. Redraws.
    void ChartSetCursorLine(int which, double point, int color);
    void ChartSetMouseTracking(bool on);
    /// The value under a pixel of the plot: the point index on X, the value on Y1 or Y2.
    double ChartPixelToValue(int x, int y, Axis axis) const;
    void ChartRefresh();
    /// Prints the chart onto the printer's page within the margins (inches). False when
    /// nothing was printed: no printer, no room within the margins, or the printer (or its
    /// output file) could not be started.
    bool ChartPrint(QPrinter* printer, double top, double bottom, double left, double right,
                    Orientation orientation);

    /// The plot underneath, for tests and for the few callers that draw on it.
    QCustomPlot* plot() const;

signals:
    /// The pointer moved over the plot (pixels in the chart's coordinates); only while
    /// mouse tracking is on.
    void pointerMoved(int x, int y);
    /// A click on the plot (press and release within a few pixels, so a zoom rectangle
    /// dragged is no click) with the left or right button, in the chart's pixel coordinates.
    /// Always reported, whether mouse tracking is on or not.
    void pointerClicked(int x, int y, Qt::MouseButton button);

private:
    struct Private;
    Private* d;
};
