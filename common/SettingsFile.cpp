#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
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

namespace {

// Opens a new temporary file beside target (its name, a dot and six letters or digits, which
// never passes for a settings file), under a name no one else holds: O_EXCL with
// O_NOFOLLOW, so neither a file nor a link planted under the name is ever written through. The
// mode is what the user's umask allows, or the owner's alone. Gives the descriptor and fills
// name, or -1 with errno set.
int openTemporary(const QByteArray& target, Access access, QByteArray* name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = target + '.';
        for (int i = 0; i < 6; ++i) // six, as the temporaries have always been named
            candidate += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        const int fd = ::open(candidate.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Writes all of data to fd, flushes it to the disk and closes it: 0, or the error number.
int writeAndClose(int fd, const QByteArray& data)
{
    int failure = 0;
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
    return failure;
}

// Puts from at to only when nothing stands at to: renameat2 where the file system knows it, else
// a hard link, which fails the same way, and the temporary name removed.
int placeWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

bool report(int number, QString* error, int* errorNumber)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(number));
    if (errorNumber)
        *errorNumber = number;
    return false;
}

// Writes data through a temporary beside path, then puts it in place: over what stands there
// when replace, else only where nothing does.
bool write(const QString& path, const QByteArray& data, QString* error, int* errorNumber,
           Access access, bool replace)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temporary;
    const int fd = openTemporary(target, access, &temporary);
    if (fd < 0)
        return report(errno, error, errorNumber);
    int failure = 0;
    // A settings file that is replaced keeps its mode (a password file is always the owner's
    // alone, as it was made).
    struct stat old;
    if (replace && access == Access::Usual && ::stat(target.constData(), &old) == 0 &&
        ::fchmod(fd, old.st_mode & 07777) != 0)
        failure = errno;
    if (failure == 0)
        failure = writeAndClose(fd, data);
    else
        ::close(fd);
    if (failure == 0) {
        if (replace)
            failure = ::rename(temporary.constData(), target.constData()) == 0 ? 0 : errno;
        else
            failure = placeWithoutReplacing(temporary, target);
    }
    if (failure != 0) {
        ::unlink(temporary.constData());
        return report(failure, error, errorNumber);
    }
    return true;
}

} // namespace

bool writeLines(const QString& path, const QStringList& lines, QString* error, Access access)
{
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + "\r\n";
    return writeWhole(path, data, error, nullptr, access);
}

bool writeWhole(const QString& path, const QByteArray& data, QString* error, int* errorNumber,
                Access access)
{
    // Plain system calls rather than QSaveFile: the error number of the step that failed is
    // reported as it stands, where Qt's own clean-up may overwrite it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return report(errno != 0 ? errno : EIO, error, errorNumber);
    return write(path, data, error, errorNumber, access, true);
}

bool createNew(const QString& path, const QByteArray& data, QString* error, int* errorNumber,
               Access access)
{
    return write(path, data, error, errorNumber, access, false);
}

} // namespace SettingsFile
