#include "ChartGraph.h"
#include "ChartWidget.h"

#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>
#include <climits>
#include <cmath>
#include <limits>
#include <qcustomplot.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr double Hidden = 1e308;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

/// A chart at a fixed size, shown offscreen so its layout and pixels are real.
struct ShownChart
{
    ChartWidget chart;
    ShownChart()
    {
        chart.resize(640, 420);
        chart.show();
    }
    QImage render()
    {
        chart.plot()->replot();
        return chart.plot()->toPixmap().toImage();
    }
};

bool sameValue(double actual, double expected)
{
    return std::isnan(expected) ? std::isnan(actual) : actual == expected;
}

/// Whether any pixel within `radius` of `at` satisfies `match`.
template <typename Match>
bool anyPixelNear(const QImage& image, QPointF at, int radius, Match match)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(qRound(at.x()) + dx, qRound(at.y()) + dy);
            if (image.rect().contains(p) && match(image.pixelColor(p)))
                return true;
        }
    }
    return false;
}

/// Whether any pixel within `radius` of (x, y) has colour close to `wanted`.
bool colourNear(const QImage& image, QPointF at, QColor wanted, int radius = 3)
{
    return anyPixelNear(image, at, radius, [&wanted](const QColor& c) {
        return std::abs(c.red() - wanted.red()) < 60 && std::abs(c.green() - wanted.green()) < 60 &&
               std::abs(c.blue() - wanted.blue()) < 60;
    });
}

/// Whether a pixel within `radius` of `at` has the hue of `wanted`, a colour of full and empty
/// channels: its full channels all exceed its empty ones clearly, however pale or dark an
/// edge blends it.
bool hueNear(const QImage& image, QPointF at, QColor wanted, int radius)
{
    return anyPixelNear(image, at, radius, [&wanted](const QColor& c) {
        const int have[3] = {c.red(), c.green(), c.blue()};
        const int want[3] = {wanted.red(), wanted.green(), wanted.blue()};
        int full = 255, empty = 0;
        for (int k = 0; k < 3; ++k) {
            if (want[k] > 127)
                full = std::min(full, have[k]);
            else
                empty = std::max(empty, have[k]);
        }
        return full - empty >= 60;
    });
}

/// `count` values at one address that cost two megabytes of memory whatever the count: the
/// address range is tiled with one zero-filled block of a memory file, mapped over and over,
/// and the final tile comes from a second block that ends the values with `last`.
class TiledValues
{
public:
    TiledValues(size_t count, double last) : m_bytes(count * sizeof(double))
    {
        const size_t tiles = (m_bytes + Tile - 1) / Tile;
        const size_t tail = m_bytes - (tiles - 1) * Tile; // bytes of the final tile in use
        m_fd = memfd_create("chart-values", MFD_CLOEXEC);
        void* area = mmap(nullptr, tiles * Tile, PROT_NONE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (m_fd < 0 || area == MAP_FAILED || ftruncate(m_fd, 2 * Tile) != 0 ||
            pwrite(m_fd, &last, sizeof last, off_t(Tile + tail - sizeof last)) != sizeof last)
            return;
        m_area = static_cast<char*>(area);
        m_mapped = tiles * Tile;
        for (size_t t = 0; t < tiles; ++t) {
            const off_t block = t + 1 == tiles ? off_t(Tile) : 0;
            if (mmap(m_area + t * Tile, Tile, PROT_READ, MAP_SHARED | MAP_FIXED, m_fd, block) ==
                MAP_FAILED)
                return;
        }
        m_valid = true;
    }
    ~TiledValues()
    {
        if (m_area)
            munmap(m_area, m_mapped);
        if (m_fd >= 0)
            close(m_fd);
    }
    TiledValues(const TiledValues&) = delete;
    TiledValues& operator=(const TiledValues&) = delete;

    bool isValid() const { return m_valid; }
    const double* data() const { return reinterpret_cast<const double*>(m_area); }

private:
    static constexpr size_t Tile = size_t(1) << 20;
    size_t m_bytes = 0;
    size_t m_mapped = 0;
    char* m_area = nullptr;
    int m_fd = -1;
    bool m_valid = false;
};

QString timeLabel(int second)
{
    return QTime(8, 0).addSecs(second).toString("HH:mm:ss");
}

/// A recorded-looking series of `count` points: a swing with noise, single hidden points and
/// hidden stretches (both signs of the marker), the same for the same seed.
std::vector<double> recordedValues(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<double> values(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        double value = 40 * std::sin(i * 3e-5) + random.bounded(20.0) - 10;
        if (random.bounded(100) == 0)
            value = random.bounded(2) ? Hidden : -Hidden;
        if (random.bounded(5000) == 0)
            value = random.bounded(400.0) - 200; // a lone spike
        if (i % 100'000 >= 4096 && i % 100'000 < 8192 + 100)
            value = Hidden; // whole summary buckets hidden, and a piece beyond
        values[size_t(i)] = value;
    }
    // The extremes of all, planted on both sides of the end of a coarsest summary bucket, so a
    // range that takes one point too many or too few at an end shows it.
    if (count > 65536) {
        values[65535] = 900;
        values[65536] = -900;
    }
    return values;
}

/// The extremes of points first..last-1 by a plain pass, skipping hidden points.
QCPRange plainRange(const std::vector<double>& values, double lower, double upper, bool* found)
{
    const double size = double(values.size());
    const bool all = lower == 0 && upper == 0; // QCustomPlot's "no key range"
    const int first = all ? 0 : int(std::clamp(std::ceil(lower), 0.0, size));
    const int last = all ? int(size) : int(std::clamp(std::floor(upper) + 1, 0.0, size));
    QCPRange range;
    *found = false;
    for (int i = first; i < last; ++i) {
        const double value = values[size_t(i)];
        if (!(std::fabs(value) < 1e300))
            continue;
        range.lower = *found ? std::min(range.lower, value) : value;
        range.upper = *found ? std::max(range.upper, value) : value;
        *found = true;
    }
    return range;
}

/// The three series a followed file grows into. take() hands out their first points in freshly
/// allocated arrays, as a growing data set moves in memory, and frees the arrays handed out
/// before, so a chart that still read them would be caught by the address sanitizer.
struct GrowingData
{
    std::vector<double> full[3];
    std::vector<double> now[3];

    explicit GrowingData(int count)
    {
        for (int s = 0; s < 3; ++s)
            full[s] = recordedValues(count, quint32(7 + s));
    }
    /// Copies the first `count` points into new arrays.
    void take(int count)
    {
        for (int s = 0; s < 3; ++s)
            now[s] = std::vector<double>(full[s].begin(), full[s].begin() + count);
    }
    const double* pv() const { return now[0].data(); }
    const double* sv() const { return now[1].data(); }
    const double* mv() const { return now[2].data(); }
};

} // namespace

class TestChartWidget : public QObject
{
    Q_OBJECT
private slots:
    void hiddenPointLeavesGap_data();
    void hiddenPointLeavesGap();
    void denseSeriesKeepsPeaksAndLongGaps();
    void denseDrawingMatchesPlainLine_data();
    void denseDrawingMatchesPlainLine();
    void appendLikeTrend_data();
    void appendLikeTrend();
    void setDataDrawsThreeSeriesWithLabels();
    void handedOverDataWithLabelsOnDemand();
    void handedOverDataHasNoSizeCap();
    void pixelToValueRoundTrip_data();
    void pixelToValueRoundTrip();
    void constantLinesDrawnWhereAsked();
    void y1DecimalsFixTickLabels_data();
    void y1DecimalsFixTickLabels();
    void autoScaleIgnoresHiddenPoints();
    void valueRangeFromSummaryMatchesPlainPass_data();
    void valueRangeFromSummaryMatchesPlainPass();
    void appendDrawsAsFreshData_data();
    void appendDrawsAsFreshData();
    void appendFollowsTheEnd_data();
    void appendFollowsTheEnd();
    void cursorLinesPlacedAndHidden();
    void clicksReported_data();
    void clicksReported();
    void nonsenseArgumentsAreIgnored();
};

void TestChartWidget::hiddenPointLeavesGap_data()
{
    QTest::addColumn<double>("middle");
    QTest::addColumn<bool>("gap");
    QTest::newRow("hidden marker") << Hidden << true;
    QTest::newRow("anything from 1e300") << 1e301 << true;
    QTest::newRow("NaN") << NaN << true;
    QTest::newRow("ordinary value") << 2.0 << false;
}

void TestChartWidget::hiddenPointLeavesGap()
{
    QFETCH(double, middle);
    QFETCH(bool, gap);
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    chart.ChartSetSeriesColor(0, 255); // pure red
    chart.ChartOpenValues(ChartWidget::ValueKind::Y, 1, 3);
    chart.ChartSetValue(0, 0, 1);
    chart.ChartSetValue(0, 1, middle);
    chart.ChartSetValue(0, 2, 3);
    chart.ChartCloseValues(ChartWidget::ValueKind::Y);
    chart.ChartSetAxisMin(ChartWidget::Axis::Y1, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::Y1, 4);
    chart.ChartSetAxisMin(ChartWidget::Axis::X, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::X, 2);

    QCPGraph* graph = chart.plot()->graph(0);
    QCOMPARE(graph->dataCount(), 3);
    QCOMPARE(std::isnan(graph->data()->at(1)->value), gap);

    // Midway between the neighbours (0,1) and (2,3) a joined line would pass through (1,2).
    const QImage image = shown.render();
    const QPointF midway(chart.plot()->xAxis->coordToPixel(1),
                         chart.plot()->yAxis->coordToPixel(2));
    QCOMPARE(colourNear(image, midway, Qt::red), !gap);
}

void TestChartWidget::denseSeriesKeepsPeaksAndLongGaps()
{
    // Far more points than pixels: the drawing is reduced, and a one-point peak must survive it,
    // as must a hidden stretch wider than a pixel, while a lone hidden point may merge.
    constexpr int Count = 300'000;
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    chart.ChartSet3D(true);
    chart.ChartSetSeriesColor(0, 255);
    chart.ChartOpenValues(ChartWidget::ValueKind::Y, 1, Count);
    for (int p = 0; p < Count; ++p)
        chart.ChartSetValue(0, p, p >= 210'000 && p < 240'000 ? Hidden : 1);
    chart.ChartSetValue(0, 150'001, 9);
    chart.ChartCloseValues(ChartWidget::ValueKind::Y);
    chart.ChartSetAxisMin(ChartWidget::Axis::Y1, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::Y1, 10);

    const QImage image = shown.render();
    QCPAxis* x = chart.plot()->xAxis;
    QCPAxis* y = chart.plot()->yAxis;
    QVERIFY(colourNear(image, QPointF(x->coordToPixel(150'001), y->coordToPixel(8.5)), Qt::red));
    QVERIFY(colourNear(image, QPointF(x->coordToPixel(180'000), y->coordToPixel(1)), Qt::red));
    QVERIFY(!colourNear(image, QPointF(x->coordToPixel(225'000), y->coordToPixel(1)), Qt::red));
}

/// Per pixel column of the plot area, the highest and lowest row whose colour is near one of
/// `wanted` (-1 where none is).
QVector<QPair<int, int>> columnExtents(const QImage& image, const QRect& area,
                                       const QVector<QColor>& wanted)
{
    QVector<QPair<int, int>> extents;
    for (int x = area.left(); x <= area.right(); ++x) {
        int top = -1, bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            const bool match = std::any_of(wanted.begin(), wanted.end(), [&c](QColor w) {
                return std::abs(c.red() - w.red()) < 30 && std::abs(c.green() - w.green()) < 30 &&
                       std::abs(c.blue() - w.blue()) < 30;
            });
            if (match) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        extents.append({top, bottom});
    }
    return extents;
}

void TestChartWidget::denseDrawingMatchesPlainLine_data()
{
    QTest::addColumn<bool>("depth");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<int>("count");
    QTest::newRow("flat") << false << 1 << false << 120'000;
    QTest::newRow("depth") << true << 1 << false << 120'000;
    QTest::newRow("flat, width 3") << false << 3 << false << 120'000;
    // Handed-over arrays with a few points per pixel (raw values per column) and with about a
    // hundred (the finest summary level), and many (coarser levels).
    QTest::newRow("handed over, ~20 a pixel") << true << 1 << true << 12'000;
    QTest::newRow("handed over, ~100 a pixel") << false << 1 << true << 60'000;
    QTest::newRow("handed over, ~200 a pixel") << true << 1 << true << 120'000;
}

void TestChartWidget::denseDrawingMatchesPlainLine()
{
    // A long series is drawn column by column from its bucket summary. The picture must be the
    // one QCustomPlot's plain polyline through every point gives: per pixel column the same
    // extent of line colour and, in 3D, of line and ribbon together.
    QFETCH(bool, depth);
    QFETCH(int, width);
    QFETCH(bool, handedOver);
    QFETCH(int, count);
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    chart.ChartSet3D(depth);
    chart.ChartSetLineWidth(width);
    chart.ChartSetSeriesColor(0, 255); // pure red
    // The same shape at every count: a slow swing, a fast one that fills whole columns,
    // single-point spikes and a gap.
    const double stretch = 120'000.0 / count;
    std::vector<double> values(std::size_t(count), 0.0);
    for (int p = 0; p < count; ++p) {
        const double at = p * stretch;
        double value =
            50 + 30 * std::sin(at * 0.0001) + (at > 60'000 ? 8 * std::sin(at * 0.05) : 0);
        if (p % int(9973 / stretch) == 0)
            value = 95;
        if (at >= 40'000 && at < 44'000)
            value = Hidden;
        values[std::size_t(p)] = value;
    }
    if (handedOver) {
        chart.ChartSetData(values.data(), nullptr, nullptr, count, {});
    } else {
        chart.ChartOpenValues(ChartWidget::ValueKind::Y, 1, count);
        for (int p = 0; p < count; ++p)
            chart.ChartSetValue(0, p, values[std::size_t(p)]);
        chart.ChartCloseValues(ChartWidget::ValueKind::Y);
    }
    chart.ChartSetAxisMin(ChartWidget::Axis::Y1, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::Y1, 100);

    const QImage dense = shown.render();
    if (handedOver) {
        // The plain line is drawn from the chart's own copy of the same points.
        chart.ChartOpenValues(ChartWidget::ValueKind::Y, 1, count);
        for (int p = 0; p < count; ++p)
            chart.ChartSetValue(0, p, values[std::size_t(p)]);
        chart.ChartCloseValues(ChartWidget::ValueKind::Y);
        chart.ChartSetAxisMin(ChartWidget::Axis::Y1, 0);
        chart.ChartSetAxisMax(ChartWidget::Axis::Y1, 100);
    }
    // Without adaptive sampling the graph falls back to QCustomPlot's own line through all points.
    chart.plot()->graph(0)->setAdaptiveSampling(false);
    const QImage plain = shown.render();
    QCOMPARE(dense.size(), plain.size());

    const QRect area = chart.plot()->axisRect()->rect().adjusted(depth ? 20 : 3, 3, -3, -3);
    const QColor shade = QColor::fromRgbF(0.82f, 0.55f, 0.55f);
    QVector<QVector<QColor>> inks{{Qt::red}};
    if (depth)
        inks.append({Qt::red, shade});
    // Thick lines differ by up to their width where the line turns sharply (pen joins).
    const int rows = 1 + width;
    for (const QVector<QColor>& colours : inks) {
        const auto want = columnExtents(plain, area, colours);
        const auto got = columnExtents(dense, area, colours);
        // Each drawing must lie within the other's, give or take a column either way (a summary
        // bucket counts in the column of its first point) and a row or two.
        auto within = [rows](const QVector<QPair<int, int>>& inner,
                             const QVector<QPair<int, int>>& outer, int i) {
            if (inner[i].first < 0)
                return true;
            int top = INT_MAX, bottom = INT_MIN;
            for (int j = std::max(i - 1, 0); j <= std::min(i + 1, int(outer.size()) - 1); ++j) {
                if (outer[j].first >= 0) {
                    top = std::min(top, outer[j].first);
                    bottom = std::max(bottom, outer[j].second);
                }
            }
            return inner[i].first >= top - rows && inner[i].second <= bottom + rows;
        };
        int inked = 0;
        for (int i = 0; i < want.size(); ++i) {
            inked += want[i].first >= 0;
            QVERIFY2(within(got, want, i) && within(want, got, i),
                     qPrintable(QString("%1 colours, column %2: rows %3..%4 instead of %5..%6")
                                    .arg(colours.size())
                                    .arg(area.left() + i)
                                    .arg(got[i].first)
                                    .arg(got[i].second)
                                    .arg(want[i].first)
                                    .arg(want[i].second)));
        }
        QVERIFY(inked > area.width() / 2);
    }
}

void TestChartWidget::appendLikeTrend_data()
{
    QTest::addColumn<int>("rewriteEvery");
    QTest::newRow("new points only") << 0;
    QTest::newRow("old points rewritten now and then") << 97;
}

void TestChartWidget::appendLikeTrend()
{
    QFETCH(int, rewriteEvery);
    using Kind = ChartWidget::ValueKind;
    ShownChart shown;
    ChartWidget& chart = shown.chart;

    // The trend's empty frame: ten hidden points, every X at 0.
    for (Kind kind : {Kind::X, Kind::Y})
        chart.ChartOpenValues(kind, 3, 10);
    for (int s = 0; s < 3; ++s) {
        for (int p = 0; p < 10; ++p) {
            chart.ChartSetValue(s, p, Hidden);
            chart.ChartSetXValue(s, p, 0);
        }
    }
    chart.ChartCloseValues(Kind::Y);
    chart.ChartCloseValues(Kind::X);
    chart.ChartSetSeriesAxis(2, ChartWidget::Axis::Y2);

    QVector<double> expected[3];
    QStringList labels;
    auto writePoint = [&](int point, int sample) {
        const double values[3] = {double(sample % 50), sample % 37 == 0 ? Hidden : sample * 0.25,
                                  (sample * 7) % 100 / 2.0};
        for (int s = 0; s < 3; ++s) {
            chart.ChartSetValue(s, point, values[s]);
            chart.ChartSetXValue(s, point, point);
            if (expected[s].size() <= point)
                expected[s].resize(point + 1);
            expected[s][point] = values[s] == Hidden ? NaN : values[s];
        }
        if (labels.size() <= point)
            labels.resize(point + 1);
        labels[point] = timeLabel(sample);
        chart.ChartSetPointLabel(point, labels[point]);
    };

    for (int n = 1; n <= 1000; ++n) {
        chart.ChartSetAxisMax(ChartWidget::Axis::X, n);
        for (Kind kind : {Kind::X, Kind::Y})
            chart.ChartOpenValues(kind, 3, n + 1);
        if (n == 1)
            writePoint(0, 0);
        writePoint(n, n);
        if (rewriteEvery > 0 && n % rewriteEvery == 0) {
            chart.ChartSetValue(1, n / 2, -5);
            expected[1][n / 2] = -5;
        }
        chart.ChartCloseValues(Kind::Y);
        chart.ChartCloseValues(Kind::X);
    }

    for (int s = 0; s < 3; ++s) {
        QSharedPointer<QCPGraphDataContainer> data = chart.plot()->graph(s)->data();
        QCOMPARE(data->size(), 1001);
        for (int p = 0; p <= 1000; ++p) {
            QCOMPARE(data->at(p)->key, double(p));
            if (!sameValue(data->at(p)->value, expected[s][p]))
                QFAIL(qPrintable(QString("series %1 point %2: %3 instead of %4")
                                     .arg(s)
                                     .arg(p)
                                     .arg(data->at(p)->value)
                                     .arg(expected[s][p])));
        }
    }

    // Whole view and a narrow one: few ticks, each on a point, labelled with that point's label.
    for (const auto& [low, high] : {std::pair{0, 1000}, std::pair{120, 141}}) {
        chart.ChartSetAxisMin(ChartWidget::Axis::X, low);
        chart.ChartSetAxisMax(ChartWidget::Axis::X, high);
        chart.ChartRefresh();
        const QVector<double> ticks = chart.plot()->xAxis->tickVector();
        const QVector<QString> tickLabels = chart.plot()->xAxis->tickVectorLabels();
        QVERIFY(ticks.size() >= 2);
        QVERIFY(ticks.size() < 40);
        for (int i = 0; i < ticks.size(); ++i) {
            QCOMPARE(ticks[i], std::round(ticks[i]));
            const int point = int(ticks[i]);
            if (point >= 0 && point <= 1000)
                QCOMPARE(tickLabels[i], labels[point]);
        }
    }
}

void TestChartWidget::setDataDrawsThreeSeriesWithLabels()
{
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    // Leftovers of an earlier, longer block must not survive the new data.
    chart.ChartOpenValues(ChartWidget::ValueKind::Y, 4, 20);
    chart.ChartSetPointLabel(3, "old");
    chart.ChartCloseValues(ChartWidget::ValueKind::Y);

    const QVector<double> pv{10, Hidden, 12, 13, 14};
    const QVector<double> sv{20, 21, 22, 23, 24};
    const QVector<double> mv{30, 31, 32, 33, 34};
    const QStringList labels{"a", "b", "c", "d", "e"};
    chart.ChartSetData(pv, sv, mv, labels);

    QCustomPlot* plot = chart.plot();
    QCOMPARE(plot->graphCount(), 3);
    const QVector<double>* sources[3] = {&pv, &sv, &mv};
    for (int s = 0; s < 3; ++s) {
        QSharedPointer<QCPGraphDataContainer> data = plot->graph(s)->data();
        QCOMPARE(data->size(), 5);
        for (int p = 0; p < 5; ++p) {
            QCOMPARE(data->at(p)->key, double(p));
            const double want = sources[s]->at(p) == Hidden ? NaN : sources[s]->at(p);
            QVERIFY2(sameValue(data->at(p)->value, want), qPrintable(QString::number(p)));
        }
    }
    QVERIFY(plot->xAxis->range().lower <= 0);
    QVERIFY(plot->xAxis->range().upper >= 4);
    chart.ChartRefresh();
    const QVector<double> ticks = plot->xAxis->tickVector();
    const QVector<QString> tickLabels = plot->xAxis->tickVectorLabels();
    int labelled = 0;
    for (int i = 0; i < ticks.size(); ++i) {
        const int point = int(ticks[i]);
        if (point >= 0 && point < 5) {
            QCOMPARE(tickLabels[i], labels[point]);
            ++labelled;
        }
    }
    QVERIFY(labelled >= 3);
}

void TestChartWidget::handedOverDataWithLabelsOnDemand()
{
    // Large data handed over by pointer: every value arrives, hidden points become gaps, and
    // labels are asked for only for the ticks in view, never for every point.
    constexpr int Count = 200'000;
    std::vector<double> pv(Count), sv(Count), mv(Count);
    for (int i = 0; i < Count; ++i) {
        pv[i] = i % 1000 == 0 ? Hidden : i * 0.001;
        sv[i] = 50;
        mv[i] = i % 100;
    }
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    int asked = 0;
    chart.ChartSetSeriesAxis(2, ChartWidget::Axis::Y2);
    chart.ChartSetData(pv.data(), sv.data(), mv.data(), Count, [&asked](int point) {
        ++asked;
        return QString("L%1").arg(point);
    });
    chart.ChartRefresh();
    QCustomPlot* plot = chart.plot();
    auto* pvGraph = static_cast<ChartGraph*>(plot->graph(0));
    QVERIFY(pvGraph->isExternal());
    QCOMPARE(pvGraph->dataCount(), Count);
    QVERIFY(std::isnan(pvGraph->valueAt(3000)));
    QCOMPARE(pvGraph->valueAt(3001), 3.001);
    QCOMPARE(static_cast<ChartGraph*>(plot->graph(2))->valueAt(Count - 1), 99.0);
    bool found = false;
    const QCPRange range = pvGraph->getValueRange(found, QCP::sdBoth, QCPRange(2000, 3500));
    QVERIFY(found);
    QCOMPARE(range.lower, 2.001);
    QCOMPARE(range.upper, 3.5);
    QVERIFY(asked > 0);
    QVERIFY2(asked < 200, qPrintable(QString::number(asked)));
    const QVector<double> ticks = plot->xAxis->tickVector();
    const QVector<QString> labels = plot->xAxis->tickVectorLabels();
    for (int i = 0; i < ticks.size(); ++i) {
        if (ticks[i] >= 0 && ticks[i] < Count)
            QCOMPARE(labels[i], QString("L%1").arg(int(ticks[i])));
    }

    // It draws what the same values written point by point draw.
    const QImage fromArrays = shown.render();
    ShownChart written;
    written.chart.ChartSetSeriesAxis(2, ChartWidget::Axis::Y2);
    written.chart.ChartSetData(QVector<double>(pv.begin(), pv.end()),
                               QVector<double>(sv.begin(), sv.end()),
                               QVector<double>(mv.begin(), mv.end()), {});
    for (int i = 0; i < Count; ++i)
        written.chart.ChartSetPointLabel(i, QString("L%1").arg(i));
    QCOMPARE(written.render(), fromArrays);
    // Also when zoomed in to a few points per pixel, where the points themselves are drawn.
    for (ChartWidget* each : {&chart, &written.chart}) {
        each->ChartSetAxisMin(ChartWidget::Axis::X, 150'000);
        each->ChartSetAxisMax(ChartWidget::Axis::X, 150'300);
    }
    QCOMPARE(written.render(), shown.render());

    // A value block opened on it afterwards starts from what is drawn.
    chart.ChartOpenValues(ChartWidget::ValueKind::Y, 3, 10);
    chart.ChartSetValue(1, 9, 7);
    chart.ChartCloseValues(ChartWidget::ValueKind::Y);
    QCOMPARE(plot->graph(1)->data()->size(), 10);
    QCOMPARE(plot->graph(1)->data()->at(8)->value, 50.0);
    QCOMPARE(plot->graph(1)->data()->at(9)->value, 7.0);
    QVERIFY(std::isnan(plot->graph(0)->data()->at(0)->value));
}

void TestChartWidget::handedOverDataHasNoSizeCap()
{
    // Data handed over by pointer is not copied, so the chart takes it at any size: here more
    // points than the copying paths accept (20 million points, 40 million values), as three
    // series over one tiled array that costs two megabytes, not 160.
    constexpr int Count = 20'000'001;
    const TiledValues values(Count, 75);
    QVERIFY(values.isValid());

    ChartWidget chart; // never shown: nothing is drawn
    chart.ChartSetData(values.data(), values.data(), values.data(), Count,
                       [](int point) { return QString("L%1").arg(point); });
    QCOMPARE(chart.plot()->graphCount(), 3);
    for (int s = 0; s < 3; ++s) {
        auto* graph = static_cast<ChartGraph*>(chart.plot()->graph(s));
        QVERIFY(graph->isExternal());
        QCOMPARE(graph->dataCount(), Count);
        QCOMPARE(graph->valueAt(Count - 2), 0.0);
        QCOMPARE(graph->valueAt(Count - 1), 75.0);
    }
    // The scales cover every point: X to the last one, Y1 from 0 to 75 with 5 % margins.
    QCOMPARE(chart.ChartGetAxisMax(ChartWidget::Axis::X), double(Count - 1));
    QCOMPARE(chart.ChartGetAxisMin(ChartWidget::Axis::Y1), -3.75);
    QCOMPARE(chart.ChartGetAxisMax(ChartWidget::Axis::Y1), 78.75);

    // Handing over nothing lets go of the values before they go away.
    chart.ChartSetData(nullptr, nullptr, nullptr, 0, {});
    QCOMPARE(chart.plot()->graph(0)->dataCount(), 0);
}

void TestChartWidget::pixelToValueRoundTrip_data()
{
    QTest::addColumn<ChartWidget::Axis>("axis");
    QTest::addColumn<double>("value");
    // Y1 spans 0..100 and Y2 -50..50, so reading the wrong axis is off by 50.
    QTest::newRow("X") << ChartWidget::Axis::X << 37.0;
    QTest::newRow("Y1") << ChartWidget::Axis::Y1 << 25.0;
    QTest::newRow("Y2") << ChartWidget::Axis::Y2 << 20.0;
}

void TestChartWidget::pixelToValueRoundTrip()
{
    QFETCH(ChartWidget::Axis, axis);
    QFETCH(double, value);
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    chart.ChartSetScrollBar(true);
    chart.ChartOpenValues(ChartWidget::ValueKind::Y, 2, 101);
    chart.ChartSetSeriesAxis(1, ChartWidget::Axis::Y2);
    chart.ChartCloseValues(ChartWidget::ValueKind::Y);
    chart.ChartSetAxisMin(ChartWidget::Axis::X, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::X, 100);
    chart.ChartSetAxisMin(ChartWidget::Axis::Y1, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::Y1, 100);
    chart.ChartSetAxisMin(ChartWidget::Axis::Y2, -50);
    chart.ChartSetAxisMax(ChartWidget::Axis::Y2, 50);
    chart.ChartRefresh();

    QCustomPlot* plot = chart.plot();
    QCPAxis* onAxis = axis == ChartWidget::Axis::X    ? plot->xAxis
                      : axis == ChartWidget::Axis::Y1 ? plot->yAxis
                                                      : plot->yAxis2;
    const int pixel = qRound(onAxis->coordToPixel(value));
    const QPoint centre = plot->axisRect()->rect().center();
    const QPoint inPlot =
        axis == ChartWidget::Axis::X ? QPoint(pixel, centre.y()) : QPoint(centre.x(), pixel);
    const QPoint inChart = plot->mapTo(&chart, inPlot);
    const double tolerance = onAxis->range().size() / 150; // about one pixel
    QVERIFY2(std::fabs(chart.ChartPixelToValue(inChart.x(), inChart.y(), axis) - value) < tolerance,
             qPrintable(QString::number(chart.ChartPixelToValue(inChart.x(), inChart.y(), axis))));
}

void TestChartWidget::constantLinesDrawnWhereAsked()
{
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    chart.ChartOpenValues(ChartWidget::ValueKind::Y, 1, 101);
    chart.ChartCloseValues(ChartWidget::ValueKind::Y);
    chart.ChartSetAxisMin(ChartWidget::Axis::X, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::X, 100);
    chart.ChartSetAxisMin(ChartWidget::Axis::Y2, -50);
    chart.ChartSetAxisMax(ChartWidget::Axis::Y2, 50);
    ChartWidget::ConstantLine vertical{ChartWidget::Axis::X, 30, 255};      // red
    ChartWidget::ConstantLine horizontal{ChartWidget::Axis::Y2, 10, 65280}; // green
    chart.ChartSetConstantLines(vertical, horizontal);

    const QImage image = shown.render();
    QCustomPlot* plot = chart.plot();
    const QRect area = plot->axisRect()->rect();
    const double x = plot->xAxis->coordToPixel(30);
    const double y = plot->yAxis2->coordToPixel(10);
    // Sample away from the crossing, at two places along each line.
    for (double along : {0.2, 0.8}) {
        QVERIFY(colourNear(image, QPointF(x, area.top() + along * area.height()), Qt::red, 1));
        QVERIFY(colourNear(image, QPointF(area.left() + along * area.width(), y), QColor(0, 255, 0),
                           1));
    }
    // And not where they were not asked for.
    QVERIFY(!colourNear(image, QPointF(plot->xAxis->coordToPixel(60), area.center().y()), Qt::red));
    QVERIFY(!colourNear(image, QPointF(area.center().x(), plot->yAxis2->coordToPixel(-30)),
                        QColor(0, 255, 0)));
}

void TestChartWidget::y1DecimalsFixTickLabels_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("4") << 4 << 4;
    QTest::newRow("below range") << -3 << 0;
    QTest::newRow("above range") << 9 << 4;
}

void TestChartWidget::y1DecimalsFixTickLabels()
{
    QFETCH(int, decimals);
    QFETCH(int, shown);
    ShownChart fixture;
    ChartWidget& chart = fixture.chart;
    chart.ChartSetAxisMin(ChartWidget::Axis::Y1, -3);
    chart.ChartSetAxisMax(ChartWidget::Axis::Y1, 7.3);
    chart.ChartSetAxisDecimals(decimals);
    chart.ChartRefresh();

    const QRegularExpression form(shown == 0 ? QString("^-?\\d+$")
                                             : QString("^-?\\d+\\.\\d{%1}$").arg(shown));
    const QVector<QString> labels = chart.plot()->yAxis->tickVectorLabels();
    QVERIFY(labels.size() >= 2);
    for (const QString& label : labels)
        QVERIFY2(form.match(label).hasMatch(), qPrintable(label));
}

void TestChartWidget::autoScaleIgnoresHiddenPoints()
{
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    chart.ChartOpenValues(ChartWidget::ValueKind::Y, 1, 4);
    const double values[4] = {10, Hidden, 20, -Hidden};
    for (int p = 0; p < 4; ++p)
        chart.ChartSetValue(0, p, values[p]);
    chart.ChartCloseValues(ChartWidget::ValueKind::Y);
    // Closing scales an axis the caller never set; the hidden points must not stretch it.
    QVERIFY(chart.ChartGetAxisMin(ChartWidget::Axis::Y1) <= 10);
    QVERIFY(chart.ChartGetAxisMin(ChartWidget::Axis::Y1) > 0);
    QVERIFY(chart.ChartGetAxisMax(ChartWidget::Axis::Y1) >= 20);
    QVERIFY(chart.ChartGetAxisMax(ChartWidget::Axis::Y1) < 30);

    chart.ChartSetAxisMin(ChartWidget::Axis::Y1, -1000);
    chart.ChartSetAxisMax(ChartWidget::Axis::Y1, 1000);
    chart.ChartAutoScale();
    QCOMPARE(chart.ChartGetAxisMin(ChartWidget::Axis::Y1), 10.0);
    QCOMPARE(chart.ChartGetAxisMax(ChartWidget::Axis::Y1), 20.0);
}

void TestChartWidget::valueRangeFromSummaryMatchesPlainPass_data()
{
    constexpr double Count = 300'007;
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<bool>("positive"); ///< positive values only instead of both signs
    QTest::newRow("all points (the empty key range)") << 0.0 << 0.0 << false;
    QTest::newRow("the whole span") << -0.5 << Count - 0.5 << false;
    QTest::newRow("one point") << 1000.0 << 1000.0 << false;
    QTest::newRow("inside one bucket") << 70.0 << 120.0 << false;
    QTest::newRow("one bucket exactly") << 64.0 << 127.0 << false;
    QTest::newRow("one coarsest bucket exactly") << 32768.0 << 65535.0 << false;
    QTest::newRow("partial ends around every level") << 37.0 << 299'000.3 << false;
    QTest::newRow("fractional ends") << 100.5 << 40'000.2 << false;
    QTest::newRow("only hidden points") << 4096.0 << 8191.0 << false;
    QTest::newRow("from inside a hidden stretch") << 5000.0 << 150'000.0 << false;
    QTest::newRow("over the last, incomplete bucket") << Count - 100 << Count - 1 << false;
    QTest::newRow("over the end") << Count - 5000 << Count + 100 << false;
    QTest::newRow("beyond the end") << Count + 10 << Count + 500 << false;
    QTest::newRow("before the start") << -500.0 << -1.0 << false;
    QTest::newRow("from far before the start") << -1e9 << 150'000.0 << false;
    QTest::newRow("between two points") << 10.2 << 10.8 << false;
    QTest::newRow("ending on the peak") << 40'000.0 << 65'535.0 << false;
    QTest::newRow("ending one short of the peak") << 40'000.0 << 65'534.9 << false;
    QTest::newRow("starting on the dip") << 65'535.1 << 100'000.0 << false;
    QTest::newRow("starting one past the dip") << 65'536.1 << 100'000.0 << false;
    QTest::newRow("positive values only") << 37.0 << 299'000.3 << true;
}

void TestChartWidget::valueRangeFromSummaryMatchesPlainPass()
{
    // Automatic scaling of handed-over data reads whole buckets from the drawing summary. Its
    // answer must be the plain pass's to the bit, on a summary built at once and on one grown
    // piece by piece as a followed file grows.
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(bool, positive);
    constexpr int Count = 300'007;
    static GrowingData data(Count); // made once for all rows
    std::vector<double> reference(data.full[0]);
    for (double& value : reference) {
        if (positive && !(value > 0))
            value = Hidden;
    }
    bool want = false;
    const QCPRange expected = plainRange(reference, lower, upper, &want);
    const QCP::SignDomain domain = positive ? QCP::sdPositive : QCP::sdBoth;

    ChartWidget fresh; // never shown: the summary is built by the range search itself
    fresh.ChartSetData(data.full[0].data(), data.full[1].data(), data.full[2].data(), Count, {});
    ChartWidget grown;
    for (int count : {1000, 70'000, 70'001, 233'000, Count}) {
        data.take(count);
        grown.ChartAppendData(data.pv(), data.sv(), data.mv(), count);
        bool any = false;
        static_cast<ChartGraph*>(grown.plot()->graph(0))->getValueRange(any); // builds it
    }
    for (ChartWidget* chart : {&fresh, &grown}) {
        auto* graph = static_cast<ChartGraph*>(chart->plot()->graph(0));
        QVERIFY(graph->isExternal());
        bool found = !want;
        const QCPRange range = graph->getValueRange(found, domain, QCPRange(lower, upper));
        QCOMPARE(found, want);
        if (!want)
            continue;
        // Bit for bit: QCOMPARE on doubles would forgive a last-digit difference.
        QVERIFY2(range.lower == expected.lower && range.upper == expected.upper,
                 qPrintable(QString("%1..%2 instead of %3..%4")
                                .arg(range.lower, 0, 'g', 17)
                                .arg(range.upper, 0, 'g', 17)
                                .arg(expected.lower, 0, 'g', 17)
                                .arg(expected.upper, 0, 'g', 17)));
    }
}

namespace {
enum Start
{
    HandedOver,
    Written,
    Empty
};
} // namespace

void TestChartWidget::appendDrawsAsFreshData_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("counts"); ///< at the start, then after each append
    QTest::addColumn<bool>("touchOld");     ///< change an old point behind the chart's back
    QTest::newRow("one point onto many") << int(HandedOver) << QList<int>{200'000, 200'001} << true;
    QTest::newRow("in pieces across bucket ends")
        << int(HandedOver) << QList<int>{150'000, 150'001, 150'063, 150'064, 164'000, 200'000}
        << true;
    QTest::newRow("nothing new") << int(HandedOver) << QList<int>{200'000, 200'000} << true;
    QTest::newRow("from a few points to many")
        << int(HandedOver) << QList<int>{5, 100, 200'000} << false;
    QTest::newRow("onto an empty chart") << int(Empty) << QList<int>{0, 50'000, 200'000} << false;
    QTest::newRow("onto written values") << int(Written) << QList<int>{1000, 200'000} << false;
    QTest::newRow("fewer points than before")
        << int(HandedOver) << QList<int>{200'000, 150'000} << false;
}

void TestChartWidget::appendDrawsAsFreshData()
{
    // A chart grown by appends must look exactly like one handed the longer data at once, and
    // scale to it exactly alike. Where the chart held handed-over data it must not read the old
    // points again: one of them is changed behind its back, and neither the picture nor the
    // scales may show the change. (Charts that held no handed-over data, or more points, take
    // the arrays as a whole.)
    QFETCH(int, start);
    QFETCH(QList<int>, counts);
    QFETCH(bool, touchOld);
    const int last = counts.last();
    GrowingData data(*std::max_element(counts.begin(), counts.end()));
    const ChartWidget::LabelSource labels = [](int point) { return timeLabel(point); };
    auto setUp = [](ChartWidget& chart) {
        chart.ChartSetScrollBar(true);
        chart.ChartSetSeriesAxis(2, ChartWidget::Axis::Y2);
    };

    ShownChart grown;
    setUp(grown.chart);
    data.take(counts.first());
    if (start == HandedOver) {
        grown.chart.ChartSetData(data.pv(), data.sv(), data.mv(), counts.first(), labels);
    } else if (start == Written) {
        QStringList texts;
        for (int i = 0; i < counts.first(); ++i)
            texts.append(timeLabel(i));
        grown.chart.ChartSetData(QVector<double>(data.now[0].begin(), data.now[0].end()),
                                 QVector<double>(data.now[1].begin(), data.now[1].end()),
                                 QVector<double>(data.now[2].begin(), data.now[2].end()), texts);
    }
    grown.chart.ChartRefresh();
    for (int i = 1; i < counts.size(); ++i) {
        data.take(counts[i]);
        if (touchOld)
            data.now[0][size_t(counts.first() / 2)] = 1e5;
        grown.chart.ChartAppendData(data.pv(), data.sv(), data.mv(), counts[i]);
    }

    ShownChart fresh;
    setUp(fresh.chart);
    // Stored labels belong to the values written with them; the arrays come without.
    fresh.chart.ChartSetData(data.full[0].data(), data.full[1].data(), data.full[2].data(), last,
                             start == HandedOver ? labels : ChartWidget::LabelSource());
    fresh.chart.ChartRefresh();

    for (bool scaled : {false, true}) {
        if (scaled) {
            grown.chart.ChartAutoScale();
            fresh.chart.ChartAutoScale();
        }
        QCOMPARE(grown.chart.plot()->graph(0)->dataCount(), last);
        for (ChartWidget::Axis axis :
             {ChartWidget::Axis::X, ChartWidget::Axis::Y1, ChartWidget::Axis::Y2}) {
            QCOMPARE(grown.chart.ChartGetAxisMin(axis), fresh.chart.ChartGetAxisMin(axis));
            QCOMPARE(grown.chart.ChartGetAxisMax(axis), fresh.chart.ChartGetAxisMax(axis));
        }
        QVERIFY(grown.chart.ChartGetAxisMax(ChartWidget::Axis::Y1) < 1e4);
        const QImage picture = grown.chart.grab().toImage();
        QCOMPARE(picture, fresh.chart.grab().toImage());
    }
}

void TestChartWidget::appendFollowsTheEnd_data()
{
    // 1000 points shown, then 50 appended.
    QTest::addColumn<bool>("setByCaller"); ///< the view set by the caller, not by the pointer
    QTest::addColumn<double>("lower");     ///< the view before (both 0: left automatic)
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("newLower");
    QTest::addColumn<double>("newUpper");
    QTest::newRow("automatic: the whole data") << false << 0.0 << 0.0 << 0.0 << 1049.0;
    QTest::newRow("set to the end") << true << 800.0 << 999.0 << 850.0 << 1049.0;
    QTest::newRow("set to past the end") << true << 900.0 << 1010.0 << 950.0 << 1060.0;
    QTest::newRow("set to the whole data") << true << 0.0 << 999.0 << 50.0 << 1049.0;
    QTest::newRow("set to the middle") << true << 200.0 << 400.0 << 200.0 << 400.0;
    QTest::newRow("set to just before the end") << true << 500.0 << 998.5 << 500.0 << 998.5;
    QTest::newRow("zoomed to the end") << false << 700.0 << 999.0 << 750.0 << 1049.0;
    QTest::newRow("zoomed to the middle") << false << 100.0 << 300.0 << 100.0 << 300.0;
}

void TestChartWidget::appendFollowsTheEnd()
{
    QFETCH(bool, setByCaller);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, newLower);
    QFETCH(double, newUpper);
    std::vector<double> values(1050);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 17);
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    chart.ChartSetScrollBar(true);
    chart.ChartSetData(values.data(), values.data(), values.data(), 1000, {});
    if (setByCaller) {
        chart.ChartSetAxisMin(ChartWidget::Axis::X, lower);
        chart.ChartSetAxisMax(ChartWidget::Axis::X, upper);
    } else if (upper > 0) {
        // The operator's zoom (wheel or rectangle) sets the axis itself.
        chart.plot()->xAxis->setRange(lower, upper);
    }
    chart.ChartRefresh();

    QSignalSpy replots(chart.plot(), &QCustomPlot::afterReplot);
    chart.ChartAppendData(values.data(), values.data(), values.data(), 1050);
    QCOMPARE(replots.size(), 1);
    QCOMPARE(chart.ChartGetAxisMin(ChartWidget::Axis::X), newLower);
    QCOMPARE(chart.ChartGetAxisMax(ChartWidget::Axis::X), newUpper);
    // The scroll bar spans the longer data and sits at the view.
    auto* bar = chart.findChild<QScrollBar*>();
    QVERIFY(bar);
    const double width = newUpper - newLower;
    QCOMPARE(bar->maximum(), int(1049 - width));
    QCOMPARE(bar->pageStep(), int(width));
    QCOMPARE(bar->value(), std::min(int(newLower), bar->maximum())); // a view past the end
}

void TestChartWidget::cursorLinesPlacedAndHidden()
{
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    chart.ChartSetSeriesColor(0, 0x000000); // black, level at 50, thick enough to cover
    chart.ChartSetLineWidth(3);
    chart.ChartOpenValues(ChartWidget::ValueKind::Y, 1, 101);
    for (int p = 0; p <= 100; ++p)
        chart.ChartSetValue(0, p, 50);
    chart.ChartCloseValues(ChartWidget::ValueKind::Y);
    chart.ChartSetAxisMin(ChartWidget::Axis::X, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::X, 100);
    chart.ChartSetAxisMin(ChartWidget::Axis::Y1, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::Y1, 100);
    const ChartWidget::ConstantLine cross{ChartWidget::Axis::X, 30, 0x0000FF};  // red
    const ChartWidget::ConstantLine level{ChartWidget::Axis::Y1, 20, 0x00FF00}; // green
    const ChartWidget::ConstantLine none{ChartWidget::Axis::X, Hidden, 0x0000FF};
    const QColor blue(0, 0, 255), magenta(255, 0, 255);
    chart.ChartSetConstantLines(cross, level);
    chart.ChartSetCursorLine(0, 60, 0xFF0000); // A blue
    chart.ChartSetCursorLine(1, 80, 0xFF00FF); // B magenta

    QCustomPlot* plot = chart.plot();
    auto lineAt = [&](const QImage& image, double key, QColor colour) {
        // Along the line (clear of the letters at the top), and where it crosses the series,
        // which it covers.
        const QRect area = plot->axisRect()->rect();
        const double x = plot->xAxis->coordToPixel(key);
        return hueNear(image, QPointF(x, area.top() + 0.4 * area.height()), colour, 1) &&
               hueNear(image, QPointF(x, area.top() + 0.8 * area.height()), colour, 1) &&
               hueNear(image, QPointF(x, plot->yAxis->coordToPixel(50)), colour, 0);
    };
    auto letter = [&](const QString& text) -> QCPItemText* {
        for (int i = 0; i < plot->itemCount(); ++i) {
            auto* item = qobject_cast<QCPItemText*>(plot->item(i));
            if (item && item->text() == text)
                return item;
        }
        return nullptr;
    };
    auto letterAt = [&](const QString& text, double key) {
        QCPItemText* item = letter(text);
        if (!item || !item->visible())
            return false;
        const QPointF at = item->position->pixelPosition();
        return std::fabs(at.x() - plot->xAxis->coordToPixel(key)) < 1 &&
               std::fabs(at.y() - plot->axisRect()->rect().top()) < 1;
    };
    auto crossShown = [&](const QImage& image) {
        const QRect area = plot->axisRect()->rect();
        return hueNear(image, QPointF(plot->xAxis->coordToPixel(30), area.top() + 30), Qt::red,
                       1) &&
               hueNear(image,
                       QPointF(area.left() + 0.7 * area.width(), plot->yAxis->coordToPixel(20)),
                       Qt::green, 1);
    };

    QImage image = shown.render();
    QVERIFY(lineAt(image, 60, blue));
    QVERIFY(lineAt(image, 80, magenta));
    QVERIFY(letterAt("A", 60));
    QVERIFY(letterAt("B", 80));
    QVERIFY(crossShown(image));

    // A zoom moves the lines with their points.
    chart.ChartSetAxisMin(ChartWidget::Axis::X, 50);
    chart.ChartSetAxisMax(ChartWidget::Axis::X, 90);
    image = shown.render();
    QVERIFY(lineAt(image, 60, blue));
    QVERIFY(letterAt("A", 60));
    QVERIFY(lineAt(image, 80, magenta));
    chart.ChartSetAxisMin(ChartWidget::Axis::X, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::X, 100);

    // Hiding A leaves B and the cross line; moving the cross line leaves both cursors.
    chart.ChartSetCursorLine(0, Hidden, 0xFF0000);
    image = shown.render();
    QVERIFY(!hueNear(image,
                     QPointF(plot->xAxis->coordToPixel(60), plot->axisRect()->rect().center().y()),
                     blue, 3));
    QVERIFY(!letter("A")->visible());
    QVERIFY(lineAt(image, 80, magenta));
    QVERIFY(crossShown(image));
    chart.ChartSetCursorLine(0, 10, 0xFF0000);
    chart.ChartSetConstantLines(none, none);
    image = shown.render();
    QVERIFY(!crossShown(image));
    QVERIFY(lineAt(image, 10, blue));
    QVERIFY(letterAt("A", 10));
    QVERIFY(lineAt(image, 80, magenta));
    QVERIFY(letterAt("B", 80));
}

void TestChartWidget::clicksReported_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<bool>("doubleClick"); ///< the press arrives as the second of a double click
    QTest::addColumn<QPoint>("moveBy");    ///< where the pointer goes while pressed (none if null)
    QTest::addColumn<QPoint>("releaseBy");
    QTest::addColumn<bool>("reported");
    const QPoint none;
    QTest::newRow("left") << Qt::LeftButton << false << false << none << none << true;
    QTest::newRow("right") << Qt::RightButton << false << false << none << none << true;
    QTest::newRow("left, zoom on") << Qt::LeftButton << true << false << none << none << true;
    QTest::newRow("right, zoom on") << Qt::RightButton << true << false << none << none << true;
    QTest::newRow("second press of a double click")
        << Qt::LeftButton << false << true << none << none << true;
    QTest::newRow("moved 3 px") << Qt::LeftButton << false << false << QPoint(2, 1) << QPoint(2, 1)
                                << true;
    QTest::newRow("dragged 20 px")
        << Qt::LeftButton << false << false << QPoint(20, 0) << QPoint(20, 0) << false;
    QTest::newRow("dragged 20 px, zoom on")
        << Qt::LeftButton << true << false << QPoint(20, 0) << QPoint(20, 0) << false;
    QTest::newRow("dragged out and back")
        << Qt::RightButton << false << false << QPoint(0, 20) << QPoint(0, 1) << false;
    QTest::newRow("released 4 px away")
        << Qt::LeftButton << false << false << none << QPoint(2, 2) << false;
    QTest::newRow("middle button") << Qt::MiddleButton << false << false << none << none << false;
}

void TestChartWidget::clicksReported()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, zoom);
    QFETCH(bool, doubleClick);
    QFETCH(QPoint, moveBy);
    QFETCH(QPoint, releaseBy);
    QFETCH(bool, reported);
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    chart.ChartOpenValues(ChartWidget::ValueKind::Y, 1, 101);
    chart.ChartCloseValues(ChartWidget::ValueKind::Y);
    chart.ChartSetAxisMin(ChartWidget::Axis::X, 0);
    chart.ChartSetAxisMax(ChartWidget::Axis::X, 100);
    chart.ChartSetZoom(zoom);
    chart.ChartRefresh();
    QSignalSpy clicks(&chart, &ChartWidget::pointerClicked);

    QCustomPlot* plot = chart.plot();
    const QPoint at(qRound(plot->xAxis->coordToPixel(40)), plot->axisRect()->rect().center().y());
    if (doubleClick) {
        // A first click elsewhere, then the press the system reports as a double click.
        QTest::mouseClick(plot, button, {}, at + QPoint(30, 0));
        QTest::mouseEvent(QTest::MouseDClick, plot, button, {}, at);
    } else {
        QTest::mousePress(plot, button, {}, at);
    }
    if (!moveBy.isNull())
        QTest::mouseMove(plot, at + moveBy);
    QTest::mouseRelease(plot, button, {}, at + releaseBy);

    const int before = doubleClick ? 1 : 0;
    QCOMPARE(clicks.size(), before + (reported ? 1 : 0));
    if (!reported)
        return;
    const QList<QVariant> click = clicks.last();
    const QPoint inChart = plot->mapTo(&chart, at);
    QCOMPARE(click.at(0).toInt(), inChart.x());
    QCOMPARE(click.at(1).toInt(), inChart.y());
    QCOMPARE(click.at(2).value<Qt::MouseButton>(), button);
    // The point the main window asks for under the click is the one clicked on.
    QVERIFY(std::fabs(chart.ChartPixelToValue(inChart.x(), inChart.y(), ChartWidget::Axis::X) -
                      40) < 0.5);
    // A click is no zoom: the view stays.
    QCOMPARE(chart.ChartGetAxisMin(ChartWidget::Axis::X), 0.0);
    QCOMPARE(chart.ChartGetAxisMax(ChartWidget::Axis::X), 100.0);
}

void TestChartWidget::nonsenseArgumentsAreIgnored()
{
    using Kind = ChartWidget::ValueKind;
    using Axis = ChartWidget::Axis;
    const double inf = std::numeric_limits<double>::infinity();
    ShownChart shown;
    ChartWidget& chart = shown.chart;
    chart.ChartOpenValues(Kind::Y, 2, 3);
    chart.ChartSetAxisMin(Axis::Y1, 0);
    chart.ChartSetAxisMax(Axis::Y1, 10);

    chart.ChartOpenValues(Kind::Y, -1, 5);
    chart.ChartOpenValues(Kind::Y, 3, INT_MAX);
    chart.ChartOpenValues(Kind::X, INT_MAX, 3);
    chart.ChartOpenValues(Kind::Y, 2, -7);
    for (int series : {-1, 2, 99, INT_MAX, INT_MIN}) {
        for (int point : {-1, 3, INT_MAX, INT_MIN}) {
            chart.ChartSetValue(series, point, NaN);
            chart.ChartSetXValue(series, point, inf);
        }
        chart.ChartSetSeriesLegend(series, "x");
        chart.ChartSetSeriesAxis(series, Axis::X);
        chart.ChartSetSeriesVisible(series, false);
        chart.ChartSetSeriesColor(series, -1);
        chart.ChartSetPointLabel(series, "label");
    }
    chart.ChartSetSeriesAxis(0, Axis::X);
    chart.ChartSetXValue(0, 1, NaN);
    chart.ChartSetXValue(0, 2, Hidden);
    for (double v : {NaN, inf, -inf, Hidden, -Hidden}) {
        chart.ChartSetAxisMin(Axis::Y1, v);
        chart.ChartSetAxisMax(Axis::Y1, v);
    }
    chart.ChartSetAxisDecimals(INT_MIN);
    chart.ChartSetLineWidth(INT_MAX);
    chart.ChartSetLineWidth(INT_MIN);
    chart.ChartSetBackColor(-1);
    chart.ChartSetConstantLines({Axis::Y2, NaN, INT_MIN}, {Axis::X, Hidden, INT_MAX});
    chart.ChartSetTitle(ChartWidget::TitlePosition::Top, "title");
    chart.ChartSetTitle(ChartWidget::TitlePosition::Top, "");
    chart.ChartSet3D(true);
    chart.ChartSetCluster(true);
    chart.ChartSetZoom(true);
    chart.ChartSetMouseTracking(true);
    chart.ChartPixelToValue(INT_MIN, INT_MAX, Axis::Y2);
    chart.ChartPrint(nullptr, 1, 1, 1, 1, ChartWidget::Orientation::Portrait);
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("chart.pdf"));
    chart.ChartPrint(&printer, NaN, -5, 1e300, inf, ChartWidget::Orientation::Landscape);
    chart.ChartCloseValues(Kind::Y);
    chart.ChartCloseValues(Kind::X);
    chart.ChartRefresh();

    // The chart is still the two-series, three-point chart it was, and still works.
    QCOMPARE(chart.plot()->graphCount(), 2);
    QCOMPARE(chart.plot()->graph(0)->dataCount(), 3);
    QCOMPARE(chart.ChartGetSeriesColor(-1), 0);
    QCOMPARE(chart.ChartGetAxisMin(Axis::Y1), 0.0);
    QCOMPARE(chart.ChartGetAxisMax(Axis::Y1), 10.0);
    QCOMPARE(chart.plot()->graph(0)->valueAxis(), chart.plot()->yAxis);
    chart.ChartSetValue(1, 2, 4.5);
    chart.ChartCloseValues(Kind::Y);
    QCOMPARE(chart.plot()->graph(1)->data()->at(2)->value, 4.5);
}

QTEST_MAIN(TestChartWidget)
#include "test_chartwidget.moc"
