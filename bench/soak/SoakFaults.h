#pragma once

#include <QString>
#include <QStringList>

/// One fault of the soak: a tqsim fault mode on one station, set and cleared through the
/// simulator's control channel.
struct SoakFault
{
    QString mode;     ///< the tqsim mode word: silent, ng, badsum, split, garbage, delay
    QStringList args; ///< its arguments, as the control channel takes them
    int station = 0;

    /// The control command that sets the fault ("fault 39 delay 520").
    QString setCommand() const;
    /// The control command that takes it away again.
    QString clearCommand() const;
    /// The mode with its arguments, for the report ("delay 520").
    QString label() const;

    /// The fault of the soak's n-th fault minute (n from 0): the modes take turns, and the
    /// station moves on every time, never to station 1 (the meter the panel and the trend
    /// graph show, which would otherwise stop the trend by design).
    static SoakFault forMinute(int n, int stations);
};
