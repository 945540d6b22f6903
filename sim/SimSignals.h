#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal, so the simulator leaves through its
/// normal exit path and removes its link.
class SimSignals : public QObject
{
    Q_OBJECT

public:
    explicit SimSignals(QObject* parent = nullptr) : QObject(parent) {}
    ~SimSignals() override;

    bool install(QString* error);

signals:
    void received(int signalNumber);

private:
    void readPipe();
    static void handle(int signalNumber);

    static int s_pipe[2];
    QSocketNotifier* m_notifier = nullptr;
};
