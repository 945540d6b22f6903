// What a meter puts on the line: faults and how they shape a reply, the bus that answers
// frames, the pacing schedule, and whether the client's line settings let it hear a frame. Expected
// bytes are literals from the protocol description.
#include "SimBus.h"
#include "SimFault.h"
#include "SimLineSettings.h"
#include "SimPacer.h"

#include <QTest>

namespace {

// Puts the single start byte 0x02 in front of a readable literal, so each frame in the rows can be
// written as text; stx("01WHO4F\r\n") is 10 bytes long.
QByteArray stx(const char* text)
{
    return QByteArray("\x02") + text;
}

// Concatenates the chunks' bytes in order and drops their delays, so a bus answer compares with
// one literal; no chunks give an empty array, which the bus rows use to mean that nothing was
// sent.
QByteArray joined(const QVector<SimChunk>& chunks)
{
    QByteArray all;
    for (const SimChunk& chunk : chunks)
        all += chunk.bytes;
    return all;
}

} // namespace

// The slots are table-driven: each *_data slot fills rows, and QTest runs the matching slot once
// per row, fetching the columns by name and type.
class TestSimLine : public QObject
{
    Q_OBJECT

private slots:
    void faultParse_data();
    void faultParse();
    void faultShape_data();
    void faultShape();
    void noiseNeverFramesOrJudges();
    void bus_data();
    void bus();
    void pacerTiming_data();
    void pacerTiming();
    void pacerWaitsForBusyLine();
    void lineSettingsHeard_data();
    void lineSettingsHeard();
};

// Each row pairs a fault text with the text the parsed fault prints back. Defaults are filled in,
// so a bare "split" becomes "split:3:40" and a bare "garbage" becomes "garbage:6", and mode names
// match without regard to case. An empty expected text means parse must refuse the input: split
// into one piece, a missing, non-numeric or negative number, an argument a mode does not take,
// station 100, or a cut keeping zero bytes.
void TestSimLine::faultParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // canonical text, empty = refused
    const auto row = [](const char* name, const char* text, const char* expected) {
        QTest::newRow(name) << QString(text) << QString(expected);
    };
    row("none", "none", "none");
    row("split defaults", "split", "split:3:40");
    row("split with pieces and gap", "split:5:120", "split:5:120");
    row("garbage default", "garbage", "garbage:6");
    row("delay given", "delay:300", "delay:300");
    row("delay zero", "delay:0", "delay:0");
    row("mode in capitals", "SILENT", "silent");
    row("unknown mode", "broken", "");
    row("split into one piece", "split:1", "");
    row("delay not a number", "delay:soon", "");
    row("argument where none belongs", "ng:3", "");
    row("negative delay", "delay:-5", "");
    row("foreign station", "foreign:3", "foreign:3");
    row("foreign station 0", "foreign:0", "foreign:0");
    row("foreign without a station", "foreign", "");
    row("foreign station 100", "foreign:100", "");
    row("foreign with a second argument", "foreign:3:5", "");
    row("cut, first half", "cut", "cut");
    row("cut after a byte count", "cut:12", "cut:12");
    row("cut keeping nothing", "cut:0", "");
    row("cut with a second argument", "cut:3:4", "");
    row("short", "short", "short");
    row("short takes no argument", "short:1", "");
}

// The parse result is tested as a boolean, so a refused text compares as an empty QString. Since
// error starts empty, the second check requires it to be filled exactly when parsing fails and
// left untouched on success.
void TestSimLine::faultParse()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString error;
    const auto fault = SimFault::parse(text, &error);
    QCOMPARE(fault ? fault->text() : QString(), expected);
    QCOMPARE(error.isEmpty(), bool(fault));
}

// checksumLength is 2 for replies with a two-character checksum before CR LF and 0 for replies
// without one. The pieces and delays columns list the chunks that shape must return, each delay in
// milliseconds before its piece.
void TestSimLine::faultShape_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QVector<int>>("delays");

    // "5B" is its checksum; the 23 bytes are the start byte, 20 text characters and CR LF.
    const QByteArray sum = stx("01DRR,OK,FF9C,05DC5B\r\n"); // 23 bytes
    const QByteArray std = stx("01DRR,OK,FF9C,05DC\r\n");
    QTest::newRow("none") << "none" << 2 << sum << QByteArrayList{sum} << QVector<int>{0};
    // A silent meter sends no chunk at all rather than an empty one, so both lists are empty.
    QTest::newRow("silent") << "silent" << 2 << sum << QByteArrayList{} << QVector<int>{};
    // Only the checksum's value moves, from 5B to 5C: it is raised by one, and the next row shows
    // it wrapping within two hex digits.
    QTest::newRow("badsum spoils only the checksum")
        << "badsum" << 2 << sum << QByteArrayList{stx("01DRR,OK,FF9C,05DC5C\r\n")}
        << QVector<int>{0};
    QTest::newRow("badsum wraps FF to 00")
        << "badsum" << 2 << stx("xxFF\r\n") << QByteArrayList{stx("xx00\r\n")} << QVector<int>{0};
    // With a checksum length of 0 there is no checksum field, so badsum returns the reply
    // unchanged instead of spoiling its last text characters.
    QTest::newRow("badsum has nothing to spoil under STD")
        << "badsum" << 0 << std << QByteArrayList{std} << QVector<int>{0};
    // The 23 bytes come out in three pieces of 7, 8 and 8 bytes; the first piece goes at once and
    // each later one waits the 40 ms gap.
    QTest::newRow("split in three")
        << "split:3:40" << 2 << sum << QByteArrayList{stx("01DRR,"), "OK,FF9C,", "05DC5B\r\n"}
        << QVector<int>{0, 40, 40};
    // Asking for more pieces than there are bytes gives one byte per piece and never an empty
    // piece; with a checksum length of 0, any bytes can be split, not only frames.
    QTest::newRow("split in more pieces than bytes")
        << "split:5:10" << 0 << QByteArray("ABC") << QByteArrayList{"A", "B", "C"}
        << QVector<int>{0, 10, 10};
    // The noise goes into the same chunk as the reply, in front of it. It is a fixed literal here,
    // so shape must produce the same noise bytes for the same count.
    QTest::newRow("garbage before the reply")
        << "garbage:4" << 2 << sum << QByteArrayList{QByteArray("\x00\xFF~\x13", 4) + sum}
        << QVector<int>{0};
    QTest::newRow("delay") << "delay:250" << 2 << sum << QByteArrayList{sum} << QVector<int>{250};
    // The address field changes from 01 to 04 and the checksum is computed again for the new text,
    // 5B becoming 5E, so a receiver that checks checksums still accepts the reply.
    QTest::newRow("foreign, SUM: other address, checksum made right")
        << "foreign:4" << 2 << sum << QByteArrayList{stx("04DRR,OK,FF9C,05DC5E\r\n")}
        << QVector<int>{0};
    // A two-digit station fills the whole address field; with no checksum, nothing else changes.
    QTest::newRow("foreign, STD: two-digit address")
        << "foreign:12" << 0 << std << QByteArrayList{stx("12DRR,OK,FF9C,05DC\r\n")}
        << QVector<int>{0};
    // The model TQ1 stays unpadded while the address and the checksum change, 17 becoming 19, so
    // foreign also works on identify replies.
    QTest::newRow("foreign identify with a short model, SUM")
        << "foreign:3" << 2 << stx("01WHO,OK,TQ117\r\n")
        << QByteArrayList{stx("03WHO,OK,TQ119\r\n")} << QVector<int>{0};
    // A reply cut short never brings its LF, whatever the count asks for.
    QTest::newRow("cut keeps the first half")
        << "cut" << 2 << sum << QByteArrayList{stx("01DRR,OK,F")} << QVector<int>{0};
    // A bare cut keeps half the reply rounded down, 23 / 2 = 11 bytes, which is the start byte and
    // "01DRR,OK,F" in the row above; cut:5 keeps exactly 5 bytes, the start byte and "01DR".
    QTest::newRow("cut after five bytes")
        << "cut:5" << 2 << sum << QByteArrayList{stx("01DR")} << QVector<int>{0};
    // A count past the end keeps 22 of the 23 bytes, everything but the final byte.
    QTest::newRow("cut past the end still withholds the LF")
        << "cut:100" << 2 << sum << QByteArrayList{stx("01DRR,OK,FF9C,05DC5B\r")}
        << QVector<int>{0};
    // Half of one byte is zero bytes, and the only byte is the LF anyway, so nothing is sent:
    // there is no chunk and no delay.
    QTest::newRow("cut of a one-byte reply sends nothing")
        << "cut" << 0 << QByteArray("\n") << QByteArrayList{} << QVector<int>{};
    // One value short, ended properly: only a count of the values can tell.
    QTest::newRow("short drops the last value, checksum made right")
        << "short" << 2 << sum << QByteArrayList{stx("01DRR,OK,FF9C43\r\n")} << QVector<int>{0};
    QTest::newRow("short drops the last value, STD")
        << "short" << 0 << std << QByteArrayList{stx("01DRR,OK,FF9C\r\n")} << QVector<int>{0};
    // Removing the only value leaves "01DRR,OK" with no trailing comma and a recomputed checksum,
    // 27 becoming 0F.
    QTest::newRow("short of a one-value read leaves no value")
        << "short" << 2 << stx("01DRR,OK,05DC27\r\n") << QByteArrayList{stx("01DRR,OK0F\r\n")}
        << QVector<int>{0};
    // Identify replies pass through short unchanged, and so do the write and NG replies in the
    // next two rows: none of them loses a field.
    QTest::newRow("short leaves an identify reply alone")
        << "short" << 2 << stx("01WHO,OK,TQ1-A0000075\r\n")
        << QByteArrayList{stx("01WHO,OK,TQ1-A0000075\r\n")} << QVector<int>{0};
    QTest::newRow("short leaves a write reply alone")
        << "short" << 2 << stx("01DWR,OK14\r\n") << QByteArrayList{stx("01DWR,OK14\r\n")}
        << QVector<int>{0};
    QTest::newRow("short leaves an NG reply alone")
        << "short" << 2 << stx("01DRR,NG0973\r\n") << QByteArrayList{stx("01DRR,NG0973\r\n")}
        << QVector<int>{0};
}

// parse is called without an error pointer, which it must accept, and QVERIFY stops the row before
// a refused result is dereferenced. Bytes and delays go into separate lists, so a failure reports
// which of the two differs.
void TestSimLine::faultShape()
{
    QFETCH(QString, fault);
    QFETCH(int, checksumLength);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArrayList, pieces);
    QFETCH(QVector<int>, delays);
    QByteArrayList gotPieces;
    QVector<int> gotDelays;
    const auto parsed = SimFault::parse(fault, nullptr);
    QVERIFY(parsed);
    for (const SimChunk& chunk : parsed->shape(reply, checksumLength)) {
        gotPieces.append(chunk.bytes);
        gotDelays.append(chunk.delayMs);
    }
    QCOMPARE(gotPieces, pieces);
    QCOMPARE(gotDelays, delays);
}

// noise must return exactly the requested count and none of the start byte, the LF or the letters
// of OK and NG. Injected noise therefore can neither open or close a frame nor be read as a
// verdict; a failure prints the offending byte as a number.
void TestSimLine::noiseNeverFramesOrJudges()
{
    const QByteArray noise = SimFault::noise(300);
    QCOMPARE(noise.size(), 300);
    for (char forbidden : {'\x02', '\x0A', 'N', 'G', 'O', 'K'})
        QVERIFY2(!noise.contains(forbidden), qPrintable(QString::number(forbidden)));
}

// After each request the watched register is read back, which shows whether the request changed
// the meter.
void TestSimLine::bus_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // empty: nothing on the line
    QTest::addColumn<int>("watchAddress");
    QTest::addColumn<int>("watchValue");

    // Registers 1 and 2, preset to -100 and 1500 in bus(), come back as the 16-bit hex values FF9C
    // and 05DC.
    QTest::newRow("read") << "none" << stx("01DRR,02,0001,0002B2\r\n")
                          << stx("01DRR,OK,FF9C,05DC5B\r\n") << 1 << -100;
    // The address field 0100 is register 100, as the watched address shows, and the write of 1
    // takes effect.
    QTest::newRow("write") << "none" << stx("01DWR,01,0100,0001B5\r\n") << stx("01DWR,OK14\r\n")
                           << 100 << 1;
    QTest::newRow("identify") << "none" << stx("01WHO4F\r\n") << stx("01WHO,OK,TQ1-A0000075\r\n")
                              << 100 << 0;
    QTest::newRow("station not on the line")
        << "none" << stx("07WHO55\r\n") << QByteArray() << 100 << 0;
    // This request differs from the write row only in its checksum, B6 instead of B5; such a frame
    // is dropped with no reply and no write.
    QTest::newRow("wrong checksum is ignored")
        << "none" << stx("01DWR,01,0100,0001B6\r\n") << QByteArray() << 100 << 0;
    // The meter refuses with NG and code 05, and register 5 keeps its value 0.
    QTest::newRow("write to group 0 refused")
        << "none" << stx("01DWR,01,0005,0001B9\r\n") << stx("01DWR,NG0574\r\n") << 5 << 0;
    // Register 101 comes first in the request and still stays 0: one refused address refuses the
    // whole write.
    QTest::newRow("one read-only address refuses the whole write")
        << "none" << stx("01DWR,02,0101,0001,0005,000195\r\n") << stx("01DWR,NG0574\r\n") << 101
        << 0;
    // The count says three registers but only two follow; the meter answers NG with code 03
    // instead of staying quiet.
    QTest::newRow("malformed frame answered NG")
        << "none" << stx("01DRR,03,0001,0002B3\r\n") << stx("01DRR,NG036D\r\n") << 0 << 0;
    // Under silent the write is not performed either, so register 100 stays 0.
    QTest::newRow("silent meter neither answers nor writes")
        << "silent" << stx("01DWR,01,0100,0001B5\r\n") << QByteArray() << 100 << 0;
    // The ng fault replaces the answer with NG code 09 and skips the write.
    QTest::newRow("ng meter refuses and does not write")
        << "ng" << stx("01DWR,01,0100,0001B5\r\n") << stx("01DWR,NG0978\r\n") << 100 << 0;
    // The delay only holds the reply back; joined ignores delays, and the write has already
    // happened.
    QTest::newRow("delayed meter still writes")
        << "delay:100" << stx("01DWR,01,0100,0001B5\r\n") << stx("01DWR,OK14\r\n") << 100 << 1;
    // Answering as station 2 still performs the write; the reply's checksum is computed for the
    // new address, 14 becoming 15.
    QTest::newRow("meter answering as another still writes")
        << "foreign:2" << stx("01DWR,01,0100,0001B5\r\n") << stx("02DWR,OK15\r\n") << 100 << 1;
    QTest::newRow("meter answering as another refuses under that address")
        << "foreign:2" << stx("01DWR,01,0005,0001B9\r\n") << stx("02DWR,NG0575\r\n") << 5 << 0;
}

void TestSimLine::bus()
{
    QFETCH(QString, fault);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(int, watchAddress);
    QFETCH(int, watchValue);
    SimBus bus(2);
    // add takes ownership of the meter and returns a reference to it, so the meter can still be
    // set up after it joins the bus.
    SimMeter& meter = bus.add(std::make_unique<SimMeter>(1));
    meter.setModel("TQ1-A00000");
    meter.write(1, -100);
    meter.write(2, 1500);
    meter.setFault(*SimFault::parse(fault, nullptr));
    const SimBus::Response response = bus.respond(request);
    QCOMPARE(joined(response.chunks), reply);
    QCOMPARE(meter.value(watchAddress), watchValue);
}

// atNs holds the times, in nanoseconds after enqueueing at 0, at which takeDue is called. The
// first row shows that due times are rounded down: byte 2 at 2083333.33 ns is due at 2083333, so
// at 2083332 only A is out.
void TestSimLine::pacerTiming_data()
{
    QTest::addColumn<QVector<SimChunk>>("chunks");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QVector<qint64>>("atNs");
    QTest::addColumn<QByteArrayList>("sentBy"); // everything out by each time

    // 9600 baud: a byte is 10 bits = 1041666.67 ns; byte n is out at n * 1041666.67 ns.
    QTest::newRow("10 bits per byte at 9600")
        << QVector<SimChunk>{{"ABC", 0}} << 9600
        << QVector<qint64>{1041665, 1041666, 2083332, 2083333, 3125000}
        << QByteArrayList{"", "A", "A", "AB", "ABC"};
    // At 1200 baud a byte takes 8333333.33 ns, so after rounding down A is due at 8333333 and B at
    // 16666666.
    QTest::newRow("1200 baud") << QVector<SimChunk>{{"AB", 0}} << 1200
                               << QVector<qint64>{8333332, 8333333, 16666666}
                               << QByteArrayList{"", "A", "AB"};
    // The delay comes before the first byte starts: 300000000 ns plus one byte time of 1041666
    // puts A at 301041666, and B follows at 302083333.
    QTest::newRow("delay before the reply")
        << QVector<SimChunk>{{"AB", 300}} << 9600
        << QVector<qint64>{300000000, 301041666, 302083333} << QByteArrayList{"", "A", "AB"};
    // The expected times fit this rule: the second piece starts at the first piece's last due time
    // plus the gap, 2083333 + 40000000 = 42083333, and its bytes follow one and two byte times
    // later, at 43124999 and 44166666.
    QTest::newRow("gap between pieces starts after the first piece")
        << QVector<SimChunk>{{"AB", 0}, {"CD", 40}} << 9600
        << QVector<qint64>{2083333, 43124998, 43124999, 44166666}
        << QByteArrayList{"AB", "AB", "ABC", "ABCD"};
}

// All chunks are queued at time 0, and takeDue returns only the bytes newly due by its argument,
// so the results are summed. Once every byte is out, the pacer reports idle and nextDueNs returns
// -1.
void TestSimLine::pacerTiming()
{
    QFETCH(QVector<SimChunk>, chunks);
    QFETCH(int, baud);
    QFETCH(QVector<qint64>, atNs);
    QFETCH(QByteArrayList, sentBy);
    SimPacer pacer(baud);
    pacer.enqueue(chunks, 0);
    QByteArray sent;
    for (int i = 0; i < atNs.size(); ++i) {
        sent += pacer.takeDue(atNs.at(i));
        QCOMPARE(sent, sentBy.at(i));
    }
    QVERIFY(pacer.idle());
    QCOMPARE(pacer.nextDueNs(), qint64(-1));
}

// The second reply is queued at 1 ms, while B is not due until 2083333, so it waits for the line:
// C is due one byte time later at 3124999 and D at 4166666, not counted from its own enqueue time.
// A takeDue just before C's time returns only AB.
void TestSimLine::pacerWaitsForBusyLine()
{
    SimPacer pacer(9600);
    pacer.enqueue({{"AB", 0}}, 0);
    pacer.enqueue({{"CD", 0}}, 1000000); // while B is still going out
    QCOMPARE(pacer.nextDueNs(), qint64(1041666));
    QCOMPARE(pacer.takeDue(3124998), QByteArray("AB"));
    QCOMPARE(pacer.nextDueNs(), qint64(3124999));
    QCOMPARE(pacer.takeDue(4166666), QByteArray("CD"));
    // A reply queued once the line is quiet starts from its own request, not from the old end.
    pacer.enqueue({{"E", 0}}, 100000000);
    // E is queued at 100 ms, long after D at 4166666, so it is due one byte time after its own
    // request, at 101041666, and not a nanosecond sooner.
    QCOMPARE(pacer.takeDue(101041665), QByteArray());
    QCOMPARE(pacer.takeDue(101041666), QByteArray("E"));
}

// Each row gives the meter's own settings as baud, parity letter, data bits and stop bits, then
// the client's settings field by field, whether the meter hears that client, and the client's
// settings as printed. When framingKnown is false, the printout shows parity as O or N/E and data
// bits as ?.
void TestSimLine::lineSettingsHeard_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<bool>("framingKnown");
    QTest::addColumn<int>("baud");
    QTest::addColumn<bool>("parityEnabled");
    QTest::addColumn<bool>("parityOdd");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<bool>("heard");
    QTest::addColumn<QString>("text"); // of the client's settings, for the log

    // A terminal that keeps what its client set: every setting counts.
    QTest::newRow("kept, same") << "19200,E,7,2" << true << 19200 << true << false << 7 << 2 << true
                                << "19200,E,7,2";
    QTest::newRow("kept, speed") << "19200,E,7,2" << true << 9600 << true << false << 7 << 2
                                 << false << "9600,E,7,2";
    QTest::newRow("kept, odd for even")
        << "19200,E,7,2" << true << 19200 << true << true << 7 << 2 << false << "19200,O,7,2";
    // Parity on or off counts apart from odd or even: none against even is not heard, and neither
    // is even against none in the next row.
    QTest::newRow("kept, none for even")
        << "19200,E,7,2" << true << 19200 << false << false << 7 << 2 << false << "19200,N,7,2";
    QTest::newRow("kept, even for none")
        << "9600,N,8,1" << true << 9600 << true << false << 8 << 1 << false << "9600,E,8,1";
    QTest::newRow("kept, data bits")
        << "19200,E,7,2" << true << 19200 << true << false << 8 << 2 << false << "19200,E,8,2";
    QTest::newRow("kept, stop bits")
        << "19200,E,7,2" << true << 19200 << true << false << 7 << 1 << false << "19200,E,7,1";
    // Linux's pseudo-terminal: always 8 bits without parity, only the odd flag survives.
    QTest::newRow("hidden, same") << "19200,E,7,2" << false << 19200 << false << false << 8 << 2
                                  << true << "19200,N/E,?,2";
    // Hidden framing still compares speed, stop bits and the odd flag: a set odd flag against an
    // even meter is not heard.
    QTest::newRow("hidden, odd for even")
        << "19200,E,7,2" << false << 19200 << false << true << 8 << 2 << false << "19200,O,?,2";
    // An odd meter does not hear a client whose odd flag is clear, although the printout N/E is
    // the same as in the heard even row.
    QTest::newRow("hidden, even for odd")
        << "19200,O,7,2" << false << 19200 << false << false << 8 << 2 << false << "19200,N/E,?,2";
    QTest::newRow("hidden, odd for none")
        << "9600,N,8,1" << false << 9600 << false << true << 8 << 1 << false << "9600,O,?,1";
    // With the odd flag set and an odd meter, hidden framing hears the client, even though data
    // bits cannot be compared.
    QTest::newRow("hidden, odd") << "9600,O,8,1" << false << 9600 << false << true << 8 << 1 << true
                                 << "9600,O,?,1";
    QTest::newRow("hidden, speed")
        << "19200,E,7,2" << false << 38400 << false << false << 8 << 2 << false << "38400,N/E,?,2";
    QTest::newRow("hidden, stop bits")
        << "19200,E,7,2" << false << 19200 << false << false << 8 << 1 << false << "19200,N/E,?,1";
}

// own is split at commas into the four constructor arguments, with parity taken as its first
// character, and the meter must print the same text back. The client line is then filled one field
// at a time before matches and text are checked.
void TestSimLine::lineSettingsHeard()
{
    QFETCH(QString, own);
    QFETCH(bool, framingKnown);
    QFETCH(int, baud);
    QFETCH(bool, parityEnabled);
    QFETCH(bool, parityOdd);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QFETCH(bool, heard);
    QFETCH(QString, text);
    const QStringList parts = own.split(',');
    const SimLineSettings meter{parts[0].toInt(), parts[1].at(0).toLatin1(), parts[2].toInt(),
                                parts[3].toInt()};
    QCOMPARE(meter.text(), own);
    SimTerminalLine client;
    client.baud = baud;
    client.parityEnabled = parityEnabled;
    client.parityOdd = parityOdd;
    client.dataBits = dataBits;
    client.stopBits = stopBits;
    client.framingKnown = framingKnown;
    QCOMPARE(client.matches(meter), heard);
    QCOMPARE(client.text(), text);
}

QTEST_GUILESS_MAIN(TestSimLine)
#include "test_simline.moc"
