// The soak of TQ: its main window opens the line to 99 meters of tqsim at 9600 baud, starts the
// trend graph and the recorder (one line per meter every second, one file per meter) and keeps
// polling for N minutes (30 by default). The first minute is a warm-up; from then on a fault
// moves to another station every minute (silent, NG, bad checksum, split reply, garbage before
// the reply, a reply 520 ms late) and the previous one is cleared.
//
// TQ goes online and records only on an operator's click, so the window lives in this process
// and the soak clicks for it, as the end-to-end tests do: the memory and descriptor figures
// are this process's, which holds TQ whole and nothing else of weight.
//
// Memory is read after the warm-up and at the end; the trend graph grows by design (three
// points a second). The lines in the data files are compared with the lines owed: one per
// meter and recording step, except for a meter whose latest exchange had failed, which the
// recorder skips by design; those skipped lines are shown per fault minute.
#include "AppDir.h"
#include "DataLineCount.h"
#include "DataRecorder.h"
#include "LinkEngine.h"
#include "ProcessFigures.h"
#include "SettingsFile.h"
#include "SoakFaults.h"
#include "SoakLedger.h"
#include "TqLineSettings.h"
#include "TqsimProcess.h"
#include "TrendGraph.h"
#include "bench_line.h"
#include "bench_wait.h"
#include "frmTQ_Main.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

constexpr int kMeters = 99;
constexpr int kBaud = 9600; // the fastest rate TQ's port dialog offers
constexpr int kMinuteMs = 60 * 1000;
constexpr int kOnlineMs = 5 * kMinuteMs; // identification, then one poll of every meter
constexpr int kForeverMs = 24 * 60 * kMinuteMs;
const QString kPrefix = QStringLiteral("TQ");

struct Options
{
    int minutes = 30;
    QString appDir;
    bool trend = true;
};

std::optional<Options> parseOptions(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    parser.addOptions({
        {"minutes", "minutes of recording, the warm-up minute included (at least 2)", "N"},
        {"appdir", "TQ's application folder for the run; its data folder must be empty", "DIR"},
        {"no-trend", "leave the trend graph stopped, to tell its share of the memory apart"},
    });
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    Options options;
    if (parser.isSet("minutes")) {
        bool ok = false;
        options.minutes = parser.value("minutes").toInt(&ok);
        if (!ok || options.minutes < 2 || options.minutes > 24 * 60) {
            *error = QStringLiteral("--minutes must be a whole number 2..1440");
            return std::nullopt;
        }
    }
    options.trend = !parser.isSet("no-trend");
    options.appDir = parser.value("appdir");
    if (options.appDir.isEmpty()) {
        *error = QStringLiteral("--appdir DIR is required");
        return std::nullopt;
    }
    return options;
}

struct Figures
{
    qint64 rssKb = -1;
    int fds = -1;
    qint64 heapKb = -1;

    static Figures now()
    {
        return {ProcessFigures::residentKb(), ProcessFigures::openDescriptors(),
                ProcessFigures::heapInUseKb()};
    }
    double rssMb() const { return rssKb / 1024.0; }
};

int fail(const QString& message)
{
    std::fprintf(stderr, "soak_tq: %s\n", qPrintable(message));
    return 1;
}

// One line per phase, ended by the memory figures at the phase's end.
void printPhase(const SoakLedger::Phase& phase, const Figures& atEnd)
{
    const auto delta = [&phase](CounterRow::Counter counter) {
        return phase.countsAtEnd[size_t(counter)] - phase.countsAtStart[size_t(counter)];
    };
    // Which other stations failed, and for how many steps: "(2: 60, 40: 3)".
    QStringList others;
    for (auto it = phase.othersByStation.cbegin(); it != phase.othersByStation.cend(); ++it)
        others << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    const QString byStation =
        others.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(others.join(", "));
    const QString memory = QStringLiteral("; rss MB %1, heap in use MB %2")
                               .arg(atEnd.rssMb(), 0, 'f', 1)
                               .arg(atEnd.heapKb / 1024.0, 0, 'f', 1);
    if (phase.station == 0) {
        std::printf("soak: minute %d, %s: %d steps; lines skipped: %lld%s%s\n", phase.minute,
                    qPrintable(phase.label), phase.steps, phase.skippedOthers,
                    qPrintable(byStation), qPrintable(memory));
        return;
    }
    std::printf("soak: minute %d, %s on station %d: %d steps; its counters: OK +%d, NG +%d, "
                "Time Over +%d, CRC Error +%d; lines skipped: station %d %lld, others %lld%s%s\n",
                phase.minute, qPrintable(phase.label), phase.station, phase.steps,
                delta(CounterRow::Ok), delta(CounterRow::Ng), delta(CounterRow::TimeOver),
                delta(CounterRow::CrcError), phase.station, phase.skippedFaulted,
                phase.skippedOthers, qPrintable(byStation), qPrintable(memory));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString error;
    const std::optional<Options> options = parseOptions(QApplication::arguments(), &error);
    if (!options)
        return fail(error);

    // ---- the scratch application folder -------------------------------------------------
    const QString appDir = QDir(options->appDir).absolutePath();
    const QString data = appDir + QStringLiteral("/data");
    if (!QDir(data).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        return fail(QStringLiteral("%1 holds files of an earlier run").arg(data));
    // TQ's default data folder lies under the home folder: keep the real one out of the run.
    const QString home = appDir + QStringLiteral("/home");
    if (!QDir().mkpath(data) || !QDir().mkpath(home))
        return fail(QStringLiteral("cannot make %1").arg(data));
    qputenv("HOME", QFile::encodeName(home));

    QElapsedTimer runClock;
    runClock.start();
    TqsimProcess sim;
    if (!startSimulator(sim, QStringLiteral("1-%1").arg(kMeters), kBaud, "soak_tq"))
        return 1;
    // No meter in program mode: there a stopped program halts its recording by design, which
    // would blur what the faults cost.
    for (int station = 1; station <= kMeters; ++station)
        if (sim.command(QStringLiteral("set %1 100 0").arg(station)) != QLatin1String("ok"))
            return fail(QStringLiteral("tqsim refused the mode of station %1").arg(station));
    if (!writeLineSettings(appDir, sim.path, kBaud, kMeters) ||
        !SettingsFile::writeLines(DataRecorder::settingsPath(),
                                  {"Yes", "1", "sec", data, kPrefix, "0", "0", "0"}))
        return fail(QStringLiteral("cannot write the settings under %1").arg(appDir));

    // ---- TQ online, every meter polled once ---------------------------------------------
    frmTQ_Main window;
    window.show();
    LinkEngine* engine = window.engine();
    DataRecorder* recorder = window.recorder();
    auto* portOpen = window.findChild<QAction*>(QStringLiteral("mSetPortOpen"));
    auto* saveStart = window.findChild<QPushButton*>(QStringLiteral("btnDSave_Start"));
    auto* trend = window.findChild<TrendGraph*>(QStringLiteral("picTrend"));
    auto* graphTimer = window.findChild<QTimer*>(QStringLiteral("tmrDispGraph"));
    QPushButton* graphStart =
        trend ? trend->findChild<QPushButton*>(QStringLiteral("btnStart")) : nullptr;
    if (!portOpen || !saveStart || !trend || !graphTimer || !graphStart)
        return fail(QStringLiteral("the main window lacks a control the soak drives"));
    if (recorder->settings().folder != data || !recorder->isEnabled())
        return fail(QStringLiteral("TQ did not take the data-save settings"));

    portOpen->trigger();
    if (!waitFor([&] { return engine->isOnline(); }, kOnlineMs))
        return fail(QStringLiteral("TQ did not go online: %1").arg(window.statusPanel(4)));
    const double identifiedS = runClock.elapsed() / 1000.0;
    const int identified = int(engine->state().identified.count(true));
    if (identified != kMeters)
        return fail(QStringLiteral("%1 of %2 meters identified").arg(identified).arg(kMeters));
    const auto allPolled = [&] {
        for (const MonitoringRecord& record : engine->tables().monitoring)
            if (!record.polled)
                return false;
        return true;
    };
    if (!waitFor(allPolled, kOnlineMs))
        return fail(QStringLiteral("not every meter was polled"));
    std::printf("soak: tqsim %d stations at %d baud; %d identified after %.1f s; every meter "
                "polled after %.1f s\n",
                kMeters, kBaud, identified, identifiedS, runClock.elapsed() / 1000.0);
    std::fflush(stdout);

    // ---- recording with a fault a minute ------------------------------------------------
    SoakLedger ledger(engine);
    // Connected after the window's own handler, so this runs right after each recording
    // step and sees the tables the recorder saw.
    std::optional<QDateTime> lastStep = recorder->stepTime();
    QObject::connect(graphTimer, &QTimer::timeout, &window, [&] {
        if (!recorder->isRunning() || recorder->stepTime() == lastStep)
            return;
        lastStep = recorder->stepTime();
        ledger.step();
    });
    int writeFailures = 0;
    QObject::connect(recorder, &DataRecorder::writeFailed, &window, [&](const QString& message) {
        ++writeFailures;
        std::fprintf(stderr, "soak_tq: %s\n", qPrintable(message));
    });

    ledger.beginPhase(0, QStringLiteral("warm-up"), 0);
    saveStart->click();
    if (options->trend)
        graphStart->click();
    if (!recorder->isRunning() || trend->isRunning() != options->trend)
        return fail(QStringLiteral("the recorder or the trend graph did not start as asked"));
    QElapsedTimer soakClock;
    soakClock.start();

    Figures start;
    Figures end;
    std::optional<SoakFault> current;
    for (int minute = 1; minute <= options->minutes; ++minute) {
        waitFor([&] { return soakClock.elapsed() >= qint64(minute) * kMinuteMs; }, kForeverMs);
        if (minute == 1)
            start = Figures::now();
        if (minute == options->minutes) {
            end = Figures::now();
            saveStart->click();
            ledger.endPhase();
        }
        if (current && sim.command(current->clearCommand()) != QLatin1String("ok"))
            return fail(QStringLiteral("tqsim refused: %1").arg(current->clearCommand()));
        current.reset();
        if (minute == options->minutes)
            break;
        const SoakFault fault = SoakFault::forMinute(minute - 1, kMeters);
        if (sim.command(fault.setCommand()) != QLatin1String("ok"))
            return fail(QStringLiteral("tqsim refused: %1").arg(fault.setCommand()));
        ledger.beginPhase(minute, fault.label(), fault.station);
        printPhase(ledger.phases()[ledger.phases().size() - 2], Figures::now());
        std::fflush(stdout);
        current = fault;
    }
    const double recordedS = soakClock.elapsed() / 1000.0;
    if (recorder->isRunning())
        return fail(QStringLiteral("the recorder did not stop"));
    printPhase(ledger.phases().last(), end);
    const int trendSamples = trend->sampleCount();

    portOpen->trigger();
    if (!waitFor([&] { return !engine->isPortOpen(); }, 10000))
        return fail(QStringLiteral("the port did not close"));

    // ---- the data files against the lines owed ------------------------------------------
    const DataLineCount found = DataLineCount::read(data, kPrefix);
    const QList<int>& usable = engine->state().usableList;
    qint64 missing = 0;
    qint64 extra = 0;
    qint64 foundTotal = 0;
    for (int i = 0; i < usable.size(); ++i) {
        const qint64 lines = found.lines.value(usable[i]);
        foundTotal += lines;
        const qint64 owed = ledger.owed()[i];
        if (lines < owed)
            std::printf("soak: station %d: %lld of %lld lines\n", usable[i], lines, owed);
        missing += qMax<qint64>(0, owed - lines);
        extra += qMax<qint64>(0, lines - owed);
    }
    std::printf("soak: %d recording steps in %.1f s at 1 s; %d meters owe %lld lines, less %lld "
                "skipped while failing = %lld; found %lld; extra %lld; malformed %lld; other "
                "files %lld; write errors %d\n",
                ledger.steps(), recordedS, kMeters, qint64(ledger.steps()) * kMeters,
                ledger.skippedTotal(), ledger.owedTotal(), foundTotal, extra, found.malformed,
                qint64(found.otherFiles.size()), writeFailures);
    std::printf("soak: trend graph samples %d; rss growth MB %.1f; heap in use MB %.1f -> %.1f; "
                "run time %.1f s\n",
                trendSamples, end.rssMb() - start.rssMb(), start.heapKb / 1024.0,
                end.heapKb / 1024.0, runClock.elapsed() / 1000.0);
    std::printf("soak minutes: %d; rss start MB: %.1f; rss end MB: %.1f; fds start: %d; fds "
                "end: %d; lines missing: %lld\n",
                options->minutes, start.rssMb(), end.rssMb(), start.fds, end.fds, missing);
    const bool clean = missing == 0 && extra == 0 && found.malformed == 0 &&
                       found.otherFiles.isEmpty() && end.fds <= start.fds;
    return clean ? 0 : 3;
}
