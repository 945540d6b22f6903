#pragma once

#include "LinkTimer.h"

#include <QString>
#include <functional>
#include <memory>

/// The wait for a lost port's device: once a second it looks whether the device path is back,
/// and when it is, it has the link re-open the port. Which session steps follow (identify,
/// poll) and what the status bar says are the link engine's.
class PortReconnect
{
public:
    static constexpr int WatchMs = 1000;

    enum class State
    {
        Idle,     ///< nothing lost, or the user does not want to wait
        Waiting,  ///< the port is closed; its device is looked for once a second
        Reopened, ///< the port is open again; identification decides whether it is back
    };

    /// Whether the device of a port text exists, "COMn" or a device path.
    using DeviceProbe = std::function<bool(const QString& portText)>;

    /// `reopen` runs on a look that finds the device there.
    PortReconnect(std::unique_ptr<LinkTimer> timer, std::function<void()> reopen);

    /// The probe the link uses unless a test gives its own: the device node exists (a
    /// symbolic link counts when its target does).
    static bool deviceExists(const QString& portText);
    void setDeviceProbe(DeviceProbe probe) { m_probe = std::move(probe); }

    State state() const { return m_state; }
    bool isPending() const { return m_state != State::Idle; }
    /// Starts or resumes waiting for the device of portText; the first look is a second away,
    /// so a device that is going away is not caught on its way out.
    void wait(const QString& portText);
    /// The port is open again.
    void reopened();
    /// Back to idle: the link is online again, or the wait was cancelled.
    void stop();

private:
    void look();

    std::unique_ptr<LinkTimer> m_timer;
    std::function<void()> m_reopen;
    DeviceProbe m_probe = &PortReconnect::deviceExists;
    State m_state = State::Idle;
    QString m_portText;
};
