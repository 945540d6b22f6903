#pragma once

#include "PseudoTerminal.h"
#include "SimAssembler.h"
#include "SimPacer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QSocketNotifier;
class SimBus;

/// The simulator's end of the line: a pseudo-terminal (and optionally a symbolic link to
/// it), frame assembly, the bus that answers, paced output and the frame log on stderr.
class SimLine : public QObject
{
    Q_OBJECT

public:
    SimLine(SimBus& bus, int baud, bool log, QObject* parent = nullptr);
    ~SimLine() override;

    /// Opens a new pseudo-terminal; with a link path, makes it a symbolic link to it.
    bool open(const QString& linkPath, QString* error);
    /// Hangs up: the pseudo-terminal goes away (a client sees the device vanish) and the link
    /// is removed.
    void close();
    bool isOpen() const { return m_pty.isOpen(); }
    QString path() const { return m_pty.isOpen() ? m_pty.slavePath() : QString(); }

private:
    void readIncoming();
    void writeDue();
    void schedule();
    void log(const char* direction, const QByteArray& bytes, const QString& note) const;
    bool makeLink(QString* error);
    void removeLink();

    SimBus& m_bus;
    bool m_log;
    PseudoTerminal m_pty;
    QSocketNotifier* m_notifier = nullptr;
    SimAssembler m_assembler;
    SimPacer m_pacer;
    QTimer m_sendTimer;
    QElapsedTimer m_clock;
    QString m_linkPath;
    QString m_linkTarget;
};
