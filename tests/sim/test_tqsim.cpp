// tqsim as a client sees it: the built program started through QProcess, its pseudo-terminal
// opened with plain POSIX calls in raw mode, bytes compared with literals written from the
// protocol description. Nothing of the simulator's own code is linked here.
#include "TqsimProcess.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <map>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace {

// A 9600 baud byte: 10 bits.
constexpr double MsPerByte = 10.0 * 1000.0 / 9600.0;

// Puts the start byte 0x02 in front of a readable literal, as in the line tests.
QByteArray stx(const char* text)
{
    return QByteArray("\x02") + text;
}

} // namespace

// initTestCase starts one simulator per protocol, and every test shares it, so a test that changes
// a register restores it and leaves station 1's fault to cleanup. The hang-up and exit tests start
// their own short-lived processes instead.
class TestTqsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readTwoRegisters_data();
    void readTwoRegisters();
    void writeRegister_data();
    void writeRegister();
    void identify_data();
    void identify();
    void readOnlyWriteRefused_data();
    void readOnlyWriteRefused();
    void noReply_data();
    void noReply();

    void faultReplies_data();
    void faultReplies();
    void faultGarbage_data();
    void faultGarbage();
    void faultSplit_data();
    void faultSplit();
    void faultDelay_data();
    void faultDelay();
    void lateReplyGoesOutWhole();

    void pacing_data();
    void pacing();

    void hangupAndReopen();
    void linkRemovedOnExit_data();
    void linkRemovedOnExit();

private:
    // Looks up the shared process for "STD" or "SUM"; std::map::at throws for any other key.
    TqsimProcess& run(const QString& protocol) { return *m_runs.at(protocol); }
    // Adds the same case twice, once for STD with plain frames and once for SUM with checksummed
    // ones, in the columns protocol, request and reply.
    void addProtocolRows(const char* name, const QByteArray& std, const QByteArray& stdReply,
                         const QByteArray& sum, const QByteArray& sumReply);

    // Holds the config file and the symbolic link paths; QTemporaryDir removes the directory when
    // the test object goes.
    QTemporaryDir m_dir;
    std::map<QString, std::unique_ptr<TqsimProcess>> m_runs;
};

// The built program must be executable before anything starts, and its path is the failure
// message. Both runs get stations 1, 3 and 5; station 1 keeps the default model TQ1-A00000 that
// the identify replies show. If a start fails, the process's standard error becomes the message.
void TestTqsim::initTestCase()
{
    QVERIFY2(QFileInfo(TqsimProcess::program()).isExecutable(),
             qPrintable(TqsimProcess::program()));
    QVERIFY(m_dir.isValid());
    // A frozen process, so register values stay exactly as the tests set them. Station 3
    // gets a short model text from the command line.
    QFile config(m_dir.filePath("line.json"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(R"({"tick_ms": 0, "stations": [{"address": 1}, {"address": 3},
                    {"address": 5, "model": "XY-5 MODEL"}]})");
    config.close();
    for (const QString& protocol : {QStringLiteral("STD"), QStringLiteral("SUM")}) {
        auto sim = std::make_unique<TqsimProcess>();
        QVERIFY2(
            sim->start({"--config", config.fileName(), "--protocol", protocol, "--model", "3:TQ1"}),
            qPrintable(sim->process.readAllStandardError()));
        m_runs[protocol] = std::move(sim);
    }
}

// After every test function, and after each row of a data-driven one, station 1's fault is reset
// on both runs and 20 ms of output is read and discarded, so a delayed or split reply cannot leak
// into the next test.
void TestTqsim::cleanup()
{
    for (auto& entry : m_runs) {
        QCOMPARE(entry.second->command("fault 1 none"), QString("ok"));
        entry.second->receiveFor(20);
    }
}

void TestTqsim::addProtocolRows(const char* name, const QByteArray& std, const QByteArray& stdReply,
                                const QByteArray& sum, const QByteArray& sumReply)
{
    QTest::addRow("%s, STD", name) << "STD" << std << stdReply;
    QTest::addRow("%s, SUM", name) << "SUM" << sum << sumReply;
}

void TestTqsim::readTwoRegisters_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    // Registers 1 and 2 hold -100 and 1500, which come back as FF9C and 05DC; the SUM frames add
    // the checksums B2 and 5B.
    addProtocolRows("NPV and NSV", stx("01DRR,02,0001,0002\r\n"), stx("01DRR,OK,FF9C,05DC\r\n"),
                    stx("01DRR,02,0001,0002B2\r\n"), stx("01DRR,OK,FF9C,05DC5B\r\n"));
}

// Values are set through the control channel first. receive waits up to 2000 ms for exactly
// reply.size() bytes, and 50 ms of quiet afterwards checks that nothing follows.
void TestTqsim::readTwoRegisters()
{
    QFETCH(QString, protocol);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    TqsimProcess& sim = run(protocol);
    QCOMPARE(sim.command("set 1 1 -100"), QString("ok"));
    QCOMPARE(sim.command("set 1 2 1500"), QString("ok"));
    QVERIFY(sim.send(request));
    QCOMPARE(sim.receive(reply.size(), 2000), reply);
    QCOMPARE(sim.receiveFor(50), QByteArray());
}

void TestTqsim::writeRegister_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    addProtocolRows("MOD := 1", stx("01DWR,01,0100,0001\r\n"), stx("01DWR,OK\r\n"),
                    stx("01DWR,01,0100,0001B5\r\n"), stx("01DWR,OK14\r\n"));
}

// Register 100 is zeroed before the write so the change shows, and zeroed again after it because
// the process is shared. The reply is 13 bytes with SUM (start byte, "01DWR,OK", checksum, CR LF)
// and 11 without the checksum.
void TestTqsim::writeRegister()
{
    QFETCH(QString, protocol);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    TqsimProcess& sim = run(protocol);
    QCOMPARE(sim.command("set 1 100 0"), QString("ok"));
    QVERIFY(sim.send(request));
    QCOMPARE(sim.receive(reply.size(), 2000), reply);
    QCOMPARE(reply.size(), protocol == "SUM" ? 13 : 11);
    QCOMPARE(sim.command("get 1 100"), QString("value 1 100 1"));
    QCOMPARE(sim.command("set 1 100 0"), QString("ok"));
}

// The model column is compared at offset 10, just after the start byte and the 9 characters
// "05WHO,OK,", so the model's bytes are checked on their own as well.
void TestTqsim::identify_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("command"); // sent on the control channel first, unless empty
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("model");

    QTest::newRow("station 5, STD")
        << "STD"
        << "" << stx("05WHO\r\n") << stx("05WHO,OK,XY-5 MODEL\r\n") << QByteArray("XY-5 MODEL");
    QTest::newRow("station 5, SUM")
        << "SUM"
        << "" << stx("05WHO53\r\n") << stx("05WHO,OK,XY-5 MODELE9\r\n") << QByteArray("XY-5 MODEL");
    // Short model texts go out unpadded: the reply ends right after them.
    QTest::newRow("short model from the command line, STD")
        << "STD"
        << "" << stx("03WHO\r\n") << stx("03WHO,OK,TQ1\r\n") << QByteArray("TQ1");
    QTest::newRow("short model from the command line, SUM")
        << "SUM"
        << "" << stx("03WHO51\r\n") << stx("03WHO,OK,TQ119\r\n") << QByteArray("TQ1");
    // The control channel sets station 3's model to a text with spaces in it; cleanup does not
    // undo this, and no later test asks station 3.
    QTest::newRow("short model from the control channel, SUM")
        << "SUM"
        << "model 3 Q 7" << stx("03WHO51\r\n") << stx("03WHO,OK,Q 7EB\r\n") << QByteArray("Q 7");
}

void TestTqsim::identify()
{
    QFETCH(QString, protocol);
    QFETCH(QString, command);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, model);
    TqsimProcess& sim = run(protocol);
    if (!command.isEmpty())
        QCOMPARE(sim.command(command), QString("ok"));
    QVERIFY(sim.send(request));
    const QByteArray got = sim.receive(reply.size(), 2000);
    QCOMPARE(got, reply);
    QCOMPARE(got.mid(10, model.size()), model);
    QCOMPARE(sim.receiveFor(50), QByteArray());
}

void TestTqsim::readOnlyWriteRefused_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    addProtocolRows("MVOUT := 1", stx("01DWR,01,0005,0001\r\n"), stx("01DWR,NG05\r\n"),
                    stx("01DWR,01,0005,0001B9\r\n"), stx("01DWR,NG0574\r\n"));
}

// Register 5 is set to 7 first, so a write of 1 would show; after NG05 it must still read 7.
void TestTqsim::readOnlyWriteRefused()
{
    QFETCH(QString, protocol);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    TqsimProcess& sim = run(protocol);
    QCOMPARE(sim.command("set 1 5 7"), QString("ok"));
    QVERIFY(sim.send(request));
    QCOMPARE(sim.receive(reply.size(), 2000), reply);
    QCOMPARE(sim.command("get 1 5"), QString("value 1 5 7"));
}

// checkLength is the size of the check's reply: 22 bytes with STD (the start byte,
// "01WHO,OK,TQ1-A00000" and CR LF) and 24 with SUM's two checksum characters. The silent rows
// check station 5, whose reply is just as long, because station 1 stays silent.
void TestTqsim::noReply_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("check"); // a request that is answered afterwards
    QTest::addColumn<int>("checkLength");

    QTest::newRow("station not on the line, STD")
        << "STD"
        << "none" << stx("07WHO\r\n") << stx("01WHO\r\n") << 22;
    QTest::newRow("station not on the line, SUM")
        << "SUM"
        << "none" << stx("07WHO55\r\n") << stx("01WHO4F\r\n") << 24;
    // The correct checksum is 4F, as the check frame shows; a frame with 50 must be dropped
    // without a reply.
    QTest::newRow("wrong checksum, SUM")
        << "SUM"
        << "none" << stx("01WHO50\r\n") << stx("01WHO4F\r\n") << 24;
    QTest::newRow("fault silent, STD") << "STD"
                                       << "silent" << stx("01WHO\r\n") << stx("05WHO\r\n") << 22;
    QTest::newRow("fault silent, SUM")
        << "SUM"
        << "silent" << stx("01WHO4F\r\n") << stx("05WHO53\r\n") << 24;
}

// 300 ms of silence is required before the check frame; cleanup later sets the fault back to none.
void TestTqsim::noReply()
{
    QFETCH(QString, protocol);
    QFETCH(QString, fault);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, check);
    QFETCH(int, checkLength);
    TqsimProcess& sim = run(protocol);
    QCOMPARE(sim.command("fault 1 " + fault), QString("ok"));
    QVERIFY(sim.send(request));
    QCOMPARE(sim.receiveFor(300), QByteArray());
    // The silence means something only if the line is still alive.
    QVERIFY(sim.send(check));
    QCOMPARE(sim.receive(checkLength, 2000).size(), checkLength);
}

// The faults here take the control channel's form, with the argument after a space.
void TestTqsim::faultReplies_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    // Under ng the reply is NG with code 09; badsum raises SUM's checksum from 5B to 5C, while STD
    // replies have no checksum and pass unchanged.
    QTest::newRow("ng, STD") << "STD"
                             << "ng" << stx("01DRR,02,0001,0002\r\n") << stx("01DRR,NG09\r\n");
    QTest::newRow("ng, SUM") << "SUM"
                             << "ng" << stx("01DRR,02,0001,0002B2\r\n") << stx("01DRR,NG0973\r\n");
    QTest::newRow("badsum, SUM") << "SUM"
                                 << "badsum" << stx("01DRR,02,0001,0002B2\r\n")
                                 << stx("01DRR,OK,FF9C,05DC5C\r\n");
    QTest::newRow("badsum leaves STD replies alone")
        << "STD"
        << "badsum" << stx("01DRR,02,0001,0002\r\n") << stx("01DRR,OK,FF9C,05DC\r\n");
    QTest::newRow("foreign, STD") << "STD"
                                  << "foreign 12" << stx("01DRR,02,0001,0002\r\n")
                                  << stx("12DRR,OK,FF9C,05DC\r\n");
    QTest::newRow("foreign, SUM: checksum made right for the other address")
        << "SUM"
        << "foreign 4" << stx("01DRR,02,0001,0002B2\r\n") << stx("04DRR,OK,FF9C,05DC5E\r\n");
    QTest::newRow("short, SUM: one value fewer, checksum made right")
        << "SUM"
        << "short" << stx("01DRR,02,0001,0002B2\r\n") << stx("01DRR,OK,FF9C43\r\n");
}

// Registers 1 and 2 are set so the read has known values. The same request three times must bring
// the same faulted reply with nothing after it, and station 5 must still answer normally.
void TestTqsim::faultReplies()
{
    QFETCH(QString, protocol);
    QFETCH(QString, fault);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    TqsimProcess& sim = run(protocol);
    QCOMPARE(sim.command("set 1 1 -100"), QString("ok"));
    QCOMPARE(sim.command("set 1 2 1500"), QString("ok"));
    QCOMPARE(sim.command("fault 1 " + fault), QString("ok"));
    // A fault set on the control channel holds for every later frame, not just the next one,
    // and leaves the other meters on the line alone.
    for (int n = 0; n < 3; ++n) {
        QVERIFY(sim.send(request));
        QCOMPARE(sim.receive(reply.size(), 2000), reply);
        QCOMPARE(sim.receiveFor(50), QByteArray());
    }
    const QByteArray other = protocol == "SUM" ? stx("05WHO53\r\n") : stx("05WHO\r\n");
    const QByteArray otherReply =
        protocol == "SUM" ? stx("05WHO,OK,XY-5 MODELE9\r\n") : stx("05WHO,OK,XY-5 MODEL\r\n");
    QVERIFY(sim.send(other));
    QCOMPARE(sim.receive(otherReply.size(), 2000), otherReply);
}

// Identify rows, which faultSplit_data reuses.
void TestTqsim::faultGarbage_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    addProtocolRows("identify", stx("01WHO\r\n"), stx("01WHO,OK,TQ1-A00000\r\n"),
                    stx("01WHO4F\r\n"), stx("01WHO,OK,TQ1-A0000075\r\n"));
}

// garbage 9 puts nine noise bytes before the reply, so exactly 9 + reply.size() bytes are awaited.
// None of the nine may be the start byte, the LF or a letter of OK or NG, and the explicit length
// 6 keeps the literal exact.
void TestTqsim::faultGarbage()
{
    QFETCH(QString, protocol);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    TqsimProcess& sim = run(protocol);
    QCOMPARE(sim.command("fault 1 garbage 9"), QString("ok"));
    QVERIFY(sim.send(request));
    const QByteArray got = sim.receive(9 + reply.size(), 2000);
    QCOMPARE(got.mid(9), reply);
    for (char c : got.left(9))
        QVERIFY2(!QByteArray("\x02\x0aNGOK", 6).contains(c), qPrintable(QString::number(c)));
}

void TestTqsim::faultSplit_data()
{
    faultGarbage_data();
}

// receive fills arrivals with times in milliseconds after the send; the last one is taken as the
// moment the reply was complete.
void TestTqsim::faultSplit()
{
    QFETCH(QString, protocol);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    TqsimProcess& sim = run(protocol);
    QCOMPARE(sim.command("fault 1 split 3 60"), QString("ok"));
    QVector<qint64> arrivals;
    QVERIFY(sim.send(request));
    QCOMPARE(sim.receive(reply.size(), 2000, &arrivals), reply);
    // Three pieces, two pauses of 60 ms between them. Only a lower bound holds on a busy
    // machine: a late reader may see the pieces run together, but never sooner.
    QVERIFY2(arrivals.back() >= 2 * 60,
             qPrintable(QStringLiteral("complete after %1 ms").arg(arrivals.back())));
}

// delayMs is both the fault's argument and the lower bound on when the first byte may arrive.
void TestTqsim::faultDelay_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("300 ms, STD") << "STD" << 300 << stx("01WHO\r\n")
                                 << stx("01WHO,OK,TQ1-A00000\r\n");
    QTest::newRow("300 ms, SUM") << "SUM" << 300 << stx("01WHO4F\r\n")
                                 << stx("01WHO,OK,TQ1-A0000075\r\n");
    // Past the reply time-out of 500 ms of the program on the other end.
    QTest::newRow("520 ms, SUM") << "SUM" << 520 << stx("01WHO4F\r\n")
                                 << stx("01WHO,OK,TQ1-A0000075\r\n");
}

// The first arrival must come no sooner than the delay, and once the reply is in, nothing else may
// follow.
void TestTqsim::faultDelay()
{
    QFETCH(QString, protocol);
    QFETCH(int, delayMs);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    TqsimProcess& sim = run(protocol);
    QCOMPARE(sim.command(QStringLiteral("fault 1 delay %1").arg(delayMs)), QString("ok"));
    QVector<qint64> arrivals;
    QVERIFY(sim.send(request));
    QCOMPARE(sim.receive(reply.size(), 2000, &arrivals), reply);
    QVERIFY2(arrivals.front() >= delayMs, qPrintable(QString::number(arrivals.front())));
    QCOMPARE(sim.receiveFor(50), QByteArray());
}

void TestTqsim::lateReplyGoesOutWhole()
{
    // A client gives up on station 1 after 500 ms and asks station 5 about 50 ms later, while
    // station 1's late reply is going out. The line carries one reply at a time: station 1's
    // comes out whole, then station 5's, and the bytes never interleave. Only station 1 is
    // delayed. However late this test runs, the bytes on the line are the same.
    TqsimProcess& sim = run("SUM");
    QCOMPARE(sim.command("fault 1 delay 520"), QString("ok"));
    const QByteArray expected = stx("01WHO,OK,TQ1-A0000075\r\n") + stx("05WHO,OK,XY-5 MODELE9\r\n");
    QVector<qint64> arrivals;
    QVERIFY(sim.send(stx("01WHO4F\r\n")));
    // The first receive waits at most 550 ms, about when the client asks station 5, and may return
    // part of station 1's reply or nothing at all.
    QByteArray got = sim.receive(expected.size(), 550, &arrivals);
    QVERIFY(sim.send(stx("05WHO53\r\n")));
    // The second receive waits up to 3000 ms for whatever of the expected total is still missing,
    // so the joined bytes are compared however the first receive split them.
    got += sim.receive(expected.size() - int(got.size()), 3000);
    QCOMPARE(got, expected);
    // arrivals is empty when nothing came within 550 ms, and only then is the timing check
    // skipped.
    if (!arrivals.isEmpty())
        QVERIFY2(arrivals.front() >= 520, qPrintable(QString::number(arrivals.front())));
}

// The twenty-register request is 111 bytes: the start byte, "01DRR,20", twenty address fields of 5
// characters each, and CR LF, 1 + 8 + 100 + 2. The OK reply with twenty four-digit values is 111
// bytes as well.
void TestTqsim::pacing_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("replyLength");

    QTest::newRow("2 registers, SUM: 23 bytes") << "SUM" << stx("01DRR,02,0001,0002B2\r\n") << 23;
    QByteArray twenty = stx("01DRR,20");
    // Appends ",0001" through ",0020", each address zero-padded to four decimal digits.
    for (int address = 1; address <= 20; ++address)
        twenty += QStringLiteral(",%1").arg(address, 4, 10, QLatin1Char('0')).toLatin1();
    QTest::newRow("20 registers, STD: 111 bytes") << "STD" << twenty + "\r\n" << 111;
}

void TestTqsim::pacing()
{
    QFETCH(QString, protocol);
    QFETCH(QByteArray, request);
    QFETCH(int, replyLength);
    TqsimProcess& sim = run(protocol);
    QVector<qint64> arrivals;
    QVERIFY(sim.send(request));
    const QByteArray got = sim.receive(replyLength, 2000, &arrivals);
    QCOMPARE(got.size(), replyLength);
    QVERIFY(got.startsWith(stx("01DRR,OK,")) && got.endsWith("\r\n"));
    // A lower bound only: the request and the reply cannot have crossed a half-duplex line
    // faster than it carries them, although a pseudo-terminal delivers the request at once.
    QVERIFY2(arrivals.front() >= 0.8 * request.size() * MsPerByte,
             qPrintable(QStringLiteral("first byte after %1 ms").arg(arrivals.front())));
    const double pacedMs = (request.size() + replyLength) * MsPerByte;
    QVERIFY2(arrivals.back() >= 0.8 * pacedMs,
             qPrintable(QStringLiteral("%1 ms for %2 paced").arg(arrivals.back()).arg(pacedMs)));
}

// A separate process keeps the hang-up away from the shared runs. After the hang-up, poll must
// report the descriptor ready within 2000 ms, and a one-byte read must return end of file or fail
// with EIO.
void TestTqsim::hangupAndReopen()
{
    const QString link = m_dir.filePath("hangup-line");
    TqsimProcess sim;
    QVERIFY(sim.start({"--stations", "1", "--protocol", "STD", "--link", link}));
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim.path);
    QCOMPARE(sim.command("hangup"), QString("ok"));
    QVERIFY(!QFileInfo(link).isSymLink());

    // The client sees the device vanish: end of file or EIO, never just silence.
    pollfd p{sim.fd, POLLIN, 0};
    QVERIFY(::poll(&p, 1, 2000) == 1);
    char byte;
    const ssize_t n = ::read(sim.fd, &byte, 1);
    QVERIFY2(n == 0 || (n < 0 && errno == EIO), qPrintable(QString::number(n)));

    // reopen answers with "path " followed by the new device path; mid(5) drops those five
    // characters, and the link must now point there. openLine then opens the line again through
    // the link, and an identify of station 1 must bring its 22-byte STD reply.
    const QString answer = sim.command("reopen");
    QVERIFY2(answer.startsWith("path /dev/"), qPrintable(answer));
    const QString path = answer.mid(5);
    QCOMPARE(QFileInfo(link).symLinkTarget(), path);
    QVERIFY(sim.openLine(link));
    QVERIFY(sim.send(stx("01WHO\r\n")));
    QCOMPARE(sim.receive(22, 2000).size(), 22);
}

void TestTqsim::linkRemovedOnExit_data()
{
    // Each row gives either the quit command or the number of a signal to deliver.
    QTest::addColumn<int>("how"); // 0: quit command, otherwise the signal
    QTest::newRow("quit") << 0;
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// Whether quit or a signal ends the process, it must finish within 5000 ms with a normal exit and
// code 0 and must have removed its link, so the signals are handled rather than killing it
// outright.
void TestTqsim::linkRemovedOnExit()
{
    QFETCH(int, how);
    const QString link = m_dir.filePath("exit-line");
    TqsimProcess sim;
    QVERIFY(sim.start({"--stations", "3", "--link", link}));
    QVERIFY(QFileInfo(link).isSymLink());
    if (how == 0)
        QCOMPARE(sim.command("quit"), QString("ok"));
    else
        ::kill(pid_t(sim.process.processId()), how);
    QVERIFY(sim.process.waitForFinished(5000));
    QCOMPARE(sim.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.process.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(TestTqsim)
#include "test_tqsim.moc"
