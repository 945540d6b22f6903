#pragma once

#include <QString>

/// Where each parameter register sits on the parameter screen: seven groups of 100 addresses,
/// each a name column and a value column, data row n of group g standing for address
/// 100·g + n − 1. Columns and rows are counted from 1 as the screen counts them.
namespace ParameterLayout {

constexpr int GroupCount = 7;
constexpr int ColumnCount = 14;
constexpr int RowCount = 38;
/// The legend cell " ==> Read Only Area": not a value cell, never refreshed.
constexpr int LegendColumn = 2;
constexpr int LegendRow = 28;

/// "PROCESS", "CONTROL", "PROGRAM", "SV / AT/ PID", "ALM / HBA", "RET / COM / RSP", "OUT / IN".
QString groupTitle(int group);
/// The base address as text: "0", "100", ... "600".
QString groupBase(int group);
/// (column − 1) div 2; −1 outside 1..14.
int groupOfColumn(int column);
bool isValueColumn(int column);
/// The register address a row of a column's group stands for; −1 outside the table.
int addressOf(int column, int row);
/// The screen's caption of a register ("NPV", "H1CM", "SV10", "RP.T"); empty for addresses
/// without one.
QString nameOf(int address);
/// The registers shown on a yellow background: the measured values (1..18), H1CM and H2CM
/// (402, 405) and the communication settings (510..516).
bool isReadOnly(int address);
QString legendText();

} // namespace ParameterLayout
