/*
 * Books owed and skipped data lines against a LinkEngine's tables. Each step() adds one owed line
 * per answering usable meter, or one skip booked to the open phase. beginPhase and endPhase
 * snapshot the faulted station's counter row, so a phase's counter change is end minus start.
 * m_owed is sized from the usable list at construction, and later meters go uncounted.
 */
#include "SoakLedger.h"

#include "LinkEngine.h"

SoakLedger::SoakLedger(LinkEngine* engine)
    : m_engine(engine), m_owed(engine->state().usableList.size(), 0)
{
}

void SoakLedger::beginPhase(int minute, const QString& label, int station)
{
    // Closing first reads one phase's end counters at the same moment the next phase's start
    // counters are read.
    endPhase();
    Phase phase;
    phase.minute = minute;
    phase.label = label;
    phase.station = station;
    phase.countsAtStart = countsOf(station);
    m_phases << phase;
    m_phaseOpen = true;
}

void SoakLedger::endPhase()
{
    if (!m_phaseOpen)
        return;
    m_phases.last().countsAtEnd = countsOf(m_phases.last().station);
    m_phaseOpen = false;
}

void SoakLedger::step()
{
    ++m_steps;
    const QList<int>& usable = m_engine->state().usableList;
    const MeterTables& tables = m_engine->tables();
    Phase* phase = m_phaseOpen ? &m_phases.last() : nullptr;
    if (phase)
        ++phase->steps;
    for (int i = 0; i < usable.size() && i < m_owed.size(); ++i) {
        // A meter owes only when its status row exists, reads "OK" and it has been polled.
        const bool answering = i < tables.status.size() &&
                               tables.status[i].sts == QLatin1String("OK") &&
                               tables.monitoring[i].polled;
        if (answering) {
            ++m_owed[i];
            continue;
        }
        ++m_skipped;
        if (!phase)
            continue;
        if (usable[i] == phase->station) {
            ++phase->skippedFaulted;
        } else {
            ++phase->skippedOthers;
            ++phase->othersByStation[usable[i]];
        }
    }
}

qint64 SoakLedger::owedTotal() const
{
    qint64 total = 0;
    for (qint64 lines : m_owed)
        total += lines;
    return total;
}

SoakLedger::Counts SoakLedger::countsOf(int station) const
{
    Counts counts{};
    const int index = int(m_engine->state().usableList.indexOf(station));
    const QList<CounterRow>& rows = m_engine->tables().counters;
    // A station not in the usable list, such as the warm-up's 0, or one without a counter row,
    // gives all-zero counts.
    if (index < 0 || index >= rows.size())
        return counts;
    for (int c = 0; c < CounterRow::CounterCount; ++c)
        counts[size_t(c)] = rows[index].counts[c].toInt();
    return counts;
}
