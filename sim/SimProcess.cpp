/*
 * Drives one meter's live registers: written() reacts to outside writes of PV, the program command
 * and auto-tuning, and step() advances time. Each step picks the working SV in local, remote or
 * program mode and publishes it. It then moves PV along a first-order lag and recomputes MV and
 * the three high alarms. Program time lives in m_programMs and is read against the segment
 * registers on every step, so segment edits take effect at once.
 */
#include "SimProcess.h"

#include <QtMath>
#include <cmath>

namespace {

void setBits(SimRegisters& regs, int address, int bits, bool on)
{
    const int word = regs.get(address);
    regs.set(address, on ? (word | bits) : (word & ~bits));
}

} // namespace

void SimProcess::written(SimRegisters& regs, int address, int old)
{
    const int value = regs.get(address);
    switch (address) {
    // A PV written from outside also moves the lag state, so the next step continues from it
    // rather than from the old value.
    case SimReg::NPV:
        m_pv = value;
        break;
    case SimReg::PROG:
        // Only a change to 1 restarts the pattern; writing 1 again while it runs keeps its time.
        if (value == 1 && old != 1)
            startPattern(regs);
        break;
    case SimReg::AT:
        // Any non-zero command starts (or restarts) auto-tuning; 0 aborts it at once.
        m_autoTuneLeftMs = value != 0 ? m_params.autoTuneMs : 0;
        setBits(regs, SimReg::MODSTS, SimReg::MODSTS_AUTOTUNE, value != 0);
        break;
    default:
        break;
    }
}

void SimProcess::step(SimRegisters& regs, qint64 dtMs)
{
    dtMs = qMax<qint64>(0, dtMs);
    // The status bit is only touched when auto-tuning ends, so a bit set by hand through the
    // control channel stays for tests of the display.
    if (m_autoTuneLeftMs > 0) {
        m_autoTuneLeftMs -= dtMs;
        if (m_autoTuneLeftMs <= 0) {
            m_autoTuneLeftMs = 0;
            regs.set(SimReg::AT, 0);
            setBits(regs, SimReg::MODSTS, SimReg::MODSTS_AUTOTUNE, false);
        }
    }

    const Working working = workingSv(regs, dtMs);
    regs.set(SimReg::NSV, working.sv);
    regs.set(SimReg::SSV, working.target);
    regs.set(SimReg::STEPNO, working.segment);
    regs.set(SimReg::BRSEGT, working.segmentLeft);

    // Example: lagMs 30000 and dtMs 1000 give reach 1 - e^(-1/30), about 0.033, so a PV at 0 moves
    // about 33 towards an SV of 1000.
    if (dtMs > 0) {
        const double reach =
            m_params.lagMs > 0 ? 1.0 - std::exp(-double(dtMs) / m_params.lagMs) : 1.0;
        m_pv += (working.sv - m_pv) * reach;
        regs.set(SimReg::NPV, qBound(-32768, qRound(m_pv), 32767));
    }
    updateOutputs(regs, working.sv);
}

SimProcess::Working SimProcess::workingSv(SimRegisters& regs, qint64 dtMs)
{
    switch (regs.get(SimReg::MOD)) {
    case 1: {
        if (regs.get(SimReg::PROG) == 1)
            return runPattern(regs, dtMs);
        const int start = regs.get(SimReg::PTN_SSV);
        return {start, start, 0, 0};
    }
    case 2: {
        const int remote = regs.get(SimReg::NRSV);
        return {remote, remote, 0, 0};
    }
    default: {
        const int number = regs.get(SimReg::SVNO);
        // SVNO 2 and 3 select SV1+1 and SV1+2; any other number falls back to SV1.
        const int sv = regs.get(SimReg::SV1 + (number == 2 || number == 3 ? number - 1 : 0));
        return {sv, sv, 0, 0};
    }
    }
}

void SimProcess::startPattern(const SimRegisters& regs)
{
    m_programMs = 0;
    // Start modes PV1 and PV2 both start the ramp from the present PV.
    m_programStart = regs.get(SimReg::PTN_STC) == 0 ? regs.get(SimReg::PTN_SSV) : qRound(m_pv);
}

SimProcess::Position SimProcess::patternAt(const SimRegisters& regs, qint64 t) const
{
    // PTN_TMU 0 counts segment times in minutes, anything else in seconds.
    const qint64 unitMs = regs.get(SimReg::PTN_TMU) == 0 ? 60000 : 1000;
    int from = m_programStart;
    qint64 begin = 0;
    int last = 0;
    for (int k = 1; k <= 10; ++k) {
        const int time = regs.get(SimReg::segmentTime(k));
        if (time < 0)
            break;
        const int to = regs.get(SimReg::segmentSv(k));
        const qint64 length = time * unitMs;
        // A segment of time 0 has no length and is passed over. Example: from 100 to 200 over 10
        // minutes, t at 150000 ms gives SV 125 and 8 minutes left (7.5 rounded up).
        if (t < begin + length) {
            const qint64 in = t - begin;
            const int sv = from + static_cast<int>(qint64(to - from) * in / length);
            const int left = static_cast<int>((length - in + unitMs - 1) / unitMs);
            return {true, {sv, to, k, left}, 0};
        }
        begin += length;
        from = to;
        last = k;
    }
    // Past the end, the last target is held, the last used segment is named and the pattern length
    // is reported for repeating.
    return {false, {from, from, last, 0}, begin};
}

SimProcess::Working SimProcess::runPattern(SimRegisters& regs, qint64 dtMs)
{
    m_programMs += dtMs;
    const Position position = patternAt(regs, m_programMs);
    if (position.inside)
        return position.working;
    switch (regs.get(SimReg::PTN_JC)) {
    case 0: { // reset: the program stops and the meter shows the start SV again
        regs.set(SimReg::PROG, 0);
        m_programMs = 0;
        const int start = regs.get(SimReg::PTN_SSV);
        return {start, start, 0, 0};
    }
    case 1: // repeat, keeping the overshoot so the cycle time does not drift
        if (position.totalMs > 0) {
            // Example: a 600000 ms pattern at 610000 ms carries on at 10000 ms in the next cycle.
            m_programMs %= position.totalMs;
            return patternAt(regs, m_programMs).working;
        }
        break;
    default:
        break;
    }
    // Any other end mode holds at the end; pinning the time there keeps it from growing while it
    // stays.
    m_programMs = position.totalMs;
    return position.working;
}

void SimProcess::updateOutputs(SimRegisters& regs, int sv) const
{
    const int pv = regs.get(SimReg::NPV);
    // In manual the output is whatever was set by hand.
    if (!(regs.get(SimReg::MODSTS) & SimReg::MODSTS_MANUAL)) {
        const int band = regs.get(SimReg::P1);
        const qint64 error = qint64(sv) - pv;
        // P1 is the band for full output, so band 50 and error 10 give MV 200 of 1000; a band of 0
        // or below becomes on/off.
        const int mv = band > 0
                           ? static_cast<int>(qBound(qint64(0), error * 1000 / band, qint64(1000)))
                           : (error > 0 ? 1000 : 0);
        regs.set(SimReg::MVOUT, mv);
        regs.set(SimReg::CH1OUT, mv);
        regs.set(SimReg::OUT1, mv);
    }
    int alarms = 0;
    for (int i = 0; i < 3; ++i)
        if (regs.get(SimReg::A1TY + i) != 0 && pv > regs.get(SimReg::AL1 + i))
            alarms |= 1 << i;
    // Bits 0 to 2 carry alarms 1 to 3; the rest of ALMSTS is kept.
    regs.set(SimReg::ALMSTS, (regs.get(SimReg::ALMSTS) & ~7) | alarms);
}
