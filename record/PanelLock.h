#pragma once

#include <QObject>
#include <QString>

/// The panel lock: while on, the settings, engineering windows and quitting are refused.
class PanelLock : public QObject
{
    Q_OBJECT
public:
    explicit PanelLock(QObject* parent = nullptr);

    /// Held in memory only, so every start of the program begins unlocked.
    bool isLocked() const { return m_locked; }
    /// Locking needs no password; unlocking is for the caller to allow after the password check.
    void lock();
    void unlock();

    /// The menu entry's text: it names the action the toggle will take next.
    static QString menuText(bool locked);
    static QString buttonText(bool locked);
    /// The lock button's colour as a ColorValue.
    static int buttonColor(bool locked);

signals:
    /// Emitted only when the state really changes.
    void lockChanged(bool locked);

private:
    void setLocked(bool locked);

    bool m_locked = false;
};
