#include "DataLog.h"

#include "AppDir.h"
#include "MonitoringRecord.h"
#include "Numbers.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

SaveSettings SaveSettings::defaults()
{
    SaveSettings settings;
    settings.folder = AppDir::defaultDataFolder();
    return settings;
}

QStringList SaveSettings::toLines() const
{
    return {enable,
            QString::number(interval),
            unit,
            folder,
            prefix,
            byDay ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(splitHour),
            QString::number(splitMinute)};
}

std::optional<SaveSettings> SaveSettings::fromLines(const QStringList& lines)
{
    if (lines.size() < 8)
        return std::nullopt;
    SaveSettings settings;
    settings.enable = lines[0];
    settings.interval = RoundToInt(LeadingNumber(lines[1]));
    settings.unit = lines[2];
    settings.folder = lines[3];
    settings.prefix = lines[4];
    settings.byDay = LeadingNumber(lines[5]) == 1;
    settings.splitHour = RoundToInt(LeadingNumber(lines[6]));
    settings.splitMinute = RoundToInt(LeadingNumber(lines[7]));
    return settings;
}

int SaveSettings::intervalSeconds() const
{
    const bool minutes = unit == QStringLiteral("min") || unit == QStringLiteral("분");
    // The file may hold any number: a huge count of minutes saturates instead of overflowing
    // into a negative interval that would record at every tick.
    const qint64 seconds = minutes ? qint64(interval) * 60 : qint64(interval);
    return int(std::clamp<qint64>(seconds, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

bool SaveSettings::operator==(const SaveSettings& other) const
{
    return toLines() == other.toLines();
}

namespace DataLog {

namespace {

/// At least two digits, as the day split's hour and minute are written.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

/// A raw register value scaled by a power of ten, in the number form of the files.
QString scaled(double raw, int decimals)
{
    return NumberText(raw / std::pow(10.0, decimals));
}

/// The size of the file without a piece of a line at its end: up to and including its last
/// LF. A tail longer than any line of ours is no piece of one and is kept, as is a file that
/// cannot be read.
off_t wholeLinesSize(int fd, off_t size)
{
    char tail[256];
    const off_t start = size > off_t(sizeof tail) ? size - off_t(sizeof tail) : 0;
    if (size == 0 || ::pread(fd, tail, size_t(size - start), start) != size - start)
        return size;
    for (off_t end = size; end > start; --end) {
        if (tail[end - 1 - start] == '\n')
            return end;
    }
    return start == 0 ? 0 : size;
}

} // namespace

QDate recordingDay(const QDateTime& now, int splitHour, int splitMinute)
{
    const QDate today = now.date();
    const QString split = today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                          twoDigits(splitHour) + QLatin1Char(':') + twoDigits(splitMinute) +
                          QStringLiteral(":00");
    const QString current = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return split > current ? today.addDays(-1) : today;
}

QString fileName(const SaveSettings& settings, int station, const QDateTime& now)
{
    QString name = settings.prefix + QLatin1Char('_') + twoDigits(station);
    if (settings.byDay)
        name += QLatin1Char('_') + recordingDay(now, settings.splitHour, settings.splitMinute)
                                       .toString(QStringLiteral("yyyyMMdd"));
    return name + QStringLiteral(".DAT");
}

QString filePath(const SaveSettings& settings, int station, const QDateTime& now)
{
    return QDir(settings.folder).filePath(fileName(settings, station, now));
}

QByteArray DataLogLine(const MonitoringRecord& record, const QDateTime& now)
{
    using F = MonitoringRecord;
    const int decimals = record.decimals();
    const QString pv = record.number(F::ERRSTS) > 0 ? NumberText(HIDDEN_VALUE)
                                                    : scaled(record.number(F::NPV), decimals);
    const QStringList fields = {now.toString(QStringLiteral("yyyy-MM-dd")),
                                now.toString(QStringLiteral("HH:mm:ss")),
                                scaled(record.number(F::NSV), decimals), pv,
                                scaled(record.number(F::MVOUT), 1)};
    return fields.join(QLatin1Char('\t')).toLatin1() + "\r\n";
}

bool appendLine(const QString& path, const QByteArray& line, QString* error)
{
    // Unbuffered, and written with our own calls on the handle: nothing of the line waits in a
    // buffer that a later flush or resize would first try (and fail) to write out, and a short
    // write is seen at once, with the system's reason.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const int fd = file.handle();
    struct stat before;
    if (::fstat(fd, &before) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A program killed inside the write of a line may leave its start: the system stops
    // copying at a page boundary. That piece is the line lost; cut it off, so this line starts
    // on a line boundary instead of continuing it.
    const off_t whole = wholeLinesSize(fd, before.st_size);
    if (whole < before.st_size && ::ftruncate(fd, whole) == 0)
        before.st_size = whole;
    qint64 written = 0;
    int reason = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            reason = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
    }
    if (written == line.size()) {
        // A network file system may report a lost write only when the file is closed.
        file.close();
        if (file.error() != QFileDevice::NoError) {
            if (error)
                *error = file.errorString();
            return false;
        }
        return true;
    }
    // A full disk or a size limit takes part of the line: cut the file back to its size before
    // the append, so it never ends in a torn line and the next line starts on a line boundary.
    if (written > 0 && ::ftruncate(fd, before.st_size) != 0)
        qWarning("Could not cut %s back after a short write: %s", qPrintable(path),
                 std::strerror(errno));
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(reason));
    return false;
}

} // namespace DataLog
