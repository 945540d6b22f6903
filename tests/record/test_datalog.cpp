// The data log's names and lines, and the recorder on a clock the test moves by hand: when
// lines are written, for which meters, and what happens when a file cannot be written.
#include "AppDir.h"
#include "DataLog.h"
#include "DataRecorder.h"
#include "FakeSerialPort.h"
#include "FileBytes.h"
#include "LinkEngine.h"
#include "ManualTimer.h"
#include "MonitoringRecord.h"
#include "SettingsFile.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Parses local date and time written as "yyyy-MM-dd HH:mm:ss"; a string in any other form gives an
// invalid QDateTime, so every literal here keeps that exact shape.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// UNIT and DPP are fixed at "0", so only INP changes how SV and PV are scaled; polled is set so
// the recorder treats the record as read.
MonitoringRecord record(int inp, int nsv, int npv, int mvout, int errsts)
{
    MonitoringRecord r;
    r.values[MonitoringRecord::INP] = QString::number(inp);
    r.values[MonitoringRecord::UNIT] = QStringLiteral("0");
    r.values[MonitoringRecord::DPP] = QStringLiteral("0");
    r.values[MonitoringRecord::NSV] = QString::number(nsv);
    r.values[MonitoringRecord::NPV] = QString::number(npv);
    r.values[MonitoringRecord::MVOUT] = QString::number(mvout);
    r.values[MonitoringRecord::ERRSTS] = QString::number(errsts);
    r.polled = true;
    return r;
}

/// The lines of a data file, without their CR LF; fails when a line lacks its CR.
QStringList fileLines(const QString& path)
{
    // No bytes gives no lines, so a file that holds nothing compares equal to an empty list.
    const QByteArray bytes = readFileBytes(path);
    if (bytes.isEmpty())
        return {};
    // A missing final CR LF turns the whole file into one marker line, so any comparison against
    // expected lines fails visibly.
    if (!bytes.endsWith("\r\n"))
        return {QStringLiteral("<no CR LF at the end>")};
    // Dropping the last CR LF before splitting avoids a trailing empty entry; a lone LF inside the
    // file stays inside one entry and so also fails the comparison.
    QStringList lines = QString::fromLatin1(bytes.chopped(2)).split(QStringLiteral("\r\n"));
    return lines;
}

} // namespace

class TestDataLog : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and every data row, so each starts with the
    // application directory pointed at m_dir.
    void init();

    void fileNames_data();
    void fileNames();
    void lines_data();
    void lines();
    void appendKeepsWholeLines();
    void appendIsWholeOrNothing_data();
    void appendIsWholeOrNothing();

    void loadSettings_data();
    void loadSettings();

    void recordsAtTheInterval_data();
    void recordsAtTheInterval();
    void stepsOnlyPastTheInterval();
    void catchesUpAfterAPause();
    void onlyAnsweringPolledMeters();
    void programModeFollowsTheProgram();
    void portClosedWritesNothing();
    void enableNoPausesWithoutStopping();
    void failedWritesAreReportedUntilAGoodOne();
    void removedFolderWhileRecording_data();
    void removedFolderWhileRecording();

private:
    // One temporary directory serves the whole test object, so files left by one row or test
    // function are still there for the next.
    QTemporaryDir m_dir;
};

void TestDataLog::init()
{
    QVERIFY(m_dir.isValid());
    // Passed like a command line, so the recorder's own folders, such as CFG checked in
    // loadSettings, are made under the temporary directory.
    AppDir::init({"TQ", "--appdir", m_dir.path()});
}

void TestDataLog::fileNames_data()
{
    QTest::addColumn<bool>("byDay");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("station");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("name");
    // With a 6:30 split, 06:29:59 on the 26th still belongs to the 25th's file; 06:30:00 starts
    // the 26th's.
    QTest::newRow("before the 6:30 split: yesterday")
        << true << 6 << 30 << 1 << at("2011-01-26 06:29:59") << "TQ_01_20110125.DAT";
    QTest::newRow("at the 6:30 split: today")
        << true << 6 << 30 << 1 << at("2011-01-26 06:30:00") << "TQ_01_20110126.DAT";
    QTest::newRow("split 0:0 at midnight") << true << 0 << 0 << 12 << at("2011-01-26 00:00:00")
                                           << "TQ_12_20110126.DAT";
    QTest::newRow("split 0:0 just before midnight")
        << true << 0 << 0 << 99 << at("2011-01-26 23:59:59") << "TQ_99_20110126.DAT";
    // 05:00 on 1 January is before the split, so the day before is 31 December of the previous
    // year.
    QTest::newRow("across a year") << true << 6 << 30 << 3 << at("2011-01-01 05:00:00")
                                   << "TQ_03_20101231.DAT";
    // Hour 24 is never reached within a day, so every time falls before the split and names the
    // previous day.
    QTest::newRow("hour 24: always yesterday")
        << true << 24 << 0 << 1 << at("2011-01-26 23:59:59") << "TQ_01_20110125.DAT";
    // Without the day split the name carries only the station, padded to two digits.
    QTest::newRow("no day split") << false << 6 << 30 << 7 << at("2011-01-26 06:29:59")
                                  << "TQ_07.DAT";
}

void TestDataLog::fileNames()
{
    QFETCH(bool, byDay);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, station);
    QFETCH(QDateTime, now);
    QFETCH(QString, name);
    SaveSettings settings;
    settings.folder = QStringLiteral("/data/line 2");
    settings.byDay = byDay;
    settings.splitHour = hour;
    settings.splitMinute = minute;
    // The name does not depend on the folder; filePath joins the folder and the name with "/".
    QCOMPARE(DataLog::fileName(settings, station, now), name);
    QCOMPARE(DataLog::filePath(settings, station, now), "/data/line 2/" + name);
}

void TestDataLog::lines_data()
{
    QTest::addColumn<int>("inp");
    QTest::addColumn<int>("nsv");
    QTest::addColumn<int>("npv");
    QTest::addColumn<int>("mvout");
    QTest::addColumn<int>("errsts");
    QTest::addColumn<QByteArray>("line");
    // INP 2 gives one decimal for SV and PV: -55 is -5.5 and 1000 is 100, a whole result without
    // ".0"; MVOUT is always one decimal, so 1000 is 100.
    QTest::newRow("one decimal") << 2 << -55 << 1000 << 1000 << 0
                                 << QByteArray("2011-01-26\t14:05:09\t-5.5\t100\t100\r\n");
    // INP 0 leaves SV and PV whole, while MVOUT still takes one decimal: 555 is 55.5.
    QTest::newRow("no decimals") << 0 << 1234 << 1189 << 555 << 0
                                 << QByteArray("2011-01-26\t14:05:09\t1234\t1189\t55.5\r\n");
    // ERRSTS 1 replaces only PV by 1E+308; SV 1234 and MV 5 are still scaled to 123.4 and 0.5.
    QTest::newRow("burn-out: error marker for PV only")
        << 2 << 1234 << 1189 << 5 << 1 << QByteArray("2011-01-26\t14:05:09\t123.4\t1E+308\t0.5\r\n");
    // -32768 in ERRSTS counts as no error, and the same value in NPV is still scaled, to -3276.8.
    QTest::newRow("negative ERRSTS is no error")
        << 2 << 1234 << -32768 << 0 << -32768
        << QByteArray("2011-01-26\t14:05:09\t123.4\t-3276.8\t0\r\n");
}

void TestDataLog::lines()
{
    QFETCH(int, inp);
    QFETCH(int, nsv);
    QFETCH(int, npv);
    QFETCH(int, mvout);
    QFETCH(int, errsts);
    QFETCH(QByteArray, line);
    QCOMPARE(DataLog::DataLogLine(record(inp, nsv, npv, mvout, errsts), at("2011-01-26 14:05:09")),
             line);
}

void TestDataLog::appendKeepsWholeLines()
{
    const QString path = m_dir.filePath("TQ_01.DAT");
    // Each append goes after what the file already holds, with the line's bytes as given.
    QVERIFY(DataLog::appendLine(path, "a\tb\r\n"));
    QVERIFY(DataLog::appendLine(path, "c\td\r\n"));
    QCOMPARE(readFileBytes(path), QByteArray("a\tb\r\nc\td\r\n"));

    // A missing folder is not made: the line is lost and the reason given.
    QString error;
    const QString lost = m_dir.filePath("gone/TQ_01.DAT");
    // The folder "gone" does not exist; the call must fail, fill the reason and leave no file
    // behind.
    QVERIFY(!DataLog::appendLine(lost, "e\r\n", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(lost));
}

void TestDataLog::appendIsWholeOrNothing_data()
{
    // How many bytes the file may grow by before the size limit strikes.
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("fits");
    // The byte length of the line appended in the child, checked against the literal in the test
    // body.
    const int lineSize = 34;
    QTest::newRow("no room at all") << 0 << false;
    QTest::newRow("room for half the line") << 17 << false;
    // 33 bytes take everything up to the CR, so only the LF is refused.
    QTest::newRow("room for all but the LF") << lineSize - 1 << false;
    QTest::newRow("room for exactly the line") << lineSize << true;
}

void TestDataLog::appendIsWholeOrNothing()
{
    QFETCH(int, room);
    QFETCH(bool, fits);
    const QByteArray first("2011-01-26\t14:05:08\t-5.5\t100\t100\r\n");
    const QByteArray line("2011-01-26\t14:05:09\t-5.5\t100\t100\r\n");
    const QByteArray next("2011-01-26\t14:05:10\t-5.6\t100\t100\r\n");
    QCOMPARE(line.size(), 34);
    const QString path = m_dir.filePath("TQ_01.DAT");
    // m_dir outlives each data row, so the previous row's file is removed before the first line is
    // written.
    QFile::remove(path);
    QVERIFY(DataLog::appendLine(path, first));

    // A full disk, played by a file size limit in a child process; the limit's signal is
    // ignored, so the write itself fails, after writing what still fitted.
    const pid_t child = fork();
    // fork returns -1 on failure; 0 in the child and the child's pid in the parent.
    QVERIFY(child >= 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process when a write passes the size limit; ignored, the
        // write returns an error instead, after the bytes that still fitted.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is the file's current size plus room: with room 17, 34 + 17 = 51 bytes, so 17
        // more bytes may be written.
        const rlimit limit{rlim_t(first.size() + room), rlim_t(first.size() + room)};
        // Exit code 3 when the limit cannot be set, which the parent's comparison rejects.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
        QString reason;
        const bool appended = DataLog::appendLine(path, line, &reason);
        // 2 marks a refusal without a reason, which the parent also rejects.
        _exit(appended ? 0 : reason.isEmpty() ? 2 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // A child ended by a signal, rather than by _exit, fails here.
    QVERIFY(WIFEXITED(status));
    // 0: appended; 1: refused with a reason.
    QCOMPARE(WEXITSTATUS(status), fits ? 0 : 1);
    // A refused append must leave only the first line, so any bytes that fitted have to be taken
    // back.
    QCOMPARE(readFileBytes(path), fits ? first + line : first);

    // With room again, the next line follows the last whole one.
    QVERIFY(DataLog::appendLine(path, next));
    // The next line comes right after the last whole line, with no partial bytes between them.
    QCOMPARE(readFileBytes(path), fits ? first + line + next : first + next);
}

void TestDataLog::loadSettings_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("usesFile");
    const QString folder = QDir::tempPath() + "/tq-datalog-test-folder";
    // Eight lines, read as the settings file's full shape, are taken as they stand.
    QTest::newRow("eight lines") << QStringList{"Yes", "10", "sec", folder, "LINE", "0", "6", "30"}
                                 << true;
    // Five lines are too few; the recorder falls back to its defaults.
    QTest::newRow("five lines") << QStringList{"Yes", "10", "sec", folder, "LINE"} << false;
    QTest::newRow("missing file") << QStringList{} << false;
    // The folder "a/b" has two levels missing under a folder that the test removes, and the file's
    // settings are not used.
    QTest::newRow("folder two levels deep")
        << QStringList{"Yes", "10", "sec", folder + "/a/b", "LINE", "0", "6", "30"} << false;
}

void TestDataLog::loadSettings()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, usesFile);
    const QString folder = QDir::tempPath() + "/tq-datalog-test-folder";
    // Removed first, so the isDir check afterwards shows that loading made the folder.
    QDir(folder).removeRecursively();
    QTemporaryDir home;
    // HOME points at an empty temporary directory, so the default data folder, HOME/TQ_DATA, is
    // made there and not in the real home.
    qputenv("HOME", home.path().toLocal8Bit());
    if (!lines.isEmpty())
        QVERIFY(SettingsFile::writeLines(DataRecorder::settingsPath(), lines));

    DataRecorder recorder(nullptr);
    recorder.LoadSaveSettings();
    // The CFG folder under the application directory exists after loading, whatever the file held.
    QVERIFY(QFileInfo(m_dir.filePath("CFG")).isDir());
    if (usesFile) {
        // The file's lines read back unchanged, and "10" with "sec" gives a 10 second interval.
        QCOMPARE(recorder.settings().toLines(), lines);
        QVERIFY(recorder.isEnabled());
        QCOMPARE(recorder.settings().intervalSeconds(), 10);
        QVERIFY(QFileInfo(folder).isDir());
    } else {
        // The defaults keep Enable at "No" and a 60 second interval, with the data folder under
        // HOME.
        SaveSettings defaults;
        defaults.folder = home.filePath("TQ_DATA");
        QCOMPARE(recorder.settings().toLines(), defaults.toLines());
        QCOMPARE(recorder.settings().enable, QString("No"));
        QCOMPARE(recorder.settings().intervalSeconds(), 60);
        QVERIFY(QFileInfo(defaults.folder).isDir());
    }
    QDir(folder).removeRecursively();
}

namespace {

/// A recorder on a link with three usable meters (1, 2, 5) whose rows the test writes, a data
/// folder of its own and a clock that moves only when the test ticks.
struct Line
{
    FakeSerialPort port;
    QMap<QString, ManualTimer*> timers;
    LinkEngine engine;
    QTemporaryDir data;
    QDateTime now = at("2011-01-26 14:00:00");
    // Declared after engine and now: members are built in declaration order, and the recorder is
    // given the engine and a clock that reads now.
    DataRecorder recorder;

    Line() : engine(&port, manualTimerFactory(timers)), recorder(&engine, [this] { return now; })
    {
        // The three usable stations fill table slots 0, 1 and 2 in order, so slot 1 is station 2
        // and slot 2 is station 5.
        engine.setUsableList({1, 2, 5});
        QString error;
        engine.openPort(&error);
        for (int i = 0; i < 3; ++i) {
            engine.tables().status[i].sts = QStringLiteral("OK");
            // Slot 1, station 2, gets NSV 1001, NPV 901 and MVOUT 500, written as 100.1, 90.1 and
            // 50 with INP 2.
            engine.tables().monitoring[i] = record(2, 1000 + i, 900 + i, 500, 0);
        }
        SaveSettings settings;
        settings.enable = QStringLiteral("Yes");
        settings.interval = 10;
        settings.unit = QStringLiteral("sec");
        settings.folder = data.path();
        // Without the day split each meter writes one file, TQ_nn.DAT, which is what path()
        // builds.
        settings.byDay = false;
        recorder.setSettings(settings);
        recorder.setRunning(true);
    }

    void setInterval(int interval, const QString& unit)
    {
        SaveSettings settings = recorder.settings();
        settings.interval = interval;
        settings.unit = unit;
        recorder.setSettings(settings);
    }

    /// Ticks every 500 ms for `seconds`, the first tick at the present time.
    void run(double seconds)
    {
        // Each tick steps at the present time and then moves the clock by 500 ms: run(0.5) is one
        // tick at the present time, run(31) is 62 ticks from 14:00:00 to 14:00:30.5.
        for (int ms = 0; ms < seconds * 1000; ms += 500) {
            recorder.RecordStep();
            now = now.addMSecs(500);
        }
    }

    QString path(int station) const
    {
        // Stations are padded to two digits: station 5 is TQ_05.DAT.
        return data.filePath(QStringLiteral("TQ_%1.DAT").arg(station, 2, 10, QLatin1Char('0')));
    }

    /// The time field of each line of a meter's file.
    QStringList times(int station) const
    {
        QStringList result;
        for (const QString& line : fileLines(path(station)))
            result << line.section(QLatin1Char('\t'), 1, 1);
        return result;
    }
};

} // namespace

void TestDataLog::recordsAtTheInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QStringList>("times");
    QTest::newRow("10 sec") << 10 << "sec" << 31.0
                            << QStringList{"14:00:00", "14:00:10", "14:00:20", "14:00:30"};
    // In 150 s the steps at 14:00:00, 14:01:00 and 14:02:00 fit; the next would be due at
    // 14:03:00.
    QTest::newRow("1 min") << 1 << "min" << 150.0
                           << QStringList{"14:00:00", "14:01:00", "14:02:00"};
    // "분" is taken as minutes, like "min".
    QTest::newRow("1 분") << 1 << "분" << 61.0 << QStringList{"14:00:00", "14:01:00"};
    QTest::newRow("other unit counts seconds") << 5 << "s" << 11.0
                                               << QStringList{"14:00:00", "14:00:05", "14:00:10"};
    // From a hand-edited SaveData.INI: the minutes must not overflow into a negative interval.
    QTest::newRow("largest interval in minutes")
        << std::numeric_limits<int>::max() << "min" << 31.0 << QStringList{"14:00:00"};
}

void TestDataLog::recordsAtTheInterval()
{
    QFETCH(int, interval);
    QFETCH(QString, unit);
    QFETCH(double, seconds);
    QFETCH(QStringList, times);
    Line line;
    line.setInterval(interval, unit);
    line.run(seconds);
    // Each step comes on the first tick after the interval has passed, so a line's time is
    // the interval plus at most one tick after the one before.
    for (int station : {1, 2, 5}) {
        const QStringList written = line.times(station);
        QCOMPARE(written.size(), times.size());
        for (int i = 0; i < times.size(); ++i) {
            // How far the written time lies after the expected one; 0 to 1000 ms is accepted.
            const int late = QTime::fromString(times[i]).msecsTo(QTime::fromString(written[i]));
            QVERIFY2(late >= 0 && late <= 1000, qPrintable(written[i] + " for " + times[i]));
        }
    }
    // Station 2's first line, with the values set in Line's constructor.
    QCOMPARE(fileLines(line.path(2)).value(0), QString("2011-01-26\t14:00:00\t100.1\t90.1\t50"));
}

// A step comes only once more than the interval has passed: ticks at 14:00:10.0, 14:00:20.0
// and 14:00:30.0 are exactly one interval after the step before and write nothing.
void TestDataLog::stepsOnlyPastTheInterval()
{
    Line line;
    line.run(30.5); // ticks at 14:00:00.0 .. 14:00:30.0
    for (int station : {1, 2, 5})
        QCOMPARE(line.times(station), (QStringList{"14:00:00", "14:00:10", "14:00:20"}));
}

void TestDataLog::catchesUpAfterAPause()
{
    Line line;
    line.run(11);                        // lines at 14:00:00 and 14:00:10.5
    line.recorder.setRunning(false);
    line.run(30);                        // stopped: nothing
    QCOMPARE(line.times(1).size(), 2);
    line.recorder.setRunning(true);
    // After the pause the steps due since 14:00:20 are overdue; ticks at 14:00:41.0, 41.5 and 42.0
    // write one each, for 14:00:20, 30 and 40, and the next is due at 14:00:50.
    line.run(1.5);                       // three catch-up lines on three successive ticks
    QCOMPARE(line.times(1).mid(2), (QStringList{"14:00:41", "14:00:41", "14:00:42"}));
    line.run(8);                         // then the 10 s cadence: nothing until 14:00:50.5
    QCOMPARE(line.times(1).size(), 5);
    // The tick at 14:00:50.0 is exactly on time and writes nothing; the one at 14:00:50.5 writes
    // the sixth line.
    line.run(1);
    QCOMPARE(line.times(1).size(), 6);
}

void TestDataLog::onlyAnsweringPolledMeters()
{
    Line line;
    // Slot 1 is station 2: an NG status keeps it out of the log.
    line.engine.tables().status[1].sts = QStringLiteral("NG");
    // Meter 5 answered identification but was never polled: its record holds no values yet.
    line.engine.tables().monitoring[2] = MonitoringRecord();
    line.run(0.5);
    QCOMPARE(line.times(1).size(), 1);
    QVERIFY(!QFile::exists(line.path(2)));
    QVERIFY(!QFile::exists(line.path(5)));

    // Polled now, station 5 gets its first line at the next step, 14:00:10.5, when station 1 gets
    // its second.
    line.engine.tables().monitoring[2] = record(2, 5, 6, 7, 0);
    line.run(10.5);
    QCOMPARE(line.times(5).size(), 1);
    QCOMPARE(line.times(1).size(), 2);
}

void TestDataLog::programModeFollowsTheProgram()
{
    Line line;
    MonitoringRecord& meter = line.engine.tables().monitoring[0];
    // With MOD "1" and PROG "0", station 1 writes nothing while the other meters still do.
    meter.values[MonitoringRecord::MOD] = QStringLiteral("1");
    meter.values[MonitoringRecord::PROG] = QStringLiteral("0");
    line.run(0.5);
    QVERIFY(!QFile::exists(line.path(1)));
    QCOMPARE(line.times(2).size(), 1);

    // Once PROG reads "1", the next step writes station 1's first line.
    meter.values[MonitoringRecord::PROG] = QStringLiteral("1");
    line.run(10.5);
    QCOMPARE(line.times(1).size(), 1);
}

void TestDataLog::portClosedWritesNothing()
{
    Line line;
    line.engine.closePort();
    QVERIFY(!line.engine.isPortOpen());
    line.run(25);
    QVERIFY(!QFile::exists(line.path(1)));
    // The step time went on meanwhile: the first step after 25 s is the third of the cadence.
    QVERIFY(line.recorder.stepTime().has_value());
    QCOMPARE(line.recorder.stepTime()->time(), QTime(14, 0, 20));
}

void TestDataLog::enableNoPausesWithoutStopping()
{
    Line line;
    line.run(0.5);
    SaveSettings settings = line.recorder.settings();
    settings.enable = QStringLiteral("No");
    line.recorder.setSettings(settings);
    // Ticks from 14:00:00.5 to 14:00:20.0 write nothing although the recorder keeps running.
    line.run(20);
    QCOMPARE(line.times(1).size(), 1);
    QVERIFY(line.recorder.isRunning());
    settings.enable = QStringLiteral("Yes");
    line.recorder.setSettings(settings);
    // A step is overdue by 14:00:20.5, so the single tick after Enable returns to "Yes" writes at
    // once.
    line.run(0.5);
    QCOMPARE(line.times(1).size(), 2);
}

void TestDataLog::failedWritesAreReportedUntilAGoodOne()
{
    Line line;
    QSignalSpy failed(&line.recorder, &DataRecorder::writeFailed);
    QSignalSpy recovered(&line.recorder, &DataRecorder::writeErrorCleared);
    SaveSettings settings = line.recorder.settings();
    // The folder "missing" is one level under the data folder and is never made by the recorder
    // here, so every step fails.
    settings.folder = line.data.filePath("missing");
    line.recorder.setSettings(settings);
    line.run(21);
    QVERIFY(!QFile::exists(settings.folder));
    // Reported once per reason, naming the file, although every step failed.
    QCOMPARE(failed.size(), 1);
    const QString message = failed.at(0).at(0).toString();
    // The message names the file in the platform's native separators.
    QVERIFY2(message.contains(QDir::toNativeSeparators(settings.folder + "/TQ_01.DAT")),
             qPrintable(message));
    QCOMPARE(line.recorder.writeError(), message);
    QCOMPARE(recovered.size(), 0);

    QVERIFY(QDir().mkpath(settings.folder));
    // Once the test has made the folder, the next step writes every meter's line and clears the
    // error exactly once.
    line.run(10.5);
    QCOMPARE(recovered.size(), 1);
    QVERIFY(line.recorder.writeError().isEmpty());
    QCOMPARE(fileLines(settings.folder + "/TQ_05.DAT").size(), 1);
}

void TestDataLog::removedFolderWhileRecording_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<bool>("recreated");
    QTest::newRow("the data folder") << "folder" << true;
    QTest::newRow("the folder and its parent") << "parent" << false;
    // The parent is back, but on another file system, as a share left unmounted would be.
    QTest::newRow("the folder, its parent on another file system") << "mount" << false;
}

void TestDataLog::removedFolderWhileRecording()
{
    QFETCH(QString, removed);
    QFETCH(bool, recreated);
    Line line;
    const QString parent = line.data.filePath("share");
    const QString folder = parent + "/TQ_DATA";
    QVERIFY(QDir().mkpath(folder));
    // The folder changes between a stop and a start of the recorder.
    line.recorder.setRunning(false);
    SaveSettings settings = line.recorder.settings();
    settings.folder = folder;
    line.recorder.setSettings(settings);
    line.recorder.setRunning(true);
    QSignalSpy failed(&line.recorder, &DataRecorder::writeFailed);
    line.run(0.5);
    QCOMPARE(fileLines(folder + "/TQ_01.DAT").size(), 1);

    // Keeps the other file system's directory alive until the end of the test, so the check on its
    // contents still finds it.
    std::unique_ptr<QTemporaryDir> elsewhere;
    if (removed == "folder") {
        QVERIFY(QDir(folder).removeRecursively());
    } else {
        QVERIFY(QDir(parent).removeRecursively());
    }
    if (removed == "mount") {
        // /dev/shm is a file system of its own on Linux; the parent's path leads there now.
        elsewhere = std::make_unique<QTemporaryDir>("/dev/shm/tq-datalog-XXXXXX");
        struct stat here, there;
        if (!elsewhere->isValid() || ::stat(QFile::encodeName(line.data.path()), &here) != 0 ||
            ::stat(QFile::encodeName(elsewhere->path()), &there) != 0 ||
            here.st_dev == there.st_dev)
            QSKIP("no second writable file system at /dev/shm");
        // A symbolic link at the parent's old path now leads onto the other file system.
        QVERIFY(QFile::link(elsewhere->path(), parent));
    }
    // Ticks from 14:00:00.5 to 14:00:10.5: the one step that falls due is written at 14:00:10.5.
    line.run(10.5);

    if (recreated) {
        QVERIFY(failed.isEmpty());
        // Only the last level was made, and the step's lines went into it.
        const QStringList lines = fileLines(folder + "/TQ_01.DAT");
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].section('\t', 1, 1), QString("14:00:10"));
        QCOMPARE(fileLines(folder + "/TQ_05.DAT").size(), 1);
        QVERIFY(line.recorder.writeError().isEmpty());
    } else {
        // Neither the folder nor its missing parent is made, and the failure is reported once,
        // naming the folder.
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(failed.size(), 1);
        const QString message = failed.at(0).at(0).toString();
        QVERIFY2(message.contains(folder), qPrintable(message));
        if (elsewhere)
            QVERIFY(QDir(elsewhere->path()).isEmpty());
    }
}

// A main without a GUI application, since these tests open no window.
QTEST_GUILESS_MAIN(TestDataLog)
#include "test_datalog.moc"
