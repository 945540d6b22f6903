#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

/// The pictures on the viewer's toolbar: the desktop theme's icon where a standard name fits
/// the command, our own drawing where none does and wherever the theme lacks the icon.
namespace ToolIcons {

/// The toolbar's icon size in pixels, the size the theme's toolbar icons are made for.
constexpr int ToolbarSize = 24;

/// The toolbar commands' keys that have a picture ("FL", "GZ", ...), in toolbar order.
QStringList keys();

/// The icon theme's name of the key's picture; empty where no standard name fits the command.
QString themeName(const QString& key);

/// Our own picture of the key, size pixels square on a transparent ground; a null image for an
/// unknown key.
QImage draw(const QString& key, int size);

/// The key's icon: the theme's where it has one, our drawing otherwise; null for an unknown key.
QIcon icon(const QString& key);

/// Where the platform names no icon theme (a bare X server, offscreen) or only the bare
/// "hicolor" fallback, picks Adwaita when it is installed in one of the data folders, so that
/// themed icons show there too.
void useInstalledTheme();

} // namespace ToolIcons
