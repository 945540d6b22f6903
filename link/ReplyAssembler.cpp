/*
 * Builds one reply from port batches and judges it once complete. The buffer and skip flag persist
 * across feed calls, so a reply split over batches continues where it stopped, and judge checks
 * the checksum before looking for OK.
 */
#include "ReplyAssembler.h"

#include "FrameCodec.h"

ReplyAssembler::State ReplyAssembler::feed(const QByteArray& batch)
{
    // Counted per batch: the caller passes the bytes after consumed() back in.
    m_consumed = 0;
    for (char byte : batch) {
        ++m_consumed;
        if (byte == FrameCodec::STX) {
            m_buffer = QByteArray(1, byte);
            m_skipping = false;
            continue;
        }
        if (m_skipping) {
            m_skipping = byte != FrameCodec::LF;
            continue;
        }
        m_buffer += byte;
        if (byte == FrameCodec::LF)
            return State::Complete;
        // Checking after every byte means only the newest two can form a new "NG".
        if (m_buffer.size() > MaxLength || m_buffer.endsWith("NG"))
            return State::FailedEarly;
    }
    return State::Incomplete;
}

ReplyAssembler::Verdict ReplyAssembler::judge(const QByteArray& reply, int checksumLength)
{
    if (!FrameCodec::verifyChecksum(reply, checksumLength))
        return Verdict::ChecksumError;
    return reply.contains("OK") ? Verdict::Good : Verdict::Bad;
}
