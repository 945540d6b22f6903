#pragma once

// The least time the serial line and the link's fixed waits allow for one request and its
// reply, shared by the benchmarks that measure the link against it.
//
// The rules, as the engine and the simulator follow them:
// - the request's bytes go out at 10 bits each at the baud; the meter answers once the request
//   has ended, so the reply's first byte has arrived one byte time after the request's end;
// - the engine reads a batch one receive wait after the batch's first byte; a read takes every
//   byte that has ended by then;
// - a reply longer than that is read in parts: the next batch starts with the first byte after
//   the read, and is read one receive wait later;
// - after the read that completes the reply, the next frame follows one step later.
//
// A program that only waits where these rules make it wait comes out at the floor; what it
// adds shows as a ratio above 1. A ratio below 1 means the floor is wrong, or the engine waits
// less than the rules say.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

// The fixed waits written out rather than taken from the engine's constants: an engine that
// shortened them shows a ratio below 1 instead of a floor that shrank with it.
constexpr int kFloorReceiveWaitMs = 100; // a batch's first byte .. its read
constexpr int kFloorStepMs = 50;         // the read that completes a reply .. the next frame

struct ReplyFloor
{
    double ms = 0;   // the frame handed to the port .. the read that completes its reply
    int batches = 0; // the reads that takes
};

/// The floor from handing a frame of requestBytes to the port to the read that completes its
/// reply of replyBytes, at baud, with batches read receiveWaitMs after their first byte.
inline ReplyFloor replyFloor(int requestBytes, int replyBytes, int baud, int receiveWaitMs)
{
    // Time counts in ticks of 1/baud ms: a byte is then 10,000 ticks and every time below a
    // whole number, so a byte that ends at the very instant of a read is seen as doing so.
    using Ticks = std::int64_t;
    const Ticks byte = 10'000;
    const Ticks wait = Ticks(receiveWaitMs) * baud;
    const Ticks firstEnd = Ticks(requestBytes + 1) * byte;
    if (replyBytes < 1)
        return {double(Ticks(requestBytes) * byte) / baud, 0};
    const Ticks lastEnd = Ticks(requestBytes + replyBytes) * byte;

    // Follows every way the batches can fall, one read at a time. A byte that ends exactly as
    // a read is taken may just as well miss it and start the next batch at that instant; which
    // of the two completes the reply sooner depends on the bytes that remain, so both are
    // followed and the floor is the sooner. Each read's batch can start only at a byte's end
    // or at an earlier read, so the starts after n reads are few and the search stays small.
    Ticks best = std::numeric_limits<Ticks>::max();
    int bestReads = 0;
    std::vector<Ticks> starts{firstEnd};
    for (int reads = 1; !starts.empty(); ++reads) {
        std::vector<Ticks> next;
        for (const Ticks start : starts) {
            const Ticks read = start + wait;
            if (lastEnd <= read) {
                if (read < best) {
                    best = read;
                    bestReads = reads;
                }
                continue;
            }
            const Ticks sinceFirst = read - firstEnd;
            next.push_back(firstEnd + (sinceFirst / byte + 1) * byte);
            if (sinceFirst % byte == 0)
                next.push_back(read);
        }
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        // A batch that starts after the best completion found cannot end sooner.
        next.erase(std::remove_if(next.begin(), next.end(),
                                  [&](Ticks start) { return start + wait >= best; }),
                   next.end());
        starts.swap(next);
    }
    return {double(best) / baud, bestReads};
}
