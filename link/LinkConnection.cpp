#include "LinkConnection.h"

#include "SerialPortInterface.h"

LinkConnection::LinkConnection(SerialPortInterface* port, std::unique_ptr<LinkTimer> watchTimer,
                               QObject* parent)
    : QObject(parent), m_port(port),
      m_reconnect(std::move(watchTimer), [this] { emit deviceBack(); })
{
    connect(m_port, &SerialPortInterface::portLost, this, &LinkConnection::onPortLost);
}

void LinkConnection::setReconnect(bool enabled)
{
    m_reconnectEnabled = enabled;
    if (!enabled)
        cancelReconnect();
}

void LinkConnection::setDeviceProbe(PortReconnect::DeviceProbe probe)
{
    m_reconnect.setDeviceProbe(std::move(probe));
}

bool LinkConnection::isOpen() const
{
    return m_port->isOpen();
}

bool LinkConnection::open(QString* error)
{
    m_closing = false;
    m_port->setPortName(m_settings.port);
    if (!m_port->setLineSettings(m_settings.lineSettings())) {
        *error = QStringLiteral("Invalid line settings: %1").arg(m_settings.lineSettings());
        return false;
    }
    const SerialPortInterface::OpenResult result = m_port->open();
    if (!result.ok()) {
        *error = result.description;
        return false;
    }
    emit panelTextChanged(3, QStringLiteral("OPEN"));
    emit panelTextChanged(4, QStringLiteral("Connection checking ..."));
    emit portOpenChanged(true);
    return true;
}

void LinkConnection::close()
{
    cancelReconnect();
    m_port->clearInput();
    if (m_port->isOpen())
        m_port->close();
    if (!m_port->isOpen())
        setClosedPanel();
}

void LinkConnection::setClosedPanel()
{
    emit panelTextChanged(3, QStringLiteral("CLOSE"));
    emit portOpenChanged(false);
}

void LinkConnection::cancelReconnect()
{
    if (!m_reconnect.isPending())
        return;
    const bool waiting = m_reconnect.state() == PortReconnect::State::Waiting;
    m_reconnect.stop();
    if (waiting)
        emit panelTextChanged(4, QString()); // as after the user's close
    emit reconnectPendingChanged(false);
}

void LinkConnection::onPortLost(const QString& reason)
{
    // A close the user asked for was under way: there is nothing to come back to.
    const bool wait = m_reconnectEnabled && !m_closing;
    const bool wasPending = m_reconnect.isPending();
    // Waiting is set before anyone hears of the loss, so listeners can tell a loss that will
    // be reconnected from one that ends the session.
    if (wait)
        m_reconnect.wait(m_settings.port);
    // The port class has closed the port already; the link stops counting time-outs against
    // a device that is gone before anything else happens.
    emit lost();
    setClosedPanel();
    emit panelTextChanged(4, wait
                                 ? QStringLiteral("Port lost ==> %1 (reconnecting when %2 is back)")
                                       .arg(reason, m_settings.port)
                                 : QStringLiteral("Port lost ==> %1").arg(reason));
    if (wait && !wasPending)
        emit reconnectPendingChanged(true);
}

void LinkConnection::reopened()
{
    m_reconnect.reopened();
}

void LinkConnection::reopenFailed(const QString& error)
{
    // Never a message box: a device that is back but cannot be opened yet (permissions still
    // being set, another program holding it) is tried again quietly every second.
    emit panelTextChanged(4, QStringLiteral("Reconnect failed ==> %1 (trying again)").arg(error));
    m_reconnect.wait(m_settings.port);
}

bool LinkConnection::awaitMeters()
{
    if (m_reconnect.state() != PortReconnect::State::Reopened)
        return false;
    m_port->clearInput();
    if (m_port->isOpen())
        m_port->close();
    setClosedPanel();
    emit panelTextChanged(4, QStringLiteral("Reconnect ==> no meter answered (trying again)"));
    m_reconnect.wait(m_settings.port);
    return true;
}

void LinkConnection::online()
{
    if (!m_reconnect.isPending())
        return;
    m_reconnect.stop();
    emit reconnectPendingChanged(false);
}
