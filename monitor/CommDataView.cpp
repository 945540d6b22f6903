/*
 * Shows the link engine's frame log in a model-backed grid and its per-meter counters in a table
 * widget. The log model keeps its own copy of the rows: the constructor replays the engine's
 * existing rows, then frameLogged appends one and frameLogCleared empties it. The counter table is
 * built whole by rebuildCounters from the engine's counter rows. It is then updated in place, one
 * row per rowBooked index, or all rows after countersCleared. Count Clear only asks the engine to
 * clear, and the widget starts hidden.
 */
#include "CommDataView.h"

#include "FrameLog.h"
#include "LinkEngine.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

/// The frame log as the grid reads it. Rows are only ever appended one at a time or dropped
/// all together, so the view never re-reads the up to 500 × 283 cells it already shows.
class CommDataView::FrameLogModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: no index has child rows.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const QByteArray& bytes = m_rows[index.row()].bytes;
        // Rows shorter than the column count show blank cells. A 6-byte row in a 10-column grid
        // leaves columns 7 to 10 empty.
        if (index.column() >= bytes.size())
            return {};
        return FrameLog::cellText(bytes[index.column()]);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section + 1;
        // The row header shows each row's own label.
        return section < m_rows.size() ? QVariant(m_rows[section].label) : QVariant();
    }

    void append(const QString& label, const QByteArray& bytes)
    {
        // Columns grow to the longest row seen and never shrink, so a clear does not make the
        // header jump back and forth.
        if (bytes.size() > m_columns) {
            // Columns are announced before the row that needs them. With 5 columns, an 8-byte row
            // inserts columns 5 to 7, leaving 8.
            beginInsertColumns({}, m_columns, int(bytes.size()) - 1);
            m_columns = int(bytes.size());
            endInsertColumns();
        }
        // The new row's index is the old row count.
        const int row = int(m_rows.size());
        beginInsertRows({}, row, row);
        m_rows.append({label, bytes});
        endInsertRows();
    }

    void clear()
    {
        // An empty log would make the removal range 0 to -1, which is not a valid range.
        if (m_rows.isEmpty())
            return;
        beginRemoveRows({}, 0, int(m_rows.size()) - 1);
        m_rows.clear();
        endRemoveRows();
    }

private:
    QList<FrameLog::Row> m_rows;
    int m_columns = 0;
};

namespace {

// Width in pixels of each byte column.
constexpr int ByteCellWidth = 34;

} // namespace

CommDataView::CommDataView(LinkEngine* engine, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_logModel(new FrameLogModel(this)),
      m_logGrid(new QTableView(this)), m_counterGrid(new QTableWidget(this)),
      m_countClear(new QPushButton(QStringLiteral("Count Clear"), this))
{
    setObjectName(QStringLiteral("picComm"));

    m_logGrid->setObjectName(QStringLiteral("sprdCommD"));
    m_logGrid->setModel(m_logModel);
    m_logGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_logGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Fixed section sizes: sizing to contents would measure every cell on each append.
    m_logGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_logGrid->horizontalHeader()->setDefaultSectionSize(ByteCellWidth);
    m_logGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_logGrid->verticalHeader()->setDefaultSectionSize(m_logGrid->fontMetrics().height() + 6);
    // Wide enough for a "RECV" row label plus 16 pixels.
    m_logGrid->verticalHeader()->setMinimumWidth(
        m_logGrid->fontMetrics().horizontalAdvance(QStringLiteral("RECV")) + 16);

    m_counterGrid->setObjectName(QStringLiteral("sprdCommCNT"));
    m_counterGrid->setColumnCount(CounterRow::CounterCount);
    QStringList headers;
    for (int c = 0; c < CounterRow::CounterCount; ++c)
        headers << CounterRow::header(CounterRow::Counter(c));
    m_counterGrid->setHorizontalHeaderLabels(headers);
    m_counterGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_counterGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_counterGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_counterGrid->verticalHeader()->setDefaultSectionSize(m_counterGrid->fontMetrics().height() +
                                                           6);

    m_countClear->setObjectName(QStringLiteral("btnCountClear"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_counterGrid, 1);
    bottom->addWidget(m_countClear, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_logGrid, 3);
    layout->addLayout(bottom, 1);

    // The view may be made after traffic has been logged: start from the engine's log.
    for (const FrameLog::Row& row : m_engine->frameLog().rows())
        m_logModel->append(row.label, row.bytes);
    // Counter rows start from the engine's current list.
    rebuildCounters();

    connect(m_engine, &LinkEngine::frameLogged, this, &CommDataView::appendFrame);
    // With the model as context, the connection goes away with the model.
    connect(m_engine, &LinkEngine::frameLogCleared, m_logModel, [this] { m_logModel->clear(); });
    connect(m_engine, &LinkEngine::rowBooked, this, &CommDataView::refreshCounterRow);
    connect(m_engine, &LinkEngine::countersCleared, this, &CommDataView::refreshCounterValues);
    // The grid itself changes only when the engine reports countersCleared.
    connect(m_countClear, &QPushButton::clicked, m_engine, &LinkEngine::clearCounters);

    hide();
}

CommDataView::~CommDataView() = default;

void CommDataView::appendFrame(const QString& label, const QByteArray& bytes)
{
    m_logModel->append(label, bytes);
    // The current cell on the newest row keeps it in view.
    const QModelIndex first = m_logModel->index(m_logModel->rowCount() - 1, 0);
    // Selects column 0 of the new last row.
    m_logGrid->setCurrentIndex(first);
    m_logGrid->scrollTo(first);
}

void CommDataView::rebuildCounters()
{
    const QList<CounterRow>& rows = m_engine->tables().counters;
    // Drops the old items before the row count is set to the engine's row count.
    m_counterGrid->clearContents();
    m_counterGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // Each row is headed by its station text.
        m_counterGrid->setVerticalHeaderItem(r, new QTableWidgetItem(rows[r].station));
        for (int c = 0; c < CounterRow::CounterCount; ++c) {
            auto* item = new QTableWidgetItem(rows[r].counts[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_counterGrid->setItem(r, c, item);
        }
    }
}

void CommDataView::refreshCounterRow(int index)
{
    const QList<CounterRow>& rows = m_engine->tables().counters;
    // A booking for a row the grid does not have means the list changed under it.
    if (index < 0 || index >= rows.size() || index >= m_counterGrid->rowCount())
        return;
    // Every cell exists because rebuildCounters created one for each row and counter.
    for (int c = 0; c < CounterRow::CounterCount; ++c)
        m_counterGrid->item(index, c)->setText(rows[index].counts[c]);
}

void CommDataView::refreshCounterValues()
{
    // Each row is re-read from the engine, and rows the engine no longer has are skipped by the
    // guard.
    for (int r = 0; r < m_counterGrid->rowCount(); ++r)
        refreshCounterRow(r);
}
