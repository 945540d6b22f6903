#pragma once

#include "ParameterDispatch.h"

#include <QList>
#include <QString>
#include <QStringList>

/// The write of a group dialog's OK: each field's text turned into a register value, in the
/// order of the registers of the dialog's request kind.
namespace GroupWrite {

/// How one field's text becomes its register value.
enum class Encoding
{
    Plain,           ///< the number, rounded
    Tenths,          ///< × 10
    Thousandths,     ///< × 1000
    Decimals,        ///< × 10^d
    OnIsOne,         ///< "ON" 1, any other text 0 (ZONE, FUZY)
    DisCode,         ///< "OFF" 0, else the number (DIS)
    DirIsOne,        ///< "DIR" 1, any other text 0 (O.ACT)
    LowIsOne,        ///< "LOW" 1, any other text 0 (AT.M)
    AtCode,          ///< "OFF" 0, "AUTO" 4, else the number (AT)
    RetCode,         ///< "PV" 1, "SV" 2, "MV" 3, "SPS" 4, any other text 0 (RET)
    BurnOutCode,     ///< "OFF" 0, "UP" 1, "DOWN" 2, any other text 0 (B.OUT)
    FahrenheitIsOne, ///< "℉" 1, any other text 0 (UNIT)
};

/// The request kind the dialog's OK posts (input: 105, followed by 110 for the range list).
int kindOf(ParameterDialog dialog);
/// The registers written, in value-list order (input: 610..619, the first two by 105, the
/// other eight by 110; PID: 104, 310..318, 320..328, 330..337).
QList<int> registersOf(ParameterDialog dialog);
/// One encoding per register of registersOf, in the same order.
QList<Encoding> encodingsOf(ParameterDialog dialog);

/// The power of ten a numeric encoding scales by (0, 1, 3 or d); −1 for the code encodings,
/// which have no 16-bit guard of their own.
int scaleDecimals(Encoding encoding, int d);
/// The register value of one field: LeadingNumber of the text, scaled, rounded to the nearest
/// integer (a half to the even neighbour) and held within −32768..32767; codes by their rule.
int encode(Encoding encoding, const QString& text, int d);
/// The value list of a dialog from its field texts in register order. texts must hold one
/// text per register (missing texts count as empty).
QList<int> values(ParameterDialog dialog, const QStringList& texts, int d);

/// What a dialog's fields showed when it opened, loaded from the parameter screen: the texts in
/// register order, the register values the screen formatted them from, and the decimal count
/// that formatted the × 10^d texts.
struct Shown
{
    QStringList texts;
    QList<int> raw;
    int decimals = 0;
};

/// A value list built against what the fields showed.
struct KeptValues
{
    QList<int> values;
    /// The position of the first field left as shown whose register value would not be written
    /// back: its text does not give that value with the shown decimals, or d has fewer
    /// decimals and would drop digits of it that are not zero. −1 when there is none. Such a
    /// list must not be written.
    int inexact = -1;
};

/// The value list of a dialog loaded from the screen. A field whose text is still the one it
/// showed writes what the meter holds: a code field the code the screen named (a catch-all
/// name such as "AUTO" covers several codes), a number field its text, which must give the
/// shown register value back exactly, also when written with d. Every other field is encoded
/// with d, as `values` does.
KeptValues valuesKeeping(ParameterDialog dialog, const QStringList& texts, int d,
                         const Shown& shown);

/// The decimal count the input dialog writes with: DecimalCount of its own INP, unit ("℉" 1,
/// else 0) and DP-P texts (the new settings, not the meter's current ones).
int inputDecimals(const QString& inp, const QString& unit, const QString& dpp);

} // namespace GroupWrite
