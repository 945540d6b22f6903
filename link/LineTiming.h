#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

/// Character and frame times on the serial line, for the waits that must follow the bytes on
/// the wire rather than the bytes handed to the driver.
namespace LineTiming {

/// Bits one character takes on the line: start, data, parity (when not "N") and stop bits.
int bitsPerChar(int dataBits, bool parity, int stopBits);

/// Nanoseconds the given number of characters takes at the baud rate.
qint64 durationNs(qint64 chars, int baud, int bitsPerChar);

/// Nanoseconds one character takes under line settings such as "9600,N,8,1"; nothing when
/// the text is not valid.
std::optional<qint64> charTimeNs(const QString& lineSettings);

/// Whether RTS may drop after a frame: every queued byte has left the port and the kernel
/// (qtQueued, kernelQueued), and then either the UART reports its transmitter empty
/// (transmitterEmpty, where the driver tells) or, where it cannot tell, the frame's own line
/// time has passed (elapsedNs >= lineTimeNs).
bool rtsMayDrop(qint64 qtQueued, int kernelQueued, std::optional<bool> transmitterEmpty,
                qint64 elapsedNs, qint64 lineTimeNs);

} // namespace LineTiming
