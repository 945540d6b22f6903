#pragma once

#include <QString>
#include <QStringList>

/// The viewer's recent-files list: absolute paths, newest first, kept one per line in
/// CFG/GViewRecent.CFG (re-read, changed and written whole and atomically at every change).
namespace RecentFiles {

/// The stored list; empty when the file is missing or unreadable. Blank lines and repeats
/// are dropped and at most `max` entries are kept.
QStringList load(int max);
/// Stores the list; false (with `error` set) when it could not be written.
bool save(const QStringList& list, QString* error = nullptr);
/// `list` with `path` (made absolute) at the top, any earlier entry of the same file removed,
/// cut to `max` entries.
QStringList added(const QStringList& list, const QString& path, int max);
/// Puts `path` at the top of the stored list as it is on disk now (keeping what another viewer
/// stored meanwhile), cuts it to `max`, stores it and returns it. Without a readable file the
/// change is made to `current`, this run's list. When it cannot be stored (`error` set) the
/// returned list still serves this run.
QStringList remember(const QStringList& current, const QString& path, int max,
                     QString* error = nullptr);
/// Removes `path` from the stored list as it is on disk now (or from `current`), stores it
/// and returns it.
QStringList forget(const QStringList& current, const QString& path, int max,
                   QString* error = nullptr);
/// `list` without `path`.
QStringList removed(const QStringList& list, const QString& path);

} // namespace RecentFiles
