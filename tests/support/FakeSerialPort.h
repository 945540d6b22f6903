#pragma once

#include "SerialPortInterface.h"

#include <QList>

/// A serial port that records what the link does to it and lets a test feed replies.
class FakeSerialPort : public SerialPortInterface
{
    Q_OBJECT
public:
    using SerialPortInterface::SerialPortInterface;

    /// One call made on the port, in order: "threshold 1", "rts on", "write <bytes>", ...
    QStringList calls;
    QByteArray written; ///< every byte written, in order
    QByteArray input;   ///< bytes waiting to be read
    bool opened = false;
    OpenResult nextOpenResult;

    /// Appends bytes to the input and raises received() when the threshold is reached.
    void feed(const QByteArray& bytes);

    void setPortName(const QString& portText) override { m_name = portText; }
    QString portName() const override { return m_name; }
    bool setLineSettings(const QString& settings) override;
    QString lineSettings() const override { return m_settings; }
    OpenResult open() override;
    void close() override;
    bool isOpen() const override { return opened; }
    void clearInput() override;
    void setReceiveThreshold(int bytes) override;
    int receiveThreshold() const override { return m_threshold; }
    QByteArray readAll() override;
    void write(const QByteArray& bytes) override;
    void setRts(bool on) override;

private:
    QString m_name;
    QString m_settings = QStringLiteral("9600,N,8,1");
    int m_threshold = 1;
};
