#pragma once

#include "LinkTimer.h"

#include <QMap>
#include <QString>
#include <memory>

/// A link timer that never runs by itself: the test fires it, so no test waits for real time.
class ManualTimer : public LinkTimer
{
public:
    void start(int ms) override
    {
        active = true;
        interval = ms;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    /// Stops the timer and runs its time-out, as a single-shot timer does.
    void fire()
    {
        active = false;
        if (onTimeout)
            onTimeout();
    }

    bool active = false;
    int interval = 0;
};

/// A timer factory that makes ManualTimers and files each under its name in `timers`.
inline LinkTimerFactory manualTimerFactory(QMap<QString, ManualTimer*>& timers)
{
    return [&timers](const QString& name) {
        auto timer = std::make_unique<ManualTimer>();
        timers[name] = timer.get();
        return timer;
    };
}
