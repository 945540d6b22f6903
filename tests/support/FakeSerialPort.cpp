/*
 * Records each port call as text in calls and accumulates every write in written, so tests can
 * check the order of calls. feed queues bytes and signals received() once input reaches the
 * receive threshold.
 */
#include "FakeSerialPort.h"

void FakeSerialPort::feed(const QByteArray& bytes)
{
    input += bytes;
    // Input is counted as a whole, so the signal repeats on each feed until readAll empties it.
    if (input.size() >= m_threshold)
        emit received();
}

bool FakeSerialPort::setLineSettings(const QString& settings)
{
    calls << QStringLiteral("settings %1").arg(settings);
    m_settings = settings;
    return true;
}

SerialPortInterface::OpenResult FakeSerialPort::open()
{
    calls << QStringLiteral("open");
    if (nextOpenResult.ok())
        opened = true;
    return nextOpenResult;
}

void FakeSerialPort::close()
{
    calls << QStringLiteral("close");
    opened = false;
}

void FakeSerialPort::clearInput()
{
    calls << QStringLiteral("clear");
    input.clear();
}

void FakeSerialPort::setReceiveThreshold(int bytes)
{
    calls << QStringLiteral("threshold %1").arg(bytes);
    // A threshold below 1 is stored as 1.
    m_threshold = qMax(1, bytes);
}

QByteArray FakeSerialPort::readAll()
{
    QByteArray all;
    // Swapping hands over the queued bytes and leaves input empty.
    all.swap(input);
    return all;
}

void FakeSerialPort::write(const QByteArray& bytes)
{
    calls << QStringLiteral("write %1").arg(QString::fromLatin1(bytes.toPercentEncoding()));
    written += bytes;
}

void FakeSerialPort::setRts(bool on)
{
    calls << (on ? QStringLiteral("rts on") : QStringLiteral("rts off"));
}
