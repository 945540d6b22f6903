/*
 * Reads and writes the tile colour file as lines of two comma-separated numbers. Line access goes
 * through SettingsFile, and each field is parsed by the leading-number rule and rounded.
 */
#include "MultiColorFile.h"

#include "AppDir.h"
#include "Numbers.h"
#include "SettingsFile.h"

namespace MultiColorFile {

QString path()
{
    return AppDir::filePath(QStringLiteral("CFG/MultiColor.CFG"));
}

QList<TileColors> read(const QString& path, int meters)
{
    QList<TileColors> tiles;
    const std::optional<QStringList> lines = SettingsFile::readLines(path);
    if (!lines)
        return tiles;
    for (const QString& line : *lines) {
        // Lines beyond the meter count are ignored. With meters 0 or less, nothing is read.
        if (tiles.size() >= meters)
            break;
        const QStringList fields = line.split(QLatin1Char(','));
        // Stops at the first short line instead of skipping it, so later lines never shift onto
        // earlier tiles.
        if (fields.size() < 2)
            break;
        tiles << TileColors{RoundToInt(LeadingNumber(fields[0])),
                            RoundToInt(LeadingNumber(fields[1]))};
    }
    return tiles;
}

bool write(const QString& path, const QList<TileColors>& tiles, QString* error)
{
    QStringList lines;
    for (const TileColors& tile : tiles)
        lines << QString::number(tile.background) + QLatin1Char(',') + QString::number(tile.text);
    return SettingsFile::writeLines(path, lines, error);
}

} // namespace MultiColorFile
