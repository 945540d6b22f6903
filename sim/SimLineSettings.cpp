/*
 * Renders and compares serial-line settings, and judges whether the settings a client put on the
 * terminal let a meter set to its own settings hear it. The terminal's parity is reported as two
 * flags, which are turned into the same N/E/O letter the meter settings use; when the framing is
 * unknown, only speed, stop bits and the odd flag are compared.
 */
#include "SimLineSettings.h"

QString SimLineSettings::text() const
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(baud)
        .arg(QLatin1Char(parity))
        .arg(dataBits)
        .arg(stopBits);
}

bool SimLineSettings::operator==(const SimLineSettings& other) const
{
    return baud == other.baud && parity == other.parity && dataBits == other.dataBits &&
           stopBits == other.stopBits;
}

std::optional<char> SimLineSettings::parityOf(const QString& text)
{
    // Surrounding spaces are trimmed and case is ignored, so " e " gives 'E'. Empty or any other
    // text gives no value.
    const QString upper = text.trimmed().toUpper();
    if (upper == QLatin1String("N") || upper == QLatin1String("E") || upper == QLatin1String("O"))
        return upper.at(0).toLatin1();
    return std::nullopt;
}

QString SimTerminalLine::text() const
{
    if (!framingKnown)
        return QStringLiteral("%1,%2,?,%3")
            .arg(baud)
            .arg(parityOdd ? QStringLiteral("O") : QStringLiteral("N/E"))
            .arg(stopBits);
    // Parity that is enabled but not odd counts as even.
    const char parity = !parityEnabled ? 'N' : parityOdd ? 'O' : 'E';
    return SimLineSettings{baud, parity, dataBits, stopBits}.text();
}

bool SimTerminalLine::matches(const SimLineSettings& own) const
{
    if (baud != own.baud || stopBits != own.stopBits)
        return false;
    // Only oddness can be judged here: a terminal not set odd matches a meter set to N or E alike.
    if (!framingKnown)
        return parityOdd == (own.parity == 'O');
    const char parity = !parityEnabled ? 'N' : parityOdd ? 'O' : 'E';
    return parity == own.parity && dataBits == own.dataBits;
}
