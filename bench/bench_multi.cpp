// The multi-monitoring and multi-control windows at 99 meters: how long one refresh takes when
// every value changed since the last one, and how long the UI thread is ever busy at once while
// a window is open and the link polls 99 meters of tqsim.
//
// Part one runs offline: the monitoring records of 99 usable meters (all reporting "OK") are
// rewritten between refreshes so that every cell a refresh fills gets a new text or colour, and
// refresh() is timed on its own; the paint it causes is timed apart, as the event loop runs it.
// Part two opens the real engine on tqsim's line and shows each window in turn, with its own
// refresh timer running, while the engine polls; the busy stretches of the event loop are
// measured as bench_link does, leaving out the window's opening (printed apart).
#include "ColorValue.h"
#include "LinkEngine.h"
#include "QtSerialPort.h"
#include "TqsimProcess.h"
#include "bench_line.h"
#include "bench_wait.h"
#include "bench_watch.h"
#include "frmTQ_Multi.h"
#include "frmTQ_TMon.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kMeters = 99;
constexpr int kBaud = 38400;
constexpr int kRounds = 200;
constexpr int kWarmRounds = 5; // the first refreshes lay out fonts and rows; shown apart
constexpr int kOpenMs = 10000;
constexpr double kRefreshGoalMs = 5.0;
constexpr double kBlockGoalMs = 20.0;

using WatchedApp = WatchedApplication<QApplication>;

QList<int> allStations()
{
    QList<int> stations;
    for (int s = 1; s <= kMeters; ++s)
        stations << s;
    return stations;
}

// Round r's values for meter i. Between two rounds every shown text and lamp changes: the
// numbers move, the decimal point flips, the error, alarm, manual and AT bits go on and off
// (an error bit also turns the PV into its error text), mode, program and SV number step on,
// and the tiles' comm state flips.
void fillRound(MeterTables& tables, int r)
{
    using F = MonitoringRecord;
    const bool odd = r % 2;
    for (int i = 0; i < tables.monitoring.size(); ++i) {
        MonitoringRecord& record = tables.monitoring[i];
        const auto set = [&record](F::Field field, int value) {
            record.values[size_t(field)] = QString::number(value);
        };
        set(F::INP, 2);
        set(F::UNIT, 0);
        set(F::DPP, odd ? 1 : 0);
        set(F::NPV, 1000 + 7 * r + i);
        set(F::NSV, 2000 + 3 * r + i);
        set(F::NRSV, 2000 + 3 * r + i);
        set(F::SSV, 500 + r);
        set(F::MVOUT, odd ? 0 : 100 + r % 800 + i);
        set(F::PIDNO, r % 3 + 1);
        set(F::ALMSTS, odd ? 0x7 : 0);
        set(F::ERRSTS, odd ? 0x10F : 0);
        set(F::MODSTS, odd ? 0x4001 : 0);
        set(F::SVNO, r % 3 + 1);
        set(F::SV1, 1500 + r + i);
        set(F::SV2, 1600 + r + i);
        set(F::SV3, 1700 + r + i);
        set(F::MOD, r % 3);
        set(F::PROG, odd ? 1 : 0);
        record.commState = odd ? QStringLiteral("NG") : QStringLiteral("OK");
        record.polled = true;
    }
}

struct Timing
{
    std::vector<double> refreshMs;
    std::vector<double> paintMs;
    std::vector<double> warmMs;
};

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double maxOf(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

// Times refresh() of a shown window over many rounds with every value changed before each,
// then the paint that follows. The window's own refresh timer is stopped so that it cannot run
// inside the timed paint.
template <typename Window> Timing timeRefresh(LinkEngine& engine)
{
    Window window(&engine);
    for (QTimer* timer : window.template findChildren<QTimer*>())
        timer->stop();
    window.show();
    QApplication::processEvents();
    Timing timing;
    QElapsedTimer clock;
    for (int r = 0; r < kWarmRounds + kRounds; ++r) {
        fillRound(engine.tables(), r + 1);
        clock.start();
        window.refresh();
        const double refreshMs = clock.nsecsElapsed() / 1e6;
        clock.start();
        QApplication::processEvents();
        const double paintMs = clock.nsecsElapsed() / 1e6;
        if (r < kWarmRounds) {
            timing.warmMs.push_back(refreshMs);
        } else {
            timing.refreshMs.push_back(refreshMs);
            timing.paintMs.push_back(paintMs);
        }
    }
    return timing;
}

void printTiming(const char* name, const Timing& timing)
{
    std::printf("%s refresh() ms over %d rounds: median %.3f, max %.3f (first %d rounds: max "
                "%.3f); paint after it ms: median %.3f, max %.3f\n",
                name, kRounds, medianOf(timing.refreshMs), maxOf(timing.refreshMs), kWarmRounds,
                maxOf(timing.warmMs), medianOf(timing.paintMs), maxOf(timing.paintMs));
}

struct Online
{
    double openMs = 0;    // construction, show and first paint
    double longestMs = 0; // longest busy stretch while open, after the opening
    int polls = 0;        // poll frames sent while open
    int stationsPolled = 0;
};

template <typename Window>
Online openWhilePolling(WatchedApp& app, LinkEngine& engine, int* polls, std::vector<bool>* polled)
{
    Online online;
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<Window>(&engine);
    window->show();
    QApplication::processEvents();
    online.openMs = clock.nsecsElapsed() / 1e6;
    // The busy stretch of the opening ends only when the loop next blocks: let it, unmeasured.
    waitFor([] { return false; }, 200);

    *polls = 0;
    std::fill(polled->begin(), polled->end(), false);
    app.longestNs = 0;
    app.measuring = true;
    QEventLoop loop;
    QTimer::singleShot(kOpenMs, &loop, &QEventLoop::quit);
    loop.exec();
    app.measuring = false;
    online.longestMs = app.longestNs / 1e6;
    online.polls = *polls;
    online.stationsPolled = int(std::count(polled->begin(), polled->end(), true));
    window->close();
    window.reset();
    QApplication::processEvents();
    return online;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    WatchedApp app(argc, argv);
    app.watch();

    // ---- refresh at 99 meters, offline --------------------------------------------------
    Timing tmon;
    Timing multi;
    {
        QtSerialPort port; // never opened
        LinkEngine engine(&port);
        engine.setUsableList(allStations());
        // The multi-control grid takes a row's values only while its meter answers.
        for (StatusRow& row : engine.tables().status) {
            row.model = QStringLiteral("TQ1-A00000");
            row.sts = QStringLiteral("OK");
            row.stsColor = ColorValue::Green;
        }
        tmon = timeRefresh<frmTQ_TMon>(engine);
        multi = timeRefresh<frmTQ_Multi>(engine);
    }
    std::printf("offline, %d meters, every value changed before each refresh:\n", kMeters);
    printTiming("  multi-monitoring", tmon);
    printTiming("  multi-control   ", multi);

    // ---- each window open while the link polls 99 meters of tqsim ----------------------
    TqsimProcess sim;
    if (!startSimulator(sim, QStringLiteral("1-%1").arg(kMeters), kBaud, "bench_multi"))
        return 1;
    QtSerialPort port;
    LinkEngine engine(&port);
    attachToSimulator(engine, sim, kBaud, allStations());

    int polls = 0;
    std::vector<bool> polled(size_t(kMeters), false);
    QObject::connect(&engine, &LinkEngine::frameLogged,
                     [&](const QString& label, const QByteArray& bytes) {
                         if (label != QLatin1String("SEND") || bytes.mid(3, 7) != "DRR,18,")
                             return;
                         ++polls;
                         const int station = bytes.mid(1, 2).toInt();
                         if (station >= 1 && station <= kMeters)
                             polled[size_t(station - 1)] = true;
                     });

    QString error;
    if (!engine.openPort(&error)) {
        std::fprintf(stderr, "bench_multi: cannot open %s: %s\n", qPrintable(sim.path),
                     qPrintable(error));
        return 1;
    }
    // 99 identify frames, one step apart, then the selected meter's parameter groups.
    if (!waitFor([&] { return engine.isOnline(); }, 60000) ||
        engine.state().identified.count(true) != kMeters) {
        std::fprintf(stderr, "bench_multi: identification failed (%d of %d meters)\n",
                     int(engine.state().identified.count(true)), kMeters);
        return 2;
    }
    // Once round the line, so every row has values when the windows open.
    polls = 0;
    if (!waitFor([&] { return polls > kMeters + 1; }, 60000)) {
        std::fprintf(stderr, "bench_multi: polling did not go round the line\n");
        return 3;
    }

    const Online tmonOnline = openWhilePolling<frmTQ_TMon>(app, engine, &polls, &polled);
    const Online multiOnline = openWhilePolling<frmTQ_Multi>(app, engine, &polls, &polled);
    engine.closePort();
    waitFor([&] { return !engine.isPortOpen(); }, 2000);
    if (tmonOnline.polls == 0 || multiOnline.polls == 0) {
        std::fprintf(stderr, "bench_multi: the link did not poll while a window was open\n");
        return 4;
    }

    std::printf("tqsim, %d meters at %d baud, SUM; each window shown for %.1f s while the link "
                "polls:\n",
                kMeters, kBaud, kOpenMs / 1000.0);
    const auto printOnline = [](const char* name, const Online& online) {
        std::printf("  %s: opening (build, show, first paint) ms %.1f; %d polls of %d stations; "
                    "longest block ms %.1f\n",
                    name, online.openMs, online.polls, online.stationsPolled, online.longestMs);
    };
    printOnline("multi-monitoring", tmonOnline);
    printOnline("multi-control   ", multiOnline);

    const double refreshMs = std::max(maxOf(tmon.refreshMs), maxOf(multi.refreshMs));
    const double blockMs = std::max(tmonOnline.longestMs, multiOnline.longestMs);
    std::printf("goals: refresh <= %.0f ms, block <= %.0f ms\n", kRefreshGoalMs, kBlockGoalMs);
    std::printf("multi refresh ms: %.2f; longest block ms: %.1f\n", refreshMs, blockMs);
    return 0;
}
