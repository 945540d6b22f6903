#include "ReplyAssembler.h"

#include "FrameCodec.h"

ReplyAssembler::State ReplyAssembler::feed(const QByteArray& batch)
{
    for (char byte : batch) {
        if (byte == FrameCodec::STX) {
            m_buffer = QByteArray(1, byte);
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
