#include "SoakFaults.h"

namespace {

struct ModeEntry
{
    const char* mode;
    QStringList args;
};

// A delay past the 500 ms reply time-out: the reply arrives after its request was given up,
// which tests the dropping of late bytes as well as the time-out itself.
const ModeEntry kModes[] = {
    {"silent", {}}, {"ng", {}},      {"badsum", {}},
    {"split", {}},  {"garbage", {}}, {"delay", {QStringLiteral("520")}},
};
constexpr int kModeCount = int(sizeof kModes / sizeof kModes[0]);

} // namespace

QString SoakFault::setCommand() const
{
    return QStringLiteral("fault %1 %2").arg(station).arg(label());
}

QString SoakFault::clearCommand() const
{
    return QStringLiteral("fault %1 none").arg(station);
}

QString SoakFault::label() const
{
    return (QStringList{mode} + args).join(QLatin1Char(' '));
}

SoakFault SoakFault::forMinute(int n, int stations)
{
    const ModeEntry& entry = kModes[n % kModeCount];
    SoakFault fault;
    fault.mode = QString::fromLatin1(entry.mode);
    fault.args = entry.args;
    // Steps of 37 through stations 2..N visit every one of them before any comes again
    // whenever 37 and N - 1 share no factor (98 for a full line); consecutive faults land
    // far apart on the line.
    const int others = qMax(1, stations - 1);
    fault.station = 2 + (n * 37) % others;
    return fault;
}
