#include "ReplyHandler.h"

#include "ColorValue.h"
#include "FrameCodec.h"
#include "Numbers.h"
#include "ReplyAssembler.h"
#include "RequestKinds.h"

#include <cmath>

namespace {

// Requests a window addresses to one list entry through the one-shot index.
bool addressedToOneEntry(int kind)
{
    return kind == 51 || kind == 122 || kind == 129 || kind == 300;
}

} // namespace

ReplyHandler::ReplyHandler(LinkState& state, MeterTables& tables, PatternTable& pattern)
    : m_state(state), m_tables(tables), m_pattern(pattern)
{
}

int ReplyHandler::listStation() const
{
    return m_state.usableList.value(m_state.cursor);
}

ReplyHandler::Next ReplyHandler::onFailedEarly()
{
    book(Outcome::FailedEarly);
    return Next::Repeat;
}

ReplyHandler::Next ReplyHandler::onCompleteReply(const QByteArray& reply,
                                                 const QList<int>& sentAddresses,
                                                 int checksumLength)
{
    switch (ReplyAssembler::judge(reply, checksumLength)) {
    case ReplyAssembler::Verdict::ChecksumError:
        book(Outcome::ChecksumError);
        return Next::Repeat;
    case ReplyAssembler::Verdict::Bad:
        book(Outcome::Bad);
        return Next::Repeat;
    case ReplyAssembler::Verdict::Good:
        break;
    }
    book(Outcome::Good);
    m_state.timeoutCount = 0;
    Next next = Next::Step;
    // A reply too short for what was asked: the same request goes out again.
    if (!handleGoodReply(reply, sentAddresses, checksumLength, &next))
        return Next::Repeat;
    return next;
}

ReplyHandler::Next ReplyHandler::onTimeout()
{
    book(Outcome::Timeout);
    if (++m_state.timeoutCount < 3)
        return Next::Step;
    m_state.timeoutCount = 0;
    const int last = int(m_state.usableList.size()) - 1;
    if (m_state.currentKind != 1) {
        // A request meant for one meter is dropped when that meter stays silent: kept, it
        // would follow the cursor to the next meter and command the wrong furnace.
        if (addressedToOneEntry(m_state.currentKind))
            m_state.currentKind = 11;
        // A window may have addressed its request to an entry while this one was on the line;
        // moving on must not re-target it.
        if (m_state.oneShotIndex < 0)
            m_state.oneShotIndex = nextIdentifiedAfter(m_state.cursor);
        return Next::Step;
    }
    emit linkMessage(QStringLiteral("Meter [%1] ==> Communication Error.").arg(listStation()));
    m_state.identified[m_state.cursor] = false;
    if (m_state.cursor < last) {
        m_state.cursor = m_state.oneShotIndex = m_state.cursor + 1;
        m_state.pendingKind = 1;
        return Next::Step;
    }
    return endIdentification(false);
}

bool ReplyHandler::handleGoodReply(const QByteArray& reply, const QList<int>& sentAddresses,
                                   int checksumLength, Next* next)
{
    const int kind = m_state.currentKind;
    QList<QString> values;
    if (RequestKinds::frameOf(kind) == RequestKinds::Frame::Read) {
        for (int i = 0; i < sentAddresses.size(); ++i) {
            const auto hex = FrameCodec::readReplyValue(reply, i, checksumLength);
            if (!hex)
                return false;
            values.append(FrameCodec::hexToSignedText(*hex));
        }
    }

    if (kind == 1) {
        m_tables.status[m_state.cursor].model =
            FrameCodec::identifyReplyModel(reply, checksumLength);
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
            *next = endIdentification(true);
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
                m_tables.image.store(sentAddresses[i], values[i]);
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
            sv.station = listStation();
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
        *next = Next::InputPause; // the meter re-ranges after an input-type change
    } else if (kind == 200) {
        // Scaled apart: a value pushed past the 16-bit range would wrap into another set
        // value on the line, so then nothing is sent and the pattern stays as it was.
        PatternTable scaled = m_pattern;
        scaled.rescale(values[0].toInt());
        if (scaled.fitsRegisters()) {
            m_pattern = scaled;
            m_state.currentKind = 201;
        } else {
            if (m_state.waitingWindow)
                emit patternMessage(
                    QStringLiteral("Pattern Data - Send Fail. (value out of range)"));
            m_state.cursor = firstIdentified();
            m_state.currentKind = 11;
        }
    } else if (kind == 201) {
        if (m_state.waitingWindow)
            emit patternMessage(QStringLiteral("Pattern Data - Send Complete."));
        m_state.currentKind = 11;
    } else if (kind >= 101 && kind <= 111) {
        m_state.currentKind = 21;
    } else {
        m_state.currentKind = 11; // 100, 112, 122, 129, 300
    }
    return true;
}

ReplyHandler::Next ReplyHandler::endIdentification(bool byReply)
{
    if (!byReply) {
        bool anyGood = false;
        for (const StatusRow& row : m_tables.status)
            anyGood = anyGood || row.sts == QLatin1String("OK");
        if (!anyGood)
            return Next::Close;
    }
    emit identificationEnded();
    m_state.cursor = firstIdentified();
    if (byReply)
        m_state.currentKind = 11;
    else
        m_state.pendingKind = 21;
    return Next::Step;
}

int ReplyHandler::firstIdentified() const
{
    const int index = int(m_state.identified.indexOf(true));
    return index < 0 ? 0 : index;
}

int ReplyHandler::nextIdentifiedAfter(int index) const
{
    for (int i = index + 1; i < m_state.identified.size(); ++i)
        if (m_state.identified[i])
            return i;
    return firstIdentified();
}

void ReplyHandler::book(Outcome outcome)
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
