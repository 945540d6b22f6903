#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFile {

std::optional<QStringList> readLines(const QString& path, int minLines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    // CR LF is the form we write; a lone CR or LF also ends a line, as hand-edited files
    // may carry either.
    QStringList lines;
    const QString text = QString::fromUtf8(data);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);

    if (lines.size() < minLines)
        return std::nullopt;
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + "\r\n";
    return writeWhole(path, data, error);
}

bool writeWhole(const QString& path, const QByteArray& data, QString* error, int* errorNumber)
{
    // Plain system calls rather than QSaveFile: the error number of the step that failed is
    // reported as it stands, where Qt's own clean-up may overwrite it.
    auto fail = [&](int number) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(number));
        if (errorNumber)
            *errorNumber = number;
        return false;
    };
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(errno != 0 ? errno : EIO);

    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return fail(errno);
    // mkstemp makes the file private; a settings file gets the mode of the one it replaces,
    // or the usual mode of a new file.
    struct stat old;
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    int failure = ::fchmod(fd, mode) == 0 ? 0 : errno;
    for (qsizetype done = 0; failure == 0 && done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = n < 0 ? errno : EIO;
        else
            done += n;
    }
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        return fail(failure);
    }
    return true;
}

} // namespace SettingsFile
