#include "PortReconnect.h"

#include "QtSerialPort.h"

#include <QFileInfo>

PortReconnect::PortReconnect(std::unique_ptr<LinkTimer> timer, std::function<void()> reopen)
    : m_timer(std::move(timer)), m_reopen(std::move(reopen))
{
    m_timer->onTimeout = [this] { look(); };
}

bool PortReconnect::deviceExists(const QString& portText)
{
    const QString device = QtSerialPort::devicePath(portText);
    return !device.isEmpty() && QFileInfo::exists(device);
}

void PortReconnect::wait(const QString& portText)
{
    m_portText = portText;
    m_state = State::Waiting;
    m_timer->start(WatchMs);
}

void PortReconnect::reopened()
{
    m_timer->stop();
    m_state = State::Reopened;
}

void PortReconnect::stop()
{
    m_timer->stop();
    m_state = State::Idle;
}

void PortReconnect::look()
{
    if (m_state != State::Waiting)
        return;
    // Opening a missing device every second would only repeat "No such file" and churn the
    // port's lock file; the path tells first whether there is anything to open.
    if (!m_probe(m_portText)) {
        m_timer->start(WatchMs);
        return;
    }
    m_reopen();
}
