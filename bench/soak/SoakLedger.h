#pragma once

#include "MeterTables.h"

#include <QList>
#include <QMap>
#include <QString>
#include <array>

class LinkEngine;

/// The soak's account of the data lines the recorder owes. At every recording step each usable
/// meter owes one line, except a meter whose latest exchange failed (status other than "OK"):
/// the recorder skips such a meter by design, and that is what a fault legitimately costs.
/// The skipped lines are booked to the phase (warm-up or fault minute) in which they fell,
/// apart for the faulted station and for the others.
class SoakLedger
{
public:
    using Counts = std::array<int, CounterRow::CounterCount>;

    struct Phase
    {
        int minute = 0;
        QString label;   ///< "warm-up" or the fault, as "delay 520"
        int station = 0; ///< the faulted station; 0 in the warm-up
        int steps = 0;
        qint64 skippedFaulted = 0;         ///< lines the faulted station did not owe
        qint64 skippedOthers = 0;          ///< lines other stations did not owe
        QMap<int, qint64> othersByStation; ///< the same, per station
        Counts countsAtStart{};            ///< the faulted station's counters
        Counts countsAtEnd{};
    };

    explicit SoakLedger(LinkEngine* engine);

    /// Closes the running phase and opens the next one.
    void beginPhase(int minute, const QString& label, int station);
    /// Closes the running phase (its counters are read now).
    void endPhase();
    /// One recording step, booked right after the recorder took it, from the same tables.
    void step();

    int steps() const { return m_steps; }
    /// The lines owed per usable meter, in the order of the usable list.
    const QList<qint64>& owed() const { return m_owed; }
    qint64 owedTotal() const;
    qint64 skippedTotal() const { return m_skipped; }
    const QList<Phase>& phases() const { return m_phases; }

private:
    Counts countsOf(int station) const;

    LinkEngine* m_engine; // only read; its table accessor is not const
    QList<qint64> m_owed;
    QList<Phase> m_phases;
    int m_steps = 0;
    qint64 m_skipped = 0;
    bool m_phaseOpen = false;
};
