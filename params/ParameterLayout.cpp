/*
 * Maps cells of the parameter table to register addresses: columns pair up into groups of 100
 * addresses, row r is offset r − 1, and only even columns hold values. Example: column 4, row 3
 * gives group 1 and address 102.
 */
#include "ParameterLayout.h"

#include "RegisterMap.h"

namespace ParameterLayout {

QString groupTitle(int group)
{
    return RegisterMap::groupTitle(group);
}

QString groupBase(int group)
{
    if (group < 0 || group >= GroupCount)
        return {};
    return QString::number(100 * group);
}

int groupOfColumn(int column)
{
    if (column < 1 || column > ColumnCount)
        return -1;
    // Columns 1 and 2 form group 0, columns 3 and 4 group 1.
    return (column - 1) / 2;
}

bool isValueColumn(int column)
{
    return column >= 1 && column <= ColumnCount && column % 2 == 0;
}

int addressOf(int column, int row)
{
    const int group = groupOfColumn(column);
    if (group < 0 || row < 1 || row > RowCount)
        return -1;
    return 100 * group + row - 1;
}

QString nameOf(int address)
{
    return RegisterMap::parameterWindowName(address);
}

bool isReadOnly(int address)
{
    return (address >= 1 && address <= 18) || address == 402 || address == 405 ||
           (address >= 510 && address <= 516);
}

QString legendText()
{
    return RegisterMap::ReadOnlyLegend;
}

} // namespace ParameterLayout
