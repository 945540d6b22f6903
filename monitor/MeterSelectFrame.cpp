/*
 * Shows the link engine's status rows as a read-only, single-selection table under a large label
 * with the selected meter's number, and passes row clicks on to the engine. The engine drives the
 * rest: rowBooked repaints one row through updateRow, and selectedMeterChanged sets the label.
 * rebuild has to run whenever the number of status rows changes, because updateRow ignores indexes
 * past the table's row count.
 */
#include "MeterSelectFrame.h"

#include "ColorValue.h"
#include "LinkEngine.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Table column positions. The loops in rebuild rely on MeterColumn through StsColumn being
// consecutive from 0.
enum Column
{
    MeterColumn,
    ModelColumn,
    StsColumn
};
}

MeterSelectFrame::MeterSelectFrame(LinkEngine* engine, QWidget* parent)
    : QGroupBox(tr("Select Meter"), parent), m_engine(engine)
{
    m_selected = new QLabel;
    m_selected->setObjectName(QStringLiteral("lblMC_No"));
    m_selected->setToolTip(QStringLiteral("기기번호 선택"));
    m_selected->setAlignment(Qt::AlignCenter);
    m_selected->setFrameShape(QFrame::Panel);
    m_selected->setFrameShadow(QFrame::Sunken);
    QFont big = m_selected->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_selected->setFont(big);

    m_list = new QTableWidget(0, 3);
    m_list->setObjectName(QStringLiteral("sprdStatus"));
    m_list->setHorizontalHeaderLabels({tr("Meter"), tr("Model"), tr("STS")});
    // The model column is kept but hidden, so updateRow still writes its text.
    m_list->setColumnHidden(ModelColumn, true);
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_selected);
    layout->addWidget(m_list);

    connect(m_list, &QTableWidget::cellClicked, this, &MeterSelectFrame::onCellClicked);
    connect(engine, &LinkEngine::rowBooked, this, &MeterSelectFrame::updateRow);
    connect(engine, &LinkEngine::selectedMeterChanged, this,
            [this](int station) { m_selected->setText(QString::number(station)); });
    // Fills the table from whatever status rows the engine already holds at construction.
    rebuild();
}

void MeterSelectFrame::rebuild()
{
    const QList<StatusRow>& rows = m_engine->tables().status;
    // Shrinking drops the surplus rows with their items. Items are created only for cells that
    // still lack one, so existing rows are reused.
    m_list->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = MeterColumn; c <= StsColumn; ++c)
            if (!m_list->item(i, c))
                m_list->setItem(i, c, new QTableWidgetItem);
        m_list->item(i, MeterColumn)->setTextAlignment(Qt::AlignCenter);
        m_list->item(i, StsColumn)->setTextAlignment(Qt::AlignCenter);
        updateRow(i);
    }
}

void MeterSelectFrame::updateRow(int index)
{
    const QList<StatusRow>& rows = m_engine->tables().status;
    // Ignores signals for rows the table does not have yet, for example rowBooked for index 5
    // before rebuild has grown the table past 5 rows.
    if (index < 0 || index >= rows.size() || index >= m_list->rowCount())
        return;
    const StatusRow& row = rows[index];
    m_list->item(index, MeterColumn)->setText(row.meter);
    m_list->item(index, ModelColumn)->setText(row.model);
    QTableWidgetItem* sts = m_list->item(index, StsColumn);
    sts->setText(row.sts);
    // With a status colour, the text turns white on dark backgrounds (lightness below 128) and
    // black otherwise. Without one, empty brushes give the view's default colours back.
    if (row.stsColor) {
        const QColor back = ColorValue::toColor(*row.stsColor);
        sts->setBackground(back);
        sts->setForeground(back.lightness() < 128 ? Qt::white : Qt::black);
    } else {
        sts->setBackground(QBrush());
        sts->setForeground(QBrush());
    }
}

void MeterSelectFrame::onCellClicked(int row)
{
    // The link refuses meters that did not answer identification, and any click before
    // identification chose a meter.
    m_engine->selectMeter(row);
}

QString MeterSelectFrame::selectedText() const
{
    return m_selected->text();
}
