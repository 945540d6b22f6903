#pragma once

#include "LinkRequest.h"
#include "LinkState.h"
#include "MeterTables.h"
#include "PatternTable.h"

#include <QByteArray>
#include <QObject>

/// What ends a request: a judged reply, an early failure or a time-out. Books the outcome on
/// the rows of the meter the frame addressed, stores what a good reply carries and chooses the
/// next request kind. The engine that owns the port and the timers acts on the returned Next.
///
/// Every failure (no reply, NG, bad checksum, a reply without every value asked, which is
/// booked as a bad reply) is booked as it is and counted: the third in a row moves
/// identification and polling on to the next meter, and ends a request aimed at one meter (the
/// engine drops it).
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
        Step,           ///< restart the scheduler step
        ClearAndStep,   ///< empty the input, then restart the step (after a bad reply)
        Drop,           ///< the request failed three times: drop it, empty the input, go on
        DropOutOfRange, ///< the pattern would not fit its registers: drop it, send nothing
        InputPause,     ///< the meter re-ranges after an input-type write: pause, then write 110
        Close,          ///< identification found no meter: close the port
    };

    /// current is the request on the line: its station is where outcomes are booked, and a
    /// pattern download carries its pattern there.
    ReplyHandler(LinkState& state, MeterTables& tables, PatternTable& pattern,
                 LinkRequest& current);

    /// A complete reply that passed the address check: judged, booked and, when good and
    /// `handle` is set, handled. Without `handle` (a request given up while its frame was on
    /// the line) a good reply is booked and nothing is stored or follows.
    Next onCompleteReply(const QByteArray& reply, const QList<int>& sentAddresses,
                         int checksumLength, bool handle = true);
    /// A reply that failed before its end ("NG", or too long).
    Next onFailedEarly();
    /// The reply timer ran out.
    Next onTimeout();
    /// Whether the last reply was good and carried what was asked.
    bool answered() const { return m_answered; }

signals:
    void rowBooked(int index);
    void selectedMeterChanged(int station);
    /// Text for status panel 4.
    void linkMessage(const QString& text);
    /// Identification ended with at least one meter: the window goes online. By time-out the
    /// selected meter's parameter groups are read once before polling.
    void identificationEnded(bool byReply);
    void parameterProgress(int percent);
    void parameterMessage(const QString& text);
    void parameterRefreshStart();
    void patternMessage(const QString& text);
    void svDialogValues(const SvDialogValues& values);

private:
    void book(Outcome outcome);
    Next failure(Next below);
    void handleGoodReply(const QByteArray& reply, const QList<QString>& values,
                         const QList<int>& sentAddresses, int checksumLength, Next* next);
    Next endIdentification(bool byReply);
    int listStation() const;

    LinkState& m_state;
    MeterTables& m_tables;
    PatternTable& m_pattern;
    LinkRequest& m_current;
    bool m_answered = false;
};
