#pragma once

#include "PseudoTerminal.h"
#include "SimAssembler.h"
#include "SimLineSettings.h"
#include "SimPacer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QSocketNotifier;
class SimBus;

/// The simulator's end of the line: a pseudo-terminal (and optionally a symbolic link to
/// it), frame assembly, the bus that answers, paced output and the frame log on stderr. The
/// meters answer a frame only when the client's line settings on the terminal are their own.
class SimLine : public QObject
{
    Q_OBJECT

public:
    SimLine(SimBus& bus, const SimLineSettings& settings, bool log, QObject* parent = nullptr);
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
    /// Why the meters cannot have heard what the client sent, or empty when they can.
    QString unheardReason() const;
    void log(const char* direction, const QByteArray& bytes, const QString& note) const;
    bool makeLink(QString* error);
    void removeLink();

    SimBus& m_bus;
    SimLineSettings m_settings;
    bool m_log;
    bool m_framingKnown = false; // the terminal keeps data bits and parity as set
    PseudoTerminal m_pty;
    QSocketNotifier* m_notifier = nullptr;
    SimAssembler m_assembler;
    SimPacer m_pacer;
    QTimer m_sendTimer;
    QElapsedTimer m_clock;
    QString m_linkPath;
    QString m_linkTarget;
};
