#pragma once

#include "SimRegisters.h"

#include <QtGlobal>

/// The live process behind one meter's registers: the working SV from the local set values
/// or the running pattern, PV as a first-order lag towards it, MV from a proportional law,
/// high alarms and auto-tuning. Deterministic: time only enters through step().
class SimProcess
{
public:
    struct Params
    {
        int lagMs = 30000;      // time constant of PV following the working SV
        int autoTuneMs = 20000; // auto-tuning ends by itself after this long
    };

    SimProcess() = default;
    explicit SimProcess(Params params) : m_params(params) {}

    /// Reacts to a register just written from outside (the line or the control channel);
    /// old is the value the register held before.
    void written(SimRegisters& regs, int address, int old);

    /// Advances the process by dtMs (0 only refreshes the derived registers).
    void step(SimRegisters& regs, qint64 dtMs);

private:
    struct Working
    {
        int sv = 0;
        int target = 0;
        int segment = 0;
        int segmentLeft = 0; // time left in the running segment, in pattern time units
    };

    struct Position
    {
        bool inside = false; // false once past the last used segment
        Working working;
        qint64 totalMs = 0; // length of the whole pattern, when past its end
    };

    Working workingSv(SimRegisters& regs, qint64 dtMs);
    Working runPattern(SimRegisters& regs, qint64 dtMs);
    Position patternAt(const SimRegisters& regs, qint64 t) const;
    void startPattern(const SimRegisters& regs);
    void updateOutputs(SimRegisters& regs, int sv) const;

    Params m_params{};
    double m_pv = 0;
    qint64 m_programMs = 0;
    int m_programStart = 0;
    qint64 m_autoTuneLeftMs = 0;
};
