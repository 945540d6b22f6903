/*
 * Keeps the meters of one line in a map keyed by station and answers request frames. respond
 * parses a frame, finds the addressed meter and lets that meter's fault decide whether and how it
 * answers. carryOut performs the identify, read or write. step advances every meter in station
 * order.
 */
#include "SimBus.h"

#include "SimFrame.h"

SimMeter& SimBus::add(std::unique_ptr<SimMeter> meter)
{
    // operator[] makes an empty slot for a new station or reuses the existing one, and the move
    // assignment destroys any meter already there.
    auto& slot = m_meters[meter->station()];
    slot = std::move(meter);
    return *slot;
}

SimMeter* SimBus::meter(int station) const
{
    const auto it = m_meters.find(station);
    return it == m_meters.end() ? nullptr : it->second.get();
}

QVector<SimMeter*> SimBus::meters() const
{
    QVector<SimMeter*> all;
    for (const auto& entry : m_meters)
        all.append(entry.second.get());
    return all;
}

void SimBus::step(qint64 dtMs)
{
    for (const auto& entry : m_meters)
        entry.second->step(dtMs);
}

SimBus::Response SimBus::respond(const QByteArray& frame)
{
    const SimRequest request = SimFrame::parse(frame, m_checksumLength);
    SimMeter* target = meter(request.station);
    // Unaddressed frames and absent stations get no bytes, only a log note. Because this test
    // comes before the checksum test, a bad frame for an absent station is noted as unaddressed.
    if (request.outcome == SimRequest::Outcome::Unaddressed || !target)
        return {{}, QStringLiteral("no meter at this address")};
    if (request.outcome == SimRequest::Outcome::BadChecksum)
        return {{}, QStringLiteral("checksum mismatch, dropped")};

    const SimFault fault = target->fault();
    QByteArray reply;
    // Silent and ng answer before carryOut, so under either fault a write frame changes no
    // register.
    if (fault.mode == SimFault::Mode::Silent)
        return {{}, QStringLiteral("fault silent")};
    if (fault.mode == SimFault::Mode::Ng)
        reply = SimFrame::ngReply(request.station, request.command, SimFrame::ErrFault,
                                  m_checksumLength);
    else if (request.outcome == SimRequest::Outcome::Refused)
        reply =
            SimFrame::ngReply(request.station, request.command, request.error, m_checksumLength);
    else
        reply = carryOut(*target, request);

    const QString note = fault.mode == SimFault::Mode::None
                             ? QString()
                             : QStringLiteral("fault %1").arg(fault.text());
    return {fault.shape(reply, m_checksumLength), note};
}

QByteArray SimBus::carryOut(SimMeter& target, const SimRequest& request)
{
    const int station = request.station;
    switch (request.kind) {
    case SimRequest::Kind::Identify:
        return SimFrame::identifyReply(station, target.model(), m_checksumLength);
    case SimRequest::Kind::Read: {
        QVector<int> values;
        for (int address : request.addresses)
            values.append(target.value(address));
        return SimFrame::readReply(station, values, m_checksumLength);
    }
    case SimRequest::Kind::Write:
        // All or nothing: one read-only address refuses the whole frame.
        for (int address : request.addresses)
            if (address < 100)
                return SimFrame::ngReply(station, request.command, SimFrame::ErrReadOnly,
                                         m_checksumLength);
        for (int i = 0; i < request.addresses.size(); ++i)
            target.write(request.addresses.at(i), request.values.at(i));
        return SimFrame::writeReply(station, m_checksumLength);
    default:
        return SimFrame::ngReply(station, request.command, SimFrame::ErrUnknownCommand,
                                 m_checksumLength);
    }
}
