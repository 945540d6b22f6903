#pragma once

#include <QByteArray>

class SimMeter;

/// The register set and model text a station gets when nothing else is configured. Stations
/// cycle through four kinds, so a default line shows some variety: station 1 (and 5, 9, ...)
/// a Celsius meter with one decimal, 2 a voltage input with two decimals, 3 a Fahrenheit
/// meter without decimals, 4 one running a short pattern in seconds.
class SimDefaults
{
public:
    static void apply(SimMeter& meter);
    static QByteArray model(int station);
};
