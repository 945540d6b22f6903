// The whole link against the simulator: the engine on its real timers and the real serial port,
// so identification, the parameter chain, polling, mailbox writes and the two ways the port
// closes run with the line's own timing. The simulator's control channel is the independent
// witness of what reached the meters and what they hold.
#include "LinkEngine.h"
#include "QtSerialPort.h"
#include "SettingsFile.h"
#include "TqsimProcess.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// The cyclic read's registers in the order the monitoring record holds them.
const QList<int> kMonitored = {610, 611, 614, 1,   2,   3,   4,   5,   8,
                               9,   17,  18,  300, 301, 302, 303, 100, 101};
// A few registers from the start and end of each parameter group.
const QList<int> kParameterSpots = {1, 18, 104, 110, 200, 225, 300, 337, 400, 525, 600, 619};

QStringList recordValues(const MonitoringRecord& record)
{
    return QStringList(record.values.begin(), record.values.end());
}

bool isBlankOrZero(const QString& count)
{
    return count.isEmpty() || count == QLatin1String("0");
}

int stationOf(const FrameLog::Row& row)
{
    return row.bytes.mid(1, 2).toInt();
}

QByteArray commandOf(const FrameLog::Row& row)
{
    return row.bytes.mid(3, 3);
}

struct IdleRun
{
    int wakeUps = 0;
    int frames = 0;
};

} // namespace

class TestEngineTqsim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void identificationChainAndPolling();
    void mailboxWrite_data();
    void mailboxWrite();
    void portLoss();
    void closeWhilePolling_data();
    void closeWhilePolling();
    void lineSettingsFromCommCfg_data();
    void lineSettingsFromCommCfg();

private:
    bool startSim(const QStringList& arguments);
    bool openLink(const QList<int>& usable, const QString& baud = QStringLiteral("9600"));
    bool waitUntilPolled(const QList<int>& indexes);
    // Runs until each of the first expected.size() entries of the usable list has been polled
    // `polls` more times, comparing their monitoring records with `expected` at every booking
    // meanwhile and once more at the end, so that a reply booked on the wrong meter now and
    // then is seen; returns each mismatch found.
    QStringList wrongRecords(const QList<QStringList>& expected, int polls);
    // The monitoring record each station of the usable list should hold: the simulator's
    // values of the cyclic read's registers.
    QList<QStringList> simRecords();
    QString simValue(int station, int address);
    bool simSet(int station, int address, int value);
    // Runs the event loop for ms with nothing asked of the engine.
    IdleRun idleFor(int ms);

    QTemporaryDir m_dir;
    std::unique_ptr<TqsimProcess> m_sim;
    std::unique_ptr<QtSerialPort> m_port;
    std::unique_ptr<LinkEngine> m_engine;
};

void TestEngineTqsim::init()
{
    m_sim = std::make_unique<TqsimProcess>();
    m_port = std::make_unique<QtSerialPort>();
    m_engine = std::make_unique<LinkEngine>(m_port.get());
}

void TestEngineTqsim::cleanup()
{
    m_engine.reset();
    m_port.reset();
    m_sim.reset();
}

bool TestEngineTqsim::startSim(const QStringList& arguments)
{
    // A frozen process model keeps every register at what was set, so reads compare exactly.
    return m_sim->start(QStringList{"--protocol", "SUM", "--tick", "0"} + arguments, false);
}

bool TestEngineTqsim::openLink(const QList<int>& usable, const QString& baud)
{
    PortSettings settings;
    settings.port = m_sim->path;
    settings.baud = baud;
    settings.protocol = QStringLiteral("SUM");
    m_engine->setPortSettings(settings);
    m_engine->setUsableList(usable);
    QString error;
    if (!m_engine->openPort(&error)) {
        qWarning() << "open failed:" << error;
        return false;
    }
    return true;
}

bool TestEngineTqsim::waitUntilPolled(const QList<int>& indexes)
{
    const auto polled = [&] {
        for (int index : indexes)
            if (m_engine->tables().monitoring[index].text(MonitoringRecord::NPV).isEmpty())
                return false;
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    while (!polled() && clock.elapsed() < 8000)
        QTest::qWait(20);
    return polled();
}

QStringList TestEngineTqsim::wrongRecords(const QList<QStringList>& expected, int polls)
{
    const QList<int> stations = m_engine->state().usableList.first(expected.size());
    QList<int> polled(expected.size(), 0);
    QStringList wrong;
    const auto check = [&] {
        for (int i = 0; i < expected.size(); ++i) {
            const QStringList values = recordValues(m_engine->tables().monitoring[i]);
            if (values != expected[i] && wrong.size() < 10)
                wrong << QStringLiteral("record %1 after %2 polls: %3")
                             .arg(i)
                             .arg(polled.value(i))
                             .arg(values.join(QLatin1Char(' ')));
        }
    };
    const auto booked = connect(m_engine.get(), &LinkEngine::rowBooked, this, check);
    const auto sent =
        connect(m_engine.get(), &LinkEngine::frameLogged, this,
                [&](const QString& label, const QByteArray& bytes) {
                    const qsizetype i = stations.indexOf(bytes.mid(1, 2).toInt());
                    if (label == QLatin1String("SEND") && i >= 0 && bytes.mid(3, 7) == "DRR,18,")
                        ++polled[i];
                });
    // One more poll than asked, so the last asked-for reply has been booked when this ends.
    const auto enough = [&] {
        return std::all_of(polled.begin(), polled.end(), [&](int n) { return n > polls; });
    };
    QElapsedTimer clock;
    clock.start();
    while (!enough() && clock.elapsed() < 10000)
        QTest::qWait(20);
    disconnect(booked);
    disconnect(sent);
    check();
    for (int i = 0; i < polled.size(); ++i)
        if (polled[i] <= polls)
            wrong << QStringLiteral("station %1 polled %2 times").arg(stations[i]).arg(polled[i]);
    return wrong;
}

QList<QStringList> TestEngineTqsim::simRecords()
{
    QList<QStringList> records;
    for (int station : m_engine->state().usableList) {
        QStringList values;
        for (int address : kMonitored)
            values << simValue(station, address);
        records << values;
    }
    return records;
}

QString TestEngineTqsim::simValue(int station, int address)
{
    const QString answer = m_sim->command(QStringLiteral("get %1 %2").arg(station).arg(address));
    const QString prefix = QStringLiteral("value %1 %2 ").arg(station).arg(address);
    return answer.startsWith(prefix) ? answer.mid(prefix.size()) : QStringLiteral("?") + answer;
}

bool TestEngineTqsim::simSet(int station, int address, int value)
{
    return m_sim->command(QStringLiteral("set %1 %2 %3").arg(station).arg(address).arg(value)) ==
           QLatin1String("ok");
}

IdleRun TestEngineTqsim::idleFor(int ms)
{
    IdleRun run;
    const auto wake = connect(QAbstractEventDispatcher::instance(),
                              &QAbstractEventDispatcher::awake, this, [&] { ++run.wakeUps; });
    const auto frame =
        connect(m_engine.get(), &LinkEngine::frameLogged, this, [&] { ++run.frames; });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(wake);
    disconnect(frame);
    return run;
}

void TestEngineTqsim::identificationChainAndPolling()
{
    const QString config = m_dir.filePath("line.json");
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        R"({"stations":[{"address":1,"model":"TQ1-E2E001"},{"address":2,"model":"TQ2-E2E002"},)"
        R"({"address":3,"fault":"silent"}]})");
    file.close();
    // This test demands that stations 1 and 2 never time out: at 38400 baud the longest reply
    // takes a fraction of the 500 ms time-out, so a loaded machine cannot run into it.
    QVERIFY(startSim({"--config", config, "--baud", "38400"}));

    // Different values per station and per register, negative on station 2, so a value booked
    // on the wrong row, in the wrong field or read from the wrong meter cannot match.
    for (int i = 0; i < kMonitored.size(); ++i) {
        QVERIFY(simSet(1, kMonitored[i], 100 + i));
        QVERIFY(simSet(2, kMonitored[i], -(200 + i)));
    }
    for (int address : kParameterSpots) {
        QVERIFY(simSet(1, address, 7000 + address));
        QVERIFY(simSet(2, address, -(7000 + address)));
    }
    QStringList expected1;
    QStringList expected2;
    for (int address : kMonitored) {
        expected1 << simValue(1, address);
        expected2 << simValue(2, address);
    }
    QStringList expectedImage;
    for (int address : kParameterSpots)
        expectedImage << simValue(1, address);

    m_engine->setWaitingWindow(true);
    QSignalSpy online(m_engine.get(), &LinkEngine::onlineChanged);
    QSignalSpy selected(m_engine.get(), &LinkEngine::selectedMeterChanged);
    QSignalSpy progress(m_engine.get(), &LinkEngine::parameterProgress);
    QSignalSpy panels(m_engine.get(), &LinkEngine::panelTextChanged);
    QVERIFY(openLink({1, 2, 3}, "38400"));
    QCOMPARE(m_engine->panelText(3), QString("OPEN"));
    QCOMPARE(m_engine->panelText(4), QString("Connection checking ..."));

    // Station 3 ends identification by its third time-out: online, and the chain requested.
    QTRY_COMPARE_WITH_TIMEOUT(online.count(), 1, 6000);
    QCOMPARE(online.at(0).at(0).toBool(), true);
    QCOMPARE(m_engine->state().identified, QList<bool>({true, true, false}));
    QCOMPARE(m_engine->state().selectedStation, 1);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 1);
    QCOMPARE(m_engine->tables().status[0].model, QString("TQ1-E2E001"));
    QCOMPARE(m_engine->tables().status[1].model, QString("TQ2-E2E002"));
    QVERIFY(m_engine->tables().status[2].model.isEmpty());
    QVERIFY(panels.contains({4, QString("Meter [3] ==> Communication Error.")}));
    QCOMPARE(m_engine->panelText(4), QString());

    QTRY_COMPARE_WITH_TIMEOUT(progress.count(), 5, 10000);
    QList<int> percents;
    for (const QList<QVariant>& args : progress)
        percents << args.at(0).toInt();
    QCOMPARE(percents, QList<int>({20, 39, 63, 86, 100}));
    QStringList image;
    for (int address : kParameterSpots)
        image << m_engine->tables().image.text(address);
    QCOMPARE(image, expectedImage);

    QTRY_COMPARE_WITH_TIMEOUT(recordValues(m_engine->tables().monitoring[0]), expected1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(recordValues(m_engine->tables().monitoring[1]), expected2, 5000);

    // Give polling a few more rounds in which station 3 would have been asked, and in which
    // every booking, also at each wrap of the cursor from station 2 back to 1, must leave both
    // records as the meters hold them.
    QSignalSpy frames(m_engine.get(), &LinkEngine::frameLogged);
    const QStringList wrong = wrongRecords({expected1, expected2}, 4);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 8, 5000);
    QCOMPARE(recordValues(m_engine->tables().monitoring[0]), expected1);
    QCOMPARE(recordValues(m_engine->tables().monitoring[1]), expected2);

    // OK counts depend on how long polling ran; the failure counters must be exact.
    QStringList failures;
    for (const CounterRow& row : m_engine->tables().counters)
        failures << QStringLiteral("%1: NG %2, Time Over %3, CRC Error %4")
                        .arg(row.station, row.counts[CounterRow::Ng],
                             row.counts[CounterRow::TimeOver], row.counts[CounterRow::CrcError]);
    QCOMPARE(failures,
             QStringList({"1: NG , Time Over , CRC Error ", "2: NG , Time Over , CRC Error ",
                          "3: NG , Time Over 3, CRC Error "}));
    QVERIFY(isBlankOrZero(m_engine->tables().counters[2].counts[CounterRow::Ok]));
    QVERIFY(!isBlankOrZero(m_engine->tables().counters[0].counts[CounterRow::Ok]));
    QVERIFY(!isBlankOrZero(m_engine->tables().counters[1].counts[CounterRow::Ok]));
    QList<QByteArray> toSilent;
    for (const FrameLog::Row& row : m_engine->frameLog().rows())
        if (row.label == QLatin1String("SEND") && stationOf(row) == 3)
            toSilent << commandOf(row);
    QCOMPARE(toSilent, QList<QByteArray>({"WHO", "WHO", "WHO"}));
    QCOMPARE(m_engine->panelText(4), QString());
    QCOMPARE(online.count(), 1);
}

void TestEngineTqsim::mailboxWrite_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("oneShotIndex");
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("field");
    QTest::newRow("kind 100 to the selected meter")
        << 100 << -1 << 1 << 2 << 100 << 1 << int(MonitoringRecord::MOD);
    QTest::newRow("kind 300 to list entry 1")
        << 300 << 1 << 2 << 1 << 301 << -250 << int(MonitoringRecord::SV1);
    // The ends of the signed 16-bit range: 8000 and 7FFF on the line, read back with their sign.
    QTest::newRow("kind 100, lowest value")
        << 100 << -1 << 1 << 2 << 301 << -32768 << int(MonitoringRecord::SV1);
    QTest::newRow("kind 300 to list entry 1, highest value")
        << 300 << 1 << 2 << 1 << 301 << 32767 << int(MonitoringRecord::SV1);
}

void TestEngineTqsim::mailboxWrite()
{
    QFETCH(int, kind);
    QFETCH(int, oneShotIndex);
    QFETCH(int, station);
    QFETCH(int, other);
    QFETCH(int, address);
    QFETCH(int, value);
    QFETCH(int, field);
    QVERIFY(startSim({"--stations", "1,2"}));
    QVERIFY(simSet(station, address, 0));
    QVERIFY(simSet(other, address, 0));
    QVERIFY(openLink({1, 2}));
    QVERIFY(waitUntilPolled({0, 1}));
    QCOMPARE(m_engine->state().selectedStation, 1);

    if (oneShotIndex >= 0)
        m_engine->setOneShotIndex(oneShotIndex);
    m_engine->requestWrite(kind, {address}, {value});
    QTRY_COMPARE_WITH_TIMEOUT(simValue(station, address), QString::number(value), 2000);
    QCOMPARE(simValue(other, address), QString("0"));

    // Polling resumes and reads the written value back from the meter.
    const MonitoringRecord& record = m_engine->tables().monitoring[station - 1];
    QTRY_COMPARE_WITH_TIMEOUT(record.text(MonitoringRecord::Field(field)), QString::number(value),
                              3000);

    if (oneShotIndex >= 0) {
        // The cursor stays on the entry written to: the next poll goes there.
        const QList<FrameLog::Row>& rows = m_engine->frameLog().rows();
        qsizetype write = -1;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].label == QLatin1String("SEND") && commandOf(rows[i]) == "DWR")
                write = i;
        QVERIFY(write >= 0);
        qsizetype next = write + 1;
        while (next < rows.size() && rows[next].label != QLatin1String("SEND"))
            ++next;
        QVERIFY(next < rows.size());
        QCOMPARE(commandOf(rows[next]), QByteArray("DRR"));
        QCOMPARE(stationOf(rows[next]), station);
    }

    // Further rounds keep the written value on its meter's record and off the other's.
    const QList<QStringList> records = simRecords();
    QCOMPARE(records[station - 1][field], QString::number(value));
    QCOMPARE(records[other - 1][field], QString("0"));
    const QStringList wrong = wrongRecords(records, 2);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
}

void TestEngineTqsim::portLoss()
{
    QVERIFY(startSim({"--stations", "1,2"}));
    QVERIFY(openLink({1, 2}));
    QVERIFY(waitUntilPolled({0, 1}));
    QVERIFY(m_engine->isOnline());
    QSignalSpy online(m_engine.get(), &LinkEngine::onlineChanged);
    QSignalSpy portOpen(m_engine.get(), &LinkEngine::portOpenChanged);

    QCOMPARE(m_sim->command("hangup"), QString("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(online.count(), 1, 2000);
    QCOMPARE(online.at(0).at(0).toBool(), false);
    QVERIFY(!m_engine->isPortOpen());
    QVERIFY2(m_engine->panelText(4).startsWith("Port lost"), qPrintable(m_engine->panelText(4)));
    QCOMPARE(m_engine->panelText(3), QString("CLOSE"));
    QVERIFY(!portOpen.isEmpty());
    QCOMPARE(portOpen.last().at(0).toBool(), false);

    // A vanished device keeps reporting errors while it is held open; a link that kept the
    // port, or kept stepping, would log frames or wake the loop thousands of times.
    const qsizetype rows = m_engine->frameLog().rows().size();
    const IdleRun idle = idleFor(500);
    QCOMPARE(idle.frames, 0);
    QCOMPARE(m_engine->frameLog().rows().size(), rows);
    QVERIFY2(idle.wakeUps < 200, qPrintable(QString::number(idle.wakeUps)));
    QCOMPARE(online.count(), 1);

    // The user opens the port again once the device is back: a fresh identification.
    const QString reopened = m_sim->command("reopen");
    QVERIFY2(reopened.startsWith("path /dev/"), qPrintable(reopened));
    m_sim->path = reopened.mid(5);
    QVERIFY(openLink({1, 2}));
    QTRY_COMPARE_WITH_TIMEOUT(online.count(), 2, 3000);
    QCOMPARE(online.at(1).at(0).toBool(), true);
    QCOMPARE(m_engine->panelText(4), QString());
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_engine->tables().monitoring[1].text(MonitoringRecord::NPV).isEmpty() &&
            m_engine->tables().counters[1].counts[CounterRow::Ok].toInt() >= 2,
        3000);
}

void TestEngineTqsim::closeWhilePolling_data()
{
    // Closing right after a frame went out must wait for its reply; right after a reply, it
    // happens at the next step instead of sending.
    QTest::addColumn<QString>("after");
    QTest::newRow("frame sent, reply awaited") << "SEND";
    QTest::newRow("reply handled, step pending") << "RECV";
}

void TestEngineTqsim::closeWhilePolling()
{
    QFETCH(QString, after);
    QVERIFY(startSim({"--stations", "1,2"}));
    QVERIFY(openLink({1, 2}));
    QVERIFY(waitUntilPolled({0, 1}));
    QSignalSpy online(m_engine.get(), &LinkEngine::onlineChanged);
    QSignalSpy portOpen(m_engine.get(), &LinkEngine::portOpenChanged);

    bool closeAsked = false;
    int sentAfterClose = 0;
    connect(m_engine.get(), &LinkEngine::frameLogged, this,
            [&](const QString& label, const QByteArray&) {
                if (closeAsked) {
                    sentAfterClose += label == QLatin1String("SEND");
                    return;
                }
                if (label != after)
                    return;
                closeAsked = true;
                // Queued, as a menu click would come: after the engine has finished its handler.
                QTimer::singleShot(0, m_engine.get(), [this] { m_engine->closePort(); });
            });

    QTRY_VERIFY_WITH_TIMEOUT(closeAsked && !m_engine->isPortOpen(), 2000);
    QCOMPARE(sentAfterClose, 0);
    // Never closed between a frame and its reply: the last row is a received batch (the
    // first batch of a reply is enough; the rest of it no longer matters).
    QCOMPARE(m_engine->frameLog().rows().last().label, QString("RECV"));
    QCOMPARE(online.count(), 1);
    QCOMPARE(online.at(0).at(0).toBool(), false);
    QVERIFY(!portOpen.isEmpty());
    QCOMPARE(portOpen.last().at(0).toBool(), false);
    QCOMPARE(m_engine->panelText(3), QString("CLOSE"));
    QCOMPARE(m_engine->panelText(4), QString());

    QCOMPARE(idleFor(300).frames, 0);
}

void TestEngineTqsim::lineSettingsFromCommCfg_data()
{
    // The meters are set to 19200,E,7,2; Comm.CFG holds the row's settings.
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("dataBits");
    QTest::addColumn<QString>("stopBits");
    QTest::addColumn<bool>("answered");
    // The difference is one that Linux's pseudo-terminal hides: it reports 8 data bits and no
    // parity whatever the port sets, so the row runs only where the terminal keeps them.
    QTest::addColumn<bool>("needsFraming");
    QTest::newRow("right settings") << "19200"
                                    << "E"
                                    << "7"
                                    << "2" << true << false;
    QTest::newRow("9600 baud") << "9600"
                               << "E"
                               << "7"
                               << "2" << false << false;
    QTest::newRow("odd parity") << "19200"
                                << "O"
                                << "7"
                                << "2" << false << false;
    QTest::newRow("no parity") << "19200"
                               << "N"
                               << "7"
                               << "2" << false << true;
    QTest::newRow("8 data bits") << "19200"
                                 << "E"
                                 << "8"
                                 << "2" << false << true;
    QTest::newRow("1 stop bit") << "19200"
                                << "E"
                                << "7"
                                << "1" << false << false;
}

void TestEngineTqsim::lineSettingsFromCommCfg()
{
    QFETCH(QString, baud);
    QFETCH(QString, parity);
    QFETCH(QString, dataBits);
    QFETCH(QString, stopBits);
    QFETCH(bool, answered);
    QFETCH(bool, needsFraming);
    if (needsFraming && !TqsimProcess::ptyKeepsFraming())
        QSKIP("this pseudo-terminal reports 8 data bits and no parity whatever the port sets");
    QVERIFY(startSim({"--stations", "1,2", "--baud", "19200", "--parity", "E", "--data", "7",
                      "--stop", "2", "--log"}));

    // Through the program's own reader of the settings file, as at start-up.
    const QString file = m_dir.filePath("Comm.CFG");
    QVERIFY(SettingsFile::writeLines(
        file, {m_sim->path, baud, parity, dataBits, stopBits, "SUM", "OFF"}));
    const PortSettings settings = PortSettings::load(file);
    QCOMPARE(settings.port, m_sim->path);
    m_engine->setPortSettings(settings);
    m_engine->setUsableList({1, 2});
    QString error;
    QVERIFY2(m_engine->openPort(&error), qPrintable(error));

    if (answered) {
        QVERIFY(waitUntilPolled({0, 1}));
        QCOMPARE(m_engine->state().identified, QList<bool>({true, true}));
        return;
    }
    // Identification gives up after three unanswered tries per meter and closes the port.
    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPortOpen(), 10000);
    QVERIFY(!m_engine->isOnline());
    QCOMPARE(m_engine->state().identified, QList<bool>({false, false}));
    QList<int> whoSent;
    for (const FrameLog::Row& row : m_engine->frameLog().rows()) {
        QVERIFY2(row.label != QLatin1String("RECV"), row.bytes.constData());
        if (row.label == QLatin1String("SEND") && commandOf(row) == "WHO")
            whoSent << stationOf(row);
    }
    QCOMPARE(whoSent, QList<int>({1, 1, 1, 2, 2, 2}));
    for (int index : {0, 1}) {
        const MonitoringRecord& record = m_engine->tables().monitoring[index];
        QVERIFY(!record.polled);
        QVERIFY(recordValues(record).join(QString()).isEmpty());
    }
    // The frames did reach the meters; they stayed silent for the settings alone.
    const QString unheard = QStringLiteral("differ from 19200,E,7,2: no answer");
    QString log;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (log += QString::fromLocal8Bit(m_sim->process.readAllStandardError())).count(unheard) >= 6,
        qPrintable(log), 3000);
    QCOMPARE(log.count(unheard), 6);
}

QTEST_GUILESS_MAIN(TestEngineTqsim)
#include "test_engine_tqsim.moc"
