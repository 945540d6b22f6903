#pragma once

#include "LinkRequest.h"

#include <QList>
#include <QObject>
#include <QString>

class LinkEngine;

/// The parameter screen's business with the link: the meter it was opened for, the parameter
/// read it posted and the group writes, what became of each, and whether a group dialog may
/// open or a write may go out.
///
/// Every request is posted for the screen's own meter, so none can follow the selection to
/// another one. A dialog may open only while the screen shows a reading that has completed:
/// the one begun at opening, or the re-read after the last write (its last block arrived and
/// the screen refreshed from it). Once the link has gone offline or another meter has been
/// selected, nothing more is written until the screen is opened again.
class ParameterSession : public QObject
{
    Q_OBJECT
public:
    static inline const QString ReceiveFail = QStringLiteral("Parameter Data - Receive Fail.");
    static inline const QString SendFail = QStringLiteral("Parameter Data - Send Fail.");
    static inline const QString WaitForRead =
        QStringLiteral("Parameter receiving... Wait for Receive Complete.");
    static inline const QString MeterGone =
        QStringLiteral("Meter changed or offline. Close and open the screen again.");
    static inline const QString WriteAfterGone =
        QStringLiteral("Meter changed or offline: nothing was sent. Close and open the screen "
                       "again.");
    static inline const QString AfterFailure = QStringLiteral("Close and open the screen again.");
    /// The parameter blocks, read one after the other.
    static inline const QList<int> ReadKinds = {21, 22, 23, 24, 25};

    /// Takes the selected meter of the link as the screen's meter.
    explicit ParameterSession(LinkEngine* engine, QObject* parent = nullptr);

    int station() const { return m_station; }

    /// Posts the read of all parameter blocks; false (and a message) when the link refuses it.
    bool startReading();
    /// Posts a group write for the screen's meter, followed by the re-read of all blocks;
    /// false (and a message) when it is not sent.
    bool postWrite(int kind, const QList<int>& values, const QList<int>& rangeValues);
    /// The screen has refreshed its table from the register image: a reading whose last block
    /// has arrived is complete.
    void refreshed();
    /// Why no group dialog may open now; empty when one may.
    QString dialogRefusal() const;
    /// The screen closes: gives up the rest of a reading under way (the progress strictly
    /// between 0 and 100), never a write that has not gone out yet.
    void close(int progress);

signals:
    /// A text for the screen's message line: a failure, or why a write did not go out.
    void message(const QString& text);
    /// The link went offline or another meter was selected: what it reads from now on is no
    /// longer this screen's meter (or not read for it).
    void meterGone();

private:
    bool isMine(int id) const;
    void markGone();
    void onAnswered(int id, int kind, int station);
    void onDropped(int id, int kind, int station, LinkRequest::Drop reason);
    void fail(const QString& text);
    /// What the line says once the meter is gone: a known failure of this screen's request,
    /// then that the meter is gone.
    QString goneText() const;

    LinkEngine* m_engine;
    int m_station;
    int m_id = 0;             // the request last posted (the read, or the latest write)
    bool m_waiting = false;   // that request has not ended yet
    bool m_lastBlock = false; // block 25 of the awaited reading has arrived
    bool m_complete = false;  // the screen shows a completed reading
    bool m_gone = false;
    QString m_failure;
};
