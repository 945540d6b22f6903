/*
 * Table model over one MultiControlRows::Row per meter. Header captions and all colours are
 * computed in data, while cell states live in m_rows. open resets the model from the status rows.
 * refresh applies MultiControlRows::refresh to each row and emits dataChanged only for runs of
 * changed cells. setCommandsAvailable toggles hatching on the command columns. The accessors take
 * 1-based columns and meter rows, and cellIndex maps them to model indexes below the two header
 * rows.
 */
#include "MultiControlModel.h"

#include "ColorValue.h"

#include <QBrush>
#include <QFont>

namespace MCR = MultiControlRows;

namespace {

const QColor Red(255, 0, 0);
const QColor Grey(192, 192, 192);
const QColor LightGreen(192, 255, 192);
const QColor HeaderColor(0xD4D0C8);

// Bounds check for the 1-based accessors. Here rows is the meter count, so header rows never count
// as inside.
bool inGrid(int column, int row, int rows)
{
    return column >= 1 && column <= MCR::ColumnCount && row >= 1 && row <= rows;
}

} // namespace

MultiControlModel::MultiControlModel(QObject* parent) : QAbstractTableModel(parent) {}

int MultiControlModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : HeaderRows + meterCount();
}

int MultiControlModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : MCR::ColumnCount;
}

QColor MultiControlModel::rowColor(int row)
{
    // Meter rows count from 1: row 1 is white, row 2 light green, and so on.
    return row % 2 == 1 ? QColor(Qt::white) : LightGreen;
}

QString MultiControlModel::text(int column, int row) const
{
    return inGrid(column, row, meterCount()) ? m_rows[row - 1].text(column) : QString();
}

QColor MultiControlModel::color(int column, int row) const
{
    if (!inGrid(column, row, meterCount()))
        return {};
    const MCR::Row& cells = m_rows[row - 1];
    switch (MCR::kindOf(column)) {
    case MCR::CellKind::Status:
        // A status cell that has no status colour yet falls back to the row colour.
        return cells.statusColor ? ColorValue::toColor(*cells.statusColor) : rowColor(row);
    case MCR::CellKind::Button:
        return cells.isLit(column) ? Red : Grey;
    case MCR::CellKind::Lamp:
        return cells.isLit(column) ? Red : rowColor(row);
    case MCR::CellKind::Text:
        break;
    }
    return rowColor(row);
}

QModelIndex MultiControlModel::cellIndex(int column, int row) const
{
    // Example: column 1 of meter row 1 is model index (2, 0), just below the two header rows.
    return index(row + HeaderRows - 1, column - 1);
}

QVariant MultiControlModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column() + 1;
    if (index.row() < HeaderRows) {
        switch (role) {
        case Qt::DisplayRole:
            return index.row() == 0 ? MCR::topCaption(column) : MCR::subCaption(column);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::BackgroundRole:
            return QBrush(HeaderColor);
        case Qt::ForegroundRole:
            return QBrush(Qt::black);
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        default:
            return {};
        }
    }

    // Model row 2 becomes meter row 1.
    const int row = index.row() - HeaderRows + 1;
    switch (role) {
    case Qt::DisplayRole:
        return text(column, row);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // The hatch pattern keeps the cell's own colour, so a lit button still reads red.
        if (!m_commandsAvailable && MCR::isCommandColumn(column))
            return QBrush(color(column, row), Qt::Dense4Pattern);
        return QBrush(color(column, row));
    case Qt::ForegroundRole:
        // The status cell is black after a failed exchange; its text must stay readable.
        return QBrush(color(column, row).lightness() < 128 ? Qt::white : Qt::black);
    default:
        return {};
    }
}

void MultiControlModel::open(const QList<StatusRow>& status)
{
    beginResetModel();
    m_rows.clear();
    for (const StatusRow& meter : status)
        m_rows.append(MCR::opening(meter));
    endResetModel();
}

void MultiControlModel::refresh(const QList<MonitoringRecord>& monitoring,
                                const QList<StatusRow>& status)
{
    static const QList<int> roles = {Qt::DisplayRole, Qt::BackgroundRole, Qt::ForegroundRole};
    // Rows past the shortest of the three lists are left untouched.
    const int rows = int(qMin(m_rows.size(), qMin(monitoring.size(), status.size())));
    for (int row = 1; row <= rows; ++row) {
        MCR::Row& cells = m_rows[row - 1];
        // Each column is compared against this copy, taken before the rules run.
        const MCR::Row before = cells;
        MCR::refresh(cells, monitoring[row - 1], status[row - 1]);

        // One signal per run of neighbouring changed cells in the row.
        int runStart = 0;
        // The loop runs one column past the grid so that a run reaching column 24 is still closed
        // and signalled. Example: changes in columns 4, 5 and 20 give two signals, 4..5 and
        // 20..20.
        for (int column = 1; column <= MCR::ColumnCount + 1; ++column) {
            bool changed = false;
            if (column <= MCR::ColumnCount) {
                // Apart from lit flags, only the status cell's colour can change between
                // refreshes, and it does so through its status colour.
                const bool colorChanged =
                    before.isLit(column) != cells.isLit(column) ||
                    (column == MCR::StsColumn && before.statusColor != cells.statusColor);
                changed = colorChanged || before.text(column) != cells.text(column);
            }
            if (changed && runStart == 0)
                runStart = column;
            if (!changed && runStart != 0) {
                emit dataChanged(cellIndex(runStart, row), cellIndex(column - 1, row), roles);
                runStart = 0;
            }
        }
    }
}

void MultiControlModel::setCommandsAvailable(bool available)
{
    // A repeated call with the same value emits nothing.
    if (available == m_commandsAvailable)
        return;
    m_commandsAvailable = available;
    // With no meters there is no range to signal, and cellIndex(column, 0) would point into a
    // header row.
    if (meterCount() == 0)
        return;
    // Emits one signal per command column covering all meter rows. Only the background role is
    // signalled, because the texts do not change.
    for (int column = 1; column <= MCR::ColumnCount; ++column)
        if (MCR::isCommandColumn(column))
            emit dataChanged(cellIndex(column, 1), cellIndex(column, meterCount()),
                             {Qt::BackgroundRole});
}
