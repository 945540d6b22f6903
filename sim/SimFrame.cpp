/*
 * Parses request frames into SimRequest and builds reply frames in the layout STX, two station
 * digits, body, an optional two-hex-digit checksum over station and body, then CR LF. parse checks
 * framing, station, checksum and CR in that order, then hands the body to parseBody. A frame
 * without framing or station digits leaves the outcome at its default Unaddressed, and a wrong
 * checksum gives BadChecksum. Other rejections are Refused with an NG error code. Every reply
 * builder goes through wrap, which lays out and sums the frame just as parse expects.
 */
#include "SimFrame.h"

#include <QList>

namespace {

bool isDigits(const QByteArray& text, int width)
{
    if (text.size() != width)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Only upper-case letters count: a sender that writes lower case is at fault, and the
// simulator must not hide that.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parseHex4(const QByteArray& text, int& value)
{
    if (text.size() != 4)
        return false;
    int v = 0;
    for (char c : text) {
        const int d = hexDigit(c);
        if (d < 0)
            return false;
        v = v * 16 + d;
    }
    // The value is read as 16-bit two's complement: "7FFF" is 32767, "8000" is -32768 and "FFFF"
    // is -1.
    value = v >= 0x8000 ? v - 0x10000 : v;
    return true;
}

QByteArray hex4(int value)
{
    // This is the inverse of parseHex4. -1 becomes "FFFF", and a value wider than 16 bits keeps
    // only its low 16 bits.
    return QByteArray::number(static_cast<quint16>(value & 0xFFFF), 16)
        .toUpper()
        .rightJustified(4, '0');
}

QByteArray echoOf(const QByteArray& body)
{
    QByteArray echo = body.left(3);
    for (char& c : echo)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return echo.leftJustified(3, '?');
}

void refuse(SimRequest& request, int error)
{
    request.outcome = SimRequest::Outcome::Refused;
    request.error = error;
}

} // namespace

SimRequest SimFrame::parse(const QByteArray& frame, int checksumLength)
{
    SimRequest request;
    // Four bytes is the least that holds STX, two station digits and LF.
    if (frame.size() < 4 || frame.front() != STX || frame.back() != LF)
        return request;
    const QByteArray station = frame.mid(1, 2);
    if (!isDigits(station, 2))
        return request;
    request.station = station.toInt();

    const int lf = frame.size() - 1;
    if (checksumLength > 0) {
        // The checksum is located from the end, just before CR LF, as the receiver of a real
        // meter finds it; it covers everything from the first station digit up to it.
        const int covered = lf - 2 - checksumLength;
        if (covered < 2 ||
            frame.mid(lf - 1 - checksumLength, checksumLength) != checksum(frame.mid(1, covered))) {
            request.outcome = SimRequest::Outcome::BadChecksum;
            return request;
        }
    }
    // The body runs from byte 3 up to the checksum; in the example above that is 9-1-2-3 = 3
    // bytes, "WHO". A negative length means the frame cannot hold CR and the checksum.
    const int bodyLength = lf - 1 - checksumLength - 3;
    const QByteArray body = bodyLength > 0 ? frame.mid(3, bodyLength) : QByteArray();
    // The command is set before any validation, so an NG reply to a malformed frame can still echo
    // it.
    request.command = echoOf(body);
    if (bodyLength < 0 || frame.at(lf - 1) != CR)
        refuse(request, ErrMalformed);
    else
        parseBody(body, request);
    return request;
}

void SimFrame::parseBody(const QByteArray& body, SimRequest& request)
{
    const QList<QByteArray> fields = body.split(',');
    const QByteArray& command = fields.front();
    if (command == "WHO") {
        request.kind = SimRequest::Kind::Identify;
        if (fields.size() == 1)
            request.outcome = SimRequest::Outcome::Valid;
        else
            refuse(request, ErrMalformed);
        return;
    }
    const bool read = command == "DRR";
    if (!read && command != "DWR") {
        refuse(request, ErrUnknownCommand);
        return;
    }
    request.kind = read ? SimRequest::Kind::Read : SimRequest::Kind::Write;
    if (fields.size() < 2 || !isDigits(fields.at(1), 2)) {
        refuse(request, ErrMalformed);
        return;
    }
    const int count = fields.at(1).toInt();
    // A read lists only addresses, while a write lists address,value pairs.
    // "DWR,02,0100,00FF,0101,FFFF" has 6 fields, and 6-2 equals 2*2. The count is exactly two
    // digits, so it can be at most 99, and "00" is refused.
    const int perRegister = read ? 1 : 2;
    if (count < 1 || fields.size() - 2 != count * perRegister) {
        refuse(request, ErrCount);
        return;
    }
    bool addressOutOfRange = false;
    for (int i = 0; i < count; ++i) {
        const QByteArray& address = fields.at(2 + i * perRegister);
        if (!isDigits(address, 4)) {
            refuse(request, ErrMalformed);
            return;
        }
        request.addresses.append(address.toInt());
        // Four digits allow up to 9999, but only 0..699 are accepted. The range is judged after
        // every field has been parsed.
        addressOutOfRange = addressOutOfRange || request.addresses.back() > 699;
        if (!read) {
            int value = 0;
            if (!parseHex4(fields.at(3 + i * perRegister), value)) {
                refuse(request, ErrMalformed);
                return;
            }
            request.values.append(value);
        }
    }
    // Syntax first: a frame that is both malformed and out of range reports the malformation.
    if (addressOutOfRange)
        refuse(request, ErrAddress);
    else
        request.outcome = SimRequest::Outcome::Valid;
}

QByteArray SimFrame::checksum(const QByteArray& bytes)
{
    // Bytes are summed unsigned and the sum is kept modulo 256. For "01WHO" the sum is 0x14F,
    // which gives "4F".
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    return QByteArray::number(sum & 0xFF, 16).toUpper().rightJustified(2, '0');
}

QByteArray SimFrame::wrap(int station, const QByteArray& body, int checksumLength)
{
    // The checksum covers the station digits and the body, and is computed before STX and CR LF
    // are added.
    QByteArray frame = QByteArray::number(station).rightJustified(2, '0') + body;
    if (checksumLength > 0)
        frame += checksum(frame);
    return STX + frame + CR + LF;
}

QByteArray SimFrame::readReply(int station, const QVector<int>& values, int checksumLength)
{
    QByteArray body = "DRR,OK";
    // Each value becomes four hex digits: {1, -1} gives "DRR,OK,0001,FFFF".
    for (int value : values)
        body += ',' + hex4(value);
    return wrap(station, body, checksumLength);
}

QByteArray SimFrame::writeReply(int station, int checksumLength)
{
    return wrap(station, "DWR,OK", checksumLength);
}

QByteArray SimFrame::identifyReply(int station, const QByteArray& model, int checksumLength)
{
    return wrap(station, "WHO,OK," + model.left(10), checksumLength);
}

QByteArray SimFrame::ngReply(int station, const QByteArray& command, int error, int checksumLength)
{
    const QByteArray code = QByteArray::number(error).rightJustified(2, '0');
    // Command "XYZ" with error 2 gives body "XYZ,NG02". echoOf applies again, so the echo is three
    // printable characters even when raw bytes are passed.
    return wrap(station, echoOf(command) + ",NG" + code, checksumLength);
}

QString SimFrame::printable(const QByteArray& bytes)
{
    QString text;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // STX, CR and LF are tested before the general control range so they show by name. Other
        // bytes outside 0x20..0x7E show as lower-case hex, for example "<1b>".
        if (c == STX)
            text += QLatin1String("<STX>");
        else if (c == CR)
            text += QLatin1String("<CR>");
        else if (c == LF)
            text += QLatin1String("<LF>");
        else if (u < 0x20 || u > 0x7E)
            text += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text;
}
