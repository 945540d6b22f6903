#pragma once

#include "MeterTables.h"
#include "MonitoringRecord.h"

#include <QString>
#include <array>
#include <optional>

/// The rules of the multi-control grid as plain values: what a meter's row shows, and what a
/// click on one of its cells asks the link for. Columns are counted from 1, as the grid shows
/// them.
namespace MultiControlRows {

constexpr int ColumnCount = 24;

// The grid's columns.
constexpr int MeterColumn = 1;
constexpr int ModelColumn = 2;
constexpr int StsColumn = 3;
constexpr int PvColumn = 4;
constexpr int SvColumn = 5;
constexpr int MvColumn = 6;
constexpr int LocalColumn = 7; ///< mode buttons LOCA, PROG, REM are 7, 8, 9
constexpr int RunColumn = 10;
constexpr int StopColumn = 11;
constexpr int SvNoColumn = 12;
constexpr int TsvColumn = 13;
constexpr int AtColumn = 14;
constexpr int ManColumn = 15; ///< status lamps MAN, AL1, AL2, AL3, OUT are 15..19
constexpr int OutColumn = 19;
constexpr int FirstErrorColumn = 20; ///< error lamps PV BOUT .. AT ERR are 20..24

/// What one cell is: its colour follows from that and from its lit state.
enum class CellKind
{
    Text,   ///< the row colour
    Status, ///< the status colour of the meter's status row
    Button, ///< grey, red when lit
    Lamp,   ///< the row colour, red when lit
};

CellKind kindOf(int column);

/// Whether a click on the column's cells commands the row's meter: the mode, program and AT
/// buttons, and SV NO and TSV, which open the SV dialog.
bool isCommandColumn(int column);

/// The two header rows: the top caption of a column ("MOD" over 7..9, empty on 8 and 9) and
/// the caption under it (empty where the top caption covers both rows).
QString topCaption(int column);
QString subCaption(int column);
/// How many columns the top caption of this column spans (0 for the columns it covers), and
/// whether it covers both header rows.
int topSpan(int column);
bool spansBothHeaderRows(int column);

/// One meter's row: a text and a lit flag per column, and the status colour.
struct Row
{
    std::array<QString, ColumnCount> texts;
    std::array<bool, ColumnCount> lit{}; ///< buttons and lamps that show red
    std::optional<int> statusColor;      ///< colour value of the STS cell; none before the first

    QString text(int column) const { return texts[size_t(column - 1)]; }
    bool isLit(int column) const { return lit[size_t(column - 1)]; }
};

/// The row as the window opens it: station, the model text up to its first "-", and the
/// status text with its colour; every button grey and every lamp dark.
Row opening(const StatusRow& status);

/// One refresh of a row: the status cell always; the rest only while the status colour is
/// green (the meter answered), else the row keeps what it showed.
void refresh(Row& row, const MonitoringRecord& record, const StatusRow& status);

/// A raw value divided by 10^dpp in the grid's number format: a whole number when dpp < 1,
/// otherwise exactly dpp decimals with a leading zero ("0.5").
QString scaledText(int raw, int dpp);

/// What a click on a meter's cell asks for.
struct CellCommand
{
    int kind = 0;    ///< 300 (one-register write), 122 (AT write) or 0 for none
    int address = 0; ///< the register written: 100, 101 or 306
    int value = 0;
    bool svDialog = false; ///< the click opens the SV dialog instead
};

/// Mode, RUN/STOP and AT buttons write to the row's meter, whatever its mode; SV NO and TSV
/// open the SV dialog; other cells do nothing. The AT value follows the button shown.
CellCommand cellCommand(int column, const Row& row);

} // namespace MultiControlRows
