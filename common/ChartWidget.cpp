#include "ChartWidget.h"

#include "ChartGraph.h"
#include "ChartLabelTicker.h"
#include "ChartLabels.h"
#include "ColorValue.h"
#include "Numbers.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMetaProperty>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <qcustomplot.h>
#include <vector>

namespace {

// Requests beyond these are nonsense from a caller (no window shows them) and are ignored
// rather than allowed to exhaust memory. They bound what the chart copies into its own store;
// data handed over by pointer is not copied and has no such bound.
constexpr int MaxSeries = 16;
constexpr int MaxPoints = ChartLabels::MaxPoints;
constexpr qint64 MaxValues = 40'000'000;

constexpr int DepthStep = 5;  ///< ribbon depth in pixels per depth layer
constexpr int ClickSlack = 3; ///< pixels a pointer may move between press and release of a click
constexpr int CursorLineWidth = 2;

const int DefaultColors[] = {0x0000FF, 0xFF0000, 0x008000, 0x800080, 0x008080, 0x808000,
                             0xFF00FF, 0x000080, 0x00C0C0, 0x804000, 0x404040, 0xC00000,
                             0x00A000, 0x0000A0, 0xA000A0, 0x606000};

/// Anything at or above 1e300 in size is the hidden marker (or worse); NaN makes the graph
/// leave a gap there instead of joining the neighbours.
bool isHiddenValue(double value)
{
    return !(std::fabs(value) < 1e300);
}

bool isUsableLimit(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1e250;
}

/// While it lives, every font of the plot (axes, titles, legend, text items) is set to the
/// pixel size it has on screen. The plot's fonts are in points, and a painter resolves points
/// at its device's resolution: on a 1200 dpi printer a 9 pt label would be 150 pixels tall in
/// a layout sized for 12, and the page transform would then enlarge it a dozen times over.
/// In pixels the text keeps the size the layout was computed for, and scales with the rest.
class ScreenPixelFonts
{
public:
    explicit ScreenPixelFonts(QCustomPlot* plot)
    {
        for (QCPLayerable* part : plot->findChildren<QCPLayerable*>()) {
            const QMetaObject* meta = part->metaObject();
            for (int i = 0; i < meta->propertyCount(); ++i) {
                const QMetaProperty property = meta->property(i);
                if (property.metaType().id() == QMetaType::QFont && property.isWritable())
                    m_fonts.push_back({part, property, property.read(part).value<QFont>()});
            }
        }
        // All originals are read before any is set: a legend hands its font on to its items.
        for (const Saved& saved : m_fonts) {
            if (saved.font.pixelSize() > 0)
                continue;
            QFont pinned = saved.font;
            pinned.setPixelSize(QFontInfo(saved.font).pixelSize());
            saved.property.write(saved.owner, pinned);
        }
    }
    ~ScreenPixelFonts()
    {
        // In the order read, so a legend's font goes back before its items' own.
        for (const Saved& saved : m_fonts)
            saved.property.write(saved.owner, saved.font);
    }
    ScreenPixelFonts(const ScreenPixelFonts&) = delete;
    ScreenPixelFonts& operator=(const ScreenPixelFonts&) = delete;

private:
    struct Saved
    {
        QCPLayerable* owner;
        QMetaProperty property;
        QFont font;
    };
    std::vector<Saved> m_fonts;
};

struct SeriesStyle
{
    QString legend;
    ChartWidget::Axis axis = ChartWidget::Axis::Y1;
    bool visible = true;
    int color = 0;
};

/// One series as the callers wrote it, and how much of it the graph already holds.
struct SeriesData
{
    QVector<double> y;
    QVector<double> x;
    int pushed = 0;           ///< points 0..pushed-1 are in the graph as they are here
    int dirtyFrom = INT_MAX;  ///< lowest point below `pushed` rewritten since the last push
    double low = 0, high = 0; ///< value range of the drawn points, for automatic scaling
    bool hasRange = false;
    /// The graph reads the points from the caller's array (large data handed over in one
    /// piece); y and x are empty until a caller opens a value block on it again.
    bool external = false;

    void widenRange(double value)
    {
        if (std::isnan(value))
            return;
        if (!hasRange) {
            low = high = value;
            hasRange = true;
        } else {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
};

} // namespace

struct ChartWidget::Private
{
    ChartWidget* q = nullptr;
    QCustomPlot* plot = nullptr;
    QScrollBar* scrollBar = nullptr;
    QCPTextElement* topTitle = nullptr;
    QCPItemStraightLine* constantLines[2] = {nullptr, nullptr};
    QCPItemStraightLine* cursorLines[2] = {nullptr, nullptr};
    QCPItemText* cursorTexts[2] = {nullptr, nullptr};
    std::shared_ptr<ChartLabels> labels = std::make_shared<ChartLabels>();
    /// The label source last handed over with data, while the labels still come from it; an
    /// append extends it to the new points.
    LabelSource labelSource;
    QSharedPointer<ChartLabelTicker> xTicker;

    SeriesStyle styles[MaxSeries];
    QVector<SeriesData> series;
    QVector<ChartGraph*> graphs;
    int pointCount = 0;

    QString titles[4];
    bool autoX = true, autoY1 = true, autoY2 = true;
    bool depthOn = false, cluster = false, zoom = false, scrollOn = false, tracking = false;
    int lineWidth = 1;

    /// A press on the plot that may become a click: where (in the plot's pixels) and with
    /// which button; `pressed` is cleared once the pointer strays too far.
    QPoint pressAt;
    Qt::MouseButton pressButton = Qt::NoButton;
    bool pressed = false;

    QCPAxis* valueAxis(Axis axis) const { return axis == Axis::Y2 ? plot->yAxis2 : plot->yAxis; }
    QCPAxis* anyAxis(Axis axis) const
    {
        switch (axis) {
        case Axis::X:
            return plot->xAxis;
        case Axis::Y2:
            return plot->yAxis2;
        case Axis::Y1:
            break;
        }
        return plot->yAxis;
    }

    void setSeriesCount(int count);
    void setPointCount(int count);
    void internalize(int index);
    void applyStyle(int index);
    void applyDepth();
    void updateY2Visibility();
    void updateLegend();
    QCPGraphData pointData(const SeriesData& data, int point) const;
    void push(int index);
    void pushAll();
    /// Fits the axes that are automatic to the kept value ranges; X only when `withX`.
    void autoRange(bool withX = true);
    void updateScrollBar();
};

void ChartWidget::Private::setSeriesCount(int count)
{
    while (graphs.size() > count) {
        plot->removeGraph(graphs.takeLast());
        series.removeLast();
    }
    while (graphs.size() < count) {
        auto* graph = new ChartGraph(plot->xAxis, plot->yAxis);
        graphs.append(graph);
        SeriesData data;
        data.y.fill(HIDDEN_VALUE, pointCount);
        data.x.resize(pointCount);
        for (int i = 0; i < pointCount; ++i)
            data.x[i] = i;
        series.append(data);
        applyStyle(graphs.size() - 1);
    }
    // The first series is the nearest in depth and the one read most (PV): it is drawn last,
    // so the ribbons of the series behind it never cover its line.
    QCPLayer* main = plot->layer(QStringLiteral("main"));
    QCPLayer* aside = plot->layer(QStringLiteral("background"));
    for (int i = graphs.size() - 1; i >= 0; --i) {
        graphs[i]->setLayer(aside);
        graphs[i]->setLayer(main);
    }
    applyDepth();
    updateY2Visibility();
    updateLegend();
}

void ChartWidget::Private::setPointCount(int count)
{
    if (count == pointCount)
        return;
    for (SeriesData& data : series) {
        if (data.external)
            continue;
        const int old = data.y.size();
        data.y.resize(count);
        data.x.resize(count);
        for (int i = old; i < count; ++i) {
            data.y[i] = HIDDEN_VALUE;
            data.x[i] = i;
        }
    }
    if (count < pointCount) {
        // A shrinking block is a fresh start (the trend clears this way): old labels and the
        // caller's X range belong to the points that are gone.
        labels->truncate(count);
        autoX = true;
    }
    pointCount = count;
}

void ChartWidget::Private::internalize(int index)
{
    // A value block opened on handed-over data: copy the graph's points back so the block
    // starts from what is drawn, as it does for data written point by point.
    SeriesData& data = series[index];
    if (!data.external)
        return;
    ChartGraph* graph = graphs[index];
    const int have = graph->pointCount();
    data.y.fill(HIDDEN_VALUE, pointCount);
    data.x.resize(pointCount);
    for (int i = 0; i < pointCount; ++i) {
        const double value = i < have ? graph->valueAt(i) : HIDDEN_VALUE;
        data.y[i] = std::isnan(value) ? HIDDEN_VALUE : value;
        data.x[i] = i;
    }
    graph->setExternal(nullptr, 0);
    // Everything is pushed afresh from the copy.
    data.pushed = 0;
    data.dirtyFrom = INT_MAX;
    data.external = false;
}

void ChartWidget::Private::applyStyle(int index)
{
    if (index < 0 || index >= graphs.size())
        return;
    ChartGraph* graph = graphs[index];
    const SeriesStyle& style = styles[index];
    graph->setPen(QPen(ColorValue::toColor(style.color), lineWidth));
    graph->setValueAxis(valueAxis(style.axis));
    graph->setVisible(style.visible);
    graph->setName(style.legend);
}

void ChartWidget::Private::applyDepth()
{
    for (int i = 0; i < graphs.size(); ++i)
        graphs[i]->setDepth(!depthOn ? 0 : DepthStep * (cluster ? i + 1 : 1));
}

void ChartWidget::Private::updateY2Visibility()
{
    bool used = false;
    for (int i = 0; i < graphs.size(); ++i)
        used = used || styles[i].axis == Axis::Y2;
    plot->yAxis2->setVisible(used);
}

void ChartWidget::Private::updateLegend()
{
    bool any = false;
    for (ChartGraph* graph : graphs) {
        if (graph->name().isEmpty()) {
            graph->removeFromLegend();
        } else {
            graph->addToLegend();
            any = true;
        }
    }
    plot->legend->setVisible(any);
}

QCPGraphData ChartWidget::Private::pointData(const SeriesData& data, int point) const
{
    const double x = data.x[point];
    const double y = data.y[point];
    // A point without a usable X stays at its index, so the graph's key order stays sane.
    if (isHiddenValue(x))
        return QCPGraphData(point, std::numeric_limits<double>::quiet_NaN());
    return QCPGraphData(x, isHiddenValue(y) ? std::numeric_limits<double>::quiet_NaN() : y);
}

void ChartWidget::Private::push(int index)
{
    SeriesData& data = series[index];
    if (data.external)
        return;
    QCPGraphDataContainer* container = graphs[index]->data().data();
    const int count = data.y.size();
    bool rebuild = data.dirtyFrom < data.pushed || count < data.pushed;
    if (!rebuild && count > data.pushed) {
        // The common case, a trend growing by one sample: hand over only the new points, so
        // the cost of an append does not grow with the chart.
        QVector<QCPGraphData> added;
        added.reserve(count - data.pushed);
        double lastKey = container->isEmpty() ? -std::numeric_limits<double>::infinity()
                                              : (container->constEnd() - 1)->key;
        for (int i = data.pushed; i < count && !rebuild; ++i) {
            const QCPGraphData point = pointData(data, i);
            rebuild = point.key < lastKey;
            lastKey = point.key;
            added.append(point);
        }
        if (!rebuild) {
            container->add(added, true);
            for (const QCPGraphData& point : added)
                data.widenRange(point.value);
        }
    }
    if (rebuild) {
        QVector<QCPGraphData> all;
        all.reserve(count);
        bool sorted = true;
        data.hasRange = false;
        for (int i = 0; i < count; ++i) {
            all.append(pointData(data, i));
            sorted = sorted && (i == 0 || all[i - 1].key <= all[i].key);
            data.widenRange(all[i].value);
        }
        container->set(all, sorted);
        graphs[index]->dataReplaced();
    }
    data.pushed = count;
    data.dirtyFrom = INT_MAX;
}

void ChartWidget::Private::pushAll()
{
    for (int i = 0; i < series.size(); ++i)
        push(i);
}

void ChartWidget::Private::autoRange(bool withX)
{
    // Scaling works from the ranges kept while pushing, never from a pass over all points.
    auto fit = [this](QCPAxis* axis, Axis which) {
        bool found = false;
        double low = 0, high = 0;
        for (int i = 0; i < series.size(); ++i) {
            if (!styles[i].visible || (styles[i].axis == Axis::Y2) != (which == Axis::Y2) ||
                !series[i].hasRange)
                continue;
            low = found ? std::min(low, series[i].low) : series[i].low;
            high = found ? std::max(high, series[i].high) : series[i].high;
            found = true;
        }
        if (!found)
            return;
        double margin = (high - low) * 0.05;
        if (!(margin > 0))
            margin = low == 0 ? 1 : std::fabs(low) * 0.1;
        axis->setRange(low - margin, high + margin);
    };
    if (autoY1)
        fit(plot->yAxis, Axis::Y1);
    if (autoY2)
        fit(plot->yAxis2, Axis::Y2);
    if (autoX && withX)
        plot->xAxis->setRange(0, std::max(pointCount - 1, 1));
}

void ChartWidget::Private::updateScrollBar()
{
    if (!scrollOn)
        return;
    const QCPRange view = plot->xAxis->range();
    const double width = std::clamp(view.size(), 1.0, double(INT_MAX / 2));
    const double last = std::max(pointCount - 1, 0);
    const QSignalBlocker blocker(scrollBar);
    scrollBar->setRange(0, int(std::max(0.0, last - width)));
    scrollBar->setPageStep(int(width));
    scrollBar->setValue(int(std::clamp(view.lower, 0.0, double(INT_MAX / 2))));
}

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent), d(new Private)
{
    d->q = this;
    for (int i = 0; i < MaxSeries; ++i)
        d->styles[i].color = DefaultColors[i];

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->plot = new QCustomPlot(this);
    d->scrollBar = new QScrollBar(Qt::Horizontal, this);
    d->scrollBar->hide();
    layout->addWidget(d->plot, 1);
    layout->addWidget(d->scrollBar);

    QCustomPlot* plot = d->plot;
    plot->axisRect()->setBackground(Qt::white);
    d->xTicker = QSharedPointer<ChartLabelTicker>::create(d->labels);
    plot->xAxis->setTicker(d->xTicker);
    plot->xAxis->setRange(0, 9);
    plot->yAxis2->setTickLabels(true);
    plot->legend->setVisible(false);
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);

    // The label ticker's tick count follows the axis length and the width of the labels in
    // view, so neither "HH:MM:SS" nor a whole date and time overlap however wide the window is.
    connect(plot, &QCustomPlot::beforeReplot, this, [this] {
        QCPAxis* x = d->plot->xAxis;
        const int width = d->plot->axisRect()->width();
        const QFontMetrics metrics(x->tickLabelFont());
        int widest = metrics.horizontalAdvance(QStringLiteral("00:00:00"));
        const double lower = std::max(0.0, std::floor(x->range().lower));
        const double upper = std::min(double(d->labels->size() - 1), std::ceil(x->range().upper));
        // A few labels across the view stand for all: they share one form.
        for (int i = 0; i < 3 && upper >= lower; ++i) {
            const int point = int(lower + (upper - lower) * i / 2);
            if (d->labels->has(point))
                widest = std::max(widest, metrics.horizontalAdvance(d->labels->text(point)));
        }
        d->xTicker->setTickCount(std::max(2, width / (widest + 24)));
    });
    connect(plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { d->updateScrollBar(); });
    connect(d->scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        const double width = d->plot->xAxis->range().size();
        d->plot->xAxis->setRange(value, value + width);
        d->plot->replot();
    });
    connect(plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        // QCustomPlot's own rule for a click: within 3 pixels of the press all the way, so a
        // zoom rectangle dragged out and back is no click either.
        if (d->pressed && (at - d->pressAt).manhattanLength() > ClickSlack)
            d->pressed = false;
        if (!d->tracking)
            return;
        const QPoint pos = d->plot->mapTo(this, at);
        emit pointerMoved(pos.x(), pos.y());
    });
    // A second press in quick succession arrives as a double click; it starts a click too, so
    // two quick clicks (A, then B) are both reported.
    auto press = [this](QMouseEvent* event) {
        d->pressAt = event->position().toPoint();
        d->pressButton = event->button();
        d->pressed = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    };
    connect(plot, &QCustomPlot::mousePress, this, press);
    connect(plot, &QCustomPlot::mouseDoubleClick, this, press);
    connect(plot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* event) {
        const bool click =
            d->pressed && event->button() == d->pressButton &&
            (event->position().toPoint() - d->pressAt).manhattanLength() <= ClickSlack;
        d->pressed = false;
        if (!click)
            return;
        const QPoint pos = d->plot->mapTo(this, d->pressAt);
        emit pointerClicked(pos.x(), pos.y(), d->pressButton);
    });
}

ChartWidget::~ChartWidget()
{
    delete d;
}

void ChartWidget::ChartOpenValues(ValueKind /*kind*/, int seriesCount, int pointCount)
{
    // X and Y values share one block: the callers always open both with the same size.
    if (seriesCount < 0 || seriesCount > MaxSeries || pointCount < 0 || pointCount > MaxPoints ||
        qint64(seriesCount) * pointCount > MaxValues)
        return;
    if (seriesCount != d->graphs.size())
        d->setSeriesCount(seriesCount);
    for (int i = 0; i < d->series.size(); ++i)
        d->internalize(i);
    d->setPointCount(pointCount);
}

void ChartWidget::ChartCloseValues(ValueKind kind)
{
    d->pushAll();
    if (kind != ValueKind::Y)
        return;
    d->autoRange();
    d->updateScrollBar();
    d->plot->replot();
}

void ChartWidget::ChartSetValue(int series, int point, double value)
{
    if (series < 0 || series >= d->series.size() || point < 0 ||
        point >= d->series[series].y.size())
        return;
    SeriesData& values = d->series[series];
    values.y[point] = value;
    values.dirtyFrom = std::min(values.dirtyFrom, point);
}

void ChartWidget::ChartSetXValue(int series, int point, double value)
{
    if (series < 0 || series >= d->series.size() || point < 0 ||
        point >= d->series[series].x.size())
        return;
    SeriesData& values = d->series[series];
    values.x[point] = value;
    values.dirtyFrom = std::min(values.dirtyFrom, point);
}

void ChartWidget::ChartSetData(const QVector<double>& pv, const QVector<double>& sv,
                               const QVector<double>& mv, const QStringList& labels)
{
    // Sequences of unequal length are padded with hidden points rather than cut.
    const qsizetype longest = std::max({pv.size(), sv.size(), mv.size(), labels.size()});
    if (longest > MaxPoints || 3 * longest > MaxValues)
        return;
    const int count = int(longest);
    d->labels->clear();
    d->labelSource = nullptr;
    for (int i = 0; i < d->series.size(); ++i) {
        SeriesData& values = d->series[i];
        if (values.external) {
            d->graphs[i]->setExternal(nullptr, 0);
            values.external = false; // every point is written below
            values.y.clear();
            values.x.clear();
            values.pushed = 0;
        }
    }
    d->setPointCount(0);
    d->setPointCount(count);
    if (d->graphs.size() != 3)
        d->setSeriesCount(3);
    const QVector<double>* sources[3] = {&pv, &sv, &mv};
    for (int s = 0; s < 3; ++s) {
        SeriesData& values = d->series[s];
        for (int i = 0; i < count; ++i) {
            values.y[i] = i < sources[s]->size() ? sources[s]->at(i) : HIDDEN_VALUE;
            values.x[i] = i;
        }
        values.dirtyFrom = 0;
    }
    for (int i = 0; i < labels.size(); ++i)
        d->labels->set(i, labels[i]);
    d->pushAll();
    d->autoX = true;
    d->autoRange();
    d->updateScrollBar();
    d->plot->replot();
}

void ChartWidget::ChartSetData(const double* pv, const double* sv, const double* mv, int count,
                               LabelSource labels)
{
    // No cap here: the chart keeps a pointer to the caller's values and a summary of about a
    // tenth of their size, and asks for labels only for the ticks in view, so no size is worth
    // refusing (a refusal would leave the chart blank).
    if (count < 0)
        return;
    d->labelSource = std::move(labels);
    d->labels->setSource(d->labelSource, count);
    if (d->graphs.size() != 3)
        d->setSeriesCount(3);
    const double* sources[3] = {pv, sv, mv};
    for (int s = 0; s < 3; ++s) {
        SeriesData& kept = d->series[s];
        // The graph reads the caller's array itself: the values are held once, by their owner.
        d->graphs[s]->setExternal(sources[s], sources[s] ? count : 0);
        kept.hasRange = false;
        for (int i = 0; sources[s] && i < count; ++i) {
            if (!isHiddenValue(sources[s][i]))
                kept.widenRange(sources[s][i]);
        }
        kept.y.clear();
        kept.y.squeeze();
        kept.x.clear();
        kept.x.squeeze();
        kept.pushed = count;
        kept.dirtyFrom = INT_MAX;
        kept.external = true;
    }
    d->pointCount = count;
    d->autoX = true;
    d->autoRange();
    d->updateScrollBar();
    // No redraw here: the caller sets titles and scales next and redraws once (ChartRefresh).
}

void ChartWidget::ChartSetPointLabel(int point, const QString& text)
{
    // A stored label replaces the source (as the label store does for any point it accepts).
    if (point >= 0 && point < ChartLabels::MaxPoints)
        d->labelSource = nullptr;
    d->labels->set(point, text);
}

void ChartWidget::ChartAppendData(const double* pv, const double* sv, const double* mv, int count)
{
    if (count < 0)
        return;
    const int oldCount = d->pointCount;
    bool handedOver = d->graphs.size() == 3 && count >= oldCount;
    for (const SeriesData& kept : d->series)
        handedOver = handedOver && kept.external;
    if (!handedOver) {
        // Nothing handed over to grow (values written by blocks or as lists, or no data), or
        // fewer points than before: the arrays replace the data as ChartSetData's pointer form
        // does, with the label source last handed over, if any (stored labels belong to the
        // data replaced), the whole X range, and a redraw.
        ChartSetData(pv, sv, mv, count, d->labelSource);
        d->plot->replot();
        return;
    }
    const double* sources[3] = {pv, sv, mv};
    for (int s = 0; s < 3; ++s) {
        SeriesData& kept = d->series[s];
        // Only the points new to the graph are read; a series that had no values before is
        // new as a whole.
        const int from = d->graphs[s]->appendExternal(sources[s], sources[s] ? count : 0);
        if (from == 0)
            kept.hasRange = false;
        for (int i = from; sources[s] && i < count; ++i) {
            if (!isHiddenValue(sources[s][i]))
                kept.widenRange(sources[s][i]);
        }
        kept.pushed = count;
    }
    if (d->labelSource)
        d->labels->setSource(d->labelSource, count);
    d->pointCount = count;

    // The view follows the end only when it showed the end. A view the operator zoomed or
    // scrolled is no longer the automatic one even while the X range counts as automatic: it
    // keeps its width and its distance from the end.
    QCPAxis* x = d->plot->xAxis;
    const QCPRange view = x->range();
    if (view.upper >= oldCount - 1) {
        const bool automatic =
            d->autoX && view.lower == 0 && view.upper == std::max(oldCount - 1, 1);
        if (automatic)
            x->setRange(0, std::max(count - 1, 1));
        else
            x->setRange(view.lower + (count - oldCount), view.upper + (count - oldCount));
    }
    d->autoRange(false);
    d->updateScrollBar();
    d->plot->replot();
}

void ChartWidget::ChartSetSeriesLegend(int series, const QString& text)
{
    if (series < 0 || series >= MaxSeries)
        return;
    d->styles[series].legend = text;
    d->applyStyle(series);
    d->updateLegend();
}

void ChartWidget::ChartSetSeriesAxis(int series, Axis axis)
{
    if (series < 0 || series >= MaxSeries || axis == Axis::X)
        return;
    d->styles[series].axis = axis;
    d->applyStyle(series);
    d->updateY2Visibility();
}

void ChartWidget::ChartSetSeriesVisible(int series, bool visible)
{
    if (series < 0 || series >= MaxSeries)
        return;
    d->styles[series].visible = visible;
    d->applyStyle(series);
}

void ChartWidget::ChartSetSeriesColor(int series, int color)
{
    if (series < 0 || series >= MaxSeries)
        return;
    d->styles[series].color = color & 0xFFFFFF;
    d->applyStyle(series);
}

int ChartWidget::ChartGetSeriesColor(int series) const
{
    if (series < 0 || series >= MaxSeries)
        return 0;
    return d->styles[series].color;
}

void ChartWidget::ChartSetTitle(TitlePosition position, const QString& text)
{
    d->titles[int(position)] = text;
    switch (position) {
    case TitlePosition::Left:
        d->plot->yAxis->setLabel(text);
        break;
    case TitlePosition::Right:
        d->plot->yAxis2->setLabel(text);
        break;
    case TitlePosition::Bottom:
        d->plot->xAxis->setLabel(text);
        break;
    case TitlePosition::Top:
        // The title row exists only while there is a title, so an untitled chart keeps the
        // height for the plot.
        if (text.isEmpty()) {
            if (d->topTitle) {
                d->plot->plotLayout()->remove(d->topTitle);
                d->plot->plotLayout()->simplify();
                d->topTitle = nullptr;
            }
        } else if (d->topTitle) {
            d->topTitle->setText(text);
        } else {
            d->plot->plotLayout()->insertRow(0);
            d->topTitle =
                new QCPTextElement(d->plot, text, QFont(font().family(), 11, QFont::Bold));
            d->plot->plotLayout()->addElement(0, 0, d->topTitle);
        }
        break;
    }
}

QString ChartWidget::ChartGetTitle(TitlePosition position) const
{
    const int index = int(position);
    return index >= 0 && index < 4 ? d->titles[index] : QString();
}

void ChartWidget::ChartSetAxisMin(Axis axis, double value)
{
    if (!isUsableLimit(value))
        return;
    QCPAxis* target = d->anyAxis(axis);
    target->setRange(value, std::max(target->range().upper, value + 1e-9));
    (axis == Axis::X ? d->autoX : axis == Axis::Y2 ? d->autoY2 : d->autoY1) = false;
    d->updateScrollBar();
}

void ChartWidget::ChartSetAxisMax(Axis axis, double value)
{
    if (!isUsableLimit(value))
        return;
    QCPAxis* target = d->anyAxis(axis);
    target->setRange(std::min(target->range().lower, value - 1e-9), value);
    (axis == Axis::X ? d->autoX : axis == Axis::Y2 ? d->autoY2 : d->autoY1) = false;
    d->updateScrollBar();
}

double ChartWidget::ChartGetAxisMin(Axis axis) const
{
    return d->anyAxis(axis)->range().lower;
}

double ChartWidget::ChartGetAxisMax(Axis axis) const
{
    return d->anyAxis(axis)->range().upper;
}

void ChartWidget::ChartSetAxisDecimals(int decimals)
{
    d->plot->yAxis->setNumberFormat("f");
    d->plot->yAxis->setNumberPrecision(std::clamp(decimals, 0, 4));
}

void ChartWidget::ChartAutoScale()
{
    const QCPRange inView = d->plot->xAxis->range();
    auto fit = [&](QCPAxis* axis) {
        bool any = false;
        QCPRange total;
        for (ChartGraph* graph : d->graphs) {
            if (graph->valueAxis() != axis || !graph->visible())
                continue;
            bool found = false;
            // The graph's own range search skips NaN, so hidden points do not stretch the axis.
            const QCPRange range = graph->getValueRange(found, QCP::sdBoth, inView);
            if (!found)
                continue;
            if (!any)
                total = range;
            else
                total.expand(range);
            any = true;
        }
        if (!any)
            return;
        if (total.size() <= 0)
            total = QCPRange(total.lower - 1, total.upper + 1);
        axis->setRange(total);
    };
    fit(d->plot->yAxis);
    fit(d->plot->yAxis2);
    d->plot->replot();
}

void ChartWidget::ChartSetBackColor(int color)
{
    const QColor back = ColorValue::toColor(color);
    d->plot->setBackground(back);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, back);
    setPalette(palette);
    setAutoFillBackground(true);
    d->plot->replot();
}

void ChartWidget::ChartSet3D(bool on)
{
    d->depthOn = on;
    d->applyDepth();
    d->plot->replot();
}

void ChartWidget::ChartSetCluster(bool on)
{
    d->cluster = on;
    d->applyDepth();
    d->plot->replot();
}

void ChartWidget::ChartSetZoom(bool on)
{
    d->zoom = on;
    // The wheel zooms through iRangeZoom; a dragged rectangle zooms to what it encloses.
    d->plot->setInteraction(QCP::iRangeZoom, on);
    d->plot->setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
}

void ChartWidget::ChartSetScrollBar(bool on)
{
    d->scrollOn = on;
    d->scrollBar->setVisible(on);
    d->updateScrollBar();
}

void ChartWidget::ChartSetLineWidth(int width)
{
    d->lineWidth = std::clamp(width, 1, 3);
    for (int i = 0; i < d->graphs.size(); ++i)
        d->applyStyle(i);
    d->plot->replot();
}

void ChartWidget::ChartSetConstantLines(const ConstantLine& first, const ConstantLine& second)
{
    const ConstantLine* wanted[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        const ConstantLine& line = *wanted[i];
        QCPItemStraightLine*& item = d->constantLines[i];
        if (!item) {
            item = new QCPItemStraightLine(d->plot);
            item->setSelectable(false);
            // Above the series, which may be created or reordered later.
            item->setLayer(QStringLiteral("axes"));
        }
        item->setPen(QPen(ColorValue::toColor(line.color), 1));
        const bool usable = !isHiddenValue(line.value) && std::isfinite(line.value);
        item->setVisible(usable);
        if (!usable)
            continue;
        QCPAxis* valueAxis = d->valueAxis(line.axis);
        for (QCPItemPosition* position : {item->point1, item->point2}) {
            position->setType(QCPItemPosition::ptPlotCoords);
            position->setAxes(d->plot->xAxis, valueAxis);
        }
        if (line.axis == Axis::X) {
            item->point1->setCoords(line.value, 0);
            item->point2->setCoords(line.value, 1);
        } else {
            item->point1->setCoords(0, line.value);
            item->point2->setCoords(1, line.value);
        }
    }
    d->plot->replot();
}

void ChartWidget::ChartSetCursorLine(int which, double point, int color)
{
    if (which < 0 || which > 1)
        return;
    QCPItemStraightLine*& line = d->cursorLines[which];
    QCPItemText*& text = d->cursorTexts[which];
    if (!line) {
        // Items of their own, so the cursors and the constant lines (the cross line) never
        // disturb each other; on the layer above the series, as the constant lines are.
        line = new QCPItemStraightLine(d->plot);
        line->setSelectable(false);
        line->setLayer(QStringLiteral("axes"));
        for (QCPItemPosition* position : {line->point1, line->point2}) {
            position->setType(QCPItemPosition::ptPlotCoords);
            position->setAxes(d->plot->xAxis, d->plot->yAxis);
        }
        text = new QCPItemText(d->plot);
        text->setSelectable(false);
        text->setLayer(QStringLiteral("axes"));
        text->setText(which == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        QFont font = text->font();
        font.setBold(true);
        text->setFont(font);
        // Centred on the line at the top of the plot, on a white patch so the line does not
        // cross the letter.
        text->position->setTypeX(QCPItemPosition::ptPlotCoords);
        text->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        text->position->setAxes(d->plot->xAxis, d->plot->yAxis);
        text->position->setAxisRect(d->plot->axisRect());
        text->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text->setPadding(QMargins(2, 1, 2, 1));
        text->setBrush(Qt::white);
    }
    const QColor colour = ColorValue::toColor(color);
    line->setPen(QPen(colour, CursorLineWidth));
    text->setColor(colour);
    text->setPen(QPen(colour, 1));
    const bool usable = !isHiddenValue(point) && std::isfinite(point);
    line->setVisible(usable);
    text->setVisible(usable);
    if (usable) {
        line->point1->setCoords(point, 0);
        line->point2->setCoords(point, 1);
        text->position->setCoords(point, 0);
    }
    d->plot->replot();
}

void ChartWidget::ChartSetMouseTracking(bool on)
{
    d->tracking = on;
    d->plot->setMouseTracking(on);
}

double ChartWidget::ChartPixelToValue(int x, int y, Axis axis) const
{
    const QPoint pos = d->plot->mapFrom(this, QPoint(x, y));
    if (axis == Axis::X)
        return d->plot->xAxis->pixelToCoord(pos.x());
    return d->valueAxis(axis)->pixelToCoord(pos.y());
}

void ChartWidget::ChartRefresh()
{
    d->plot->replot();
}

bool ChartWidget::ChartPrint(QPrinter* printer, double top, double bottom, double left,
                             double right, Orientation orientation)
{
    if (!printer)
        return false;
    printer->setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    printer->setFullPage(true);
    // Each side keeps the larger of the margin asked for and the edge this printer cannot
    // reach, so nothing of the chart falls off a real printer's page.
    QPageLayout layout = printer->pageLayout();
    layout.setUnits(QPageLayout::Inch);
    const QMarginsF least = layout.minimumMargins();
    auto inches = [](double value, double atLeast) {
        return std::max(std::isfinite(value) ? std::clamp(value, 0.0, 50.0) : 0.0, atLeast);
    };
    const double dpi = printer->resolution();
    const QRectF page =
        printer->paperRect(QPrinter::DevicePixel)
            .adjusted(inches(left, least.left()) * dpi, inches(top, least.top()) * dpi,
                      -inches(right, least.right()) * dpi, -inches(bottom, least.bottom()) * dpi);
    if (page.width() < 1 || page.height() < 1)
        return false;
    QCPPainter painter;
    if (!painter.begin(printer))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    // Hairlines are one device dot: invisible at a printer's 1200 dpi. Drawn as one screen
    // pixel scaled onto the page, they print as thick as the operator sees them.
    painter.setMode(QCPPainter::pmNonCosmetic);
    // Lay the chart out at screen size and scale it onto the page, so fonts and lines keep the
    // proportions the operator sees instead of shrinking to printer pixels.
    const double logicalWidth = std::max(d->plot->width(), 600);
    const double scale = page.width() / logicalWidth;
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    {
        const ScreenPixelFonts fonts(d->plot);
        d->plot->toPainter(&painter, int(logicalWidth), int(page.height() / scale));
    }
    const bool printed = painter.end();
    // Drawing laid the plot out for the page; lay it out for the window again, or the pointer
    // would be read against the page's axes until the next redraw.
    d->plot->replot();
    return printed;
}

QCustomPlot* ChartWidget::plot() const
{
    return d->plot;
}
