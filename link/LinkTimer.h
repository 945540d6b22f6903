#pragma once

#include <QTimer>
#include <functional>
#include <memory>

/// A one-shot timer the link engine runs on; tests replace it by one they fire by hand.
class LinkTimer
{
public:
    virtual ~LinkTimer() = default;
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    std::function<void()> onTimeout;
};

/// LinkTimer on a precise single-shot QTimer.
class QtLinkTimer : public LinkTimer
{
public:
    QtLinkTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (onTimeout)
                onTimeout();
        });
    }
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

/// Makes the engine's timers; the name says which one ("tmrSend", "tmrRecvErr", ...).
using LinkTimerFactory = std::function<std::unique_ptr<LinkTimer>(const QString& name)>;
