// The runner every test goes through: a test's own status passes through, a signal death
// fails, and a process the test leaves running, however it got away from the test, is told,
// stopped and fails the test. A signal sent to the runner reaches the test.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

const QString Runner = QStringLiteral(TQ_TEST_RUNNER);

bool isRunning(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

/// A shell script standing in for a test.
QStringList shell(const char* script)
{
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromUtf8(script)};
}

} // namespace

class TestRunner : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void outcome_data();
    void outcome();
    void signalReachesTheTest();

private:
    /// The environment of the runner: $PIDFILE names a file in the temporary folder.
    QProcessEnvironment environment() const;
    /// The pid a script wrote into $PIDFILE; 0 when none.
    qint64 writtenPid() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRunner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QProcessEnvironment TestRunner::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PIDFILE"), m_dir->filePath(QStringLiteral("pid")));
    return environment;
}

qint64 TestRunner::writtenPid() const
{
    QFile file(m_dir->filePath(QStringLiteral("pid")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

void TestRunner::outcome_data()
{
    // Each test here is a shell script; a process it leaves running writes its pid into the
    // file named by $PIDFILE.
    QTest::addColumn<QStringList>("test");    // the program and its arguments
    QTest::addColumn<int>("status");          // the runner's exit status
    QTest::addColumn<QStringList>("saysAll"); // what it reports; "PID" stands for that pid
    QTest::addColumn<bool>("leftOver");       // a process was left running

    QTest::newRow("a pass") << shell("exit 0") << 0 << QStringList{} << false;
    QTest::newRow("a failure keeps its status") << shell("exit 3") << 3 << QStringList{} << false;
    QTest::newRow("a signal death fails") << shell("kill -KILL $$") << 128 + SIGKILL
                                          << QStringList{"/bin/sh ended by signal 9"} << false;
    QTest::newRow("a program that cannot start")
        << QStringList{"/nonexistent/test", "-v"} << 127
        << QStringList{"cannot start /nonexistent/test"} << false;
    // Orphans that end on their own within the grace are no fault, nor is their zombie.
    QTest::newRow("an orphan that ends soon")
        << shell("sleep 0.3 &") << 0 << QStringList{} << false;

    QTest::newRow("a background process")
        << shell("sleep 30 & echo $! >\"$PIDFILE\"") << 1
        << QStringList{"left 1 process(es) running", "pid PID: sleep 30"} << true;
    QTest::newRow("a failing test keeps its status")
        << shell("sleep 30 & echo $! >\"$PIDFILE\"; exit 4") << 4
        << QStringList{"pid PID: sleep 30"} << true;
    // Ignored signals stay ignored in the child: TERM alone cannot stop it.
    QTest::newRow("a process deaf to TERM")
        << shell("trap '' TERM; sleep 30 & echo $! >\"$PIDFILE\"") << 1
        << QStringList{"pid PID: sleep 30"} << true;
    // The shell that waits for it is left too: both are told and stopped.
    QTest::newRow("a process under a leftover")
        << shell("(sleep 31 & echo $! >\"$PIDFILE\"; wait) &") << 1
        << QStringList{"left 2 process(es) running", "pid PID: sleep 31"} << true;
    // Forked away into a session of its own, as a daemon does: still the runner's.
    QTest::newRow("a detached daemon")
        << shell("setsid -f /bin/sh -c 'echo $$ >\"$PIDFILE\"; exec sleep 32'") << 1
        << QStringList{"pid PID: sleep 32"} << true;
}

void TestRunner::outcome()
{
    QFETCH(QStringList, test);
    QFETCH(int, status);
    QFETCH(QStringList, saysAll);
    QFETCH(bool, leftOver);

    QProcess runner;
    runner.setProcessEnvironment(environment());
    runner.setProcessChannelMode(QProcess::MergedChannels);
    runner.start(Runner, test);
    QVERIFY(runner.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(runner.readAll());
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    QVERIFY2(runner.exitCode() == status, qPrintable(output));

    const qint64 pid = writtenPid();
    QCOMPARE(pid != 0, leftOver);
    QCOMPARE(output.contains(QLatin1String("tq_test_runner: the test left")), leftOver);
    // Stopped and collected by the time the runner ends.
    if (leftOver)
        QVERIFY2(!isRunning(pid), qPrintable(QStringLiteral("pid %1 still runs").arg(pid)));
    for (QString part : saysAll) {
        part.replace(QLatin1String("PID"), QString::number(pid));
        QVERIFY2(output.contains(part), qPrintable(output));
    }
}

void TestRunner::signalReachesTheTest()
{
    // The test's shell writes its pid and becomes sleep: the pid written is the test's own,
    // whether TERM finds it still the shell or already sleep.
    QProcess runner;
    runner.setProcessEnvironment(environment());
    runner.setProcessChannelMode(QProcess::MergedChannels);
    runner.start(Runner, shell("echo $$ >\"$PIDFILE\"; exec sleep 30"));
    QVERIFY(runner.waitForStarted());
    QDeadlineTimer deadline(30000);
    while (writtenPid() == 0 && runner.state() == QProcess::Running && !deadline.hasExpired())
        QTest::qWait(20);
    const qint64 pid = writtenPid();
    QVERIFY(pid != 0);

    runner.terminate();
    // Well before the sleep would end by itself.
    QVERIFY(runner.waitForFinished(15000));
    const QString output = QString::fromLocal8Bit(runner.readAll());
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    QVERIFY2(runner.exitCode() == 128 + SIGTERM, qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("ended by signal 15")), qPrintable(output));
    QVERIFY(!isRunning(pid));
}

QTEST_GUILESS_MAIN(TestRunner)
#include "test_runner.moc"
