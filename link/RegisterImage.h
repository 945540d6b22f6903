#pragma once

#include "RegisterMap.h"

#include <QString>
#include <array>

/// The last values read for the selected meter by the parameter-group reads, one cell per
/// register address, kept as the decimal text of the signed register value.
///
/// The image is laid out as a grid: for group g a name column and a value column; the cell
/// of address a sits in the value column of group a div 100, at row (a mod 100) + 1.
class RegisterImage
{
public:
    struct CellPosition
    {
        int group;
        int row;         ///< 1 = the group's base address
        int nameColumn;  ///< 2g + 1
        int valueColumn; ///< 2g + 2
    };

    static CellPosition cellOf(int address);

    /// Addresses outside 0..699 are ignored.
    void store(int address, const QString& text);
    /// Empty when never read (or outside 0..699).
    QString text(int address) const;
    /// The leading number of the cell's text; a cell never read counts 0.
    double number(int address) const;
    /// DecimalCount of the image's INP (610), UNIT (611) and DP-P (614).
    int decimals() const;

private:
    std::array<QString, RegisterMap::AddressCount> m_cells;
};
