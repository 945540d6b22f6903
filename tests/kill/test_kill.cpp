// Kills the writers with SIGKILL at random moments and checks what they leave on disk: a file
// the programs replace whole is always the old or the new content, never torn; a data file
// loses at most the line being written.
//
// The child program (kill_writer) loops over the real save, export and record code; each kill
// lands after a random delay in microseconds. The seed is printed, and a failure names the
// seed and the spans of the delays: TQ_KILL_SEED=N TQ_KILL_SPAN_US=M,W replays the same delays.
#include "FileBytes.h"
#include "KillWork.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

using KillWork::Kind;
Q_DECLARE_METATYPE(KillWork::Kind)

namespace {

constexpr int ReplyWaitMs = 60000; // the child's answers, on a loaded machine under sanitizers
// Kills per kind. Each costs tens of milliseconds under the sanitizers (the fork and the end
// of a large process), which keeps the count below the few hundred one might like.
constexpr int Repetitions = 100;

/// The child program, started once per test; each run forks a worker that is then killed.
class Writer
{
public:
    ~Writer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(ReplyWaitMs))
            m_process.kill();
    }

    /// Starts the child and waits until it has prepared both contents.
    QString start(Kind kind, const QString& folder)
    {
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kill_writer"),
                        {KillWork::kindName(kind), folder});
        if (!m_process.waitForStarted(ReplyWaitMs))
            return QStringLiteral("kill_writer did not start: ") + m_process.errorString();
        const QByteArray ready = readLine();
        return ready == "ready" ? QString() : QStringLiteral("kill_writer: ") + fault(ready);
    }

    /// Starts a worker on run `run`; its process id once it is writing, 0 on failure.
    pid_t startRun(int run, QString* error)
    {
        m_process.write("go " + QByteArray::number(run) + '\n');
        m_process.waitForBytesWritten(ReplyWaitMs);
        const QByteArray started = readLine();
        if (!started.startsWith("worker ")) {
            *error = QStringLiteral("no worker: ") + fault(started);
            return 0;
        }
        return pid_t(started.mid(7).toLongLong());
    }

    /// Kills the worker and waits until it is gone: its files are final only then.
    QString kill(pid_t worker)
    {
        ::kill(worker, SIGKILL);
        const QByteArray ended = readLine();
        if (!ended.startsWith("ended "))
            return QStringLiteral("no end reported: ") + fault(ended);
        const int status = ended.mid(6).toInt();
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return QStringLiteral("the worker ended by itself (status %1): %2")
                .arg(status)
                .arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
        return {};
    }

private:
    QByteArray readLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(ReplyWaitMs))
                return {};
        }
        return m_process.readLine().trimmed();
    }

    QString fault(const QByteArray& answer)
    {
        return QStringLiteral("\"%1\" %2")
            .arg(QString::fromLatin1(answer),
                 QString::fromLocal8Bit(m_process.readAllStandardError()));
    }

    QProcess m_process;
};

/// What the writers do to the names in their folder, as inotify reports it: how many files
/// they started (temporary files created) and finished, and anything done to the target's
/// name other than a finished file moved onto it.
class FolderWatch
{
public:
    /// With a target, a finished file is one moved onto that name; without, any file closed
    /// after writing (the recorder's appends).
    FolderWatch(const QString& folder, const QString& target)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_target(QFile::encodeName(target))
    {
        if (m_fd >= 0)
            m_valid = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                        IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                            IN_MOVED_FROM | IN_MOVED_TO) >= 0;
    }
    ~FolderWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_valid; }

    int started()
    {
        read();
        return m_started;
    }
    int finished()
    {
        read();
        return m_finished;
    }

    /// Waits until `count()` has reached `atLeast`, at most `timeoutMs`.
    bool waitFor(int (FolderWatch::*count)(), int atLeast, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while ((this->*count)() < atLeast) {
            pollfd ready{m_fd, POLLIN, 0};
            if (deadline.hasExpired() ||
                (::poll(&ready, 1, int(deadline.remainingTime())) < 0 && errno != EINTR))
                return false;
        }
        return true;
    }

    /// What else was done to the target's name since the last call; empty when nothing.
    QString takeOtherEvents()
    {
        read();
        return std::exchange(m_other, QString());
    }

private:
    void read()
    {
        alignas(inotify_event) char buffer[65536];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW)
                    m_other += QStringLiteral(" (events were lost)");
                if (event->len == 0)
                    continue;
                const bool isTarget = QByteArray(event->name) == m_target;
                if (m_target.isEmpty() ? (event->mask & IN_CLOSE_WRITE) != 0
                                       : isTarget && (event->mask & IN_MOVED_TO) != 0)
                    ++m_finished;
                else if (isTarget)
                    m_other += QLatin1Char(' ') + eventName(event->mask);
                else if (event->mask & IN_CREATE)
                    ++m_started;
            }
        }
    }

    static QString eventName(uint32_t mask)
    {
        if (mask & IN_DELETE)
            return QStringLiteral("deleted");
        if (mask & IN_MOVED_FROM)
            return QStringLiteral("moved away");
        if (mask & IN_CREATE)
            return QStringLiteral("created");
        if (mask & IN_MODIFY)
            return QStringLiteral("written in place");
        if (mask & IN_CLOSE_WRITE)
            return QStringLiteral("closed after writing");
        return QString::number(mask, 16);
    }

    int m_fd;
    QByteArray m_target;
    bool m_valid = false;
    int m_started = 0;
    int m_finished = 0;
    QString m_other;
};

/// Kills the workers of one kind after random delays, in two ways by turns: counted from the
/// worker's start, over the span of its first `calibration` files (building the content
/// included); or, for the writers that go through a temporary file, counted from the
/// creation of that file, over the span until it is renamed, so that many kills land while
/// the file itself is being written.
///
/// The first few kills calibrate: each waits for those files, and the medians of the times
/// become the spans, fitting this machine and build as loaded as it is now.
/// TQ_KILL_SPAN_US=N,M sets the two spans instead, which with the seed replays every delay.
class KillLoop
{
public:
    /// The delays come from `seed` and the kind, so each kind has its own and any one replays.
    KillLoop(Writer* writer, FolderWatch* watch, quint32 seed, Kind kind, int calibration,
             bool aimAtTemporaries)
        : m_writer(writer), m_watch(watch), m_random(seed + quint32(kind)), m_seed(seed),
          m_calibration(calibration), m_aim(aimAtTemporaries)
    {
        const QStringList given = qEnvironmentVariable("TQ_KILL_SPAN_US").split(QLatin1Char(','));
        if (given.size() == 2) {
            m_spanUs = given[0].toInt();
            m_writeSpanUs = given[1].toInt();
            m_calibrated = CalibrationRuns;
        }
    }

    /// Starts run `run` and kills it; an empty text when that went as planned. where() then
    /// names the kill for a failure message.
    QString killRun(int run)
    {
        QString error;
        const int started = m_watch->started();
        const int finished = m_watch->finished();
        const pid_t worker = m_writer->startRun(run, &error);
        if (worker == 0)
            return error;
        QElapsedTimer clock;
        clock.start();
        m_aimed = false;
        m_calibrating = m_calibrated < CalibrationRuns;
        if (m_calibrating) {
            error = calibrate(started, finished, clock);
        } else {
            m_aimed = m_aim && run % 2 == 1;
            if (m_aimed && !m_watch->waitFor(&FolderWatch::started, started + 1, ReplyWaitMs))
                error = QStringLiteral("the worker made no temporary file");
            m_delayUs = int(m_random.generateDouble() * (m_aimed ? m_writeSpanUs : m_spanUs));
            std::this_thread::sleep_for(std::chrono::microseconds(m_delayUs));
        }
        const QString killed = m_writer->kill(worker);
        return error.isEmpty() ? killed : error;
    }

    QString where(int run) const
    {
        if (m_calibrating)
            return QStringLiteral("calibration kill %1 after %2 us: ").arg(run).arg(m_delayUs);
        return QStringLiteral(
                   "kill %1 after %2 us from %3 (TQ_KILL_SEED=%4 TQ_KILL_SPAN_US=%5,%6): ")
            .arg(run)
            .arg(m_delayUs)
            .arg(m_aimed ? QStringLiteral("its temporary file") : QStringLiteral("the start"))
            .arg(m_seed)
            .arg(m_spanUs)
            .arg(m_writeSpanUs);
    }
    QString spans() const
    {
        return m_aim ? QStringLiteral("%1 us from the start, %2 us from a temporary file")
                           .arg(m_spanUs)
                           .arg(m_writeSpanUs)
                     : QStringLiteral("%1 us").arg(m_spanUs);
    }

private:
    static constexpr int CalibrationRuns = 3;

    QString calibrate(int started, int finished, const QElapsedTimer& clock)
    {
        qint64 createdUs = 0;
        if (m_aim) {
            if (!m_watch->waitFor(&FolderWatch::started, started + 1, ReplyWaitMs))
                return QStringLiteral("the worker made no temporary file");
            createdUs = clock.nsecsElapsed() / 1000;
            if (!m_watch->waitFor(&FolderWatch::finished, finished + 1, ReplyWaitMs))
                return QStringLiteral("the worker finished no file");
            m_writeMeasured << int(clock.nsecsElapsed() / 1000 - createdUs);
        }
        if (!m_watch->waitFor(&FolderWatch::finished, finished + m_calibration, ReplyWaitMs))
            return QStringLiteral("the worker finished fewer than %1 files").arg(m_calibration);
        m_delayUs = int(clock.nsecsElapsed() / 1000);
        m_measured << m_delayUs;
        if (++m_calibrated == CalibrationRuns) {
            m_spanUs = median(m_measured);
            // Twice the writing time: the file's own steps, the rename and what follows it.
            m_writeSpanUs = m_aim ? 2 * median(m_writeMeasured) : 0;
        }
        return {};
    }

    static int median(QList<int> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    Writer* m_writer;
    FolderWatch* m_watch;
    QRandomGenerator m_random;
    quint32 m_seed;
    int m_calibration;
    bool m_aim;
    int m_calibrated = 0;
    QList<int> m_measured;
    QList<int> m_writeMeasured;
    int m_spanUs = 0;
    int m_writeSpanUs = 0;
    int m_delayUs = 0;
    bool m_calibrating = false;
    bool m_aimed = false;
};

/// The two contents a file may hold, and which of them a file holds. A workbook carries the
/// time it was made, so there every member, unpacked, must match, with the creation and
/// change times blanked; a workbook seen before needs no unpacking.
class KnownContents
{
public:
    explicit KnownContents(Kind kind) : m_kind(kind) {}

    /// Takes the file at `path` as content `version`.
    void add(int version, const QString& path)
    {
        m_seen[version] = readFileBytes(path);
        m_expected[version] = comparable(path, m_seen[version]);
    }
    bool differ() const { return m_expected[0] != m_expected[1]; }

    /// 0 or 1 for the content the file holds; -1 for anything else.
    int versionOf(const QString& path)
    {
        const QByteArray bytes = readFileBytes(path);
        for (int version : {0, 1}) {
            if (bytes == m_seen[version])
                return version;
        }
        const QByteArray found = comparable(path, bytes);
        for (int version : {0, 1}) {
            if (found == m_expected[version]) {
                m_seen[version] = bytes;
                return version;
            }
        }
        return -1;
    }

private:
    QByteArray comparable(const QString& path, const QByteArray& bytes) const
    {
        if (m_kind != Kind::XlsxExport)
            return bytes;
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path});
        if (!unzip.waitForFinished(ReplyWaitMs) || unzip.exitStatus() != QProcess::NormalExit ||
            unzip.exitCode() != 0)
            return "not a complete workbook";
        static const QRegularExpression times(
            QStringLiteral("(<dcterms:(created|modified)[^>]*>)[^<]*"));
        return QString::fromUtf8(unzip.readAllStandardOutput())
            .replace(times, QStringLiteral("\\1"))
            .toUtf8();
    }

    Kind m_kind;
    QByteArray m_seen[2];     ///< the file's bytes last seen with each content
    QByteArray m_expected[2]; ///< what is compared
};

/// A new folder, on the memory file system where there is one: there a save does not wait for
/// the disk to confirm it (fsync), so the kills land in the writers' own steps rather than
/// mostly in that wait, and the test takes less time. What a kill leaves does not depend on it.
QString folderTemplate()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    return (memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath()) +
           QStringLiteral("/test_kill-XXXXXX");
}

/// The line station `station` writes at step `step` of run `run`, written out here from the
/// data file's layout: date TAB time TAB SV TAB PV TAB MV CR LF.
QByteArray expectedLine(int run, int step, int station)
{
    const QDateTime at =
        KillWork::recordStart().addSecs(qint64(step) * KillWork::RecordStepSeconds);
    return at.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '\t' +
           at.toString(QStringLiteral("HH:mm:ss")).toLatin1() + '\t' + QByteArray::number(run) +
           '\t' + QByteArray::number(step) + '\t' + QByteArray::number(station) + "\r\n";
}

/// Follows one data file across the kills: what has been checked may never change, each run
/// continues its own lines without a gap, and only the end may hold part of a line.
class DataFileCheck
{
public:
    explicit DataFileCheck(int station = 0) : m_station(station) {}

    /// Checks the lines added since the last call; `run` is the run just killed. Returns why
    /// the file is wrong, or an empty text.
    QString take(const QByteArray& bytes, int run)
    {
        if (!bytes.startsWith(m_checked))
            return QStringLiteral("lines written before this run have changed");
        qsizetype at = m_checked.size();
        for (qsizetype end; (end = bytes.indexOf("\r\n", at)) >= 0; at = end + 2) {
            const QByteArray line = bytes.mid(at, end + 2 - at);
            const int lineRun = line.split('\t').value(2).toInt();
            const bool sameRun = lineRun == m_run;
            const QByteArray expected = expectedLine(lineRun, sameRun ? m_step + 1 : 0, m_station);
            if (lineRun < m_run || lineRun > run || line != expected)
                return QStringLiteral("line %1 is \"%2\", not a line the recorder wrote next")
                    .arg(m_lines + 1)
                    .arg(QString::fromLatin1(line.toPercentEncoding("\t ")));
            m_checked += line;
            m_run = lineRun;
            m_step = sameRun ? m_step + 1 : 0;
            ++m_lines;
            m_cut = false;
        }
        // A kill inside the write can leave the start of the line being written, and nothing
        // may follow it: the next run's first line would show above as a torn line.
        const QByteArray tail = bytes.mid(at);
        m_tail = !tail.isEmpty();
        if (m_tail && !expectedLine(m_run, m_step + 1, m_station).startsWith(tail) &&
            !expectedLine(run, 0, m_station).startsWith(tail))
            return QStringLiteral("the file ends in \"%1\", which is not part of the next line")
                .arg(QString::fromLatin1(tail.toPercentEncoding("\t ")));
        return {};
    }

    /// Cuts the file inside its last line, as a kill inside the write of that line leaves it.
    bool cutLastLine(const QString& path)
    {
        const qsizetype start = m_checked.lastIndexOf("\r\n", m_checked.size() - 3);
        if (m_lines == 0 || !QFile::resize(path, m_checked.size() - 3))
            return false;
        m_checked.truncate(start < 0 ? 0 : start + 2);
        --m_lines;
        --m_step;
        m_cut = true;
        return true;
    }

    int lines() const { return m_lines; }
    /// Whether the file ends in part of a line that a kill left (not the test's cut).
    bool endsInPartOfALine() const { return m_tail && !m_cut; }

private:
    int m_station;
    QByteArray m_checked; ///< the file's bytes up to the last whole line checked
    int m_run = -1;       ///< run and step of that line
    int m_step = -1;
    int m_lines = 0;
    bool m_tail = false;
    bool m_cut = false; ///< the last line was cut by the test and nothing has followed yet
};

} // namespace

class TestKill : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void killedSaveLeavesOldOrNew_data();
    void killedSaveLeavesOldOrNew();
    void killedRecordingLosesAtMostTheLineBeingWritten();

private:
    quint32 m_seed = 0;
};

void TestKill::initTestCase()
{
    bool given = false;
    m_seed = qEnvironmentVariable("TQ_KILL_SEED").toUInt(&given);
    if (!given)
        m_seed = QRandomGenerator::global()->generate();
    qInfo("kill delays from seed %u (replay with TQ_KILL_SEED=%u)", m_seed, m_seed);
}

void TestKill::killedSaveLeavesOldOrNew_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("repetitions");
    QTest::newRow("settings lines") << Kind::SettingsLines << Repetitions;
    QTest::newRow("settings table") << Kind::SettingsTable << Repetitions;
    QTest::newRow("pattern") << Kind::Pattern << Repetitions;
    QTest::newRow("text export") << Kind::TextExport << Repetitions;
    QTest::newRow("xlsx export") << Kind::XlsxExport << Repetitions;
}

void TestKill::killedSaveLeavesOldOrNew()
{
    QFETCH(Kind, kind);
    QFETCH(int, repetitions);
    QTemporaryDir dir(folderTemplate());
    QVERIFY(dir.isValid());

    // Both contents as the writer makes them when nothing interrupts it.
    KillWork::WholeFileWork reference(kind, dir.filePath(QStringLiteral("reference")));
    QString error;
    QVERIFY2(reference.prepare(&error), qPrintable(error));
    KnownContents contents(kind);
    for (int version : {1, 0}) {
        QVERIFY2(reference.save(version, &error), qPrintable(error));
        contents.add(version, reference.targetPath());
    }
    QVERIFY(contents.differ());

    // The killed writer starts from the first content.
    const QString folder = dir.filePath(QStringLiteral("killed"));
    const QString out = KillWork::outFolder(folder);
    const QString name = KillWork::targetName(kind);
    const QString target = out + QLatin1Char('/') + name;
    QVERIFY(QDir().mkpath(out));
    QVERIFY(QFile::copy(reference.targetPath(), target));

    Writer writer;
    const QString started = writer.start(kind, folder);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    FolderWatch watch(out, name);
    QVERIFY(watch.isValid());
    // Kills spread over the worker's first two saves (any step of them and the gap between),
    // and every other one over the writing of its first temporary file.
    KillLoop loop(&writer, &watch, m_seed, kind, 2, true);

    // A temporary file is the target's name, a dot and six letters or digits: it can never
    // pass for the target, nor match the name filter under which the programs list such files.
    const QRegularExpression temporary(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(name)));
    const QStringList filter{QStringLiteral("*.") + QFileInfo(name).suffix()};

    int found[2] = {};
    int temporaries = 0;
    for (int run = 0; run < repetitions; ++run) {
        const QString killed = loop.killRun(run);
        QVERIFY2(killed.isEmpty(), qPrintable(loop.where(run) + killed));

        const int version = contents.versionOf(target);
        QVERIFY2(version >= 0, qPrintable(loop.where(run) +
                                          QStringLiteral("%1 is torn: %2 bytes of neither content")
                                              .arg(name)
                                              .arg(QFileInfo(target).size())));
        ++found[version];

        // Only a finished file may arrive under the target's name: anything else done to
        // that name is a moment at which a kill would leave it torn or gone.
        const QString touched = watch.takeOtherEvents();
        QVERIFY2(touched.isEmpty(), qPrintable(loop.where(run) + name + " was" + touched));

        for (const QString& file : QDir(out).entryList(QDir::Files | QDir::Hidden)) {
            if (file == name)
                continue;
            QVERIFY2(temporary.match(file).hasMatch(),
                     qPrintable(loop.where(run) + QStringLiteral("unexpected file ") + file));
            QVERIFY(!QDir::match(filter, file));
            QVERIFY(QFile::remove(out + QLatin1Char('/') + file));
            ++temporaries;
        }
    }
    qInfo("%d kills within %s: first content found %d times, second %d times; %d saves "
          "completed, %d temporary files left behind",
          repetitions, qPrintable(loop.spans()), found[0], found[1], watch.finished(), temporaries);
}

void TestKill::killedRecordingLosesAtMostTheLineBeingWritten()
{
    QTemporaryDir dir(folderTemplate());
    QVERIFY(dir.isValid());
    const QString out = KillWork::outFolder(dir.path());
    QVERIFY(QDir().mkpath(out));
    Writer writer;
    const QString started = writer.start(Kind::Recording, dir.path());
    QVERIFY2(started.isEmpty(), qPrintable(started));
    FolderWatch watch(out, QString());
    QVERIFY(watch.isValid());
    // Kills spread over the worker's first ten steps (one line per meter each).
    KillLoop loop(&writer, &watch, m_seed, Kind::Recording,
                  10 * int(KillWork::RecordStations.size()), false);

    QMap<int, DataFileCheck> checks;
    for (int station : KillWork::RecordStations)
        checks.insert(station, DataFileCheck(station));
    int partial = 0;
    QMap<int, int> linesBeforeCut;
    for (int run = 0; run < Repetitions; ++run) {
        const QString killed = loop.killRun(run);
        QVERIFY2(killed.isEmpty(), qPrintable(loop.where(run) + killed));

        for (int station : KillWork::RecordStations) {
            const QString path = KillWork::recordPath(dir.path(), station);
            const QString wrong = checks[station].take(readFileBytes(path), run);
            QVERIFY2(wrong.isEmpty(), qPrintable(loop.where(run) + path + ": " + wrong));
            partial += checks[station].endsInPartOfALine() ? 1 : 0;
        }

        // A kill inside the write of a line that straddles a page can leave its start: the
        // system stops copying at the page. Too rare to hit by chance, so halfway through the
        // files are cut as such a kill leaves them; the next lines must not follow the piece.
        if (run == Repetitions / 2) {
            for (int station : KillWork::RecordStations) {
                if (checks[station].endsInPartOfALine() ||
                    !checks[station].cutLastLine(KillWork::recordPath(dir.path(), station)))
                    continue;
                linesBeforeCut.insert(station, checks[station].lines());
            }
        }
    }
    int lines = 0;
    for (int station : KillWork::RecordStations)
        lines += checks[station].lines();
    qInfo("%d kills within %s: %d lines recorded, %d times a file ended in part of a line",
          Repetitions, qPrintable(loop.spans()), lines, partial);
    QVERIFY(!linesBeforeCut.isEmpty());
    for (auto it = linesBeforeCut.cbegin(); it != linesBeforeCut.cend(); ++it)
        QVERIFY2(
            checks[it.key()].lines() > it.value(),
            qPrintable(
                QStringLiteral("nothing was recorded for meter %1 after the cut").arg(it.key())));
}

QTEST_GUILESS_MAIN(TestKill)
#include "test_kill.moc"
