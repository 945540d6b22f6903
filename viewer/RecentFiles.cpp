#include "RecentFiles.h"

#include "AppDir.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFileInfo>

namespace RecentFiles {

namespace {

QString storePath()
{
    return AppDir::filePath(QStringLiteral("CFG/GViewRecent.CFG"));
}

// One file has one entry however it was named: "a/../x.DAT" and "./x.DAT" are the same file.
// A file that exists is named by its real path, links resolved, so the entry is the file that
// was opened: "link/../x.DAT" through a linked folder is not the "x.DAT" beside the link.
// A name that cannot be resolved (the file is gone) is only tidied.
QString canonicalForm(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

// The list as stored now; nothing when the file is missing or cannot be read.
std::optional<QStringList> stored(int max)
{
    const std::optional<QStringList> lines = SettingsFile::readLines(storePath());
    if (!lines)
        return std::nullopt;
    QStringList list;
    for (const QString& line : *lines) {
        if (list.size() >= max)
            break;
        // We only ever write absolute paths; anything else is an edit or damage, and a
        // relative path would name a different file depending on where the viewer started.
        if (line.trimmed().isEmpty() || !QDir::isAbsolutePath(line) || line.contains(QChar(0)))
            continue;
        const QString path = canonicalForm(line);
        if (!list.contains(path))
            list << path;
    }
    return list;
}

// Applies `change` to the list on disk as it is now (or to `current` when there is none to
// read, so a list that could not be stored still grows through this run) and stores the result.
template <typename Change>
QStringList changeStored(const QStringList& current, int max, QString* error, Change change)
{
    const std::optional<QStringList> onDisk = stored(max);
    const QStringList list = change(onDisk ? *onDisk : current);
    if (!onDisk || *onDisk != list)
        save(list, error);
    return list;
}

} // namespace

QStringList load(int max)
{
    return stored(max).value_or(QStringList());
}

bool save(const QStringList& list, QString* error)
{
    return SettingsFile::writeLines(storePath(), list, error);
}

QStringList added(const QStringList& list, const QString& path, int max)
{
    // The list is stored a line per file: a name with a line break in it cannot be kept.
    if (path.trimmed().isEmpty() || path.contains(QLatin1Char('\n')) ||
        path.contains(QLatin1Char('\r')))
        return list.mid(0, qMax(0, max));
    const QString entry = canonicalForm(path);
    QStringList result{entry};
    for (const QString& old : list) {
        if (result.size() >= max)
            break;
        if (canonicalForm(old) != entry)
            result << old;
    }
    return result.mid(0, qMax(0, max));
}

QStringList remember(const QStringList& current, const QString& path, int max, QString* error)
{
    // Entries another viewer stored since this one started are kept, not overwritten by this
    // viewer's older copy.
    return changeStored(current, max, error,
                        [&](const QStringList& list) { return added(list, path, max); });
}

QStringList forget(const QStringList& current, const QString& path, int max, QString* error)
{
    return changeStored(current, max, error,
                        [&](const QStringList& list) { return removed(list, path); });
}

QStringList removed(const QStringList& list, const QString& path)
{
    if (path.trimmed().isEmpty())
        return list;
    const QString entry = canonicalForm(path);
    QStringList result;
    for (const QString& old : list) {
        if (canonicalForm(old) != entry)
            result << old;
    }
    return result;
}

} // namespace RecentFiles
