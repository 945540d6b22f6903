#include "SimSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int SimSignals::s_pipe[2] = {-1, -1};

namespace {
constexpr int watched[] = {SIGINT, SIGTERM, SIGHUP};
}

bool SimSignals::install(QString* error)
{
    if (::pipe2(s_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        *error = QStringLiteral("cannot watch signals: %1").arg(std::strerror(errno));
        return false;
    }
    struct sigaction action
    {
    };
    action.sa_handler = &SimSignals::handle;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : watched)
        ::sigaction(signalNumber, &action, nullptr);
    // An answer to a controller that has gone must not kill us before the link is removed,
    // and a background job that reads its terminal must get an error instead of being stopped.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTTIN, SIG_IGN);
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimSignals::readPipe);
    return true;
}

SimSignals::~SimSignals()
{
    if (s_pipe[0] < 0)
        return;
    for (int signalNumber : watched)
        std::signal(signalNumber, SIG_DFL);
    delete m_notifier;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void SimSignals::handle(int signalNumber)
{
    // Only async-signal-safe work here; the event loop does the rest.
    const char byte = static_cast<char>(signalNumber);
    const ssize_t written = ::write(s_pipe[1], &byte, 1);
    (void)written;
}

void SimSignals::readPipe()
{
    char byte = 0;
    while (::read(s_pipe[0], &byte, 1) == 1)
        emit received(byte);
}
