#include "LinkEngine.h"

#include "ColorValue.h"
#include "FrameCodec.h"
#include "Numbers.h"
#include "RegisterMap.h"
#include "RequestKinds.h"
#include "SerialPortInterface.h"
#include "UsableMeters.h"

#include <cmath>

namespace {

const QString kSend = QStringLiteral("SEND");
const QString kRecv = QStringLiteral("RECV");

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
      m_sender(port, [this] { m_replyTimer->start(ReplyTimeoutMs); })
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
    m_sendLampTimer = makeTimer(m_timerFactory, QStringLiteral("tmrBall_Send"), [this] {
        m_sendLamp = false;
        emit lampsChanged();
    });
    m_recvLampTimer = makeTimer(m_timerFactory, QStringLiteral("tmrBall_Recv"), [this] {
        m_recvLamp = false;
        emit lampsChanged();
    });
    m_sender.setFrameLog([this](const QByteArray& frame) { log(kSend, frame); });
    connect(m_port, &SerialPortInterface::received, this, &LinkEngine::onReceived);
    connect(m_port, &SerialPortInterface::portLost, this, &LinkEngine::onPortLost);
    setPanel(3, QStringLiteral("CLOSE"));
}

LinkEngine::~LinkEngine() = default;

// ---- settings and usable list ------------------------------------------------------------

void LinkEngine::loadStartSettings()
{
    setPortSettings(PortSettings::load(PortSettings::filePath()));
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

// ---- port lifetime -----------------------------------------------------------------------

bool LinkEngine::isPortOpen() const
{
    return m_port->isOpen();
}

bool LinkEngine::openPort(QString* error)
{
    if (m_state.usableList.isEmpty()) {
        *error = QStringLiteral("At least one meter must be usable.");
        return false;
    }
    m_log.clear();
    emit frameLogCleared();
    m_state.closeRequest = false;
    for (StatusRow& row : m_tables.status) {
        row.sts.clear();
        row.stsColor.reset();
    }
    // Values from an earlier session are stale until the meter is polled again.
    for (MonitoringRecord& record : m_tables.monitoring)
        record.polled = false;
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
    // step, and stale time-outs would cut the first meter short.
    m_state.pendingKind = 0;
    m_state.oneShotIndex = -1;
    m_state.timeoutCount = 0;
    m_state.selectedStation = 0;
    m_state.cursor = 0;
    m_state.currentKind = 1;
    restartStep();
    return true;
}

void LinkEngine::closePort()
{
    m_state.closeRequest = true;
    if (m_state.meterSelected)
        return; // the next step or reply closes, so a frame is never cut off its reply
    closeRoutine();
}

void LinkEngine::closeRoutine()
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
    setPanel(3, QStringLiteral("CLOSE"));
    emit portOpenChanged(false);
    if (m_online) {
        m_online = false;
        emit onlineChanged(false);
    }
    setPanel(4, QStringLiteral("Port lost ==> %1").arg(reason));
}

void LinkEngine::stopLinkTimers()
{
    m_sendTimer->stop();
    m_replyTimer->stop();
    m_receiveWait->stop();
    m_inputPause->stop();
    m_timeoutDeferred = false;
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
    m_state.writeCount = int(addresses.size());
    m_state.addressList = addresses;
    m_state.valueList = values;
    m_state.pendingKind = kind;
}

void LinkEngine::requestFixedWrite(int kind, const QList<int>& values)
{
    if (RequestKinds::frameOf(kind) != RequestKinds::Frame::Write || kind == 100 || kind == 300)
        return;
    m_state.valueList = values;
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

void LinkEngine::step()
{
    m_sendTimer->stop();
    if (m_state.closeRequest) {
        deferredClose();
        return;
    }
    if (m_state.oneShotIndex >= 0) {
        m_state.cursor = m_state.oneShotIndex;
        m_state.oneShotIndex = -1;
    }
    if (m_state.usableList.isEmpty())
        return;
    if (m_state.cursor < 0 || m_state.cursor >= m_state.usableList.size())
        m_state.cursor = 0;
    m_assembler.reset();
    if (m_state.pendingKind > 0) {
        m_state.currentKind = m_state.pendingKind;
        m_state.pendingKind = 0;
    }
    lightLamp(true);

    const int kind = m_state.currentKind;
    const int station =
        RequestKinds::targetsCursorEntry(kind) ? listStation() : m_state.selectedStation;
    QList<int> addresses = RequestKinds::addresses(kind);
    switch (RequestKinds::frameOf(kind)) {
    case RequestKinds::Frame::Identify:
        m_sender.sendIdentify(station);
        return;
    case RequestKinds::Frame::Read:
        m_state.addressList = addresses;
        m_sentAddresses = addresses;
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
    } else if (kind == 112) {
        values = {atRunning() ? 0 : 4};
    } else if (kind == 201) {
        values = m_pattern.registerValues();
    }
    m_state.addressList = addresses;
    m_sender.sendWrite(station, addresses, values);
}

// ---- reply handling ----------------------------------------------------------------------

void LinkEngine::onReceived()
{
    if (!m_port->isOpen()) {
        m_port->clearInput();
        return;
    }
    lightLamp(false);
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
    const bool timeoutDeferred = m_timeoutDeferred;
    m_timeoutDeferred = false;
    if (batch.isEmpty()) {
        if (timeoutDeferred)
            onReplyTimeout();
        return;
    }
    log(kRecv, batch);
    if (m_state.closeRequest) {
        deferredClose();
        return;
    }
    switch (m_assembler.feed(batch)) {
    case ReplyAssembler::State::Incomplete:
        if (timeoutDeferred)
            onReplyTimeout();
        return;
    case ReplyAssembler::State::FailedEarly:
        failReply(Outcome::FailedEarly);
        return;
    case ReplyAssembler::State::Complete:
        break;
    }
    m_replyTimer->stop();
    const QByteArray reply = m_assembler.buffer();
    switch (ReplyAssembler::judge(reply, m_sender.checksumLength())) {
    case ReplyAssembler::Verdict::ChecksumError:
        failReply(Outcome::ChecksumError);
        return;
    case ReplyAssembler::Verdict::Bad:
        failReply(Outcome::Bad);
        return;
    case ReplyAssembler::Verdict::Good:
        break;
    }
    book(Outcome::Good);
    m_state.timeoutCount = 0;
    if (!handleGoodReply(reply)) {
        // A reply too short for what was asked: the same request goes out again.
        m_port->clearInput();
        if (m_state.currentKind >= 1)
            restartStep();
    }
}

void LinkEngine::failReply(Outcome outcome)
{
    book(outcome);
    m_port->clearInput();
    m_replyTimer->stop();
    restartStep();
}

void LinkEngine::onReplyTimeout()
{
    // A batch being collected may still complete the reply; decide once it has been read.
    if (m_receiveWait->isActive()) {
        m_timeoutDeferred = true;
        return;
    }
    m_replyTimer->stop();
    book(Outcome::Timeout);
    if (++m_state.timeoutCount >= 3) {
        m_state.timeoutCount = 0;
        const int last = int(m_state.usableList.size()) - 1;
        if (m_state.currentKind == 1) {
            setPanel(4, QStringLiteral("Meter [%1] ==> Communication Error.").arg(listStation()));
            m_state.identified[m_state.cursor] = false;
            if (m_state.cursor < last) {
                m_state.cursor = m_state.oneShotIndex = m_state.cursor + 1;
                m_state.pendingKind = 1;
            } else {
                endIdentification(false);
                if (!m_port->isOpen())
                    return; // nothing answered: closed, nothing more to send
            }
        } else {
            m_state.oneShotIndex = nextIdentifiedAfter(m_state.cursor);
        }
    }
    restartStep();
}

bool LinkEngine::readValues(const QByteArray& reply, int count, QList<QString>* values) const
{
    for (int i = 0; i < count; ++i) {
        const auto hex = FrameCodec::readReplyValue(reply, i, m_sender.checksumLength());
        if (!hex)
            return false;
        values->append(FrameCodec::hexToSignedText(*hex));
    }
    return true;
}

bool LinkEngine::handleGoodReply(const QByteArray& reply)
{
    const int kind = m_state.currentKind;
    QList<QString> values;
    if (RequestKinds::frameOf(kind) == RequestKinds::Frame::Read &&
        !readValues(reply, int(m_sentAddresses.size()), &values))
        return false;

    if (kind == 1) {
        const auto model = FrameCodec::identifyReplyModel(reply, m_sender.checksumLength());
        if (!model)
            return false;
        m_tables.status[m_state.cursor].model = *model;
        m_state.identified[m_state.cursor] = true;
        if (m_state.selectedStation == 0) {
            m_state.selectedIndex = m_state.cursor;
            m_state.selectedStation = listStation();
            m_state.meterSelected = true;
            emit selectedMeterChanged(m_state.selectedStation);
        }
        if (m_state.cursor < m_state.usableList.size() - 1) {
            m_state.cursor = m_state.oneShotIndex = m_state.cursor + 1;
            m_state.pendingKind = 1;
        } else {
            endIdentification(true);
        }
    } else if (kind == 11) {
        MonitoringRecord& record = m_tables.monitoring[m_state.cursor];
        for (int i = 0; i < MonitoringRecord::FieldCount; ++i)
            record.values[size_t(i)] = values[i];
        record.polled = true;
        emit rowBooked(m_state.cursor);
        m_state.cursor = nextIdentifiedAfter(m_state.cursor);
    } else if (kind >= 21 && kind <= 25) {
        if (m_state.waitingWindow) {
            emit parameterProgress(RequestKinds::parameterProgress(kind));
            for (int i = 0; i < values.size(); ++i)
                m_tables.image.store(m_sentAddresses[i], values[i]);
            if (kind == 25)
                emit parameterMessage(QStringLiteral("Receive Complete."));
        }
        if (kind < 25) {
            m_state.currentKind = kind + 1;
        } else {
            if (m_state.waitingWindow)
                emit parameterRefreshStart();
            m_state.cursor = firstIdentified();
            m_state.currentKind = 11;
        }
    } else if (kind == 30) {
        if (m_state.waitingWindow) {
            for (int row = 1; row <= PatternTable::RowCount; ++row)
                m_pattern.setText(row, values[row - 1]);
            m_pattern.setDpText(values[PatternTable::RowCount]);
            emit patternMessage(QStringLiteral("Pattern Data - Receive Complete."));
        }
        m_state.cursor = firstIdentified();
        m_state.currentKind = 11;
    } else if (kind == 51) {
        if (m_state.waitingWindow) {
            SvDialogValues sv;
            sv.svNo = values[0].toInt();
            sv.inp = values[4].toInt();
            sv.unit = values[5].toInt();
            sv.dpp = values[6].toInt();
            const int d = DecimalCount(sv.inp, sv.unit, sv.dpp);
            for (int i = 1; i <= 3; ++i)
                sv.sv << QString::number(values[i].toInt() / std::pow(10.0, d), 'f', qMax(d, 0));
            m_state.waitingWindow = false;
            emit svDialogValues(sv);
        }
        m_state.cursor = firstIdentified();
        m_state.currentKind = 11;
    } else if (kind == 105) {
        m_inputPause->start(InputPauseMs); // the meter re-ranges after an input-type change
        return true;
    } else if (kind == 200) {
        m_pattern.rescale(values[0].toInt());
        m_state.currentKind = 201;
    } else if (kind == 201) {
        if (m_state.waitingWindow)
            emit patternMessage(QStringLiteral("Pattern Data - Send Complete."));
        m_state.currentKind = 11;
    } else if (kind >= 101 && kind <= 111) {
        m_state.currentKind = 21;
    } else {
        m_state.currentKind = 11; // 100, 112, 122, 129, 300
    }
    if (m_port->isOpen())
        restartStep();
    return true;
}

void LinkEngine::endIdentification(bool byReply)
{
    if (!byReply) {
        bool anyGood = false;
        for (const StatusRow& row : m_tables.status)
            anyGood = anyGood || row.sts == QLatin1String("OK");
        if (!anyGood) {
            closeRoutine();
            return;
        }
    }
    setPanel(4, QString());
    m_online = true;
    emit onlineChanged(true);
    m_state.cursor = firstIdentified();
    if (byReply)
        m_state.currentKind = 11;
    else
        m_state.pendingKind = 21;
}

int LinkEngine::firstIdentified() const
{
    const int index = int(m_state.identified.indexOf(true));
    return index < 0 ? 0 : index;
}

int LinkEngine::nextIdentifiedAfter(int index) const
{
    for (int i = index + 1; i < m_state.identified.size(); ++i)
        if (m_state.identified[i])
            return i;
    return firstIdentified();
}

// ---- bookings, log, lamps, panels ---------------------------------------------------------

void LinkEngine::book(Outcome outcome)
{
    const int i = m_state.cursor;
    if (i < 0 || i >= m_tables.status.size())
        return;
    StatusRow& status = m_tables.status[i];
    CounterRow& counters = m_tables.counters[i];
    const bool good = outcome == Outcome::Good;
    status.sts = good                              ? QStringLiteral("OK")
                 : outcome == Outcome::FailedEarly ? QStringLiteral("불량")
                                                   : QStringLiteral("NG");
    status.stsColor = good ? ColorValue::Green : ColorValue::Black;
    m_tables.monitoring[i].commState = good ? QStringLiteral("OK") : QStringLiteral("NG");
    switch (outcome) {
    case Outcome::Good:
        counters.add(CounterRow::Ok);
        break;
    case Outcome::FailedEarly:
    case Outcome::Bad:
        counters.add(CounterRow::Ng);
        break;
    case Outcome::ChecksumError:
        counters.add(CounterRow::CrcError);
        break;
    case Outcome::Timeout:
        counters.add(CounterRow::TimeOver);
        break;
    }
    emit rowBooked(i);
}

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
