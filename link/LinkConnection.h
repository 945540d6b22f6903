#pragma once

#include "LinkTimer.h"
#include "PortReconnect.h"
#include "PortSettings.h"

#include <QObject>
#include <QString>
#include <memory>

class SerialPortInterface;

/// The connection's lifetime: the port opened with the link's settings, closed, lost, and,
/// when the option "Reconnect automatically" is on, its device awaited and the port opened
/// again. It keeps the status bar's OPEN/CLOSE panel and says in the link message panel what
/// happened to the port; what runs on an open port (identification, polling) is the link
/// engine's, which it tells when the port is lost and when the device is back.
class LinkConnection : public QObject
{
    Q_OBJECT
public:
    LinkConnection(SerialPortInterface* port, std::unique_ptr<LinkTimer> watchTimer,
                   QObject* parent = nullptr);

    /// The port and line settings used at every open.
    void setPortSettings(const PortSettings& settings) { m_settings = settings; }
    /// Turning the reconnect off cancels a wait under way.
    void setReconnect(bool enabled);
    void setDeviceProbe(PortReconnect::DeviceProbe probe);

    bool isOpen() const;
    /// From a loss until the link is online again: the device is awaited, or the port is open
    /// again and the meters are being identified.
    bool isReconnectPending() const { return m_reconnect.isPending(); }
    PortReconnect::State reconnectState() const { return m_reconnect.state(); }

    /// Opens the port with the settings. On failure returns the port's error text and leaves
    /// the port closed.
    bool open(QString* error);
    /// Closes the port (the user's close, program exit, no meter found); no reconnect follows.
    void close();
    /// A close the user asked for is under way: a loss meanwhile is not reconnected.
    void setClosing(bool closing) { m_closing = closing; }
    /// The user's open or close while the link waits: no reconnect follows.
    void cancelReconnect();

    /// The device is back and the engine opened the port again: identification decides.
    void reopened();
    /// The device is back but the port would not open: tried again a second later.
    void reopenFailed(const QString& error);
    /// Identification found no meter: after a reconnect the port is closed and the device
    /// awaited again (the meters' power may not be back yet). False when no reconnect was under
    /// way, so the caller closes for good.
    bool awaitMeters();
    /// The link is online: a reconnect under way has ended.
    void online();

signals:
    void portOpenChanged(bool open);
    /// Panel 3 (OPEN / CLOSE) and panel 4 (what happened to the port).
    void panelTextChanged(int panel, const QString& text);
    /// A reconnect began after a loss, or ended: online again, or cancelled.
    void reconnectPendingChanged(bool pending);
    /// The port is gone. Emitted before the port's state is announced, so the link stops the
    /// line first; whether a reconnect follows is already known (isReconnectPending).
    void lost();
    /// The awaited device is there again: the engine opens its session and calls reopened()
    /// or reopenFailed().
    void deviceBack();

private:
    void onPortLost(const QString& reason);
    void setClosedPanel();

    SerialPortInterface* m_port;
    PortSettings m_settings;
    PortReconnect m_reconnect;
    bool m_reconnectEnabled = true; // as the option's default
    bool m_closing = false;
};
