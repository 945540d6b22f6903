#pragma once

#include <QDateTime>
#include <QString>

/// A data file as TQ records it while a meter runs a program: a furnace heated along ramps and
/// soaks under a PI loop with a little dead time, so PV lags, overshoots and settles as a real
/// one does. Written at once, rather than waited for, so the viewer has minutes to show.
namespace RecordedRun {

/// Writes `seconds` lines, one a second from `start`, to path in the data file's own line
/// form (one decimal for SV and PV). False when the file cannot be written.
bool write(const QString& path, const QDateTime& start, int seconds);

} // namespace RecordedRun
