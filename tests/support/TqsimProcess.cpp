#include "TqsimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

TqsimProcess::~TqsimProcess()
{
    closeLine();
    if (process.state() != QProcess::NotRunning) {
        process.write("quit\n");
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
    }
}

QString TqsimProcess::program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tqsim");
}

bool TqsimProcess::start(const QStringList& arguments, bool openClient)
{
    process.start(program(), arguments);
    if (!process.waitForStarted(5000))
        return false;
    path = readLine(10000);
    return path.startsWith(QLatin1String("/dev/")) && (!openClient || openLine(path));
}

bool TqsimProcess::openLine(const QString& device)
{
    closeLine();
    fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    if (fd < 0 || ::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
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
    while (!process.canReadLine() && clock.elapsed() < timeoutMs)
        if (!process.waitForReadyRead(int(timeoutMs - clock.elapsed())))
            break;
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

QString TqsimProcess::command(const QString& line)
{
    process.write((line + QLatin1Char('\n')).toLocal8Bit());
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
    return ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
}

QByteArray TqsimProcess::receive(int count, int timeoutMs, QVector<qint64>* arrivalsMs)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < count && clock.elapsed() < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(timeoutMs - clock.elapsed())) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, int(n));
        if (arrivalsMs)
            arrivalsMs->append(clock.elapsed());
    }
    return got;
}
