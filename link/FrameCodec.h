#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

/// The meters' ASCII frames: request builders, checksum, hexadecimal register values and
/// the fields of a reply.
///
/// A request is STX, station (2 digits), command (DRR, DWR, WHO), its fields, an optional
/// two-character checksum, CR, LF. checksumLength is 0 (protocol "STD") or 2 (otherwise).
namespace FrameCodec {

constexpr char STX = 0x02;
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;

/// Read n registers: STX ss DRR,nn,aaaa,... [cc] CR LF (11 + 5n + checksumLength bytes).
QByteArray readFrame(int station, const QList<int>& addresses, int checksumLength);

/// Write n registers: STX ss DWR,nn,aaaa,vvvv,... [cc] CR LF (11 + 10n + checksumLength
/// bytes). values[i] goes to addresses[i]; a missing value is sent as 0.
QByteArray writeFrame(int station, const QList<int>& addresses, const QList<int>& values,
                      int checksumLength);

/// Identify: STX ss WHO [cc] CR LF (8 + checksumLength bytes).
QByteArray identifyFrame(int station, int checksumLength);

/// Fills the two checksum characters just before CR LF: the sum of every byte after STX and
/// before the checksum, modulo 256, as two upper-case hexadecimal characters.
void makeChecksum(QByteArray& frame);

/// True when checksumLength is 0 or the two characters before CR of a complete reply
/// (STX .. LF) match the sum of bytes 1 .. L-4, L being the index of the LF.
bool verifyChecksum(const QByteArray& reply, int checksumLength);

/// "A".."F" count 10..15, "0".."9" their value, every other character 0 (lower case too).
int hexDigitValue(char c);

/// Upper-case hexadecimal, padded on the left with "0" to width; a negative value is taken
/// as its 16-bit two's complement (-100 gives "FF9C").
QByteArray valueToHex(int value, int width = 4);

/// The value of a hexadecimal text by the hex-digit rule.
quint32 hexToUnsigned(QByteArrayView text);

/// Four hexadecimal characters as the decimal text of the signed 16-bit value
/// ("FF9C" gives "-100", "00FA" gives "250").
QString hexToSignedText(QByteArrayView text);

/// The four hexadecimal characters of the index-th value (from 0) of a read reply; nothing
/// when the reply is too short to hold it in front of its checksum and CR LF.
std::optional<QByteArray> readReplyValue(const QByteArray& reply, int index, int checksumLength);

/// The model text of an identify reply: the 10 characters at offsets 10..19, whatever they
/// hold, when the reply is long enough; for a shorter reply the text between its last comma
/// (after the status field) and the checksum or CR LF; empty when it has no model field.
QString identifyReplyModel(const QByteArray& reply, int checksumLength);

} // namespace FrameCodec
