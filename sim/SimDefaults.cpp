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
    int scaleHigh, scaleLow;
    bool program;
};

const Kind kinds[] = {
    {"TQ1-A", 2, 0, 1, 250, 1500, 1000, 500, 1000, 4000, 0, false},
    {"TQ3-V", 30, 0, 2, 250, 750, 500, 250, 700, 1000, 0, false},
    {"TQ1-F", 2, 1, 0, 77, 302, 212, 122, 250, 752, 32, false},
    {"TQ5-P", 2, 0, 1, 250, 1500, 1000, 500, 1000, 4000, 0, true},
};

// Parameters that differ between the kinds, one value per kind in the order of kinds[].
// Values shown with the meter's decimals are raw register values in those decimals: one for
// TQ1-A and TQ5-P, two for TQ3-V, none for TQ1-F.
struct PerKind
{
    int address;
    int values[4];
};

const PerKind perKind[] = {
    {104, {1000, 0, 1000, 0}},     // ARW: 100.0 %, or 0 = automatic
    {318, {1300, 300, 250, 1300}}, // 1.RP: PID set 1 below this SV, set 2 above
    {328, {2700, 700, 500, 2700}}, // 2.RP: PID set 3 above this SV
    {400, {10, 0, 15, 20}},        // HBA1 in amperes; TQ3 has no heater-break alarm
    {401, {1, 0, 2, 2}},           // H1DB
    {403, {0, 0, 0, 20}},          // HBA2: only the two-output program meter uses it
    {404, {0, 0, 0, 2}},           // H2DB
    {412, {0, 0, 0, 1}},           // A3TY: over-temperature guard on the program meter only
    {417, {2000, 900, 400, 2000}}, // AL-2, a second high alarm above AL-1 and SV1
    {418, {0, 0, 0, 3500}},        // AL-3
    {600, {0, 2, 1, 0}},           // OUT type code
    {604, {5, 10, 2, 5}},          // HYS
    // A voltage input measures 1..5 V and shows it on the scale SL-H..SL-L; the others
    // measure what they show.
    {612, {4000, 500, 752, 4000}}, // FR-H
    {613, {0, 100, 32, 0}},        // FR-L
};

int kindIndex(int station)
{
    return (qMax(1, station) - 1) % 4;
}

void writeAll(SimMeter& meter, std::initializer_list<std::pair<int, int>> values)
{
    for (const auto& [address, value] : values)
        meter.write(address, value);
}

// The meter's own code for its line speed; speeds above 9600 have none of their own and show
// as the highest one.
int baudCode(int baud)
{
    switch (baud) {
    case 600:
        return 0;
    case 1200:
        return 1;
    case 2400:
        return 2;
    case 4800:
        return 3;
    default:
        return 4;
    }
}

// The meter's own code for its parity: 0 none, 1 even, 2 odd.
int parityCode(char parity)
{
    return parity == 'E' ? 1 : parity == 'O' ? 2 : 0;
}

} // namespace

QByteArray SimDefaults::model(int station)
{
    return kinds[kindIndex(station)].model +
           QByteArray::number(qMax(0, station - 1)).rightJustified(5, '0');
}

void SimDefaults::apply(SimMeter& meter, int checksumLength, const SimLineSettings& line)
{
    const int index = kindIndex(meter.station());
    const Kind& k = kinds[index];
    meter.setModel(model(meter.station()));
    writeAll(meter, {{610, k.inp},
                     {611, k.unit},
                     {614, k.dpp},
                     {615, k.scaleHigh},
                     {616, k.scaleLow},
                     {617, 0},
                     {618, 0},
                     {619, 1}});
    writeAll(meter, {{1, k.pv}, {3, k.sv1}, {8, 1}});
    writeAll(meter, {{102, 0}, {103, 0}, {106, 0}, {108, 0}, {109, 0}, {110, 0}});
    writeAll(meter, {{300, 1}, {301, k.sv1}, {302, k.sv2}, {303, k.sv3}, {305, 0}, {306, 0}});
    // PID sets: P in tenths of a percent of span, I and D in seconds.
    for (int set = 0; set < 3; ++set)
        writeAll(meter, {{310 + 10 * set, 50},
                         {311 + 10 * set, 240},
                         {312 + 10 * set, 60},
                         {313 + 10 * set, 500},
                         {314 + 10 * set, 50},
                         {315 + 10 * set, 240},
                         {316 + 10 * set, 60},
                         {317 + 10 * set, 0}});
    // Alarm dead bands in tenths; alarm 1 is a high alarm below the first SV, so a demo sees it
    // come on as PV rises.
    writeAll(meter, {{410, 1}, {411, 1}, {413, 5}, {414, 10}, {415, 10}, {416, k.alarm}});
    // Retransmission of PV over the display range. The communication registers describe the
    // line this simulator speaks: P-RS 0 without a checksum, 1 with one.
    writeAll(meter, {{500, 1},
                     {501, k.scaleHigh},
                     {502, k.scaleLow},
                     {510, checksumLength > 0 ? 1 : 0},
                     {511, baudCode(line.baud)},
                     {512, parityCode(line.parity)},
                     {513, line.stopBits},
                     {514, line.dataBits},
                     {515, meter.station()},
                     {516, 0}});
    // Remote SV from a 1..5 V signal (thousandths of a volt) over the display range.
    writeAll(meter,
             {{520, 5000}, {521, 1000}, {522, k.scaleHigh}, {523, k.scaleLow}, {524, 0}, {525, 0}});
    // Reverse (heating) action, cycle times in seconds, output limits in tenths of a percent.
    writeAll(meter, {{601, 0}, {602, 20}, {603, 20}, {605, 0}, {606, 0}, {607, 1000}, {608, 0}});
    for (const PerKind& entry : perKind)
        meter.write(entry.address, entry.values[index]);

    // A pattern in seconds that a demo sees run through in under a minute, then repeat:
    // up to SV2, hold, down to SV3.
    writeAll(meter, {{200, 0}, {201, 0}, {202, k.pv}, {223, 1}, {224, 1}, {225, 0}});
    writeAll(meter, {{203, k.sv2}, {204, 20}, {205, k.sv2}, {206, 10}, {207, k.sv3}, {208, 20}});
    for (int segment = 4; segment <= 10; ++segment)
        writeAll(meter, {{201 + 2 * segment, 0}, {202 + 2 * segment, -1}});

    if (k.program)
        writeAll(meter, {{100, 1}, {101, 1}});
}
