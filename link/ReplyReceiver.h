#pragma once

#include "LinkTimer.h"
#include "ReplyAssembler.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class SerialPortInterface;

/// The receive side of the line. Bytes that arrive are read as one batch 100 ms after the
/// first of them and assembled into the reply of the frame on the line, which is handed over
/// once it is complete or has failed early; the reply time-out hands over the end of the wait.
///
/// A reply belongs only to the request it answers: a reply under another station's address or
/// command is logged and dropped while the request keeps waiting, and bytes that arrive while
/// nothing is awaited are read to the end of their frame (its LF, or a few character times of
/// silence) and dropped. While such bytes are still arriving the line is busy, and the next
/// frame waits.
class ReplyReceiver
{
public:
    static constexpr int ReceiveWaitMs = 100;

    /// What the receiver hands to the link engine.
    struct Hooks
    {
        std::function<void(const QString& label, const QByteArray& bytes)> log;
        std::function<void()> arrived; ///< bytes came in: the receive lamp
        /// A close was asked for: checked after a batch is read; true when the engine closed.
        std::function<bool()> closeIfAsked;
        /// A complete reply to the frame on the line, or one that failed early.
        std::function<void(const QByteArray& reply, bool failedEarly)> reply;
        /// The reply time-out ended the wait without a reply.
        std::function<void()> timedOut;
    };

    ReplyReceiver(SerialPortInterface* port, std::unique_ptr<LinkTimer> receiveWait,
                  std::unique_ptr<LinkTimer> lineQuiet, Hooks hooks);

    /// Silence that ends a dropped frame without LF.
    void setQuietMs(int ms) { m_quietMs = ms; }

    /// A frame went out: its reply must start with these station digits and command letters.
    void expect(const QByteArray& head);
    bool isAwaiting() const { return m_awaiting; }
    /// The wait for the frame's reply is over (judged, or the session ended).
    void stopAwaiting() { m_awaiting = false; }
    /// Bytes are still arriving: a batch read is due, or a dropped frame has not ended.
    bool lineBusy() const;
    /// Reads and drops whatever is waiting, ending any frame in progress.
    void dropInput();
    /// Stops its timers; nothing is awaited any more.
    void stop();

    void onReceived();
    void onReceiveWaitElapsed();
    /// The reply timer ran out. Decided once a batch under way has been read, since it may
    /// complete the reply.
    void onReplyTimeout();
    void onLineQuiet();

private:
    void assemble(const QByteArray& batch, bool timeoutDeferred);
    bool answersRequest(const QByteArray& reply) const;
    void dropStray(const QByteArray& batch);

    SerialPortInterface* m_port;
    std::unique_ptr<LinkTimer> m_receiveWait;
    std::unique_ptr<LinkTimer> m_lineQuiet;
    Hooks m_hooks;
    ReplyAssembler m_assembler;
    QByteArray m_expectedHead;
    int m_quietMs = 5;
    bool m_awaiting = false;        // a frame is out and its reply not yet judged or given up
    bool m_strayOpen = false;       // a dropped frame has not ended yet (no LF, line not quiet)
    bool m_timeoutDeferred = false; // the reply timer ran out while a batch was due
};
