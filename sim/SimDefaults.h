#pragma once

#include "SimLineSettings.h"

#include <QByteArray>

class SimMeter;

/// The register set and model text a station gets when nothing else is configured. Stations
/// cycle through four kinds, so a default line shows some variety: station 1 (and 5, 9, ...)
/// a Celsius meter with one decimal, 2 a voltage input with two decimals, 3 a Fahrenheit
/// meter without decimals, 4 one running a short pattern in seconds. Every parameter register
/// gets a value, so a parameter screen shows a whole meter.
class SimDefaults
{
public:
    /// checksumLength (0 for STD, 2 for SUM) and line are those of the line the meter answers
    /// on, so the meter's communication registers tell the truth about it.
    static void apply(SimMeter& meter, int checksumLength, const SimLineSettings& line);
    static QByteArray model(int station);
};
