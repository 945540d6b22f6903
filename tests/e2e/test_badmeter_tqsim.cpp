// One bad meter must not stop the line: TQ's main window records four meters of the simulator
// when one of them turns bad for good mid-run (it answers NG, with a wrong checksum, or with
// a read reply one value short). The bad meter is asked three times, then the poll moves on
// and comes back at its turn; the other three go on being polled and their data files get
// the values their meters hold now, changed after the fault, not the last ones read. What
// the window shows (status list, counter grid) books every failure of the bad meter.
#include "FileBytes.h"
#include "LinkEngine.h"
#include "TqLineSettings.h"
#include "TqsimProcess.h"
#include "frmTQ_Main.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kBad = 3;                       // the meter that turns bad
constexpr int kMeters = 4;                    // stations 1..4, list indexes 0..3
const QList<int> kRound = {1, 2, 3, 3, 3, 4}; // one round of polls once the fault is on
const QList<int> kHealthy = {1, 2, 4};

// What a meter holds: NSV, NPV and MV in percent (MVOUT holds tenths). With INP and UNIT 0
// there are no decimals, so a data line carries these numbers as they stand.
struct Values
{
    int sv;
    int pv;
    int mv;

    QString line() const { return QStringLiteral("%1\t%2\t%3").arg(sv).arg(pv).arg(mv); }
};
// What each meter holds from the start, and what the healthy ones hold after the fault.
Values oldValues(int station)
{
    return {10 * station, 100 * station + 1, 10 * station};
}
Values newValues(int station)
{
    return {10 * station + 5, 100 * station + 7, 10 * station + 5};
}

bool setRegisters(TqsimProcess& sim, int station, const Values& values)
{
    // NSV (2), NPV (1) and MVOUT (5).
    for (const QString& set :
         {QStringLiteral("2 %1").arg(values.sv), QStringLiteral("1 %1").arg(values.pv),
          QStringLiteral("5 %1").arg(values.mv * 10)})
        if (sim.command(QStringLiteral("set %1 %2").arg(station).arg(set)) != "ok")
            return false;
    return true;
}

int stationOf(const QByteArray& frame)
{
    return frame.mid(1, 2).toInt();
}

} // namespace

class TestBadMeterTqsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void otherMetersCarryOn_data();
    void otherMetersCarryOn();

private:
    QString dataFile(int station) const
    {
        return m_data + QStringLiteral("/TQ_%1.DAT").arg(station, 2, 10, QLatin1Char('0'));
    }
    // The values part (SV, PV, MV) of every line of a meter's data file; a line out of the
    // data-file form is kept whole, so it cannot match any values.
    QStringList fileValues(int station) const;

    QTemporaryDir m_home;
    QString m_data;
};

void TestBadMeterTqsim::initTestCase()
{
    // The default data folder lives under the home folder; keep it out of the real one.
    qputenv("HOME", m_home.path().toLocal8Bit());
}

QStringList TestBadMeterTqsim::fileValues(int station) const
{
    static const QRegularExpression form(
        "^\\d{4}-\\d\\d-\\d\\d\t\\d\\d:\\d\\d:\\d\\d\t[^\t]+\t[^\t]+\t[^\t]+$");
    const QByteArray bytes = readFileBytes(dataFile(station));
    if (bytes.isEmpty())
        return {};
    QStringList values;
    for (const QString& line : QString::fromLatin1(bytes).split(QStringLiteral("\r\n"))) {
        if (line.isEmpty())
            continue; // after the last CR LF
        values << (form.match(line).hasMatch() ? line.section('\t', 2) : line);
    }
    return values;
}

void TestBadMeterTqsim::otherMetersCarryOn_data()
{
    QTest::addColumn<QString>("fault");   // as the control channel takes it
    QTest::addColumn<QString>("status");  // the bad meter's STS in the window's status list
    QTest::addColumn<int>("counter");     // the counter that books each of its failures
    QTest::addColumn<bool>("unrecorded"); // its data file gets no line after the fault

    // An "NG" in a reply ends it early ("불량"); a checksum error is judged on the whole reply.
    QTest::newRow("NG replies") << "ng"
                                << "불량" << int(CounterRow::Ng) << true;
    QTest::newRow("bad checksums") << "badsum"
                                   << "NG" << int(CounterRow::CrcError) << true;
    // A reply without every value asked is a bad reply: its meter is not recorded with the
    // values it held before, as if they were fresh.
    QTest::newRow("read replies one value short") << "short"
                                                  << "NG" << int(CounterRow::Ng) << true;
}

void TestBadMeterTqsim::otherMetersCarryOn()
{
    QFETCH(QString, fault);
    QFETCH(QString, status);
    QFETCH(int, counter);
    QFETCH(bool, unrecorded);

    // A frozen process keeps every register at what was set. At 38400 baud every reply takes
    // a fraction of the 500 ms time-out, so a healthy meter never times out on a loaded
    // machine and the order of the polls is exact.
    TqsimProcess sim;
    QVERIFY(sim.start({"--stations", "1-4", "--protocol", "SUM", "--tick", "0", "--baud", "38400"},
                      false));
    for (int station = 1; station <= kMeters; ++station) {
        for (const char* set : {"610 0", "611 0", "614 0", "100 0", "8 0"})
            QCOMPARE(sim.command(QStringLiteral("set %1 %2").arg(station).arg(set)), "ok");
        QVERIFY(setRegisters(sim, station, oldValues(station)));
    }

    QTemporaryDir appDir;
    QVERIFY(writeLineSettings(appDir.path(), sim.path, 38400, kMeters));
    m_data = appDir.filePath("data");
    QVERIFY(QDir().mkpath(m_data));
    QVERIFY(SettingsFile::writeLines(appDir.filePath("CFG/SaveData.INI"),
                                     {"Yes", "1", "sec", m_data, "TQ", "0", "0", "0"}));

    frmTQ_Main window;
    window.show();
    LinkEngine* engine = window.engine();
    auto* statusList = window.findChild<QTableWidget*>("sprdStatus");
    auto* counterGrid = window.findChild<QTableWidget*>("sprdCommCNT");
    QVERIFY(statusList && counterGrid);
    const auto countsShown = [&] {
        QList<QList<int>> counts;
        for (int row = 0; row < kMeters; ++row) {
            QList<int> meter;
            for (int c = 0; c < CounterRow::CounterCount; ++c)
                meter << counterGrid->item(row, c)->text().toInt();
            counts << meter;
        }
        return counts;
    };

    window.findChild<QAction*>("mSetPortOpen")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(engine->isOnline(), 8000);
    auto* save = window.findChild<QPushButton*>("btnDSave_Start");
    QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), 3000);
    save->click();
    QCOMPARE(save->text(), QString("Save Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(fileValues(1).size() >= 2 && fileValues(2).size() >= 2 &&
                                 fileValues(3).size() >= 2 && fileValues(4).size() >= 2,
                             10000);

    // The fault starts while a healthy meter's poll is on the line, so the bad meter's next
    // request is the first to meet it; the counters shown then are the base of what the run
    // books. The healthy meters' registers change once the bad meter's first failure is
    // booked: nothing is on the line then, so no reply can mix old and new values.
    bool injected = false;
    bool injectedOk = true;
    int injectedAt = 0;     // the healthy meter whose poll was on the line
    QList<QList<int>> base; // counters shown when the fault started
    QList<int> asked;       // stations polled from that poll on
    int badLines = -1;      // the bad meter's data lines when its first failure was booked
    bool changedOk = false;
    bool finishing = false;
    bool done = false;
    QList<QList<int>> counts; // counters shown when the run ended
    QStringList statusShown;  // the STS column then
    // Declared after what the handlers use, so they are gone before it is.
    QObject handlers;
    connect(engine, &LinkEngine::frameLogged, &handlers,
            [&](const QString& label, const QByteArray& bytes) {
                if (done || label != QLatin1String("SEND"))
                    return;
                if (!injected) {
                    if (bytes.mid(3, 7) != "DRR,18," || stationOf(bytes) == kBad)
                        return;
                    injected = true;
                    injectedAt = stationOf(bytes);
                    injectedOk = sim.command(QStringLiteral("fault %1 %2").arg(kBad).arg(fault)) ==
                                 QLatin1String("ok");
                    base = countsShown();
                } else if (finishing) {
                    // Every request before this frame has been judged and booked.
                    counts = countsShown();
                    for (int row = 0; row < kMeters; ++row)
                        statusShown << statusList->item(row, 2)->text();
                    done = true;
                    return;
                }
                asked << stationOf(bytes);
            });
    connect(engine, &LinkEngine::rowBooked, &handlers, [&](int index) {
        if (!injected || index != kBad - 1 || badLines >= 0)
            return;
        badLines = int(fileValues(kBad).size());
        changedOk = true;
        for (int station : kHealthy)
            changedOk = changedOk && setRegisters(sim, station, newValues(station));
    });

    // Several seconds of line time: each healthy meter's file shows its new values three
    // times, which needs about three rounds of the line. A fourth request in a row to the bad
    // meter ends the wait at once: the line is held, and the checks below say how.
    const auto freshLines = [&](int station) {
        return int(fileValues(station).count(newValues(station).line()));
    };
    const auto longestRun = [&] {
        int longest = 0;
        int run = 0;
        for (int station : asked) {
            run = station == kBad ? run + 1 : 0;
            longest = qMax(longest, run);
        }
        return longest;
    };
    const auto progress = [&] {
        QStringList polled;
        for (int station : asked.mid(0, 40))
            polled << QString::number(station);
        return QStringLiteral("polled since the fault: %1; lines with new values: %2 %3 %4")
            .arg(polled.join(' '))
            .arg(freshLines(1))
            .arg(freshLines(2))
            .arg(freshLines(4));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(longestRun() > 3 ||
                                  (freshLines(1) >= 3 && freshLines(2) >= 3 && freshLines(4) >= 3),
                              qPrintable(progress()), 15000);
    QVERIFY2(longestRun() <= 3, qPrintable(progress()));
    finishing = true;
    QTRY_VERIFY_WITH_TIMEOUT(done, 3000);
    save->click();
    QCOMPARE(save->text(), QString("Save Start"));
    QVERIFY(injectedOk);
    QVERIFY(changedOk);

    // Three tries, then the next meter; the bad one keeps its turn in every round.
    QList<int> round;
    for (int i = 0; i < asked.size(); ++i)
        round << kRound[(kRound.indexOf(injectedAt) + i) % kRound.size()];
    QCOMPARE(asked, round);
    QVERIFY2(asked.count(kBad) >= 6, "at least two rounds with the bad meter");

    // Each failure booked once, on the bad meter's row only; every healthy poll answered.
    for (int station = 1; station <= kMeters; ++station) {
        QList<int> expected(CounterRow::CounterCount, 0);
        expected[station == kBad ? counter : int(CounterRow::Ok)] = int(asked.count(station));
        QList<int> delta;
        for (int c = 0; c < CounterRow::CounterCount; ++c)
            delta << counts[station - 1][c] - base[station - 1][c];
        QCOMPARE(delta, expected);
    }
    QCOMPARE(statusShown, QStringList({"OK", "OK", status, "OK"}));

    // The healthy meters' files: their old values, then only their new ones.
    for (int station : kHealthy) {
        const QStringList values = fileValues(station);
        const int firstNew = int(values.indexOf(newValues(station).line()));
        QVERIFY(firstNew >= 2);
        QCOMPARE(values.mid(0, firstNew), QStringList(firstNew, oldValues(station).line()));
        QCOMPARE(values.mid(firstNew),
                 QStringList(values.size() - firstNew, newValues(station).line()));
    }
    // The bad meter's file: its values up to the fault, nothing once it stopped answering.
    const QStringList badValues = fileValues(kBad);
    QCOMPARE(badValues.mid(0, 2), QStringList(2, oldValues(kBad).line()));
    if (unrecorded) {
        QVERIFY(badLines >= 2);
        QCOMPARE(badValues.size(), badLines);
        QCOMPARE(badValues, QStringList(badLines, oldValues(kBad).line()));
    }

    window.findChild<QAction*>("mSetPortOpen")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!engine->isPortOpen(), 3000);
    AppDir::init({"TQ"});
}

QTEST_MAIN(TestBadMeterTqsim)
#include "test_badmeter_tqsim.moc"
