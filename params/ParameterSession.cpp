#include "ParameterSession.h"

#include "LinkEngine.h"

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

bool ParameterSession::isMine(int id) const
{
    // The link reports the frames that follow a request (a write's re-read) under its id.
    return m_waiting && id != 0 && id == m_id;
}

void ParameterSession::onAnswered(int id, int kind, int)
{
    if (isMine(id) && kind == ReadKinds.last())
        m_lastBlock = true;
}

void ParameterSession::onDropped(int id, int kind, int, LinkRequest::Drop)
{
    if (!isMine(id))
        return;
    m_waiting = false;
    m_lastBlock = false;
    m_failure = ReadKinds.contains(kind) ? ReceiveFail : SendFail;
    // Dropped after the meter went away (another meter selected, then the request dropped):
    // the line says both.
    emit message(m_gone ? goneText() : m_failure);
}

void ParameterSession::markGone()
{
    if (m_gone)
        return;
    m_gone = true;
    // The port lost drops the requests first: a write just reported failed stays on the line.
    emit message(goneText());
    emit meterGone();
}

QString ParameterSession::goneText() const
{
    return m_failure.isEmpty() ? MeterGone : m_failure + QLatin1Char(' ') + MeterGone;
}

void ParameterSession::fail(const QString& text)
{
    m_failure = text;
    emit message(text);
}
