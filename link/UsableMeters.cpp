/*
 * Reads and writes the station usability file, where line k holds station k's flag and its
 * description, split at the first TAB, and only the first StationCount lines are read. loadList
 * turns the file straight into ascending station numbers for start-up. loadEntries and save carry
 * all 99 entries to and from the dialog, and usableStations derives the same list from edited
 * entries. save flattens line breaks, and TABs in the flag, so each entry stays on its own line
 * and splits back at the same place.
 */
#include "UsableMeters.h"

#include "AppDir.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFileInfo>

namespace UsableMeters {

namespace {

// A line without TAB has no description; it still counts as usable when it is exactly "O".
Entry parse(const QString& line)
{
    Entry entry;
    // Only the first TAB splits: "O\tpump\tA" gives usable "O" and description "pump\tA".
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    entry.usable = tab < 0 ? line : line.left(tab);
    entry.description = tab < 0 ? QString() : line.mid(tab + 1);
    return entry;
}

// A line break inside a field would shift every following station by a line.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

QString filePath()
{
    return AppDir::filePath(QStringLiteral("CFG/SetEnv.INI"));
}

QList<int> loadList(const QString& path)
{
    // Creates the file's folder even when the file itself is missing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const auto lines = SettingsFile::readLines(path);
    if (!lines)
        return {1};
    QList<int> stations;
    for (int k = 1; k <= qMin<qsizetype>(lines->size(), StationCount); ++k)
        if (parse(lines->at(k - 1)).isUsable())
            stations << k;
    return stations;
}

QVector<Entry> loadEntries(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Each slot starts as the default Entry, "X" with an empty description, until a file line
    // replaces it.
    QVector<Entry> entries(StationCount);
    const auto lines = SettingsFile::readLines(path);
    if (lines)
        for (int k = 0; k < qMin<qsizetype>(lines->size(), StationCount); ++k)
            entries[k] = parse(lines->at(k));
    return entries;
}

bool save(const QString& path, const QVector<Entry>& entries)
{
    QStringList lines;
    for (int k = 0; k < StationCount; ++k) {
        // value() yields a default "X" entry when the vector is shorter than 99, so the file
        // always gets 99 lines.
        const Entry entry = entries.value(k);
        QString usable = oneLine(entry.usable);
        // A TAB in the flag would move the split. TABs in the description survive because parse
        // splits at the first one.
        usable.replace(QLatin1Char('\t'), QLatin1Char(' '));
        lines << usable + QLatin1Char('\t') + oneLine(entry.description);
    }
    return SettingsFile::writeLines(path, lines);
}

QList<int> usableStations(const QVector<Entry>& entries)
{
    QList<int> stations;
    for (int k = 0; k < qMin<qsizetype>(entries.size(), StationCount); ++k)
        if (entries[k].isUsable())
            stations << k + 1;
    return stations;
}

} // namespace UsableMeters
