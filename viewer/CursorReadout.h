#pragma once

#include "ViewerData.h"

#include <QString>

/// The read-out of the two cursors A and B of the viewer's chart: for each its time and PV,
/// SV and MV, then for B-A the time between them, the three differences and the rate of PV
/// change per minute.
namespace CursorReadout {

/// Colours of the two cursor lines (R + 256*G + 65536*B): A blue, B orange.
constexpr int ColorA = 0 + 112 * 256 + 224 * 65536;
constexpr int ColorB = 232 + 120 * 256 + 0 * 65536;

/// `a` and `b` are loaded positions (0-based) of displayed points, -1 for a cursor that is
/// not set or whose point is not displayed. The time of a cursor is its point's label in the
/// current label mode. A missing value (1E+308, or any the chart leaves undrawn) is shown as
/// it stands; a difference or rate it takes part in, or a rate over no time, shows "---".
/// A difference is rounded to the decimals of the longer of its two values as shown (50.1
/// less 50 reads 0.1), the rate to three decimals.
QString text(const ViewerData& data, int a, int b);

} // namespace CursorReadout
