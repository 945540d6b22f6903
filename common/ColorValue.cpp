/*
 * Converts between QColor and the packed R + 256*G + 65536*B integer, one byte per channel.
 */
#include "ColorValue.h"

namespace ColorValue {

int fromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}

QColor toColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace ColorValue
