#pragma once

#include "FakeSerialPort.h"
#include "LinkEngine.h"
#include "ManualTimer.h"

#include <QMap>

// A line of scripted meters behind a fake port, with the link engine's timers fired by hand:
// tests step the engine one frame at a time and decide how each meter answers.

/// STX, the body, its checksum when the protocol has one (checksumLength 2), CR LF.
QByteArray withChecksum(QByteArray body, int checksumLength);

// A simulated meter as the test sees it: how it answers the next frame.
struct Meter
{
    enum Mode
    {
        Answer,
        Silent,
        Ng,
        NoOk,
        BadSum,
        Short, ///< a good reply with one value fewer than asked
    };
    QMap<int, int> registers;
    QList<Mode> script; // modes for the next frames; Answer when empty
    QByteArray model;   // model text of the identify reply; "TQ" and the station when empty
};

// One request as it went out.
struct Sent
{
    QByteArray command; // "WHO", "DRR", "DWR"; empty when nothing was written
    int station = 0;
    QList<int> addresses;
    QList<int> values;
    /// "DRR1/18": command, station and register count; "-" when nothing was written.
    QString brief() const;
};

class Line
{
public:
    explicit Line(const QList<int>& usable, int checksumLength = 2);

    bool open();
    /// Fires the step timer and returns the frame it wrote.
    Sent step();
    /// Answers the frame as the addressed meter is scripted to, or lets the reply time out.
    /// A write a meter answers is stored in its registers.
    void answer(const Sent& sent);
    Sent cycle();
    QStringList cycles(int count);
    /// Opens the port and answers until the link is online (at most `limit` frames); false
    /// when it did not get there.
    bool goOnline(int limit = 400);
    /// Meter 1 online and polled, then its device pulled; the probe reports the device back
    /// at once, so the reconnect's next look finds it. False when the port did not open.
    bool loseOnlineDevice();
    /// The device is pulled: the port reports its loss.
    void pull();
    /// Bytes arrive, then the receive wait ends and the batch is read.
    void receive(const QByteArray& bytes);
    QByteArray reply(const Sent& sent, Meter::Mode mode) const;
    static Sent parse(const QByteArray& frame);

    int checksum;
    FakeSerialPort port;
    QMap<QString, ManualTimer*> timers;
    LinkEngine engine;
    QMap<int, Meter> meters;
};

/// The text of a counter of the list entry (empty before its first count).
inline QString counter(Line& line, int index, CounterRow::Counter c)
{
    return line.engine.tables().counters[index].counts[c];
}
