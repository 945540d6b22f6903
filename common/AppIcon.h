#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

/// The programs' own pictures, drawn in code so that the window icons and the icon files the
/// install lays out for the desktop are the same drawing.
namespace AppIcon {

/// The names of the drawn pictures: "tq" and "tq-gview" (the two programs), "tq-data" and
/// "tq-pattern" (the data file and pattern file types, as the desktop shows them).
QStringList names();

/// One picture of the given name, square, size pixels wide, on a transparent ground; a null
/// image for an unknown name.
QImage draw(const QString& name, int size);

/// The picture at the usual icon sizes (16 to 256 pixels), for windows and the desktop's task
/// switcher; a null icon for an unknown name.
QIcon icon(const QString& name);

} // namespace AppIcon
