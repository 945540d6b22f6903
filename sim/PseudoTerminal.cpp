/*
 * Creates, configures and tears down a pseudo-terminal pair with POSIX calls. open first closes
 * any earlier pair, opens a non-blocking master and unlocks it, then opens the slave by name and
 * sets it raw. Each failure records the strerror text and closes whatever was opened. writeAll
 * pushes bytes to the master and retries on interruption and on a full buffer.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::open()
{
    close();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        close();
        return false;
    }
    // ptsname_r fills this caller-owned buffer, so the name cannot be overwritten the way a shared
    // static buffer could be.
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        close();
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        close();
        return false;
    }
    // Raw mode, no echo: every byte passes unchanged in both directions.
    termios tio{};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    return true;
}

void PseudoTerminal::close()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = -1;
    m_master = -1;
}

bool PseudoTerminal::writeAll(const char* data, int size)
{
    while (size > 0 && m_master >= 0) {
        // The master is non-blocking, so a full buffer gives EAGAIN, which waits 1 ms and retries;
        // a short write advances past the bytes taken.
        const ssize_t n = ::write(m_master, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                ::usleep(1000);
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<int>(n);
    }
    return size == 0;
}
