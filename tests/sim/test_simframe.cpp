// The simulator's own protocol bytes: request parsing, reply layouts and frame assembly.
// Expected bytes are written out from the protocol description, never built by the code
// under test.
#include "SimAssembler.h"
#include "SimFrame.h"

#include <QTest>

namespace {
// Prepends the STX byte 0x02 to a C string; the text ends at its first NUL, so rows that need a
// NUL build their QByteArray with an explicit length instead.
QByteArray stx(const char* text)
{
    return QByteArray("\x02") + text;
}
} // namespace

// These enums serve as QTest column types, which requires them to be declared to the meta-type
// system.
Q_DECLARE_METATYPE(SimRequest::Outcome)
Q_DECLARE_METATYPE(SimRequest::Kind)

class TestSimFrame : public QObject
{
    Q_OBJECT

private slots:
    void checksum_data();
    void checksum();
    void replies_data();
    void replies();
    void parseValid_data();
    void parseValid();
    void parseRejected_data();
    void parseRejected();
    void assemble_data();
    void assemble();
    void printableForLog();
};

// The checksum is the byte sum modulo 256 written as two upper-case hex digits: "05WHO" sums to
// 48+53+87+72+79 = 339 = 0x153, giving "53".
void TestSimFrame::checksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("read request") << QByteArray("01DRR,01,0001") << QByteArray("C3");
    QTest::newRow("read reply") << QByteArray("01DRR,OK,00FA") << QByteArray("22");
    QTest::newRow("identify") << QByteArray("05WHO") << QByteArray("53");
    // Only the low byte is kept: four '@' (0x40) sum to 256 and give "00" rather than "100".
    QTest::newRow("sum 256 keeps two digits") << QByteArray("@@@@") << QByteArray("00");
    // Bytes are summed as unsigned values, so 0xFF counts 255 and with 0x01 reaches 256, giving
    // "00"; a signed char would count -1.
    QTest::newRow("high bytes count unsigned") << QByteArray("\xFF\x01") << QByteArray("00");
}

void TestSimFrame::checksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(SimFrame::checksum(bytes), expected);
}

// Rows build replies with the code under test and compare them with bytes written out by hand; the
// last argument is the checksum length, 2 for SUM and 0 for STD.
void TestSimFrame::replies_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    // The checksum covers the bytes after STX up to itself, matching the "read reply" checksum
    // row, where "01DRR,OK,00FA" gives "22".
    QTest::newRow("read, SUM") << SimFrame::readReply(1, {250}, 2) << stx("01DRR,OK,00FA22\r\n");
    // Values are four upper-case hex digits in 16-bit two's complement: -100 is FF9C and 1500 is
    // 05DC.
    QTest::newRow("read of two, negative value, STD")
        << SimFrame::readReply(1, {-100, 1500}, 0) << stx("01DRR,OK,FF9C,05DC\r\n");
    QTest::newRow("read of two, SUM")
        << SimFrame::readReply(1, {-100, 1500}, 2) << stx("01DRR,OK,FF9C,05DC5B\r\n");
    // The 13 bytes are STX, the ten characters "01DWR,OK14" and CR LF; STD drops the two checksum
    // digits, leaving 11.
    QTest::newRow("write, SUM, 13 bytes") << SimFrame::writeReply(1, 2) << stx("01DWR,OK14\r\n");
    QTest::newRow("write, STD, 11 bytes") << SimFrame::writeReply(1, 0) << stx("01DWR,OK\r\n");
    // The station is written as two decimal digits with a leading zero.
    QTest::newRow("station 7 has two digits") << SimFrame::writeReply(7, 0) << stx("07DWR,OK\r\n");
    QTest::newRow("identify, SUM")
        << SimFrame::identifyReply(5, "XY-5 MODEL", 2) << stx("05WHO,OK,XY-5 MODELE9\r\n");
    // Models shorter than ten characters are sent without padding, and longer ones are cut to
    // their first ten.
    QTest::newRow("identify sends a short model as it is, STD")
        << SimFrame::identifyReply(1, "TQ1", 0) << stx("01WHO,OK,TQ1\r\n");
    QTest::newRow("identify sends a short model as it is, SUM")
        << SimFrame::identifyReply(3, "TQ1", 2) << stx("03WHO,OK,TQ119\r\n");
    // An empty model still keeps the comma after OK.
    QTest::newRow("identify with an empty model, SUM")
        << SimFrame::identifyReply(1, "", 2) << stx("01WHO,OK,41\r\n");
    QTest::newRow("identify cuts a long model")
        << SimFrame::identifyReply(1, "ABCDEFGHIJKL", 0) << stx("01WHO,OK,ABCDEFGHIJ\r\n");
    // A refusal echoes the command and appends NG with the error code as two digits.
    QTest::newRow("NG with code, SUM")
        << SimFrame::ngReply(1, "DWR", 5, 2) << stx("01DWR,NG0574\r\n");
    QTest::newRow("NG echoes an unknown command")
        << SimFrame::ngReply(1, "XYZ", 1, 2) << stx("01XYZ,NG018E\r\n");
}

void TestSimFrame::replies()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built, expected);
}

// Rows give a frame with its checksum length and the kind, station, addresses and values parse
// must return; reads and identifies return no values.
void TestSimFrame::parseValid_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<SimRequest::Kind>("kind");
    QTest::addColumn<int>("station");
    QTest::addColumn<QVector<int>>("addresses");
    QTest::addColumn<QVector<int>>("values");
    // A read lists a count and then one address per field; with SUM the checksum sits directly
    // before CR LF.
    QTest::newRow("read, SUM") << stx("01DRR,02,0001,0002B2\r\n") << 2 << SimRequest::Kind::Read
                               << 1 << QVector<int>{1, 2} << QVector<int>{};
    QTest::newRow("read, STD") << stx("01DRR,02,0001,0002\r\n") << 0 << SimRequest::Kind::Read << 1
                               << QVector<int>{1, 2} << QVector<int>{};
    // Addresses are four decimal digits, and 0699 is the highest accepted.
    QTest::newRow("highest address") << stx("12DRR,01,0699\r\n") << 0 << SimRequest::Kind::Read
                                     << 12 << QVector<int>{699} << QVector<int>{};
    QTest::newRow("write, SUM") << stx("01DWR,01,0100,0001B5\r\n") << 2 << SimRequest::Kind::Write
                                << 1 << QVector<int>{100} << QVector<int>{1};
    // A write alternates address and value after the count, so a count of 2 needs four fields.
    QTest::newRow("write of two, negative, STD")
        << stx("01DWR,02,0101,0001,0302,FF9C\r\n") << 0 << SimRequest::Kind::Write << 1
        << QVector<int>{101, 302} << QVector<int>{1, -100};
    // Values are parsed as signed 16-bit, so FFFF becomes -1 as FF9C becomes -100.
    QTest::newRow("write of FFFF is -1")
        << stx("01DWR,01,0302,FFFF\r\n") << 0 << SimRequest::Kind::Write << 1 << QVector<int>{302}
        << QVector<int>{-1};
    QTest::newRow("identify, SUM") << stx("05WHO53\r\n") << 2 << SimRequest::Kind::Identify << 5
                                   << QVector<int>{} << QVector<int>{};
    QTest::newRow("identify, STD") << stx("99WHO\r\n") << 0 << SimRequest::Kind::Identify << 99
                                   << QVector<int>{} << QVector<int>{};
}

void TestSimFrame::parseValid()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, checksumLength);
    QFETCH(SimRequest::Kind, kind);
    QFETCH(int, station);
    QFETCH(QVector<int>, addresses);
    QFETCH(QVector<int>, values);
    const SimRequest request = SimFrame::parse(frame, checksumLength);
    QCOMPARE(request.outcome, SimRequest::Outcome::Valid);
    QCOMPARE(request.kind, kind);
    QCOMPARE(request.station, station);
    QCOMPARE(request.addresses, addresses);
    QCOMPARE(request.values, values);
}

// Rows give a frame and the outcome it must get, and for Refused rows also the error code and the
// command echoed back.
void TestSimFrame::parseRejected_data()
{
    using O = SimRequest::Outcome;
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<SimRequest::Outcome>("outcome");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("echo");

    // A station that is not two digits makes the frame Unaddressed, and only the outcome is
    // checked.
    QTest::newRow("station not digits")
        << stx("0ADRR,01,0001\r\n") << 0 << O::Unaddressed << 0 << QByteArray();
    QTest::newRow("too short for a station")
        << stx("1\n") << 0 << O::Unaddressed << 0 << QByteArray();
    // With SUM any checksum mismatch is BadChecksum, including lower-case digits and a missing
    // checksum; B3 is one above the B2 accepted in parseValid.
    QTest::newRow("SUM, checksum off by one")
        << stx("01DRR,02,0001,0002B3\r\n") << 2 << O::BadChecksum << 0 << QByteArray();
    QTest::newRow("SUM, lower-case checksum")
        << stx("01WHO4f\r\n") << 2 << O::BadChecksum << 0 << QByteArray();
    QTest::newRow("SUM, frame without checksum")
        << stx("01DRR,02,0001,0002\r\n") << 2 << O::BadChecksum << 0 << QByteArray();

    // Only upper-case commands are known; the unknown command is kept so the NG reply can echo it.
    QTest::newRow("unknown command") << stx("01XYZ\r\n") << 0 << O::Refused
                                     << int(SimFrame::ErrUnknownCommand) << QByteArray("XYZ");
    QTest::newRow("lower-case command") << stx("01drr,01,0001\r\n") << 0 << O::Refused
                                        << int(SimFrame::ErrUnknownCommand) << QByteArray("drr");
    // A control byte in the command is echoed as '?', keeping the reply printable.
    QTest::newRow("control byte in command is echoed as ?")
        << stx("01D\x01R,01,0001\r\n") << 0 << O::Refused << int(SimFrame::ErrUnknownCommand)
        << QByteArray("D?R");
    // The count must match the fields exactly: one too many, zero, a missing write value or an
    // empty field after a trailing comma all give ErrCount.
    QTest::newRow("count above the fields") << stx("01DRR,03,0001,0002\r\n") << 0 << O::Refused
                                            << int(SimFrame::ErrCount) << QByteArray("DRR");
    QTest::newRow("count zero") << stx("01DRR,00\r\n") << 0 << O::Refused << int(SimFrame::ErrCount)
                                << QByteArray("DRR");
    QTest::newRow("write without its last value")
        << stx("01DWR,02,0101,0001,0005\r\n") << 0 << O::Refused << int(SimFrame::ErrCount)
        << QByteArray("DWR");
    QTest::newRow("trailing comma") << stx("01DRR,01,0001,\r\n") << 0 << O::Refused
                                    << int(SimFrame::ErrCount) << QByteArray("DRR");
    // A well-formed address above 0699 gives ErrAddress, while non-digits or the wrong width give
    // ErrMalformed.
    QTest::newRow("address 700") << stx("01DRR,01,0700\r\n") << 0 << O::Refused
                                 << int(SimFrame::ErrAddress) << QByteArray("DRR");
    QTest::newRow("write to address 9999") << stx("01DWR,01,9999,0001\r\n") << 0 << O::Refused
                                           << int(SimFrame::ErrAddress) << QByteArray("DWR");
    QTest::newRow("letter in address") << stx("01DRR,01,00A1\r\n") << 0 << O::Refused
                                       << int(SimFrame::ErrMalformed) << QByteArray("DRR");
    QTest::newRow("three-digit address") << stx("01DRR,01,001\r\n") << 0 << O::Refused
                                         << int(SimFrame::ErrMalformed) << QByteArray("DRR");
    QTest::newRow("one-digit count") << stx("01DRR,1,0001\r\n") << 0 << O::Refused
                                     << int(SimFrame::ErrMalformed) << QByteArray("DRR");
    // Hex values must be upper case, as the checksum must.
    QTest::newRow("lower-case hex value") << stx("01DWR,01,0100,00fa\r\n") << 0 << O::Refused
                                          << int(SimFrame::ErrMalformed) << QByteArray("DWR");
    QTest::newRow("identify with a field") << stx("01WHO,01\r\n") << 0 << O::Refused
                                           << int(SimFrame::ErrMalformed) << QByteArray("WHO");
    // Frames must end in CR LF; LF alone is malformed.
    QTest::newRow("LF without CR") << stx("01DRR,01,0001\n") << 0 << O::Refused
                                   << int(SimFrame::ErrMalformed) << QByteArray("DRR");
    // Under STD the trailing checksum digits are not split off, which leaves the last field
    // malformed.
    QTest::newRow("STD meter sent a checksum") << stx("01DRR,02,0001,0002B2\r\n") << 0 << O::Refused
                                               << int(SimFrame::ErrMalformed) << QByteArray("DRR");
}

void TestSimFrame::parseRejected()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, checksumLength);
    QFETCH(SimRequest::Outcome, outcome);
    QFETCH(int, error);
    QFETCH(QByteArray, echo);
    const SimRequest request = SimFrame::parse(frame, checksumLength);
    QCOMPARE(request.outcome, outcome);
    // Station, error and echo are only checked for Refused, and every Refused row uses station 01.
    if (outcome == SimRequest::Outcome::Refused) {
        QCOMPARE(request.station, 1);
        QCOMPARE(request.error, error);
        QCOMPARE(request.command, echo);
    }
}

// Each row feeds its chunks to one assembler in order and compares the frames handed back and the
// count of dropped frames.
void TestSimFrame::assemble_data()
{
    QTest::addColumn<QByteArrayList>("feeds");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<int>("dropped");

    const QByteArray who = stx("01WHO\r\n");
    // Bytes before STX, a NUL and a LF among them, are skipped and not counted as a dropped frame.
    QTest::newRow("noise before STX")
        << QByteArrayList{QByteArray("\xFF\x00xy\r\n", 6) + who} << QByteArrayList{who} << 0;
    QTest::newRow("one frame over three reads") << QByteArrayList{stx("01D"), "RR,01,0001", "\r\n"}
                                                << QByteArrayList{stx("01DRR,01,0001\r\n")} << 0;
    // An STX inside an unfinished frame discards the partial frame and starts a new one, without
    // counting a drop.
    QTest::newRow("STX restarts the frame")
        << QByteArrayList{stx("01DRR,0") + who} << QByteArrayList{who} << 0;
    QTest::newRow("two frames in one read")
        << QByteArrayList{who + stx("02WHO\r\n")} << QByteArrayList{who, stx("02WHO\r\n")} << 0;
    // After LF the assembler waits for the next STX, so the copy lacking STX is ignored.
    QTest::newRow("bytes after LF wait for STX")
        << QByteArrayList{who + "01WHO\r\n"} << QByteArrayList{who} << 0;
    // 1024 bytes are STX, 1021 characters and CR LF, the longest frame that is still passed on.
    QTest::newRow("1024 bytes is still a frame")
        << QByteArrayList{stx("") + QByteArray(1021, 'A') + "\r\n"}
        << QByteArrayList{stx("") + QByteArray(1021, 'A') + "\r\n"} << 0;
    // One more byte makes 1025, which is discarded and counted, while the frame in the next feed
    // is still delivered.
    QTest::newRow("1025 bytes are dropped, the next frame counts")
        << QByteArrayList{stx("") + QByteArray(1022, 'A') + "\r\n", who} << QByteArrayList{who}
        << 1;
}

// feed returns the frames each chunk completes, keeping a partial frame for the next call.
void TestSimFrame::assemble()
{
    QFETCH(QByteArrayList, feeds);
    QFETCH(QByteArrayList, frames);
    QFETCH(int, dropped);
    SimAssembler assembler;
    QByteArrayList got;
    for (const QByteArray& feed : feeds)
        for (const QByteArray& frame : assembler.feed(feed))
            got.append(frame);
    QCOMPARE(got, frames);
    QCOMPARE(assembler.droppedFrames(), dropped);
}

// printable names STX, CR and LF and shows other non-printing bytes as lower-case hex in angle
// brackets, 0x7F becoming <7f>.
void TestSimFrame::printableForLog()
{
    QCOMPARE(SimFrame::printable(stx("01WHO\r\n\x7F")), QString("<STX>01WHO<CR><LF><7f>"));
}

// Supplies main with a QCoreApplication, as for the configuration tests.
QTEST_GUILESS_MAIN(TestSimFrame)
#include "test_simframe.moc"
