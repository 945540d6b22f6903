#pragma once

#include <QString>
#include <QStringList>

/// The application directory, which holds the programs' settings under CFG/.
namespace AppDir {

/// The file whose presence in the programs' folder marks an installed copy.
inline constexpr char InstalledMarker[] = "tq-installed";

/// Sets the application directory from plain facts, so tests can give any of them:
/// - appDirOption, the folder given with --appdir, wins when it is not empty (something there
///   that is not a folder, or a folder the user cannot write, is told in the returned text);
/// - else, when programDir holds the marker file, the per-user folder userDataHome/TQ (the
///   installed folder is not the user's to write): it is made with CFG/, given every file of
///   the installed CFG/ that it lacks, and links Help, TQ_ENG.pdf and TQ_GView to the
///   installed ones;
/// - else programDir itself (the build tree, or a copied folder).
/// Returns what went wrong in setting up the per-user folder, empty when nothing did. When
/// the folder cannot be made at all, the installed folder is used, read-only.
QString init(const QString& programDir, const QString& appDirOption, const QString& userDataHome);

/// init with "--appdir DIR" or "--appdir=DIR" taken from the arguments, the executable's
/// folder and the environment's data folder. Call after the application object exists.
QString init(const QStringList& arguments);

/// Where per-user data goes: $XDG_DATA_HOME when it is an absolute path, else
/// home/.local/share.
QString userDataHome(const QString& xdgDataHome, const QString& home);
/// userDataHome from this process's environment and home folder: $HOME, or the user's home
/// in the password database when HOME is unset or empty.
QString userDataHome();

/// The application directory, without a trailing slash.
QString path();

/// The folder that holds the programs (the executable's folder), whatever path() is.
QString programDir();

/// The folder given with --appdir, empty when none was: a program started from here is given
/// it too, so both keep the same settings.
QString appDirOption();

/// A path below the application directory, written with either slash:
/// "\CFG\SetEnv.INI" gives "<appdir>/CFG/SetEnv.INI".
QString filePath(const QString& relative);

/// A document the programs ship (the help pages, the manual): under the application directory
/// when it is there, else beside the programs, so a folder given with --appdir needs no copy
/// of them. When neither has it, the path under the application directory.
QString sharedFilePath(const QString& relative);

/// The folder data files go to unless the user chose another: $HOME/TQ_DATA.
QString defaultDataFolder();

} // namespace AppDir
