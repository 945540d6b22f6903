#pragma once

#include "SimFault.h"
#include "SimProcess.h"
#include "SimRegisters.h"

#include <QByteArray>

/// One simulated meter: its station address, model text, register bank, live process and
/// the fault it currently shows on the line.
class SimMeter
{
public:
    explicit SimMeter(int station) : SimMeter(station, SimProcess::Params()) {}
    SimMeter(int station, SimProcess::Params params);

    int station() const { return m_station; }

    /// At most 10 characters: longer texts are cut, shorter ones are kept as they are, so a
    /// meter can send a short model text (blanks until a model is set).
    QByteArray model() const { return m_model; }
    void setModel(const QByteArray& model);

    int value(int address) const { return m_registers.get(address); }
    /// Stores a value and lets the process react as the meter would to the same write.
    /// Nothing here refuses read-only registers: that is the protocol's business.
    void write(int address, int value);

    void step(qint64 dtMs) { m_process.step(m_registers, dtMs); }

    SimFault fault() const { return m_fault; }
    void setFault(const SimFault& fault) { m_fault = fault; }

private:
    int m_station;
    QByteArray m_model;
    SimRegisters m_registers;
    SimProcess m_process;
    SimFault m_fault;
};
