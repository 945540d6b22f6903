#pragma once

#include "ColorValue.h"

/// One hue per quantity in both programs, so that a line reads the same wherever it is drawn:
/// PV red, SV green, MV amber. Colour values as the settings files keep them (R + 256*G +
/// 65536*B).
///
/// The bright shades stand on black (the panel's digit displays); the charts draw on white
/// and use darker shades of the same hues, which stay legible there.
namespace QuantityColors {

using ColorValue::rgb;

constexpr int BrightPV = rgb(255, 70, 40);
constexpr int BrightSV = rgb(40, 230, 40);
constexpr int BrightMV = rgb(255, 190, 0);

constexpr int DarkPV = rgb(200, 30, 10);
constexpr int DarkSV = rgb(0, 140, 0);
constexpr int DarkMV = rgb(180, 130, 0);

} // namespace QuantityColors
