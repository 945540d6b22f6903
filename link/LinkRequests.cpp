#include "LinkRequests.h"

#include "RequestKinds.h"

#include <utility>

using RequestKinds::isWrite;

LinkRequests::LinkRequests(LinkState& state, QObject* parent) : QObject(parent), m_state(state) {}

bool LinkRequests::inProgress() const
{
    return m_state.currentKind != 1 && m_state.currentKind != 11;
}

bool LinkRequests::isComplete(LinkRequest& request)
{
    const int kind = request.kind;
    if (!isWrite(kind))
        return true;
    // 110 and 201 follow their own requests only.
    if (kind == 110 || kind == 201)
        return false;
    if (kind == 100 || kind == 300)
        return !request.addresses.isEmpty() && request.addresses.size() == request.values.size();
    const qsizetype count = RequestKinds::addresses(kind).size();
    if (request.values.size() < count)
        return false;
    request.values = request.values.mid(0, count);
    return kind != 105 || request.rangeValues.size() == 8;
}

int LinkRequests::post(LinkRequest request)
{
    const int kind = request.kind;
    if (!RequestKinds::isKnown(kind) || kind == 1)
        return 0;
    const int rowIndex = int(m_state.usableList.indexOf(request.station));
    if (kind == 11) {
        // Back to polling gives up reads, never a write the operator confirmed.
        if (m_mailbox && isWrite(m_mailbox->kind))
            return 0;
        request.station = 0;
    } else if (RequestKinds::isRowKind(kind)) {
        if (rowIndex < 0)
            return 0;
    } else if (request.station == 0 || request.station != m_state.selectedStation) {
        return 0;
    }
    if (!isComplete(request))
        return 0;
    request.id = m_nextId++;
    dropMailbox(LinkRequest::Drop::Replaced);
    m_mailbox = request;
    m_state.pendingKind = kind;
    if (RequestKinds::isRowKind(kind))
        m_state.oneShotIndex = rowIndex;
    return request.id;
}

void LinkRequests::take()
{
    if (!m_mailbox)
        return;
    if (m_state.currentKind == 1) {
        // Nothing is posted while identification runs; this is the guard should anything be
        // left over.
        dropMailbox(LinkRequest::Drop::Offline);
        return;
    }
    // A new request replaces a running chain, which is not resumed.
    if (inProgress())
        dropCurrent(LinkRequest::Drop::Replaced);
    m_current = *std::exchange(m_mailbox, std::nullopt);
    m_state.pendingKind = 0;
    m_state.currentKind = m_current.kind;
    m_state.failureCount = 0;
    m_withdrawn = false;
}

void LinkRequests::begin(int kind, int station)
{
    m_current = LinkRequest{};
    m_current.kind = m_state.currentKind = kind;
    m_current.station = station;
    m_withdrawn = false;
}

void LinkRequests::withdraw(const QList<int>& kinds, bool frameOnLine)
{
    if (m_mailbox && kinds.contains(m_mailbox->kind))
        dropMailbox(LinkRequest::Drop::Withdrawn);
    if (!inProgress() || !kinds.contains(m_state.currentKind) || m_withdrawn)
        return;
    if (!frameOnLine) {
        dropCurrent(LinkRequest::Drop::Withdrawn);
        return;
    }
    // Its frame is on the line: the reply is still judged, but nothing follows it. A write
    // may be carried out already, so it is reported by its reply; a read is over now.
    m_withdrawn = true;
    if (!isWrite(m_state.currentKind))
        report(m_current, m_state.currentKind, LinkRequest::Drop::Withdrawn);
}

void LinkRequests::report(const LinkRequest& request, int kind, LinkRequest::Drop reason)
{
    emit requestDropped(request.id, kind, request.station, reason);
}

void LinkRequests::dropMailbox(LinkRequest::Drop reason)
{
    const std::optional<LinkRequest> dropped = std::exchange(m_mailbox, std::nullopt);
    if (!dropped)
        return;
    m_state.pendingKind = 0;
    if (RequestKinds::isRowKind(dropped->kind))
        m_state.oneShotIndex = -1;
    report(*dropped, dropped->kind, reason);
}

void LinkRequests::dropCurrent(LinkRequest::Drop reason)
{
    const LinkRequest dropped = m_current;
    const int kind = m_state.currentKind;
    backToPolling();
    report(dropped, kind, reason);
}

void LinkRequests::backToPolling()
{
    // A row's meter is left behind as after its third time-out; polling goes on where it was
    // after a request for the selected meter.
    if (RequestKinds::isRowKind(m_state.currentKind) && m_state.oneShotIndex < 0)
        m_state.oneShotIndex = m_state.nextIdentifiedAfter(m_state.cursor);
    begin(11, 0);
    m_state.failureCount = 0;
    if (m_backToPolling)
        m_backToPolling();
}

void LinkRequests::dropAll(LinkRequest::Drop reason)
{
    dropMailbox(reason);
    if (!inProgress())
        return;
    // A read given up on the line was reported then.
    if (m_withdrawn && !isWrite(m_state.currentKind))
        backToPolling();
    else
        dropCurrent(reason);
}

void LinkRequests::judged(int kind, bool answered)
{
    // A read given up while on the line was reported then; its reply delivers nothing.
    const bool reported = m_withdrawn && !isWrite(kind);
    if (answered && kind != 1 && kind != 11 && !reported)
        emit requestAnswered(m_current.id, kind, m_current.station);
}

void LinkRequests::endWithdrawn(bool answered)
{
    m_withdrawn = false;
    if (answered || !inProgress())
        return;
    if (isWrite(m_state.currentKind))
        dropCurrent(LinkRequest::Drop::Withdrawn);
    else
        backToPolling();
}
