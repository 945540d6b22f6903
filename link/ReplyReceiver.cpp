#include "ReplyReceiver.h"

#include "FrameCodec.h"
#include "SerialPortInterface.h"

#include <utility>

namespace {

const QString kRecv = QStringLiteral("RECV");
// Bytes read and dropped without judging: a reply under another address or command, or
// what arrived after its request was given up.
const QString kDrop = QStringLiteral("DROP");

} // namespace

ReplyReceiver::ReplyReceiver(SerialPortInterface* port, std::unique_ptr<LinkTimer> receiveWait,
                             std::unique_ptr<LinkTimer> lineQuiet, Hooks hooks)
    : m_port(port), m_receiveWait(std::move(receiveWait)), m_lineQuiet(std::move(lineQuiet)),
      m_hooks(std::move(hooks))
{
    m_receiveWait->onTimeout = [this] { onReceiveWaitElapsed(); };
    m_lineQuiet->onTimeout = [this] { onLineQuiet(); };
}

void ReplyReceiver::expect(const QByteArray& head)
{
    m_assembler.reset();
    m_expectedHead = head;
    m_awaiting = true;
}

bool ReplyReceiver::lineBusy() const
{
    return m_receiveWait->isActive() || m_strayOpen;
}

void ReplyReceiver::stop()
{
    m_receiveWait->stop();
    m_lineQuiet->stop();
    m_timeoutDeferred = false;
    m_awaiting = false;
    m_strayOpen = false;
}

void ReplyReceiver::onReceived()
{
    if (!m_port->isOpen()) {
        m_port->clearInput();
        return;
    }
    m_hooks.arrived();
    // Bytes nobody waits for: their frame counts as over once the line has been quiet a few
    // character times, also when its LF never comes.
    if (!m_awaiting)
        m_lineQuiet->start(m_quietMs);
    // The batch is read 100 ms after the first byte arrives, so a reply comes in one piece
    // where the line allows; later events within the wait are covered by that read.
    if (!m_receiveWait->isActive())
        m_receiveWait->start(ReceiveWaitMs);
}

void ReplyReceiver::onReceiveWaitElapsed()
{
    if (!m_port->isOpen())
        return;
    const QByteArray batch = m_port->readAll();
    const bool timeoutDeferred = std::exchange(m_timeoutDeferred, false);
    if (batch.isEmpty()) {
        if (timeoutDeferred)
            onReplyTimeout();
        return;
    }
    if (!m_awaiting) {
        dropStray(batch);
        m_hooks.closeIfAsked();
        return;
    }
    m_hooks.log(kRecv, batch);
    if (m_hooks.closeIfAsked())
        return;
    assemble(batch, timeoutDeferred);
}

void ReplyReceiver::assemble(const QByteArray& batch, bool timeoutDeferred)
{
    QByteArray rest = batch;
    for (;;) {
        const ReplyAssembler::State state = m_assembler.feed(rest);
        rest = rest.mid(m_assembler.consumed());
        if (state == ReplyAssembler::State::Incomplete) {
            if (timeoutDeferred)
                onReplyTimeout();
            return;
        }
        const QByteArray reply = m_assembler.buffer();
        if (answersRequest(reply)) {
            m_awaiting = false;
            m_hooks.reply(reply, state == ReplyAssembler::State::FailedEarly);
            return;
        }
        // Another station's reply, or one to another command: not this request's. The
        // request keeps waiting for its own reply until its time-out.
        m_hooks.log(kDrop, reply);
        m_assembler.reset();
        if (state == ReplyAssembler::State::FailedEarly)
            m_assembler.skipFrame();
    }
}

bool ReplyReceiver::answersRequest(const QByteArray& reply) const
{
    // Only a frame that starts with STX carries an address to compare; anything else is
    // judged as the protocol says (and fails there).
    if (reply.size() < 6 || reply.at(0) != FrameCodec::STX)
        return true;
    return reply.mid(1, 5) == m_expectedHead;
}

void ReplyReceiver::onReplyTimeout()
{
    if (m_receiveWait->isActive()) {
        m_timeoutDeferred = true;
        return;
    }
    // The rest of a reply that began is no longer this request's: it is read to the end of
    // its frame and dropped, and the next frame waits for it.
    const QByteArray& partial = m_assembler.buffer();
    if (!partial.isEmpty() && !partial.endsWith(FrameCodec::LF)) {
        m_strayOpen = true;
        m_lineQuiet->start(m_quietMs);
    }
    m_assembler.reset();
    m_awaiting = false;
    m_hooks.timedOut();
}

void ReplyReceiver::dropStray(const QByteArray& batch)
{
    m_hooks.log(kDrop, batch);
    // The frame is over at its LF, or once the line has gone quiet without one.
    m_strayOpen = !batch.endsWith(FrameCodec::LF) && m_lineQuiet->isActive();
}

void ReplyReceiver::onLineQuiet()
{
    if (m_awaiting || m_receiveWait->isActive())
        return; // a new frame is out, or the batch read will decide
    const QByteArray rest = m_port->readAll();
    if (!rest.isEmpty())
        m_hooks.log(kDrop, rest);
    m_strayOpen = false;
}

void ReplyReceiver::dropInput()
{
    m_receiveWait->stop();
    m_lineQuiet->stop();
    m_timeoutDeferred = false;
    const QByteArray rest = m_port->readAll();
    if (!rest.isEmpty())
        m_hooks.log(kDrop, rest);
    m_port->clearInput();
    m_strayOpen = false;
}
