#include "SimConsole.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

SimConsole::SimConsole(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler))
{
}

void SimConsole::start()
{
    struct stat info
    {
    };
    m_fromPipe = ::fstat(STDIN_FILENO, &info) == 0 && S_ISFIFO(info.st_mode);
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimConsole::readInput);
}

void SimConsole::writeLine(const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void SimConsole::readInput()
{
    // One read per wake-up: stdin stays blocking, because its file description may be
    // shared with an interactive shell.
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n > 0) {
        m_pending.append(buffer, int(n));
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            runLine(line);
        }
        return;
    }
    // End of input, or a read error such as a background job reading its terminal.
    m_notifier->setEnabled(false);
    if (!m_pending.isEmpty())
        runLine(std::exchange(m_pending, {}));
    if (n == 0 && m_fromPipe)
        emit controllerGone();
}

void SimConsole::runLine(const QByteArray& line)
{
    const QString answer = m_handler(QString::fromLocal8Bit(line).trimmed());
    if (!answer.isEmpty())
        writeLine(answer);
}
