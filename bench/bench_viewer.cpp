// The viewer from file to first painted chart against a tight parse of the same file, each in a
// process of its own so that its peak memory is its own: `wc -l`, the baseline parse, and
// TQ_GView's main window loading the file (parse, hand-over to the chart, first paint). Then
// the time of a full replot at that size.
//
// `--lines N` sets the size (10,000,000 lines by default); `--large` adds a run at 40,000,000
// lines, more points than the chart's copying paths accept, to show that the viewer's chart
// still takes every point of such a file (a file of 1.4 GB: by hand only, never in CI).
//
// First, the follow case: two windows in one process follow a file of 1,000 lines and one of N
// lines while one line at a time is appended to each in turn, 100 times each; each time is
// taken from the append to that window's chart redrawn with the new point, through the window's
// own path (file-system notification, read, chart). Taking the two sizes in turn, in the same
// process, lets a slower spell of the machine weigh on both alike. `--follow-only` runs just
// that case.

#include "AppDir.h"
#include "ChartWidget.h"
#include "bench_viewer_parse.h"
#include "frmGV_Main.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <qcustomplot.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double peakMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

/// Runs `work` in a child process and returns the numbers it reports (seconds, megabytes, ...).
template <typename Work> std::vector<double> inChild(Work work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::vector<double> figures = work();
        std::string text;
        for (double figure : figures)
            text += std::to_string(figure) + " ";
        const ssize_t written = write(pipeEnds[1], text.data(), text.size());
        _exit(written == ssize_t(text.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<double> figures;
    char* at = text.data();
    char* end = nullptr;
    for (double value = std::strtod(at, &end); end != at; value = std::strtod(at, &end)) {
        figures.push_back(value);
        at = end;
    }
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

/// Runs `work` in an offscreen application of this (child) process, with the viewer's folders.
template <typename Work> std::vector<double> inViewerApp(const QTemporaryDir& folder, Work work)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    char name[] = "bench_viewer";
    char* appArgv[] = {name, nullptr};
    QApplication app(appArgc, appArgv);
    AppDir::init({"bench_viewer", "--appdir", folder.filePath("app")});
    return work();
}

/// Runs `work` on a shown viewer window, in an offscreen application of this (child) process.
template <typename Work> std::vector<double> onViewer(const QTemporaryDir& folder, Work work)
{
    return inViewerApp(folder, [&] {
        frmGV_Main window;
        window.show();
        QApplication::processEvents();
        return work(window);
    });
}

/// A viewer window following a file of `lines` lines, and the appends timed on it.
class FollowedFile
{
public:
    FollowedFile(const QString& path, qint64 lines)
        // The lines go on one second after the file's last one, as the recorder writes them.
        : m_next(QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(lines))
    {
        m_clock.start();
        m_window.show();
        QApplication::processEvents();
        if (!m_window.LoadDataFile(path))
            return;
        m_window.command("GF")->trigger();
        m_plot = m_window.chart()->plot();
        QObject::connect(m_plot, &QCustomPlot::afterReplot,
                         [this] { m_redrawnAt = m_clock.nsecsElapsed(); });
        m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    }
    ~FollowedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FollowedFile(const FollowedFile&) = delete;
    FollowedFile& operator=(const FollowedFile&) = delete;

    bool ready() const { return m_plot && m_fd >= 0; }

    /// Appends line i and waits for the chart to be redrawn with it; false when that failed.
    bool append(int i)
    {
        const QByteArray line = m_next.toString("yyyy-MM-dd\tHH:mm:ss").toLatin1() + "\t150\t" +
                                QByteArray::number(140 + i % 20) + "\t" +
                                QByteArray::number(i % 100) + "\r\n";
        m_next = m_next.addSecs(1);
        const int expected = m_plot->graph(0)->dataCount() + 1;
        const qint64 appendedAt = m_clock.nsecsElapsed();
        if (::write(m_fd, line.constData(), size_t(line.size())) != line.size())
            return false;
        // The window's own path: the notification (or its timer) reads and redraws.
        QElapsedTimer wait;
        wait.start();
        while (m_plot->graph(0)->dataCount() < expected && wait.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents(); // anything the read left queued, and the paint
        if (m_plot->graph(0)->dataCount() != expected || m_redrawnAt < appendedAt)
            return false;
        m_times.push_back((m_redrawnAt - appendedAt) / 1e6);
        return true;
    }

    const std::vector<double>& times() const { return m_times; }
    int points() const { return m_plot->graph(0)->dataCount(); }

private:
    QDateTime m_next;
    frmGV_Main m_window;
    QCustomPlot* m_plot = nullptr;
    int m_fd = -1;
    QElapsedTimer m_clock;
    qint64 m_redrawnAt = 0;
    std::vector<double> m_times;
};

/// The median times in ms from appending one line to the chart redrawn with it, for a followed
/// file of 1,000 lines and one of `lines` lines, `appends` appends to each, taken in turn;
/// empty when a step failed.
std::vector<double> followAppendMs(qint64 lines, int appends)
{
    QTemporaryDir folder;
    // The same name in two folders, so that the windows differ in the file's size alone.
    const QString smallPath = folder.filePath("small/TQ_01_20260101.DAT");
    const QString largePath = folder.filePath("large/TQ_01_20260101.DAT");
    if (!QDir(folder.path()).mkpath("small") || !QDir(folder.path()).mkpath("large") ||
        !writeBenchFile(smallPath, 1000) || !writeBenchFile(largePath, lines))
        return {};
    const std::vector<double> figures = inChild([&] {
        return inViewerApp(folder, [&] {
            FollowedFile small(smallPath, 1000);
            FollowedFile large(largePath, lines);
            if (!small.ready() || !large.ready())
                return std::vector<double>{};
            for (int i = 0; i < appends; ++i) {
                // Which size goes first changes every round, so neither always follows the
                // other's redraw.
                FollowedFile& first = i % 2 ? large : small;
                FollowedFile& second = i % 2 ? small : large;
                if (!first.append(i) || !second.append(i))
                    return std::vector<double>{};
            }
            // Each chart holds its whole file: a window that had loaded less would be timed
            // on a smaller chart than its file.
            if (small.points() != 1000 + appends || large.points() != lines + appends)
                return std::vector<double>{};
            return std::vector<double>{median(small.times()), median(large.times())};
        });
    });
    return figures.size() == 2 ? figures : std::vector<double>{};
}

int benchFollow(qint64 lines)
{
    const int appends = 100;
    const std::vector<double> figures = followAppendMs(lines, appends);
    if (figures.size() != 2 || figures[0] <= 0 || figures[1] <= 0) {
        std::printf("follow: a measured process failed\n");
        return 1;
    }
    const double small = figures[0], large = figures[1];
    std::printf("follow: %d appends to each file in turn, median from the append to the chart "
                "redrawn: 1000 lines %.2f ms, %lld lines %.2f ms\n",
                appends, small, static_cast<long long>(lines), large);
    std::printf("follow append ms: %.2f; ratio: %.2f\n", large, large / small);
    return 0;
}

/// Measures one file size; non-zero when a measured process failed or a count differs.
int benchSize(qint64 lines, int runs)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("TQ_01_20260101.DAT");
    QElapsedTimer clock;
    clock.start();
    if (!writeBenchFile(path, lines)) {
        std::printf("could not write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("file: %lld lines, %.0f MB, written in %.1f s\n", static_cast<long long>(lines),
                QFile(path).size() / 1e6, clock.nsecsElapsed() / 1e9);

    std::vector<double> wcTimes, parseTimes, parsePeaks, viewTimes, viewPeaks, replots;
    for (int run = 0; run < runs; ++run) {
        // The three paths in turn, so a slower spell of the machine weighs on all of them.
        const std::vector<double> wc = inChild([&] {
            QElapsedTimer timer;
            timer.start();
            const std::string command = "wc -l '" + path.toStdString() + "' > /dev/null";
            const int status = std::system(command.c_str());
            return std::vector<double>{timer.nsecsElapsed() / 1e9, double(status)};
        });
        const std::vector<double> parse = inChild([&] {
            QElapsedTimer timer;
            timer.start();
            const ParseResult result = tightParse(path);
            // The clock stops with the values stored, as the viewer's stops with its chart
            // painted: the checksum pass is no part of loading.
            const double seconds = timer.nsecsElapsed() / 1e9;
            return std::vector<double>{seconds, peakMegabytes(), double(result.lines()),
                                       parseChecksum(result)};
        });
        const std::vector<double> view = inChild([&] {
            return onViewer(folder, [&](frmGV_Main& window) {
                QElapsedTimer timer;
                timer.start();
                const bool loaded = window.LoadDataFile(path);
                window.repaint(); // the first painted chart
                const double seconds = timer.nsecsElapsed() / 1e9;
                const double peak = peakMegabytes();
                std::vector<double> replot;
                for (int i = 0; i < 7; ++i) {
                    QElapsedTimer one;
                    one.start();
                    window.chart()->plot()->replot();
                    replot.push_back(one.nsecsElapsed() / 1e6);
                }
                const int charted = window.chart()->plot()->graph(0)->dataCount();
                return std::vector<double>{seconds,        peak,
                                           median(replot), double(window.data().loadedCount()),
                                           double(loaded), double(charted)};
            });
        });
        if (wc.size() < 1 || parse.size() < 3 || view.size() < 6) {
            std::printf("a measured process failed\n");
            return 1;
        }
        if (parse[2] != double(lines) || view[3] != double(lines) || view[4] != 1) {
            std::printf("line counts differ: parse %.0f, viewer %.0f of %lld\n", parse[2], view[3],
                        static_cast<long long>(lines));
            return 1;
        }
        // Every point reaches the chart: a chart that refused the size would stay blank.
        if (view[5] != double(lines)) {
            std::printf("the chart holds %.0f of %lld points\n", view[5],
                        static_cast<long long>(lines));
            return 1;
        }
        wcTimes.push_back(wc[0]);
        parseTimes.push_back(parse[0]);
        parsePeaks.push_back(parse[1]);
        viewTimes.push_back(view[0]);
        viewPeaks.push_back(view[1]);
        replots.push_back(view[2]);
        std::printf("run %d: wc -l %.2f s; tight parse %.2f s, %.0f MB; viewer %.2f s, %.0f MB, "
                    "replot %.1f ms\n",
                    run + 1, wc[0], parse[0], parse[1], view[0], view[1], view[2]);
    }
    const double parseS = median(parseTimes), viewS = median(viewTimes);
    const double parseMB = median(parsePeaks), viewMB = median(viewPeaks);
    std::printf("medians: wc -l %.2f s; tight parse %.2f s, %.0f MB; viewer %.2f s, %.0f MB\n",
                median(wcTimes), parseS, parseMB, viewS, viewMB);
    std::printf("viewer / tight parse: time %.2f, peak memory %.2f; viewer / wc -l: %.2f\n",
                viewS / parseS, viewMB / parseMB, viewS / median(wcTimes));
    std::printf("viewer load ratio: %.2f; peak MB: %.0f; replot ms: %.1f; lines: %lld\n",
                viewS / parseS, viewMB, median(replots), static_cast<long long>(lines));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qint64 lines = 10'000'000;
    int runs = 3;
    bool large = false;
    bool followOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--follow-only") == 0)
            followOnly = true;
        if (std::strcmp(argv[i], "--large") == 0)
            large = true;
        if (i + 1 < argc && std::strcmp(argv[i], "--lines") == 0)
            lines = std::atoll(argv[i + 1]);
        if (i + 1 < argc && std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (const int failed = benchFollow(lines))
        return failed;
    if (followOnly)
        return 0;
    if (const int failed = benchSize(lines, runs))
        return failed;
    return large ? benchSize(40'000'000, runs) : 0;
}
