#pragma once

#include <QString>
#include <QStringView>

/// An operator's number turned into a register value: scaled by 10^decimals, rounded to the
/// nearest integer (a half to the even neighbour) and checked against the signed 16-bit range
/// that a write frame carries in its four hexadecimal digits.
///
/// A value outside that range is never sent: four hex digits would wrap it into a set value
/// the operator never typed (70000 would go out as 4375, 40000 as -25536). Instead the caller puts
/// boundText back into the entry field and writes nothing until the operator confirms again.
struct RegisterValue
{
    static constexpr int Min = -32768;
    static constexpr int Max = 32767;

    int raw = 0;          ///< the value to write; when clamped, the nearest bound
    bool clamped = false; ///< the entry lay outside Min..Max
    QString boundText;    ///< when clamped: the bound in the entry's units ("3276.7" for d = 1)

    /// The register value of an entry's leading number; a text without a number counts as 0.
    static RegisterValue fromEntry(QStringView text, int decimals);
    /// The register value of a number already read from an entry.
    static RegisterValue fromNumber(double number, int decimals);
    /// A raw register value in an entry's units: exactly `decimals` digits after the point,
    /// or, for a negative count, the raw value times 10^-decimals.
    static QString entryText(int raw, int decimals);
};
