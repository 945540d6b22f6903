#pragma once

#include <QPixmap>
#include <QSize>

/// Small pictures of what each alarm type does, for the "Function" column of the alarm-type
/// chooser.
///
/// Every picture has a horizontal PV axis with marks below it for SV (deviation types) and the
/// alarm set point(s), and a thick red bar above it where the alarm output is ON. An inverted
/// type outlines, dashed, the region its plain type would switch on; the hold types carry an
/// "H" box at the left; the heater-break alarm shows a heater with a break and its current
/// sensor.
class AlarmPicture
{
public:
    /// The picture of alarm type code (1 to 21) at the given size; a null pixmap for code 0
    /// (alarm off), any code outside 1..21 and an empty size.
    static QPixmap make(int code, QSize size);
};
