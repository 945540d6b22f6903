/*
 * Turns line-settings text into nanosecond character times and decides when RTS may drop after a
 * frame. charTimeNs splits text such as "9600,N,8,1", checks each field, then passes bitsPerChar
 * to durationNs; rtsMayDrop works only on queue counts and times given to it.
 */
#include "LineTiming.h"

#include <QStringList>

namespace LineTiming {

int bitsPerChar(int dataBits, bool parity, int stopBits)
{
    return 1 + dataBits + (parity ? 1 : 0) + stopBits;
}

qint64 durationNs(qint64 chars, int baud, int bitsPerChar)
{
    if (baud <= 0)
        return 0;
    // Multiplying before dividing keeps precision: one character at 9600 baud with 10 bits gives
    // 10'000'000'000 / 9600 = 1'041'666 ns, truncated.
    return chars * bitsPerChar * 1'000'000'000LL / baud;
}

std::optional<qint64> charTimeNs(const QString& lineSettings)
{
    const QStringList parts = lineSettings.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    bool baudOk = false;
    bool dataOk = false;
    bool stopOk = false;
    const int baud = parts[0].trimmed().toInt(&baudOk);
    const int data = parts[2].trimmed().toInt(&dataOk);
    const int stop = parts[3].trimmed().toInt(&stopOk);
    // Only what a port takes (5..8 data bits, 1 or 2 stop bits): Comm.CFG may hold any
    // number, and a huge one would overflow the count of bits.
    if (!baudOk || !dataOk || !stopOk || baud <= 0 || data < 5 || data > 8 || stop < 1 ||
        stop > 2)
        return std::nullopt;
    // Any parity letter other than N, in either case, adds one bit.
    const bool parity = parts[1].trimmed().compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
    return durationNs(1, baud, bitsPerChar(data, parity, stop));
}

bool rtsMayDrop(qint64 qtQueued, int kernelQueued, std::optional<bool> transmitterEmpty,
                qint64 elapsedNs, qint64 lineTimeNs)
{
    // Queued bytes block the drop even when the transmitter reports empty.
    if (qtQueued > 0 || kernelQueued > 0)
        return false;
    if (transmitterEmpty)
        return *transmitterEmpty;
    return elapsedNs >= lineTimeNs;
}

} // namespace LineTiming
