#include "CursorReadout.h"

#include "Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

const QString NoValue = QStringLiteral("---");

const ViewerData::Series Order[] = {ViewerData::PV, ViewerData::SV, ViewerData::MV};
const char* const Names[] = {"PV", "SV", "MV"};

/// As the chart sees it: a value it does not draw.
bool isMissing(double value)
{
    return !(std::fabs(value) < 1e300);
}

/// Decimals a rate is shown with: a rate read off a chart needs no more, and more would only
/// show the noise of the division.
constexpr int RateDecimals = 3;

/// The digits after the decimal point of a value as NumberText shows it, counting those an
/// exponent shifts in: "50.1" has 1, "1.25E-05" has 7, "3E+20" has 0.
int shownDecimals(const QString& shown)
{
    const qsizetype e = shown.indexOf(QLatin1Char('E'));
    const QStringView mantissa = QStringView(shown).left(e < 0 ? shown.size() : e);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    const int exponent = e < 0 ? 0 : shown.mid(e + 1).toInt();
    return std::max(decimals - exponent, 0);
}

/// The value rounded to `decimals` places, then shown as NumberText shows any value.
/// Rounding goes through the decimal text, so 0.10000000000000142 to one place is exactly
/// the double nearest 0.1.
QString roundedText(double value, int decimals)
{
    // Room for the integer digits of the largest double and the decimals of the smallest.
    char digits[1024];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    double rounded = value;
    if (written.ec == std::errc())
        std::from_chars(digits, written.ptr, rounded);
    return NumberText(rounded);
}

/// B-A of two values: the difference of the values as shown has no more decimals than the
/// longer of the two, so anything beyond is the noise of binary subtraction (50.1 - 50 is
/// 0.10000000000000142).
QString differenceText(double valueA, double valueB)
{
    const int decimals =
        std::max(shownDecimals(NumberText(valueA)), shownDecimals(NumberText(valueB)));
    return roundedText(valueB - valueA, decimals);
}

QString pointText(const ViewerData& data, const char* name, int index)
{
    QString text = QLatin1String(name);
    if (index < 0)
        return text + QLatin1Char(' ') + NoValue;
    const int k = data.loadedToView(index);
    text += QLatin1Char(' ') + (k >= 0 ? data.viewLabel(k) : data.timestampText(index));
    for (int s = 0; s < 3; ++s)
        text += QStringLiteral("  %1 %2").arg(QLatin1String(Names[s]),
                                              NumberText(data.value(Order[s], index)));
    return text;
}

} // namespace

QString CursorReadout::text(const ViewerData& data, int a, int b)
{
    QString text = pointText(data, "A", a) + QStringLiteral("   |   ") + pointText(data, "B", b);
    if (a < 0 || b < 0)
        return text;

    std::int64_t secondsA = 0, secondsB = 0;
    const bool timed = ViewerData::timestampSeconds(data.timestampText(a), &secondsA) &&
                       ViewerData::timestampSeconds(data.timestampText(b), &secondsB);
    text += QStringLiteral("   |   B-A ") +
            (timed ? ViewerData::ElapsedText(secondsB - secondsA) : NoValue);
    for (int s = 0; s < 3; ++s) {
        const double valueA = data.value(Order[s], a), valueB = data.value(Order[s], b);
        const QString difference =
            isMissing(valueA) || isMissing(valueB) ? NoValue : differenceText(valueA, valueB);
        text += QStringLiteral("  %1 %2").arg(QLatin1String(Names[s]), difference);
    }
    const double pvA = data.value(ViewerData::PV, a), pvB = data.value(ViewerData::PV, b);
    const bool rated = timed && secondsB != secondsA && !isMissing(pvA) && !isMissing(pvB);
    text += QStringLiteral("  PV/min ") +
            (rated ? roundedText((pvB - pvA) * 60.0 / double(secondsB - secondsA), RateDecimals)
                   : NoValue);
    return text;
}
