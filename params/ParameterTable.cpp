/*
 * Backs the parameter screen as a Qt table model. The constructor writes the name columns and the
 * legend once. refresh rewrites the value columns from a register image and signals only the cells
 * whose text changed. data turns each cell into display text, alignment and colours, with separate
 * styling for the two header rows. Beside the texts, refresh keeps the raw register values and the
 * decimal count the texts were made from, so that rawValue and decimals hand dialogs the same
 * basis the screen showed.
 */
#include "ParameterTable.h"

#include "FormatParameter.h"
#include "Numbers.h"
#include "ParameterLayout.h"
#include "RegisterImage.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace PL = ParameterLayout;

namespace {

constexpr int ProgramGroup = 2;
constexpr int ProgramLastRow = 26; // 225, STC

bool isLegend(int column, int row)
{
    return column == PL::LegendColumn && row == PL::LegendRow;
}

} // namespace

ParameterTable::ParameterTable(QObject* parent) : QAbstractTableModel(parent)
{
    // Odd columns are the name columns, and each gets the caption of the address its row stands
    // for, empty where nameOf has none. The legend goes afterwards into value column 2, row 28,
    // which refresh skips.
    for (int column = 1; column <= PL::ColumnCount; column += 2)
        for (int row = 1; row <= PL::RowCount; ++row)
            cell(column, row) = PL::nameOf(PL::addressOf(column, row));
    cell(PL::LegendColumn, PL::LegendRow) = PL::legendText();
}

int ParameterTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : HeaderRows + PL::RowCount;
}

int ParameterTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PL::ColumnCount;
}

QString& ParameterTable::cell(int column, int row)
{
    // Row-major with 14 cells per data row: column 3, row 2 is index (2 − 1)·14 + 3 − 1 = 16.
    // There is no range check here; text checks the range before calling.
    return m_cells[size_t((row - 1) * PL::ColumnCount + column - 1)];
}

const QString& ParameterTable::cell(int column, int row) const
{
    return m_cells[size_t((row - 1) * PL::ColumnCount + column - 1)];
}

QString ParameterTable::text(int column, int row) const
{
    if (column < 1 || column > PL::ColumnCount || row < 1 || row > PL::RowCount)
        return {};
    return cell(column, row);
}

QModelIndex ParameterTable::cellIndex(int column, int row) const
{
    // Data row 1 is model row 2, below the two header rows, and column 1 is model column 0.
    return index(row + HeaderRows - 1, column - 1);
}

QVariant ParameterTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column() + 1;
    const int group = PL::groupOfColumn(column);
    // Header rows: row 0 carries the group titles and row 1 the base addresses.
    if (index.row() < HeaderRows) {
        const bool title = index.row() == 0;
        switch (role) {
        case Qt::DisplayRole:
            // A title spans its group's two columns; the base address sits over the values.
            if (title)
                return PL::isValueColumn(column) ? QString() : PL::groupTitle(group);
            return PL::isValueColumn(column) ? PL::groupBase(group) : QString();
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::BackgroundRole:
            return QBrush(QColor(title ? 0x000080 : 0xD4D0C8));
        case Qt::ForegroundRole:
            return QBrush(title ? QColor(Qt::white) : QColor(Qt::black));
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        default:
            return {};
        }
    }

    const int row = index.row() - HeaderRows + 1;
    const bool legend = isLegend(column, row);
    // The name cell left of the legend is painted yellow, so the legend reads as the key to the
    // yellow read-only value cells.
    const bool swatch = column == PL::LegendColumn - 1 && row == PL::LegendRow;
    const bool value = PL::isValueColumn(column);
    switch (role) {
    case Qt::DisplayRole:
        return cell(column, row);
    case Qt::TextAlignmentRole:
        // Value cells are right-aligned, except the legend, which sits in a value column but reads
        // as text.
        return int(Qt::AlignVCenter | (value && !legend ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
        if (legend)
            return QBrush(QColor(0x404040));
        if (swatch || (value && PL::isReadOnly(PL::addressOf(column, row))))
            return QBrush(QColor(Qt::yellow));
        return value ? QBrush(Qt::white) : QBrush(QColor(0xF0F0F0));
    case Qt::ForegroundRole:
        return legend ? QBrush(Qt::yellow) : QBrush(Qt::black);
    default:
        return {};
    }
}

int ParameterTable::rawValue(int address) const
{
    if (address < 0 || address >= RegisterMap::AddressCount)
        return 0;
    return m_raw[size_t(address)];
}

void ParameterTable::refresh(const RegisterImage& image)
{
    // The dialogs parse the texts with these decimals, not with whatever the meter's settings
    // say by the time a dialog opens.
    m_decimals = image.decimals();
    // Only the even value columns 2, 4, ..., 14 are rewritten; the name columns keep their
    // constructor texts.
    for (int column = 2; column <= PL::ColumnCount; column += 2) {
        const int lastRow =
            PL::groupOfColumn(column) == ProgramGroup ? ProgramLastRow : PL::RowCount;
        for (int row = 1; row <= lastRow; ++row) {
            if (isLegend(column, row))
                continue;
            const int address = PL::addressOf(column, row);
            const QString shown = FormatParameter(address, image);
            // The raw value is stored even when the text is unchanged, so rawValue follows the
            // latest image rather than only changed cells.
            m_raw[size_t(address)] = RoundToInt(image.number(address));
            QString& current = cell(column, row);
            // An unchanged text emits nothing, so a refresh from an identical image signals no
            // cell at all.
            if (shown == current)
                continue;
            current = shown;
            const QModelIndex changed = cellIndex(column, row);
            emit dataChanged(changed, changed, {Qt::DisplayRole});
        }
    }
}
