#pragma once

#include <QString>

/// A pseudo-terminal pair in raw mode: the master end stays with its owner, the slave path
/// is what a serial port opens. The owner also holds the slave open, so the master never
/// sees a hang-up while no client has the port open.
class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    /// Opens a new pair. Returns false and fills errorString() on failure.
    bool open();
    /// Closes both ends; a client with the slave open then sees the device vanish.
    void close();
    bool isOpen() const { return m_master >= 0; }

    int masterFd() const { return m_master; }
    /// The simulator's own hold on the slave end; its settings are what the client set.
    int slaveFd() const { return m_slave; }
    QString slavePath() const { return m_slavePath; }
    QString errorString() const { return m_error; }

    /// Writes all bytes to the master end (blocking only if the pty buffer is full).
    bool writeAll(const char* data, int size);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_error;
};
