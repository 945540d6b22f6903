/*
 * Lists the viewer data in a read-only grid whose model fetches each cell from ViewerData when the
 * view asks for it. Two radio buttons pick the mode: the displayed points with their current
 * labels, or every loaded line with the rows inside the selected range tinted. Toggling calls
 * showChoice, which resets the model so the row count and range are read again. Print stamps
 * today's date into m_printDate, emits printRequested with the grid, and clears the date once the
 * signal returns.
 */
#include "frmGV_DataList.h"

#include "Numbers.h"
#include "ViewerData.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Pale yellow tint for the rows that fall inside the selected range in all-data mode.
const QColor InRangeBackground(255, 255, 192);

enum Column
{
    StampColumn,
    PvColumn,
    SvColumn,
    MvColumn,
    ColumnCount
};

// Column widths in characters.
constexpr int ColumnChars[ColumnCount] = {25, 16, 16, 16};

// The table's rows read straight from the data model cell by cell, so a file of millions
// of lines costs no copy and no item per cell.
class DataListModel : public QAbstractTableModel
{
public:
    // The data is only pointed to, not owned; it must outlive the model.
    explicit DataListModel(const ViewerData* data, QObject* parent)
        : QAbstractTableModel(parent), m_data(data)
    {
    }

    // Switches between the displayed points (false) and every loaded line (true).
    void showAll(bool all)
    {
        // A reset is needed because the row count itself switches between viewCount and
        // loadedCount. The range bounds are copied here, so a selection changed later is only
        // marked after the next showAll.
        beginResetModel();
        m_all = all;
        m_start = m_data->selectedStart();
        m_end = m_data->selectedEnd();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // A flat table: no item has children.
        if (parent.isValid())
            return 0;
        return m_all ? m_data->loadedCount() : m_data->viewCount();
    }

    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row();
        if (role == Qt::DisplayRole) {
            // All-data mode shows the raw timestamp text; displayed-points mode shows the label in
            // the current X label mode.
            if (index.column() == StampColumn)
                return m_all ? m_data->timestampText(row) : m_data->viewLabel(row);
            const ViewerData::Series series = seriesOf(index.column());
            return NumberText(m_all ? m_data->value(series, row) : m_data->viewValue(series, row));
        }
        // Displayed-points mode never tints a row.
        if (role == Qt::BackgroundRole && m_all) {
            // Marked by text, the way the range is written; a row outside keeps the grid's
            // own background.
            const QString stamp = m_data->timestampText(row);
            // Both ends are inclusive: a stamp exactly equal to the start or end text is tinted.
            if (m_start <= stamp && stamp <= m_end)
                return QBrush(InRangeBackground);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Row headers and other roles fall back to the base class.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        switch (section) {
        case StampColumn:
            return QStringLiteral("Date / Time");
        case PvColumn:
            return QStringLiteral("PV");
        case SvColumn:
            return QStringLiteral("SV");
        case MvColumn:
            return QStringLiteral("MV");
        default:
            return {};
        }
    }

private:
    // Called only for columns after the timestamp; anything not PV or SV maps to MV.
    static ViewerData::Series seriesOf(int column)
    {
        return column == PvColumn   ? ViewerData::PV
               : column == SvColumn ? ViewerData::SV
                                    : ViewerData::MV;
    }

    const ViewerData* m_data;
    bool m_all = false;
    QString m_start;
    QString m_end;
};

} // namespace

frmGV_DataList::frmGV_DataList(const ViewerData* viewerData, QWidget* parent,
                               std::function<QDate()> today)
    : QDialog(parent), m_data(viewerData), m_today(std::move(today))
{
    setWindowTitle(tr("Data List"));
    setModal(true);
    setSizeGripEnabled(true);

    m_range = new QRadioButton(tr("Selected Range"), this);
    m_range->setObjectName(QStringLiteral("optRange"));
    // Checked first, so the call to showChoice at the end of the constructor opens on the
    // displayed points.
    m_range->setChecked(true);
    m_all = new QRadioButton(tr("All Data"), this);
    m_all->setObjectName(QStringLiteral("optAll"));
    auto* print = new QPushButton(tr("&Print"), this);
    print->setObjectName(QStringLiteral("btnPrint"));
    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));

    auto* model = new DataListModel(m_data, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdList"));
    m_grid->setModel(model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setWordWrap(false);
    // Row numbers say nothing here, and a fixed row height keeps scrolling through millions
    // of rows cheap.
    m_grid->verticalHeader()->hide();
    // Every row is font height plus 6 pixels, so the view need not measure rows.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Widths scale with the width of '0': at 7 pixels the timestamp column is 175 and each value
    // column 112, 511 in all, plus twice the frame and 24 pixels for the minimum width.
    const int charWidth = m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    int gridWidth = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        m_grid->setColumnWidth(column, ColumnChars[column] * charWidth);
        gridWidth += ColumnChars[column] * charWidth;
    }
    m_grid->setMinimumWidth(gridWidth + m_grid->frameWidth() * 2 + 24);

    auto* top = new QHBoxLayout;
    top->addWidget(m_range);
    top->addWidget(m_all);
    top->addStretch();
    top->addWidget(print);
    top->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    // Starts at the narrowest width the layout allows and 480 pixels high.
    resize(minimumSizeHint().width(), 480);

    // Two radio buttons sharing a parent are exclusive, so any switch toggles m_range too; one
    // connection catches both directions.
    connect(m_range, &QRadioButton::toggled, this, &frmGV_DataList::showChoice);
    connect(print, &QPushButton::clicked, this, &frmGV_DataList::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    showChoice();
}

void frmGV_DataList::showChoice()
{
    // The grid's model is the DataListModel set in the constructor.
    static_cast<DataListModel*>(m_grid->model())->showAll(m_all->isChecked());
}

void frmGV_DataList::print()
{
    // The date comes from m_today, so a test's fixed day gives, e.g., "Print Date : " followed by
    // that day as yyyy-MM-dd.
    m_printDate =
        QStringLiteral("Print Date : ") + m_today().toString(QStringLiteral("yyyy-MM-dd"));
    // The preview is modal: when the signal returns it has closed, and the date with it.
    emit printRequested(m_grid, QStringLiteral("Data List"), m_printDate);
    // Outside a print printDateText() returns empty again.
    m_printDate.clear();
}
