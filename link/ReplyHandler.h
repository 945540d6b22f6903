#pragma once

#include "LinkState.h"
#include "MeterTables.h"
#include "PatternTable.h"

#include <QByteArray>
#include <QObject>

/// What ends a request: a judged reply, an early failure or a time-out. Books the outcome on
/// the cursor entry's rows, stores what a good reply carries and chooses the next request
/// kind. The engine that owns the port and the timers acts on the returned Next.
class ReplyHandler : public QObject
{
    Q_OBJECT
public:
    enum class Outcome
    {
        Good,
        FailedEarly,
        Bad,
        ChecksumError,
        Timeout
    };

    /// What the engine does after a reply or time-out was handled.
    enum class Next
    {
        Step,       ///< restart the scheduler step
        Repeat,     ///< empty the input; the same request goes out again at the next step
        InputPause, ///< the meter re-ranges after an input-type write: pause, then write 110
        Close,      ///< identification found no meter: close the port
    };

    ReplyHandler(LinkState& state, MeterTables& tables, PatternTable& pattern);

    /// A complete reply that passed the address check: judged, booked and, when good, handled.
    Next onCompleteReply(const QByteArray& reply, const QList<int>& sentAddresses,
                         int checksumLength);
    /// A reply that failed before its end ("NG", or too long).
    Next onFailedEarly();
    /// The reply timer ran out.
    Next onTimeout();

    int firstIdentified() const;
    int nextIdentifiedAfter(int index) const;

signals:
    void rowBooked(int index);
    void selectedMeterChanged(int station);
    /// Text for status panel 4.
    void linkMessage(const QString& text);
    /// Identification ended with at least one meter: the window goes online.
    void identificationEnded();
    void parameterProgress(int percent);
    void parameterMessage(const QString& text);
    void parameterRefreshStart();
    void patternMessage(const QString& text);
    void svDialogValues(const SvDialogValues& values);

private:
    void book(Outcome outcome);
    bool handleGoodReply(const QByteArray& reply, const QList<int>& sentAddresses,
                         int checksumLength, Next* next);
    Next endIdentification(bool byReply);
    int listStation() const;

    LinkState& m_state;
    MeterTables& m_tables;
    PatternTable& m_pattern;
};
