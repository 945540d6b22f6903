// The link engine driven through a fake port and timers fired by hand: identification,
// polling, chains, writes and their follow-ups, bookings, time-outs, closing and the automatic
// reconnect after a port loss.
#include "FakeSerialPort.h"
#include "LinkEngine.h"
#include "ManualTimer.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A simulated meter as the test sees it: how it answers the next frame.
struct Meter
{
    enum Mode
    {
        Answer,
        Silent,
        Ng,
        NoOk,
        BadSum
    };
    QMap<int, int> registers;
    QList<Mode> script; // modes for the next frames; Answer when empty
    QByteArray model;   // model text of the identify reply; "TQ" and the station when empty
};

// One request as it went out.
struct Sent
{
    QByteArray command; // "WHO", "DRR", "DWR"; empty when nothing was written
    int station = 0;
    QList<int> addresses;
    QList<int> values;
    QString brief() const
    {
        return command.isEmpty() ? QStringLiteral("-")
                                 : QStringLiteral("%1%2/%3")
                                       .arg(QString::fromLatin1(command))
                                       .arg(station)
                                       .arg(addresses.size());
    }
};

QByteArray withChecksum(QByteArray body, int checksumLength)
{
    if (checksumLength == 2) {
        int sum = 0;
        for (char c : body)
            sum += quint8(c);
        body += QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0');
    }
    return "\x02" + body + "\r\n";
}

class Line
{
public:
    explicit Line(const QList<int>& usable, int checksumLength = 2)
        : checksum(checksumLength), engine(&port, [this](const QString& name) {
              auto timer = std::make_unique<ManualTimer>();
              timers[name] = timer.get();
              return timer;
          })
    {
        PortSettings settings;
        settings.port = QStringLiteral("/dev/fake");
        settings.protocol = checksumLength ? QStringLiteral("SUM") : QStringLiteral("STD");
        engine.setPortSettings(settings);
        engine.setUsableList(usable);
    }

    bool open()
    {
        QString error;
        return engine.openPort(&error);
    }

    // Fires the step timer and returns the frame it wrote.
    Sent step()
    {
        const qsizetype before = port.written.size();
        if (!timers["tmrSend"]->active)
            return {};
        timers["tmrSend"]->fire();
        return parse(port.written.mid(before));
    }

    // Answers the frame as the addressed meter is scripted to, or lets the reply time out.
    void answer(const Sent& sent)
    {
        if (sent.command.isEmpty())
            return;
        Meter::Mode mode = Meter::Silent;
        if (meters.contains(sent.station)) {
            Meter& m = meters[sent.station];
            mode = m.script.isEmpty() ? Meter::Answer : m.script.takeFirst();
        }
        if (mode == Meter::Silent) {
            timers["tmrRecvErr"]->fire();
            return;
        }
        receive(reply(sent, mode));
    }

    Sent cycle()
    {
        const Sent sent = step();
        answer(sent);
        return sent;
    }

    QStringList cycles(int count)
    {
        QStringList seen;
        for (int i = 0; i < count; ++i)
            seen << cycle().brief();
        return seen;
    }

    /// Meter 1 online and polled, then its device pulled; the probe reports the device back
    /// at once, so the reconnect's next look finds it. False when the port did not open.
    bool loseOnlineDevice()
    {
        meters[1];
        engine.setDeviceProbe([](const QString&) { return true; });
        if (!open())
            return false;
        cycles(2);
        port.opened = false;
        emit port.portLost("gone");
        return true;
    }

    // Bytes arrive, then the receive wait ends and the batch is read.
    void receive(const QByteArray& bytes)
    {
        port.feed(bytes);
        if (timers["receiveWait"]->active)
            timers["receiveWait"]->fire();
    }

    QByteArray reply(const Sent& sent, Meter::Mode mode) const
    {
        const QByteArray head =
            QByteArray::number(sent.station).rightJustified(2, '0') + sent.command;
        if (mode == Meter::Ng)
            return withChecksum(head + ",NG09", checksum);
        QByteArray body = head + (mode == Meter::NoOk ? ",XX" : ",OK");
        if (sent.command == "WHO")
            body += "," + (meters[sent.station].model.isEmpty()
                               ? "TQ" + QByteArray::number(sent.station).rightJustified(8, '-')
                               : meters[sent.station].model);
        for (int a : (sent.command == "DRR" ? sent.addresses : QList<int>{}))
            body += "," + QByteArray::number(quint16(meters[sent.station].registers.value(a)), 16)
                              .toUpper()
                              .rightJustified(4, '0');
        QByteArray frame = withChecksum(body, checksum);
        if (mode == Meter::BadSum)
            frame[frame.size() - 3] = frame[frame.size() - 3] == '0' ? '1' : '0';
        return frame;
    }

    static Sent parse(const QByteArray& frame)
    {
        Sent sent;
        if (frame.size() < 8)
            return sent;
        sent.station = frame.mid(1, 2).toInt();
        sent.command = frame.mid(3, 3);
        if (sent.command == "DRR") {
            const int n = frame.mid(7, 2).toInt();
            for (int i = 0; i < n; ++i)
                sent.addresses << frame.mid(10 + 5 * i, 4).toInt();
        } else if (sent.command == "DWR") {
            const int n = frame.mid(7, 2).toInt();
            for (int i = 1; i <= n; ++i) {
                sent.addresses << frame.mid(10 * i, 4).toInt();
                sent.values << qint16(frame.mid(10 * i + 5, 4).toUShort(nullptr, 16));
            }
        }
        return sent;
    }

    int checksum;
    FakeSerialPort port;
    QMap<QString, ManualTimer*> timers;
    LinkEngine engine;
    QMap<int, Meter> meters;
};

QString counter(Line& line, int index, CounterRow::Counter c)
{
    return line.engine.tables().counters[index].counts[c];
}

} // namespace

class TestLinkEngine : public QObject
{
    Q_OBJECT
private slots:
    void identificationSkipsSilentMeters();
    void shortModelStillIdentifies_data();
    void shortModelStillIdentifies();
    void nothingAnsweringClosesThePort();
    void ngIsAskedAgainUntilOk();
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
    void replyInPiecesAndLateTimeout();
    void shortReplyRepeatsTheRequest();
    void lateReplyIsDroppedAndHoldsTheNextFrame();
    void foreignReplyIsDroppedWhileTheRequestWaits_data();
    void foreignReplyIsDroppedWhileTheRequestWaits();
    void droppedFrameEnds_data();
    void droppedFrameEnds();
    void usableDialogSelectsFirstWhenNoneSelected_data();
    void usableDialogSelectsFirstWhenNoneSelected();
    void lampsLightAndGoDark();
    void closeIsDeferredOnceAMeterIsSelected();
    void closeBeforeAnyAnswerIsImmediate();
    void portLossGoesOfflineAndStops();
    void reconnectWaitsForTheDeviceAndOnlyReads();
    void reconnectNeverStarts_data();
    void reconnectNeverStarts();
    void reconnectThatCannotOpenKeepsTrying();
    void reconnectWithoutAnswerTriesAgain();
    void openResetsLogAndCounters();
    void openRefusals();
    void frameLogStartsAgainAfterFiveHundredRows();
    void selectMeterOnlyIdentified();
};

void TestLinkEngine::identificationSkipsSilentMeters()
{
    Line line({1, 2, 3});
    line.meters[2].registers = {{1, 250}, {610, 2}};
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.open());
    QCOMPARE(line.engine.panelText(4), QString("Connection checking ..."));

    QCOMPARE(line.cycles(4), (QStringList{"WHO1/0", "WHO1/0", "WHO1/0", "WHO2/0"}));
    QCOMPARE(line.engine.panelText(4), QString("Meter [1] ==> Communication Error."));
    QCOMPARE(line.engine.state().selectedStation, 2);
    QCOMPARE(line.cycles(3), (QStringList{"WHO3/0", "WHO3/0", "WHO3/0"}));
    // Ended by time-out with a meter found: online, and the selected meter's groups once.
    QCOMPARE(online.count(), 1);
    QVERIFY(line.engine.panelText(4).isEmpty());
    QCOMPARE(line.cycles(8), (QStringList{"DRR2/27", "DRR2/26", "DRR2/32", "DRR2/31", "DRR2/19",
                                          "DRR2/18", "DRR2/18", "DRR2/18"}));
    QCOMPARE(line.engine.state().identified, (QList<bool>{false, true, false}));
    QCOMPARE(line.engine.tables().status[1].model, QString("TQ-------2"));
    QCOMPARE(counter(line, 0, CounterRow::TimeOver), QString("3"));
    QCOMPARE(counter(line, 2, CounterRow::TimeOver), QString("3"));
    QCOMPARE(counter(line, 1, CounterRow::Ok), QString("9"));
    QCOMPARE(line.engine.tables().monitoring[1].text(MonitoringRecord::NPV), QString("250"));
    QCOMPARE(line.engine.tables().monitoring[1].text(MonitoringRecord::INP), QString("2"));
}

// A model name shorter than ten characters must not stop identification at that meter.
void TestLinkEngine::shortModelStillIdentifies_data()
{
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
    line.meters[2];
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.open());
    QCOMPARE(line.cycles(4), (QStringList{"WHO1/0", "WHO2/0", "DRR1/18", "DRR2/18"}));
    QCOMPARE(line.engine.tables().status[0].model, QString::fromLatin1(model));
    QCOMPARE(line.engine.tables().status[1].model, QString("TQ-------2"));
    QCOMPARE(line.engine.state().identified, (QList<bool>{true, true}));
    QCOMPARE(online.count(), 1);
}

void TestLinkEngine::nothingAnsweringClosesThePort()
{
    Line line({1, 2});
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.open());
    line.cycles(6);
    QVERIFY(!line.port.isOpen());
    QCOMPARE(line.engine.panelText(3), QString("CLOSE"));
    QCOMPARE(line.engine.panelText(4), QString("Meter [2] ==> Communication Error."));
    QCOMPARE(online.count(), 0);
    QVERIFY(!line.timers["tmrSend"]->active);
    QCOMPARE(line.step().brief(), QString("-"));
}

void TestLinkEngine::ngIsAskedAgainUntilOk()
{
    Line line({1, 2});
    line.meters[1].script = {Meter::Ng, Meter::Ng, Meter::Ng};
    line.meters[2];
    QVERIFY(line.open());
    QCOMPARE(line.cycles(3), (QStringList{"WHO1/0", "WHO1/0", "WHO1/0"}));
    QCOMPARE(line.engine.tables().status[0].sts, QStringLiteral("불량"));
    QCOMPARE(counter(line, 0, CounterRow::Ng), QString("3"));
    QCOMPARE(line.timers["tmrSend"]->interval, 50);
    QCOMPARE(line.cycles(3), (QStringList{"WHO1/0", "WHO2/0", "DRR1/18"}));
}

void TestLinkEngine::outcomesAreBooked_data()
{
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
    line.engine.clearCounters();
    line.meters[1].script = {Meter::Mode(mode)};
    QCOMPARE(line.cycle().brief(), QString("DRR1/18"));

    const StatusRow& status = line.engine.tables().status[0];
    QCOMPARE(status.sts, sts);
    QCOMPARE(status.stsColor, std::optional<int>(color));
    QCOMPARE(line.engine.tables().monitoring[0].commState, sts == "OK" ? sts : QString("NG"));
    for (int c = 0; c < CounterRow::CounterCount; ++c)
        QCOMPARE(counter(line, 0, CounterRow::Counter(c)), c == counterColumn ? "1" : "");
    if (mode != Meter::Answer && mode != Meter::Silent)
        QVERIFY(line.port.calls.contains("clear"));
    // Exactly one of reply, failure or time-out ends a request: no late time-out follows.
    QVERIFY(!line.timers["tmrRecvErr"]->active);
    QVERIFY(line.timers["tmrSend"]->active);
    QCOMPARE(line.step().station, repeated ? 1 : 2);
}

void TestLinkEngine::pollingMovesOnAfterThirdTimeout()
{
    Line line({1, 2});
    line.meters[1];
    line.meters[2].script = {Meter::Answer, Meter::Silent, Meter::Silent, Meter::Silent,
                             Meter::Silent, Meter::Silent, Meter::Silent};
    QVERIFY(line.open());
    line.cycles(2);
    // Three tries each time round: the count starts again after every move.
    QCOMPARE(line.cycles(10), (QStringList{"DRR1/18", "DRR2/18", "DRR2/18", "DRR2/18", "DRR1/18",
                                           "DRR2/18", "DRR2/18", "DRR2/18", "DRR1/18", "DRR2/18"}));
    QCOMPARE(counter(line, 1, CounterRow::TimeOver), QString("6"));
    QCOMPARE(line.engine.state().identified, (QList<bool>{true, true}));
}

// During a request to the selected meter the kind stays and only the cursor moves; a good
// reply between time-outs starts their count again.
void TestLinkEngine::goodReplyResetsTimeoutsDuringChain()
{
    Line line({1, 2});
    line.meters[1];
    line.meters[2];
    QVERIFY(line.open());
    line.cycles(3);
    line.engine.request(21);
    line.meters[1].script = {Meter::Silent, Meter::Silent, Meter::Answer, Meter::Silent,
                             Meter::Silent, Meter::Silent, Meter::Silent};
    QCOMPARE(line.cycles(5), (QStringList{"DRR1/27", "DRR1/27", "DRR1/27", "DRR1/26", "DRR1/26"}));
    QCOMPARE(line.engine.state().cursor, 1); // polling had moved it to station 2
    QCOMPARE(line.engine.state().oneShotIndex, -1);
    QCOMPARE(line.cycle().brief(), QString("DRR1/26"));
    // Third in a row: the kind stays, the cursor goes to the next identified entry.
    QCOMPARE(line.engine.state().oneShotIndex, 0);
    const Sent again = line.step();
    QCOMPARE(again.brief(), QString("DRR1/26"));
    QCOMPARE(line.engine.state().cursor, 0);
    line.answer(again); // silent once more: a fresh count, no move
    QCOMPARE(line.engine.state().oneShotIndex, -1);
}

void TestLinkEngine::writeDuringChainEndsIt()
{
    Line line({1});
    line.meters[1];
    QVERIFY(line.open());
    QCOMPARE(line.cycles(3), (QStringList{"WHO1/0", "DRR1/18", "DRR1/18"}));
    line.engine.request(21);
    QCOMPARE(line.cycles(2), (QStringList{"DRR1/27", "DRR1/26"}));
    line.engine.requestWrite(100, {100}, {1});
    const Sent write = line.cycle();
    QCOMPARE(write.command, QByteArray("DWR"));
    QCOMPARE(write.addresses, QList<int>{100});
    QCOMPARE(write.values, QList<int>{1});
    QCOMPARE(line.cycle().brief(), QString("DRR1/18"));
}

void TestLinkEngine::writeRequestedDuringAReadKeepsTheRead()
{
    Line line({1});
    line.meters[1].registers = {{1, 250}, {101, 0}};
    QVERIFY(line.open());
    line.cycles(1);
    const Sent poll = line.step();
    line.engine.requestWrite(100, {101}, {1}); // the operator clicks RUN meanwhile
    line.answer(poll);
    QCOMPARE(line.engine.tables().monitoring[0].text(MonitoringRecord::NPV), QString("250"));
    QCOMPARE(line.engine.tables().monitoring[0].text(MonitoringRecord::PROG), QString("0"));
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
    line.engine.setOneShotIndex(3);
    line.engine.requestWrite(300, {301}, {1500});
    const Sent write = line.cycle();
    QCOMPARE(write.brief(), QString("DWR4/1"));
    QCOMPARE(write.values, QList<int>{1500});
    QCOMPARE(line.cycles(3), (QStringList{"DRR4/18", "DRR5/18", "DRR1/18"}));
}

// A request a window addresses to one meter (a multi-control row) must never reach another
// meter: after its meter's third time-out it is dropped and polling goes on.
void TestLinkEngine::rowRequestToSilentMeterIsDropped_data()
{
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
    line.cycles(5); // identify all, then poll station 1
    if (afterAnotherTimeout) {
        // Station 4's poll times out once; the next poll (station 4 again) is replaced by
        // the row's request, which must still get its own three tries.
        line.cycles(2);
        line.meters[4].script = {Meter::Silent};
        QCOMPARE(line.cycle().brief(), QString("DRR4/18"));
    }
    QSignalSpy delivered(&line.engine, &LinkEngine::svDialogValues);
    line.meters[2].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    line.engine.setOneShotIndex(1);
    if (kind == 300) {
        line.engine.requestWrite(300, {100}, {0});
    } else if (kind == 51) {
        line.engine.setWaitingWindow(true);
        line.engine.request(51);
    } else {
        line.engine.requestFixedWrite(kind, kind == 122 ? QList<int>{4}
                                                        : QList<int>{2, 1500, 1600, 1700});
    }

    QList<Sent> sent;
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
    QCOMPARE(sent[5].brief(), QString("DRR1/18"));
    QCOMPARE(sent[6].brief(), QString("DRR2/18")); // the silent meter keeps its turn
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
    line.cycles(3);
    line.meters[1].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    QCOMPARE(line.cycles(2), (QStringList{"DRR1/18", "DRR1/18"}));
    const Sent third = line.step();
    QCOMPARE(third.brief(), QString("DRR1/18"));
    line.engine.setOneShotIndex(2);
    line.engine.requestWrite(300, {101}, {1});
    line.answer(third);
    const Sent write = line.cycle();
    QCOMPARE(write.brief(), QString("DWR3/1"));
    QCOMPARE(write.addresses, QList<int>{101});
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
    QFETCH(bool, waiting);
    Line line({1});
    line.meters[1].registers = {{614, 1}, {225, -7}, {337, 42}};
    QVERIFY(line.open());
    line.cycles(2);
    QSignalSpy progress(&line.engine, &LinkEngine::parameterProgress);
    QSignalSpy message(&line.engine, &LinkEngine::parameterMessage);
    QSignalSpy refresh(&line.engine, &LinkEngine::parameterRefreshStart);
    line.engine.setWaitingWindow(waiting);
    line.engine.request(21);
    QCOMPARE(line.cycles(6),
             (QStringList{"DRR1/27", "DRR1/26", "DRR1/32", "DRR1/31", "DRR1/19", "DRR1/18"}));
    const RegisterImage& image = line.engine.tables().image;
    if (waiting) {
        QList<int> percents;
        for (const auto& args : progress)
            percents << args.at(0).toInt();
        QCOMPARE(percents, (QList<int>{20, 39, 63, 86, 100}));
        QCOMPARE(message.count(), 1);
        QCOMPARE(message.at(0).at(0).toString(), QString("Receive Complete."));
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(image.text(614), QString("1"));
        QCOMPARE(image.text(225), QString("-7"));
        QCOMPARE(image.text(337), QString("42"));
        QCOMPARE(image.text(405), QString("0"));
    } else {
        QCOMPARE(progress.count(), 0);
        QCOMPARE(refresh.count(), 0);
        QVERIFY(image.text(614).isEmpty());
        QVERIFY(image.text(1).isEmpty());
    }
}

void TestLinkEngine::patternDownloadRescalesThenWrites()
{
    Line line({1});
    line.meters[1].registers = {{614, 2}};
    QVERIFY(line.open());
    line.cycles(2);
    PatternTable& pattern = line.engine.pattern();
    pattern.setDpText("1");
    pattern.setText(3, "1505");  // SSV
    pattern.setText(4, "250.5"); // SV1, not yet whole
    pattern.setText(5, "90");    // TM1
    line.engine.request(200);
    QCOMPARE(line.cycle().addresses, QList<int>{614});
    const Sent write = line.cycle();
    QCOMPARE(write.brief(), QString("DWR1/26"));
    QCOMPARE(write.addresses.first(), 200);
    QCOMPARE(write.values.mid(0, 5), (QList<int>{0, 0, 15050, 2500, 90}));
    QCOMPARE(write.values.at(6), -1); // TM2 stays off
    QCOMPARE(pattern.dpText(), QString("2"));
    QCOMPARE(line.cycle().brief(), QString("DRR1/18"));
}

// A rescale that would push a set value past the 16-bit range writes nothing and keeps
// the pattern as it was.
void TestLinkEngine::patternDownloadOutOfRangeSendsNothing()
{
    Line line({1});
    line.meters[1].registers = {{614, 1}};
    QVERIFY(line.open());
    line.cycles(2);
    QSignalSpy message(&line.engine, &LinkEngine::patternMessage);
    PatternTable& pattern = line.engine.pattern();
    pattern.setText(4, "5000"); // SV1: 50000 in the meter's decimal point
    pattern.setText(5, "90");   // TM1
    QStringList before;
    for (int row = 1; row <= PatternTable::RowCount; ++row)
        before << pattern.text(row);
    line.engine.setWaitingWindow(true);
    line.engine.request(200);
    QCOMPARE(line.cycle().addresses, QList<int>{614});
    QCOMPARE(message.count(), 1);
    QCOMPARE(message.at(0).at(0).toString(),
             QString("Pattern Data - Send Fail. (value out of range)"));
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
    line.engine.setRangeValues({13700, -2000, 1, 13700, -2000, 0, 0, 0});
    line.engine.requestFixedWrite(105, {2, 0});
    const Sent type = line.step();
    QCOMPARE(type.addresses, (QList<int>{610, 611}));
    QCOMPARE(type.values, (QList<int>{2, 0}));
    if (postedAt == 1)
        line.engine.requestWrite(100, {101}, {1});
    line.answer(type);
    // Nothing goes out while the meter settles on its new input.
    QVERIFY(!line.timers["tmrSend"]->active);
    QCOMPARE(line.timers["inputPause"]->interval, 2000);
    if (postedAt == 2)
        line.engine.requestWrite(100, {101}, {1});
    if (postedAt == 3) {
        line.engine.setRangeValues({500, 100, 2, 1000, 0, 0, 0, 1});
        line.engine.requestFixedWrite(105, {30, 0});
    }
    line.timers["inputPause"]->fire();
    const Sent range = line.cycle();
    QCOMPARE(range.addresses.first(), 612);
    QCOMPARE(range.values, (QList<int>{13700, -2000, 1, 13700, -2000, 0, 0, 0}));
    if (postedAt == 3) {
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
    line.meters[1].registers = {{18, running ? 0x4000 : 0}};
    QVERIFY(line.open());
    line.cycles(2); // the poll fills MODSTS
    line.engine.request(112);
    const Sent write = line.cycle();
    QCOMPARE(write.addresses, QList<int>{306});
    QCOMPARE(write.values, QList<int>{value});
    line.engine.setAtRunningProbe([running] { return !running; });
    line.engine.request(112);
    QCOMPARE(line.cycle().values, QList<int>{4 - value});
}

void TestLinkEngine::svDialogGetsScaledValues()
{
    Line line({1, 2});
    line.meters[1];
    line.meters[2].registers = {{300, 2}, {301, 1505}, {302, -5}, {303, 0}, {610, 30}, {614, 2}};
    QVERIFY(line.open());
    line.cycles(3);
    QSignalSpy delivered(&line.engine, &LinkEngine::svDialogValues);
    line.engine.setWaitingWindow(true);
    line.engine.setOneShotIndex(1);
    line.engine.request(51);
    QCOMPARE(line.cycle().brief(), QString("DRR2/7"));
    QCOMPARE(delivered.count(), 1);
    const auto values = delivered.at(0).at(0).value<SvDialogValues>();
    QCOMPARE(values.station, 2);
    QCOMPARE(values.svNo, 2);
    QCOMPARE(values.inp, 30);
    QCOMPARE(values.sv, (QStringList{"15.05", "-0.05", "0.00"}));
    QVERIFY(!line.engine.state().waitingWindow);
    QCOMPARE(line.cycle().brief(), QString("DRR1/18")); // back to the first identified
}

void TestLinkEngine::replyInPiecesAndLateTimeout()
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

void TestLinkEngine::shortReplyRepeatsTheRequest()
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
    const Sent again = line.step();
    QCOMPARE(again.brief(), poll.brief());
    line.answer(again);
    QCOMPARE(line.engine.tables().monitoring[0].text(MonitoringRecord::NPV), QString("300"));
}

// Station 1 answers every poll 520 ms after it: past the reply time-out. Its late reply must
// neither be judged as the answer to the next frame nor let the next frame go out on top of it.
void TestLinkEngine::lateReplyIsDroppedAndHoldsTheNextFrame()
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
        line.timers["tmrRecvErr"]->fire(); // 500 ms: given up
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
void TestLinkEngine::foreignReplyIsDroppedWhileTheRequestWaits_data()
{
    QTest::addColumn<QByteArray>("foreign");
    QTest::addColumn<bool>("sameBatch");
    const QByteArray other = withChecksum("01DRR,OK,006F", 2);
    QTest::newRow("other station, own batch") << other << false;
    QTest::newRow("other station, same batch") << other << true;
    QTest::newRow("other command") << withChecksum("02DWR,OK", 2) << false;
    QTest::newRow("other station, NG") << withChecksum("01DRR,NG09", 2) << true;
}

void TestLinkEngine::foreignReplyIsDroppedWhileTheRequestWaits()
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
void TestLinkEngine::droppedFrameEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("heldSteps");
    QTest::newRow("its LF arrives") << "lf" << 1;
    QTest::newRow("the line goes quiet") << "quiet" << 1;
    QTest::newRow("the station keeps talking") << "babble" << 9;
}

void TestLinkEngine::droppedFrameEnds()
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

// The dialog's OK selects the first usable station when none was selected; the program
// start does not.
void TestLinkEngine::usableDialogSelectsFirstWhenNoneSelected_data()
{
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
    Line line({1});
    QSignalSpy changed(&line.engine, &LinkEngine::selectedMeterChanged);
    if (byDialog)
        line.engine.applyUsableDialog(usable);
    else
        line.engine.setUsableList(usable);
    QCOMPARE(line.engine.state().selectedStation, selected);
    QCOMPARE(line.engine.state().selectedIndex, 0);
    QCOMPARE(changed.count(), selected ? 1 : 0);
}

void TestLinkEngine::lampsLightAndGoDark()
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

void TestLinkEngine::closeIsDeferredOnceAMeterIsSelected()
{
    Line line({1});
    line.meters[1];
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.open());
    line.cycles(2);
    const Sent poll = line.step();
    line.engine.closePort();
    QVERIFY(line.port.isOpen()); // a frame is out; its reply must not be cut off
    line.answer(poll);
    QVERIFY(!line.port.isOpen());
    QCOMPARE(online.count(), 2);
    QCOMPARE(online.last().at(0).toBool(), false);
    QCOMPARE(line.engine.panelText(3), QString("CLOSE"));
    QVERIFY(line.engine.panelText(4).isEmpty());
    for (ManualTimer* timer : line.timers)
        if (timer != line.timers["tmrBall_Send"] && timer != line.timers["tmrBall_Recv"])
            QVERIFY(!timer->active);

    // The next session: closing while a reply is awaited closes at the time-out's step.
    QVERIFY(line.open());
    line.meters[1].script = {Meter::Silent};
    line.step();
    line.engine.closePort();
    line.timers["tmrRecvErr"]->fire();
    QVERIFY(line.port.isOpen());
    line.step();
    QVERIFY(!line.port.isOpen());
}

void TestLinkEngine::closeBeforeAnyAnswerIsImmediate()
{
    Line line({1});
    QVERIFY(line.open());
    line.step();
    line.engine.closePort();
    QVERIFY(!line.port.isOpen());
    QCOMPARE(line.engine.panelText(3), QString("CLOSE"));
    QVERIFY(!line.timers["tmrRecvErr"]->active);
}

void TestLinkEngine::portLossGoesOfflineAndStops()
{
    Line line({1});
    line.meters[1];
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.open());
    line.cycles(2);
    line.step();
    line.port.opened = false; // the port class closes before it reports
    emit line.port.portLost("The device hung up (disconnected)");
    QCOMPARE(online.last().at(0).toBool(), false);
    QCOMPARE(line.engine.panelText(4), QString("Port lost ==> The device hung up (disconnected) "
                                               "(reconnecting when /dev/fake is back)"));
    QCOMPARE(line.engine.panelText(3), QString("CLOSE"));
    QVERIFY(!line.timers["tmrSend"]->active);
    QVERIFY(!line.timers["tmrRecvErr"]->active);
}

// The port goes while a write waits in the mailbox; the device is gone for two looks, then
// back. The reconnect opens it with the same settings, identifies every meter again and polls,
// and the write is never sent: a reconnect only reads.
void TestLinkEngine::reconnectWaitsForTheDeviceAndOnlyReads()
{
    Line line({1, 2});
    line.meters[1].registers = {{1, 250}};
    line.meters[2];
    bool present = false;
    QStringList looked;
    line.engine.setDeviceProbe([&](const QString& port) {
        looked << port;
        return present;
    });
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QSignalSpy pending(&line.engine, &LinkEngine::reconnectPendingChanged);
    QVERIFY(line.open());
    QCOMPARE(line.cycles(4), (QStringList{"WHO1/0", "WHO2/0", "DRR1/18", "DRR2/18"}));
    QCOMPARE(online.count(), 1);

    line.engine.requestWrite(100, {101}, {1});
    line.port.opened = false; // the port class closes before it reports
    emit line.port.portLost("The device hung up (disconnected)");
    QCOMPARE(online.count(), 2);
    QCOMPARE(online.last().at(0).toBool(), false);
    QVERIFY(line.engine.isReconnectPending());
    QCOMPARE(pending.count(), 1);
    QCOMPARE(pending.last().at(0).toBool(), true);
    ManualTimer* watch = line.timers["tmrReconnect"];
    QVERIFY(watch->active);
    QCOMPARE(watch->interval, 1000);
    QVERIFY(!line.timers["tmrSend"]->active);

    line.port.calls.clear();
    const qsizetype writtenAtLoss = line.port.written.size();
    const qsizetype logAtLoss = line.engine.frameLog().rows().size();
    watch->fire();
    watch->fire();
    QCOMPARE(looked, (QStringList{"/dev/fake", "/dev/fake"}));
    QVERIFY2(line.port.calls.isEmpty(), qPrintable(line.port.calls.join(", ")));
    QVERIFY(watch->active);
    QCOMPARE(line.engine.reconnectState(), PortReconnect::State::Waiting);

    present = true;
    watch->fire();
    QVERIFY(line.port.isOpen());
    QCOMPARE(line.port.calls.count("open"), 1);
    QVERIFY(line.port.calls.contains("settings 9600,N,8,1"));
    QCOMPARE(line.port.portName(), QString("/dev/fake"));
    QCOMPARE(line.engine.panelText(3), QString("OPEN"));
    QCOMPARE(line.engine.panelText(4), QString("Connection checking ..."));
    QVERIFY(!watch->active);
    QCOMPARE(line.engine.reconnectState(), PortReconnect::State::Reopened);
    QVERIFY(line.engine.isReconnectPending()); // until the meters have answered

    QCOMPARE(line.cycles(6),
             (QStringList{"WHO1/0", "WHO2/0", "DRR1/18", "DRR2/18", "DRR1/18", "DRR2/18"}));
    QCOMPARE(online.count(), 3);
    QCOMPARE(online.last().at(0).toBool(), true);
    QVERIFY(!line.engine.isReconnectPending());
    QCOMPARE(pending.count(), 2);
    QCOMPARE(pending.last().at(0).toBool(), false);
    QVERIFY(line.engine.panelText(4).isEmpty());
    QVERIFY(!line.port.written.mid(writtenAtLoss).contains("DWR"));
    QCOMPARE(line.engine.tables().monitoring[0].text(MonitoringRecord::NPV), QString("250"));
    // The session before the loss stays in the log and the counters.
    QCOMPARE(line.engine.frameLog().rows().size(), logAtLoss + 12);
    QCOMPARE(counter(line, 0, CounterRow::Ok), QString("5"));
}

void TestLinkEngine::reconnectNeverStarts_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("panel4");
    const QString lost = QStringLiteral("Port lost ==> gone");
    QTest::newRow("setting off") << "setting off" << lost;
    QTest::newRow("the user's close under way at the loss") << "close first" << lost;
    QTest::newRow("offline command while waiting") << "close" << QString();
    QTest::newRow("setting turned off while waiting") << "setting off later" << QString();
    QTest::newRow("program exit while waiting") << "exit" << QString();
}

// What keeps the link from re-opening: the setting, or the user going offline.
void TestLinkEngine::reconnectNeverStarts()
{
    QFETCH(QString, when);
    QFETCH(QString, panel4);
    Line line({1});
    line.meters[1];
    line.engine.setDeviceProbe([](const QString&) { return true; });
    QSignalSpy pending(&line.engine, &LinkEngine::reconnectPendingChanged);
    LinkOptions off;
    off.reconnect = false;
    if (when == "setting off")
        line.engine.setLinkOptions(off);
    QVERIFY(line.open());
    line.cycles(2);
    line.step(); // a poll is out
    if (when == "close first") {
        line.engine.closePort(); // deferred until the reply
        QVERIFY(line.port.isOpen());
    }
    line.port.opened = false;
    emit line.port.portLost("gone");
    if (when == "close")
        line.engine.closePort();
    else if (when == "setting off later")
        line.engine.setLinkOptions(off);
    else if (when == "exit")
        line.engine.closeRoutine();

    QVERIFY(!line.engine.isReconnectPending());
    QVERIFY(!line.timers["tmrReconnect"]->active);
    QCOMPARE(line.engine.panelText(4), panel4);
    QCOMPARE(pending.isEmpty() ? false : pending.last().at(0).toBool(), false);
    line.port.calls.clear();
    line.timers["tmrReconnect"]->fire(); // a look already due finds nothing to do
    QVERIFY(!line.port.calls.contains("open"));
    QVERIFY(!line.port.isOpen());
}

// The device is back but will not open yet: the reason shows in panel 4, the link looks again
// a second later, and opens once the device lets it.
void TestLinkEngine::reconnectThatCannotOpenKeepsTrying()
{
    Line line({1});
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.loseOnlineDevice());

    line.port.nextOpenResult = {SerialPortInterface::OpenError::Other, "Permission denied"};
    ManualTimer* watch = line.timers["tmrReconnect"];
    for (int look = 1; look <= 2; ++look) {
        watch->fire();
        QCOMPARE(line.port.calls.count("open"), 1 + look);
        QVERIFY(!line.port.isOpen());
        QCOMPARE(line.engine.panelText(4),
                 QString("Reconnect failed ==> Permission denied (trying again)"));
        QCOMPARE(line.engine.panelText(3), QString("CLOSE"));
        QVERIFY(watch->active);
        QVERIFY(!line.timers["tmrSend"]->active);
        QCOMPARE(line.engine.reconnectState(), PortReconnect::State::Waiting);
    }
    QCOMPARE(online.count(), 2);

    line.port.nextOpenResult = {};
    watch->fire();
    QVERIFY(line.port.isOpen());
    QCOMPARE(line.cycles(2), (QStringList{"WHO1/0", "DRR1/18"}));
    QCOMPARE(online.count(), 3);
    QVERIFY(!line.engine.isReconnectPending());
}

// The device is back but its meters are not (no answer to identification), or it goes again
// during identification: the link closes and keeps looking instead of giving up.
void TestLinkEngine::reconnectWithoutAnswerTriesAgain()
{
    Line line({1});
    QSignalSpy online(&line.engine, &LinkEngine::onlineChanged);
    QVERIFY(line.loseOnlineDevice());
    ManualTimer* watch = line.timers["tmrReconnect"];

    line.meters[1].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    watch->fire();
    QCOMPARE(line.cycles(3), (QStringList{"WHO1/0", "WHO1/0", "WHO1/0"}));
    QVERIFY(!line.port.isOpen());
    QCOMPARE(line.engine.panelText(4), QString("Reconnect ==> no meter answered (trying again)"));
    QCOMPARE(line.engine.reconnectState(), PortReconnect::State::Waiting);
    QVERIFY(watch->active);
    QCOMPARE(online.count(), 2);

    watch->fire();
    line.step(); // identification under way when the device goes again
    line.port.opened = false;
    emit line.port.portLost("gone again");
    QCOMPARE(line.engine.reconnectState(), PortReconnect::State::Waiting);
    QVERIFY(line.engine.panelText(4).startsWith("Port lost ==> gone again"));
    QCOMPARE(online.count(), 2);

    watch->fire();
    QCOMPARE(line.cycles(2), (QStringList{"WHO1/0", "DRR1/18"}));
    QCOMPARE(online.count(), 3);
    QVERIFY(!line.engine.isReconnectPending());
}

void TestLinkEngine::openResetsLogAndCounters()
{
    Line line({1});
    line.meters[1].script = {Meter::Ng};
    QVERIFY(line.open());
    line.cycles(2);
    line.engine.closePort();
    line.step();
    QVERIFY(!line.port.isOpen());
    QVERIFY(!line.engine.frameLog().rows().isEmpty());
    line.engine.request(21); // left in the mailbox while closed
    QVERIFY(line.open());
    QVERIFY(line.engine.frameLog().rows().isEmpty());
    QVERIFY(line.engine.tables().status[0].sts.isEmpty());
    QVERIFY(!line.engine.tables().status[0].stsColor);
    QVERIFY(counter(line, 0, CounterRow::Ng).isEmpty());
    QCOMPARE(line.engine.tables().status[0].meter, QString("1"));
    QCOMPARE(line.step().brief(), QString("WHO1/0")); // identification again
}

void TestLinkEngine::openRefusals()
{
    Line empty({});
    QString error;
    QVERIFY(!empty.engine.openPort(&error));
    QCOMPARE(error, QString("At least one meter must be usable."));
    QVERIFY(!empty.port.isOpen());

    Line line({1});
    line.port.nextOpenResult = {SerialPortInterface::OpenError::InvalidPort,
                                "No such file or directory"};
    QVERIFY(!line.engine.openPort(&error));
    QCOMPARE(error, QString("No such file or directory"));
    QCOMPARE(line.engine.panelText(3), QString("CLOSE"));
    QVERIFY(!line.timers["tmrSend"]->active);
}

void TestLinkEngine::frameLogStartsAgainAfterFiveHundredRows()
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

void TestLinkEngine::selectMeterOnlyIdentified()
{
    Line line({1, 2, 3});
    line.meters[1];
    line.meters[3];
    QVERIFY(!line.engine.selectMeter(0)); // nothing identified yet
    QVERIFY(line.open());
    line.cycles(5);
    QVERIFY(!line.engine.selectMeter(1)); // station 2 never answered
    QVERIFY(line.engine.selectMeter(2));
    QCOMPARE(line.engine.state().selectedStation, 3);
    QCOMPARE(line.engine.state().pendingKind, 21);
}

QTEST_GUILESS_MAIN(TestLinkEngine)
#include "test_linkengine.moc"
