#include "FrameSender.h"

#include "FrameCodec.h"
#include "SerialPortInterface.h"

FrameSender::FrameSender(SerialPortInterface* port, StartReplyTimer startReplyTimer)
    : m_port(port), m_startReplyTimer(std::move(startReplyTimer))
{
}

void FrameSender::sendRead(int station, const QList<int>& addresses)
{
    send(FrameCodec::readFrame(station, addresses, m_checksumLength), 1);
}

void FrameSender::sendWrite(int station, const QList<int>& addresses, const QList<int>& values)
{
    // A write reply comes whole (STX, station, echo, ",OK", checksum, CR, LF): one receive
    // event for all of it.
    send(FrameCodec::writeFrame(station, addresses, values, m_checksumLength),
         11 + m_checksumLength);
}

void FrameSender::sendIdentify(int station)
{
    send(FrameCodec::identifyFrame(station, m_checksumLength), 1);
}

void FrameSender::send(const QByteArray& frame, int receiveThreshold)
{
    if (m_log)
        m_log(frame);
    m_port->setReceiveThreshold(receiveThreshold);
    if (!m_port->isOpen())
        return;
    if (m_startReplyTimer)
        m_startReplyTimer();
    if (m_rtsControl)
        m_port->setRts(true);
    m_port->write(frame);
    if (m_rtsControl) {
        // The zero byte keeps the driver enabled until the last byte of the frame is out.
        m_port->writeZeroByte();
        m_port->setRts(false);
    }
}
