#include "SimDefaults.h"

#include "SimMeter.h"

#include <initializer_list>
#include <utility>

namespace {

struct Kind
{
    const char* model;
    int inp, unit, dpp;
    int pv, sv1, sv2, sv3, alarm;
    int rangeHigh, rangeLow;
    bool program;
};

const Kind kinds[] = {
    {"TQ1-A", 2, 0, 1, 250, 1500, 1000, 500, 1000, 4000, 0, false},
    {"TQ3-V", 30, 0, 2, 250, 750, 500, 250, 700, 1000, 0, false},
    {"TQ1-F", 2, 1, 0, 77, 302, 212, 122, 250, 752, 32, false},
    {"TQ5-P", 2, 0, 1, 250, 1500, 1000, 500, 1000, 4000, 0, true},
};

const Kind& kindOf(int station)
{
    return kinds[(qMax(1, station) - 1) % 4];
}

void writeAll(SimMeter& meter, std::initializer_list<std::pair<int, int>> values)
{
    for (const auto& [address, value] : values)
        meter.write(address, value);
}

} // namespace

QByteArray SimDefaults::model(int station)
{
    return kindOf(station).model + QByteArray::number(qMax(0, station - 1)).rightJustified(5, '0');
}

void SimDefaults::apply(SimMeter& meter)
{
    const Kind& k = kindOf(meter.station());
    meter.setModel(model(meter.station()));
    writeAll(meter, {{610, k.inp},
                     {611, k.unit},
                     {614, k.dpp},
                     {612, k.rangeHigh},
                     {613, k.rangeLow},
                     {615, k.rangeHigh},
                     {616, k.rangeLow}});
    writeAll(meter, {{1, k.pv}, {3, k.sv1}, {8, 1}});
    writeAll(meter, {{300, 1}, {301, k.sv1}, {302, k.sv2}, {303, k.sv3}});
    // PID sets: P in tenths of a percent of span, I and D in seconds.
    for (int set = 0; set < 3; ++set)
        writeAll(meter, {{310 + 10 * set, 50},
                         {311 + 10 * set, 240},
                         {312 + 10 * set, 60},
                         {313 + 10 * set, 500},
                         {314 + 10 * set, 50},
                         {315 + 10 * set, 240},
                         {316 + 10 * set, 60}});
    writeAll(meter, {{410, 1}, {413, 5}, {416, k.alarm}});
    writeAll(meter,
             {{500, 0}, {501, k.rangeHigh}, {502, k.rangeLow}, {511, 3}, {515, meter.station()}});
    writeAll(meter, {{602, 20}, {604, 5}, {607, 1000}, {608, 0}});

    // A pattern in seconds that a demo sees run through in under a minute, then repeat:
    // up to SV2, hold, down to SV3.
    writeAll(meter, {{200, 0}, {201, 0}, {202, k.pv}, {223, 1}, {224, 1}, {225, 0}});
    writeAll(meter, {{203, k.sv2}, {204, 20}, {205, k.sv2}, {206, 10}, {207, k.sv3}, {208, 20}});
    for (int segment = 4; segment <= 10; ++segment)
        writeAll(meter, {{201 + 2 * segment, 0}, {202 + 2 * segment, -1}});

    if (k.program)
        writeAll(meter, {{100, 1}, {101, 1}});
}
