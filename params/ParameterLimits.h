#pragma once

#include <QString>

/// The limits the group dialogs apply when an edit of a field ends: each takes the field's
/// text and returns the text it must show (the same text when the value is within limits).
/// A text that does not start with a number counts 0.
namespace ParameterLimits {

/// SL-H, SL-L: below −1999 "-1999", above 9999 "9999" (the shown number, before scaling).
QString scale(const QString& text);
/// CT, CTC: below 1 "1", above 1000 "1000".
QString cycleTime(const QString& text);
/// ARW: a value other than 0 below 50 or above 200 becomes "0" (0 means automatic).
QString antiResetWindup(const QString& text);
/// A1DB..A3DB: below 0 "0.0", above 100 "100.0".
QString alarmDeadBand(const QString& text);
/// R-INH, R-INL: below 1 "1.000", above 5 "5.000".
QString remoteVoltage(const QString& text);
/// R.FL: below 0 "0", above 120 "120".
QString remoteFilter(const QString& text);

} // namespace ParameterLimits
