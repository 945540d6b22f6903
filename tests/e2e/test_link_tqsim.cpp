// The frame codec and the serial port class talking to the simulator, which speaks the
// protocol from its own code: what the codec builds, the simulator must understand, and what
// the simulator answers, the codec must assemble and judge.
#include "FrameCodec.h"
#include "FrameSender.h"
#include "QtSerialPort.h"
#include "ReplyAssembler.h"
#include "TqsimProcess.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using State = ReplyAssembler::State;
using Verdict = ReplyAssembler::Verdict;

namespace {

// What one request produced: the assembler's final state, the bytes it gathered and how many
// receive signals arrived.
struct Exchange
{
    // While the state stays Incomplete, every receive event is fed to the assembler. After that,
    // events are still counted but their bytes are no longer fed.
    State state = State::Incomplete;
    QByteArray reply;
    // Counted even after the reply is complete. The split-reply row needs at least two events.
    int receiveEvents = 0;
};

} // namespace

class TestLinkTqsim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readWriteIdentify_data();
    void readWriteIdentify();
    void faultyReplies_data();
    void faultyReplies();

private:
    // Writes a line config with stations 1 and 5, giving station 5 a model string. It then starts
    // the simulator with the protocol and opens the port on the simulator's path. Any failing step
    // returns false.
    bool startLine(const QString& protocol, const QStringList& extra = {});
    // Sends one request and feeds every receive event to the assembler until the reply is
    // complete, fails early or a second has passed.
    Exchange exchange(const std::function<void(FrameSender&)>& request);

    TqsimProcess* m_sim = nullptr;
    QtSerialPort* m_port = nullptr;
    // Zero for STD and two for any other protocol. It is set in startLine and used by each
    // exchange and every judge call.
    int m_checksumLength = 0;
    // Lives as long as the test object, so each startLine rewrites the same line.json.
    QTemporaryDir m_dir;
};

void TestLinkTqsim::init()
{
    m_sim = new TqsimProcess;
    m_port = new QtSerialPort;
}

// Deletes the port before the simulator and nulls both, so the next row's init starts from fresh
// objects.
void TestLinkTqsim::cleanup()
{
    delete m_port;
    delete m_sim;
    m_port = nullptr;
    m_sim = nullptr;
}

bool TestLinkTqsim::startLine(const QString& protocol, const QStringList& extra)
{
    const QString config = m_dir.filePath("line.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"stations":[{"address":1},{"address":5,"model":"TQ9-Z12345"}]})");
    file.close();
    // For example, "SUM" gives 2 and "STD" gives 0.
    m_checksumLength = protocol == "STD" ? 0 : 2;
    // The process model stands still (--tick 0), so register values are exactly what we set.
    if (!m_sim->start(
            QStringList{"--config", config, "--protocol", protocol, "--tick", "0"} + extra, false))
        return false;
    m_port->setPortName(m_sim->path);
    return m_port->open().ok();
}

Exchange TestLinkTqsim::exchange(const std::function<void(FrameSender&)>& request)
{
    Exchange result;
    ReplyAssembler assembler;
    // A new sender for each exchange, so it takes the checksum length of the protocol now running.
    FrameSender sender(m_port, {});
    sender.setChecksumLength(m_checksumLength);
    // The lambda captures result and assembler by reference.
    const auto connection = connect(m_port, &SerialPortInterface::received, this, [&] {
        ++result.receiveEvents;
        if (result.state == State::Incomplete)
            result.state = assembler.feed(m_port->readAll());
    });
    request(sender);
    QElapsedTimer clock;
    clock.start();
    // Spins the event loop in 5 ms steps for at most 1000 ms. On a timeout the state stays
    // Incomplete, and the callers' comparisons catch that.
    while (result.state == State::Incomplete && clock.elapsed() < 1000)
        QTest::qWait(5);
    // Must come before returning: a later receive event would otherwise touch locals that are
    // gone.
    disconnect(connection);
    // Taken whatever the state, so a reply that failed early still comes back with the bytes it
    // had.
    result.reply = assembler.buffer();
    return result;
}

void TestLinkTqsim::readWriteIdentify_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("SUM") << "SUM";
    QTest::newRow("STD") << "STD";
}

void TestLinkTqsim::readWriteIdentify()
{
    QFETCH(QString, protocol);
    QVERIFY(startLine(protocol));
    QCOMPARE(m_sim->command("set 1 1 -100"), QString("ok"));
    QCOMPARE(m_sim->command("set 1 2 1500"), QString("ok"));

    // Registers 1 and 2 hold -100 and 1500, so reply values 0 and 1 must read back as exactly
    // those.
    Exchange read = exchange([](FrameSender& s) { s.sendRead(1, {1, 2}); });
    QCOMPARE(read.state, State::Complete);
    QCOMPARE(ReplyAssembler::judge(read.reply, m_checksumLength), Verdict::Good);
    const auto pv = FrameCodec::readReplyValue(read.reply, 0, m_checksumLength);
    const auto sv = FrameCodec::readReplyValue(read.reply, 1, m_checksumLength);
    QVERIFY(pv && sv);
    QCOMPARE(FrameCodec::hexToSignedText(*pv), QString("-100"));
    QCOMPARE(FrameCodec::hexToSignedText(*sv), QString("1500"));

    Exchange write = exchange([](FrameSender& s) { s.sendWrite(1, {100, 301}, {1, -5}); });
    QCOMPARE(write.state, State::Complete);
    // Eleven bytes plus the checksum: 11 under STD, 13 under SUM.
    QCOMPARE(write.reply.size(), 11 + m_checksumLength);
    QCOMPARE(ReplyAssembler::judge(write.reply, m_checksumLength), Verdict::Good);
    QCOMPARE(m_sim->command("get 1 100"), QString("value 1 100 1"));
    QCOMPARE(m_sim->command("get 1 301"), QString("value 1 301 -5"));

    // Station 5 is the one configured with a model.
    Exchange who = exchange([](FrameSender& s) { s.sendIdentify(5); });
    QCOMPARE(who.state, State::Complete);
    QCOMPARE(ReplyAssembler::judge(who.reply, m_checksumLength), Verdict::Good);
    QCOMPARE(FrameCodec::identifyReplyModel(who.reply, m_checksumLength),
             std::optional<QString>("TQ9-Z12345"));
}

void TestLinkTqsim::faultyReplies_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<State>("state");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<int>("minEvents");
    // Each fault text is passed to station 1 as "fault 1 <text>". Only a split reply is expected
    // in at least two receive events.
    QTest::newRow("NG fails early") << "ng" << State::FailedEarly << Verdict::Bad << 1;
    QTest::newRow("bad checksum") << "badsum" << State::Complete << Verdict::ChecksumError << 1;
    QTest::newRow("noise before STX") << "garbage" << State::Complete << Verdict::Good << 1;
    QTest::newRow("split reply") << "split 3 100" << State::Complete << Verdict::Good << 2;
}

void TestLinkTqsim::faultyReplies()
{
    QFETCH(QString, fault);
    QFETCH(State, state);
    QFETCH(Verdict, verdict);
    QFETCH(int, minEvents);
    QVERIFY(startLine("SUM"));
    QCOMPARE(m_sim->command("fault 1 " + fault), QString("ok"));

    Exchange read = exchange([](FrameSender& s) { s.sendRead(1, {610, 611, 614}); });
    QCOMPARE(read.state, state);
    QVERIFY2(read.receiveEvents >= minEvents, qPrintable(QString::number(read.receiveEvents)));
    // A reply that failed early is not judged. A complete one must start with STX, even when noise
    // came before it.
    if (state == State::Complete) {
        QVERIFY(read.reply.startsWith('\x02'));
        QCOMPARE(ReplyAssembler::judge(read.reply, m_checksumLength), verdict);
    }
}

QTEST_GUILESS_MAIN(TestLinkTqsim)
#include "test_link_tqsim.moc"
