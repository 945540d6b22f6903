#pragma once

#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QStringList>

/// How the pattern editor shows the pattern table's values and turns its entries back into
/// them: set values in the table's decimal point, times as two parts, the list texts, the
/// time-part limits, the number of used segments and the profile's points.
namespace PatternFormat {

/// A set value of the table as shown: the value rounded as the download rounds it (a half to
/// the even neighbour), / 10^dp, written with exactly dp decimals ("0" pattern for dp 0). A dp
/// below 0 counts as 0.
QString setValueText(double value, int dp);
/// A segment time: "OFF" below 0, else the whole part of value / 60 and value mod 60, each
/// with at least two digits, joined by ":" (125 gives "02:05").
QString timeText(double value);
/// The wait zone as shown: the stored number unscaled (the meter's register 200 as it is).
QString waitZoneText(double value);
/// The two parts of a time value (WTM): whole part of value / 60 and value mod 60 as plain
/// integers; a value below 0 gives "0" and "0".
QPair<QString, QString> timeParts(double value);
/// The first part × 60 + the second (leading numbers; empty texts count 0).
double timeValue(const QString& first, const QString& second);

/// "RST", "REPT", "LOCA", "HOLD"; the list position is the stored code.
QStringList endActions();
/// "hMin", "mSec".
QStringList timeUnits();
/// "SSV", "PV1", "PV2".
QStringList startModes();
/// JC: 1 "REPT", 2 "LOCA", 3 "HOLD", any other "RST".
QString endActionText(double value);
/// TMU: below 1 "hMin", else "mSec".
QString timeUnitText(double value);
/// STC: 1 "PV1", 2 "PV2", any other "SSV".
QString startModeText(double value);
/// The unit labels beside a pair of time fields: "h" and "m" for "hMin", "m" and "s" for
/// "mSec" (any other text takes "m" and "s").
QPair<QString, QString> unitLabels(const QString& timeUnit);

/// When the edit of a time part ends: a negative part becomes "0", a first part above 99
/// "99"; otherwise the text is kept.
QString limitFirstPart(const QString& text);
/// As limitFirstPart, with 59 as the upper limit of the second part.
QString limitSecondPart(const QString& text);

/// The number of used segments from the TIME texts of segments 1..10 as the grid shows them:
/// the segment before the first "00:00" or "OFF", or 10 when there is none.
int SegmentCount(const QStringList& timeTexts);
/// The profile: point 0 at the origin, then per used segment k the running total of its time
/// (first part × 60 + second part, when its TIME text is longer than two characters) against
/// the number of its SV text as shown.
QList<QPointF> ChartPoints(const QStringList& svTexts, const QStringList& timeTexts,
                           int segmentCount);

} // namespace PatternFormat
