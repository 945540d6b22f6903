#include "CursorReadout.h"

#include "Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const QString NoValue = QStringLiteral("---");

const ViewerData::Series Order[] = {ViewerData::PV, ViewerData::SV, ViewerData::MV};
const char* const Names[] = {"PV", "SV", "MV"};

/// As the chart sees it: a value it does not draw.
bool isMissing(double value)
{
    return !(std::fabs(value) < 1e300);
}

/// Six significant digits are plenty for a rate read off a chart; more would only show the
/// noise of the division.
QString rateText(double rate)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.6g", rate);
    return NumberText(std::strtod(digits, nullptr));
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
        const QString difference = isMissing(valueA) || isMissing(valueB)
                                       ? NoValue
                                       : NumberText(valueB - valueA);
        text += QStringLiteral("  %1 %2").arg(QLatin1String(Names[s]), difference);
    }
    const double pvA = data.value(ViewerData::PV, a), pvB = data.value(ViewerData::PV, b);
    const bool rated = timed && secondsB != secondsA && !isMissing(pvA) && !isMissing(pvB);
    text += QStringLiteral("  PV/min ") +
            (rated ? rateText((pvB - pvA) * 60.0 / double(secondsB - secondsA)) : NoValue);
    return text;
}
