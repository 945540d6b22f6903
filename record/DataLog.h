#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

struct MonitoringRecord;

/// The data-save settings, as the eight lines of CFG/SaveData.INI hold them.
struct SaveSettings
{
    QString enable = QStringLiteral("No"); ///< "Yes" or "No"
    int interval = 1;                      ///< 1..60
    QString unit = QStringLiteral("min");  ///< "sec" or "min" ("분" counts minutes too)
    QString folder;                        ///< the data folder; defaults to $HOME/TQ_DATA
    QString prefix = QStringLiteral("TQ"); ///< file name prefix
    bool byDay = true;                     ///< one file per meter and recording day
    int splitHour = 0;                     ///< the day split, hour and minute
    int splitMinute = 0;

    /// All eight at their defaults, with the default data folder.
    static SaveSettings defaults();
    /// The eight lines in file order ("Yes", "10", "sec", folder, "TQ", "1", "6", "30").
    QStringList toLines() const;
    /// The settings from the file's lines; numbers by the leading-number rule. Nothing when
    /// there are fewer than eight lines.
    static std::optional<SaveSettings> fromLines(const QStringList& lines);
    /// The interval in seconds: minutes for "min" and "분", seconds for anything else.
    int intervalSeconds() const;

    bool operator==(const SaveSettings& other) const;
};

/// The data log: one text file per meter (and recording day), one line per recording step.
/// The graph viewer reads these files; their names and lines are fixed here.
namespace DataLog {

/// The recording day at `now`: today from the split time on, yesterday before it. The split
/// is compared as text ("YYYY-MM-DD HH:MM:SS" against "YYYY-MM-DD H:M:00" with two-digit
/// hour and minute), so an hour of 24 or more puts the whole day into yesterday's file.
QDate recordingDay(const QDateTime& now, int splitHour, int splitMinute);

/// The file name alone: "TQ_01_20110126.DAT" by day, "TQ_01.DAT" without.
QString fileName(const SaveSettings& settings, int station, const QDateTime& now);
/// The folder joined with the file name.
QString filePath(const SaveSettings& settings, int station, const QDateTime& now);

/// One line: date, time, SV, PV and MV separated by tabs, ended by CR LF. PV is the error
/// marker 1E+308 while the meter reports an error (ERRSTS > 0).
QByteArray DataLogLine(const MonitoringRecord& record, const QDateTime& now);

/// Appends the line to the file (created when missing) and closes it. On failure nothing
/// of the line is kept and `error` says why.
bool appendLine(const QString& path, const QByteArray& line, QString* error = nullptr);

} // namespace DataLog
