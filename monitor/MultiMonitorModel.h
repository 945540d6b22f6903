#pragma once

#include "MultiColorFile.h"
#include "MultiMonitorTiles.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>

struct MonitoringRecord;

/// The multi-monitoring grid as an item model: 9 columns, one tile of 4 × 3 cells per meter,
/// separator rows and the grey filler. Besides texts it hands the view each cell's colours,
/// font and alignment, the PV cells' column span and each row's height; a refresh signals only
/// the cells whose text changed, so 99 meters repaint what moved.
///
/// The accessors count columns, rows and meters from 1, as the tile rules do.
class MultiMonitorModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using TileColors = MultiColorFile::TileColors;

    enum Role
    {
        /// On a PV cell the number of columns it spans (4); nothing elsewhere.
        SpanColumnsRole = Qt::UserRole + 1,
        /// The row's height in pixels on any of its cells; 0 keeps the view's default.
        RowHeightRole,
    };

    static constexpr int PvPointSize = 72;
    /// 90 points at 96 dots per inch; the window grows it if the PV font needs more.
    static constexpr int PvRowHeight = 120;
    /// A thin line between two tile rows: about 4 points.
    static constexpr int SeparatorRowHeight = 5;
    /// Black on white until the colours file or the operator says otherwise.
    static constexpr TileColors DefaultColors{16777215, 0};
    /// The right half of the last tile row when the meter count is odd: RGB 128, 128, 128.
    static constexpr int FillerColor = 128 + 256 * 128 + 65536 * 128;

    explicit MultiMonitorModel(QObject* parent = nullptr);

    /// Builds the grid for this many meters: empty tiles in the default colours.
    void setMeterCount(int meters);
    int meterCount() const { return m_tiles.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QModelIndex cellIndex(int column, int row) const;
    QString text(int column, int row) const;
    /// The model indexes of the PV cells, the top-left cell of each span.
    QList<QModelIndex> pvCells() const;
    QFont pvFont() const { return m_pvFont; }

    TileColors tileColors(int meter) const;
    /// Paints the tile's 12 cells; ignored for a meter without a tile.
    void setTileColors(int meter, const TileColors& colors);
    /// The colours of every tile in meter order, as the colours file keeps them.
    QList<TileColors> allTileColors() const;

    /// Takes the tiles' texts from the monitoring records (record k - 1 for meter k).
    void refresh(const QList<MonitoringRecord>& records);

private:
    struct Tile
    {
        MultiMonitorTiles::TileTexts texts;
        TileColors colors = DefaultColors;
    };

    QString cellText(MultiMonitorTiles::CellKind kind, const Tile& tile) const;
    void signalText(int meter, MultiMonitorTiles::CellKind kind);

    QList<Tile> m_tiles;
    QFont m_pvFont;
};
