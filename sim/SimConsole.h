#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>

class QSocketNotifier;

/// The control channel's plumbing: command lines from stdin, answers to stdout.
class SimConsole : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<QString(const QString& line)>;

    explicit SimConsole(Handler handler, QObject* parent = nullptr);

    /// Starts reading stdin from the event loop.
    void start();
    /// One line on stdout, flushed at once: a controller waits for it.
    static void writeLine(const QString& line);

signals:
    /// stdin was a pipe and has been closed: whoever drove the simulator is gone.
    void controllerGone();

private:
    void readInput();
    void runLine(const QByteArray& line);

    Handler m_handler;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_pending;
    bool m_fromPipe = false;
};
