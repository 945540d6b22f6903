#pragma once

#include "LinkRequest.h"
#include "LinkState.h"

#include <QObject>
#include <functional>
#include <optional>

/// The requests of the link: the one a window posted for the next step (the one-slot mailbox)
/// and the one being carried out, with what follows it (a parameter write's re-read, the
/// pattern write after its decimal-point read). Each request a window posts gets an id, and
/// ends reported: answered frame by frame, or dropped once, with the reason.
///
/// The scheduler moves the kind on (LinkState::currentKind); this class keeps which request
/// that kind belongs to, and gives requests up.
class LinkRequests : public QObject
{
    Q_OBJECT
public:
    explicit LinkRequests(LinkState& state, QObject* parent = nullptr);

    /// Runs whenever a request ends and polling goes on, for what the scheduler keeps of it.
    void setBackToPollingHook(std::function<void()> hook) { m_backToPolling = std::move(hook); }

    /// The request being carried out; polling and identification are requests of the link's
    /// own (id 0).
    LinkRequest& current() { return m_current; }
    const LinkRequest& current() const { return m_current; }
    /// A request other than polling and identification is being carried out.
    bool inProgress() const;
    /// It was given up while its frame was on the line: that frame is its last.
    bool isWithdrawn() const { return m_withdrawn; }

    /// Keeps a request for the next step, with a new id, and returns the id; 0 when its kind
    /// is not one a window may post, its station is not one the kind may address, or it does
    /// not carry every value it writes. A request it replaces is reported dropped.
    int post(LinkRequest request);
    /// At a step: the posted request, if any, becomes the current one. Identification is never
    /// replaced; a running chain is (and reported).
    void take();
    /// The link's own request of this kind for this station (identification, polling, the
    /// parameter read after identification).
    void begin(int kind, int station);

    /// See LinkEngine::withdraw; frameOnLine: the current request's frame awaits its reply.
    void withdraw(const QList<int>& kinds, bool frameOnLine);
    /// The current request ends without being carried out.
    void dropCurrent(LinkRequest::Drop reason);
    /// The session ends or starts afresh: the mailbox and a request under way are dropped.
    void dropAll(LinkRequest::Drop reason);
    /// The current request is done with: polling goes on, a row's meter left behind.
    void backToPolling();

    /// The reply to the current request's frame of this kind was judged.
    void judged(int kind, bool answered);
    /// The frame of a request given up on the line has ended: a write that was not carried
    /// out is reported now, and polling goes on.
    void endWithdrawn(bool answered);

signals:
    void requestAnswered(int id, int kind, int station);
    void requestDropped(int id, int kind, int station, LinkRequest::Drop reason);

private:
    static bool isComplete(LinkRequest& request);
    void report(const LinkRequest& request, int kind, LinkRequest::Drop reason);
    void dropMailbox(LinkRequest::Drop reason);

    LinkState& m_state;
    std::optional<LinkRequest> m_mailbox;
    LinkRequest m_current;
    std::function<void()> m_backToPolling;
    int m_nextId = 1;
    bool m_withdrawn = false;
};
