#pragma once

#include <QColor>

/// Colours as the settings files and tables keep them: R + 256*G + 65536*B.
namespace ColorValue {

constexpr int rgb(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}

constexpr int Black = 0;
constexpr int Red = 255;      ///< a lit lamp, an active button
constexpr int Green = 65280;  ///< status "OK"
constexpr int Navy = 8388608; ///< the single-meter panel's background
constexpr int White = 16777215;

int fromColor(const QColor& color);
/// Only the low 24 bits count; anything above them is ignored.
QColor toColor(int value);

} // namespace ColorValue
