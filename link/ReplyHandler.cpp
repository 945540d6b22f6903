#include "ReplyHandler.h"

#include "ColorValue.h"
#include "FrameCodec.h"
#include "Numbers.h"
#include "ReplyAssembler.h"
#include "RequestKinds.h"

#include <cmath>

ReplyHandler::ReplyHandler(LinkState& state, MeterTables& tables, PatternTable& pattern,
                           LinkRequest& current)
    : m_state(state), m_tables(tables), m_pattern(pattern), m_current(current)
{
}

int ReplyHandler::listStation() const
{
    return m_state.usableList.value(m_state.cursor);
}

ReplyHandler::Next ReplyHandler::onFailedEarly()
{
    m_answered = false;
    book(Outcome::FailedEarly);
    return failure(Next::ClearAndStep);
}

ReplyHandler::Next ReplyHandler::onCompleteReply(const QByteArray& reply,
                                                 const QList<int>& sentAddresses,
                                                 int checksumLength, bool handle)
{
    m_answered = false;
    switch (ReplyAssembler::judge(reply, checksumLength)) {
    case ReplyAssembler::Verdict::ChecksumError:
        book(Outcome::ChecksumError);
        return failure(Next::ClearAndStep);
    case ReplyAssembler::Verdict::Bad:
        book(Outcome::Bad);
        return failure(Next::ClearAndStep);
    case ReplyAssembler::Verdict::Good:
        break;
    }
    // A reply that does not carry every value asked is a bad reply: booked as good, its
    // meter would be recorded with its last values as if they were fresh.
    QList<QString> values;
    if (RequestKinds::frameOf(m_state.currentKind) == RequestKinds::Frame::Read) {
        for (int i = 0; i < sentAddresses.size(); ++i) {
            const auto hex = FrameCodec::readReplyValue(reply, i, checksumLength);
            if (!hex) {
                book(Outcome::Bad);
                return failure(Next::ClearAndStep);
            }
            values.append(FrameCodec::hexToSignedText(*hex));
        }
    }
    book(Outcome::Good);
    Next next = Next::Step;
    if (!handle) {
        // Given up while its frame was on the line: booked, but nothing stored and nothing
        // follows; polling goes on where it was.
        m_state.failureCount = 0;
        m_answered = true;
        m_state.currentKind = 11;
        return next;
    }
    handleGoodReply(reply, values, sentAddresses, checksumLength, &next);
    m_state.failureCount = 0;
    m_answered = true;
    return next;
}

ReplyHandler::Next ReplyHandler::onTimeout()
{
    m_answered = false;
    book(Outcome::Timeout);
    return failure(Next::Step);
}

ReplyHandler::Next ReplyHandler::failure(Next below)
{
    if (++m_state.failureCount < 3)
        return below; // the same request goes out again at the next step
    m_state.failureCount = 0;
    const int kind = m_state.currentKind;
    if (kind == 11) {
        // A window may have addressed its request to an entry while this poll was on the
        // line; moving on must not re-target it.
        if (m_state.oneShotIndex < 0)
            m_state.oneShotIndex = m_state.nextIdentifiedAfter(m_state.cursor);
        return below;
    }
    if (kind != 1) {
        // A request for one meter that fails three times is dropped: kept, it would hold the
        // line, or follow the cursor to another meter.
        return Next::Drop;
    }
    emit linkMessage(QStringLiteral("Meter [%1] ==> Communication Error.").arg(listStation()));
    m_state.identified[m_state.cursor] = false;
    if (m_state.cursor < m_state.usableList.size() - 1) {
        ++m_state.cursor;
        return below;
    }
    const Next end = endIdentification(false);
    return end == Next::Step ? below : end;
}

void ReplyHandler::handleGoodReply(const QByteArray& reply, const QList<QString>& values,
                                   const QList<int>& sentAddresses, int checksumLength, Next* next)
{
    const int kind = m_state.currentKind;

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
        if (m_state.cursor < m_state.usableList.size() - 1)
            ++m_state.cursor;
        else
            *next = endIdentification(true);
    } else if (kind == 11) {
        MonitoringRecord& record = m_tables.monitoring[m_state.cursor];
        for (int i = 0; i < MonitoringRecord::FieldCount; ++i)
            record.values[size_t(i)] = values[i];
        record.polled = true;
        emit rowBooked(m_state.cursor);
        m_state.cursor = m_state.nextIdentifiedAfter(m_state.cursor);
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
            m_state.cursor = m_state.firstIdentified();
            m_state.currentKind = 11;
        }
    } else if (kind == 30) {
        if (m_state.waitingWindow) {
            for (int row = 1; row <= PatternTable::RowCount; ++row)
                m_pattern.setText(row, values[row - 1]);
            m_pattern.setDpText(values[PatternTable::RowCount]);
            emit patternMessage(QStringLiteral("Pattern Data - Receive Complete."));
        }
        m_state.cursor = m_state.firstIdentified();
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
        m_state.cursor = m_state.firstIdentified();
        m_state.currentKind = 11;
    } else if (kind == 105) {
        *next = Next::InputPause; // the meter re-ranges after an input-type change
    } else if (kind == 200) {
        // The pattern the editor showed at the click, scaled apart: a value pushed past the
        // 16-bit range would wrap into another set value on the line, so then nothing is
        // sent and the pattern stays as it was.
        PatternTable scaled = m_current.pattern.value_or(m_pattern);
        scaled.rescale(values[0].toInt());
        if (scaled.fitsRegisters()) {
            m_current.pattern = scaled;
            m_state.currentKind = 201;
        } else {
            *next = Next::DropOutOfRange;
        }
    } else if (kind == 201) {
        // The meter holds it now: the program's pattern is what was sent, in the meter's
        // decimal point. Not before: a write that fails leaves the editor's table as shown.
        if (m_current.pattern)
            m_pattern = *m_current.pattern;
        if (m_state.waitingWindow)
            emit patternMessage(QStringLiteral("Pattern Data - Send Complete."));
        m_state.currentKind = 11;
    } else if (kind >= 101 && kind <= 111) {
        m_state.currentKind = 21;
    } else {
        m_state.currentKind = 11; // 100, 112, 122, 129, 300
    }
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
    // A reconnect keeps the meter that was selected when it answered again; one that did not
    // gives way to the first that did.
    const int selected = int(m_state.usableList.indexOf(m_state.selectedStation));
    if (selected < 0 || !m_state.identified.value(selected)) {
        m_state.selectedIndex = m_state.firstIdentified();
        m_state.selectedStation = m_state.usableList.value(m_state.selectedIndex);
        m_state.meterSelected = true;
        emit selectedMeterChanged(m_state.selectedStation);
    } else {
        m_state.selectedIndex = selected;
    }
    m_state.cursor = m_state.firstIdentified();
    m_state.currentKind = 11;
    emit identificationEnded(byReply);
    return Next::Step;
}

void ReplyHandler::book(Outcome outcome)
{
    // On the rows of the meter the frame went to: a failed write to the selected meter must
    // not turn another meter's row "NG".
    const int i = int(m_state.usableList.indexOf(m_current.station));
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
