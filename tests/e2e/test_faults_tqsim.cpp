// Faults on the line, end to end: tqsim gives one meter of a two-meter line a fault while the
// link engine polls on its real timers and the real serial port. For a fixed number of requests
// to that meter, its counters, status texts, frame log and monitoring record must show exactly
// what was injected, and neither record may ever hold a value of the other meter or of a reply
// that failed. Every failure is booked as it happens, and any mix of them (time-out, NG, bad
// checksum, a reply too short) counts towards the same three tries: after the third in a row
// the poll moves on to the other meter and comes back to the faulty one at its turn.
#include "LinkEngine.h"
#include "QtSerialPort.h"
#include "TqsimThread.h"

#include <QtTest>
#include <memory>
#include <numeric>

namespace {

// The cyclic read's registers in the order the monitoring record holds them.
const QList<int> kMonitored = {610, 611, 614, 1,   2,   3,   4,   5,   8,
                               9,   17,  18,  300, 301, 302, 303, 100, 101};
// Registers the faulty meter changes when its fault starts: a reply judged good afterwards
// brings them into its record, a failed one must not.
const QList<int> kChanged = {1, 5, 301};

// The line runs at 115200 baud, where the 18-register poll and its reply (103 bytes each) take
// 9 ms on the line; at 9600 they would take 107 ms each, and a late or split reply would leave
// no room around the limits below. Times in the table are counted from the moment the request
// is written, when the engine starts its 500 ms reply timer. The simulator answers once the
// request has gone over its line (9 ms), so a reply's first byte reaches the engine about
// 10 ms after the request plus the delay a fault adds. The engine reads what has arrived
// 100 ms after the first byte, and after a reply or a time-out sends the next request at its
// next step, 50 ms on. Under the sanitizers its timers fire a few ms late, which the measured
// limits quoted below include.
const QString kBaud = QStringLiteral("115200");

// The rows with backAfter end the fault this long after the request whose failure is the last
// goes out: the silent meter has had that request for some 240 ms by then, and the next
// request waits for the time-out and a step, 550 ms after it.
const int kFaultEndsAfterMs = 250;

QStringList recordValues(const MonitoringRecord& record)
{
    return QStringList(record.values.begin(), record.values.end());
}

// What the test sets on each register: every value differs between the meters, and meter 2's
// are negative, so a value booked on the wrong record or in the wrong field cannot match.
int setValue(int station, int index)
{
    return station == 1 ? 1000 + index : -(2000 + index);
}

QStringList setRecord(int station)
{
    QStringList values;
    for (int i = 0; i < kMonitored.size(); ++i)
        values << QString::number(setValue(station, i));
    return values;
}

// The record once the fault has started and moved the registers in kChanged by 500.
QStringList changedRecord(int station)
{
    QStringList values = setRecord(station);
    for (int address : kChanged) {
        QString& value = values[kMonitored.indexOf(address)];
        value = QString::number(value.toInt() + 500);
    }
    return values;
}

QString setCommand(int station, int address, const QString& value)
{
    return QStringLiteral("set %1 %2 %3").arg(station).arg(address).arg(value);
}

// The registers of the cyclic read as the simulator holds them; runs on the simulator's thread.
QStringList recordIn(TqsimProcess& sim, int station)
{
    QStringList values;
    for (int address : kMonitored) {
        const QString answer = sim.command(QStringLiteral("get %1 %2").arg(station).arg(address));
        const QString prefix = QStringLiteral("value %1 %2 ").arg(station).arg(address);
        values << (answer.startsWith(prefix) ? answer.mid(prefix.size()) : "?" + answer);
    }
    return values;
}

// OK, NG, Time Over, CRC Error; a cleared counter (empty text) counts 0.
QList<int> countsOf(const CounterRow& row)
{
    QList<int> counts;
    for (const QString& count : row.counts)
        counts << count.toInt();
    return counts;
}

int stationOf(const QByteArray& frame)
{
    return frame.mid(1, 2).toInt();
}

// What the tables held when the run ended: at the first frame after the last booked request.
struct Snapshot
{
    QList<CounterRow> counters;
    QList<StatusRow> status;
    QList<MonitoringRecord> records;
    QStringList transcripts;
    QList<int> order;
    QString panel4;
};

} // namespace

class TestFaultsTqsim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void faultBookedExactly_data();
    void faultBookedExactly();

private:
    QStringList simRecord(int station)
    {
        return m_sim->call([station](TqsimProcess& sim) { return recordIn(sim, station); });
    }

    // The engine's thread never waits for the simulator: handlers post their commands.
    std::unique_ptr<TqsimThread> m_sim;
    std::unique_ptr<QtSerialPort> m_port;
    std::unique_ptr<LinkEngine> m_engine;
};

void TestFaultsTqsim::init()
{
    m_sim = std::make_unique<TqsimThread>();
    m_port = std::make_unique<QtSerialPort>();
    m_engine = std::make_unique<LinkEngine>(m_port.get());
}

void TestFaultsTqsim::cleanup()
{
    m_engine.reset();
    m_port.reset();
    m_sim.reset();
}

void TestFaultsTqsim::faultBookedExactly_data()
{
    QTest::addColumn<int>("faulty");           // the meter with the fault; the other is healthy
    QTest::addColumn<QString>("fault");        // as the control channel takes it
    QTest::addColumn<int>("requests");         // requests to the faulty meter that are booked
    QTest::addColumn<int>("backAfter");        // the fault ends after this many; 0: never
    QTest::addColumn<QList<int>>("counts");    // faulty meter: OK, NG, Time Over, CRC Error
    QTest::addColumn<QString>("status");       // faulty meter's STS at the end
    QTest::addColumn<int>("otherOk");          // good replies of the healthy meter meanwhile
    QTest::addColumn<bool>("storesNew");       // the faulty meter's new values reach its record
    QTest::addColumn<QStringList>("exchange"); // per request: the log rows after its SEND
    QTest::addColumn<QList<int>>("order");     // the meters asked, in turn, after the fault

    const auto repeated = [](const char* rows, int n) { return QStringList(n, QString(rows)); };

    // Three time-outs in a row move the poll on to the next meter for one request, and then it
    // comes back: six requests are two rounds of three, with one healthy poll between them and
    // one answered while the fault was set.
    QTest::newRow("silent") << 1 << "silent" << 6 << 0 << QList<int>{0, 0, 6, 0} << "NG" << 2
                            << false << repeated("", 6) << QList<int>{1, 1, 1, 2, 1, 1, 1};
    // A bad reply counts like a time-out: three in a row, then the healthy meter's turn. Each
    // is booked on its own counter; an "NG" ends the reply early ("불량").
    QTest::newRow("NG replies") << 1 << "ng" << 6 << 0 << QList<int>{0, 6, 0, 0} << "불량" << 2
                                << false << repeated("RECV", 6) << QList<int>{1, 1, 1, 2, 1, 1, 1};
    QTest::newRow("bad checksums")
        << 1 << "badsum" << 6 << 0 << QList<int>{0, 0, 0, 6} << "NG" << 2 << false
        << repeated("RECV", 6) << QList<int>{1, 1, 1, 2, 1, 1, 1};
    // A reply one value short is a bad reply ("NG"): none of its values reaches the record.
    QTest::newRow("read replies one value short")
        << 1 << "short" << 6 << 0 << QList<int>{0, 6, 0, 0} << "NG" << 2 << false
        << repeated("RECV", 6) << QList<int>{1, 1, 1, 2, 1, 1, 1};
    // Two pieces of 51 and 52 bytes, 4.5 ms each: the first arrives at ~10 ms and is read
    // alone 100 ms later; the second starts 280 ms after the first ends, at ~295, some 180 ms
    // after that read, and is read at ~395, 105 ms inside the time-out (measured: gaps from
    // ~110 ms, and up to ~490 ms since a piece begun before the time-out is still waited for).
    // Three pieces cannot keep both of their gaps that far from the edges within 500 ms (about
    // 65 ms each at best); a piece in the middle of a reply is for the receiver's own tests.
    QTest::newRow("replies in two pieces")
        << 1 << "split 2 280" << 4 << 0 << QList<int>{4, 0, 0, 0} << "OK" << 4 << true
        << repeated("RECV RECV", 4) << QList<int>{1, 2, 1, 2, 1, 2, 1};
    QTest::newRow("garbage before STX")
        << 1 << "garbage 6" << 4 << 0 << QList<int>{4, 0, 0, 0} << "OK" << 4 << true
        << repeated("RECV", 4) << QList<int>{1, 2, 1, 2, 1, 2, 1};
    QTest::newRow("reply cut short")
        << 1 << "cut" << 6 << 0 << QList<int>{0, 0, 6, 0} << "NG" << 2 << false
        << repeated("RECV", 6) << QList<int>{1, 1, 1, 2, 1, 1, 1};
    // The first byte comes at ~410 ms and the last at ~419, about 90 ms before the time-out
    // (measured: delays up to ~495 ms are still in time). The time-out falls while the read of
    // that batch is due (~510) and waits for it: the reply is judged whole and good.
    QTest::newRow("reply 400 ms late, inside the time-out")
        << 1 << "delay 400" << 4 << 0 << QList<int>{4, 0, 0, 0} << "OK" << 4 << true
        << repeated("RECV", 4) << QList<int>{1, 2, 1, 2, 1, 2, 1};
    // The reply comes after its request was given up: read to its end and dropped, never
    // judged, never stored, and the next request waits until it is over. Only a reply that
    // starts between the time-out (500) and the next step (550) can show this: one that starts
    // later finds the next request to the same meter already out and is taken as its answer,
    // as nothing in a reply tells which request it answers, so no delay keeps more than half
    // of those 50 ms from either edge. The first byte comes at ~530, in the middle (measured:
    // delays from ~498 to ~542 ms pass); it holds the step at 550 until the batch read at ~630
    // has dropped it, and the next request goes out at ~650.
    QTest::newRow("reply 520 ms late, past the time-out")
        << 1 << "delay 520" << 6 << 0 << QList<int>{0, 0, 6, 0} << "NG" << 2 << false
        << repeated("DROP", 6) << QList<int>{1, 1, 1, 2, 1, 1, 1};
    // A well-formed reply under the other meter's address is not this request's answer.
    QTest::newRow("meter 1 answers as meter 2")
        << 1 << "foreign 2" << 6 << 0 << QList<int>{0, 0, 6, 0} << "NG" << 2 << false
        << repeated("RECV DROP", 6) << QList<int>{1, 1, 1, 2, 1, 1, 1};
    QTest::newRow("meter 2 answers as meter 1")
        << 2 << "foreign 1" << 6 << 0 << QList<int>{0, 0, 6, 0} << "NG" << 2 << false
        << repeated("RECV DROP", 6) << QList<int>{2, 2, 2, 1, 2, 2, 2};
    // Back before the third time-out: the good reply resets the count, so the poll stays on
    // the meter for its third request and then goes round as usual.
    QTest::newRow("silent meter back after two requests")
        << 1 << "silent" << 5 << 2 << QList<int>{3, 0, 2, 0} << "OK" << 3 << true
        << QStringList{"", "", "RECV", "RECV", "RECV"} << QList<int>{1, 1, 1, 2, 1, 2, 1};
    // Back after it was passed over: asked again at its next turn.
    QTest::newRow("silent meter back after three requests")
        << 1 << "silent" << 5 << 3 << QList<int>{2, 0, 3, 0} << "OK" << 3 << true
        << QStringList{"", "", "", "RECV", "RECV"} << QList<int>{1, 1, 1, 2, 1, 2, 1};
}

void TestFaultsTqsim::faultBookedExactly()
{
    QFETCH(int, faulty);
    QFETCH(QString, fault);
    QFETCH(int, requests);
    QFETCH(int, backAfter);
    QFETCH(QList<int>, counts);
    QFETCH(QString, status);
    QFETCH(int, otherOk);
    QFETCH(bool, storesNew);
    QFETCH(QStringList, exchange);
    QFETCH(QList<int>, order);
    const int other = 3 - faulty;
    const int f = faulty - 1; // list indexes: the usable list is {1, 2}
    const int o = other - 1;

    // A frozen process keeps every register at what was set, so the records compare exactly.
    QVERIFY(m_sim->call([](TqsimProcess& sim) {
        return sim.start({"--protocol", "SUM", "--tick", "0", "--stations", "1,2", "--baud", kBaud},
                         false);
    }));
    const QList<QStringList> before = {setRecord(1), setRecord(2)};
    const QString refused = m_sim->call([&before](TqsimProcess& sim) {
        QStringList refused;
        for (int station = 1; station <= 2; ++station)
            for (int i = 0; i < kMonitored.size(); ++i) {
                const QString set = setCommand(station, kMonitored[i], before[station - 1][i]);
                if (sim.command(set) != QLatin1String("ok"))
                    refused << set;
            }
        return refused.join(QLatin1String("; "));
    });
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    QCOMPARE(simRecord(1), before[0]);
    QCOMPARE(simRecord(2), before[1]);
    // The faulty meter's record once its fault has started.
    const QStringList changed = changedRecord(faulty);

    PortSettings settings;
    settings.port = m_sim->call([](TqsimProcess& sim) { return sim.path; });
    settings.baud = kBaud;
    settings.protocol = QStringLiteral("SUM");
    m_engine->setPortSettings(settings);
    m_engine->setUsableList({1, 2});
    QString error;
    QVERIFY2(m_engine->openPort(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->isOnline(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(recordValues(m_engine->tables().monitoring[0]), before[0], 5000);
    QTRY_COMPARE_WITH_TIMEOUT(recordValues(m_engine->tables().monitoring[1]), before[1], 5000);

    // The fault starts while the healthy meter's poll goes out, so the faulty meter's next
    // request is the first to meet it; the counters start from zero at the same moment. The
    // commands are posted: that next request follows the healthy meter's reply (~10 ms), its
    // batch read (100 ms later) and a step (50 ms), over 150 ms for them to reach the simulator.
    bool injected = false;
    bool switchedBack = false;
    bool booked = false; // the last request counted has been booked
    bool done = false;
    QStringList wrong;
    QStringList transcripts;
    QList<int> asked;
    bool inExchange = false;
    Snapshot end;

    const auto logged = connect(
        m_engine.get(), &LinkEngine::frameLogged, this,
        [&](const QString& label, const QByteArray& bytes) {
            const bool send = label == QLatin1String("SEND");
            if (!injected) {
                if (!send || stationOf(bytes) != other)
                    return;
                injected = true;
                m_sim->post(QStringLiteral("fault %1 %2").arg(faulty).arg(fault));
                for (int address : kChanged)
                    m_sim->post(
                        setCommand(faulty, address, changed[int(kMonitored.indexOf(address))]));
                m_engine->clearCounters();
                return;
            }
            if (done)
                return;
            if (booked && send) {
                // The outcome of the last request has been handled in full; what follows
                // belongs to requests that are not counted.
                const MeterTables& tables = m_engine->tables();
                end = {tables.counters, tables.status, tables.monitoring,
                       transcripts,     asked,         m_engine->panelText(4)};
                done = true;
                m_engine->closePort();
                return;
            }
            if (send) {
                asked << stationOf(bytes);
                inExchange = stationOf(bytes) == faulty;
                if (inExchange)
                    transcripts << QString();
                // The request whose failure is the backAfter-th: the fault ends while the
                // meter keeps silent on it.
                const QList<int> sofar = countsOf(m_engine->tables().counters[f]);
                if (inExchange && backAfter > 0 && !switchedBack &&
                    std::accumulate(sofar.begin(), sofar.end(), 0) + 1 == backAfter) {
                    switchedBack = true;
                    m_sim->post(QStringLiteral("fault %1 none").arg(faulty), kFaultEndsAfterMs);
                }
            } else if (inExchange) {
                QString& rows = transcripts.last();
                rows += (rows.isEmpty() ? QString() : QStringLiteral(" ")) + label;
            }
        });

    // At every booking, before and after the fault, each record holds its own meter's values:
    // the faulty meter's as they were, or as changed once a good reply can have brought them.
    const auto note = [&](const QString& which, const QStringList& values) {
        const QString text = which + values.join(QLatin1Char(' '));
        if (!wrong.contains(text))
            wrong << text;
    };
    const auto checked = connect(m_engine.get(), &LinkEngine::rowBooked, this, [&](int index) {
        const QList<MonitoringRecord>& records = m_engine->tables().monitoring;
        const QStringList mine = recordValues(records[f]);
        if (mine != before[f] && !(storesNew && mine == changed))
            note(QStringLiteral("faulty meter's record: "), mine);
        if (recordValues(records[o]) != before[o])
            note(QStringLiteral("healthy meter's record: "), recordValues(records[o]));
        if (!injected || index != f || booked)
            return;
        const QList<int> sofar = countsOf(m_engine->tables().counters[f]);
        booked = std::accumulate(sofar.begin(), sofar.end(), 0) >= requests;
    });

    // Time-outs cost 550 ms each, late replies dropped 650 ms; the slowest rows take about
    // four seconds.
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    disconnect(logged);
    disconnect(checked);
    QCOMPARE(backAfter > 0, switchedBack);
    QVERIFY(m_sim->waitPosted(10000));
    const QStringList refusedPosts = m_sim->refusedPosts();
    QVERIFY2(refusedPosts.isEmpty(), qPrintable(refusedPosts.join(QLatin1String("; "))));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));

    QCOMPARE(end.order, order);
    QCOMPARE(end.transcripts, exchange);
    QCOMPARE(countsOf(end.counters[f]), counts);
    QCOMPARE(countsOf(end.counters[o]), QList<int>({otherOk, 0, 0, 0}));
    QCOMPARE(end.status[f].sts, status);
    // Green after a good reply, black after any failure.
    QCOMPARE(end.status[f].stsColor, std::optional<int>(status == QLatin1String("OK") ? 65280 : 0));
    QCOMPARE(end.records[f].commState,
             status == QLatin1String("OK") ? QString("OK") : QString("NG"));
    QCOMPARE(end.status[o].sts, QString("OK"));
    QCOMPARE(end.records[o].commState, QString("OK"));
    QCOMPARE(recordValues(end.records[f]), storesNew ? changed : before[f]);
    QCOMPARE(recordValues(end.records[o]), before[o]);
    // The changed values are new to the record: a row that expects them proves a good reply
    // was stored, one that does not proves no failed reply was. The simulator holds them, so
    // a record without them held back what the meter sent.
    QVERIFY(changed != before[f]);
    QCOMPARE(simRecord(faulty), changed);
    QCOMPARE(simRecord(other), before[o]);
    // Polling faults never reach the message panel; only identification writes there.
    QCOMPARE(end.panel4, QString());

    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPortOpen(), 3000);
}

QTEST_GUILESS_MAIN(TestFaultsTqsim)
#include "test_faults_tqsim.moc"
