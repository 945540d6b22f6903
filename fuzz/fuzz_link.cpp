// The link engine against a line that says anything: identification, polling, the mailbox,
// replies in pieces, strays and time-outs, driven through a fake port and timers fired in the
// order the input gives.
//
// Input: byte 0 is the set-up (bit 0: protocol with checksum; bits 1-2: usable stations - 1),
// then operations, each an opcode byte (low four bits) and its operands:
//   0 the step timer fires           1 n bytes arrive (n, bytes)
//   2 a reply under the address and command of the frame on the line arrives (n, bytes)
//   3 as 2, with checksum and CR LF added (n, bytes)
//   4 a good read reply to the frame on the line, two bytes per value (bytes as needed)
//   5 the reply time-out fires      6 the quiet-line timer fires    7 the input pause ends
//   8 a window posts a request (kind index, then values as needed)
//   9 a click selects a meter (index)     10 the one-shot index is set (index)
//  11 the port is closed by the user and opened again     12 the device goes away
//  13 the receive wait ends         14 a window starts or stops waiting (flag)
//  15 the lamps go out
#include "FakeSerialPort.h"
#include "FrameCodec.h"
#include "FuzzSupport.h"
#include "LinkEngine.h"
#include "ManualTimer.h"
#include "RequestKinds.h"

#include <QMap>

namespace {

const int kKinds[] = {1,   11,  21,  22,  23,  24,  25,  30,  51,  100, 101, 102, 103, 104,
                      105, 106, 107, 108, 109, 110, 111, 112, 122, 129, 200, 201, 300};

class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    int byte() { return atEnd() ? 0 : m_data[m_at++]; }
    QByteArray bytes(int count)
    {
        const size_t n = std::min(size_t(count), m_size - m_at);
        QByteArray taken(reinterpret_cast<const char*>(m_data + m_at), qsizetype(n));
        m_at += n;
        return taken;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

struct Line
{
    FakeSerialPort port;
    QMap<QString, ManualTimer*> timers;
    LinkEngine engine{&port, manualTimerFactory(timers)};
    qsizetype frameStart = 0; // where the frame on the line begins in port.written

    void fire(const char* name)
    {
        ManualTimer* timer = timers.value(QLatin1String(name));
        if (timer && timer->active)
            timer->fire();
    }

    // The last frame written, STX to LF.
    QByteArray lastFrame() const
    {
        const qsizetype stx = port.written.lastIndexOf(FrameCodec::STX);
        return stx < 0 ? QByteArray() : port.written.mid(stx);
    }

    void arrive(const QByteArray& bytes)
    {
        port.feed(bytes);
        fire("receiveWait");
    }

    QByteArray head() const { return FrameCodec::STX + lastFrame().mid(1, 5); }

    QByteArray finished(QByteArray frame) const
    {
        const bool sum = engine.portSettings().checksumLength() == 2;
        frame += sum ? QByteArray("00\r\n") : QByteArray("\r\n");
        if (sum)
            FrameCodec::makeChecksum(frame);
        return frame;
    }

    // A good reply with one value per register of the read on the line.
    QByteArray readReply(Input& in) const
    {
        const QByteArray frame = lastFrame();
        QByteArray reply = head() + ",OK";
        if (frame.mid(3, 3) == "DRR") {
            const int count = frame.mid(7, 2).toInt();
            for (int i = 0; i < count; ++i) {
                const int value = (in.byte() << 8) | in.byte();
                reply += ',' + FrameCodec::valueToHex(value);
            }
        } else if (frame.mid(3, 3) == "WHO") {
            reply += ",TQ" + in.bytes(8);
        }
        return finished(reply);
    }

    void request(Input& in)
    {
        const int kind = kKinds[in.byte() % int(sizeof kKinds / sizeof kKinds[0])];
        if (RequestKinds::frameOf(kind) != RequestKinds::Frame::Write) {
            engine.request(kind);
            return;
        }
        QList<int> addresses = RequestKinds::addresses(kind);
        if (kind == 100 || kind == 300) {
            for (int n = in.byte() % 4; n >= 0; --n)
                addresses << ((in.byte() << 8) | in.byte()) % 1000;
        }
        QList<int> values;
        for (qsizetype i = 0; i < addresses.size(); ++i)
            values << qint16((in.byte() << 8) | in.byte());
        if (kind == 100 || kind == 300)
            engine.requestWrite(kind, addresses, values);
        else if (kind == 105) {
            engine.requestFixedWrite(kind, values);
            engine.setRangeValues(QList<int>(8, in.byte()));
        } else
            engine.requestFixedWrite(kind, values);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::appDir();
    if (size < 1)
        return 0;
    Input in(data, size);
    const int setup = in.byte();
    Line line;
    PortSettings settings;
    settings.port = QStringLiteral("/dev/fuzz");
    settings.protocol = (setup & 1) ? QStringLiteral("SUM") : QStringLiteral("STD");
    line.engine.setPortSettings(settings);
    QList<int> stations;
    for (int s = 1; s <= ((setup >> 1) & 3) + 1; ++s)
        stations << s;
    line.engine.setUsableList(stations);
    QString error;
    if (!line.engine.openPort(&error))
        return 0;

    // Enough operations for a long exchange, few enough that one input stays fast.
    for (int op = 0; op < 2000 && !in.atEnd(); ++op) {
        switch (in.byte() & 15) {
        case 0:
            line.fire("tmrSend");
            break;
        case 1:
            line.arrive(in.bytes(in.byte()));
            break;
        case 2:
            line.arrive(line.head() + in.bytes(in.byte()));
            break;
        case 3:
            line.arrive(line.finished(line.head() + in.bytes(in.byte())));
            break;
        case 4:
            line.arrive(line.readReply(in));
            break;
        case 5:
            line.fire("tmrRecvErr");
            break;
        case 6:
            line.fire("lineQuiet");
            break;
        case 7:
            line.fire("inputPause");
            break;
        case 8:
            line.request(in);
            break;
        case 9:
            line.engine.selectMeter(in.byte() % 5);
            break;
        case 10:
            // Windows address only entries of the list.
            line.engine.setOneShotIndex(in.byte() % int(stations.size()));
            break;
        case 11:
            line.engine.closePort();
            if (!line.engine.isPortOpen())
                line.engine.openPort(&error);
            break;
        case 12:
            if (line.port.isOpen()) {
                line.port.close();
                emit line.port.portLost(QStringLiteral("device gone"));
            }
            break;
        case 13:
            line.fire("receiveWait");
            break;
        case 14:
            line.engine.setWaitingWindow(in.byte() & 1);
            break;
        case 15:
            line.fire("tmrBall_Send");
            line.fire("tmrBall_Recv");
            break;
        }
    }
    return 0;
}
