/*
 * Clamps the text a group dialog field shows when its edit ends. Each function reads the leading
 * number of the text. If that number lies outside the register's limits, it returns the bound's
 * own text; otherwise it returns the text unchanged.
 */
#include "ParameterLimits.h"

#include "Numbers.h"

namespace ParameterLimits {

namespace {

// The text itself when its number lies within low..high, else the text of the bound passed.
QString bounded(const QString& text, double low, const char* lowText, double high,
                const char* highText)
{
    const double v = LeadingNumber(text);
    // A value equal to a bound passes as typed. For example, scale("9999") stays "9999" and
    // "10000" becomes "9999".
    if (v < low)
        return QString::fromLatin1(lowText);
    if (v > high)
        return QString::fromLatin1(highText);
    return text;
}

} // namespace

QString scale(const QString& text)
{
    return bounded(text, -1999, "-1999", 9999, "9999");
}

QString cycleTime(const QString& text)
{
    return bounded(text, 1, "1", 1000, "1000");
}

QString antiResetWindup(const QString& text)
{
    const double v = LeadingNumber(text);
    // 0 is let through although it lies below 50, so 30 becomes "0" while 0 and 120 stay.
    if (v != 0 && (v < 50 || v > 200))
        return QStringLiteral("0");
    return text;
}

QString alarmDeadBand(const QString& text)
{
    return bounded(text, 0, "0.0", 100, "100.0");
}

QString remoteVoltage(const QString& text)
{
    return bounded(text, 1, "1.000", 5, "5.000");
}

QString remoteFilter(const QString& text)
{
    return bounded(text, 0, "0", 120, "120");
}

} // namespace ParameterLimits
