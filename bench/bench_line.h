#pragma once

#include "LinkEngine.h"
#include "TqsimProcess.h"

#include <QStringList>
#include <cstdio>

/// Starts tqsim for the stations at baud with the SUM protocol; says why on stderr when it
/// cannot, naming the benchmark.
inline bool startSimulator(TqsimProcess& sim, const QString& stations, int baud, const char* bench)
{
    if (sim.start({QStringLiteral("--stations"), stations, QStringLiteral("--protocol"),
                   QStringLiteral("SUM"), QStringLiteral("--baud"), QString::number(baud)},
                  false))
        return true;
    std::fprintf(stderr, "%s: could not start %s\n", bench, qPrintable(TqsimProcess::program()));
    return false;
}

/// Points the engine at the simulator's line: its port at baud, SUM, these usable stations.
inline void attachToSimulator(LinkEngine& engine, const TqsimProcess& sim, int baud,
                              const QList<int>& usable)
{
    PortSettings settings;
    settings.port = sim.path;
    settings.baud = QString::number(baud);
    settings.protocol = QStringLiteral("SUM");
    engine.setPortSettings(settings);
    engine.setUsableList(usable);
}
