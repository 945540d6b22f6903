#include "SimAssembler.h"

#include "SimFrame.h"

QVector<QByteArray> SimAssembler::feed(const QByteArray& bytes)
{
    QVector<QByteArray> frames;
    for (char c : bytes) {
        if (c == SimFrame::STX) {
            // A new STX means the previous frame was cut off: a meter listens afresh.
            m_frame = QByteArray(1, c);
            m_inFrame = true;
            continue;
        }
        if (!m_inFrame)
            continue;
        m_frame += c;
        if (m_frame.size() > MaxFrame) {
            ++m_dropped;
            clear();
        } else if (c == SimFrame::LF) {
            frames.append(m_frame);
            clear();
        }
    }
    return frames;
}

void SimAssembler::clear()
{
    m_frame.clear();
    m_inFrame = false;
}
