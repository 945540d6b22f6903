// The receive side of the link on a fake port with its timers fired by hand: replies in
// pieces, replies too short, late and foreign replies read to their end and dropped, the
// lamps and the frame log.
#include "FakeLine.h"

#include <QSignalSpy>
#include <QtTest>

class TestLinkReceive : public QObject
{
    Q_OBJECT
private slots:
    void replyInPiecesAndLateTimeout();
    void shortReplyRepeatsTheRequest();
    void lateReplyIsDroppedAndHoldsTheNextFrame();
    void foreignReplyIsDroppedWhileTheRequestWaits_data();
    void foreignReplyIsDroppedWhileTheRequestWaits();
    void droppedFrameEnds_data();
    void droppedFrameEnds();
    void lampsLightAndGoDark();
    void frameLogStartsAgainAfterFiveHundredRows();
};

void TestLinkReceive::replyInPiecesAndLateTimeout()
{
    Line line({1});
    line.meters[1].registers = {{1, 250}};
    QVERIFY(line.open());
    line.cycles(1);
    const Sent poll = line.step();
    const QByteArray reply = line.reply(poll, Meter::Answer);
    const qsizetype logged = line.engine.frameLog().rows().size();
    line.receive(reply.left(10));
    line.receive(reply.mid(10, 40));
    // The reply timer runs out while the last piece is being collected: the reply still counts.
    line.port.feed(reply.mid(50));
    QCOMPARE(line.timers["tmrRecvErr"]->interval, 500);
    line.timers["tmrRecvErr"]->fire();
    QVERIFY(line.timers["receiveWait"]->active);
    QCOMPARE(line.timers["receiveWait"]->interval, 100);
    line.timers["receiveWait"]->fire();
    QCOMPARE(line.engine.frameLog().rows().size(), logged + 3);
    QCOMPARE(line.engine.frameLog().rows().last().label, QString("RECV"));
    QVERIFY(counter(line, 0, CounterRow::TimeOver).isEmpty());
    QCOMPARE(line.engine.tables().monitoring[0].text(MonitoringRecord::NPV), QString("250"));
    QVERIFY(!line.timers["tmrRecvErr"]->active);
}

void TestLinkReceive::shortReplyRepeatsTheRequest()
{
    Line line({1});
    line.meters[1].registers = {{1, 250}};
    QVERIFY(line.open());
    line.cycles(2);
    line.meters[1].registers[1] = 300;
    const Sent poll = line.step();
    line.port.calls.clear();
    line.receive(withChecksum("01DRR,OK,012C", 2)); // one value where 18 were asked
    QVERIFY(line.port.calls.contains("clear"));
    QCOMPARE(line.engine.tables().monitoring[0].text(MonitoringRecord::NPV), QString("250"));
    // A bad reply: the meter is not "OK" while it does not deliver its values.
    QCOMPARE(line.engine.tables().status[0].sts, QString("NG"));
    QCOMPARE(counter(line, 0, CounterRow::Ng), QString("1"));
    const Sent again = line.step();
    QCOMPARE(again.brief(), poll.brief());
    line.answer(again);
    QCOMPARE(line.engine.tables().monitoring[0].text(MonitoringRecord::NPV), QString("300"));
}

// Station 1 answers every poll 520 ms after it: past the reply time-out. Its late reply must
// neither be judged as the answer to the next frame nor let the next frame go out on top of it.
void TestLinkReceive::lateReplyIsDroppedAndHoldsTheNextFrame()
{
    Line line({1, 2});
    line.meters[1].registers = {{1, 111}};
    line.meters[2].registers = {{1, 222}};
    QVERIFY(line.open());
    line.cycles(2);
    line.engine.clearCounters();
    for (int round = 0; round < 3; ++round) {
        const Sent poll = line.step();
        QCOMPARE(poll.brief(), QString("DRR1/18"));
        line.timers["tmrRecvErr"]->fire();               // 500 ms: given up
        line.port.feed(line.reply(poll, Meter::Answer)); // 520 ms: the reply starts
        const qsizetype written = line.port.written.size();
        QVERIFY(line.timers["tmrSend"]->active);
        line.timers["tmrSend"]->fire(); // 550 ms: the reply is still being read
        QCOMPARE(line.port.written.size(), written);
        QVERIFY(line.timers["tmrSend"]->active);
        line.timers["receiveWait"]->fire();
        QCOMPARE(line.engine.frameLog().rows().last().label, QString("DROP"));
    }
    // Three time-outs and nothing else for station 1; station 2 polled next with its own data.
    QCOMPARE(counter(line, 0, CounterRow::TimeOver), QString("3"));
    QVERIFY(counter(line, 0, CounterRow::Ok).isEmpty());
    QVERIFY(counter(line, 0, CounterRow::Ng).isEmpty());
    QVERIFY(!line.engine.tables().monitoring[0].polled);
    QCOMPARE(line.engine.tables().status[0].sts, QString("NG"));
    QCOMPARE(line.cycle().brief(), QString("DRR2/18"));
    QCOMPARE(line.engine.tables().monitoring[1].text(MonitoringRecord::NPV), QString("222"));
    QCOMPARE(counter(line, 1, CounterRow::Ok), QString("1"));
}

// A reply under another station's address or to another command is logged and dropped; the
// request keeps waiting and takes its own reply when it comes.
void TestLinkReceive::foreignReplyIsDroppedWhileTheRequestWaits_data()
{
    QTest::addColumn<QByteArray>("foreign");
    QTest::addColumn<bool>("sameBatch");
    const QByteArray other = withChecksum("01DRR,OK,006F", 2);
    QTest::newRow("other station, own batch") << other << false;
    QTest::newRow("other station, same batch") << other << true;
    QTest::newRow("other command") << withChecksum("02DWR,OK", 2) << false;
    QTest::newRow("other station, NG") << withChecksum("01DRR,NG09", 2) << true;
}

void TestLinkReceive::foreignReplyIsDroppedWhileTheRequestWaits()
{
    QFETCH(QByteArray, foreign);
    QFETCH(bool, sameBatch);
    Line line({1, 2});
    line.meters[1].registers = {{1, 111}};
    line.meters[2].registers = {{1, 222}};
    QVERIFY(line.open());
    line.cycles(3);
    line.engine.clearCounters();
    const Sent poll = line.step();
    QCOMPARE(poll.brief(), QString("DRR2/18"));
    const QByteArray own = line.reply(poll, Meter::Answer);
    if (sameBatch) {
        line.receive(foreign + own);
    } else {
        line.receive(foreign);
        QVERIFY(line.timers["tmrRecvErr"]->active); // still waiting for its own reply
        QVERIFY(!line.timers["tmrSend"]->active);
        QVERIFY(line.engine.tables().monitoring[1].text(MonitoringRecord::NPV).isEmpty());
        line.receive(own);
    }
    const QList<FrameLog::Row>& rows = line.engine.frameLog().rows();
    bool dropped = false;
    for (const FrameLog::Row& row : rows)
        dropped = dropped || (row.label == "DROP" && foreign.startsWith(row.bytes.left(6)));
    QVERIFY(dropped);
    QCOMPARE(line.engine.tables().monitoring[1].text(MonitoringRecord::NPV), QString("222"));
    QCOMPARE(counter(line, 1, CounterRow::Ok), QString("1"));
    for (int c = 0; c < CounterRow::CounterCount; ++c)
        QVERIFY(counter(line, 0, CounterRow::Counter(c)).isEmpty());
    QVERIFY(counter(line, 1, CounterRow::Ng).isEmpty());
    QVERIFY(!line.timers["tmrRecvErr"]->active);
    QCOMPARE(line.step().brief(), QString("DRR1/18"));
}

// What arrives after a request was given up ends at its LF, when the line goes quiet, or,
// for a station that keeps talking, after one reply time-out of holding the next frame.
void TestLinkReceive::droppedFrameEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("heldSteps");
    QTest::newRow("its LF arrives") << "lf" << 1;
    QTest::newRow("the line goes quiet") << "quiet" << 1;
    QTest::newRow("the station keeps talking") << "babble" << 9;
}

void TestLinkReceive::droppedFrameEnds()
{
    QFETCH(QString, how);
    QFETCH(int, heldSteps);
    Line line({1});
    line.meters[1].registers = {{1, 111}};
    QVERIFY(line.open());
    line.cycles(2);
    line.meters[1].registers[1] = 999;
    const Sent poll = line.step();
    const QByteArray reply = line.reply(poll, Meter::Answer);
    line.receive(reply.left(20)); // the reply starts, then the time-out gives it up
    line.timers["tmrRecvErr"]->fire();
    QCOMPARE(counter(line, 0, CounterRow::TimeOver), QString("1"));
    // Four characters at 9600 baud, 10 bits each: 4.2 ms, rounded up.
    QCOMPARE(line.timers["lineQuiet"]->interval, 5);
    const qsizetype written = line.port.written.size();
    int held = 0;
    for (; held < 20 && line.port.written.size() == written; ++held) {
        if (how == "lf" && held == 1)
            line.receive(reply.mid(20));
        if (how == "quiet" && held == 1)
            line.timers["lineQuiet"]->fire();
        if (how == "babble")
            line.receive("xxxx"); // never an LF, never quiet
        line.timers["tmrSend"]->fire();
    }
    QCOMPARE(held - 1, heldSteps);
    QCOMPARE(line.step().brief(), QString("-")); // the step sent; nothing more until answered
    QCOMPARE(Line::parse(line.port.written.mid(written)).brief(), QString("DRR1/18"));
    QCOMPARE(line.engine.tables().monitoring[0].text(MonitoringRecord::NPV), QString("111"));
    QCOMPARE(counter(line, 0, CounterRow::Ok), QString("2")); // identify and first poll only
}

void TestLinkReceive::lampsLightAndGoDark()
{
    Line line({1});
    line.meters[1];
    QVERIFY(line.open());
    QVERIFY(!line.engine.sendLampLit());
    const Sent sent = line.step();
    QVERIFY(line.engine.sendLampLit());
    QVERIFY(!line.engine.recvLampLit());
    line.answer(sent);
    QVERIFY(line.engine.recvLampLit());
    QCOMPARE(line.timers["tmrBall_Send"]->interval, 250);
    QCOMPARE(line.timers["tmrBall_Recv"]->interval, 250);
    line.timers["tmrBall_Send"]->fire();
    line.timers["tmrBall_Recv"]->fire();
    QVERIFY(!line.engine.sendLampLit());
    QVERIFY(!line.engine.recvLampLit());
}

void TestLinkReceive::frameLogStartsAgainAfterFiveHundredRows()
{
    FrameLog log;
    for (int i = 0; i < FrameLog::MaxRows; ++i)
        log.append("SEND", QByteArray::number(i));
    QCOMPARE(log.rows().size(), 500);
    log.append("RECV", "\x02"
                       "01\r\n");
    QCOMPARE(log.rows().size(), 1);
    QCOMPARE(log.rows().first().label, QString("RECV"));
    QCOMPARE(FrameLog::cellText('\x02'), QString("STX"));
    QCOMPARE(FrameLog::cellText('\r'), QString("CR"));
    QCOMPARE(FrameLog::cellText('\n'), QString("LF"));
    QCOMPARE(FrameLog::cellText('A'), QString("A"));
}

QTEST_GUILESS_MAIN(TestLinkReceive)
#include "test_linkreceive.moc"
