#include "ParameterSession.h"

#include "LinkEngine.h"

namespace {

bool isReadKind(int kind)
{
    return kind >= 21 && kind <= 25;
}

bool isWriteKind(int kind)
{
    return kind >= 101 && kind <= 111;
}

} // namespace

ParameterSession::ParameterSession(LinkEngine* engine, QObject* parent)
    : QObject(parent), m_engine(engine), m_station(engine->state().selectedStation)
{
    connect(m_engine, &LinkEngine::requestAnswered, this, &ParameterSession::onAnswered);
    connect(m_engine, &LinkEngine::requestDropped, this, &ParameterSession::onDropped);
    connect(m_engine, &LinkEngine::onlineChanged, this, [this](bool online) {
        if (!online)
            markGone();
    });
    connect(m_engine, &LinkEngine::selectedMeterChanged, this, [this](int station) {
        if (station != m_station)
            markGone();
    });
}

bool ParameterSession::startReading()
{
    LinkRequest read;
    read.kind = ReadKinds.first();
    read.station = m_station;
    m_id = m_engine->post(read);
    m_lastBlock = false;
    m_complete = false;
    m_waiting = m_id > 0;
    if (!m_waiting)
        fail(ReceiveFail);
    return m_waiting;
}

bool ParameterSession::postWrite(int kind, const QList<int>& values, const QList<int>& rangeValues)
{
    if (m_gone) {
        emit message(WriteAfterGone);
        return false;
    }
    LinkRequest write;
    write.kind = kind;
    write.station = m_station;
    write.values = values;
    write.rangeValues = rangeValues;
    const int id = m_engine->post(write);
    if (id == 0) {
        fail(SendFail);
        return false;
    }
    // Until the re-read has completed, the screen shows values from before the write.
    m_id = id;
    m_waiting = true;
    m_writeAnswered = false;
    m_lastBlock = false;
    m_complete = false;
    m_failure.clear();
    return true;
}

void ParameterSession::refreshed()
{
    if (!m_waiting || !m_lastBlock)
        return;
    m_waiting = false;
    m_lastBlock = false;
    m_complete = true;
}

QString ParameterSession::dialogRefusal() const
{
    if (m_gone)
        return MeterGone;
    if (m_complete)
        return {};
    if (m_waiting || m_failure.isEmpty())
        return WaitForRead;
    return m_failure + QLatin1Char(' ') + AfterFailure;
}

void ParameterSession::close(int progress)
{
    const bool reading = m_waiting && progress > 0 && progress < 100;
    // Whatever the link reports from here on is no longer this screen's business.
    m_waiting = false;
    if (reading)
        m_engine->withdraw(ReadKinds);
}

bool ParameterSession::isMine(int id, int kind, int station) const
{
    if (!m_waiting)
        return false;
    if (id != 0 && id == m_id)
        return true;
    // The re-read that follows an answered write, should the link report it as its own.
    return id == 0 && m_writeAnswered && isReadKind(kind) && station == m_station;
}

void ParameterSession::onAnswered(int id, int kind, int station)
{
    if (!isMine(id, kind, station))
        return;
    if (isWriteKind(kind))
        m_writeAnswered = true;
    else if (kind == ReadKinds.last())
        m_lastBlock = true;
}

void ParameterSession::onDropped(int id, int kind, int station, LinkRequest::Drop)
{
    if (!isMine(id, kind, station))
        return;
    m_waiting = false;
    m_lastBlock = false;
    // A request dropped because the meter went away: the line already says so.
    if (m_gone)
        m_failure = isReadKind(kind) ? ReceiveFail : SendFail;
    else
        fail(isReadKind(kind) ? ReceiveFail : SendFail);
}

void ParameterSession::markGone()
{
    if (m_gone)
        return;
    m_gone = true;
    emit message(MeterGone);
    emit meterGone();
}

void ParameterSession::fail(const QString& text)
{
    m_failure = text;
    emit message(text);
}
