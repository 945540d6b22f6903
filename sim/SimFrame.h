#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

/// What a request frame asks for, as far as the simulator understood it.
struct SimRequest
{
    enum class Outcome
    {
        Valid,
        Unaddressed, // no station digits: nobody on the line answers
        BadChecksum, // the addressed meter drops it without a word
        Refused      // the addressed meter answers NG with error
    };
    enum class Kind
    {
        Read,
        Write,
        Identify,
        Unknown
    };

    Outcome outcome = Outcome::Unaddressed;
    Kind kind = Kind::Unknown;
    int station = -1;
    QByteArray command; // three printable characters, echoed in the reply
    QVector<int> addresses;
    QVector<int> values; // writes only, signed 16-bit
    int error = 0;
};

/// The simulator's own byte handling of the meter protocol: request parsing, reply building,
/// checksum. Deliberately independent of the link's codec, so that one cannot mask the other.
class SimFrame
{
public:
    // Error codes of an NG reply (the two digits after "NG").
    static constexpr int ErrUnknownCommand = 1;
    static constexpr int ErrMalformed = 2;
    static constexpr int ErrCount = 3;
    static constexpr int ErrAddress = 4;
    static constexpr int ErrReadOnly = 5;
    static constexpr int ErrFault = 9;

    static constexpr char STX = 0x02;
    static constexpr char CR = 0x0D;
    static constexpr char LF = 0x0A;

    /// Parses one frame from STX through LF; checksumLength is 0 (STD) or 2 (SUM).
    static SimRequest parse(const QByteArray& frame, int checksumLength);

    /// Two upper-case hex characters of the byte sum modulo 256.
    static QByteArray checksum(const QByteArray& bytes);

    static QByteArray readReply(int station, const QVector<int>& values, int checksumLength);
    static QByteArray writeReply(int station, int checksumLength);
    /// The model text is cut to 10 characters; a shorter one is sent as it is, not padded,
    /// so the reply is that much shorter.
    static QByteArray identifyReply(int station, const QByteArray& model, int checksumLength);
    static QByteArray ngReply(int station, const QByteArray& command, int error,
                              int checksumLength);

    /// Bytes as log text: <STX>, <CR>, <LF> by name, other control bytes as <hh>.
    static QString printable(const QByteArray& bytes);

private:
    static QByteArray wrap(int station, const QByteArray& body, int checksumLength);
    static void parseBody(const QByteArray& body, SimRequest& request);
};
