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
const QString kRecv = QStringLiteral("RECV");
// Bytes read and dropped without judging: a reply under another address or command, or
// what arrived after its request was given up.
const QString kDrop = QStringLiteral("DROP");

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
      m_replies(m_state, m_tables, m_pattern),
      m_reconnect(makeTimer(m_timerFactory, QStringLiteral("tmrReconnect"), {}),
                  [this] { reopenLostPort(); })
{
    m_sendTimer = makeTimer(m_timerFactory, QStringLiteral("tmrSend"), [this] { step(); });
    m_replyTimer =
        makeTimer(m_timerFactory, QStringLiteral("tmrRecvErr"), [this] { onReplyTimeout(); });
    m_receiveWait = makeTimer(m_timerFactory, QStringLiteral("receiveWait"),
                              [this] { onReceiveWaitElapsed(); });
    m_inputPause = makeTimer(m_timerFactory, QStringLiteral("inputPause"), [this] {
        m_state.currentKind = 110;
        restartStep();
    });
    m_lineQuiet = makeTimer(m_timerFactory, QStringLiteral("lineQuiet"), [this] { onLineQuiet(); });
    m_sendLampTimer = makeTimer(m_timerFactory, QStringLiteral("tmrBall_Send"), [this] {
        m_sendLamp = false;
        emit lampsChanged();
    });
    m_recvLampTimer = makeTimer(m_timerFactory, QStringLiteral("tmrBall_Recv"), [this] {
        m_recvLamp = false;
        emit lampsChanged();
    });
    m_sender.setFrameLog([this](const QByteArray& frame) { log(kSend, frame); });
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
    connect(m_port, &SerialPortInterface::received, this, &LinkEngine::onReceived);
    connect(m_port, &SerialPortInterface::portLost, this, &LinkEngine::onPortLost);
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
    m_sender.setChecksumLength(settings.checksumLength());
    m_sender.setRtsControl(settings.rtsControl());
    setPanel(1, settings.port);
    setPanel(2, settings.lineSettings());
    setPanel(5, settings.protocol);
    // A few character times of silence end a dropped frame that never brings its LF.
    const qint64 charNs = LineTiming::charTimeNs(settings.lineSettings()).value_or(1'041'667);
    m_quietMs = int(qMax<qint64>(1, (QuietChars * charNs + 999'999) / 1'000'000));
}

void LinkEngine::setLinkOptions(const LinkOptions& options)
{
    m_options = options;
    if (!options.reconnect)
        cancelReconnect();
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
    return m_port->isOpen();
}

bool LinkEngine::openPort(QString* error)
{
    cancelReconnect();
    return startSession(true, error);
}

bool LinkEngine::startSession(bool fresh, QString* error)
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

    m_port->setPortName(m_settings.port);
    if (!m_port->setLineSettings(m_settings.lineSettings())) {
        *error = QStringLiteral("Invalid line settings: %1").arg(m_settings.lineSettings());
        return false;
    }
    const SerialPortInterface::OpenResult result = m_port->open();
    if (!result.ok()) {
        *error = result.description;
        return false;
    }
    setPanel(3, QStringLiteral("OPEN"));
    setPanel(4, QStringLiteral("Connection checking ..."));
    emit portOpenChanged(true);
    emit timeMarksReset();

    // A request left in the mailbox from before would replace identification at the first
    // step (and, after a loss, write to a meter nobody is looking at), and stale time-outs
    // would cut the first meter short.
    m_state.pendingKind = 0;
    m_state.oneShotIndex = -1;
    m_state.timeoutCount = 0;
    m_state.selectedStation = 0;
    m_state.cursor = 0;
    m_state.currentKind = 1;
    m_awaiting = false;
    m_strayOpen = false;
    m_heldSteps = 0;
    m_rangeWriteDue = false;
    m_assembler.reset();
    restartStep();
    return true;
}

void LinkEngine::closePort()
{
    cancelReconnect();
    m_state.closeRequest = true;
    if (m_state.meterSelected)
        return; // the next step or reply closes, so a frame is never cut off its reply
    closeRoutine();
}

void LinkEngine::closeRoutine()
{
    cancelReconnect();
    shutPort();
}

void LinkEngine::shutPort()
{
    stopLinkTimers();
    m_port->clearInput();
    if (m_port->isOpen())
        m_port->close();
    if (!m_port->isOpen()) {
        setPanel(3, QStringLiteral("CLOSE"));
        emit portOpenChanged(false);
    }
}

void LinkEngine::deferredClose()
{
    stopLinkTimers();
    if (m_port->isOpen())
        m_port->close();
    emit portOpenChanged(false);
    setPanel(3, QStringLiteral("CLOSE"));
    if (m_online) {
        m_online = false;
        emit onlineChanged(false);
    }
    setPanel(4, QString());
}

void LinkEngine::onPortLost(const QString& reason)
{
    // The port class has closed the port already; without this the link would count
    // time-outs against a device that is gone.
    stopLinkTimers();
    // A close the user asked for was under way: there is nothing to come back to.
    const bool wait = m_options.reconnect && !m_state.closeRequest;
    const bool wasPending = m_reconnect.isPending();
    // Waiting is set before anyone hears of the loss, so listeners can tell a loss that will
    // be reconnected from one that ends the session.
    if (wait)
        m_reconnect.wait(m_settings.port);
    setPanel(3, QStringLiteral("CLOSE"));
    emit portOpenChanged(false);
    if (m_online) {
        m_online = false;
        emit onlineChanged(false);
    }
    setPanel(4, wait ? QStringLiteral("Port lost ==> %1 (reconnecting when %2 is back)")
                           .arg(reason, m_settings.port)
                     : QStringLiteral("Port lost ==> %1").arg(reason));
    if (wait && !wasPending)
        emit reconnectPendingChanged(true);
}

void LinkEngine::reopenLostPort()
{
    QString error;
    if (startSession(false, &error)) {
        m_reconnect.reopened();
        return;
    }
    // Never a message box: a device that is back but cannot be opened yet (permissions still
    // being set, another program holding it) is tried again quietly every second.
    setPanel(4, QStringLiteral("Reconnect failed ==> %1 (trying again)").arg(error));
    m_reconnect.wait(m_settings.port);
}

void LinkEngine::cancelReconnect()
{
    if (!m_reconnect.isPending())
        return;
    const bool waiting = m_reconnect.state() == PortReconnect::State::Waiting;
    m_reconnect.stop();
    if (waiting)
        setPanel(4, QString()); // as after the user's close
    emit reconnectPendingChanged(false);
}

void LinkEngine::setDeviceProbe(PortReconnect::DeviceProbe probe)
{
    m_reconnect.setDeviceProbe(std::move(probe));
}

void LinkEngine::stopLinkTimers()
{
    m_sendTimer->stop();
    m_replyTimer->stop();
    m_receiveWait->stop();
    m_inputPause->stop();
    m_lineQuiet->stop();
    m_timeoutDeferred = false;
    m_awaiting = false;
    m_strayOpen = false;
}

// ---- mailbox -----------------------------------------------------------------------------

void LinkEngine::request(int kind)
{
    if (RequestKinds::isKnown(kind))
        m_state.pendingKind = kind;
}

void LinkEngine::requestWrite(int kind, const QList<int>& addresses, const QList<int>& values)
{
    if (kind != 100 && kind != 300)
        return;
    m_state.writeCount = m_postedCount = int(addresses.size());
    m_state.addressList = m_postedAddresses = addresses;
    m_state.valueList = m_postedValues = values;
    m_state.pendingKind = kind;
}

void LinkEngine::requestFixedWrite(int kind, const QList<int>& values)
{
    if (RequestKinds::frameOf(kind) != RequestKinds::Frame::Write || kind == 100 || kind == 300)
        return;
    m_state.valueList = m_postedValues = values;
    m_state.pendingKind = kind;
}

bool LinkEngine::selectMeter(int index)
{
    if (!m_state.meterSelected || index < 0 || index >= m_state.identified.size() ||
        !m_state.identified[index])
        return false;
    m_state.selectedIndex = index;
    m_state.selectedStation = m_state.usableList[index];
    m_state.pendingKind = 21;
    emit selectedMeterChanged(m_state.selectedStation);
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

bool LinkEngine::lineBusy() const
{
    return m_receiveWait->isActive() || m_strayOpen;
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
    if (lineBusy()) {
        if (++m_heldSteps * StepMs < ReplyTimeoutMs) {
            restartStep();
            return;
        }
        dropInput();
    }
    m_heldSteps = 0;
    if (m_state.oneShotIndex >= 0) {
        m_state.cursor = m_state.oneShotIndex;
        m_state.oneShotIndex = -1;
        // The time-outs counted so far were another meter's: the request now addressed gets
        // its own three tries before it is dropped.
        m_state.timeoutCount = 0;
    }
    if (m_state.usableList.isEmpty())
        return;
    if (m_state.cursor < 0 || m_state.cursor >= m_state.usableList.size())
        m_state.cursor = 0;
    m_assembler.reset();
    // The pause after the input-type write and the range write that ends it are one
    // operation: a request posted meanwhile waits until 110 has gone out.
    if (m_state.pendingKind > 0 && !m_rangeWriteDue) {
        m_state.currentKind = m_state.pendingKind;
        m_state.pendingKind = 0;
        if (RequestKinds::frameOf(m_state.currentKind) == RequestKinds::Frame::Write) {
            m_state.valueList = m_postedValues;
            if (m_state.currentKind == 100 || m_state.currentKind == 300) {
                m_state.addressList = m_postedAddresses;
                m_state.writeCount = m_postedCount;
            }
            if (m_state.currentKind == 105)
                m_state.rangeValueList = m_postedRange;
        }
    }
    lightLamp(true);

    const int kind = m_state.currentKind;
    const int station =
        RequestKinds::targetsCursorEntry(kind) ? listStation() : m_state.selectedStation;
    QList<int> addresses = RequestKinds::addresses(kind);
    const QByteArray digits = QByteArray::number(station).rightJustified(2, '0');
    m_awaiting = true;
    switch (RequestKinds::frameOf(kind)) {
    case RequestKinds::Frame::Identify:
        m_expectedHead = digits + "WHO";
        m_sender.sendIdentify(station);
        return;
    case RequestKinds::Frame::Read:
        m_state.addressList = addresses;
        m_sentAddresses = addresses;
        m_expectedHead = digits + "DRR";
        m_sender.sendRead(station, addresses);
        return;
    case RequestKinds::Frame::Write:
        break;
    }
    QList<int> values = m_state.valueList;
    if (kind == 100 || kind == 300) {
        addresses = m_state.addressList.mid(0, m_state.writeCount);
        values = m_state.valueList.mid(0, m_state.writeCount);
    } else if (kind == 110) {
        values = m_state.rangeValueList;
        m_rangeWriteDue = false;
    } else if (kind == 112) {
        values = {atRunning() ? 0 : 4};
    } else if (kind == 201) {
        values = m_pattern.registerValues();
    }
    m_state.addressList = addresses;
    m_expectedHead = digits + "DWR";
    m_sender.sendWrite(station, addresses, values);
}

// ---- receive side ------------------------------------------------------------------------

void LinkEngine::onReceived()
{
    if (!m_port->isOpen()) {
        m_port->clearInput();
        return;
    }
    lightLamp(false);
    // Bytes nobody waits for: their frame counts as over once the line has been quiet a few
    // character times, also when its LF never comes.
    if (!m_awaiting)
        m_lineQuiet->start(m_quietMs);
    // The batch is read 100 ms after the first byte arrives, so a reply comes in one piece
    // where the line allows; later events within the wait are covered by that read.
    if (!m_receiveWait->isActive())
        m_receiveWait->start(ReceiveWaitMs);
}

void LinkEngine::onReceiveWaitElapsed()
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
        if (m_state.closeRequest)
            deferredClose();
        return;
    }
    log(kRecv, batch);
    if (m_state.closeRequest) {
        deferredClose();
        return;
    }
    assemble(batch, timeoutDeferred);
}

void LinkEngine::assemble(const QByteArray& batch, bool timeoutDeferred)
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
            m_replyTimer->stop();
            finish(
                state == ReplyAssembler::State::FailedEarly
                    ? m_replies.onFailedEarly()
                    : m_replies.onCompleteReply(reply, m_sentAddresses, m_sender.checksumLength()));
            return;
        }
        // Another station's reply, or one to another command: not this request's. The
        // request keeps waiting for its own reply until its time-out.
        log(kDrop, reply);
        m_assembler.reset();
        if (state == ReplyAssembler::State::FailedEarly)
            m_assembler.skipFrame();
    }
}

bool LinkEngine::answersRequest(const QByteArray& reply) const
{
    // Only a frame that starts with STX carries an address to compare; anything else is
    // judged as the protocol says (and fails there).
    if (reply.size() < 6 || reply.at(0) != FrameCodec::STX)
        return true;
    return reply.mid(1, 5) == m_expectedHead;
}

void LinkEngine::finish(ReplyHandler::Next next)
{
    m_awaiting = false;
    switch (next) {
    case ReplyHandler::Next::Repeat:
        m_port->clearInput();
        restartStep();
        return;
    case ReplyHandler::Next::Step:
        if (m_port->isOpen())
            restartStep();
        return;
    case ReplyHandler::Next::InputPause:
        // The meter re-ranges after an input-type change; 110 follows the pause.
        m_rangeWriteDue = true;
        m_inputPause->start(InputPauseMs);
        return;
    case ReplyHandler::Next::Close:
        if (m_reconnect.state() == PortReconnect::State::Reopened) {
            // The device is back but no meter answered (their power may not be back yet):
            // keep trying until they do or the user goes offline.
            shutPort();
            setPanel(4, QStringLiteral("Reconnect ==> no meter answered (trying again)"));
            m_reconnect.wait(m_settings.port);
            return;
        }
        closeRoutine();
        return;
    }
}

void LinkEngine::onReplyTimeout()
{
    // A batch being collected may still complete the reply; decide once it has been read.
    if (m_receiveWait->isActive()) {
        m_timeoutDeferred = true;
        return;
    }
    m_replyTimer->stop();
    // The rest of a reply that began is no longer this request's: it is read to the end of
    // its frame and dropped, and the next frame waits for it.
    const QByteArray& partial = m_assembler.buffer();
    if (!partial.isEmpty() && !partial.endsWith(FrameCodec::LF)) {
        m_strayOpen = true;
        m_lineQuiet->start(m_quietMs);
    }
    m_assembler.reset();
    m_awaiting = false;
    finish(m_replies.onTimeout());
}

void LinkEngine::dropStray(const QByteArray& batch)
{
    log(kDrop, batch);
    // The frame is over at its LF, or once the line has gone quiet without one.
    m_strayOpen = !batch.endsWith(FrameCodec::LF) && m_lineQuiet->isActive();
}

void LinkEngine::onLineQuiet()
{
    if (m_awaiting || m_receiveWait->isActive())
        return; // a new frame is out, or the batch read will decide
    const QByteArray rest = m_port->readAll();
    if (!rest.isEmpty())
        log(kDrop, rest);
    m_strayOpen = false;
}

void LinkEngine::dropInput()
{
    m_receiveWait->stop();
    m_lineQuiet->stop();
    m_timeoutDeferred = false;
    const QByteArray rest = m_port->readAll();
    if (!rest.isEmpty())
        log(kDrop, rest);
    m_port->clearInput();
    m_strayOpen = false;
}

void LinkEngine::onIdentificationEnded()
{
    setPanel(4, QString());
    m_online = true;
    emit onlineChanged(true);
    if (m_reconnect.isPending()) {
        m_reconnect.stop();
        emit reconnectPendingChanged(false);
    }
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
