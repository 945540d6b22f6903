#pragma once

#include <QString>
#include <QStringView>

/// The number that marks a point that is not drawn, and a PV in error in a data file.
constexpr double HIDDEN_VALUE = 1e308;

/// The number at the start of a text: leading blanks skipped, then an optional sign, digits
/// with at most one "." and an optional exponent introduced by E or D. Reading stops at the
/// first character that does not fit; a text without a number gives 0. Never fails: a number
/// too large for a double saturates at the largest double of its sign.
double LeadingNumber(QStringView text);

/// The text of a value: the shortest of at most 15 significant digits that gives the value
/// back, "." as decimal point, no plus sign, no trailing zeros, "0." before fractions,
/// exponent form ("1E+308", "1.5E-07") below 1E-04 and from 1E+15 on.
QString NumberText(double value);

/// Rounds to the nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

/// RoundHalfEven as an int, saturating at the int range; NaN gives 0.
int RoundToInt(double value);
