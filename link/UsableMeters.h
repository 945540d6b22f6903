#pragma once

#include <QList>
#include <QString>
#include <QVector>

/// Which of the stations 1..99 the link talks to, kept in CFG/SetEnv.INI: line k describes
/// station k as "O" (usable) or anything else, a TAB, and a free description.
namespace UsableMeters {

constexpr int StationCount = 99;

struct Entry
{
    QString usable = QStringLiteral("X");
    QString description;
    bool isUsable() const { return usable == QLatin1String("O"); }
};

/// <appdir>/CFG/SetEnv.INI.
QString filePath();

/// The usable stations in ascending order, as the program loads them at start: a missing or
/// unreadable file gives station 1 alone; a file without any "O" line gives an empty list.
QList<int> loadList(const QString& path);

/// The 99 entries of the file, for the dialog; stations the file does not describe (or all,
/// when it is missing) are "X" with an empty description.
QVector<Entry> loadEntries(const QString& path);

/// Writes exactly 99 lines, "usable TAB description". False when it cannot be written.
bool save(const QString& path, const QVector<Entry>& entries);

/// The stations whose entry is exactly "O", ascending.
QList<int> usableStations(const QVector<Entry>& entries);

} // namespace UsableMeters
