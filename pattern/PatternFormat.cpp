#include "PatternFormat.h"

#include "Numbers.h"

#include <QtGlobal>
#include <cmath>

namespace PatternFormat {

namespace {

constexpr int kSegments = 10;

// A whole number as plain digits; "-0" never shows.
QString wholeText(double value)
{
    const QString text = QString::number(value, 'f', 0);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The whole part of value / 60 and the rest, both whole; value is not negative.
QPair<double, double> splitMinutes(double value)
{
    const double first = std::floor(value / 60.0);
    const double second = std::floor(value - first * 60.0);
    return {first, second};
}

QString limitPart(const QString& text, int upper)
{
    const double number = LeadingNumber(text);
    if (number < 0)
        return QStringLiteral("0");
    if (number > upper)
        return QString::number(upper);
    return text;
}

} // namespace

QString setValueText(double value, int dp)
{
    const int decimals = qMax(dp, 0);
    // Shown as the download sends it: the register takes the value rounded, a half to the
    // even neighbour, so 122.5 at one decimal shows "12.2" (as written), not "12.3".
    value = RoundHalfEven(value);
    QString text = QString::number(value / std::pow(10.0, decimals), 'f', decimals);
    // A small negative value that rounds to zero is shown without its sign.
    if (text.startsWith(QLatin1Char('-')) && LeadingNumber(text) == 0.0)
        text.remove(0, 1);
    return text;
}

QString timeText(double value)
{
    // Shown as the download sends it: rounded to a whole number of units first.
    value = RoundHalfEven(value);
    if (value < 0)
        return QStringLiteral("OFF");
    const auto parts = splitMinutes(value);
    return wholeText(parts.first).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') +
           wholeText(parts.second).rightJustified(2, QLatin1Char('0'));
}

QString waitZoneText(double value)
{
    return NumberText(value);
}

QPair<QString, QString> timeParts(double value)
{
    value = RoundHalfEven(value);
    if (value < 0)
        return {QStringLiteral("0"), QStringLiteral("0")};
    const auto parts = splitMinutes(value);
    return {wholeText(parts.first), wholeText(parts.second)};
}

double timeValue(const QString& first, const QString& second)
{
    return LeadingNumber(first) * 60.0 + LeadingNumber(second);
}

QStringList endActions()
{
    return {QStringLiteral("RST"), QStringLiteral("REPT"), QStringLiteral("LOCA"),
            QStringLiteral("HOLD")};
}

QStringList timeUnits()
{
    return {QStringLiteral("hMin"), QStringLiteral("mSec")};
}

QStringList startModes()
{
    return {QStringLiteral("SSV"), QStringLiteral("PV1"), QStringLiteral("PV2")};
}

QString endActionText(double value)
{
    if (value == 1.0 || value == 2.0 || value == 3.0)
        return endActions().at(int(value));
    return endActions().at(0);
}

QString timeUnitText(double value)
{
    return timeUnits().at(value < 1 ? 0 : 1);
}

QString startModeText(double value)
{
    if (value == 1.0 || value == 2.0)
        return startModes().at(int(value));
    return startModes().at(0);
}

QPair<QString, QString> unitLabels(const QString& timeUnit)
{
    if (timeUnit == QLatin1String("hMin"))
        return {QStringLiteral("h"), QStringLiteral("m")};
    return {QStringLiteral("m"), QStringLiteral("s")};
}

QString limitFirstPart(const QString& text)
{
    return limitPart(text, 99);
}

QString limitSecondPart(const QString& text)
{
    return limitPart(text, 59);
}

int SegmentCount(const QStringList& timeTexts)
{
    for (int k = 1; k <= kSegments; ++k) {
        const QString text = timeTexts.value(k - 1);
        if (text == QLatin1String("00:00") || text == QLatin1String("OFF"))
            return k - 1;
    }
    return kSegments;
}

QList<QPointF> ChartPoints(const QStringList& svTexts, const QStringList& timeTexts,
                           int segmentCount)
{
    QList<QPointF> points{QPointF(0, 0)};
    double total = 0;
    for (int k = 1; k <= qBound(0, segmentCount, kSegments); ++k) {
        const QString time = timeTexts.value(k - 1);
        if (time.size() > 2) {
            const QStringList parts = time.split(QLatin1Char(':'));
            total += timeValue(parts.value(0), parts.value(1));
        }
        points.append(QPointF(total, LeadingNumber(svTexts.value(k - 1))));
    }
    return points;
}

} // namespace PatternFormat
