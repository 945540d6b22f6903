#pragma once

#include <QByteArray>
#include <QVector>

/// Cuts the byte stream arriving from the line into request frames, STX through LF.
class SimAssembler
{
public:
    /// Longest frame, LF included; anything longer is line noise and is dropped.
    static constexpr int MaxFrame = 1024;

    /// Feeds received bytes; returns the frames they completed, in order.
    QVector<QByteArray> feed(const QByteArray& bytes);
    /// Forgets a partly assembled frame (the line was closed).
    void clear();
    int droppedFrames() const { return m_dropped; }

private:
    QByteArray m_frame;
    bool m_inFrame = false;
    int m_dropped = 0;
};
