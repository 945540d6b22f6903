#pragma once

#include <QByteArray>
#include <QList>
#include <functional>

class SerialPortInterface;

/// Builds request frames and puts them on the line: frame log, receive threshold, reply
/// timer, RTS and the trailing zero byte.
class FrameSender
{
public:
    using FrameLog = std::function<void(const QByteArray& frame)>;
    using StartReplyTimer = std::function<void()>;

    FrameSender(SerialPortInterface* port, StartReplyTimer startReplyTimer);

    /// 0 for protocol "STD", 2 otherwise; 0 until the port settings are loaded.
    void setChecksumLength(int length) { m_checksumLength = length; }
    int checksumLength() const { return m_checksumLength; }
    /// Raise RTS around every frame (RS-485 adapters that need it); off until set.
    void setRtsControl(bool on) { m_rtsControl = on; }
    bool rtsControl() const { return m_rtsControl; }
    /// Sees every finished frame before it is written, also when the port is closed.
    void setFrameLog(FrameLog log) { m_log = std::move(log); }

    void sendRead(int station, const QList<int>& addresses);
    void sendWrite(int station, const QList<int>& addresses, const QList<int>& values);
    void sendIdentify(int station);

private:
    void send(const QByteArray& frame, int receiveThreshold);

    SerialPortInterface* m_port;
    StartReplyTimer m_startReplyTimer;
    FrameLog m_log;
    int m_checksumLength = 0;
    bool m_rtsControl = false;
};
