#pragma once

#include <QList>
#include <QString>

/// The multi-monitoring tiles' colours file CFG/MultiColor.CFG: one line "B,F" per usable
/// meter in list order, B the tile's background and F its text colour as colour values.
namespace MultiColorFile {

/// One tile's colours as colour values (R + 256*G + 65536*B).
struct TileColors
{
    int background = 0;
    int text = 0;
    bool operator==(const TileColors& other) const
    {
        return background == other.background && text == other.text;
    }
};

/// The file under the application folder.
QString path();

/// The colours of the first tiles, at most meters of them. A missing file gives none; a line
/// without a second field ends the reading, so the tiles from that line on keep their own
/// colours. Fields are read by the leading-number rule.
QList<TileColors> read(const QString& path, int meters);

/// Replaces the file with one line per tile, each ended by CR LF, through a temporary file
/// that is renamed over it. On failure the old file is untouched and error says why.
bool write(const QString& path, const QList<TileColors>& tiles, QString* error = nullptr);

} // namespace MultiColorFile
