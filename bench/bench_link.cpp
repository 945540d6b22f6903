// Cyclic polling against tqsim at 9600 baud: how close the request cycle comes to what the line
// and the two fixed waits allow, and how long the UI thread is ever busy at once.
//
// The floor of one cycle, from a poll frame to the next, is the least that the line and the
// receive wait allow from the frame to the read that completes its reply (bench_floor.h), plus
// the 50 ms step; the ratio is the measured mean over the floors' mean.
#include "LinkEngine.h"
#include "QtSerialPort.h"
#include "TqsimProcess.h"
#include "bench_floor.h"
#include "bench_line.h"
#include "bench_wait.h"
#include "bench_watch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kBaud = 9600;
constexpr int kMeasureMs = 10000;

struct Entry
{
    qint64 ns;
    bool send;
    QByteArray bytes;
};

struct Cycle
{
    double ms = 0;
    int requestBytes = 0;
    int replyBytes = 0;
    int batches = 0;
    double toFirstBatchMs = 0; // frame handed to the port .. first batch read
    double batchesMs = 0;      // first .. last batch read
    double toNextSendMs = 0;   // last batch read .. next frame
    ReplyFloor floor;          // the least from the frame to the read that completes the reply
};

using WatchedApp = WatchedApplication<QCoreApplication>;

bool isPoll(const QByteArray& frame)
{
    return frame.mid(3, 7) == "DRR,18,";
}

// Pairs every poll frame with the batches read before the next frame; cycles with anything
// else on the line in between are left out.
std::vector<Cycle> cyclesOf(const std::vector<Entry>& entries)
{
    std::vector<Cycle> cycles;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].send || !isPoll(entries[i].bytes))
            continue;
        size_t next = i + 1;
        while (next < entries.size() && !entries[next].send)
            ++next;
        if (next >= entries.size() || !isPoll(entries[next].bytes) || next == i + 1)
            continue;
        Cycle cycle;
        cycle.ms = (entries[next].ns - entries[i].ns) / 1e6;
        cycle.requestBytes = int(entries[i].bytes.size());
        for (size_t k = i + 1; k < next; ++k)
            cycle.replyBytes += int(entries[k].bytes.size());
        cycle.batches = int(next - i - 1);
        cycle.toFirstBatchMs = (entries[i + 1].ns - entries[i].ns) / 1e6;
        cycle.batchesMs = (entries[next - 1].ns - entries[i + 1].ns) / 1e6;
        cycle.toNextSendMs = (entries[next].ns - entries[next - 1].ns) / 1e6;
        cycle.floor = replyFloor(cycle.requestBytes, cycle.replyBytes, kBaud, kFloorReceiveWaitMs);
        cycles.push_back(cycle);
    }
    return cycles;
}

template <typename Field> double meanOf(const std::vector<Cycle>& cycles, Field field)
{
    double sum = 0;
    for (const Cycle& cycle : cycles)
        sum += field(cycle);
    return sum / double(cycles.size());
}

} // namespace

int main(int argc, char** argv)
{
    WatchedApp app(argc, argv);
    app.watch();

    TqsimProcess sim;
    if (!startSimulator(sim, QStringLiteral("1,2"), kBaud, "bench_link"))
        return 1;
    QtSerialPort port;
    LinkEngine engine(&port);
    attachToSimulator(engine, sim, kBaud, {1, 2});
    engine.setWaitingWindow(true);

    QElapsedTimer clock;
    clock.start();
    std::vector<Entry> entries;
    bool recording = false;
    QObject::connect(&engine, &LinkEngine::frameLogged,
                     [&](const QString& label, const QByteArray& bytes) {
                         if (recording)
                             entries.push_back({clock.nsecsElapsed(), label == "SEND", bytes});
                     });
    int progress = 0;
    QObject::connect(&engine, &LinkEngine::parameterProgress, [&](int p) { progress = p; });

    // A 1 ms tick that comes late shows how long the thread could not serve its events.
    QTimer watchdog;
    watchdog.setTimerType(Qt::PreciseTimer);
    watchdog.setInterval(1);
    qint64 lastTickNs = -1;
    qint64 longestGapNs = 0;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTickNs >= 0)
            longestGapNs = std::max(longestGapNs, now - lastTickNs);
        lastTickNs = now;
    });

    QString error;
    if (!engine.openPort(&error)) {
        std::fprintf(stderr, "bench_link: cannot open %s: %s\n", qPrintable(sim.path),
                     qPrintable(error));
        return 1;
    }
    if (!waitFor([&] { return engine.isOnline(); }, 5000) ||
        engine.state().identified != QList<bool>({true, true})) {
        std::fprintf(stderr, "bench_link: identification failed\n");
        return 2;
    }
    engine.request(21);
    if (!waitFor([&] { return progress == 100; }, 10000)) {
        std::fprintf(stderr, "bench_link: the parameter chain did not finish\n");
        return 3;
    }

    recording = true;
    app.measuring = true;
    watchdog.start();
    QEventLoop loop;
    QTimer::singleShot(kMeasureMs, &loop, &QEventLoop::quit);
    loop.exec();
    watchdog.stop();
    app.measuring = false;
    recording = false;
    engine.closePort();
    waitFor([&] { return !engine.isPortOpen(); }, 2000);

    const std::vector<Cycle> cycles = cyclesOf(entries);
    if (cycles.empty()) {
        std::fprintf(stderr, "bench_link: no polling cycle was recorded\n");
        return 4;
    }
    const auto byMs = [](const Cycle& a, const Cycle& b) { return a.ms < b.ms; };
    const double mean = meanOf(cycles, [](const Cycle& c) { return c.ms; });
    const double minMs = std::min_element(cycles.begin(), cycles.end(), byMs)->ms;
    const double maxMs = std::max_element(cycles.begin(), cycles.end(), byMs)->ms;
    const double requestBytes = meanOf(cycles, [](const Cycle& c) { return c.requestBytes; });
    const double replyBytes = meanOf(cycles, [](const Cycle& c) { return c.replyBytes; });
    const double readFloorMs = meanOf(cycles, [](const Cycle& c) { return c.floor.ms; });
    const double floorMs = readFloorMs + kFloorStepMs;
    const double tickDelayMs = std::max(0.0, longestGapNs / 1e6 - 1.0);

    std::printf("polling stations 1,2 at %d baud, SUM: %zu cycles of kind 11 in %.1f s\n", kBaud,
                cycles.size(), kMeasureMs / 1000.0);
    std::printf("bytes per cycle: request %.1f, reply %.1f in %.2f batches (the floor's %.2f)\n",
                requestBytes, replyBytes, meanOf(cycles, [](const Cycle& c) { return c.batches; }),
                meanOf(cycles, [](const Cycle& c) { return double(c.floor.batches); }));
    std::printf("cycle ms: mean %.1f, min %.1f, max %.1f\n", mean, minMs, maxMs);
    std::printf("floor ms: %.1f = %.1f from the frame to the read that completes the reply (the "
                "request on the line, the reply's first byte, %d ms receive waits until the reply "
                "is in) + %d step\n",
                floorMs, readFloorMs, kFloorReceiveWaitMs, kFloorStepMs);
    std::printf("phases ms: frame to first batch %.1f, first to last batch %.1f, last batch to "
                "next frame %.1f\n",
                meanOf(cycles, [](const Cycle& c) { return c.toFirstBatchMs; }),
                meanOf(cycles, [](const Cycle& c) { return c.batchesMs; }),
                meanOf(cycles, [](const Cycle& c) { return c.toNextSendMs; }));
    std::printf("1 ms tick's longest delay ms: %.1f (also holds what other processes took)\n",
                tickDelayMs);
    std::printf("link cycle ratio: %.3f; longest block ms: %.1f\n", mean / floorMs,
                app.longestNs / 1e6);
    return 0;
}
