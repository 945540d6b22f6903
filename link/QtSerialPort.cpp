#include "QtSerialPort.h"

#include "LineTiming.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

QtSerialPort::QtSerialPort(QObject* parent) : SerialPortInterface(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialPort::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
    m_rtsDrain.setInterval(1);
    m_rtsDrain.setTimerType(Qt::PreciseTimer);
    connect(&m_rtsDrain, &QTimer::timeout, this, &QtSerialPort::onRtsDrainTick);
}

QtSerialPort::~QtSerialPort()
{
    close();
}

QString QtSerialPort::devicePath(const QString& portText)
{
    const QString text = portText.trimmed();
    if (text.startsWith(QLatin1Char('/')))
        return text;
    static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,4})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(text);
    const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
    return number >= 1 ? QStringLiteral("/dev/ttyS%1").arg(number - 1) : QString();
}

void QtSerialPort::setPortName(const QString& portText)
{
    m_portText = portText;
}

bool QtSerialPort::setLineSettings(const QString& settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    Line line;
    bool ok = false;
    line.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || line.baud <= 0)
        return false;

    const QString parity = parts[1].trimmed().toUpper();
    if (parity == QLatin1String("N"))
        line.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("E"))
        line.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("O"))
        line.parity = QSerialPort::OddParity;
    else
        return false;

    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return false;
    line.dataBits = static_cast<QSerialPort::DataBits>(dataBits);

    // termios has no 1.5 stop bits; QSerialPort accepts them on Linux and silently sends one.
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        line.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("2"))
        line.stopBits = QSerialPort::TwoStop;
    else
        return false;

    m_line = line;
    return true;
}

QString QtSerialPort::lineSettings() const
{
    const char parity = m_line.parity == QSerialPort::EvenParity  ? 'E'
                        : m_line.parity == QSerialPort::OddParity ? 'O'
                                                                  : 'N';
    return QStringLiteral("%1,%2,%3,%4")
        .arg(m_line.baud)
        .arg(QLatin1Char(parity))
        .arg(static_cast<int>(m_line.dataBits))
        .arg(m_line.stopBits == QSerialPort::TwoStop ? 2 : 1);
}

SerialPortInterface::OpenResult QtSerialPort::open()
{
    if (m_port.isOpen())
        return {OpenError::AlreadyOpen, tr("The port is already open")};
    const QString device = devicePath(m_portText);
    if (device.isEmpty())
        return {OpenError::InvalidPort, tr("\"%1\" is not a serial port").arg(m_portText)};

    m_port.setPortName(device);
    m_port.setBaudRate(m_line.baud);
    m_port.setParity(m_line.parity);
    m_port.setDataBits(m_line.dataBits);
    m_port.setStopBits(m_line.stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite))
        return openFailure(device);
    // Linux raises RTS on open; an RS-485 adapter that keys its driver on RTS would then hold
    // the line and miss every reply until the first send drops it.
    applyRts();
    return {};
}

SerialPortInterface::OpenResult QtSerialPort::openFailure(const QString& device) const
{
    const QString text = m_port.errorString();
    switch (m_port.error()) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::ResourceError: // EIO: a ttyS node with no UART behind it
        return {OpenError::InvalidPort, text};
    case QSerialPort::OpenError:
        return {OpenError::AlreadyOpen, text};
    case QSerialPort::PermissionError: {
        // Qt reports a lock file held by another program, an exclusive open elsewhere and
        // missing rights all as PermissionError; only the last leaves us without access.
        const QByteArray path = device.toLocal8Bit();
        if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) == 0)
            return {OpenError::AlreadyOpen, text};
        const QString group = QFileInfo(device).group();
        return {
            OpenError::Other,
            tr("%1: the user must be a member of the group that owns %2 (%3)")
                .arg(text, device, group.isEmpty() ? QStringLiteral("usually dialout") : group)};
    }
    default:
        return {OpenError::Other, text};
    }
}

void QtSerialPort::close()
{
    m_rtsDrain.stop();
    m_txClock.invalidate();
    if (m_port.isOpen())
        m_port.close();
}

void QtSerialPort::clearInput()
{
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Input);
}

void QtSerialPort::setReceiveThreshold(int bytes)
{
    m_threshold = qMax(1, bytes);
}

QByteArray QtSerialPort::readAll()
{
    return m_port.isOpen() ? m_port.readAll() : QByteArray();
}

void QtSerialPort::write(const QByteArray& bytes)
{
    if (!m_port.isOpen())
        return;
    if (m_rts) {
        if (!m_txClock.isValid())
            m_txClock.start();
        m_txBytes += bytes.size();
    }
    m_port.write(bytes);
}

void QtSerialPort::setRts(bool on)
{
    m_rts = on;
    if (on) {
        m_txClock.invalidate();
        m_txBytes = 0;
    } else if (m_port.isOpen() && m_txClock.isValid()) {
        // The write before a drop is only queued; dropping RTS now would cut the frame off.
        const int bits = LineTiming::bitsPerChar(int(m_line.dataBits),
                                                 m_line.parity != QSerialPort::NoParity,
                                                 m_line.stopBits == QSerialPort::TwoStop ? 2 : 1);
        m_txLineTimeNs = LineTiming::durationNs(m_txBytes + 1, m_line.baud, bits);
        if (!rtsMayDrop()) {
            m_rtsDrain.start();
            return;
        }
    }
    m_rtsDrain.stop();
    m_txClock.invalidate();
    if (m_port.isOpen())
        applyRts();
}

bool QtSerialPort::rtsMayDrop() const
{
    const int fd = static_cast<int>(m_port.handle());
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0)
        queued = 0;
    // Serial drivers with a real UART report its line status; USB adapters and
    // pseudo-terminals refuse, and the frame's line time stands in for it.
    std::optional<bool> empty;
    unsigned int lsr = 0;
    if (::ioctl(fd, TIOCSERGETLSR, &lsr) == 0)
        empty = (lsr & TIOCSER_TEMT) != 0;
    return LineTiming::rtsMayDrop(m_port.bytesToWrite(), queued, empty,
                                  m_txClock.isValid() ? m_txClock.nsecsElapsed() : 0,
                                  m_txLineTimeNs);
}

void QtSerialPort::onRtsDrainTick()
{
    if (m_port.isOpen() && !rtsMayDrop())
        return;
    m_rtsDrain.stop();
    m_txClock.invalidate();
    if (m_port.isOpen())
        applyRts();
}

void QtSerialPort::applyRts()
{
    m_rtsDriven = m_rts;
    // A pseudo-terminal has no modem lines; RTS only matters on a real RS-485 adapter.
    if (!m_port.setRequestToSend(m_rts) && m_port.error() == QSerialPort::UnsupportedOperationError)
        m_port.clearError();
}

void QtSerialPort::onReadyRead()
{
    if (m_port.bytesAvailable() >= m_threshold)
        emit received();
}

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    // Once the device is gone QSerialPort repeats the error on every pass of the event loop
    // for as long as the port stays open, so close at the first one.
    if ((error != QSerialPort::ReadError && error != QSerialPort::ResourceError) ||
        !m_port.isOpen())
        return;
    const QString reason = lossReason();
    close();
    emit portLost(reason);
}

QString QtSerialPort::lossReason() const
{
    // On a hang-up read() returns 0 without setting errno, and Qt's text is then whatever
    // errno an earlier call left behind (often the RTS ioctl's "Inappropriate ioctl").
    pollfd fd{static_cast<int>(m_port.handle()), POLLIN, 0};
    if (::poll(&fd, 1, 0) == 1 && (fd.revents & POLLHUP))
        return tr("The device hung up (disconnected)");
    return m_port.errorString();
}
