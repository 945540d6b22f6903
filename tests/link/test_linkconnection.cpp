// The link's connection on a fake port with its timers fired by hand: opening and its
// refusals, closing (at once, or after the frame on the line), losing the port, and the
// automatic reconnect after a loss.
#include "FakeLine.h"

#include <QSignalSpy>
#include <QtTest>

class TestLinkConnection : public QObject
{
    Q_OBJECT
private slots:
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
};

void TestLinkConnection::closeIsDeferredOnceAMeterIsSelected()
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

void TestLinkConnection::closeBeforeAnyAnswerIsImmediate()
{
    Line line({1});
    QVERIFY(line.open());
    line.step();
    line.engine.closePort();
    QVERIFY(!line.port.isOpen());
    QCOMPARE(line.engine.panelText(3), QString("CLOSE"));
    QVERIFY(!line.timers["tmrRecvErr"]->active);
}

void TestLinkConnection::portLossGoesOfflineAndStops()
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
void TestLinkConnection::reconnectWaitsForTheDeviceAndOnlyReads()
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

void TestLinkConnection::reconnectNeverStarts_data()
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
void TestLinkConnection::reconnectNeverStarts()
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
void TestLinkConnection::reconnectThatCannotOpenKeepsTrying()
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
void TestLinkConnection::reconnectWithoutAnswerTriesAgain()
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

void TestLinkConnection::openResetsLogAndCounters()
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

void TestLinkConnection::openRefusals()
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

QTEST_GUILESS_MAIN(TestLinkConnection)
#include "test_linkconnection.moc"
