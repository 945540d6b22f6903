/*
 * Runs a LinkEngine against a FakeSerialPort whose timers are ManualTimers the test fires by name,
 * so the link advances exactly one frame at a time. A cycle is step, which fires "tmrSend" and
 * parses the bytes written since, followed by answer. answer looks up the addressed meter's next
 * scripted mode, stores DWR values in its registers, and then either fires "tmrRecvErr" or feeds a
 * built reply and fires "receiveWait". Frames are STX, a two-digit station, a three-letter
 * command, comma-separated fields, an optional two-hex-digit sum, and CR LF.
 */
#include "FakeLine.h"

QByteArray withChecksum(QByteArray body, int checksumLength)
{
    // The sum covers the body bytes, modulo 256, as two uppercase hex digits: "01WHO" adds up to
    // 335, and 335 % 256 = 79, giving "4F". Any other length appends no sum.
    if (checksumLength == 2) {
        int sum = 0;
        for (char c : body)
            sum += quint8(c);
        body += QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0');
    }
    return "\x02" + body + "\r\n";
}

QString Sent::brief() const
{
    // The station is not padded, so station 1 read for 18 addresses gives "DRR1/18".
    return command.isEmpty() ? QStringLiteral("-")
                             : QStringLiteral("%1%2/%3")
                                   .arg(QString::fromLatin1(command))
                                   .arg(station)
                                   .arg(addresses.size());
}

Line::Line(const QList<int>& usable, int checksumLength)
    : checksum(checksumLength), engine(&port, [this](const QString& name) {
          auto timer = std::make_unique<ManualTimer>();
          timers[name] = timer.get();
          return timer;
      })
{
    PortSettings settings;
    settings.port = QStringLiteral("/dev/fake");
    settings.protocol = checksumLength ? QStringLiteral("SUM") : QStringLiteral("STD");
    engine.setPortSettings(settings);
    engine.setUsableList(usable);
}

bool Line::open()
{
    QString error;
    return engine.openPort(&error);
}

Sent Line::step()
{
    // Only the bytes written after this point are parsed, so earlier frames are ignored; when the
    // send timer is idle, the result is an empty Sent.
    const qsizetype before = port.written.size();
    if (!timers["tmrSend"]->active)
        return {};
    timers["tmrSend"]->fire();
    return parse(port.written.mid(before));
}

void Line::answer(const Sent& sent)
{
    if (sent.command.isEmpty())
        return;
    Meter::Mode mode = Meter::Silent;
    if (meters.contains(sent.station)) {
        Meter& m = meters[sent.station];
        // A station with no Meter entry stays Silent. Each frame uses up one scripted mode, and
        // DWR values are stored only in Answer mode, with 0 for a missing value.
        mode = m.script.isEmpty() ? Meter::Answer : m.script.takeFirst();
        if (mode == Meter::Answer && sent.command == "DWR")
            for (int i = 0; i < sent.addresses.size(); ++i)
                m.registers[sent.addresses[i]] = sent.values.value(i);
    }
    if (mode == Meter::Silent) {
        // Firing the receive-error timer lets the engine take the frame as unanswered without
        // waiting for real time.
        timers["tmrRecvErr"]->fire();
        return;
    }
    receive(reply(sent, mode));
}

Sent Line::cycle()
{
    const Sent sent = step();
    answer(sent);
    return sent;
}

QStringList Line::cycles(int count)
{
    QStringList seen;
    for (int i = 0; i < count; ++i)
        seen << cycle().brief();
    return seen;
}

bool Line::goOnline(int limit)
{
    // The loop stops at limit frames even if the engine never goes online.
    if (!engine.isPortOpen() && !open())
        return false;
    for (int i = 0; i < limit && !engine.isOnline(); ++i)
        cycle();
    return engine.isOnline();
}

bool Line::loseOnlineDevice()
{
    // Default-inserts meter 1 so that its frames are answered; the probe reports every device as
    // present.
    meters[1];
    engine.setDeviceProbe([](const QString&) { return true; });
    if (!open())
        return false;
    cycles(2);
    pull();
    return true;
}

void Line::pull()
{
    // The port reads as closed before the signal, so its handlers see it lost.
    port.opened = false;
    emit port.portLost("gone");
}

void Line::receive(const QByteArray& bytes)
{
    port.feed(bytes);
    // When the engine is not waiting, the bytes stay in input until a later read.
    if (timers["receiveWait"]->active)
        timers["receiveWait"]->fire();
}

QByteArray Line::reply(const Sent& sent, Meter::Mode mode) const
{
    // With no model set, station 3 identifies as "03WHO,OK,TQ-------3"; Ng replies carry ",NG09"
    // and no values.
    const QByteArray head = QByteArray::number(sent.station).rightJustified(2, '0') + sent.command;
    if (mode == Meter::Ng)
        return withChecksum(head + ",NG09", checksum);
    QByteArray body = head + (mode == Meter::NoOk ? ",XX" : ",OK");
    if (sent.command == "WHO")
        body += "," + (meters[sent.station].model.isEmpty()
                           ? "TQ" + QByteArray::number(sent.station).rightJustified(8, '-')
                           : meters[sent.station].model);
    // Values are 16-bit uppercase hex, so -1 becomes "FFFF" and an unset register "0000"; Short
    // leaves out the last one.
    QList<int> read = sent.command == "DRR" ? sent.addresses : QList<int>{};
    if (mode == Meter::Short && !read.isEmpty())
        read.removeLast();
    for (int a : read)
        body += "," + QByteArray::number(quint16(meters[sent.station].registers.value(a)), 16)
                          .toUpper()
                          .rightJustified(4, '0');
    QByteArray frame = withChecksum(body, checksum);
    if (mode == Meter::BadSum)
        frame[frame.size() - 3] = frame[frame.size() - 3] == '0' ? '1' : '0';
    return frame;
}

Sent Line::parse(const QByteArray& frame)
{
    Sent sent;
    // Frames shorter than 8 bytes give an empty Sent.
    if (frame.size() < 8)
        return sent;
    sent.station = frame.mid(1, 2).toInt();
    sent.command = frame.mid(3, 3);
    if (sent.command == "DRR") {
        // For DRR, the count sits at bytes 7 and 8, and each decimal address is 4 digits at 10,
        // 15, 20 and so on.
        const int n = frame.mid(7, 2).toInt();
        for (int i = 0; i < n; ++i)
            sent.addresses << frame.mid(10 + 5 * i, 4).toInt();
    } else if (sent.command == "DWR") {
        const int n = frame.mid(7, 2).toInt();
        for (int i = 1; i <= n; ++i) {
            // For DWR, pair i takes its address at 10*i and its hex value 5 bytes later, read as
            // signed 16-bit.
            sent.addresses << frame.mid(10 * i, 4).toInt();
            sent.values << qint16(frame.mid(10 * i + 5, 4).toUShort(nullptr, 16));
        }
    }
    return sent;
}
