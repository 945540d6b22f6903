/*
 * Builds a meter with a model of ten blanks and passes each write to a valid address on to the
 * process, together with the value it replaced.
 */
#include "SimMeter.h"

SimMeter::SimMeter(int station, SimProcess::Params params)
    : m_station(station), m_model(10, ' '), m_process(params)
{
}

void SimMeter::setModel(const QByteArray& model)
{
    m_model = model.left(10);
}

void SimMeter::write(int address, int value)
{
    if (!SimRegisters::valid(address))
        return;
    const int old = m_registers.get(address);
    m_registers.set(address, value);
    m_process.written(m_registers, address, old);
}
