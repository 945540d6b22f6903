#pragma once

#include "QuantityColors.h"

#include <QString>
#include <array>
#include <initializer_list>
#include <optional>

/// The viewer's stored settings, each mirrored by a file under <appdir>/CFG. A file that is
/// missing or cannot be read leaves the defaults.
namespace ViewerSettings {

/// HSM.CFG: Y1 min, Y1 max, Y2 min, Y2 max, title, print margins top, bottom, left, right (mm).
struct ScaleTable
{
    enum Column
    {
        Y1Min,
        Y1Max,
        Y2Min,
        Y2Max,
        Title,
        MarginTop,
        MarginBottom,
        MarginLeft,
        MarginRight,
        ColumnCount
    };
    std::array<QString, ColumnCount> cells = {"0", "100", "0", "100", "", "0", "0", "0", "0"};

    /// The leading number of a cell's text.
    double number(Column column) const;
    /// An empty Y1 minimum means: scale both Y axes from the data.
    bool automatic() const { return cells[Y1Min].isEmpty(); }

    /// False (and the defaults kept) when the file is missing or unreadable.
    bool load();
    bool save() const;
    /// Stores only `columns` of this table into the file as it is now, leaving the other
    /// columns as another viewer may have saved them meanwhile (the whole table when the file
    /// cannot be read). On failure `errorNumber` and `errorText` (when given) say why.
    bool saveColumns(std::initializer_list<Column> columns, int* errorNumber = nullptr,
                     QString* errorText = nullptr) const;
};

/// GDisp.CFG: "CH", "PV", "SV", "MV" switches of the one channel, each "1" or "0".
struct DisplaySwitchTable
{
    std::array<QString, 4> cells = {"1", "1", "1", "1"};

    /// Series 0..2 (PV, SV, MV) is visible when the channel's and its own cell read above 0.
    bool seriesVisible(int series) const;

    /// False (and the defaults kept) when the file is missing, unreadable or of another shape.
    bool load();
    bool save() const;
};

/// GColor.CFG: the line colours of PV, SV and MV as colour values (R + 256*G + 65536*B).
/// Without the file they are the quantities' chart shades, the same hues as in the main program.
struct LineColorTable
{
    std::array<std::optional<int>, 3> colors = {QuantityColors::DarkPV, QuantityColors::DarkSV,
                                                QuantityColors::DarkMV};

    /// False (and nothing changed) when the file is missing, unreadable or of another shape;
    /// a cell without a colour leaves that series at the chart's own colour.
    bool load();
    bool save() const;
};

/// YDP.CFG: decimals on the Y1 axis; 3 when the file is missing or unreadable.
int loadY1Decimals();
/// Writes the one line " <decimals> " ended by CR LF.
bool saveY1Decimals(int decimals);

} // namespace ViewerSettings
