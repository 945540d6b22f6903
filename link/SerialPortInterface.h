#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

/// What the link needs of a serial port; the real port and the test fakes implement it.
///
/// Everything happens on the thread that owns the object (the UI thread). The port text is
/// "COMn" (mapped to a device by the implementation) or a device path beginning with "/".
class SerialPortInterface : public QObject
{
    Q_OBJECT
public:
    enum class OpenError
    {
        None,
        InvalidPort, ///< the port text names no device, or the device does not exist
        AlreadyOpen, ///< this object or another program holds the port
        Other,       ///< any other failure; the description says what
    };

    struct OpenResult
    {
        OpenError error = OpenError::None;
        QString description; ///< the platform's text, shown to the user unchanged
        bool ok() const { return error == OpenError::None; }
    };

    using QObject::QObject;
    ~SerialPortInterface() override = default;

    /// Takes effect at the next open.
    virtual void setPortName(const QString& portText) = 0;
    virtual QString portName() const = 0;
    /// "9600,N,8,1": baud, parity letter (N, E, O), data bits, stop bits. Takes effect at the
    /// next open. Returns false and keeps the previous settings when the text is not valid.
    virtual bool setLineSettings(const QString& settings) = 0;
    virtual QString lineSettings() const = 0;

    virtual OpenResult open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    /// Discards every byte received and not yet read.
    virtual void clearInput() = 0;
    /// received() fires once at least this many bytes are waiting (minimum 1).
    virtual void setReceiveThreshold(int bytes) = 0;
    virtual int receiveThreshold() const = 0;
    /// Every byte waiting, unchanged, possibly none.
    virtual QByteArray readAll() = 0;
    /// Queues the bytes for transmission; does not wait for the line.
    virtual void write(const QByteArray& bytes) = 0;
    void writeZeroByte() { write(QByteArray(1, '\0')); }
    virtual void setRts(bool on) = 0;

signals:
    /// Data arrived and at least receiveThreshold() bytes are waiting.
    void received();
    /// The device went away while open (adapter pulled, other end closed). The port has
    /// already been closed when this is emitted; it is emitted once per loss.
    void portLost(const QString& reason);
};
