// What the link does with the requests windows post, on a fake line with its timers fired by
// hand: one bad meter cannot hold the line, a request for one meter ends with an answer or a
// report, it goes to the meter it was made for with the values it was made with, and nothing
// waits to be written later (not across a lost port, not after its window gave up).
#include "FakeLine.h"
#include "RequestKinds.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A line of the given meters, all answering, online and past the first polls.
struct OnlineLine : Line
{
    explicit OnlineLine(const QList<int>& usable) : Line(usable)
    {
        for (int station : usable)
            meters[station];
    }
    bool start()
    {
        if (!goOnline())
            return false;
        cycles(int(engine.state().usableList.size()));
        return true;
    }
};

// The frames of what went out, as Sent::brief texts.
QStringList briefs(const QList<Sent>& sent)
{
    QStringList list;
    for (const Sent& s : sent)
        list << s.brief();
    return list;
}

struct Drop
{
    int id;
    int kind;
    int station;
    LinkRequest::Drop reason;
};

QList<Drop> drops(const QSignalSpy& spy)
{
    QList<Drop> list;
    for (const QList<QVariant>& args : spy)
        list << Drop{args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(),
                     args.at(3).value<LinkRequest::Drop>()};
    return list;
}

LinkRequest writeOf(int kind, int station, const QList<int>& values)
{
    LinkRequest r;
    r.kind = kind;
    r.station = station;
    r.values = values;
    return r;
}

} // namespace

class TestLinkRequests : public QObject
{
    Q_OBJECT
private slots:
    void badRepliesMovePollingOn_data();
    void badRepliesMovePollingOn();
    void badRepliesMoveIdentificationOn();
    void requestForOneMeterEndsAfterThreeFailures_data();
    void requestForOneMeterEndsAfterThreeFailures();
    void droppedDownloadIsNeverWrittenLater();
    void nothingIsTakenWhileIdentifying_data();
    void nothingIsTakenWhileIdentifying();
    void postChecksItsMeter_data();
    void postChecksItsMeter();
    void replacedRequestIsReported();
    void backToPollingNeverReplacesAWrite();
    void requestsWaitingAtALossAreDropped();
    void reconnectKeepsTheSelectedMeter_data();
    void reconnectKeepsTheSelectedMeter();
    void answersCarryTheRequestsId();
    void withdrawnRequests_data();
    void withdrawnRequests();
    void downloadSendsThePatternOfTheClick();
    void failedPatternWriteLeavesThePatternAsShown();
    void droppedWritesAreToldInPanel4_data();
    void droppedWritesAreToldInPanel4();
};

// A meter that fails in any way is asked three times and then passed over for one round, as a
// silent one is: the others go on being polled, and every failure is still booked as itself.
void TestLinkRequests::badRepliesMovePollingOn_data()
{
    QTest::addColumn<QList<int>>("modes");  // Meter::Mode of station 2's replies, in turn
    QTest::addColumn<QList<int>>("booked"); // station 2's OK, NG, Time Over, CRC Error
    QTest::addColumn<QString>("sts");
    const QList<int> ng(6, Meter::Ng);
    QTest::newRow("NG") << ng << QList<int>{0, 6, 0, 0} << QStringLiteral("불량");
    QTest::newRow("no OK") << QList<int>(6, Meter::NoOk) << QList<int>{0, 6, 0, 0} << "NG";
    QTest::newRow("bad checksum") << QList<int>(6, Meter::BadSum) << QList<int>{0, 0, 0, 6} << "NG";
    // A good frame that does not carry every value asked: a bad reply, or its meter would be
    // recorded with old values as if they were fresh.
    QTest::newRow("short reply") << QList<int>(6, Meter::Short) << QList<int>{0, 6, 0, 0} << "NG";
    QTest::newRow("any mix") << QList<int>{Meter::Silent, Meter::Ng,   Meter::BadSum,
                                           Meter::Short,  Meter::NoOk, Meter::Silent}
                             << QList<int>{0, 3, 2, 1} << "NG";
}

void TestLinkRequests::badRepliesMovePollingOn()
{
    QFETCH(QList<int>, modes);
    QFETCH(QList<int>, booked);
    QFETCH(QString, sts);
    OnlineLine line({1, 2, 3});
    line.meters[2].registers = {{1, 250}};
    QVERIFY(line.start());
    QCOMPARE(line.cycle().brief(), QString("DRR1/18"));
    line.engine.clearCounters();
    for (int mode : modes)
        line.meters[2].script << Meter::Mode(mode);
    line.meters[2].registers[1] = 999; // a good reply would bring this into the record

    QCOMPARE(line.cycles(10), (QStringList{"DRR2/18", "DRR2/18", "DRR2/18", "DRR3/18", "DRR1/18",
                                           "DRR2/18", "DRR2/18", "DRR2/18", "DRR3/18", "DRR1/18"}));
    QList<int> counts;
    for (int c = 0; c < CounterRow::CounterCount; ++c)
        counts << counter(line, 1, CounterRow::Counter(c)).toInt();
    QCOMPARE(counts, booked);
    QCOMPARE(line.engine.tables().status[1].sts, sts);
    QCOMPARE(line.engine.tables().monitoring[1].text(MonitoringRecord::NPV), QString("250"));
    QCOMPARE(counter(line, 0, CounterRow::Ok), QString("2"));
    QCOMPARE(counter(line, 2, CounterRow::Ok), QString("2"));
    QVERIFY(line.engine.state().identified[1]); // it keeps its turn
    QVERIFY(line.engine.tables().status[0].sts == "OK" &&
            line.engine.tables().status[2].sts == "OK");
}

void TestLinkRequests::badRepliesMoveIdentificationOn()
{
    Line line({1, 2});
    line.meters[1].script = {Meter::Ng, Meter::BadSum, Meter::Ng};
    line.meters[2];
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.open());
    QCOMPARE(line.cycles(3), (QStringList{"WHO1/0", "WHO1/0", "WHO1/0"}));
    QCOMPARE(line.engine.panelText(4), QString("Meter [1] ==> Communication Error."));
    QCOMPARE(line.cycles(3), (QStringList{"WHO2/0", "DRR2/18", "DRR2/18"}));
    QCOMPARE(line.engine.state().identified, (QList<bool>{false, true}));
    QCOMPARE(line.engine.state().selectedStation, 2);
    QCOMPARE(online.count(), 1);
    QCOMPARE(counter(line, 0, CounterRow::Ng), QString("2"));
    QCOMPARE(counter(line, 0, CounterRow::CrcError), QString("1"));
}

// Whatever a window aims at the selected meter or at one row: three failures of its meter end
// it, it is reported once, only that meter's rows book the failures, and it never goes out
// again, also when the meter answers later.
void TestLinkRequests::requestForOneMeterEndsAfterThreeFailures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("answered");  // frames the meter answers before it fails
    QTest::addColumn<int>("failsAt");   // the kind reported dropped
    QTest::addColumn<QString>("frame"); // what it asked three times
    QTest::addColumn<int>("mode");
    QTest::newRow("parameter read, third block")
        << 21 << 2 << 23 << "DRR2/32" << int(Meter::Silent);
    QTest::newRow("parameter read, NG") << 21 << 0 << 21 << "DRR2/27" << int(Meter::Ng);
    QTest::newRow("parameter write") << 107 << 0 << 107 << "DWR2/27" << int(Meter::BadSum);
    QTest::newRow("re-read after a parameter write")
        << 103 << 1 << 21 << "DRR2/27" << int(Meter::Silent);
    QTest::newRow("range write after the input write")
        << 105 << 1 << 110 << "DWR2/8" << int(Meter::NoOk);
    QTest::newRow("pattern upload") << 30 << 0 << 30 << "DRR2/27" << int(Meter::Silent);
    QTest::newRow("pattern write") << 200 << 1 << 201 << "DWR2/26" << int(Meter::Silent);
    QTest::newRow("panel command") << 100 << 0 << 100 << "DWR2/1" << int(Meter::Ng);
    QTest::newRow("AT button") << 112 << 0 << 112 << "DWR2/1" << int(Meter::Silent);
    QTest::newRow("row write") << 300 << 0 << 300 << "DWR3/1" << int(Meter::BadSum);
    QTest::newRow("row SV read") << 51 << 0 << 51 << "DRR3/7" << int(Meter::Short);
}

void TestLinkRequests::requestForOneMeterEndsAfterThreeFailures()
{
    QFETCH(int, kind);
    QFETCH(int, answered);
    QFETCH(int, failsAt);
    QFETCH(QString, frame);
    QFETCH(int, mode);
    OnlineLine line({1, 2, 3});
    QVERIFY(line.start());
    QVERIFY(line.engine.selectMeter(1)); // station 2
    line.cycles(7);                      // its parameter read, then polling from station 1
    QCOMPARE(line.cycle().brief(), QString("DRR3/18")); // the cursor is away from station 2
    line.engine.clearCounters();
    line.engine.setWaitingWindow(true);
    QSignalSpy dropped(&line.engine, &LinkEngine::requestDropped);

    const bool row = kind == 300 || kind == 51;
    const int target = row ? 3 : 2;
    LinkRequest request;
    request.kind = kind;
    request.station = target;
    if (kind == 100 || kind == 300) {
        request.addresses = {101};
        request.values = {1};
    } else if (kind >= 101 && kind <= 111) {
        request.values = QList<int>(RequestKinds::addresses(kind).size(), 7);
        request.rangeValues = QList<int>(8, 5);
    }
    const int id = line.engine.post(request);
    QVERIFY(id > 0);
    line.meters[target].script =
        QList<Meter::Mode>(answered, Meter::Answer) + QList<Meter::Mode>(3, Meter::Mode(mode));

    QList<Sent> sent;
    for (int i = 0; i < answered + 3; ++i) {
        sent << line.cycle();
        if (kind == 105 && i == 0)
            line.timers["inputPause"]->fire(); // the pause after the input write
    }
    for (int i = answered; i < answered + 3; ++i)
        QCOMPARE(sent[i].brief(), frame);
    QCOMPARE(dropped.count(), 1);
    const Drop drop = drops(dropped).first();
    QCOMPARE(drop.id, id);
    QCOMPARE(drop.kind, failsAt);
    QCOMPARE(drop.station, target);
    QCOMPARE(drop.reason, LinkRequest::Drop::Unanswered);

    // Booked on the meter the frames went to, and on no other.
    const int t = target - 1;
    int failures = 0;
    for (int c = CounterRow::Ng; c < CounterRow::CounterCount; ++c)
        failures += counter(line, t, CounterRow::Counter(c)).toInt();
    QCOMPARE(failures, 3);
    for (int other : {0, 1, 2}) {
        if (other == t)
            continue;
        for (int c = CounterRow::Ng; c < CounterRow::CounterCount; ++c)
            QCOMPARE(counter(line, other, CounterRow::Counter(c)), QString());
    }

    // The meter answers again: polling goes round, and the request never comes back.
    const QList<Sent> after = [&] {
        QList<Sent> list;
        for (int i = 0; i < 12; ++i)
            list << line.cycle();
        return list;
    }();
    for (const Sent& s : after) {
        QCOMPARE(s.command, QByteArray("DRR"));
        QCOMPARE(s.addresses.size(), 18);
    }
    QVERIFY(briefs(after).contains("DRR1/18"));
    QVERIFY(briefs(after).contains("DRR2/18"));
    QVERIFY(briefs(after).contains("DRR3/18"));
    QCOMPARE(dropped.count(), 1);
}

// The download of a pattern to a meter that does not answer is dropped: when the meter comes
// back minutes later, the pattern of that moment is not written to it.
void TestLinkRequests::droppedDownloadIsNeverWrittenLater()
{
    OnlineLine line({1});
    line.meters[1].registers = {{614, 1}};
    QVERIFY(line.start());
    QSignalSpy dropped(&line.engine, &LinkEngine::requestDropped);
    QVERIFY(line.engine.request(200) > 0);
    line.meters[1].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    QCOMPARE(line.cycles(3), (QStringList{"DRR1/1", "DRR1/1", "DRR1/1"}));
    QCOMPARE(dropped.count(), 1);
    line.engine.pattern().setText(3, "123"); // edited since
    const QStringList after = line.cycles(20);
    QCOMPARE(after, QStringList(20, "DRR1/18"));
    QVERIFY(!line.port.written.contains("DWR"));
}

// Just after the port opens, and again after a reconnect, identification runs: nothing a
// window posts replaces it, and nothing posted then is written later.
void TestLinkRequests::nothingIsTakenWhileIdentifying_data()
{
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("the user's open") << false;
    QTest::newRow("a reconnect") << true;
}

void TestLinkRequests::nothingIsTakenWhileIdentifying()
{
    QFETCH(bool, reconnect);
    OnlineLine line({1, 2});
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    if (reconnect) {
        QVERIFY(line.start());
        line.engine.setDeviceProbe([](const QString&) { return true; });
        line.pull();
        line.timers["tmrReconnect"]->fire();
    } else {
        QVERIFY(line.open());
    }
    const qsizetype before = line.port.written.size();
    QVERIFY(line.port.isOpen());
    QCOMPARE(line.engine.requestWrite(100, {101}, {1}), 0);
    QCOMPARE(line.engine.request(30), 0);
    QCOMPARE(line.cycle().brief(), QString("WHO1/0"));
    line.engine.setOneShotIndex(1);
    QCOMPARE(line.engine.requestWrite(300, {100}, {2}), 0);
    QCOMPARE(line.engine.post(writeOf(109, 1, {1, 2, 3, 4})), 0);
    QCOMPARE(line.cycles(4), (QStringList{"WHO2/0", "DRR1/18", "DRR2/18", "DRR1/18"}));
    QCOMPARE(online.count(), reconnect ? 3 : 1);
    QVERIFY(line.engine.isOnline());
    QVERIFY(!line.port.written.mid(before).contains("DWR"));
}

void TestLinkRequests::postChecksItsMeter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("station");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("selected meter") << 109 << 2 << true;
    QTest::newRow("another meter than the selected") << 109 << 1 << false;
    QTest::newRow("station 0") << 109 << 0 << false;
    QTest::newRow("row of a usable meter") << 300 << 3 << true;
    QTest::newRow("row of a meter not usable") << 300 << 4 << false;
    QTest::newRow("row of station 0") << 300 << 0 << false;
    QTest::newRow("identify") << 1 << 2 << false;
    QTest::newRow("unknown kind") << 42 << 2 << false;
    QTest::newRow("range write on its own") << 110 << 2 << false;
    QTest::newRow("pattern write on its own") << 201 << 2 << false;
}

void TestLinkRequests::postChecksItsMeter()
{
    QFETCH(int, kind);
    QFETCH(int, station);
    QFETCH(bool, accepted);
    OnlineLine line({1, 2, 3});
    QVERIFY(line.start());
    QVERIFY(line.engine.selectMeter(1));
    line.cycles(6);
    LinkRequest request = writeOf(kind, station, QList<int>(8, 1));
    request.addresses = {100};
    request.values = kind == 300 ? QList<int>{1} : request.values;
    const int id = line.engine.post(request);
    QCOMPARE(id > 0, accepted);
    // Accepted: the write goes to that station next; refused: polling goes on.
    const Sent next = line.cycle();
    QCOMPARE(next.command, accepted ? QByteArray("DWR") : QByteArray("DRR"));
    if (accepted)
        QCOMPARE(next.station, station);
    else
        QCOMPARE(next.addresses.size(), 18);
}

void TestLinkRequests::replacedRequestIsReported()
{
    OnlineLine line({1});
    QVERIFY(line.start());
    QSignalSpy dropped(&line.engine, &LinkEngine::requestDropped);
    const int run = line.engine.requestWrite(100, {101}, {1});
    const int stop = line.engine.requestWrite(100, {101}, {0});
    QVERIFY(run > 0 && stop > run);
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(drops(dropped).first().id, run);
    QCOMPARE(drops(dropped).first().reason, LinkRequest::Drop::Replaced);
    const Sent write = line.cycle();
    QCOMPARE(write.values, QList<int>{0});
    QCOMPARE(line.cycle().brief(), QString("DRR1/18"));
}

// Giving up a read goes back to polling; it must not take a confirmed write with it.
void TestLinkRequests::backToPollingNeverReplacesAWrite()
{
    OnlineLine line({1});
    QVERIFY(line.start());
    line.engine.setWaitingWindow(true);
    QVERIFY(line.engine.request(21) > 0);
    QCOMPARE(line.cycles(2), (QStringList{"DRR1/27", "DRR1/26"}));
    QVERIFY(line.engine.post(writeOf(102, 1, {0, 3})) > 0);
    QCOMPARE(line.engine.request(11), 0);
    const Sent write = line.cycle();
    QCOMPARE(write.brief(), QString("DWR1/2"));
    QCOMPARE(write.values, (QList<int>{0, 3}));
}

// A write posted just before the adapter is pulled is dropped: after the reconnect only
// identification and reads go out.
void TestLinkRequests::requestsWaitingAtALossAreDropped()
{
    OnlineLine line({1});
    QVERIFY(line.start());
    line.engine.setDeviceProbe([](const QString&) { return true; });
    QSignalSpy dropped(&line.engine, &LinkEngine::requestDropped);
    const int id = line.engine.requestWrite(100, {101}, {1});
    QVERIFY(id > 0);
    const qsizetype before = line.port.written.size();
    line.pull();
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(drops(dropped).first().id, id);
    QCOMPARE(drops(dropped).first().reason, LinkRequest::Drop::Offline);
    line.timers["tmrReconnect"]->fire();
    QVERIFY(line.port.isOpen());
    QCOMPARE(line.cycles(6), QStringList({"WHO1/0"}) + QStringList(5, "DRR1/18"));
    QVERIFY(!line.port.written.mid(before).contains("DWR"));
}

// After a reconnect the selected meter is the one chosen before, when it answers again; the
// first meter to answer becomes the selected one only in its place.
void TestLinkRequests::reconnectKeepsTheSelectedMeter_data()
{
    QTest::addColumn<bool>("backAnswers"); // the selected meter answers after the reconnect
    QTest::addColumn<int>("selected");
    QTest::newRow("it answers again") << true << 2;
    QTest::newRow("it stays silent") << false << 1;
}

void TestLinkRequests::reconnectKeepsTheSelectedMeter()
{
    QFETCH(bool, backAnswers);
    QFETCH(int, selected);
    OnlineLine line({1, 2});
    QVERIFY(line.start());
    QVERIFY(line.engine.selectMeter(1));
    line.cycles(6);
    line.engine.setDeviceProbe([](const QString&) { return true; });
    QSignalSpy changed(&line.engine, &LinkEngine::selectedMeterChanged);
    line.pull();
    line.timers["tmrReconnect"]->fire();
    if (!backAnswers)
        line.meters[2].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    QVERIFY(line.goOnline(10));
    QCOMPARE(line.engine.state().selectedStation, selected);
    QCOMPARE(changed.count(), backAnswers ? 0 : 1);
    // A write for the meter chosen before the loss is refused when it is not the selected one.
    QCOMPARE(line.engine.post(writeOf(109, 2, {1, 2, 3, 4})) > 0, backAnswers);
}

void TestLinkRequests::answersCarryTheRequestsId()
{
    OnlineLine line({1});
    QVERIFY(line.start());
    line.engine.setWaitingWindow(true);
    QSignalSpy answered(&line.engine, &LinkEngine::requestAnswered);
    const int id = line.engine.post(writeOf(103, 1, {1, 0, 2}));
    QVERIFY(id > 0);
    QCOMPARE(line.cycles(7), (QStringList{"DWR1/3", "DRR1/27", "DRR1/26", "DRR1/32", "DRR1/31",
                                          "DRR1/19", "DRR1/18"}));
    QList<int> kinds;
    for (const QList<QVariant>& args : answered) {
        QCOMPARE(args.at(0).toInt(), id);
        QCOMPARE(args.at(2).toInt(), 1);
        kinds << args.at(1).toInt();
    }
    QCOMPARE(kinds, (QList<int>{103, 21, 22, 23, 24, 25}));
}

// A window that closes gives up its requests: a waiting one never goes out, a running one is
// not asked again, nothing follows it, and a read's late reply is not stored.
void TestLinkRequests::withdrawnRequests_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("when"); // 0 waiting in the mailbox, 1 between its frames, 2 on the line
    QTest::addColumn<QStringList>("next"); // frames after the withdrawal
    QTest::addColumn<int>("reported");     // drops reported
    QTest::newRow("upload waiting") << 30 << 0 << QStringList{"DRR1/18", "DRR1/18"} << 1;
    QTest::newRow("parameter read between blocks")
        << 21 << 1 << QStringList{"DRR1/18", "DRR1/18"} << 1;
    QTest::newRow("upload on the line") << 30 << 2 << QStringList{"DRR1/18", "DRR1/18"} << 1;
    QTest::newRow("download reading the decimal point")
        << 200 << 2 << QStringList{"DRR1/18", "DRR1/18"} << 1;
    // Its frame went out: it was written, so it is reported answered, not dropped.
    QTest::newRow("pattern write on the line") << 201 << 2 << QStringList{"DRR1/18"} << 0;
}

void TestLinkRequests::withdrawnRequests()
{
    QFETCH(int, kind);
    QFETCH(int, when);
    QFETCH(QStringList, next);
    QFETCH(int, reported);
    OnlineLine line({1});
    line.meters[1].registers = {{200, 77}, {614, 0}};
    QVERIFY(line.start());
    line.engine.setWaitingWindow(true);
    QSignalSpy dropped(&line.engine, &LinkEngine::requestDropped);
    QSignalSpy answered(&line.engine, &LinkEngine::requestAnswered);
    QSignalSpy uploaded(&line.engine, &LinkEngine::patternMessage);
    const QString wzBefore = line.engine.pattern().text(1);
    QVERIFY(line.engine.request(kind == 201 ? 200 : kind) > 0);
    if (kind == 201)
        QCOMPARE(line.cycle().brief(), QString("DRR1/1"));
    else if (when == 1)
        QCOMPARE(line.cycle().brief(), QString("DRR1/27"));
    if (when == 2) {
        const Sent onLine = line.step();
        line.engine.withdraw({30, 200, 201, 21, 22, 23, 24, 25});
        line.answer(onLine);
    } else {
        line.engine.withdraw({30, 200, 201, 21, 22, 23, 24, 25});
    }
    QCOMPARE(line.cycles(int(next.size())), next);
    QCOMPARE(dropped.count(), reported);
    if (reported)
        QCOMPARE(drops(dropped).first().reason, LinkRequest::Drop::Withdrawn);
    // The frames answered before: 200's read and then the write itself, or a first block.
    QCOMPARE(answered.count(), kind == 201 ? 2 : when == 1 ? 1 : 0);
    QCOMPARE(uploaded.count(), 0); // no "Receive Complete.", nothing stored
    QCOMPARE(line.engine.pattern().text(1), wzBefore);
    QVERIFY(kind == 201 ? line.port.written.count("DWR") == 1 : !line.port.written.contains("DWR"));
}

// The download writes the pattern as it was when the operator clicked, whatever the table
// holds by the time the write goes out.
void TestLinkRequests::downloadSendsThePatternOfTheClick()
{
    OnlineLine line({1});
    line.meters[1].registers = {{614, 1}};
    QVERIFY(line.start());
    PatternTable shown;
    shown.setDpText("1");
    shown.setText(3, "400");  // SSV 40.0
    shown.setText(4, "1500"); // SV1 150.0
    shown.setText(5, "30");   // TM1
    LinkRequest download;
    download.kind = 200;
    download.station = 1;
    download.pattern = shown;
    QVERIFY(line.engine.post(download) > 0);
    line.engine.pattern().setText(3, "-25536"); // typed after the click
    QCOMPARE(line.cycle().brief(), QString("DRR1/1"));
    const Sent write = line.cycle();
    QCOMPARE(write.brief(), QString("DWR1/26"));
    QCOMPARE(write.values.mid(2, 3), (QList<int>{400, 1500, 30}));
    QCOMPARE(line.engine.pattern().text(3), QString("400")); // the table shows what was sent
}

// The program's pattern becomes the meter's only once the meter took it: a write that fails
// leaves it as the editor shows it, in its own decimal point.
void TestLinkRequests::failedPatternWriteLeavesThePatternAsShown()
{
    OnlineLine line({1});
    line.meters[1].registers = {{614, 1}};
    QVERIFY(line.start());
    PatternTable& pattern = line.engine.pattern();
    pattern.setText(3, "40"); // SSV 40 with no decimals
    QVERIFY(line.engine.request(200) > 0);
    QCOMPARE(line.cycle().brief(), QString("DRR1/1"));
    line.meters[1].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    QCOMPARE(line.cycles(3), QStringList(3, "DWR1/26"));
    QCOMPARE(pattern.dpText(), QString("0"));
    QCOMPARE(pattern.text(3), QString("40"));
}

// The link message panel tells of every write it drops: after its failures, and beside what
// happened to the port when a loss or the user's close took it.
void TestLinkRequests::droppedWritesAreToldInPanel4_data()
{
    QTest::addColumn<int>("how"); // 0 unanswered, 1 port lost, 2 the user's close
    QTest::addColumn<QString>("panel");
    QTest::newRow("unanswered") << 0 << "Meter [1] ==> Send Fail.";
    QTest::newRow("port lost") << 1
                               << "Port lost ==> gone (reconnecting when /dev/fake is back); "
                                  "Meter [1] ==> Send Fail.";
    QTest::newRow("the user's close") << 2 << "Meter [1] ==> Send Fail.";
}

void TestLinkRequests::droppedWritesAreToldInPanel4()
{
    QFETCH(int, how);
    QFETCH(QString, panel);
    OnlineLine line({1});
    QVERIFY(line.start());
    line.engine.setDeviceProbe([](const QString&) { return false; });
    QVERIFY(line.engine.requestWrite(100, {101}, {1}) > 0);
    if (how == 0) {
        line.meters[1].script = {Meter::Ng, Meter::Silent, Meter::BadSum};
        line.cycles(3);
    } else if (how == 1) {
        line.pull();
    } else {
        line.engine.closePort();
        line.step(); // the close waits for the next step
        QVERIFY(!line.port.isOpen());
    }
    QCOMPARE(line.engine.panelText(4), panel);
}

QTEST_GUILESS_MAIN(TestLinkRequests)
#include "test_linkrequests.moc"
