// Request frames, checksums, hexadecimal values, reply assembly and judging, and the send
// sequence. Expected bytes are written out from the protocol's layout, never computed here.
#include "FakeSerialPort.h"
#include "FrameCodec.h"
#include "FrameSender.h"
#include "ReplyAssembler.h"

#include <QtTest>

using State = ReplyAssembler::State;
using Verdict = ReplyAssembler::Verdict;
// Registers QList<State> with the meta-type system so it can serve as a QTest data column in
// assembly_data.
Q_DECLARE_METATYPE(QList<State>)

namespace {
// Wraps a body in the frame markers, STX in front and CR LF behind, so the rows below spell out
// only the characters between them.
QByteArray frame(const char* body)
{
    return QByteArray("\x02") + body + "\r\n";
}
} // namespace

// Each _data slot fills a table whose rows QtTest feeds one by one to the slot of the same name;
// the slots keep no state from one row to the next.
class TestCodec : public QObject
{
    Q_OBJECT
private slots:
    void requestFrames_data();
    void requestFrames();
    void checksumOfReservedFrame();
    void verifyChecksum_data();
    void verifyChecksum();
    void hexConversions_data();
    void hexConversions();
    void valueToHex_data();
    void valueToHex();
    void replyFields();
    void identifyModel_data();
    void identifyModel();
    void assembly_data();
    void assembly();
    void judge_data();
    void judge();
    void sendSequence_data();
    void sendSequence();
    void closedPortLogsButSendsNothing();
};

void TestCodec::requestFrames_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    using namespace FrameCodec;
    // In the SUM rows (checksum length 2) the last two characters are the low byte of the sum of
    // the characters after STX, in upper-case hex: "01DRR,01,0001" adds up to 0x2C3, giving "C3".
    // STD (length 0) adds no checksum.
    QTest::newRow("read 1,2 of 1, SUM") << readFrame(1, {1, 2}, 2) << frame("01DRR,02,0001,0002B2");
    QTest::newRow("read 1,2 of 1, STD") << readFrame(1, {1, 2}, 0) << frame("01DRR,02,0001,0002");
    QTest::newRow("read 1 of 1, SUM") << readFrame(1, {1}, 2) << frame("01DRR,01,0001C3");
    QTest::newRow("write 100:=1 of 1, SUM")
        << writeFrame(1, {100}, {1}, 2) << frame("01DWR,01,0100,0001B5");
    // Negative values go out as 16-bit two's complement, so -100 becomes FF9C, while 65535 already
    // fills four digits as FFFF.
    QTest::newRow("write negative and top values, STD")
        << writeFrame(7, {5, 614}, {-100, 65535}, 0) << frame("07DWR,02,0005,FF9C,0614,FFFF");
    QTest::newRow("write, SUM") << writeFrame(7, {5, 614}, {-100, 65535}, 2)
                                << frame("07DWR,02,0005,FF9C,0614,FFFF42");
    QTest::newRow("write zero") << writeFrame(12, {300}, {0}, 0) << frame("12DWR,01,0300,0000");
    // Values at the 16-bit edges, and one past them: the frame takes the first four hex
    // characters of the text, it does not wrap (70000 is 11170 in hex).
    QTest::newRow("write 32767") << writeFrame(1, {301}, {32767}, 2)
                                 << frame("01DWR,01,0301,7FFF00");
    QTest::newRow("write -32768") << writeFrame(1, {301}, {-32768}, 2)
                                  << frame("01DWR,01,0301,8000BF");
    QTest::newRow("write 65535") << writeFrame(1, {614}, {65535}, 2)
                                 << frame("01DWR,01,0614,FFFF16");
    QTest::newRow("write 70000: first four characters")
        << writeFrame(1, {100}, {70000}, 2) << frame("01DWR,01,0100,1117BE");
    // "05WHO" adds up to 0x153, hence the checksum 53.
    QTest::newRow("identify 5, SUM") << identifyFrame(5, 2) << frame("05WHO53");
    QTest::newRow("identify 5, STD") << identifyFrame(5, 0) << frame("05WHO");
    QTest::newRow("station 99") << identifyFrame(99, 0) << frame("99WHO");
}

void TestCodec::requestFrames()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built, expected);
}

// The sizes the receive threshold and the scheduler rely on, for the largest request built.
void TestCodec::checksumOfReservedFrame()
{
    // The 32 consecutive addresses 300 to 331 make the largest request.
    QList<int> addresses;
    for (int i = 0; i < 32; ++i)
        addresses << 300 + i;
    // The 11 counts STX, two station digits, DRR or DWR, the comma, two count digits and CR LF.
    // Each read address adds ",AAAA" and each written pair adds ",AAAA,VVVV". The SUM read also
    // adds its two checksum characters.
    QCOMPARE(FrameCodec::readFrame(3, addresses, 2).size(), 11 + 5 * 32 + 2);
    QCOMPARE(FrameCodec::writeFrame(3, addresses, {}, 0).size(), 11 + 10 * 32);

    // makeChecksum overwrites the two placeholder characters in front of CR LF with the computed
    // sum, here the same C3 that readFrame gives.
    QByteArray reserved = frame("01DRR,01,0001??");
    FrameCodec::makeChecksum(reserved);
    QCOMPARE(reserved, frame("01DRR,01,0001C3"));
}

void TestCodec::verifyChecksum_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<bool>("valid");
    // "01DRR,OK,00FA" adds up to 0x322, so the checksum 22 matches.
    QTest::newRow("matches") << frame("01DRR,OK,00FA22") << 2 << true;
    QTest::newRow("letters") << frame("01DRR,OK,0001FC") << 2 << true;
    // The comparison is case-sensitive: "fc" is not the computed "FC".
    QTest::newRow("lower-case letters") << frame("01DRR,OK,0001fc") << 2 << false;
    QTest::newRow("wrong") << frame("01DRR,OK,00FA23") << 2 << false;
    QTest::newRow("STD ignores it") << frame("01DRR,OK,00FA99") << 0 << true;
    // A frame of only STX and CR LF has no room for two checksum characters and is judged invalid.
    QTest::newRow("too short") << QByteArray("\x02\r\n") << 2 << false;
}

void TestCodec::verifyChecksum()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, checksumLength);
    QFETCH(bool, valid);
    QCOMPARE(FrameCodec::verifyChecksum(reply, checksumLength), valid);
}

void TestCodec::hexConversions_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<quint32>("unsignedValue");
    QTest::addColumn<QString>("signedText");
    // The unsigned column reads the four hex digits as they stand. The signed text reads the same
    // digits as a 16-bit two's complement number, so FF9C is 65436 unsigned and -100 signed.
    QTest::newRow("250") << QByteArray("00FA") << 250u << "250";
    QTest::newRow("-100") << QByteArray("FF9C") << 65436u << "-100";
    QTest::newRow("-1") << QByteArray("FFFF") << 65535u << "-1";
    QTest::newRow("top positive") << QByteArray("7FFF") << 32767u << "32767";
    QTest::newRow("bottom negative") << QByteArray("8000") << 32768u << "-32768";
    // Only upper-case hex digits count, and any other character, lower-case letters included,
    // counts as 0. So "0G1Z" reads as 0010, which is 16. In "ff9C" the two zeroed digits keep the
    // value positive at 156.
    QTest::newRow("lower case counts 0") << QByteArray("00fa") << 0u << "0";
    QTest::newRow("lower-case first digit is not negative") << QByteArray("ff9C") << 156u << "156";
    QTest::newRow("other characters count 0") << QByteArray("0G1Z") << 16u << "16";
}

void TestCodec::hexConversions()
{
    QFETCH(QByteArray, hex);
    QFETCH(quint32, unsignedValue);
    QFETCH(QString, signedText);
    QCOMPARE(FrameCodec::hexToUnsigned(hex), unsignedValue);
    QCOMPARE(FrameCodec::hexToSignedText(hex), signedText);
}

void TestCodec::valueToHex_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("hex");
    // valueToHex pads to at least four upper-case digits and wraps negatives into 16 bits, but it
    // does not cut a value above 65535: 70000 gives five digits.
    QTest::newRow("0") << 0 << QByteArray("0000");
    QTest::newRow("250") << 250 << QByteArray("00FA");
    QTest::newRow("-100") << -100 << QByteArray("FF9C");
    QTest::newRow("-32768") << -32768 << QByteArray("8000");
    QTest::newRow("65535") << 65535 << QByteArray("FFFF");
    QTest::newRow("32767") << 32767 << QByteArray("7FFF");
    QTest::newRow("70000 is not cut") << 70000 << QByteArray("11170");
}

void TestCodec::valueToHex()
{
    QFETCH(int, value);
    QFETCH(QByteArray, hex);
    QCOMPARE(FrameCodec::valueToHex(value), hex);
}

void TestCodec::replyFields()
{
    // Values are counted from 0 after the OK field. The SUM checksum 56 is kept out of the last
    // value, and index 2, past the last value, yields nothing.
    const QByteArray read = frame("01DRR,OK,00FA,FF9C56");
    QCOMPARE(FrameCodec::readReplyValue(read, 0, 2), std::optional<QByteArray>("00FA"));
    QCOMPARE(FrameCodec::readReplyValue(read, 1, 2), std::optional<QByteArray>("FF9C"));
    QVERIFY(!FrameCodec::readReplyValue(read, 2, 2));
    // Under STD the checksum characters would be taken for the end of a value: too short.
    QVERIFY(!FrameCodec::readReplyValue(frame("01DRR,OK,00F"), 0, 0));
    QCOMPARE(FrameCodec::readReplyValue(frame("01DRR,OK,00FA"), 0, 0),
             std::optional<QByteArray>("00FA"));

}

void TestCodec::identifyModel_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<QString>("model");
    // The model starts at offset 10, right after STX and "05WHO,OK,". It is at most ten
    // characters, taken as they stand, control bytes and spaces included.
    QTest::newRow("ten characters") << frame("05WHO,OK,TQ1-A0000079") << 2 << "TQ1-A00000";
    QTest::newRow("ten characters kept untouched")
        << frame("05WHO,OK, ab\x01 cdefg") << 0 << " ab\x01 cdefg";
    QTest::newRow("longer: only offsets 10..19") << frame("05WHO,OK,TQ1-A00000,X") << 0
                                                 << "TQ1-A00000";
    // A shorter model ends before the checksum. When it has a comma inside, only the part after
    // the last comma is kept, as "Q1" shows.
    QTest::newRow("short, SUM") << frame("05WHO,OK,TQ1-A79") << 2 << "TQ1-A";
    QTest::newRow("short, STD") << frame("05WHO,OK,TQ1") << 0 << "TQ1";
    QTest::newRow("short with a comma inside") << frame("05WHO,OK,T,Q1C4") << 2 << "Q1";
    // An empty or missing model field gives an empty text, not a failure.
    QTest::newRow("empty model field") << frame("05WHO,OK,") << 0 << "";
    QTest::newRow("no model field") << frame("05WHO,OK") << 0 << "";
}

void TestCodec::identifyModel()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, checksumLength);
    QFETCH(QString, model);
    QCOMPARE(FrameCodec::identifyReplyModel(reply, checksumLength), model);
}

void TestCodec::assembly_data()
{
    QTest::addColumn<QList<QByteArray>>("batches");
    QTest::addColumn<QList<State>>("states");
    QTest::addColumn<QByteArray>("buffer");
    // long511 is STX plus 511 letters: 512 bytes with no LF, right at the assembler's limit.
    const QByteArray reply = frame("01DRR,OK,00FA22");
    const QByteArray long511 = QByteArray("\x02") + QByteArray(511, 'A');

    // Each row lists the batches fed in, the state after each batch and the buffer left at the
    // end.
    QTest::newRow("whole") << QList<QByteArray>{reply} << QList<State>{State::Complete} << reply;
    QTest::newRow("three pieces") << QList<QByteArray>{"\x02"
                                                       "01DR",
                                                       "R,OK,00", "FA22\r\n"}
                                  << QList<State>{State::Incomplete, State::Incomplete,
                                                  State::Complete}
                                  << reply;
    // A new STX throws away the partial frame before it, the stray "x" included, so the result
    // equals a clean reply.
    QTest::newRow("second STX discards what came before")
        << QList<QByteArray>{"\x02"
                             "01DRR,O",
                             "x\x02"
                             "01DRR,OK,00FA22\r\n"}
        << QList<State>{State::Incomplete, State::Complete} << reply;
    QTest::newRow("bytes after LF discarded")
        << QList<QByteArray>{reply + "\x02trailing"} << QList<State>{State::Complete} << reply;
    // Without any STX the bytes are still gathered up to LF and count as complete; rejecting them
    // is left to judge.
    QTest::newRow("noise without STX kept")
        << QList<QByteArray>{"ab\r\n"} << QList<State>{State::Complete} << QByteArray("ab\r\n");
    // NG is reported as soon as both letters are in, even when they are split over two batches.
    // The buffer stops at G, and the rest of the batch is not taken.
    QTest::newRow("NG fails before LF") << QList<QByteArray>{"\x02"
                                                             "01DRR,NG02\r\n"}
                                        << QList<State>{State::FailedEarly}
                                        << QByteArray("\x02"
                                                      "01DRR,NG");
    QTest::newRow("NG across batches") << QList<QByteArray>{"\x02"
                                                            "01DRR,N",
                                                            "G"}
                                       << QList<State>{State::Incomplete, State::FailedEarly}
                                       << QByteArray("\x02"
                                                     "01DRR,NG");
    QTest::newRow("512 bytes still wait")
        << QList<QByteArray>{long511} << QList<State>{State::Incomplete} << long511;
    // Past 512 bytes the assembler gives up: the buffer keeps the 513th byte and drops the "B"
    // after it. If that 513th byte is LF, it completes the frame instead.
    QTest::newRow("513th byte fails")
        << QList<QByteArray>{long511, "AB"} << QList<State>{State::Incomplete, State::FailedEarly}
        << long511 + "A";
    QTest::newRow("LF as 513th byte completes")
        << QList<QByteArray>{long511 + "\n"} << QList<State>{State::Complete} << long511 + "\n";
}

void TestCodec::assembly()
{
    QFETCH(QList<QByteArray>, batches);
    QFETCH(QList<State>, states);
    QFETCH(QByteArray, buffer);
    ReplyAssembler assembler;
    // Feeding a stale partial frame and then resetting shows that reset clears it, so every row
    // starts from an empty buffer.
    assembler.feed("\x02stale");
    assembler.reset();
    QList<State> seen;
    for (const QByteArray& batch : batches)
        seen << assembler.feed(batch);
    QCOMPARE(seen, states);
    QCOMPARE(assembler.buffer(), buffer);
}

void TestCodec::judge_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("good") << frame("01DRR,OK,00FA22") << 2 << Verdict::Good;
    QTest::newRow("good write") << frame("01DWR,OK14") << 2 << Verdict::Good;
    QTest::newRow("good STD") << frame("01DRR,OK,00FA") << 0 << Verdict::Good;
    // The checksum is judged before the status. XX under the checksum computed for OK gives
    // ChecksumError. The same reply with its own checksum 38 is only Bad.
    QTest::newRow("checksum before status")
        << frame("01DRR,XX,00FA22") << 2 << Verdict::ChecksumError;
    QTest::newRow("no OK") << frame("01DRR,XX,00FA38") << 2 << Verdict::Bad;
    QTest::newRow("noise") << QByteArray("ab\r\n") << 0 << Verdict::Bad;
}

void TestCodec::judge()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, checksumLength);
    QFETCH(Verdict, verdict);
    QCOMPARE(ReplyAssembler::judge(reply, checksumLength), verdict);
}

void TestCodec::sendSequence_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<bool>("rts");
    QTest::addColumn<QStringList>("calls");
    // port.calls records each port call as text, with written bytes percent-encoded: %02 is STX,
    // %2C a comma and %0D%0A CR LF.
    QTest::newRow("read") << "read" << 2 << false
                          << QStringList{"threshold 1", "write %0201DRR%2C01%2C0001C3%0D%0A"};
    QTest::newRow("identify STD") << "identify" << 0 << false
                                  << QStringList{"threshold 1", "write %0205WHO%0D%0A"};
    // The receive threshold is the length of the write reply: STX, "01DWR,OK" and CR LF make
    // eleven bytes, plus two for the SUM checksum. Reads and identifies wait for a single byte.
    QTest::newRow("write SUM waits for 13 bytes")
        << "write" << 2 << false
        << QStringList{"threshold 13", "write %0201DWR%2C01%2C0100%2C0001B5%0D%0A"};
    QTest::newRow("write STD waits for 11 bytes")
        << "write" << 0 << false
        << QStringList{"threshold 11", "write %0201DWR%2C01%2C0100%2C0001%0D%0A"};
    // With RTS control, the frame and a zero byte after it are written between raising and
    // lowering RTS.
    QTest::newRow("RTS around frame and zero byte")
        << "read" << 2 << true
        << QStringList{"threshold 1", "rts on", "write %0201DRR%2C01%2C0001C3%0D%0A", "write %00",
                       "rts off"};
}

void TestCodec::sendSequence()
{
    QFETCH(QString, kind);
    QFETCH(int, checksumLength);
    QFETCH(bool, rts);
    QFETCH(QStringList, calls);
    // The sender gets the fake port and a callback it calls to start its reply timer. Counting
    // those calls shows that the timer starts once per send.
    FakeSerialPort port;
    port.opened = true;
    int timerStarts = 0;
    FrameSender sender(&port, [&] { ++timerStarts; });
    sender.setChecksumLength(checksumLength);
    sender.setRtsControl(rts);
    QByteArray logged;
    qsizetype callsWhenLogged = -1;
    sender.setFrameLog([&](const QByteArray& f) {
        logged = f;
        callsWhenLogged = port.calls.size();
    });

    // The kind column picks which send to run. The read row expects the same frame that
    // readFrame(1, {1}, 2) gives in requestFrames.
    if (kind == "read")
        sender.sendRead(1, {1});
    else if (kind == "write")
        sender.sendWrite(1, {100}, {1});
    else
        sender.sendIdentify(5);

    QCOMPARE(port.calls, calls);
    QCOMPARE(timerStarts, 1);
    QCOMPARE(callsWhenLogged, 0); // logged before anything touches the port
    // The logged frame must be the first bytes written, so the log shows exactly what went out.
    QVERIFY(port.written.startsWith(logged));
}

void TestCodec::closedPortLogsButSendsNothing()
{
    // The port is not marked open here. The sender still sets the threshold and logs the frame,
    // but it writes nothing, makes no RTS call and starts no timer.
    FakeSerialPort port;
    int timerStarts = 0;
    FrameSender sender(&port, [&] { ++timerStarts; });
    sender.setChecksumLength(2);
    sender.setRtsControl(true);
    QList<QByteArray> logged;
    sender.setFrameLog([&](const QByteArray& f) { logged << f; });
    sender.sendWrite(1, {100}, {1});
    QCOMPARE(logged, QList<QByteArray>{frame("01DWR,01,0100,0001B5")});
    QCOMPARE(port.calls, QStringList{"threshold 13"});
    QVERIFY(port.written.isEmpty());
    QCOMPARE(timerStarts, 0);
}

QTEST_GUILESS_MAIN(TestCodec)
#include "test_codec.moc"
