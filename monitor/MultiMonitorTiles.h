#pragma once

#include <QString>

struct MonitoringRecord;

/// Where the meters' tiles sit in the 9-column multi-monitoring grid and what their cells show.
///
/// Columns and rows are counted from 1, meters from 1 in the order of the usable list. Meter k
/// owns a tile of 4 columns by 3 rows: odd meters on the left (columns 1..4), even meters on the
/// right (columns 6..9), column 5 is a gap. A thin separator row lies between two tile rows.
namespace MultiMonitorTiles {

constexpr int Columns = 9;
constexpr int TileColumns = 4;
constexpr int TileRows = 3;
constexpr int GapColumn = 5;

/// A grid cell, column and row from 1.
struct Cell
{
    int column = 0;
    int row = 0;
    bool operator==(const Cell& other) const { return column == other.column && row == other.row; }
};

/// What a grid cell is, which decides its text, colours, font and alignment.
enum class CellKind
{
    Outside,     ///< not in the grid
    Gap,         ///< column 5 beside a tile row: never painted
    Separator,   ///< the black row between two tile rows
    Filler,      ///< the grey right half of the last tile row when the meter count is odd
    MeterLabel,  ///< "Meter"
    Station,     ///< the station address
    StatusLabel, ///< "Status"
    State,       ///< the communication state
    Pv,          ///< the PV, spanning the tile's four columns
    PvCovered,   ///< the three cells under the PV's span
    MvLabel,     ///< "MV"
    Mv,          ///< the MV value
    SvLabel,     ///< "SV"
    Sv,          ///< the SV value
};

/// The rows of the grid for this many meters; 0 for none.
int rowCount(int meters);
/// The top-left cell of meter k's tile.
Cell tileOrigin(int meter);
/// The top-left cell of the tile a right click on (column, row) selects: the gap column
/// belongs to the left tile and a separator row to the tile row above it.
Cell clickedTileOrigin(int column, int row);
/// The meter whose tile a right click on (column, row) selects; 0 when no meter owns that
/// tile (the grey filler, or a cell outside the grid).
int clickedMeter(int column, int row, int meters);
/// The meter whose tile holds the cell; 0 for the gap, separators, filler and outside.
int meterAt(int column, int row, int meters);
CellKind cellKind(int column, int row, int meters);
/// The label text of a label cell; empty for any other kind.
QString labelText(CellKind kind);

/// raw / 10^decimals written exactly in the tiles' number format: a whole number when
/// decimals <= 0, else "." and that many digits with no leading zero before the point, so 5
/// with 1 decimal gives ".5" and -5 gives "-.5".
QString scaledText(qint64 raw, int decimals);

/// The texts of one tile that follow the meter.
struct TileTexts
{
    QString station;
    QString state;
    QString pv;
    QString mv;
    QString sv;
};

/// The tile's texts after a refresh from the meter's monitoring record. PV and SV are scaled by
/// the DP-P field, MV is MVOUT / 10 as "0.0"; an empty value field keeps the old text, so a
/// meter that stopped answering shows its last values.
TileTexts updatedTexts(const TileTexts& old, const MonitoringRecord& record);

} // namespace MultiMonitorTiles
