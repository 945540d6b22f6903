#pragma once

#include "SerialPortInterface.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>

/// The link's serial port on QSerialPort; port text "COMn" or a device path beginning with "/".
class QtSerialPort : public SerialPortInterface
{
    Q_OBJECT
public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    /// "COMn" (n >= 1, any case) is /dev/ttyS<n-1>; a text beginning with "/" is used as it
    /// stands. Empty when the text names no port.
    static QString devicePath(const QString& portText);

    void setPortName(const QString& portText) override;
    QString portName() const override { return m_portText; }
    bool setLineSettings(const QString& settings) override;
    QString lineSettings() const override;

    OpenResult open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }

    void clearInput() override;
    void setReceiveThreshold(int bytes) override;
    int receiveThreshold() const override { return m_threshold; }
    QByteArray readAll() override;
    void write(const QByteArray& bytes) override;
    /// Drops RTS only once the transmitter is empty, so an adapter that keys its RS-485
    /// driver on RTS does not cut the checksum, CR or LF off the frame: the UART's own
    /// "transmitter empty" flag where the driver reports it, else the frame's line time from
    /// its first byte, plus one character, after the output queues have drained. Waits on a
    /// timer; never blocks.
    void setRts(bool on) override;
    /// The open device's file descriptor (-1 when closed), for waiting on it with poll().
    int nativeHandle() const { return m_port.isOpen() ? int(m_port.handle()) : -1; }
    /// The RTS state last driven onto the line (it lags setRts(false) until the output drains).
    bool rtsDriven() const { return m_rtsDriven; }

private:
    struct Line
    {
        qint32 baud = 9600;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    };

    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    OpenResult openFailure(const QString& device) const;
    QString lossReason() const;
    void applyRts();
    bool rtsMayDrop() const;
    void onRtsDrainTick();

    QSerialPort m_port;
    QString m_portText;
    Line m_line;
    int m_threshold = 1;
    bool m_rts = false;
    bool m_rtsDriven = false;
    QTimer m_rtsDrain; // polls the transmitter while an RTS drop waits for it
    QElapsedTimer m_txClock; // since the first byte written while RTS was up
    qint64 m_txBytes = 0;    // bytes written while RTS was up
    qint64 m_txLineTimeNs = 0;
};
