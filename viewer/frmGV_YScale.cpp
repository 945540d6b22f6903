#include "frmGV_YScale.h"

#include "ChartWidget.h"
#include "Numbers.h"
#include "OkCancelRow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit* makeEdit(const char* name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")));
    return edit;
}

// Min before max: for any range with min below max the chart then ends up with exactly the
// two limits, whatever range it held before.
void applyLimits(ChartWidget* chart, ChartWidget::Axis axis, const QString& min,
                 const QString& max)
{
    chart->ChartSetAxisMin(axis, LeadingNumber(min));
    chart->ChartSetAxisMax(axis, LeadingNumber(max));
}

} // namespace

frmGV_YScale::frmGV_YScale(ChartWidget* chart, ViewerSettings::ScaleTable* table,
                           QWidget* parent)
    : QDialog(parent), m_chart(chart), m_table(table)
{
    setWindowTitle(tr("Y-axis Scale"));

    using Axis = ChartWidget::Axis;
    m_y1Max = makeEdit("txtY1Max", NumberText(chart->ChartGetAxisMax(Axis::Y1)), this);
    m_y1Min = makeEdit("txtY1Min", NumberText(chart->ChartGetAxisMin(Axis::Y1)), this);
    m_y2Max = makeEdit("txtY2Max", NumberText(chart->ChartGetAxisMax(Axis::Y2)), this);
    m_y2Min = makeEdit("txtY2Min", NumberText(chart->ChartGetAxisMin(Axis::Y2)), this);

    // An empty chart with one series on each axis, only so that both axes are drawn.
    m_sample = new ChartWidget(this);
    m_sample->setObjectName(QStringLiteral("chtSample"));
    m_sample->ChartOpenValues(ChartWidget::ValueKind::Y, 3, 0);
    m_sample->ChartSetSeriesAxis(2, Axis::Y2);
    m_sample->setMinimumSize(220, 160);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("PV / SV"), this), 0, 0, Qt::AlignHCenter);
    grid->addWidget(new QLabel(tr("MV"), this), 0, 2, Qt::AlignHCenter);
    grid->addWidget(m_y1Max, 1, 0, Qt::AlignTop);
    grid->addWidget(m_y1Min, 2, 0, Qt::AlignBottom);
    grid->addWidget(m_sample, 1, 1, 2, 1);
    grid->addWidget(m_y2Max, 1, 2, Qt::AlignTop);
    grid->addWidget(m_y2Min, 2, 2, Qt::AlignBottom);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(makeOkCancelRow(this));

    showOnSample();
    for (QLineEdit* edit : {m_y1Max, m_y1Min, m_y2Max, m_y2Min})
        connect(edit, &QLineEdit::textChanged, this, &frmGV_YScale::showOnSample);
}

void frmGV_YScale::showOnSample()
{
    applyLimits(m_sample, ChartWidget::Axis::Y1, m_y1Min->text(), m_y1Max->text());
    applyLimits(m_sample, ChartWidget::Axis::Y2, m_y2Min->text(), m_y2Max->text());
    m_sample->ChartRefresh();
}

void frmGV_YScale::accept()
{
    using Table = ViewerSettings::ScaleTable;
    // Stored as typed: an empty Y1 minimum is how the table says "scale from the data",
    // and no order of min and max is enforced.
    m_table->cells[Table::Y1Min] = m_y1Min->text();
    m_table->cells[Table::Y1Max] = m_y1Max->text();
    m_table->cells[Table::Y2Min] = m_y2Min->text();
    m_table->cells[Table::Y2Max] = m_y2Max->text();

    applyLimits(m_chart, ChartWidget::Axis::Y1, m_y1Min->text(), m_y1Max->text());
    applyLimits(m_chart, ChartWidget::Axis::Y2, m_y2Min->text(), m_y2Max->text());
    m_chart->ChartRefresh();

    // Only the limits are stored, onto the file as it is now, so a second viewer's title and
    // margins are kept. The new limits hold for this run even when the file cannot be written.
    m_table->saveColumns({Table::Y1Min, Table::Y1Max, Table::Y2Min, Table::Y2Max});
    QDialog::accept();
}
