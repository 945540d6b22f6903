/*
 * Runs the tqsim simulator as a child process and talks to it over two channels: its standard
 * input and output carry line-based control commands, and a pseudo-terminal, whose path tqsim
 * prints on its first output line, serves as the serial line. start() works out the expected line
 * settings from the same arguments tqsim receives, launches it, reads the path and can open the
 * client end. openLine() sets raw mode and checks only the attributes a pseudo-terminal keeps.
 * send() and receive() move bytes on fd, and command() and registerValue() use the control
 * channel.
 */
#include "TqsimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

TqsimProcess::~TqsimProcess()
{
    closeLine();
    if (process.state() != QProcess::NotRunning) {
        // Asks tqsim to quit through the control channel and gives it 3 s; only then is it killed,
        // and the second wait collects the killed process before QProcess is destroyed.
        process.write("quit\n");
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
    }
}

QString TqsimProcess::program()
{
    // tqsim must sit in the same folder as the running test executable.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tqsim");
}

namespace {

// Maps a numeric rate to its termios constant; any rate not in the table, such as 14400, gives B0,
// which openLine() treats as a failure.
speed_t speedCode(int baud)
{
    static const std::pair<int, speed_t> codes[] = {
        {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
        {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};
    for (const auto& [rate, code] : codes)
        if (rate == baud)
            return code;
    return B0;
}

// The value of an option given as "--name value" or "--name=value"; the last one counts.
QString optionValue(const QStringList& arguments, const QString& name)
{
    // The scan runs to the end, so "--baud 1200 --baud=2400" yields "2400". A trailing "--baud"
    // with nothing after it is ignored, and "--baud=" yields an empty value, which callers treat
    // as not given.
    QString value;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == name && i + 1 < arguments.size())
            value = arguments[++i];
        else if (arguments[i].startsWith(name + QLatin1Char('=')))
            value = arguments[i].mid(name.size() + 1);
    }
    return value;
}

} // namespace

TqsimProcess::Line TqsimProcess::lineOf(const QStringList& arguments)
{
    // Precedence is built up in layers: the Line defaults, then the JSON config file, then the
    // command-line options, each later layer overriding the earlier one.
    Line line;
    const QString config = optionValue(arguments, QStringLiteral("--config"));
    QFile file(config);
    // With no --config, or an unreadable file, the defaults stay. Malformed JSON gives an empty
    // object, so no field changes; toInt(current) keeps the current value when a key is missing or
    // not a number.
    if (!config.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        line.baud = root.value("baud").toInt(line.baud);
        const QString parity = root.value("parity").toString().toUpper();
        // Only the first letter counts after upper-casing, so "even" becomes 'E'.
        if (!parity.isEmpty())
            line.parity = parity.at(0).toLatin1();
        line.dataBits = root.value("data_bits").toInt(line.dataBits);
        line.stopBits = root.value("stop_bits").toInt(line.stopBits);
    }
    // A non-numeric option value becomes 0, because toInt() returns 0 when it fails.
    const auto number = [&](const char* name, int& out) {
        const QString value = optionValue(arguments, QLatin1String(name));
        if (!value.isEmpty())
            out = value.toInt();
    };
    number("--baud", line.baud);
    number("--data", line.dataBits);
    number("--stop", line.stopBits);
    const QString parity = optionValue(arguments, QStringLiteral("--parity")).toUpper();
    if (!parity.isEmpty())
        line.parity = parity.at(0).toLatin1();
    return line;
}

bool TqsimProcess::ptyKeepsFraming()
{
    // Opens a throwaway pseudo-terminal pair, asks the slave for 7 data bits with parity, and
    // reads the settings back. The result is true only when both survive. Any failed step leaves
    // kept false, and each descriptor that was opened is closed.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    const char* name = master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0
                           ? ::ptsname(master)
                           : nullptr;
    const int slave = name ? ::open(name, O_RDWR | O_NOCTTY) : -1;
    termios tio{};
    bool kept = false;
    if (slave >= 0 && ::tcgetattr(slave, &tio) == 0) {
        tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS7 | PARENB;
        ::tcsetattr(slave, TCSANOW, &tio); // its result says little here, see openLine()
        kept = ::tcgetattr(slave, &tio) == 0 && (tio.c_cflag & CSIZE) == CS7 &&
               (tio.c_cflag & PARENB) != 0;
    }
    if (slave >= 0)
        ::close(slave);
    if (master >= 0)
        ::close(master);
    return kept;
}

bool TqsimProcess::start(const QStringList& arguments, bool openClient)
{
    // The settings are taken before launching so that openLine(path) below can use them.
    lineSettings = lineOf(arguments);
    process.start(program(), arguments);
    if (!process.waitForStarted(5000))
        return false;
    path = readLine(10000);
    // The first output line must arrive within 10 s and be a /dev/ path. Without openClient, that
    // path alone counts as success.
    return path.startsWith(QLatin1String("/dev/")) && (!openClient || openLine(path));
}

bool TqsimProcess::openLine(const QString& device)
{
    return openLine(device, lineSettings);
}

bool TqsimProcess::openLine(const QString& device, const Line& settings)
{
    // Closing first means a second open does not leave the previous descriptor open.
    closeLine();
    // O_NONBLOCK keeps read() in receive() from blocking, since poll() does the waiting. O_NOCTTY
    // keeps the terminal from becoming the test's controlling terminal.
    fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // Nothing an earlier client left unread.
    if (fd >= 0)
        ::tcflush(fd, TCIFLUSH);
    termios tio{};
    const speed_t speed = speedCode(settings.baud);
    // If the descriptor opened but the rate is unknown, fd stays set and is closed later by
    // closeLine() or the destructor.
    if (fd < 0 || speed == B0 || ::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    // The format bits are cleared before they are set. Any dataBits other than 7 gives 8 bits. Any
    // parity other than 'N' enables parity, and it is odd only for 'O', so 'E' or any other letter
    // gives even parity. Only stopBits == 2 sets CSTOPB.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    tio.c_cflag |= (settings.dataBits == 7 ? CS7 : CS8) | CLOCAL | CREAD;
    if (settings.parity != 'N')
        tio.c_cflag |= PARENB | (settings.parity == 'O' ? PARODD : 0);
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    if (::cfsetspeed(&tio, speed) != 0)
        return false;
    // On a pseudo-terminal the kernel keeps 8 data bits without parity whatever is asked, and
    // glibc's check of the outcome may then report a failure although the rest took. What
    // counts is that the speed, the stop bits and the odd flag took: those tqsim compares.
    ::tcsetattr(fd, TCSANOW, &tio);
    termios now{};
    // The re-read settings are compared only on stop bits and the odd flag. For example, asking
    // for 7,O,2 on a Linux pseudo-terminal passes even though CSIZE reads back as CS8.
    const tcflag_t kept = CSTOPB | PARODD;
    return ::tcgetattr(fd, &now) == 0 && ::cfgetospeed(&now) == speed &&
           (now.c_cflag & kept) == (tio.c_cflag & kept);
}

void TqsimProcess::closeLine()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

QString TqsimProcess::readLine(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Waits only for the time left, so the whole call stays within timeoutMs. After a timeout,
    // readLine() returns whatever partial data was buffered, or an empty string.
    while (!process.canReadLine() && clock.elapsed() < timeoutMs)
        if (!process.waitForReadyRead(int(timeoutMs - clock.elapsed())))
            break;
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

QString TqsimProcess::command(const QString& line)
{
    process.write((line + QLatin1Char('\n')).toLocal8Bit());
    // An answer that does not come within 3 s gives an empty string.
    process.waitForBytesWritten(1000);
    return readLine(3000);
}

int TqsimProcess::registerValue(int station, int address)
{
    // The answer reads "value ST ADDR VALUE".
    return command(QStringLiteral("get %1 %2").arg(station).arg(address)).section(' ', 3).toInt();
}

bool TqsimProcess::send(const QByteArray& bytes)
{
    // A single write on the non-blocking descriptor, with no retry: a partial write or -1 returns
    // false.
    return ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
}

QByteArray TqsimProcess::receive(int count, int timeoutMs, QVector<qint64>* arrivalsMs)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < count && clock.elapsed() < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        // A poll timeout or interruption just loops back, and the loop condition then checks the
        // clock again.
        if (::poll(&p, 1, int(timeoutMs - clock.elapsed())) <= 0)
            continue;
        char buffer[512];
        // Reads up to 512 bytes at a time, so the result can hold more than count bytes.
        // arrivalsMs gets one entry per read, not per byte. For example, with count 8, reads of 5
        // and 5 bytes give 10 bytes and two times.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // End of file or a read error (including EAGAIN) ends the call early, with the bytes
        // received so far.
        if (n <= 0)
            break;
        got.append(buffer, int(n));
        if (arrivalsMs)
            arrivalsMs->append(clock.elapsed());
    }
    return got;
}
