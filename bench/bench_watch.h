#pragma once

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <algorithm>

/// An application that watches its UI thread's event loop: a busy stretch runs from the first
/// event handled after the loop woke up to the end of the last one before it blocks again.
/// Unlike a late tick this leaves out the time other processes hold the CPU while the loop
/// sleeps. Base is QCoreApplication or QApplication.
template <class Base> class WatchedApplication : public Base
{
public:
    WatchedApplication(int& argc, char** argv) : Base(argc, argv) { m_clock.start(); }

    /// Connects to the dispatcher, which exists once the application does.
    void watch()
    {
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, this, [this] { endStretch(); });
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth++ == 0 && m_stretchStartNs < 0)
            m_stretchStartNs = m_clock.nsecsElapsed();
        const bool handled = Base::notify(receiver, event);
        if (--m_depth == 0)
            m_lastEndNs = m_clock.nsecsElapsed();
        return handled;
    }

    bool measuring = false;
    qint64 longestNs = 0;

private:
    void endStretch()
    {
        if (measuring && m_stretchStartNs >= 0 && m_lastEndNs > m_stretchStartNs)
            longestNs = std::max(longestNs, m_lastEndNs - m_stretchStartNs);
        m_stretchStartNs = -1;
    }

    QElapsedTimer m_clock;
    qint64 m_stretchStartNs = -1;
    qint64 m_lastEndNs = -1;
    int m_depth = 0;
};
