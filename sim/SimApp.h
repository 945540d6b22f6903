#pragma once

#include "SimBus.h"
#include "SimConfig.h"
#include "SimConsole.h"
#include "SimControl.h"
#include "SimLine.h"
#include "SimSignals.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

/// The running simulator: builds the meters from the configuration, opens the line, steps
/// the process and serves the control channel.
class SimApp : public QObject
{
    Q_OBJECT

public:
    explicit SimApp(const SimConfig& config, QObject* parent = nullptr);

    /// Opens the line and prints its path as the first line on stdout.
    bool start(QString* error);

private:
    void addStation(const SimStationConfig& station);
    void tick();
    SimControl::Hooks hooks();

    SimConfig m_config;
    SimBus m_bus;
    SimLine m_line;
    SimControl m_control;
    SimConsole m_console;
    SimSignals m_signals;
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    bool m_processRuns = true;
};
