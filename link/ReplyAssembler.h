#pragma once

#include <QByteArray>

/// Assembles one reply from the byte batches the port delivers, and judges it when complete.
class ReplyAssembler
{
public:
    enum class State
    {
        Incomplete,  ///< wait for the next batch
        FailedEarly, ///< "NG" seen, or more than MaxLength bytes without LF
        Complete,    ///< an LF ended the reply
    };

    enum class Verdict
    {
        ChecksumError,
        Good,
        Bad
    };

    static constexpr int MaxLength = 512;

    /// Empties the buffer; done before every request.
    void reset()
    {
        m_buffer.clear();
        m_skipping = false;
    }
    /// Ignores the rest of the frame in progress: bytes up to its LF are dropped, and an STX
    /// starts the next reply. Used once a frame was found to be another station's.
    void skipFrame() { m_skipping = true; }

    /// Examines the batch in order: STX restarts the reply, LF completes it, any other byte
    /// is appended and the reply fails early once it holds "NG" or exceeds MaxLength bytes.
    /// Bytes after the completing LF or the early failure are discarded.
    State feed(const QByteArray& batch);

    const QByteArray& buffer() const { return m_buffer; }
    /// How many bytes of the last batch were examined; the rest was left unexamined.
    qsizetype consumed() const { return m_consumed; }

    /// A checksum mismatch first, then "OK" anywhere in the reply makes it good.
    static Verdict judge(const QByteArray& reply, int checksumLength);

private:
    QByteArray m_buffer;
    qsizetype m_consumed = 0;
    bool m_skipping = false;
};
