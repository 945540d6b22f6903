#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class SimBus;
class SimMeter;

/// The commands of the control channel: one text line in, one answer line out.
class SimControl
{
public:
    /// What the commands that reach beyond the meters do; the owner fills these in.
    struct Hooks
    {
        std::function<void()> hangup;
        std::function<QString(QString* error)> reopen; // the new path, empty on failure
        std::function<void()> quit;
        std::function<void(bool run)> process;
    };

    SimControl(SimBus& bus, Hooks hooks) : m_bus(bus), m_hooks(std::move(hooks)) {}

    /// Carries out one command line; an empty line gives an empty answer (nothing printed).
    QString execute(const QString& line);

    static QString helpText();

private:
    SimMeter* meterOf(const QString& word) const;
    QString registerCommand(const QStringList& words);
    QString faultCommand(const QStringList& words);
    QString modelCommand(const QString& line);

    SimBus& m_bus;
    Hooks m_hooks;
};
