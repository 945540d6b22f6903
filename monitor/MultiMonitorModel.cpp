/*
 * Table model for the multi-monitoring tiles. MultiMonitorTiles supplies the grid layout, which
 * cell belongs to which meter, and the fixed labels; each Tile here holds its colours and last
 * live texts. setMeterCount comes first, because it sizes the tiles and resets the model. refresh
 * then updates texts from monitoring records and signals only the changed cells, and setTileColors
 * repaints one tile. data also answers custom roles for row heights and PV spans, for the view to
 * apply.
 */
#include "MultiMonitorModel.h"

#include "ColorValue.h"
#include "MonitoringRecord.h"

#include <QColor>

using MultiMonitorTiles::CellKind;

namespace {

// Where a tile's live texts sit, relative to its top-left cell.
MultiMonitorTiles::Cell offsetOf(CellKind kind)
{
    // Each offset has to match where MultiMonitorTiles::cellKind places that kind, because
    // signalText uses it to find the cell to repaint.
    switch (kind) {
    case CellKind::Station:
        return {1, 0};
    case CellKind::State:
        return {3, 0};
    case CellKind::Pv:
        return {0, 1};
    case CellKind::Mv:
        return {1, 2};
    case CellKind::Sv:
        return {3, 2};
    default:
        return {0, 0};
    }
}

// Outside, Gap, Separator and Filler cells belong to no tile, so they get no tile colours, text or
// alignment.
bool isTileCell(CellKind kind)
{
    switch (kind) {
    case CellKind::Outside:
    case CellKind::Gap:
    case CellKind::Separator:
    case CellKind::Filler:
        return false;
    default:
        return true;
    }
}

} // namespace

MultiMonitorModel::MultiMonitorModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_pvFont.setPointSize(PvPointSize);
}

void MultiMonitorModel::setMeterCount(int meters)
{
    beginResetModel();
    // Each tile starts with default-constructed colours and texts, and a negative count gives no
    // tiles.
    m_tiles = QList<Tile>(qMax(0, meters));
    endResetModel();
}

int MultiMonitorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : MultiMonitorTiles::rowCount(meterCount());
}

int MultiMonitorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : MultiMonitorTiles::Columns;
}

QVariant MultiMonitorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column() + 1;
    const int row = index.row() + 1;
    const CellKind kind = MultiMonitorTiles::cellKind(column, row, meterCount());

    switch (role) {
    case RowHeightRole: {
        // Each band of tiles is TileRows rows plus one separator row. tileRow 1 is the PV row,
        // tileRow TileRows is the separator, and every other row gets 0.
        const int tileRow = (row - 1) % (MultiMonitorTiles::TileRows + 1);
        return tileRow == 1                             ? PvRowHeight
               : tileRow == MultiMonitorTiles::TileRows ? SeparatorRowHeight
                                                        : 0;
    }
    case SpanColumnsRole:
        // Only the PV cell reports a span, the full tile width, so the large PV text can fill its
        // row.
        return kind == CellKind::Pv ? QVariant(MultiMonitorTiles::TileColumns) : QVariant();
    case Qt::BackgroundRole:
        if (kind == CellKind::Separator)
            return QColor(Qt::black);
        if (kind == CellKind::Filler)
            return ColorValue::toColor(FillerColor);
        // Tile cells take their meter's colours, and tileColors returns DefaultColors for a meter
        // out of range.
        if (isTileCell(kind))
            return ColorValue::toColor(
                tileColors(MultiMonitorTiles::meterAt(column, row, meterCount())).background);
        return {};
    case Qt::ForegroundRole:
        if (isTileCell(kind))
            return ColorValue::toColor(
                tileColors(MultiMonitorTiles::meterAt(column, row, meterCount())).text);
        return {};
    case Qt::FontRole:
        return kind == CellKind::Pv ? QVariant(m_pvFont) : QVariant();
    case Qt::TextAlignmentRole:
        if (!isTileCell(kind))
            return {};
        // PV is right-aligned, the other tile texts are centred, and all of them are vertically
        // centred.
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (kind == CellKind::Pv ? Qt::AlignRight : Qt::AlignHCenter));
    case Qt::DisplayRole:
        if (!isTileCell(kind))
            return {};
        // Live kinds come from the tile's stored texts, and other tile cells from the fixed
        // labels, as cellText decides.
        return cellText(kind, m_tiles[MultiMonitorTiles::meterAt(column, row, meterCount()) - 1]);
    default:
        return {};
    }
}

Qt::ItemFlags MultiMonitorModel::flags(const QModelIndex& index) const
{
    // Fixed texts: no editing, and no selection that would paint over the tile colours.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QModelIndex MultiMonitorModel::cellIndex(int column, int row) const
{
    return index(row - 1, column - 1);
}

QString MultiMonitorModel::text(int column, int row) const
{
    // Goes through data, so it returns exactly what the view displays, fixed labels included.
    return data(cellIndex(column, row), Qt::DisplayRole).toString();
}

QList<QModelIndex> MultiMonitorModel::pvCells() const
{
    QList<QModelIndex> cells;
    // One index per meter: the row under its tile origin, where the PV cell sits.
    for (int meter = 1; meter <= meterCount(); ++meter) {
        const MultiMonitorTiles::Cell origin = MultiMonitorTiles::tileOrigin(meter);
        cells << cellIndex(origin.column, origin.row + 1);
    }
    return cells;
}

MultiMonitorModel::TileColors MultiMonitorModel::tileColors(int meter) const
{
    // A meter out of range gets DefaultColors instead of indexing past the list.
    if (meter < 1 || meter > meterCount())
        return DefaultColors;
    return m_tiles[meter - 1].colors;
}

void MultiMonitorModel::setTileColors(int meter, const TileColors& colors)
{
    if (meter < 1 || meter > meterCount())
        return;
    m_tiles[meter - 1].colors = colors;
    const MultiMonitorTiles::Cell origin = MultiMonitorTiles::tileOrigin(meter);
    // Repaints the tile's whole TileColumns × TileRows block. Only colour roles are signalled,
    // because the texts are unchanged.
    emit dataChanged(cellIndex(origin.column, origin.row),
                     cellIndex(origin.column + MultiMonitorTiles::TileColumns - 1,
                               origin.row + MultiMonitorTiles::TileRows - 1),
                     {Qt::BackgroundRole, Qt::ForegroundRole});
}

QList<MultiMonitorModel::TileColors> MultiMonitorModel::allTileColors() const
{
    QList<TileColors> colors;
    for (const Tile& tile : m_tiles)
        colors << tile.colors;
    return colors;
}

void MultiMonitorModel::refresh(const QList<MonitoringRecord>& records)
{
    // Records beyond the tile count are ignored, and tiles without a record keep their texts.
    const int meters = int(qMin(qsizetype(meterCount()), records.size()));
    for (int meter = 1; meter <= meters; ++meter) {
        MultiMonitorTiles::TileTexts& texts = m_tiles[meter - 1].texts;
        // updatedTexts receives the current texts along with the record.
        const MultiMonitorTiles::TileTexts next =
            MultiMonitorTiles::updatedTexts(texts, records[meter - 1]);
        // Each field is compared on its own, so an unchanged value emits nothing and a changed one
        // signals only its own cell.
        const auto update = [&](QString& field, const QString& value, CellKind kind) {
            if (field == value)
                return;
            field = value;
            signalText(meter, kind);
        };
        update(texts.station, next.station, CellKind::Station);
        update(texts.state, next.state, CellKind::State);
        update(texts.pv, next.pv, CellKind::Pv);
        update(texts.mv, next.mv, CellKind::Mv);
        update(texts.sv, next.sv, CellKind::Sv);
    }
}

QString MultiMonitorModel::cellText(CellKind kind, const Tile& tile) const
{
    switch (kind) {
    case CellKind::Station:
        return tile.texts.station;
    case CellKind::State:
        return tile.texts.state;
    case CellKind::Pv:
        return tile.texts.pv;
    case CellKind::Mv:
        return tile.texts.mv;
    case CellKind::Sv:
        return tile.texts.sv;
    default:
        // Every other kind is a fixed label from MultiMonitorTiles, the same for every tile.
        return MultiMonitorTiles::labelText(kind);
    }
}

void MultiMonitorModel::signalText(int meter, CellKind kind)
{
    const MultiMonitorTiles::Cell origin = MultiMonitorTiles::tileOrigin(meter);
    const MultiMonitorTiles::Cell offset = offsetOf(kind);
    const QModelIndex cell = cellIndex(origin.column + offset.column, origin.row + offset.row);
    // Only the display role is signalled; colours and fonts stay as they were.
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}
