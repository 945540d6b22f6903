// The parameter read that opening the parameter screen causes, against tqsim at 9600 baud: the
// time from the frame of kind 21 to "Receive Complete.", over the floor that the line and the
// scheduler's fixed waits allow.
//
// The five blocks (kinds 21..25) go out one after the other, each after the previous block's
// good reply, and the reply to block 25 emits "Receive Complete." at once. The floor of each
// block, from its frame to the read that completes its reply, follows the line's and the
// receive wait's rules in bench_floor.h: every reply here outlasts one receive wait and is read
// in two batches. Between blocks comes the 50 ms step.
#include "LinkEngine.h"
#include "QtSerialPort.h"
#include "TqsimProcess.h"
#include "bench_floor.h"
#include "bench_line.h"
#include "bench_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kBaud = 9600;
constexpr int kRuns = 20;
constexpr int kBlocks = 5;
// Registers per block of kinds 21..25; a read frame carries the count after "DRR,".
constexpr std::array<int, kBlocks> kBlockRegisters = {27, 26, 32, 31, 19};

enum class What
{
    Send,    // a frame handed to the port
    Arrive,  // the port reported bytes waiting
    Read,    // the engine read a receive batch
    Complete // "Receive Complete."
};

struct Event
{
    qint64 ns;
    What what;
    QByteArray bytes;
};

struct Block
{
    int requestBytes = 0;
    int replyBytes = 0;
    int batches = 0;
    double toFirstByteMs = 0;    // frame handed to the port .. first bytes of the reply reported
    double toLastByteMs = 0;     // first .. last bytes of the reply reported
    double lastByteToReadMs = 0; // last bytes reported .. the batch read that completed it
    double readToNextMs = 0;     // that read .. next block's frame, or "Receive Complete."
    ReplyFloor floor;            // the least from the frame to the read that completes the reply
};

struct Run
{
    double ms = 0;
    double floorMs = 0; // the blocks' floors and the steps between them
    std::array<Block, kBlocks> blocks;
};

int blockOf(const QByteArray& frame)
{
    if (frame.mid(3, 4) != "DRR,")
        return -1;
    const int count = frame.mid(7, 2).toInt();
    for (int b = 0; b < kBlocks; ++b)
        if (kBlockRegisters[size_t(b)] == count)
            return b;
    return -1;
}

double msBetween(qint64 fromNs, qint64 toNs)
{
    return double(toNs - fromNs) / 1e6;
}

// One clean read: the five frames in order, each followed by its reply's batches, and
// "Receive Complete." after the last; nothing else sent in between (no repeat, no time-out).
std::optional<Run> runOf(const std::vector<Event>& events)
{
    size_t i = 0;
    while (i < events.size() && !(events[i].what == What::Send && blockOf(events[i].bytes) == 0))
        ++i;
    if (i >= events.size())
        return std::nullopt;
    Run run;
    const qint64 startNs = events[i].ns;
    for (int b = 0; b < kBlocks; ++b) {
        if (i >= events.size() || events[i].what != What::Send || blockOf(events[i].bytes) != b)
            return std::nullopt;
        Block& block = run.blocks[size_t(b)];
        const qint64 sendNs = events[i].ns;
        block.requestBytes = int(events[i].bytes.size());
        qint64 firstArriveNs = -1;
        qint64 lastArriveNs = -1;
        qint64 lastReadNs = -1;
        for (++i;
             i < events.size() && events[i].what != What::Send && events[i].what != What::Complete;
             ++i) {
            if (events[i].what == What::Arrive) {
                if (firstArriveNs < 0)
                    firstArriveNs = events[i].ns;
                lastArriveNs = events[i].ns;
            } else if (events[i].what == What::Read) {
                block.replyBytes += int(events[i].bytes.size());
                ++block.batches;
                lastReadNs = events[i].ns;
            }
        }
        if (i >= events.size() || firstArriveNs < 0 || lastReadNs < 0)
            return std::nullopt;
        const bool last = b == kBlocks - 1;
        if ((events[i].what == What::Complete) != last)
            return std::nullopt;
        block.toFirstByteMs = msBetween(sendNs, firstArriveNs);
        block.toLastByteMs = msBetween(firstArriveNs, lastArriveNs);
        block.lastByteToReadMs = msBetween(lastArriveNs, lastReadNs);
        block.readToNextMs = msBetween(lastReadNs, events[i].ns);
        block.floor = replyFloor(block.requestBytes, block.replyBytes, kBaud, kFloorReceiveWaitMs);
        run.floorMs += block.floor.ms + (last ? 0 : kFloorStepMs);
        if (last)
            run.ms = msBetween(startNs, events[i].ns);
    }
    return run;
}

template <typename Field> double meanOf(const std::vector<Run>& runs, int b, Field field)
{
    double sum = 0;
    for (const Run& run : runs)
        sum += field(run.blocks[size_t(b)]);
    return sum / double(runs.size());
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    TqsimProcess sim;
    if (!startSimulator(sim, QStringLiteral("1"), kBaud, "bench_params"))
        return 1;
    QtSerialPort port;
    LinkEngine engine(&port);
    attachToSimulator(engine, sim, kBaud, {1});

    QElapsedTimer clock;
    clock.start();
    std::vector<Event> events;
    bool recording = false;
    bool complete = false;
    QObject::connect(&engine, &LinkEngine::frameLogged,
                     [&](const QString& label, const QByteArray& bytes) {
                         if (recording)
                             events.push_back({clock.nsecsElapsed(),
                                               label == "SEND" ? What::Send : What::Read, bytes});
                     });
    // Connected after the engine's own handler: the time the engine saw the bytes.
    QObject::connect(&port, &SerialPortInterface::received, [&] {
        if (recording)
            events.push_back({clock.nsecsElapsed(), What::Arrive, {}});
    });
    QObject::connect(&engine, &LinkEngine::parameterMessage, [&](const QString& text) {
        if (text != QLatin1String("Receive Complete."))
            return;
        complete = true;
        if (recording)
            events.push_back({clock.nsecsElapsed(), What::Complete, {}});
    });

    QString error;
    if (!engine.openPort(&error)) {
        std::fprintf(stderr, "bench_params: cannot open %s: %s\n", qPrintable(sim.path),
                     qPrintable(error));
        return 1;
    }
    if (!waitFor([&] { return engine.isOnline(); }, 5000) ||
        engine.state().identified != QList<bool>({true})) {
        std::fprintf(stderr, "bench_params: identification failed\n");
        return 2;
    }
    // One read first, so the measured ones start from plain polling.
    engine.setWaitingWindow(true);
    engine.request(21);
    if (!waitFor([&] { return complete; }, 10000)) {
        std::fprintf(stderr, "bench_params: the first parameter read did not finish\n");
        return 3;
    }

    std::vector<Run> runs;
    int unclean = 0;
    for (int r = 0; r < kRuns; ++r) {
        // A few polling cycles between reads, as when the screen is opened from the monitor.
        waitFor([] { return false; }, 400);
        events.clear();
        complete = false;
        recording = true;
        engine.setWaitingWindow(true);
        engine.request(21);
        const bool finished = waitFor([&] { return complete; }, 10000);
        recording = false;
        if (!finished) {
            std::fprintf(stderr, "bench_params: read %d did not finish\n", r + 1);
            return 3;
        }
        if (const std::optional<Run> run = runOf(events))
            runs.push_back(*run);
        else
            ++unclean;
    }
    engine.setWaitingWindow(false);
    engine.closePort();
    waitFor([&] { return !engine.isPortOpen(); }, 2000);

    if (runs.empty()) {
        std::fprintf(stderr, "bench_params: no clean read among %d\n", kRuns);
        return 4;
    }

    std::vector<double> ms, floors, ratios;
    for (const Run& run : runs) {
        ms.push_back(run.ms);
        floors.push_back(run.floorMs);
        ratios.push_back(run.ms / run.floorMs);
    }
    const auto [fastest, slowest] = std::minmax_element(ms.begin(), ms.end());

    std::printf("parameter read of station 1 at %d baud, SUM: %zu clean reads of %d", kBaud,
                runs.size(), kRuns);
    if (unclean)
        std::printf(" (%d with a repeat or time-out left out)", unclean);
    std::printf("\n");
    std::printf("per block (kind: request + reply bytes in batches, the floor's batches; ms from "
                "the frame to the reply's first bytes, to its last bytes, to the read that "
                "completed it, then to the next frame or Receive Complete.; frame to that read "
                "against its floor)\n");
    for (int b = 0; b < kBlocks; ++b) {
        const double toReadMs = meanOf(runs, b, [](const Block& k) {
            return k.toFirstByteMs + k.toLastByteMs + k.lastByteToReadMs;
        });
        std::printf("  %d (%2d registers): %.0f + %.0f bytes in %.1f batches (%.1f); %.1f, +%.1f, "
                    "+%.1f, +%.1f; %.1f over %.1f\n",
                    21 + b, kBlockRegisters[size_t(b)],
                    meanOf(runs, b, [](const Block& k) { return k.requestBytes; }),
                    meanOf(runs, b, [](const Block& k) { return k.replyBytes; }),
                    meanOf(runs, b, [](const Block& k) { return k.batches; }),
                    meanOf(runs, b, [](const Block& k) { return k.floor.batches; }),
                    meanOf(runs, b, [](const Block& k) { return k.toFirstByteMs; }),
                    meanOf(runs, b, [](const Block& k) { return k.toLastByteMs; }),
                    meanOf(runs, b, [](const Block& k) { return k.lastByteToReadMs; }),
                    meanOf(runs, b, [](const Block& k) { return k.readToNextMs; }), toReadMs,
                    meanOf(runs, b, [](const Block& k) { return k.floor.ms; }));
    }
    std::printf("floor ms: %.1f = each block's frame to the read that completes its reply (the "
                "request on the line, the reply's first byte, %d ms receive waits until the reply "
                "is in) + %d steps of %d\n",
                medianOf(floors), kFloorReceiveWaitMs, kBlocks - 1, kFloorStepMs);
    std::printf("measured ms (kind 21 frame to Receive Complete.): min %.1f, median %.1f, max "
                "%.1f\n",
                *fastest, medianOf(ms), *slowest);
    std::printf("parameter read ratio: %.3f (median of each read over its floor)\n",
                medianOf(ratios));
    return 0;
}
