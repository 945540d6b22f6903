/*
 * Edits the three line colours on a working copy: m_colors starts from the chart's present series
 * colours, and each grid cell is painted with its colour. Clicking a cell asks chooseColor for a
 * new one and repaints that cell. Only accept copies the copy into the table, saves GColor.CFG and
 * recolours the chart; a cancel leaves both untouched.
 */
#include "frmGV_LineColor.h"

#include "ChartWidget.h"
#include "ColorValue.h"
#include "OkCancelRow.h"
#include "OneRowGrid.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

frmGV_LineColor::frmGV_LineColor(ChartWidget* chart, ViewerSettings::LineColorTable* table,
                                 QWidget* parent)
    : QDialog(parent), m_chart(chart), m_table(table)
{
    setWindowTitle(tr("Line Color Setup"));

    const int count = int(m_colors.size());
    m_grid = makeOneRowGrid(QStringLiteral("grdColor"), {tr("PV"), tr("SV"), tr("MV")}, this);
    // Clicks only: focus would draw a frame over the colour of the cell just clicked.
    m_grid->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < count; ++i) {
        // Seeded from what the chart shows, not from the table.
        m_colors[i] = chart->ChartGetSeriesColor(i);
        auto* item = new QTableWidgetItem;
        // Enabled but neither selectable nor editable: a click does nothing but pick a colour.
        item->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(0, i, item);
        paint(i);
    }
    // The row is always 0; the column is the series index.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int, int column) { pick(column); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(makeOkCancelRow(this));
    setMinimumWidth(300);
}

void frmGV_LineColor::pick(int series)
{
    if (series < 0 || series >= int(m_colors.size()))
        return;
    const std::optional<QColor> chosen = chooseColor(ColorValue::toColor(m_colors[series]));
    // An invalid colour counts as a cancel and keeps the old one.
    if (!chosen || !chosen->isValid())
        return;
    m_colors[series] = ColorValue::fromColor(*chosen);
    paint(series);
}

void frmGV_LineColor::paint(int series)
{
    m_grid->item(0, series)->setBackground(ColorValue::toColor(m_colors[series]));
}

std::optional<QColor> frmGV_LineColor::chooseColor(const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, this, windowTitle());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void frmGV_LineColor::accept()
{
    for (int i = 0; i < int(m_colors.size()); ++i)
        m_table->colors[i] = m_colors[i];
    // The chart takes the new colours for this run even when the file cannot be written.
    m_table->save();
    for (int i = 0; i < int(m_colors.size()); ++i)
        m_chart->ChartSetSeriesColor(i, m_colors[i]);
    m_chart->ChartRefresh();
    QDialog::accept();
}
