// Received bytes through reply assembly, judging and the reply handler, for every request kind,
// and the polled values on to where the program shows and records them.
//
// Input: byte 0 picks the request kind on the line, byte 1 the set-up (bit 0: protocol with
// checksum; bit 1: a window waits for the values; bits 2-4: usable stations - 1; bits 5-7: the
// cursor), byte 2 the size of the batches the port delivers (0: all at once); the rest is what
// arrives on the line.
#include "DataLog.h"
#include "FrameCodec.h"
#include "FuzzSupport.h"
#include "LinkRequest.h"
#include "LinkState.h"
#include "MeterTables.h"
#include "MultiMonitorTiles.h"
#include "PanelView.h"
#include "PatternTable.h"
#include "ReplyAssembler.h"
#include "ReplyHandler.h"
#include "RequestKinds.h"

#include <QByteArray>
#include <utility>

namespace {

const int kKinds[] = {1,   11,  21,  22,  23,  24,  25,  30,  51,  100, 101, 102, 103, 104,
                      105, 106, 107, 108, 109, 110, 111, 112, 122, 129, 200, 201, 300};

// What the link does with every complete or failed reply besides booking it.
void readFields(const QByteArray& reply, int checksumLength)
{
    ReplyAssembler::judge(reply, checksumLength);
    FrameCodec::identifyReplyModel(reply, checksumLength);
    for (int i = 0;; ++i) {
        const auto hex = FrameCodec::readReplyValue(reply, i, checksumLength);
        if (!hex)
            break;
        FrameCodec::hexToSignedText(*hex);
    }
}

// The single-meter panel, the multi-monitoring tile and the data log line of a polled meter.
void showAndRecord(const MonitoringRecord& record)
{
    PanelView::of(record, QStringLiteral("℃"));
    MultiMonitorTiles::updatedTexts({}, record);
    DataLog::DataLogLine(record, QDateTime(QDate(2011, 3, 17), QTime(10, 0, 0)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::appDir();
    if (size < 3)
        return 0;
    const int kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    const int checksumLength = (data[1] & 1) ? 2 : 0;
    const int stations = ((data[1] >> 2) & 7) + 1;
    const qsizetype batchSize = data[2] == 0 ? qsizetype(size) : qsizetype(data[2]);

    LinkState state;
    MeterTables tables;
    PatternTable pattern;
    for (int s = 1; s <= stations; ++s)
        state.usableList << s;
    state.identified = QList<bool>(stations, true);
    tables.rebuild(state.usableList);
    state.cursor = (data[1] >> 5) % stations;
    state.selectedStation = state.usableList.value(state.cursor);
    state.selectedIndex = state.cursor;
    state.meterSelected = true;
    state.waitingWindow = (data[1] & 2) != 0;
    state.currentKind = kind;
    // The request on the line: its station is where the outcome is booked.
    LinkRequest current;
    const auto aim = [&] {
        current.kind = state.currentKind;
        current.station = RequestKinds::targetsCursorEntry(state.currentKind)
                              ? state.usableList.value(state.cursor)
                              : state.selectedStation;
    };
    aim();
    ReplyHandler handler(state, tables, pattern, current);

    const QByteArray line(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    ReplyAssembler assembler;
    for (qsizetype at = 0; at < line.size(); at += batchSize) {
        QByteArray rest = line.mid(at, batchSize);
        while (!rest.isEmpty()) {
            const ReplyAssembler::State verdict = assembler.feed(rest);
            rest = rest.mid(assembler.consumed());
            if (verdict == ReplyAssembler::State::Incomplete)
                break;
            // The handler moves on to the kind the reply leads to, as the engine would send.
            const QList<int> sent = RequestKinds::addresses(state.currentKind);
            readFields(assembler.buffer(), checksumLength);
            const int polled = state.cursor;
            const ReplyHandler::Next next =
                verdict == ReplyAssembler::State::FailedEarly
                    ? handler.onFailedEarly()
                    : handler.onCompleteReply(assembler.buffer(), sent, checksumLength);
            // A dropped request gives the line back to polling, as the engine does.
            if (next == ReplyHandler::Next::Drop || next == ReplyHandler::Next::DropOutOfRange)
                state.currentKind = 11;
            if (tables.monitoring.value(polled).polled)
                showAndRecord(tables.monitoring[polled]);
            assembler.reset();
            // The next step takes the mailbox and the one-shot index, as the engine's does.
            if (state.oneShotIndex >= 0)
                state.cursor = std::exchange(state.oneShotIndex, -1);
            if (state.cursor < 0 || state.cursor >= state.usableList.size())
                state.cursor = 0;
            if (state.pendingKind > 0)
                state.currentKind = std::exchange(state.pendingKind, 0);
            if (!RequestKinds::isKnown(state.currentKind))
                return 0;
            aim();
        }
    }
    // Whatever is left unanswered runs into time-outs.
    for (int i = 0; i < 3; ++i)
        handler.onTimeout();
    return 0;
}
