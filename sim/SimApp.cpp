/*
 * Wires the simulator together: the bus with the configured checksum length, the line over that
 * bus and the control channel with hooks back into this object. It also builds the console, which
 * hands each command line to the control channel, and adds one meter per configured station. start
 * installs signal handling and opens the line before the console and the timer run. tick advances
 * every meter by real elapsed time unless the process is frozen. A signal or a lost controller
 * quits the application.
 */
#include "SimApp.h"

#include "SimDefaults.h"

#include <QCoreApplication>

// m_line and m_control receive m_bus, which is declared before them and is therefore built first.
SimApp::SimApp(const SimConfig& config, QObject* parent)
    : QObject(parent), m_config(config), m_bus(config.checksumLength),
      m_line(m_bus, config.line, config.log), m_control(m_bus, hooks()),
      m_console([this](const QString& line) { return m_control.execute(line); })
{
    for (const SimStationConfig& station : m_config.stations)
        addStation(station);
    connect(&m_tick, &QTimer::timeout, this, &SimApp::tick);
    connect(&m_signals, &SimSignals::received, qApp, &QCoreApplication::quit);
    connect(&m_console, &SimConsole::controllerGone, qApp, &QCoreApplication::quit);
}

void SimApp::addStation(const SimStationConfig& station)
{
    SimProcess::Params params;
    params.lagMs = m_config.lagSeconds * 1000;
    params.autoTuneMs = m_config.autoTuneSeconds * 1000;
    auto meter = std::make_unique<SimMeter>(station.address, params);
    SimDefaults::apply(*meter, m_config.checksumLength, m_config.line);
    if (station.model)
        meter->setModel(*station.model);
    for (const auto& [address, value] : station.registers)
        meter->write(address, value);
    if (station.fault)
        meter->setFault(*station.fault);
    // The zero step runs before the meter joins the bus, so it has stepped once before any request
    // or tick can reach it.
    meter->step(0);
    m_bus.add(std::move(meter));
}

SimControl::Hooks SimApp::hooks()
{
    SimControl::Hooks hooks;
    hooks.hangup = [this] { m_line.close(); };
    hooks.reopen = [this](QString* error) {
        return m_line.open(m_config.linkPath, error) ? m_line.path() : QString();
    };
    hooks.quit = [] { QCoreApplication::quit(); };
    hooks.process = [this](bool run) {
        m_processRuns = run;
        m_sinceTick.restart(); // frozen time does not count
    };
    return hooks;
}

bool SimApp::start(QString* error)
{
    if (!m_signals.install(error) || !m_line.open(m_config.linkPath, error))
        return false;
    SimConsole::writeLine(m_line.path());
    m_console.start();
    m_sinceTick.start();
    if (m_config.tickMs > 0)
        m_tick.start(m_config.tickMs);
    return true;
}

void SimApp::tick()
{
    // Real elapsed time, so the process keeps pace with the wall clock when ticks are late.
    const qint64 dtMs = m_sinceTick.restart();
    if (m_processRuns)
        m_bus.step(dtMs);
}
