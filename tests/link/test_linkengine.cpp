// The link engine driven through a fake port and timers fired by hand: identification,
// polling, chains, writes and their follow-ups, bookings and time-outs.
#include "FakeLine.h"

#include <QSignalSpy>
#include <QtTest>

// Each private slot runs as one test under Qt Test, and a slot ending in _data fills the rows that
// QFETCH reads in the slot of the same name. The tests drive the engine through Line, where
// cycles(n) returns the brief of each request sent: command, station and address count, so
// "DRR2/18" is an 18-address read of station 2.
class TestLinkEngine : public QObject
{
    Q_OBJECT
private slots:
    void identificationSkipsSilentMeters();
    void shortModelStillIdentifies_data();
    void shortModelStillIdentifies();
    void nothingAnsweringClosesThePort();
    void ngIsAskedAgainWithinThreeTries();
    void outcomesAreBooked_data();
    void outcomesAreBooked();
    void pollingMovesOnAfterThirdTimeout();
    void goodReplyResetsTimeoutsDuringChain();
    void writeDuringChainEndsIt();
    void writeRequestedDuringAReadKeepsTheRead();
    void oneShotIndexMovesCursorForGood();
    void rowRequestToSilentMeterIsDropped_data();
    void rowRequestToSilentMeterIsDropped();
    void rowRequestPostedDuringThirdTimeoutKeepsItsMeter();
    void chainStoresOnlyWhileAWindowWaits_data();
    void chainStoresOnlyWhileAWindowWaits();
    void patternDownloadRescalesThenWrites();
    void patternDownloadOutOfRangeSendsNothing();
    void inputWritePausesThenWritesRange_data();
    void inputWritePausesThenWritesRange();
    void autoTuningToggleValue_data();
    void autoTuningToggleValue();
    void svDialogGetsScaledValues();
    void usableDialogSelectsFirstWhenNoneSelected_data();
    void usableDialogSelectsFirstWhenNoneSelected();
    void selectMeterOnlyIdentified();
};

void TestLinkEngine::identificationSkipsSilentMeters()
{
    // Only station 2 gets a fake meter here, so stations 1 and 3 never answer.
    Line line({1, 2, 3});
    line.meters[2].registers = {{1, 250}, {610, 2}};
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.open());
    // The panel already shows the checking text before any cycle has run.
    QCOMPARE(line.engine.panelText(4), QString("Connection checking ..."));

    // Station 1 gets three identification tries, each timing out, before station 2 is asked, and
    // station 2 answers at once.
    QCOMPARE(line.cycles(4), (QStringList{"WHO1/0", "WHO1/0", "WHO1/0", "WHO2/0"}));
    QCOMPARE(line.engine.panelText(4), QString("Meter [1] ==> Communication Error."));
    // The first meter that answered becomes the selected one.
    QCOMPARE(line.engine.state().selectedStation, 2);
    QCOMPARE(line.cycles(3), (QStringList{"WHO3/0", "WHO3/0", "WHO3/0"}));
    // Ended by time-out with a meter found: online, and the selected meter's groups once.
    QCOMPARE(online.count(), 1);
    QVERIFY(line.engine.panelText(4).isEmpty());
    // The group reads of 27, 26, 32, 31 and 19 addresses go to station 2 once, then only station 2
    // is polled, since it is the only identified meter.
    QCOMPARE(line.cycles(8), (QStringList{"DRR2/27", "DRR2/26", "DRR2/32", "DRR2/31", "DRR2/19",
                                          "DRR2/18", "DRR2/18", "DRR2/18"}));
    QCOMPARE(line.engine.state().identified, (QList<bool>{false, true, false}));
    QCOMPARE(line.engine.tables().status[1].model, QString("TQ-------2"));
    // Counters are booked per meter: three time-outs each for stations 1 and 3, and nine good
    // replies for station 2, made of one identification, five group reads and three polls.
    QCOMPARE(counter(line, 0, CounterRow::TimeOver), QString("3"));
    QCOMPARE(counter(line, 2, CounterRow::TimeOver), QString("3"));
    QCOMPARE(counter(line, 1, CounterRow::Ok), QString("9"));
    // Register 1 shows as NPV and register 610 as INP in station 2's monitoring row.
    QCOMPARE(line.engine.tables().monitoring[1].text(MonitoringRecord::NPV), QString("250"));
    QCOMPARE(line.engine.tables().monitoring[1].text(MonitoringRecord::INP), QString("2"));
}

// A model name shorter than ten characters must not stop identification at that meter.
void TestLinkEngine::shortModelStillIdentifies_data()
{
    // The second Line argument is the checksum length, and the rows run with 2 and with 0.
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("SUM, three characters") << 2 << QByteArray("TQ1");
    QTest::newRow("STD, three characters") << 0 << QByteArray("TQ1");
    QTest::newRow("SUM, nine characters") << 2 << QByteArray("TQ1-A0000");
}

void TestLinkEngine::shortModelStillIdentifies()
{
    QFETCH(int, checksumLength);
    QFETCH(QByteArray, model);
    Line line({1, 2}, checksumLength);
    line.meters[1].model = model;
    // Indexing the map alone adds station 2 with the fake's default model.
    line.meters[2];
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.open());
    // Both meters answer at the first try, so no time-out ends identification and polling starts
    // with no group reads, unlike in identificationSkipsSilentMeters.
    QCOMPARE(line.cycles(4), (QStringList{"WHO1/0", "WHO2/0", "DRR1/18", "DRR2/18"}));
    QCOMPARE(line.engine.tables().status[0].model, QString::fromLatin1(model));
    QCOMPARE(line.engine.tables().status[1].model, QString("TQ-------2"));
    QCOMPARE(line.engine.state().identified, (QList<bool>{true, true}));
    QCOMPARE(online.count(), 1);
}

void TestLinkEngine::nothingAnsweringClosesThePort()
{
    // No meter is added, so both stations stay silent and cycles(6) covers three tries for each.
    Line line({1, 2});
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.open());
    line.cycles(6);
    // With nothing identified the port is closed, the online signal never fires, the send timer
    // stops, and a further step sends nothing, shown by the brief "-".
    QVERIFY(!line.port.isOpen());
    QCOMPARE(line.engine.panelText(3), QString("CLOSE"));
    QCOMPARE(line.engine.panelText(4), QString("Meter [2] ==> Communication Error."));
    QCOMPARE(online.count(), 0);
    QVERIFY(!line.timers["tmrSend"]->active);
    QCOMPARE(line.step().brief(), QString("-"));
}

void TestLinkEngine::ngIsAskedAgainWithinThreeTries()
{
    Line line({1, 2});
    // Station 1 answers NG twice, then gives a normal reply once its script is used up.
    line.meters[1].script = {Meter::Ng, Meter::Ng};
    line.meters[2];
    QVERIFY(line.open());
    // Each NG is asked again, sets the status text, is booked under the NG counter, and leaves
    // tmrSend's interval at 50.
    QCOMPARE(line.cycles(2), (QStringList{"WHO1/0", "WHO1/0"}));
    QCOMPARE(line.engine.tables().status[0].sts, QStringLiteral("불량"));
    QCOMPARE(counter(line, 0, CounterRow::Ng), QString("2"));
    QCOMPARE(line.timers["tmrSend"]->interval, 50);
    // The third try succeeds, so station 1 is identified within its three tries.
    QCOMPARE(line.cycles(4), (QStringList{"WHO1/0", "WHO2/0", "DRR1/18", "DRR2/18"}));
    QCOMPARE(line.engine.state().identified, (QList<bool>{true, true}));
}

void TestLinkEngine::outcomesAreBooked_data()
{
    // Each row gives the meter's scripted outcome, the status text and color expected, the one
    // counter that must reach 1, and whether station 1 is asked again.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("sts");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("counterColumn");
    QTest::addColumn<bool>("repeated");
    QTest::newRow("good") << int(Meter::Answer) << "OK" << 65280 << int(CounterRow::Ok) << false;
    QTest::newRow("NG fails early")
        << int(Meter::Ng) << QStringLiteral("불량") << 0 << int(CounterRow::Ng) << true;
    QTest::newRow("no OK") << int(Meter::NoOk) << "NG" << 0 << int(CounterRow::Ng) << true;
    QTest::newRow("checksum") << int(Meter::BadSum) << "NG" << 0 << int(CounterRow::CrcError)
                              << true;
    QTest::newRow("time-out") << int(Meter::Silent) << "NG" << 0 << int(CounterRow::TimeOver)
                              << true;
}

void TestLinkEngine::outcomesAreBooked()
{
    QFETCH(int, mode);
    QFETCH(QString, sts);
    QFETCH(int, color);
    QFETCH(int, counterColumn);
    QFETCH(bool, repeated);
    Line line({1, 2});
    line.meters[1];
    line.meters[2];
    QVERIFY(line.open());
    line.cycles(2); // identified both
    // Counters are cleared after identification so that only the scripted poll is counted.
    line.engine.clearCounters();
    line.meters[1].script = {Meter::Mode(mode)};
    QCOMPARE(line.cycle().brief(), QString("DRR1/18"));

    const StatusRow& status = line.engine.tables().status[0];
    QCOMPARE(status.sts, sts);
    QCOMPARE(status.stsColor, std::optional<int>(color));
    // The monitoring row shows OK only on a good reply and NG on every failure, including the row
    // whose status text differs.
    QCOMPARE(line.engine.tables().monitoring[0].commState, sts == "OK" ? sts : QString("NG"));
    // Every other counter column stays empty.
    for (int c = 0; c < CounterRow::CounterCount; ++c)
        QCOMPARE(counter(line, 0, CounterRow::Counter(c)), c == counterColumn ? "1" : "");
    // The failures that come with a reply (NG, missing OK, bad checksum) must lead to a clear call
    // on the port; a good reply and a time-out are not checked for it.
    if (mode != Meter::Answer && mode != Meter::Silent)
        QVERIFY(line.port.calls.contains("clear"));
    // Exactly one of reply, failure or time-out ends a request: no late time-out follows.
    QVERIFY(!line.timers["tmrRecvErr"]->active);
    QVERIFY(line.timers["tmrSend"]->active);
    // A good reply moves polling on to station 2, and every failure asks station 1 again.
    QCOMPARE(line.step().station, repeated ? 1 : 2);
}

void TestLinkEngine::pollingMovesOnAfterThirdTimeout()
{
    Line line({1, 2});
    line.meters[1];
    // Station 2's first answer goes to identification, and the six silent entries cover two full
    // rounds of three polls.
    line.meters[2].script = {Meter::Answer, Meter::Silent, Meter::Silent, Meter::Silent,
                             Meter::Silent, Meter::Silent, Meter::Silent};
    QVERIFY(line.open());
    line.cycles(2);
    // Three tries each time round: the count starts again after every move.
    QCOMPARE(line.cycles(10), (QStringList{"DRR1/18", "DRR2/18", "DRR2/18", "DRR2/18", "DRR1/18",
                                           "DRR2/18", "DRR2/18", "DRR2/18", "DRR1/18", "DRR2/18"}));
    // Six time-outs are booked and station 2 stays identified, so time-outs while polling do not
    // undo identification.
    QCOMPARE(counter(line, 1, CounterRow::TimeOver), QString("6"));
    QCOMPARE(line.engine.state().identified, (QList<bool>{true, true}));
}

// During a request to the selected meter a good reply between time-outs starts their count
// again; the third in a row ends it.
void TestLinkEngine::goodReplyResetsTimeoutsDuringChain()
{
    Line line({1, 2});
    line.meters[1];
    line.meters[2];
    QVERIFY(line.open());
    // Three cycles: both identifications, then a poll of station 1.
    line.cycles(3);
    // Kind 21 starts the group-read chain on the selected station 1.
    line.engine.request(21);
    line.meters[1].script = {Meter::Silent, Meter::Silent, Meter::Answer, Meter::Silent,
                             Meter::Silent, Meter::Silent, Meter::Silent};
    // The 27-address read gets two time-outs and then a good reply; the 26-address read that
    // follows then times out twice.
    QCOMPARE(line.cycles(5), (QStringList{"DRR1/27", "DRR1/27", "DRR1/27", "DRR1/26", "DRR1/26"}));
    QCOMPARE(line.engine.state().cursor, 1); // polling had moved it to station 2
    QCOMPARE(line.engine.state().oneShotIndex, -1);
    QSignalSpy dropped(&line.engine, &LinkEngine::requestDropped);
    QCOMPARE(line.cycle().brief(), QString("DRR1/26"));
    // Third in a row: the read is given up and polling goes on where it was.
    QCOMPARE(dropped.count(), 1);
    // The dropped signal's second argument is 22 here, not the 21 that was requested.
    QCOMPARE(dropped.at(0).at(1).toInt(), 22);
    QCOMPARE(line.engine.state().oneShotIndex, -1);
    // Polling resumes at station 2, where the cursor stood before the chain.
    QCOMPARE(line.cycles(2), (QStringList{"DRR2/18", "DRR1/18"}));
}

void TestLinkEngine::writeDuringChainEndsIt()
{
    Line line({1});
    line.meters[1];
    QVERIFY(line.open());
    // One identification, then polls.
    QCOMPARE(line.cycles(3), (QStringList{"WHO1/0", "DRR1/18", "DRR1/18"}));
    line.engine.request(21);
    QCOMPARE(line.cycles(2), (QStringList{"DRR1/27", "DRR1/26"}));
    // The write is posted after the second chain read and goes out next, in place of the
    // 32-address read.
    line.engine.requestWrite(100, {100}, {1});
    const Sent write = line.cycle();
    QCOMPARE(write.command, QByteArray("DWR"));
    QCOMPARE(write.addresses, QList<int>{100});
    QCOMPARE(write.values, QList<int>{1});
    // The chain does not resume after the write; a plain poll follows.
    QCOMPARE(line.cycle().brief(), QString("DRR1/18"));
}

void TestLinkEngine::writeRequestedDuringAReadKeepsTheRead()
{
    Line line({1});
    // Register 101 reads 0 before the write.
    line.meters[1].registers = {{1, 250}, {101, 0}};
    QVERIFY(line.open());
    line.cycles(1);
    // step sends the poll without a reply and answer then lets the fake meter reply to it, so the
    // write is posted while the read is in flight.
    const Sent poll = line.step();
    line.engine.requestWrite(100, {101}, {1}); // the operator clicks RUN meanwhile
    line.answer(poll);
    // The pending write does not discard the poll's reply: its values still land in the monitoring
    // row.
    QCOMPARE(line.engine.tables().monitoring[0].text(MonitoringRecord::NPV), QString("250"));
    QCOMPARE(line.engine.tables().monitoring[0].text(MonitoringRecord::PROG), QString("0"));
    // The write goes out on the next cycle.
    const Sent write = line.cycle();
    QCOMPARE(write.addresses, QList<int>{101});
    QCOMPARE(write.values, QList<int>{1});
}

void TestLinkEngine::oneShotIndexMovesCursorForGood()
{
    Line line({1, 2, 3, 4, 5});
    for (int s = 1; s <= 5; ++s)
        line.meters[s];
    QVERIFY(line.open());
    line.cycles(6); // identify all, then poll station 1
    // Index 3 is the fourth station, number 4.
    line.engine.setOneShotIndex(3);
    line.engine.requestWrite(300, {301}, {1500});
    const Sent write = line.cycle();
    QCOMPARE(write.brief(), QString("DWR4/1"));
    QCOMPARE(write.values, QList<int>{1500});
    // Polling then carries on from station 4 instead of returning to station 2, so the one-shot
    // index has moved the cursor.
    QCOMPARE(line.cycles(3), (QStringList{"DRR4/18", "DRR5/18", "DRR1/18"}));
}

// A request a window addresses to one meter (a multi-control row) must never reach another
// meter: after its meter's third time-out it is dropped and polling goes on.
void TestLinkEngine::rowRequestToSilentMeterIsDropped_data()
{
    // Each row gives the request kind and the command and addresses that each of its three tries
    // must send.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QList<int>>("addresses");
    QTest::addColumn<bool>("afterAnotherTimeout"); // the poll before it timed out once
    QTest::newRow("300 mode write") << 300 << QByteArray("DWR") << QList<int>{100} << false;
    QTest::newRow("300 after a poll's time-out")
        << 300 << QByteArray("DWR") << QList<int>{100} << true;
    QTest::newRow("122 auto-tuning") << 122 << QByteArray("DWR") << QList<int>{306} << false;
    QTest::newRow("129 set values")
        << 129 << QByteArray("DWR") << QList<int>{300, 301, 302, 303} << false;
    QTest::newRow("51 SV read") << 51 << QByteArray("DRR")
                                << QList<int>{300, 301, 302, 303, 610, 611, 614} << false;
}

void TestLinkEngine::rowRequestToSilentMeterIsDropped()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, command);
    QFETCH(QList<int>, addresses);
    QFETCH(bool, afterAnotherTimeout);
    Line line({1, 2, 3, 4});
    for (int s = 1; s <= 4; ++s)
        line.meters[s];
    QVERIFY(line.open());
    // The next poll would go to station 2.
    line.cycles(5); // identify all, then poll station 1
    if (afterAnotherTimeout) {
        // Station 4's poll times out once; the next poll (station 4 again) is replaced by
        // the row's request, which must still get its own three tries.
        line.cycles(2);
        line.meters[4].script = {Meter::Silent};
        QCOMPARE(line.cycle().brief(), QString("DRR4/18"));
    }
    QSignalSpy delivered(&line.engine, &LinkEngine::svDialogValues);
    // Station 2 stays silent for exactly three requests and answers again after that.
    line.meters[2].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    // Index 1 addresses station 2.
    line.engine.setOneShotIndex(1);
    if (kind == 300) {
        line.engine.requestWrite(300, {100}, {0});
    } else if (kind == 51) {
        // The 51 read is posted with a waiting window set, as in svDialogGetsScaledValues.
        line.engine.setWaitingWindow(true);
        line.engine.request(51);
    } else {
        // Kind 122 writes one value and kind 129 writes four, matching the address lists in the
        // data rows.
        line.engine.requestFixedWrite(kind, kind == 122 ? QList<int>{4}
                                                        : QList<int>{2, 1500, 1600, 1700});
    }

    QList<Sent> sent;
    // Twelve cycles cover the three tries, the move on and two more rounds of polling.
    for (int i = 0; i < 12; ++i)
        sent << line.cycle();
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sent[i].station, 2);
        QCOMPARE(sent[i].command, command);
        QCOMPARE(sent[i].addresses, addresses);
    }
    QCOMPARE(counter(line, 1, CounterRow::TimeOver), QString("3"));
    // Then polling from the next meter on, and the request never again, to no station.
    QCOMPARE(sent[3].brief(), QString("DRR3/18"));
    if (afterAnotherTimeout)
        return; // the polls that follow go round as above
    for (int i = 3; i < sent.size(); ++i) {
        QCOMPARE(sent[i].command, QByteArray("DRR"));
        QCOMPARE(sent[i].addresses.size(), 18);
    }
    // Stations 1 and 2 are then polled as usual, so the silent meter is not skipped.
    QCOMPARE(sent[5].brief(), QString("DRR1/18"));
    QCOMPARE(sent[6].brief(), QString("DRR2/18")); // the silent meter keeps its turn
    // The SV dialog gets nothing, and station 2 stays identified after its three time-outs.
    QCOMPARE(delivered.count(), 0);
    QVERIFY(line.engine.state().identified[1]);
}

// The poll on the line times out for the third time just after a window addressed its
// request to a meter: moving the cursor on must not take the request to another meter.
void TestLinkEngine::rowRequestPostedDuringThirdTimeoutKeepsItsMeter()
{
    Line line({1, 2, 3});
    for (int s = 1; s <= 3; ++s)
        line.meters[s];
    QVERIFY(line.open());
    // Three identifications, so the first poll goes to station 1.
    line.cycles(3);
    line.meters[1].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    // Two polls time out.
    QCOMPARE(line.cycles(2), (QStringList{"DRR1/18", "DRR1/18"}));
    // The third poll is sent, but its time-out is delivered only after the write has been posted.
    const Sent third = line.step();
    QCOMPARE(third.brief(), QString("DRR1/18"));
    // Index 2 addresses station 3.
    line.engine.setOneShotIndex(2);
    line.engine.requestWrite(300, {101}, {1});
    line.answer(third);
    // The write still reaches station 3, even though the cursor moves on past station 1 on the
    // third time-out.
    const Sent write = line.cycle();
    QCOMPARE(write.brief(), QString("DWR3/1"));
    QCOMPARE(write.addresses, QList<int>{101});
    // Polling then goes on from station 3.
    QCOMPARE(line.cycles(2), (QStringList{"DRR3/18", "DRR1/18"}));
}

void TestLinkEngine::chainStoresOnlyWhileAWindowWaits_data()
{
    QTest::addColumn<bool>("waiting");
    QTest::newRow("window open") << true;
    QTest::newRow("no window") << false;
}

void TestLinkEngine::chainStoresOnlyWhileAWindowWaits()
{
    // waiting sets whether a window waits for the chain's results.
    QFETCH(bool, waiting);
    Line line({1});
    // Registers 614, 225 and 337 get known values, and others, such as 405, read as 0.
    line.meters[1].registers = {{614, 1}, {225, -7}, {337, 42}};
    QVERIFY(line.open());
    line.cycles(2);
    QSignalSpy progress(&line.engine, &LinkEngine::parameterProgress);
    QSignalSpy message(&line.engine, &LinkEngine::parameterMessage);
    QSignalSpy refresh(&line.engine, &LinkEngine::parameterRefreshStart);
    line.engine.setWaitingWindow(waiting);
    line.engine.request(21);
    // The chain is the same five group reads that follow identification, then a poll.
    QCOMPARE(line.cycles(6),
             (QStringList{"DRR1/27", "DRR1/26", "DRR1/32", "DRR1/31", "DRR1/19", "DRR1/18"}));
    const RegisterImage& image = line.engine.tables().image;
    if (waiting) {
        QList<int> percents;
        for (const auto& args : progress)
            percents << args.at(0).toInt();
        // There is one progress value per group read, matching the running share of the 135
        // addresses read, rounded: 27 of 135 is 20, 53 is 39, 85 is 63, 116 is 86 and 135 is 100.
        QCOMPARE(percents, (QList<int>{20, 39, 63, 86, 100}));
        QCOMPARE(message.count(), 1);
        QCOMPARE(message.at(0).at(0).toString(), QString("Receive Complete."));
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(image.text(614), QString("1"));
        QCOMPARE(image.text(225), QString("-7"));
        QCOMPARE(image.text(337), QString("42"));
        QCOMPARE(image.text(405), QString("0"));
    } else {
        // With no window waiting, the chain still runs but reports nothing and leaves the register
        // image empty.
        QCOMPARE(progress.count(), 0);
        QCOMPARE(refresh.count(), 0);
        QVERIFY(image.text(614).isEmpty());
        QVERIFY(image.text(1).isEmpty());
    }
}

void TestLinkEngine::patternDownloadRescalesThenWrites()
{
    Line line({1});
    // The meter's register 614 holds 2, which the pattern's dp text takes on, starting from 1.
    line.meters[1].registers = {{614, 2}};
    QVERIFY(line.open());
    line.cycles(2);
    PatternTable& pattern = line.engine.pattern();
    pattern.setDpText("1");
    pattern.setText(3, "1505");  // SSV
    pattern.setText(4, "250.5"); // SV1, not yet whole
    pattern.setText(5, "90");    // TM1
    // Kind 200 reads register 614 before it writes.
    line.engine.request(200);
    QCOMPARE(line.cycle().addresses, QList<int>{614});
    const Sent write = line.cycle();
    // A single 26-value write starts at address 200, and SSV 1505 entered at dp 1 goes out as
    // 15050 once the dp becomes 2.
    QCOMPARE(write.brief(), QString("DWR1/26"));
    QCOMPARE(write.addresses.first(), 200);
    QCOMPARE(write.values.mid(0, 5), (QList<int>{0, 0, 15050, 2500, 90}));
    // The seventh value, TM2, is -1 because its text was never set.
    QCOMPARE(write.values.at(6), -1); // TM2 stays off
    QCOMPARE(pattern.dpText(), QString("2"));
    // A poll follows the write.
    QCOMPARE(line.cycle().brief(), QString("DRR1/18"));
}

// A rescale that would push a set value past the 16-bit range writes nothing and keeps
// the pattern as it was.
void TestLinkEngine::patternDownloadOutOfRangeSendsNothing()
{
    Line line({1});
    // Register 614 holds 1, while the pattern's dp text stays at its starting "0".
    line.meters[1].registers = {{614, 1}};
    QVERIFY(line.open());
    line.cycles(2);
    QSignalSpy message(&line.engine, &LinkEngine::patternMessage);
    QSignalSpy dropped(&line.engine, &LinkEngine::requestDropped);
    PatternTable& pattern = line.engine.pattern();
    pattern.setText(4, "5000"); // SV1: 50000 in the meter's decimal point
    pattern.setText(5, "90");   // TM1
    QStringList before;
    // Every row's text is kept so the test can show that the drop changes nothing.
    for (int row = 1; row <= PatternTable::RowCount; ++row)
        before << pattern.text(row);
    // A window is waiting, yet no pattern message is sent.
    line.engine.setWaitingWindow(true);
    line.engine.request(200);
    QCOMPARE(line.cycle().addresses, QList<int>{614});
    QCOMPARE(message.count(), 0);
    // The drop is reported once, with the kind 200 as its second argument and OutOfRange as its
    // fourth.
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(1).toInt(), 200);
    QCOMPARE(dropped.at(0).at(3).value<LinkRequest::Drop>(), LinkRequest::Drop::OutOfRange);
    QStringList after;
    for (int row = 1; row <= PatternTable::RowCount; ++row)
        after << pattern.text(row);
    QCOMPARE(after, before);
    QCOMPARE(pattern.dpText(), QString("0"));
    QCOMPARE(line.cycle().brief(), QString("DRR1/18")); // a poll, no pattern write
}

// The pause after the input-type write and the range write are one operation: a request
// posted before the range write has gone out waits for it.
void TestLinkEngine::inputWritePausesThenWritesRange_data()
{
    // 0 none, 1 before the 105 reply, 2 during the pause, 3 a second input write during the
    // pause (its range list must not replace the one of the 105 already sent)
    QTest::addColumn<int>("postedAt");
    QTest::newRow("nothing posted") << 0;
    QTest::newRow("posted before the reply") << 1;
    QTest::newRow("posted during the pause") << 2;
    QTest::newRow("second input write during the pause") << 3;
}

void TestLinkEngine::inputWritePausesThenWritesRange()
{
    QFETCH(int, postedAt);
    Line line({1});
    line.meters[1];
    QVERIFY(line.open());
    line.cycles(2);
    // Eight range values are set before the input write, and they are what the range write must
    // carry.
    line.engine.setRangeValues({13700, -2000, 1, 13700, -2000, 0, 0, 0});
    // Kind 105 writes the input type values to 610 and 611.
    line.engine.requestFixedWrite(105, {2, 0});
    const Sent type = line.step();
    QCOMPARE(type.addresses, (QList<int>{610, 611}));
    QCOMPARE(type.values, (QList<int>{2, 0}));
    // Row 1 posts a write while the 105 is still unanswered.
    if (postedAt == 1)
        line.engine.requestWrite(100, {101}, {1});
    line.answer(type);
    // Nothing goes out while the meter settles on its new input.
    QVERIFY(!line.timers["tmrSend"]->active);
    // The pause on inputPause is 2000, and firing it by hand ends it.
    QCOMPARE(line.timers["inputPause"]->interval, 2000);
    if (postedAt == 2)
        line.engine.requestWrite(100, {101}, {1});
    // Row 3 changes the range values and posts another 105 during the pause.
    if (postedAt == 3) {
        line.engine.setRangeValues({500, 100, 2, 1000, 0, 0, 0, 1});
        line.engine.requestFixedWrite(105, {30, 0});
    }
    line.timers["inputPause"]->fire();
    const Sent range = line.cycle();
    // The range write starts at 612 and carries the first eight values in every row, even in row 3
    // where they were replaced.
    QCOMPARE(range.addresses.first(), 612);
    QCOMPARE(range.values, (QList<int>{13700, -2000, 1, 13700, -2000, 0, 0, 0}));
    if (postedAt == 3) {
        // The second 105 follows, with its own pause and its own range write.
        const Sent second = line.step();
        QCOMPARE(second.values, (QList<int>{30, 0}));
        line.answer(second);
        line.timers["inputPause"]->fire();
        const Sent secondRange = line.cycle();
        QCOMPARE(secondRange.values, (QList<int>{500, 100, 2, 1000, 0, 0, 0, 1}));
    } else if (postedAt != 0) {
        const Sent run = line.cycle(); // the posted request follows the range write
        QCOMPARE(run.brief(), QString("DWR1/1"));
        QCOMPARE(run.addresses, QList<int>{101});
        // After the posted write, plain polling resumes.
        QCOMPARE(line.cycle().brief(), QString("DRR1/18"));
    } else {
        QCOMPARE(line.cycle().brief(), QString("DRR1/27")); // then the groups are read again
    }
}

void TestLinkEngine::autoTuningToggleValue_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("value");
    QTest::newRow("running: stop") << true << 0;
    QTest::newRow("idle: start") << false << 4;
}

void TestLinkEngine::autoTuningToggleValue()
{
    QFETCH(bool, running);
    QFETCH(int, value);
    Line line({1});
    // Register 18 feeds the state the poll reads: the running row gives it a non-zero value and
    // the idle row leaves it at 0.
    line.meters[1].registers = {{18, running ? 0x4000 : 0}};
    QVERIFY(line.open());
    line.cycles(2); // the poll fills MODSTS
    // Kind 112 toggles auto-tuning through address 306, sending 0 to stop it when running and 4 to
    // start it when idle.
    line.engine.request(112);
    const Sent write = line.cycle();
    QCOMPARE(write.addresses, QList<int>{306});
    QCOMPARE(write.values, QList<int>{value});
    // The probe reports the opposite of the polled state, and the next toggle follows the probe,
    // sending 4 - value.
    line.engine.setAtRunningProbe([running] { return !running; });
    line.engine.request(112);
    QCOMPARE(line.cycle().values, QList<int>{4 - value});
}

void TestLinkEngine::svDialogGetsScaledValues()
{
    Line line({1, 2});
    line.meters[1];
    // For station 2, register 300 gives the SV number, 301 to 303 the three set values, 610 the
    // input and 614 the decimal point 2.
    line.meters[2].registers = {{300, 2}, {301, 1505}, {302, -5}, {303, 0}, {610, 30}, {614, 2}};
    QVERIFY(line.open());
    line.cycles(3);
    QSignalSpy delivered(&line.engine, &LinkEngine::svDialogValues);
    line.engine.setWaitingWindow(true);
    // The read goes to index 1, which is station 2.
    line.engine.setOneShotIndex(1);
    line.engine.request(51);
    // A seven-address read covers 300 to 303, 610, 611 and 614, as listed in the data rows of
    // rowRequestToSilentMeterIsDropped.
    QCOMPARE(line.cycle().brief(), QString("DRR2/7"));
    QCOMPARE(delivered.count(), 1);
    const auto values = delivered.at(0).at(0).value<SvDialogValues>();
    QCOMPARE(values.station, 2);
    QCOMPARE(values.svNo, 2);
    QCOMPARE(values.inp, 30);
    // Each set value is shown with the two decimals taken from 614: 1505 becomes "15.05", -5
    // becomes "-0.05" and 0 becomes "0.00".
    QCOMPARE(values.sv, (QStringList{"15.05", "-0.05", "0.00"}));
    // Delivering the values clears the waiting window.
    QVERIFY(!line.engine.state().waitingWindow);
    QCOMPARE(line.cycle().brief(), QString("DRR1/18")); // back to the first identified
}

// The dialog's OK selects the first usable station when none was selected; the program
// start does not.
void TestLinkEngine::usableDialogSelectsFirstWhenNoneSelected_data()
{
    // byDialog chooses applyUsableDialog over setUsableList.
    QTest::addColumn<bool>("byDialog");
    QTest::addColumn<QList<int>>("usable");
    QTest::addColumn<int>("selected");
    QTest::newRow("dialog") << true << QList<int>{3, 7} << 3;
    QTest::newRow("dialog, empty list") << true << QList<int>{} << 0;
    QTest::newRow("start") << false << QList<int>{3, 7} << 0;
}

void TestLinkEngine::usableDialogSelectsFirstWhenNoneSelected()
{
    QFETCH(bool, byDialog);
    QFETCH(QList<int>, usable);
    QFETCH(int, selected);
    // The port is never opened, since only the selection state is checked.
    Line line({1});
    QSignalSpy changed(&line.engine, &LinkEngine::selectedMeterChanged);
    if (byDialog)
        line.engine.applyUsableDialog(usable);
    else
        line.engine.setUsableList(usable);
    QCOMPARE(line.engine.state().selectedStation, selected);
    // selectedIndex stays 0 in every row.
    QCOMPARE(line.engine.state().selectedIndex, 0);
    // The change signal fires only when a station was selected.
    QCOMPARE(changed.count(), selected ? 1 : 0);
}

void TestLinkEngine::selectMeterOnlyIdentified()
{
    Line line({1, 2, 3});
    // Stations 1 and 3 answer, and station 2 is silent.
    line.meters[1];
    line.meters[3];
    // selectMeter takes an index into the station list.
    QVERIFY(!line.engine.selectMeter(0)); // nothing identified yet
    QVERIFY(line.open());
    // Five cycles: WHO1, three tries of WHO2, then WHO3.
    line.cycles(5);
    QVERIFY(!line.engine.selectMeter(1)); // station 2 never answered
    QVERIFY(line.engine.selectMeter(2));
    QCOMPARE(line.engine.state().selectedStation, 3);
    // Selecting a meter sets the pending kind to 21, the kind these tests use to start the
    // group-read chain.
    QCOMPARE(line.engine.state().pendingKind, 21);
}

// QTEST_GUILESS_MAIN builds a main around a QCoreApplication, and the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLinkEngine)
#include "test_linkengine.moc"
