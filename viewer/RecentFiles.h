#pragma once

#include <QString>
#include <QStringList>

/// The viewer's recent-files list: absolute paths, newest first, kept one per line in
/// CFG/GViewRecent.CFG (written whole and atomically after every change).
namespace RecentFiles {

/// The stored list; empty when the file is missing or unreadable. Blank lines and repeats
/// are dropped and at most `max` entries are kept.
QStringList load(int max);
/// Stores the list; false (with `error` set) when it could not be written.
bool save(const QStringList& list, QString* error = nullptr);
/// `list` with `path` (made absolute) at the top, any earlier entry of the same file removed,
/// cut to `max` entries.
QStringList added(const QStringList& list, const QString& path, int max);
/// `list` without `path`.
QStringList removed(const QStringList& list, const QString& path);

} // namespace RecentFiles
