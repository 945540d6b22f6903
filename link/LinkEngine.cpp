#include "LinkEngine.h"

#include "FrameCodec.h"
#include "LineTiming.h"
#include "RequestKinds.h"
#include "SerialPortInterface.h"
#include "UsableMeters.h"

#include <cmath>
#include <utility>

namespace {

const QString kSend = QStringLiteral("SEND");

std::unique_ptr<LinkTimer> makeTimer(const LinkTimerFactory& factory, const QString& name,
                                     std::function<void()> onTimeout)
{
    std::unique_ptr<LinkTimer> timer = factory ? factory(name) : std::make_unique<QtLinkTimer>();
    timer->onTimeout = std::move(onTimeout);
    return timer;
}

} // namespace

LinkEngine::LinkEngine(SerialPortInterface* port, LinkTimerFactory timers, QObject* parent)
    : QObject(parent), m_port(port), m_timerFactory(std::move(timers)),
      m_sender(port, [this] { m_replyTimer->start(ReplyTimeoutMs); }),
      m_receiver(port, makeTimer(m_timerFactory, QStringLiteral("receiveWait"), {}),
                 makeTimer(m_timerFactory, QStringLiteral("lineQuiet"), {}),
                 {[this](const QString& label, const QByteArray& bytes) { log(label, bytes); },
                  [this] { lightLamp(false); }, [this] { return closeIfAsked(); },
                  [this](const QByteArray& reply, bool failedEarly) { judge(reply, failedEarly); },
                  [this] { onReplyTimeout(); }}),
      m_requests(m_state), m_replies(m_state, m_tables, m_pattern, m_requests.current()),
      m_connection(port, makeTimer(m_timerFactory, QStringLiteral("tmrReconnect"), {}))
{
    m_sendTimer = makeTimer(m_timerFactory, QStringLiteral("tmrSend"), [this] { step(); });
    m_replyTimer = makeTimer(m_timerFactory, QStringLiteral("tmrRecvErr"),
                             [this] { m_receiver.onReplyTimeout(); });
    m_inputPause = makeTimer(m_timerFactory, QStringLiteral("inputPause"), [this] {
        m_state.currentKind = 110;
        restartStep();
    });
    m_sendLampTimer = makeTimer(m_timerFactory, QStringLiteral("tmrBall_Send"), [this] {
        m_sendLamp = false;
        emit lampsChanged();
    });
    m_recvLampTimer = makeTimer(m_timerFactory, QStringLiteral("tmrBall_Recv"), [this] {
        m_recvLamp = false;
        emit lampsChanged();
    });
    m_sender.setFrameLog([this](const QByteArray& frame) { log(kSend, frame); });
    connect(&m_requests, &LinkRequests::requestAnswered, this, &LinkEngine::requestAnswered);
    connect(&m_requests, &LinkRequests::requestDropped, this, &LinkEngine::requestDropped);
    connect(&m_requests, &LinkRequests::requestDropped, this, [this](int, int kind, int station) {
        if (RequestKinds::isWrite(kind))
            noteSendFail(station);
    });
    // What belongs to a request that ends: the pause after an input-type write and its range
    // write.
    m_requests.setBackToPollingHook([this] {
        m_rangeWriteDue = false;
        m_inputPause->stop();
    });
    connect(&m_replies, &ReplyHandler::rowBooked, this, &LinkEngine::rowBooked);
    connect(&m_replies, &ReplyHandler::selectedMeterChanged, this,
            &LinkEngine::selectedMeterChanged);
    connect(&m_replies, &ReplyHandler::linkMessage, this,
            [this](const QString& text) { setPanel(4, text); });
    connect(&m_replies, &ReplyHandler::identificationEnded, this,
            &LinkEngine::onIdentificationEnded);
    connect(&m_replies, &ReplyHandler::parameterProgress, this, &LinkEngine::parameterProgress);
    connect(&m_replies, &ReplyHandler::parameterMessage, this, &LinkEngine::parameterMessage);
    connect(&m_replies, &ReplyHandler::parameterRefreshStart, this,
            &LinkEngine::parameterRefreshStart);
    connect(&m_replies, &ReplyHandler::patternMessage, this, &LinkEngine::patternMessage);
    connect(&m_replies, &ReplyHandler::svDialogValues, this, &LinkEngine::svDialogValues);
    connect(m_port, &SerialPortInterface::received, this, [this] { m_receiver.onReceived(); });
    connect(&m_connection, &LinkConnection::panelTextChanged, this,
            [this](int panel, const QString& text) {
                // A write dropped by the loss is told beside what happened to the port.
                if (panel == 4 && !m_heldSendFails.isEmpty())
                    setPanel(4, (QStringList{text} + m_heldSendFails).join(QStringLiteral("; ")));
                else
                    setPanel(panel, text);
                if (panel == 4)
                    m_heldSendFails.clear();
            });
    connect(&m_connection, &LinkConnection::portOpenChanged, this, &LinkEngine::portOpenChanged);
    connect(&m_connection, &LinkConnection::reconnectPendingChanged, this,
            &LinkEngine::reconnectPendingChanged);
    connect(&m_connection, &LinkConnection::lost, this, &LinkEngine::onPortLost);
    connect(&m_connection, &LinkConnection::deviceBack, this, &LinkEngine::onDeviceBack);
    setPanel(3, QStringLiteral("CLOSE"));
}

LinkEngine::~LinkEngine() = default;

// ---- settings and usable list ------------------------------------------------------------

void LinkEngine::loadStartSettings()
{
    setPortSettings(PortSettings::load(PortSettings::filePath()));
    setLinkOptions(LinkOptions::load(LinkOptions::filePath()));
    setUsableList(UsableMeters::loadList(UsableMeters::filePath()));
}

void LinkEngine::setPortSettings(const PortSettings& settings)
{
    m_settings = settings;
    m_connection.setPortSettings(settings);
    m_sender.setChecksumLength(settings.checksumLength());
    m_sender.setRtsControl(settings.rtsControl());
    setPanel(1, settings.port);
    setPanel(2, settings.lineSettings());
    setPanel(5, settings.protocol);
    // A few character times of silence end a dropped frame that never brings its LF.
    const qint64 charNs = LineTiming::charTimeNs(settings.lineSettings()).value_or(1'041'667);
    m_receiver.setQuietMs(int(qMax<qint64>(1, (QuietChars * charNs + 999'999) / 1'000'000)));
}

void LinkEngine::setLinkOptions(const LinkOptions& options)
{
    m_options = options;
    m_connection.setReconnect(options.reconnect);
}

void LinkEngine::setUsableList(const QList<int>& stations)
{
    m_state.usableList = stations;
    m_state.identified = QList<bool>(stations.size(), false);
    m_tables.rebuild(stations);
    m_state.cursor = 0;
    const qsizetype selected = stations.indexOf(m_state.selectedStation);
    if (selected >= 0) {
        m_state.selectedIndex = int(selected);
    } else if (!stations.isEmpty() && m_state.selectedStation != 0) {
        m_state.selectedIndex = 0;
        m_state.selectedStation = stations.first();
        emit selectedMeterChanged(m_state.selectedStation);
    }
}

void LinkEngine::applyUsableDialog(const QList<int>& stations)
{
    setUsableList(stations);
    if (m_state.selectedStation == 0 && !stations.isEmpty()) {
        m_state.selectedIndex = 0;
        m_state.selectedStation = stations.first();
        emit selectedMeterChanged(m_state.selectedStation);
    }
}

// ---- port lifetime -----------------------------------------------------------------------

bool LinkEngine::isPortOpen() const
{
    return m_connection.isOpen();
}

bool LinkEngine::openPort(QString* error)
{
    m_connection.cancelReconnect();
    return openSession(true, error);
}

bool LinkEngine::openSession(bool fresh, QString* error)
{
    if (m_state.usableList.isEmpty()) {
        *error = QStringLiteral("At least one meter must be usable.");
        return false;
    }
    // A reconnect keeps the log and the counters: they tell the operator what happened
    // before the loss.
    if (fresh) {
        m_log.clear();
        emit frameLogCleared();
    }
    m_state.closeRequest = false;
    for (StatusRow& row : m_tables.status) {
        row.sts.clear();
        row.stsColor.reset();
    }
    // Values from an earlier session are stale until the meter is polled again.
    for (MonitoringRecord& record : m_tables.monitoring)
        record.polled = false;
    if (fresh)
        clearCounters();
    if (!m_connection.open(error))
        return false;
    emit timeMarksReset();

    // Nothing from before goes out: a request left waiting would replace identification at
    // the first step (and, after a loss, write to a meter nobody is looking at), and stale
    // failures would cut the first meter short.
    m_requests.dropAll(LinkRequest::Drop::Offline);
    m_state.oneShotIndex = -1;
    m_state.failureCount = 0;
    // The user's open selects the first meter to answer; a reconnect keeps the selected one
    // when it answers again.
    if (fresh)
        m_state.selectedStation = 0;
    m_state.cursor = 0;
    m_requests.begin(1, 0);
    m_receiver.stop();
    m_heldSteps = 0;
    m_rangeWriteDue = false;
    restartStep();
    return true;
}

void LinkEngine::closePort()
{
    m_connection.cancelReconnect();
    m_state.closeRequest = true;
    m_connection.setClosing(true);
    if (m_state.meterSelected)
        return; // the next step or reply closes, so a frame is never cut off its reply
    closeRoutine();
}

void LinkEngine::closeRoutine()
{
    stopLinkTimers();
    m_requests.dropAll(LinkRequest::Drop::Offline);
    m_connection.close();
}

void LinkEngine::deferredClose()
{
    m_holdSendFails = true;
    closeRoutine();
    m_holdSendFails = false;
    goOffline();
    setPanel(4, std::exchange(m_heldSendFails, {}).join(QStringLiteral("; ")));
}

void LinkEngine::goOffline()
{
    if (!m_online)
        return;
    m_online = false;
    emit onlineChanged(false);
}

void LinkEngine::onPortLost()
{
    stopLinkTimers();
    // Told with the loss, which the connection reports next.
    m_holdSendFails = true;
    m_requests.dropAll(LinkRequest::Drop::Offline);
    m_holdSendFails = false;
    goOffline();
}

void LinkEngine::noteSendFail(int station)
{
    const QString text = LinkRequest::sendFailText(station);
    if (m_holdSendFails)
        m_heldSendFails << text;
    else
        setPanel(4, text);
}

void LinkEngine::onDeviceBack()
{
    QString error;
    if (openSession(false, &error))
        m_connection.reopened();
    else
        m_connection.reopenFailed(error);
}

void LinkEngine::cancelReconnect()
{
    m_connection.cancelReconnect();
}

void LinkEngine::setDeviceProbe(PortReconnect::DeviceProbe probe)
{
    m_connection.setDeviceProbe(std::move(probe));
}

void LinkEngine::stopLinkTimers()
{
    m_sendTimer->stop();
    m_replyTimer->stop();
    m_inputPause->stop();
    m_receiver.stop();
}

void LinkEngine::onIdentificationEnded(bool byReply)
{
    setPanel(4, QString());
    m_online = true;
    emit onlineChanged(true);
    m_connection.online();
    // Ended by time-out: the selected meter's parameter groups are read once before polling.
    if (!byReply) {
        m_requests.begin(21, m_state.selectedStation);
    }
}

// ---- mailbox -----------------------------------------------------------------------------

int LinkEngine::targetOf(int kind) const
{
    if (!RequestKinds::isRowKind(kind))
        return kind == 11 ? 0 : m_state.selectedStation;
    return m_state.usableList.value(m_rowIndex >= 0 ? m_rowIndex : m_state.cursor);
}

int LinkEngine::post(LinkRequest request)
{
    // Nothing is taken while the port is closed or the meters are being identified: a
    // request would replace identification, or wait to write to a meter after a reconnect
    // that nobody is looking at any more.
    if (!m_online || !m_connection.isOpen() || m_state.closeRequest)
        return 0;
    // Taken now, as the operator saw them: the AT button's state, the pattern on the screen.
    if (request.kind == 112 && request.values.isEmpty())
        request.values = {atRunning() ? 0 : 4};
    if (request.kind == 200 && !request.pattern)
        request.pattern = m_pattern;
    return m_requests.post(request);
}

int LinkEngine::request(int kind)
{
    LinkRequest r;
    r.kind = kind;
    r.station = targetOf(kind);
    return post(r);
}

int LinkEngine::requestWrite(int kind, const QList<int>& addresses, const QList<int>& values)
{
    if (kind != 100 && kind != 300)
        return 0;
    LinkRequest r;
    r.kind = kind;
    r.station = targetOf(kind);
    r.addresses = addresses;
    r.values = values;
    return post(r);
}

int LinkEngine::requestFixedWrite(int kind, const QList<int>& values)
{
    if (!RequestKinds::isWrite(kind) || kind == 100 || kind == 300)
        return 0;
    LinkRequest r;
    r.kind = kind;
    r.station = targetOf(kind);
    r.values = values;
    if (kind == 105)
        r.rangeValues = m_postedRange;
    return post(r);
}

void LinkEngine::withdraw(const QList<int>& kinds)
{
    m_requests.withdraw(kinds, m_receiver.isAwaiting());
}

bool LinkEngine::selectMeter(int index)
{
    if (!m_state.meterSelected || index < 0 || index >= m_state.identified.size() ||
        !m_state.identified[index])
        return false;
    m_state.selectedIndex = index;
    m_state.selectedStation = m_state.usableList[index];
    emit selectedMeterChanged(m_state.selectedStation);
    request(21);
    return true;
}

void LinkEngine::clearCounters()
{
    for (CounterRow& row : m_tables.counters)
        row.clear();
    emit countersCleared();
}

// ---- scheduler ---------------------------------------------------------------------------

void LinkEngine::restartStep()
{
    m_sendTimer->start(StepMs);
}

int LinkEngine::listStation() const
{
    return m_state.usableList.value(m_state.cursor);
}

bool LinkEngine::atRunning() const
{
    if (m_atRunning)
        return m_atRunning();
    const int index = int(m_state.usableList.indexOf(m_state.selectedStation));
    if (index < 0 || index >= m_tables.monitoring.size())
        return false;
    return (int(m_tables.monitoring[index].number(MonitoringRecord::MODSTS)) >> 14) & 1;
}

void LinkEngine::step()
{
    m_sendTimer->stop();
    if (m_state.closeRequest) {
        deferredClose();
        return;
    }
    // Never talk over a station: while bytes are still arriving the frame waits, but a
    // station that keeps talking must not stall the line for longer than one reply time-out.
    if (m_receiver.lineBusy()) {
        if (++m_heldSteps * StepMs < ReplyTimeoutMs) {
            restartStep();
            return;
        }
        m_receiver.dropInput();
    }
    m_heldSteps = 0;
    if (m_state.oneShotIndex >= 0) {
        m_state.cursor = m_state.oneShotIndex;
        m_state.oneShotIndex = -1;
        // The failures counted so far were another meter's: the request now addressed gets
        // its own three tries before it is dropped.
        m_state.failureCount = 0;
    }
    if (m_state.usableList.isEmpty())
        return;
    if (m_state.cursor < 0 || m_state.cursor >= m_state.usableList.size())
        m_state.cursor = 0;
    // The pause after the input-type write and the range write that ends it are one
    // operation: a request posted meanwhile waits until 110 has gone out.
    if (!m_rangeWriteDue)
        m_requests.take();
    sendCurrent();
}

void LinkEngine::sendCurrent()
{
    const int kind = m_state.currentKind;
    LinkRequest& current = m_requests.current();
    if (kind == 1 || kind == 11) {
        m_requests.begin(kind, listStation());
    } else {
        // A request goes to the meter it was made for or nowhere: the selected meter may have
        // changed since, or the cursor moved off a row's meter.
        const int target = RequestKinds::isRowKind(kind) ? listStation() : m_state.selectedStation;
        if (current.station != target) {
            m_requests.dropCurrent(LinkRequest::Drop::MeterChanged);
            sendCurrent();
            return;
        }
    }
    current.kind = kind;
    const int station = current.station;
    if (station < 1 || station > 99) {
        // Never a frame to station 0 (or any address a meter cannot have).
        if (m_requests.inProgress()) {
            m_requests.dropCurrent(LinkRequest::Drop::MeterChanged);
            sendCurrent();
        }
        return;
    }

    lightLamp(true);
    QList<int> addresses = RequestKinds::addresses(kind);
    const QByteArray digits = QByteArray::number(station).rightJustified(2, '0');
    switch (RequestKinds::frameOf(kind)) {
    case RequestKinds::Frame::Identify:
        m_receiver.expect(digits + "WHO");
        m_sender.sendIdentify(station);
        return;
    case RequestKinds::Frame::Read:
        m_state.addressList = addresses;
        m_sentAddresses = addresses;
        m_receiver.expect(digits + "DRR");
        m_sender.sendRead(station, addresses);
        return;
    case RequestKinds::Frame::Write:
        break;
    }
    QList<int> values = current.values;
    if (kind == 100 || kind == 300) {
        addresses = current.addresses;
    } else if (kind == 110) {
        values = current.rangeValues;
        m_rangeWriteDue = false;
    } else if (kind == 201) {
        values = current.pattern.value_or(m_pattern).registerValues();
    }
    m_state.addressList = addresses;
    m_state.valueList = values;
    m_state.writeCount = int(addresses.size());
    m_receiver.expect(digits + "DWR");
    m_sender.sendWrite(station, addresses, values);
}

// ---- the end of a frame ------------------------------------------------------------------

bool LinkEngine::closeIfAsked()
{
    if (!m_state.closeRequest)
        return false;
    deferredClose();
    return true;
}

void LinkEngine::judge(const QByteArray& reply, bool failedEarly)
{
    m_replyTimer->stop();
    const int kind = m_state.currentKind;
    const ReplyHandler::Next next =
        failedEarly ? m_replies.onFailedEarly()
                    : m_replies.onCompleteReply(reply, m_sentAddresses, m_sender.checksumLength(),
                                                !m_requests.isWithdrawn());
    m_requests.judged(kind, m_replies.answered());
    finish(next);
}

void LinkEngine::finish(ReplyHandler::Next next)
{
    m_receiver.stopAwaiting();
    // A request given up while its frame was on the line ends with that frame: it is not
    // sent again, and what would have followed it does not. A write that failed is reported
    // now; a read was reported when it was given up.
    if (m_requests.isWithdrawn()) {
        m_requests.endWithdrawn(m_replies.answered());
        if (next != ReplyHandler::Next::Step)
            m_port->clearInput();
        if (m_connection.isOpen())
            restartStep();
        return;
    }
    switch (next) {
    case ReplyHandler::Next::ClearAndStep:
        m_port->clearInput();
        restartStep();
        return;
    case ReplyHandler::Next::Step:
        if (m_connection.isOpen())
            restartStep();
        return;
    case ReplyHandler::Next::Drop:
    case ReplyHandler::Next::DropOutOfRange:
        m_port->clearInput();
        m_requests.dropCurrent(next == ReplyHandler::Next::Drop ? LinkRequest::Drop::Unanswered
                                                                : LinkRequest::Drop::OutOfRange);
        restartStep();
        return;
    case ReplyHandler::Next::InputPause:
        // The meter re-ranges after an input-type change; 110 follows the pause.
        m_rangeWriteDue = true;
        m_inputPause->start(InputPauseMs);
        return;
    case ReplyHandler::Next::Close:
        // After a reconnect the device is back but no meter answered (their power may not be
        // back yet): keep trying until they do or the user goes offline.
        stopLinkTimers();
        if (!m_connection.awaitMeters())
            closeRoutine();
        return;
    }
}

void LinkEngine::onReplyTimeout()
{
    m_replyTimer->stop();
    finish(m_replies.onTimeout());
}

// ---- log, lamps, panels ---------------------------------------------------------

void LinkEngine::log(const QString& label, const QByteArray& bytes)
{
    if (m_log.rows().size() >= FrameLog::MaxRows)
        emit frameLogCleared();
    m_log.append(label, bytes);
    emit frameLogged(label, bytes);
}

void LinkEngine::lightLamp(bool send)
{
    if (send) {
        m_sendLamp = true;
        m_sendLampTimer->start(LampMs);
    } else {
        m_recvLamp = true;
        m_recvLampTimer->start(LampMs);
    }
    emit lampsChanged();
}

void LinkEngine::setPanel(int panel, const QString& text)
{
    if (m_panels[panel - 1] == text)
        return;
    m_panels[panel - 1] = text;
    emit panelTextChanged(panel, text);
}
