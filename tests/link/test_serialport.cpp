/*
 * These tests check QtSerialPort against a pseudo-terminal, whose master end plays the device on
 * the other side of the line. init() gives each test a fresh pseudo-terminal and an unopened port
 * aimed at its slave path, and cleanup() discards both. Helpers read from either end while keeping
 * the event loop running, because the port queues its writes and signals its arrivals through that
 * loop. The rest checks the pure parts of the port: port-name and line-settings parsing, plus
 * LineTiming's RTS drop rule and character times.
 */
#include "LineTiming.h"
#include "PseudoTerminal.h"
#include "QtSerialPort.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using OpenError = SerialPortInterface::OpenError;

namespace {

// This is the system's text for an errno, which the port's error descriptions are expected to
// contain.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every value from 0 to 255 appears once, so any byte the terminal layer altered, dropped or acted
// on shows up as a mismatch.
QByteArray allByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

// Reads what the port sent from the master end, keeping the event loop running so the
// port's queued write reaches the line.
QByteArray readMaster(const PseudoTerminal& pty, int count)
{
    QByteArray got;
    // After 3 s the function returns whatever arrived, so a short read fails the comparison
    // instead of hanging the test.
    QDeadlineTimer deadline(3000);
    while (got.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        // The 10 ms poll keeps each pass short, so queued writes keep being processed between
        // reads.
        pollfd fd{pty.masterFd(), POLLIN, 0};
        if (::poll(&fd, 1, 10) == 1 && (fd.revents & POLLIN)) {
            char buffer[512];
            const ssize_t n = ::read(pty.masterFd(), buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, static_cast<int>(n));
        }
    }
    return got;
}

// Collects what the port received, however the bytes are split into arrivals.
QByteArray readPort(SerialPortInterface& port, int count)
{
    QByteArray got;
    QDeadlineTimer deadline(3000);
    while (got.size() < count && !deadline.hasExpired()) {
        // qWait runs the event loop, which lets the port move bytes into its own buffer before
        // readAll().
        QTest::qWait(5);
        got += port.readAll();
    }
    return got;
}

// Counts how often the event loop is about to wait within the given time: once per pass,
// so a loop that a repeating port error keeps busy counts thousands.
int eventLoopWakeUps(int ms)
{
    int count = 0;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto connection =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] { ++count; });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return count;
}

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void devicePath_data();
    void devicePath();
    void lineSettings_data();
    void lineSettings();
    void lineSettingsReachTheLineAtNextOpen();

    void allByteValuesPassBothWays();
    void receivedWaitsForThreshold_data();
    void receivedWaitsForThreshold();
    void bytesStayUntilReadAll();
    void clearInputDiscardsWaitingBytes();

    void openInvalidPort_data();
    void openInvalidPort();
    void openTwiceIsAlreadyOpen();
    void secondPortOnSameDeviceIsAlreadyOpen();
    void openWithoutRightsNamesTheGroup();
    void closeIsIdempotent();
    void rtsOnPseudoTerminalKeepsPortWorking();
    void rtsWaitsForTheFrameOnTheLine();
    void rtsDropRule_data();
    void rtsDropRule();
    void lineTimes_data();
    void lineTimes();
    void portLossClosesAndReportsOnce();

private:
    // This is recreated by init() for each test, so every test has its own slave path.
    PseudoTerminal m_pty;
    // This is owned by the fixture, deleted and reset to null by cleanup().
    QtSerialPort* m_port = nullptr;
    void openPort();
};

void TestSerialPort::init()
{
    // The port is only named here; each test opens it through openPort() when it needs it.
    QVERIFY2(m_pty.open(), qPrintable(m_pty.errorString()));
    m_port = new QtSerialPort;
    m_port->setPortName(m_pty.slavePath());
}

void TestSerialPort::cleanup()
{
    delete m_port;
    m_port = nullptr;
    m_pty.close();
}

void TestSerialPort::openPort()
{
    // A failed check here returns from this helper only; the calling test goes on, already marked
    // as failed.
    const auto result = m_port->open();
    QVERIFY2(result.ok(), qPrintable(result.description));
    QVERIFY(m_port->isOpen());
}

void TestSerialPort::devicePath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("device");
    // COMn maps to /dev/ttyS(n-1) whatever the case, so com12 becomes ttyS11. Absolute paths pass
    // through unchanged. COM0, a missing or non-numeric number, trailing text, bare names and
    // relative paths give an empty path.
    QTest::newRow("COM1") << "COM1"
                          << "/dev/ttyS0";
    QTest::newRow("lower case com12") << "com12"
                                      << "/dev/ttyS11";
    QTest::newRow("mixed case Com3") << "Com3"
                                     << "/dev/ttyS2";
    QTest::newRow("USB adapter path") << "/dev/ttyUSB0"
                                      << "/dev/ttyUSB0";
    QTest::newRow("pseudo-terminal path") << "/dev/pts/7"
                                          << "/dev/pts/7";
    QTest::newRow("COM0") << "COM0"
                          << "";
    QTest::newRow("COMx") << "COMx"
                          << "";
    QTest::newRow("COM alone") << "COM"
                               << "";
    QTest::newRow("negative") << "COM-1"
                              << "";
    QTest::newRow("trailing junk") << "COM1x"
                                   << "";
    QTest::newRow("bare device name") << "ttyS0"
                                      << "";
    QTest::newRow("relative path") << "dev/ttyS0"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSerialPort::devicePath()
{
    QFETCH(QString, text);
    QFETCH(QString, device);
    QCOMPARE(QtSerialPort::devicePath(text), device);
}

void TestSerialPort::lineSettings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("stored");
    // Valid text is stored with the parity letter in upper case. The rows accept parity N, E or O,
    // data bits 5 to 8 and stop bits 1 or 2.
    QTest::newRow("9600,N,8,1") << "9600,N,8,1" << true << "9600,N,8,1";
    QTest::newRow("even, 7 bits, 2 stop") << "19200,E,7,2" << true << "19200,E,7,2";
    QTest::newRow("odd, 5 bits") << "38400,O,5,1" << true << "38400,O,5,1";
    QTest::newRow("lower case parity") << "4800,e,6,1" << true << "4800,E,6,1";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("baud only") << "9600" << false << "";
    QTest::newRow("three fields") << "9600,N,8" << false << "";
    QTest::newRow("five fields") << "9600,N,8,1,1" << false << "";
    QTest::newRow("baud not a number") << "fast,N,8,1" << false << "";
    QTest::newRow("baud zero") << "0,N,8,1" << false << "";
    QTest::newRow("baud negative") << "-9600,N,8,1" << false << "";
    QTest::newRow("mark parity") << "9600,M,8,1" << false << "";
    QTest::newRow("parity word") << "9600,NONE,8,1" << false << "";
    QTest::newRow("4 data bits") << "9600,N,4,1" << false << "";
    QTest::newRow("9 data bits") << "9600,N,9,1" << false << "";
    QTest::newRow("1.5 stop bits") << "9600,N,8,1.5" << false << "";
    QTest::newRow("3 stop bits") << "9600,N,8,3" << false << "";
    QTest::newRow("0 stop bits") << "9600,N,8,0" << false << "";
}

void TestSerialPort::lineSettings()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, stored);
    // A known, non-default setting is stored first, so a rejected text can be seen to leave it as
    // it was.
    const QString before = "2400,O,7,2";
    QVERIFY(m_port->setLineSettings(before));
    QCOMPARE(m_port->setLineSettings(text), valid);
    QCOMPARE(m_port->lineSettings(), valid ? stored : before);
}

void TestSerialPort::lineSettingsReachTheLineAtNextOpen()
{
    // The master end reports the slave's terminal settings, i.e. what the port programmed.
    // A pseudo-terminal forces 8 data bits and no parity, so only speed, stop bits and flow
    // control can be seen here.
    QVERIFY(m_port->setLineSettings("19200,E,7,2"));
    openPort();
    termios tio{};
    QCOMPARE(::tcgetattr(m_pty.masterFd(), &tio), 0);
    // The speed and the CSTOPB flag show "19200,E,7,2" reached the line at 19200 baud with two
    // stop bits, and neither hardware nor software flow control is switched on.
    QCOMPARE(::cfgetospeed(&tio), speed_t(B19200));
    QVERIFY(tio.c_cflag & CSTOPB);
    QVERIFY(!(tio.c_cflag & CRTSCTS));
    QVERIFY(!(tio.c_iflag & (IXON | IXOFF)));

    // Changed while open: nothing happens until the port is opened again.
    QVERIFY(m_port->setLineSettings("4800,O,8,1"));
    QCOMPARE(::tcgetattr(m_pty.masterFd(), &tio), 0);
    QCOMPARE(::cfgetospeed(&tio), speed_t(B19200));
    m_port->close();
    openPort();
    QCOMPARE(::tcgetattr(m_pty.masterFd(), &tio), 0);
    // After reopening, the new speed of 4800 and one stop bit are in effect.
    QCOMPARE(::cfgetospeed(&tio), speed_t(B4800));
    QVERIFY(!(tio.c_cflag & CSTOPB));
}

void TestSerialPort::allByteValuesPassBothWays()
{
    openPort();
    const QByteArray bytes = allByteValues();

    // write() only queues; readMaster pumps the event loop until the bytes reach the master end.
    m_port->write(bytes);
    QCOMPARE(readMaster(m_pty, bytes.size()), bytes);

    QByteArray got;
    // Each received signal appends what is waiting, so all 256 bytes collect however they are
    // split.
    connect(m_port, &SerialPortInterface::received, this, [&] { got += m_port->readAll(); });
    QVERIFY(m_pty.writeAll(bytes.constData(), bytes.size()));
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), bytes.size(), 3000);
    QCOMPARE(got, bytes);
}

void TestSerialPort::receivedWaitsForThreshold_data()
{
    QTest::addColumn<int>("threshold");
    // 13 is the whole reply built below, so that row waits for the last byte of a complete frame.
    QTest::newRow("1 (reads)") << 1;
    QTest::newRow("13 (write reply with checksum)") << 13;
}

void TestSerialPort::receivedWaitsForThreshold()
{
    QFETCH(int, threshold);
    openPort();
    m_port->setReceiveThreshold(threshold);
    QSignalSpy received(m_port, &SerialPortInterface::received);
    // The literal is split so the hex escape stops at \x02 and does not swallow the digits after
    // it. The result is 1 + 12 = 13 bytes, cut to the threshold.
    const QByteArray reply = QByteArray("\x02"
                                        "01DWR,OK5A\r\n")
                                 .left(threshold);

    // Every byte but the last arrives. 100 ms with no signal shows the port holds below the
    // threshold.
    QVERIFY(m_pty.writeAll(reply.constData(), threshold - 1));
    QTest::qWait(100);
    QCOMPARE(received.count(), 0);

    // The final byte reaches the threshold. Exactly one signal follows, readAll() returns the
    // whole reply once, and a second readAll() returns nothing.
    QVERIFY(m_pty.writeAll(reply.constData() + threshold - 1, 1));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 2000);
    QCOMPARE(m_port->readAll(), reply);
    QCOMPARE(m_port->readAll(), QByteArray());
}

void TestSerialPort::bytesStayUntilReadAll()
{
    openPort();
    m_port->setReceiveThreshold(0);
    // A threshold of 0 is raised to 1.
    QCOMPARE(m_port->receiveThreshold(), 1);
    QSignalSpy received(m_port, &SerialPortInterface::received);

    // Each arrival at threshold 1 signals, but the bytes stay buffered until they are read.
    QVERIFY(m_pty.writeAll("A", 1));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 2000);
    QVERIFY(m_pty.writeAll("B", 1));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, 2000);
    // Both arrivals come back together, in order.
    QCOMPARE(m_port->readAll(), QByteArray("AB"));
}

void TestSerialPort::clearInputDiscardsWaitingBytes()
{
    openPort();
    QSignalSpy received(m_port, &SerialPortInterface::received);
    QVERIFY(m_pty.writeAll("old", 3));
    QTRY_VERIFY_WITH_TIMEOUT(received.count() >= 1, 2000); // now in the port's own buffer
    QVERIFY(m_pty.writeAll("older", 5));
    // No event processing: once the device turns readable these wait in the system's buffer.
    pollfd fd{m_port->nativeHandle(), POLLIN, 0};
    // Readable on the port's own handle means "older" sits in the system buffer, while "old" is
    // already in the port's buffer. clearInput() must drop both.
    QCOMPARE(::poll(&fd, 1, 3000), 1);
    // After the clear, readAll() must return nothing from either buffer.
    m_port->clearInput();
    QCOMPARE(m_port->readAll(), QByteArray());

    // Bytes that arrive after the clear are still received, so clearing leaves the port working.
    QVERIFY(m_pty.writeAll("new", 3));
    QCOMPARE(readPort(*m_port, 3), QByteArray("new"));
}

void TestSerialPort::openInvalidPort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("description");
    // An empty expected description requires only some text. The others must equal the system's
    // ENOENT text.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("COMx") << "COMx"
                          << "";
    QTest::newRow("bare name") << "ttyS0"
                               << "";
    QTest::newRow("missing device path") << "/dev/tq-no-such-device" << systemText(ENOENT);
    // By the devicePath rule, COM250 names /dev/ttyS249. The row expects that device to be
    // missing, so opening it reports ENOENT.
    QTest::newRow("COM port with no device") << "COM250" << systemText(ENOENT);
}

void TestSerialPort::openInvalidPort()
{
    QFETCH(QString, text);
    QFETCH(QString, description);
    m_port->setPortName(text);
    const auto result = m_port->open();
    QCOMPARE(result.error, OpenError::InvalidPort);
    QVERIFY(!result.description.isEmpty());
    if (!description.isEmpty())
        QCOMPARE(result.description, description);
    QVERIFY(!m_port->isOpen());
}

void TestSerialPort::openTwiceIsAlreadyOpen()
{
    openPort();
    const auto result = m_port->open();
    // A second open() on the same object is refused without disturbing the open that is already in
    // place.
    QCOMPARE(result.error, OpenError::AlreadyOpen);
    QVERIFY(!result.description.isEmpty());
    QVERIFY(m_port->isOpen());
    // The original open keeps carrying data after the refused second open.
    m_port->write("still");
    QCOMPARE(readMaster(m_pty, 5), QByteArray("still"));
}

void TestSerialPort::secondPortOnSameDeviceIsAlreadyOpen()
{
    openPort();
    // A second object on the same slave device is refused as AlreadyOpen, which also leaves it
    // unopened.
    QtSerialPort second;
    second.setPortName(m_pty.slavePath());
    const auto result = second.open();
    QCOMPARE(result.error, OpenError::AlreadyOpen);
    QVERIFY(!result.description.isEmpty());
    QVERIFY(!second.isOpen());

    // The first holder keeps working, and its close hands the device over.
    m_port->write("first");
    QCOMPARE(readMaster(m_pty, 5), QByteArray("first"));
    // Once the first holder closes, the same second object can open the device.
    m_port->close();
    const auto retry = second.open();
    QVERIFY2(retry.ok(), qPrintable(retry.description));
}

void TestSerialPort::openWithoutRightsNamesTheGroup()
{
    const QByteArray slave = m_pty.slavePath().toLocal8Bit();
    // Mode 0 removes every permission from the slave device.
    QCOMPARE(::chmod(slave.constData(), 0), 0);
    // Root ignores file modes, so act as an unprivileged user for the open alone.
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::seteuid(65534), 0);
    const auto result = m_port->open();
    // Root is restored before any result is checked, so a failing check cannot leave the rest of
    // the run without root.
    if (root)
        QCOMPARE(::seteuid(0), 0);

    // A permission failure is Other, not InvalidPort. Its description starts with the EACCES text
    // and names the group that owns the device.
    QCOMPARE(result.error, OpenError::Other);
    QVERIFY2(result.description.startsWith(systemText(EACCES)), qPrintable(result.description));
    const QString group = QFileInfo(m_pty.slavePath()).group();
    QVERIFY(!group.isEmpty());
    QVERIFY2(result.description.contains(group), qPrintable(result.description));
    QVERIFY(!m_port->isOpen());
}

void TestSerialPort::closeIsIdempotent()
{
    // Closing a port that was never opened must not fail.
    m_port->close();
    openPort();
    m_port->close();
    m_port->close();
    QVERIFY(!m_port->isOpen());
    // A closed port has nothing to read, even after an earlier open.
    QCOMPARE(m_port->readAll(), QByteArray());
    openPort();
}

void TestSerialPort::rtsOnPseudoTerminalKeepsPortWorking()
{
    m_port->setRts(true); // remembered, applied at open
    QSignalSpy lost(m_port, &SerialPortInterface::portLost);
    openPort();
    m_port->setRts(false);
    m_port->setRts(true);
    // RTS was set while already open, so it is driven at once.
    QVERIFY(m_port->rtsDriven());
    m_port->write(QByteArray(1, '\0'));
    // The byte is only queued: RTS must stay up until it has left the port.
    m_port->setRts(false);
    QVERIFY(m_port->rtsDriven());
    QCOMPARE(readMaster(m_pty, 1), QByteArray(1, '\0'));
    // Only after the byte has reached the master end may RTS drop.
    QTRY_VERIFY_WITH_TIMEOUT(!m_port->rtsDriven(), 1000);

    // Toggling RTS on a pseudo-terminal must not break reading or trigger portLost.
    QVERIFY(m_pty.writeAll("ok", 2));
    QCOMPARE(readPort(*m_port, 2), QByteArray("ok"));
    QVERIFY(m_port->isOpen());
    QCOMPARE(lost.count(), 0);
}

// A pseudo-terminal hands the bytes over at once and has no line status, so the drop waits for
// the frame's own line time: 23 bytes and the zero byte, plus one character, at 300 baud.
void TestSerialPort::rtsWaitsForTheFrameOnTheLine()
{
    // At 300 baud the frame's line time becomes long enough to watch RTS stay up.
    QVERIFY(m_port->setLineSettings("300,N,8,1"));
    openPort();
    m_port->setRts(true);
    // The frame is 1 + 22 = 23 bytes; with the zero byte and one more character that makes the 25
    // characters in the line-time comment below.
    const QByteArray frame = QByteArray("\x02" "01DRR,02,0001,0002B2\r\n");
    m_port->write(frame);
    m_port->writeZeroByte();
    m_port->setRts(false);
    QCOMPARE(readMaster(m_pty, frame.size() + 1), frame + QByteArray(1, '\0'));
    // Every queue is empty now; the UART of a real adapter would still be sending for
    // 25 characters x 10 bits / 300 baud = 833 ms.
    QTest::qWait(50);
    QVERIFY(m_port->rtsDriven());
    QTRY_VERIFY_WITH_TIMEOUT(!m_port->rtsDriven(), 5000);
}

void TestSerialPort::rtsDropRule_data()
{
    QTest::addColumn<qint64>("qtQueued");
    QTest::addColumn<int>("kernelQueued");
    QTest::addColumn<int>("lineStatus"); // -1 not reported, 0 sending, 1 transmitter empty
    QTest::addColumn<qint64>("elapsedNs");
    QTest::addColumn<bool>("mayDrop");
    // Every row uses a frame line time of 20 ms.
    const qint64 frameNs = 20'000'000;
    // Bytes queued in Qt or in the kernel hold RTS, and so does a UART that reports it is still
    // sending.
    QTest::newRow("bytes in Qt's buffer") << qint64(3) << 0 << 1 << 2 * frameNs << false;
    QTest::newRow("bytes in the kernel") << qint64(0) << 5 << 1 << 2 * frameNs << false;
    QTest::newRow("UART still sending") << qint64(0) << 0 << 0 << 2 * frameNs << false;
    // A UART that reports it is empty allows the drop at once, with no wait for the line time.
    QTest::newRow("UART empty, early") << qint64(0) << 0 << 1 << qint64(0) << true;
    // With no line status the rule falls back on the line time: 1 ns short holds RTS, and reaching
    // 20 ms exactly allows the drop.
    QTest::newRow("no status, before line time") << qint64(0) << 0 << -1 << frameNs - 1 << false;
    QTest::newRow("no status, at line time") << qint64(0) << 0 << -1 << frameNs << true;
}

void TestSerialPort::rtsDropRule()
{
    QFETCH(qint64, qtQueued);
    QFETCH(int, kernelQueued);
    QFETCH(int, lineStatus);
    QFETCH(qint64, elapsedNs);
    QFETCH(bool, mayDrop);
    const std::optional<bool> empty =
        lineStatus < 0 ? std::nullopt : std::optional<bool>(lineStatus == 1);
    QCOMPARE(LineTiming::rtsMayDrop(qtQueued, kernelQueued, empty, elapsedNs, 20'000'000),
             mayDrop);
}

void TestSerialPort::lineTimes_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("charNs");
    QTest::addColumn<qint64>("frameNs"); // 25 characters
    // A character is 1 start bit, the data bits, an optional parity bit and the stop bits. Then
    // charNs = bits * 1e9 / baud, truncated: 10e9 / 9600 = 1'041'666. The frame time is computed
    // from all 250 bits as 250e9 / 9600 = 26'041'666, not as 25 * 1'041'666 = 26'041'650.
    QTest::newRow("9600,N,8,1") << "9600,N,8,1" << 10 << qint64(1'041'666) << qint64(26'041'666);
    // Parity adds a bit: 1 + 8 + 1 + 1 = 11.
    QTest::newRow("9600,E,8,1") << "9600,E,8,1" << 11 << qint64(1'145'833) << qint64(28'645'833);
    QTest::newRow("19200,O,7,2") << "19200,O,7,2" << 11 << qint64(572'916) << qint64(14'322'916);
    QTest::newRow("300,N,8,1") << "300,N,8,1" << 10 << qint64(33'333'333) << qint64(833'333'333);
    // Invalid settings make charTimeNs return nothing, which reads as -1 here. bits = 0 marks the
    // rows that stop after that check.
    QTest::newRow("not valid") << "fast" << 0 << qint64(-1) << qint64(0);
    // From Comm.CFG, which may hold any number.
    QTest::newRow("data bits beyond a port's")
        << "9600,N,2147483647,1" << 0 << qint64(-1) << qint64(0);
    QTest::newRow("stop bits beyond a port's")
        << "9600,E,8,-2147483648" << 0 << qint64(-1) << qint64(0);
}

void TestSerialPort::lineTimes()
{
    QFETCH(QString, settings);
    QFETCH(int, bits);
    QFETCH(qint64, charNs);
    QFETCH(qint64, frameNs);
    QCOMPARE(LineTiming::charTimeNs(settings).value_or(-1), charNs);
    // The parts below are only safe to split and convert for the valid rows.
    if (bits == 0)
        return;
    const QStringList parts = settings.split(',');
    // Any parity letter other than N counts as one parity bit.
    QCOMPARE(LineTiming::bitsPerChar(parts[2].toInt(), parts[1] != "N", parts[3].toInt()), bits);
    QCOMPARE(LineTiming::durationNs(25, parts[0].toInt(), bits), frameNs);
}

void TestSerialPort::portLossClosesAndReportsOnce()
{
    openPort();
    m_port->setRts(true); // leaves a stale errno behind on a pseudo-terminal
    QSignalSpy lost(m_port, &SerialPortInterface::portLost);
    // This starts true so the check below fails unless the handler runs and sees the port already
    // closed.
    bool openWhenLost = true;
    connect(m_port, &SerialPortInterface::portLost, this, [&] { openWhenLost = m_port->isOpen(); });

    // Closing the master end takes the slave's line away from the open port.
    m_pty.close();
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 2000);
    QVERIFY(!openWhenLost);
    QVERIFY(!m_port->isOpen());
    const QString reason = lost.at(0).at(0).toString();
    QVERIFY(!reason.isEmpty());
    // The reason must come from the loss itself, not from the ENOTTY left behind by setRts.
    QVERIFY2(reason != systemText(ENOTTY), qPrintable(reason));

    // An idle loop sleeps a handful of times in 200 ms; a repeating error wakes it thousands.
    QVERIFY2(eventLoopWakeUps(200) < 100, "the event loop keeps spinning after the loss");
    QCOMPARE(lost.count(), 1);
}

QTEST_GUILESS_MAIN(TestSerialPort)
#include "test_serialport.moc"
