#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QTimer;
class QWidget;

/// What every scene of the screenshot run shares: the folder the pictures go to, waiting for
/// a window to reach the state worth showing, working a modal dialog from inside its own event
/// loop, and the list of what went wrong.
class ShotSession
{
public:
    explicit ShotSession(const QString& outputDir);
    ~ShotSession();

    /// Saves the widget as it paints now, as outputDir/name. A picture of one flat colour
    /// (a window that drew nothing) is not saved and counts as a failure.
    bool save(QWidget* widget, const QString& name);

    /// Runs the windows until ready() holds; after timeoutMs it notes `what` as a failure.
    bool waitFor(const std::function<bool()>& ready, int timeoutMs, const QString& what);
    /// Runs the windows for ms, so timers fire and charts fill.
    static void pause(int ms);

    /// open() shows a modal dialog and returns once the dialog is closed. Meanwhile, inside
    /// the dialog's own event loop, work(dialog) runs and the dialog is closed after it. A
    /// dialog of another class than className, or none at all, is noted as a failure.
    void withDialog(const std::function<void()>& open, const char* className,
                    const std::function<void(QDialog*)>& work);

    /// Clicks the button of that object name inside window; a missing one is a failure.
    bool click(QWidget* window, const QString& name);
    /// Triggers the menu command of that object name, as its menu entry or key would.
    void trigger(QWidget* window, const char* command);

    void fail(const QString& what);
    QStringList failures() const { return m_failures; }
    QStringList written() const { return m_written; }

private:
    /// A message box nobody asked for (an error on the way) would wait for a click for ever:
    /// it is noted with its text and closed.
    void closeStrayMessageBoxes();

    QString m_outputDir;
    QStringList m_failures;
    QStringList m_written;
    QTimer* m_strayGuard = nullptr;
};
