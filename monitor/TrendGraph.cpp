#include "TrendGraph.h"

#include "ChartWidget.h"
#include "ColorValue.h"
#include "LinkEngine.h"
#include "Numbers.h"
#include "QuantityColors.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int SeriesCount = 3;
constexpr int EmptyPoints = 10;
constexpr int SvSeries = 0;
constexpr int PvSeries = 1;
constexpr int MvSeries = 2;

const QString StartCaption = QStringLiteral("&Start Graph");
const QString StopCaption = QStringLiteral("&Stop Graph");

QString pointLabel(const QDateTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

// Rebuilding the chart can take a moment with many points on screen.
struct BusyCursor
{
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

TrendGraph::TrendGraph(LinkEngine* engine, QWidget* valueSource, std::function<QDateTime()> clock,
                       QWidget* parent)
    : QWidget(parent), m_engine(engine), m_values(valueSource), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("picTrend"));

    m_interval = new QLineEdit(QStringLiteral("1"));
    m_interval->setObjectName(QStringLiteral("txtGrpInterval"));
    m_interval->setMaximumWidth(50);
    m_interval->setAlignment(Qt::AlignRight);
    m_start = new QPushButton(StartCaption);
    m_start->setObjectName(QStringLiteral("btnStart"));
    m_scroll = new QCheckBox(tr("Scroll Bar"));
    m_scroll->setObjectName(QStringLiteral("chbScroll"));
    m_3d = new QCheckBox(tr("3D"));
    m_3d->setObjectName(QStringLiteral("chb3D"));
    m_3d->setChecked(true);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(tr("Interval")));
    controls->addWidget(m_interval);
    controls->addWidget(new QLabel(tr("sec")));
    controls->addSpacing(12);
    controls->addWidget(m_start);
    controls->addSpacing(12);
    controls->addWidget(m_scroll);
    controls->addWidget(m_3d);
    controls->addStretch();

    m_chart = new ChartWidget;
    m_chart->setObjectName(QStringLiteral("chtTrend"));
    m_chart->setMinimumHeight(180);
    // The view starts as the check box shows it.
    m_chart->ChartSet3D(m_3d->isChecked());
    // The panel's hues, in the shades that read on the chart's white.
    m_chart->ChartSetSeriesColor(SvSeries, QuantityColors::DarkSV);
    m_chart->ChartSetSeriesColor(PvSeries, QuantityColors::DarkPV);
    m_chart->ChartSetSeriesColor(MvSeries, QuantityColors::DarkMV);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addLayout(controls);
    layout->addWidget(m_chart, 1);

    connect(m_start, &QPushButton::clicked, this, &TrendGraph::startClicked);
    connect(m_interval, &QLineEdit::editingFinished, this, &TrendGraph::clampInterval);
    connect(m_3d, &QCheckBox::toggled, m_chart, &ChartWidget::ChartSet3D);
    connect(m_scroll, &QCheckBox::toggled, m_chart, &ChartWidget::ChartSetScrollBar);

    ClearChart();
}

void TrendGraph::ClearChart()
{
    const BusyCursor busy;
    m_chart->ChartSetBackColor(ColorValue::fromColor(palette().color(QPalette::Button)));
    m_chart->ChartOpenValues(ChartWidget::ValueKind::X, SeriesCount, EmptyPoints);
    m_chart->ChartOpenValues(ChartWidget::ValueKind::Y, SeriesCount, EmptyPoints);
    for (int series = 0; series < SeriesCount; ++series) {
        for (int point = 0; point < EmptyPoints; ++point) {
            m_chart->ChartSetValue(series, point, HIDDEN_VALUE);
            m_chart->ChartSetXValue(series, point, 0);
        }
    }
    m_chart->ChartCloseValues(ChartWidget::ValueKind::Y);
    m_chart->ChartCloseValues(ChartWidget::ValueKind::X);
    m_chart->ChartSetCluster(true);
    m_chart->ChartSetSeriesLegend(SvSeries, QStringLiteral("SV"));
    m_chart->ChartSetSeriesLegend(PvSeries, QStringLiteral("PV"));
    m_chart->ChartSetSeriesLegend(MvSeries, QStringLiteral("MV"));
    m_chart->ChartSetSeriesAxis(MvSeries, ChartWidget::Axis::Y2);
    m_chart->ChartSetTitle(ChartWidget::TitlePosition::Left, QStringLiteral("Temp"));
    m_chart->ChartSetTitle(ChartWidget::TitlePosition::Right, QStringLiteral("MV"));
    m_chart->ChartSetTitle(ChartWidget::TitlePosition::Bottom, QStringLiteral("Time"));
}

void TrendGraph::GraphSample()
{
    const QDateTime now = m_clock();
    const TrendSampler::Tick tick = m_sampler.tick(now, meterAnswers(), interval());
    if (!tick.sample)
        return;
    if (tick.clearFirst)
        ClearChart();
    appendSample(now);
}

void TrendGraph::appendSample(const QDateTime& now)
{
    const int n = m_sampler.count();
    const double values[SeriesCount] = {LeadingNumber(displayText("lblSV")), pvValue(),
                                        LeadingNumber(displayText("lblMV"))};

    m_chart->ChartSetAxisMax(ChartWidget::Axis::X, n);
    // Points 0..n: the block holds one point more than there are samples.
    m_chart->ChartOpenValues(ChartWidget::ValueKind::X, SeriesCount, n + 1);
    m_chart->ChartOpenValues(ChartWidget::ValueKind::Y, SeriesCount, n + 1);
    // A lone point draws no line, so the first sample also stands one second earlier.
    if (n == 1) {
        for (int series = 0; series < SeriesCount; ++series) {
            m_chart->ChartSetValue(series, 0, values[series]);
            m_chart->ChartSetXValue(series, 0, 0);
        }
        m_chart->ChartSetPointLabel(0, pointLabel(now.addSecs(-1)));
    }
    for (int series = 0; series < SeriesCount; ++series) {
        m_chart->ChartSetValue(series, n, values[series]);
        m_chart->ChartSetXValue(series, n, n);
    }
    m_chart->ChartSetPointLabel(n, pointLabel(now));
    m_chart->ChartCloseValues(ChartWidget::ValueKind::Y);
    m_chart->ChartCloseValues(ChartWidget::ValueKind::X);
}

void TrendGraph::setRunning(bool running)
{
    m_sampler.setRunning(running);
    // In program mode the meter's program runs the graph and the button keeps "&Start Graph".
    if (!m_programMode)
        setCaption(running ? StopCaption : StartCaption);
}

void TrendGraph::setProgramMode(bool programMode)
{
    m_programMode = programMode;
    m_start->setEnabled(!programMode);
    // Leaving program mode keeps "&Start Graph" even when the program left the graph running:
    // the button's next click starts a fresh graph, as the data-save button starts a fresh
    // recording.
    if (programMode)
        setCaption(StartCaption);
}

void TrendGraph::setCaption(const QString& caption)
{
    if (m_start->text() != caption)
        m_start->setText(caption);
}

void TrendGraph::startClicked()
{
    // The caption decides, not the running flag: after program mode the graph may still run
    // under "&Start Graph", and then a click restarts it.
    if (m_start->text() != StartCaption) {
        // The chart keeps its points, so the operator can look at what was drawn.
        setRunning(false);
        return;
    }
    m_sampler.resetCount();
    ClearChart();
    setRunning(true);
}

void TrendGraph::clampInterval()
{
    const double value = LeadingNumber(m_interval->text());
    if (value < MinInterval)
        m_interval->setText(QString::number(MinInterval));
    else if (value > MaxInterval)
        m_interval->setText(QString::number(MaxInterval));
}

int TrendGraph::interval() const
{
    return RoundToInt(LeadingNumber(m_interval->text()));
}

bool TrendGraph::meterAnswers() const
{
    // The meter the scheduler is polling right now, not necessarily the selected one: a
    // sample is only taken while the line is delivering fresh values.
    if (!m_engine)
        return false;
    const QList<StatusRow>& rows = m_engine->tables().status;
    const int cursor = m_engine->state().cursor;
    return cursor >= 0 && cursor < rows.size() && rows[cursor].sts == QLatin1String("OK");
}

QString TrendGraph::displayText(const char* name) const
{
    const QLabel* label = m_values ? m_values->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    return label ? label->text() : QString();
}

double TrendGraph::pvValue() const
{
    const QString text = displayText("lblPV");
    // Burn-out and over/under range: no number to draw, so the PV line shows a gap.
    if (text == QLatin1String("b.oUt") || text == QLatin1String("oVr") ||
        text == QLatin1String("-oVr"))
        return HIDDEN_VALUE;
    return LeadingNumber(text);
}
