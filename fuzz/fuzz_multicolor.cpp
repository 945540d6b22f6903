// MultiColor.CFG: the tile colours of the multi-monitoring window, read for as many meters as
// the input's size gives, and turned into the colours the tiles are painted with.
//
// Input: the file.
#include "ColorValue.h"
#include "FuzzSupport.h"
#include "MultiColorFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeFile(QStringLiteral("CFG/MultiColor.CFG"), data, size);
    const int meters = int(size % 100);
    const QList<MultiColorFile::TileColors> tiles = MultiColorFile::read(path, meters);
    if (tiles.size() > meters)
        std::abort(); // colours for tiles the window does not have
    for (const MultiColorFile::TileColors& tile : tiles) {
        ColorValue::toColor(tile.background);
        ColorValue::toColor(tile.text);
    }
    MultiColorFile::read(path, 99);
    return 0;
}
