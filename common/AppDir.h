#pragma once

#include <QString>
#include <QStringList>

/// The application directory, which holds the programs' settings under CFG/.
namespace AppDir {

/// Takes "--appdir DIR" or "--appdir=DIR" from the arguments; without it the folder of the
/// executable is the application directory. Call once after the application object exists.
void init(const QStringList& arguments);

/// The application directory, without a trailing slash.
QString path();

/// A path below the application directory, written with either slash:
/// "\CFG\SetEnv.INI" gives "<appdir>/CFG/SetEnv.INI".
QString filePath(const QString& relative);

/// The folder data files go to unless the user chose another: $HOME/TQ_DATA.
QString defaultDataFolder();

} // namespace AppDir
