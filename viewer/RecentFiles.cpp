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
QString canonicalForm(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QStringList load(int max)
{
    QStringList list;
    const std::optional<QStringList> lines = SettingsFile::readLines(storePath());
    if (!lines)
        return list;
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
