/*
 * Stores the last read text of each register address and places each address in the grid of a name
 * column and a value column per group.
 */
#include "RegisterImage.h"

#include "Numbers.h"
#include "RegisterMap.h"

namespace {
bool valid(int address)
{
    return address >= 0 && address < RegisterMap::AddressCount;
}
} // namespace

RegisterImage::CellPosition RegisterImage::cellOf(int address)
{
    // Address 614 gives group 6, row 15, name column 13 and value column 14.
    const int group = address / 100;
    return {group, address % 100 + 1, 2 * group + 1, 2 * group + 2};
}

void RegisterImage::store(int address, const QString& text)
{
    if (valid(address))
        m_cells[size_t(address)] = text;
}

QString RegisterImage::text(int address) const
{
    return valid(address) ? m_cells[size_t(address)] : QString();
}

double RegisterImage::number(int address) const
{
    return LeadingNumber(text(address));
}

int RegisterImage::decimals() const
{
    return DecimalCount(RoundToInt(number(610)), RoundToInt(number(611)), RoundToInt(number(614)));
}
