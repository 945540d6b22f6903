#pragma once

#include "SimChunk.h"

#include <QByteArray>
#include <QVector>
#include <deque>

/// Times reply bytes as a serial line delivers them: 10 bits per byte at the baud rate, one
/// reply after the other, with the pauses a fault asks for. Time is passed in, in
/// nanoseconds of any monotonic clock, so the schedule can be tested exactly.
class SimPacer
{
public:
    explicit SimPacer(int baud = 9600) : m_baud(baud > 0 ? baud : 9600) {}

    /// How long bytes take on the line: 10 bits each at the baud rate.
    qint64 lineTimeNs(int bytes) const;
    /// Queues a reply whose request ended at nowNs; it starts once the line is free.
    void enqueue(const QVector<SimChunk>& chunks, qint64 nowNs);
    /// Removes and returns every byte whose last bit has gone out by nowNs.
    QByteArray takeDue(qint64 nowNs);
    /// When the next byte is due, or -1 when nothing is queued.
    qint64 nextDueNs() const;
    bool idle() const { return m_queue.empty(); }
    void clear();

private:
    struct Pending
    {
        QByteArray bytes;
        qint64 startNs = 0;
        int sent = 0;
    };

    qint64 byteEndNs(const Pending& pending, int index) const;

    int m_baud;
    std::deque<Pending> m_queue;
    qint64 m_lineFreeNs = 0;
};
