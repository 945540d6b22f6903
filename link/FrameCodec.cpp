/*
 * Request builders all go through header and then finish. header puts STX and the two-digit
 * station before the command; finish reserves the checksum, adds CR LF and fills the checksum in.
 * Replies are read by fixed offsets: the values sit at five-byte steps from offset 10, and the
 * model comes from a fixed or comma-bounded field. makeChecksum and verifyChecksum both use
 * byteSum over the same layout, with the checksum four bytes from the end, just before CR LF. Hex
 * text is decoded leniently: unknown characters count as 0.
 */
#include "FrameCodec.h"

namespace FrameCodec {

namespace {

// Station and count: two decimal digits, tens first, taken arithmetically.
void appendTwoDigits(QByteArray& frame, int n)
{
    // Holds for 0..99; station 7 gives "07".
    frame += char('0' + n / 10);
    frame += char('0' + n % 10);
}

void appendAddress(QByteArray& frame, int address)
{
    // Four digits, thousands first; address 614 gives "0614".
    frame += char('0' + address / 1000);
    frame += char('0' + address % 1000 / 100);
    frame += char('0' + address % 100 / 10);
    frame += char('0' + address % 10);
}

QByteArray header(int station, const char* command)
{
    QByteArray frame;
    frame += STX;
    appendTwoDigits(frame, station);
    frame += command;
    return frame;
}

// Reserves the checksum (when used), ends the frame with CR LF and fills the checksum.
QByteArray finish(QByteArray frame, int checksumLength)
{
    // The zeros hold the checksum's place. CR LF must come before makeChecksum, which finds the
    // checksum by counting back from the end.
    frame += QByteArray(checksumLength, '0');
    frame += CR;
    frame += LF;
    if (checksumLength == 2)
        makeChecksum(frame);
    return frame;
}

char hexChar(int nibble)
{
    // The mask lets callers pass a whole sum or a shifted sum and still get one digit.
    return "0123456789ABCDEF"[nibble & 0xF];
}

int byteSum(const QByteArray& bytes, qsizetype first, qsizetype last)
{
    int sum = 0;
    for (qsizetype i = first; i <= last; ++i)
        sum += quint8(bytes[i]);
    return sum;
}

} // namespace

QByteArray readFrame(int station, const QList<int>& addresses, int checksumLength)
{
    QByteArray frame = header(station, "DRR,");
    appendTwoDigits(frame, int(addresses.size()));
    for (int address : addresses) {
        frame += ',';
        appendAddress(frame, address);
    }
    return finish(frame, checksumLength);
}

QByteArray writeFrame(int station, const QList<int>& addresses, const QList<int>& values,
                      int checksumLength)
{
    QByteArray frame = header(station, "DWR,");
    appendTwoDigits(frame, int(addresses.size()));
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        frame += ',';
        appendAddress(frame, addresses[i]);
        frame += ',';
        // Negative values arrive as 16-bit two's complement, so -100 is sent as "FF9C".
        frame += valueToHex(values.value(i)).left(4);
    }
    return finish(frame, checksumLength);
}

QByteArray identifyFrame(int station, int checksumLength)
{
    return finish(header(station, "WHO"), checksumLength);
}

void makeChecksum(QByteArray& frame)
{
    if (frame.size() < 5)
        return;
    // For STX "01WHO" "00" CR LF (10 bytes), at is 6 and the sum covers bytes 1..5.
    const qsizetype at = frame.size() - 4; // the two checksum characters, then CR LF
    const int sum = byteSum(frame, 1, at - 1) % 256;
    frame[at] = hexChar(sum >> 4);
    frame[at + 1] = hexChar(sum);
}

bool verifyChecksum(const QByteArray& reply, int checksumLength)
{
    if (checksumLength == 0)
        return true;
    const qsizetype last = reply.size() - 1;
    // Fewer than five bytes leave no room for STX, checksum, CR and LF.
    if (last < 4)
        return false;
    const int sum = byteSum(reply, 1, last - 4) % 256;
    // A garbled checksum character counts as 0, so it gives a mismatch rather than a parse error.
    const int sent = hexDigitValue(reply[last - 3]) * 16 + hexDigitValue(reply[last - 2]);
    return sum == sent;
}

int hexDigitValue(char c)
{
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= '0' && c <= '9')
        return c - '0';
    return 0;
}

QByteArray valueToHex(int value, int width)
{
    // -100 becomes 65436, which gives "FF9C".
    if (value < 0)
        value = (value + 65536) & 0xFFFF;
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

quint32 hexToUnsigned(QByteArrayView text)
{
    quint32 value = 0;
    for (char c : text)
        value = value * 16 + quint32(hexDigitValue(c));
    return value;
}

QString hexToSignedText(QByteArrayView text)
{
    int value = int(hexToUnsigned(text));
    // A first digit of 8..F means the sign bit is set: "FF9C" is 65436, minus 65536 gives -100.
    if (!text.isEmpty() && hexDigitValue(text[0]) > 7)
        value -= 65536;
    return QString::number(value);
}

std::optional<QByteArray> readReplyValue(const QByteArray& reply, int index, int checksumLength)
{
    // Values start after STX, ss, the command, "," and "OK,". A one-value reply without a checksum
    // is 16 bytes, so end is 14 and index 0 fits while index 1 does not.
    const qsizetype start = 10 + 5 * qsizetype(index);
    const qsizetype end = reply.size() - 2 - checksumLength; // first byte after the values
    if (index < 0 || start + 4 > end)
        return std::nullopt;
    return reply.mid(start, 4);
}

QString identifyReplyModel(const QByteArray& reply, int checksumLength)
{
    const qsizetype end = reply.size() - 2 - checksumLength; // first checksum or CR byte
    // Offsets 10..19 hold ten characters only when end reaches 20.
    if (end >= 20)
        return QString::fromLatin1(reply.mid(10, 10));
    // A shorter model name: what stands between the last comma after the status field and
    // the checksum; a reply without that field carries no model.
    const qsizetype comma = end > 9 ? reply.lastIndexOf(',', end - 1) : -1;
    if (comma < 9)
        return QString();
    return QString::fromLatin1(reply.mid(comma + 1, end - comma - 1));
}

} // namespace FrameCodec
