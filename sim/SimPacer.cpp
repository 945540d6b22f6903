/*
 * Turns reply chunks into a per-byte schedule for a half-duplex line. enqueue starts each
 * non-empty chunk after the previous chunk's last byte plus its own delay, and keeps that end in
 * m_lineFreeNs for the next reply. takeDue and nextDueNs then walk the queue from the front using
 * the same byte end times.
 */
#include "SimPacer.h"

#include <QtGlobal>

namespace {
constexpr qint64 BitsPerByte = 10; // start bit, 8 data bits, stop bit
constexpr qint64 NsPerSecond = 1000000000;
constexpr qint64 NsPerMs = 1000000;
} // namespace

qint64 SimPacer::byteEndNs(const Pending& pending, int index) const
{
    // Each end is computed from startNs, so rounding never adds up: at 9600 baud, byte 0 ends
    // 1041666 ns in and byte 1 at 2083333.
    return pending.startNs + (index + 1) * BitsPerByte * NsPerSecond / m_baud;
}

qint64 SimPacer::lineTimeNs(int bytes) const
{
    return bytes * BitsPerByte * NsPerSecond / m_baud;
}

void SimPacer::enqueue(const QVector<SimChunk>& chunks, qint64 nowNs)
{
    // Half duplex: a reply to a request that came in while another reply is still going out
    // waits for the line.
    qint64 at = qMax(nowNs, m_lineFreeNs);
    for (const SimChunk& chunk : chunks) {
        if (chunk.bytes.isEmpty())
            continue;
        Pending pending{chunk.bytes, at + chunk.delayMs * NsPerMs, 0};
        at = byteEndNs(pending, chunk.bytes.size() - 1);
        m_queue.push_back(pending);
    }
    m_lineFreeNs = at;
}

QByteArray SimPacer::takeDue(qint64 nowNs)
{
    QByteArray due;
    while (!m_queue.empty()) {
        Pending& front = m_queue.front();
        while (front.sent < front.bytes.size() && byteEndNs(front, front.sent) <= nowNs)
            due += front.bytes.at(front.sent++);
        if (front.sent < front.bytes.size())
            break;
        m_queue.pop_front();
    }
    return due;
}

qint64 SimPacer::nextDueNs() const
{
    return m_queue.empty() ? -1 : byteEndNs(m_queue.front(), m_queue.front().sent);
}

void SimPacer::clear()
{
    m_queue.clear();
    m_lineFreeNs = 0;
}
