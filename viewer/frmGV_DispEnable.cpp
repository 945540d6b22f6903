#include "frmGV_DispEnable.h"

#include "ChartWidget.h"
#include "Numbers.h"
#include "OkCancelRow.h"
#include "OneRowGrid.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The channel's own switch; it stays in the grid (and in the file) but is not offered,
// as the viewer shows one channel only.
constexpr int ChannelColumn = 0;

} // namespace

frmGV_DispEnable::frmGV_DispEnable(ChartWidget* chart, ViewerSettings::DisplaySwitchTable* table,
                                   QWidget* parent)
    : QDialog(parent), m_chart(chart), m_table(table)
{
    setWindowTitle(tr("Display Enable Setup"));

    const int count = int(table->cells.size());
    m_grid = makeOneRowGrid(QStringLiteral("grdEnable"), {tr("CH"), tr("PV"), tr("SV"), tr("MV")},
                            this);
    for (int i = 0; i < count; ++i) {
        auto* item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(LeadingNumber(table->cells[i]) > 0 ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(0, i, item);
    }
    m_grid->setColumnHidden(ChannelColumn, true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(makeOkCancelRow(this));
    setMinimumWidth(300);
}

void frmGV_DispEnable::accept()
{
    for (int i = 0; i < int(m_table->cells.size()); ++i) {
        const bool on = m_grid->item(0, i)->checkState() == Qt::Checked;
        m_table->cells[i] = on ? QStringLiteral("1") : QStringLiteral("0");
    }
    // The chart follows the switches for this run even when the file cannot be written.
    m_table->save();
    for (int series = 0; series < 3; ++series)
        m_chart->ChartSetSeriesVisible(series, m_table->seriesVisible(series));
    m_chart->ChartRefresh();
    QDialog::accept();
}
