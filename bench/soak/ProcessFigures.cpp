/*
 * Reads three figures of the running process afresh on every call, with no shared state: the
 * resident size from /proc/self/status, the heap in use from glibc's mallinfo2, and the open
 * descriptors by listing /proc/self/fd.
 */
#include "ProcessFigures.h"

#include <QFile>
#include <dirent.h>
#include <malloc.h>

namespace ProcessFigures {

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line reads "VmRSS:	   12345 kB".
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("VmRSS:"))
            continue;
        bool ok = false;
        // After the label comes padding: "\t   12345 kB" is trimmed to "12345 kB", and its first
        // space-separated piece gives 12345; a piece that does not parse gives -1.
        const qint64 kb = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kb : -1;
    }
    return -1;
}

qint64 heapInUseKb()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64((info.uordblks + info.hblkhd) / 1024);
}

int openDescriptors()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(folder)) {
        // Skips "." and ".."; the other entries are the descriptor numbers.
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(folder);
    // The listing itself holds one descriptor while it runs.
    return count - 1;
}

} // namespace ProcessFigures
