#pragma once

#include <QString>

/// The meters' register address space: seven groups of 100 with their titles and mnemonics.
namespace RegisterMap {

constexpr int GroupCount = 7;
constexpr int AddressCount = 700; ///< addresses 0..699

/// "PROCESS", "CONTROL", ...; empty outside 0..6.
QString groupTitle(int group);

/// The meters' own name of a register ("NPV", "DP-P"); empty for unnamed addresses.
QString mnemonic(int address);

/// The name the parameter window shows: the mnemonic, except SV10/TM10 for 221/222, RP.T for
/// 516 and H1CM/H2CM for the unnamed 402/405.
QString parameterWindowName(int address);

/// Shown by the parameter window beside the title of group 0, which nothing writes.
inline const QString ReadOnlyLegend = QStringLiteral(" ==> Read Only Area");

} // namespace RegisterMap

/// Decimal places of a meter's PV and SV values, from its input type INP, unit UNIT and
/// decimal-point parameter DP-P: a raw value v stands for v / 10^d. Always 0..3: a DP-P outside
/// the range the meters hold counts as its nearest bound.
int DecimalCount(int inp, int unit, int dpp);
