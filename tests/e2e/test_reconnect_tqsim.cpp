// TQ's main window loses its port against the simulator and gets it back: the device is pulled
// mid-poll (the simulator hangs up its side, or is killed outright), TQ goes offline with the
// loss shown, waits while the device path is missing, and once the same path is there again
// it opens the port, identifies the meters and records on, without a single write reaching a
// meter. The simulator's frame log and registers are the independent witnesses.
#include "AppDir.h"
#include "DataRecorder.h"
#include "FileBytes.h"
#include "LinkEngine.h"
#include "PortReconnect.h"
#include "SettingsFile.h"
#include "TqsimProcess.h"
#include "frmTQ_Main.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Per station: the registers set on the simulator and the SV, PV and MV texts a data line of
// that meter then holds (decimal point 1 on station 1, none on station 2).
const QStringList kRegisters[2] = {
    {"610 2", "611 0", "1 1234", "2 1500", "5 555", "100 0", "101 0"},
    {"610 0", "611 0", "1 -12", "2 40", "5 1000", "100 0", "101 0"},
};
const QString kValues[2] = {"150\t123.4\t55.5", "40\t-12\t100"};

// One look of the reconnect for the device: when (ms into the test) and whether it was there.
struct Look
{
    qint64 atMs = 0;
    bool found = false;
};

} // namespace

class TestReconnectTqsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pulledDeviceComesBack_data();
    void pulledDeviceComesBack();

private:
    bool startSim(const QString& link);
    // Data lines of a station over all its files (a day split may start a new one).
    int lineCount(int station) const;
    // Every data line of a station, checked for the data-file form and its meter's values.
    QStringList wrongLines(int station) const;

    QTemporaryDir m_home;
    QString m_data;
    std::unique_ptr<TqsimProcess> m_sim;
};

void TestReconnectTqsim::initTestCase()
{
    // The default data folder lives under the home folder; keep it out of the real one.
    qputenv("HOME", m_home.path().toLocal8Bit());
}

bool TestReconnectTqsim::startSim(const QString& link)
{
    // 38400 baud keeps every reply far inside the time-out on a loaded machine; --log writes
    // each frame the simulator receives to its standard error.
    m_sim = std::make_unique<TqsimProcess>();
    if (!m_sim->start({"--stations", "1,2", "--protocol", "SUM", "--tick", "0", "--baud", "38400",
                       "--link", link, "--log"},
                      false))
        return false;
    for (int station = 1; station <= 2; ++station)
        for (const QString& set : kRegisters[station - 1])
            if (m_sim->command(QStringLiteral("set %1 %2").arg(station).arg(set)) != "ok")
                return false;
    return QFileInfo(link).symLinkTarget() == m_sim->path;
}

int TestReconnectTqsim::lineCount(int station) const
{
    int lines = 0;
    const QDir dir(m_data);
    const QString pattern = QStringLiteral("TQ_%1*").arg(station, 2, 10, QLatin1Char('0'));
    for (const QString& name : dir.entryList({pattern}, QDir::Files))
        lines += int(readFileBytes(dir.filePath(name)).count("\r\n"));
    return lines;
}

QStringList TestReconnectTqsim::wrongLines(int station) const
{
    static const QRegularExpression form(
        "^\\d{4}-\\d\\d-\\d\\d\t\\d\\d:\\d\\d:\\d\\d\t([^\t]+)\t([^\t]+)\t([^\t]+)$");
    QStringList wrong;
    const QDir dir(m_data);
    const QString pattern = QStringLiteral("TQ_%1*").arg(station, 2, 10, QLatin1Char('0'));
    for (const QString& name : dir.entryList({pattern}, QDir::Files)) {
        const QByteArray bytes = readFileBytes(dir.filePath(name));
        if (!bytes.endsWith("\r\n")) {
            wrong << name + ": no CR LF at the end";
            continue;
        }
        for (const QString& line : QString::fromLatin1(bytes.chopped(2)).split("\r\n"))
            if (!form.match(line).hasMatch() || line.section('\t', 2) != kValues[station - 1])
                wrong << name + ": " + line;
    }
    return wrong;
}

void TestReconnectTqsim::pulledDeviceComesBack_data()
{
    QTest::addColumn<bool>("kill");
    QTest::newRow("simulator hangs up and reopens") << false;
    QTest::newRow("simulator killed and started again") << true;
}

void TestReconnectTqsim::pulledDeviceComesBack()
{
    QFETCH(bool, kill);
    QTemporaryDir appDir;
    const QString link = appDir.filePath("line");
    QVERIFY(startSim(link));
    AppDir::init({"TQ", "--appdir", appDir.path()});
    m_data = appDir.filePath("data");
    QVERIFY(QDir().mkpath(m_data));
    // The port is the link's path, not the pseudo-terminal behind it: that path is what comes
    // back. No LinkOptions.CFG: reconnecting is on by default.
    QVERIFY(SettingsFile::writeLines(appDir.filePath("Comm.CFG"),
                                     {link, "38400", "N", "8", "1", "SUM", "OFF"}));
    QVERIFY(SettingsFile::writeLines(appDir.filePath("CFG/SetEnv.INI"), {"O\tone", "O\ttwo"}));
    QVERIFY(SettingsFile::writeLines(appDir.filePath("CFG/SaveData.INI"),
                                     {"Yes", "1", "sec", m_data, "TQ", "1", "0", "0"}));

    // The reconnect's looks for the device, through the probe it uses anyway: the test only
    // counts them. Kept outside the window, which holds the probe until it is gone.
    QElapsedTimer run;
    run.start();
    QList<Look> looks;
    qint64 lostAtMs = -1;
    qint64 backOnlineAtMs = -1;
    qsizetype looksWhenOnline = -1;

    frmTQ_Main window;
    window.show();
    LinkEngine* engine = window.engine();
    QVERIFY(engine->linkOptions().reconnect);
    engine->setDeviceProbe([&](const QString& port) {
        const bool found = PortReconnect::deviceExists(port);
        looks.append({run.elapsed(), found});
        return found;
    });
    QStringList writes;
    QStringList sentSinceBack;
    bool back = false;
    connect(engine, &LinkEngine::frameLogged, this,
            [&](const QString& label, const QByteArray& bytes) {
                if (label != QLatin1String("SEND"))
                    return;
                if (bytes.mid(3, 3) == "DWR")
                    writes << QString::fromLatin1(bytes);
                if (back)
                    sentSinceBack << QString::fromLatin1(bytes.mid(1, 5));
            });
    QElapsedTimer clock;
    qint64 offlineAtMs = -1;
    qint64 onlineAtMs = -1;
    connect(engine, &LinkEngine::onlineChanged, this, [&](bool online) {
        if (!clock.isValid())
            return;
        (online ? onlineAtMs : offlineAtMs) = clock.elapsed();
        if (!online)
            lostAtMs = run.elapsed();
        if (online && back) {
            backOnlineAtMs = run.elapsed();
            looksWhenOnline = looks.size();
        }
    });

    QAction* portCommand = window.findChild<QAction*>("mSetPortOpen");
    portCommand->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(engine->isOnline(), 8000);
    auto* save = window.findChild<QPushButton*>("btnDSave_Start");
    QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), 3000);
    save->click();
    QCOMPARE(save->text(), QString("Save Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(lineCount(1) >= 2 && lineCount(2) >= 2, 10000);

    // Pulled mid-poll: the device goes while frames are on the line.
    clock.start();
    if (kill) {
        m_sim->process.kill();
        QVERIFY(m_sim->process.waitForFinished(5000));
        // A killed simulator cannot remove its link, which is left pointing at a pseudo-terminal
        // number that the next one opened on the machine takes over: a test running alongside
        // would then be "the device back" and lose its bytes to this one. A pulled adapter's
        // device node goes with it, so the link goes here too.
        QVERIFY(QFile::remove(link));
    } else {
        QCOMPARE(m_sim->command("hangup"), QString("ok"));
    }
    // The loss must show within a second; the limit here allows for a loaded machine and
    // sanitizers, and the measured time is printed.
    QTRY_VERIFY_WITH_TIMEOUT(offlineAtMs >= 0, 3000);
    qInfo("offline %lld ms after the device went", offlineAtMs);
    QVERIFY(!engine->isPortOpen());
    QVERIFY(engine->isReconnectPending());
    QVERIFY2(window.statusPanel(4).startsWith("Port lost ==> ") &&
                 window.statusPanel(4).endsWith(
                     QStringLiteral("(reconnecting when %1 is back)").arg(link)),
             qPrintable(window.statusPanel(4)));
    QCOMPARE(window.statusPanel(3), QString("CLOSE"));
    QCOMPARE(portCommand->text(), QString("&Port Close"));
    QCOMPARE(save->text(), QString("Save Start"));
    const int linesAtLoss[2] = {lineCount(1), lineCount(2)};

    // A write left in the mailbox while the device is away must never go out.
    engine->requestWrite(100, {101}, {1});
    // The device stays away until the link has looked for it three times. It looks once a
    // second from the loss on, never sooner (timers do not fire early; 50 ms allow for the
    // loss being seen just after the wait began); the time limit for the three looks is
    // generous for a loaded machine.
    QVERIFY(!QFileInfo::exists(link));
    const qsizetype framesAtLoss = engine->frameLog().rows().size();
    QVERIFY(looks.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(looks.size() >= 3, 3 * PortReconnect::WatchMs + 7000);
    const QList<Look> away = looks;
    qInfo("%lld looks in the %lld ms since the loss", qint64(away.size()),
          run.elapsed() - lostAtMs);
    qint64 previousMs = lostAtMs;
    for (const Look& look : away) {
        QVERIFY2(look.atMs - previousMs >= PortReconnect::WatchMs - 50,
                 qPrintable(QStringLiteral("a look %1 ms after the one before, or the loss")
                                .arg(look.atMs - previousMs)));
        previousMs = look.atMs;
    }
    QVERIFY(!engine->isPortOpen());
    QVERIFY(!engine->isOnline());
    QCOMPARE(engine->frameLog().rows().size(), framesAtLoss);
    QCOMPARE(lineCount(1), linesAtLoss[0]);
    QCOMPARE(lineCount(2), linesAtLoss[1]);

    // The same path appears again.
    const qsizetype looksBeforeBack = looks.size();
    const QDateTime backAt = QDateTime::currentDateTime();
    back = true;
    clock.start();
    if (kill) {
        QVERIFY(startSim(link));
    } else {
        const QString reopened = m_sim->command("reopen");
        QVERIFY2(reopened.startsWith("path /dev/"), qPrintable(reopened));
        QCOMPARE(QFileInfo(link).symLinkTarget(), reopened.mid(5));
    }
    QTRY_VERIFY_WITH_TIMEOUT(engine->isOnline(), 10000);
    qInfo("online again %lld ms after the device came back", onlineAtMs);
    QVERIFY(!engine->isReconnectPending());
    // A look found the device and brought the link back (once, unless opening it or the
    // identification had to be tried again); the path was there before the first look since,
    // so no look missed it, and none before found it.
    qInfo("%lld looks until online again", qint64(looksWhenOnline - looksBeforeBack));
    QVERIFY(looksWhenOnline > looksBeforeBack);
    for (qsizetype i = 0; i < looksWhenOnline; ++i)
        QVERIFY2(looks[i].found == (i >= looksBeforeBack),
                 qPrintable(QStringLiteral("look %1 of %2").arg(i + 1).arg(looksWhenOnline)));
    QCOMPARE(window.statusPanel(3), QString("OPEN"));
    QVERIFY2(window.statusPanel(4).isEmpty(), qPrintable(window.statusPanel(4)));
    QVERIFY2(sentSinceBack.mid(0, 2) == QStringList({"01WHO", "02WHO"}),
             qPrintable(sentSinceBack.join(' ')));

    // The recorder goes on in the same files, one line a second per meter.
    QCOMPARE(save->text(), QString("Save Stop"));
    QVERIFY(window.recorder()->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(
        lineCount(1) >= linesAtLoss[0] + 2 && lineCount(2) >= linesAtLoss[1] + 2, 10000);
    for (int station = 1; station <= 2; ++station) {
        const QStringList wrong = wrongLines(station);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }
    const QDir dir(m_data);
    const QStringList files = dir.entryList({"TQ_01*"}, QDir::Files, QDir::Name);
    const QString last = QString::fromLatin1(readFileBytes(dir.filePath(files.last())))
                             .trimmed()
                             .section("\r\n", -1);
    const QDateTime lastAt =
        QDateTime::fromString(last.section('\t', 0, 1), QStringLiteral("yyyy-MM-dd\tHH:mm:ss"));
    QVERIFY2(lastAt.isValid() && lastAt >= backAt.addMSecs(-backAt.time().msec()),
             qPrintable(last));

    // Not one write: none sent by the link, none received by the simulator, and the register
    // the stale mailbox write aimed at holds what it held.
    QVERIFY2(writes.isEmpty(), qPrintable(writes.join(' ')));
    const QString simLog = QString::fromLocal8Bit(m_sim->process.readAllStandardError());
    QVERIFY2(simLog.contains("RECV") && simLog.contains("WHO"), qPrintable(simLog.left(300)));
    QVERIFY(!simLog.contains("DWR"));
    QCOMPARE(m_sim->command("get 1 101"), QString("value 1 101 0"));

    // Back online, the link stops looking: over at least two more watch intervals not one
    // further look.
    const qint64 watchedMs = run.elapsed() - backOnlineAtMs;
    if (watchedMs < 2 * PortReconnect::WatchMs + 500)
        QTest::qWait(int(2 * PortReconnect::WatchMs + 500 - watchedMs));
    QCOMPARE(looks.size(), looksWhenOnline);

    // Going offline on purpose stays offline: no reconnect follows a user's close.
    portCommand->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!engine->isPortOpen(), 3000);
    QVERIFY(!engine->isReconnectPending());
    QCOMPARE(portCommand->text(), QString("&Port Open"));
    AppDir::init({"TQ"});
}

QTEST_MAIN(TestReconnectTqsim)
#include "test_reconnect_tqsim.moc"
