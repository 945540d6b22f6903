// The viewer's main window following a file being recorded, and its two cursors.
#include "AppDir.h"
#include "ChartGraph.h"
#include "ChartWidget.h"
#include "CursorReadout.h"
#include "FileBytes.h"
#include "ViewerSettings.h"
#include "frmGV_Main.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>
#include <sys/stat.h>

namespace {

// Checks the viewer's main window in two areas: following a data file while lines are appended to
// it, and the A/B chart cursors with their text read-out. Each test slot gets a new Viewer from
// init. Its dialogs return without opening and its messages are collected in a list, so errors can
// be checked without blocking. Data files hold tab-separated date, time, SV, PV and MV lines made
// by minuteLines, written into a temporary directory and loaded through load(). Tests then change
// the file and call followRead directly instead of waiting for the watcher or timer. Cursors are
// placed by mouse clicks and checked through the read-out string and the labelled items on the
// QCustomPlot.
class Viewer : public frmGV_Main
{
public:
    // Holds each text given to showMessage, in order. Tests check that it stays empty when nothing
    // should be reported, or that it holds exactly one entry for a failed load.
    QStringList messages;

protected:
    // Returns 0 at once instead of running the dialog, so no modal loop can stall a test.
    int runDialog(QDialog*) override { return 0; }
    void showMessage(const QString& text) override { messages << text; }
};

/// Lines one minute apart from 10:00:00 on: SV 30, PV 20 + i/2 (point `gap` holds 1E+308),
/// MV i.
QByteArray minuteLines(int first, int count, int gap = -1)
{
    QByteArray bytes;
    for (int i = first; i < first + count; ++i) {
        // Point i is i minutes after 10:00, so i = 7 gives 10:07:00.
        const QTime time = QTime(10, 0).addSecs(60 * i);
        // For example, i = 3 with no gap gives "2011-03-17\t10:03:00\t30\t21.5\t3\r\n", since PV
        // is 20 + 3 * 0.5.
        bytes += "2011-03-17\t" + time.toString("HH:mm:ss").toLatin1() + "\t30\t" +
                 (i == gap ? QByteArray("1E+308") : QByteArray::number(20 + i * 0.5)) + "\t" +
                 QByteArray::number(i) + "\r\n";
    }
    return bytes;
}

void appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Append mode puts the bytes after what the viewer has already read. A failed QVERIFY here
    // only returns from this helper.
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

ChartGraph* pvGraph(frmGV_Main* viewer)
{
    // Graph 0 is the one the tests read PV from, e.g. valueAt(7) == 23.5; the cast assumes every
    // graph on the plot is a ChartGraph.
    return static_cast<ChartGraph*>(viewer->chart()->plot()->graph(0));
}

/// About 2 MB of lines: more than a 1 MB memory limit lets a read take at once.
QByteArray twoMegabytes()
{
    QByteArray bytes;
    // Adds 100 lines at a time until the size reaches 2 << 20 (2,097,152) bytes, so the result
    // slightly exceeds that.
    for (int i = 0; bytes.size() < (2 << 20); i += 100)
        bytes += minuteLines(i, 100);
    return bytes;
}

/// The key of the vertical line labelled "A" or "B" on the chart, NaN when none is shown.
double cursorLineAt(ChartWidget* chart, const QString& name)
{
    QCustomPlot* plot = chart->plot();
    // Only a visible QCPItemText with exactly this text counts, so a hidden label reads as NaN,
    // the same as no label.
    for (int i = 0; i < plot->itemCount(); ++i) {
        auto* text = qobject_cast<QCPItemText*>(plot->item(i));
        if (text && text->visible() && text->text() == name)
            return text->position->key();
    }
    return qQNaN();
}

} // namespace

// QtTest runs init before and cleanup after every slot, and runs each _data slot's rows through
// its slot of the same name.
class TestGViewFollow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void followsAppendedLines();
    void partialLineWaitsForItsEnd();
    void viewStaysWhenTheRangeEndedEarlier();
    void shrunkOrReplacedFileIsLoadedAfresh_data();
    void shrunkOrReplacedFileIsLoadedAfresh();
    void vanishedFileIsWaitedFor();
    void followOffReadsNothing();
    void arraysThatMoveAreHandedOnAgain();
    void automaticScalesTakeInTheEndOnly();
    void readsWaitForAnOpenDialog();
    void openDuringALoadWaitsForItsEnd();
    void failedLoadKeepsTheFileShown_data();
    void failedLoadKeepsTheFileShown();
    void failuresInARowStopFollowing_data();
    void failuresInARowStopFollowing();

    void cursorReadout_data();
    void cursorReadout();
    void cursorDifferencesKeepTheValuesDecimals_data();
    void cursorDifferencesKeepTheValuesDecimals();
    void cursorsSurviveRangeChanges();
    void cursorsOffClearThem();

private:
    // Writes the bytes to the one fixed data path and loads them; returns that path, or an empty
    // string when LoadDataFile fails.
    QString load(const QByteArray& bytes);
    // Clicks inside the plot near a point's key; the left button places cursor A and the right
    // button cursor B.
    void clickPoint(int point, Qt::MouseButton button);

    // One temporary directory for the whole test object. It serves as the application directory
    // and holds the data files, and is deleted with the object.
    QTemporaryDir m_dir;
    // Owned here: init creates it and cleanup deletes it.
    Viewer* m_viewer = nullptr;
    QString m_path;
};

void TestGViewFollow::init()
{
    // Points the application directory at the temporary one, so the settings a window reads and
    // writes go there; cleanup removes the CFG folder under it afterwards.
    AppDir::init({"TQ_GView", "--appdir", m_dir.path()});
    m_viewer = new Viewer;
    m_viewer->resize(1000, 700);
    m_viewer->show();
    // Mouse clicks and chart grabs need the window to be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
}

void TestGViewFollow::cleanup()
{
    // The limits are static, so a limit a test sets would outlive its viewer; -1 is the value that
    // makes reads work again in the follow tests' mend step too.
    ViewerData::setMemoryLimit(-1);
    ViewerData::setLineLimit(-1);
    delete m_viewer;
    m_viewer = nullptr;
    QFile::remove(m_path);
    QDir(m_dir.filePath("CFG")).removeRecursively();
}

QString TestGViewFollow::load(const QByteArray& bytes)
{
    // Every test uses this same file name, so cleanup removes a single path.
    m_path = m_dir.filePath("TQ_01_20110317.DAT");
    writeFileBytes(m_path, bytes);
    if (!m_viewer->LoadDataFile(m_path))
        return {};
    return m_path;
}

void TestGViewFollow::clickPoint(int point, Qt::MouseButton button)
{
    QCustomPlot* plot = m_viewer->chart()->plot();
    // A little beside the point: the cursor snaps to the nearest one.
    const int x = int(std::lround(plot->xAxis->coordToPixel(point + 0.3)));
    // The middle of the axis rect keeps the click inside the plot area whatever the value scale.
    const int y = plot->axisRect()->center().y();
    QTest::mouseClick(plot, button, Qt::NoModifier, QPoint(x, y));
}

void TestGViewFollow::followsAppendedLines()
{
    QVERIFY(!load(minuteLines(0, 5)).isEmpty());
    // The short and long command names must give the same action.
    QAction* follow = m_viewer->command("GF");
    QCOMPARE(follow, m_viewer->command("mGraphFollow"));
    QVERIFY(follow->isCheckable() && !follow->isChecked());
    QCOMPARE(follow->shortcut(), QKeySequence("Ctrl+L"));
    follow->trigger();
    // Turning follow on starts the polling timer.
    QVERIFY(m_viewer->findChild<QTimer*>("tmrFollow")->isActive());

    // Picked up without being asked: by the watcher or, at the latest, by the timer.
    appendBytes(m_path, minuteLines(5, 3));
    // Allows up to 10 seconds because the read is left to the file watcher or the timer.
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->data().loadedCount(), 8, 10000);
    QCOMPARE(m_viewer->data().viewCount(), 8);
    QCOMPARE(m_viewer->data().selectedEnd(), QString("2011-03-17 10:07:00"));
    QCOMPARE(pvGraph(m_viewer)->dataCount(), 8);
    // Point 7's PV is 20 + 7 * 0.5 = 23.5.
    QCOMPARE(pvGraph(m_viewer)->valueAt(7), 23.5);
    // The chart shows the new end.
    QCOMPARE(m_viewer->chart()->plot()->xAxis->range().upper, 7.0);

    // A line with a field too many is skipped, as a load skips it; the next one is read.
    appendBytes(m_path, "2011-03-17\t10:08:00\t30\t24\t8\textra\r\n" + minuteLines(9, 1));
    // A direct call reads now instead of waiting for the watcher or timer.
    m_viewer->followRead();
    // 8 earlier lines, the bad 10:08 line skipped and the 10:09 line read give 9, so index 8 holds
    // 10:09:00.
    QCOMPARE(m_viewer->data().loadedCount(), 9);
    QCOMPARE(m_viewer->data().timestampText(8), QString("2011-03-17 10:09:00"));
    QCOMPARE(pvGraph(m_viewer)->dataCount(), 9);
    // Skipping the bad line must not raise a message.
    QVERIFY(m_viewer->messages.isEmpty());
}

void TestGViewFollow::partialLineWaitsForItsEnd()
{
    QVERIFY(!load(minuteLines(0, 3)).isEmpty());
    m_viewer->command("GF")->trigger();
    const QByteArray line = minuteLines(3, 1);
    // The first 15 bytes stop inside the time field and have no line end.
    appendBytes(m_path, line.left(15));
    m_viewer->followRead();
    // Until its end arrives, the partial line is neither counted nor drawn.
    QCOMPARE(m_viewer->data().loadedCount(), 3);
    QCOMPARE(pvGraph(m_viewer)->dataCount(), 3);
    appendBytes(m_path, line.mid(15));
    m_viewer->followRead();
    QCOMPARE(m_viewer->data().loadedCount(), 4);
    // Once completed, point 3 reads PV 21.5.
    QCOMPARE(m_viewer->data().value(ViewerData::PV, 3), 21.5);
    QCOMPARE(pvGraph(m_viewer)->dataCount(), 4);
}

void TestGViewFollow::viewStaysWhenTheRangeEndedEarlier()
{
    QVERIFY(!load(minuteLines(0, 6)).isEmpty());
    // The range covers points 1 to 3, so the view holds 3 of the 6 points.
    m_viewer->data().setSelectedRange("2011-03-17 10:01:00", "2011-03-17 10:03:00");
    m_viewer->ApplySelectedRange();
    QCOMPARE(m_viewer->data().viewCount(), 3);
    m_viewer->command("GF")->trigger();
    appendBytes(m_path, minuteLines(6, 4));
    m_viewer->followRead();
    QCOMPARE(m_viewer->data().loadedCount(), 10);
    // The range ended before the old end of the file, so appended lines are loaded (10 in all) but
    // not added to the view.
    QCOMPARE(m_viewer->data().viewCount(), 3);
    QCOMPARE(m_viewer->data().selectedEnd(), QString("2011-03-17 10:03:00"));
    QCOMPARE(pvGraph(m_viewer)->dataCount(), 3);
    // The view still starts at point 1, PV 20.5.
    QCOMPARE(pvGraph(m_viewer)->valueAt(0), 20.5);
    // latest() gives the newest loaded timestamp even though it lies outside the view.
    QCOMPARE(m_viewer->data().latest(), QString("2011-03-17 10:09:00"));
}

void TestGViewFollow::shrunkOrReplacedFileIsLoadedAfresh_data()
{
    // "how" picks the way the file changes, "after" is its new content and "count" the number of
    // lines expected after the read.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("count");
    // Truncated to 2 lines, smaller than the 6 loaded.
    QTest::newRow("truncated") << "truncate" << minuteLines(0, 2) << 2;
    // A separate 9-line file is renamed over the followed path.
    QTest::newRow("replaced by a larger file")
        << "rename" << minuteLines(20, 9) << 9;
    // The old content is overwritten from the start without truncating.
    QTest::newRow("rewritten in place, same size") << "rewrite" << minuteLines(30, 6) << 6;
}

void TestGViewFollow::shrunkOrReplacedFileIsLoadedAfresh()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, after);
    QFETCH(int, count);
    QVERIFY(!load(minuteLines(0, 6)).isEmpty());
    m_viewer->command("GF")->trigger();
    if (how == "rename") {
        const QString other = m_dir.filePath("next.DAT");
        writeFileBytes(other, after);
        // POSIX rename replaces the destination, so the path now names a different file.
        QVERIFY(::rename(QFile::encodeName(other), QFile::encodeName(m_path)) == 0);
    } else {
        // Opened ReadWrite, the write starts at offset 0 and overwrites the old bytes in place.
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (how == "truncate")
            QVERIFY(file.resize(0));
        QCOMPARE(file.write(after), after.size());
        if (how == "truncate")
            QVERIFY(file.resize(after.size()));
    }
    m_viewer->followRead();
    QCOMPARE(m_viewer->data().loadedCount(), count);
    QCOMPARE(pvGraph(m_viewer)->dataCount(), count);
    // The first point must come from the new content: its first 19 bytes with the tab turned into
    // a space, e.g. "2011-03-17 10:20:00" for the rename row.
    QCOMPARE(m_viewer->data().timestampText(0), QString::fromLatin1(after.left(19)).replace('\t', ' '));
    // A reload caused by a change does not turn following off.
    QVERIFY(m_viewer->command("GF")->isChecked());

    // Following goes on from the new file.
    appendBytes(m_path, minuteLines(50, 1));
    // The appended line is read onto the reloaded data, giving count + 1.
    m_viewer->followRead();
    QCOMPARE(m_viewer->data().loadedCount(), count + 1);
    QVERIFY(m_viewer->messages.isEmpty());
}

void TestGViewFollow::vanishedFileIsWaitedFor()
{
    QVERIFY(!load(minuteLines(0, 4)).isEmpty());
    m_viewer->command("GF")->trigger();
    QVERIFY(QFile::remove(m_path));
    // A single read of a missing file changes nothing, reports nothing and keeps following on.
    m_viewer->followRead();
    QCOMPARE(m_viewer->data().loadedCount(), 4);
    QVERIFY(m_viewer->messages.isEmpty());
    QVERIFY(m_viewer->command("GF")->isChecked());

    // Written again under the same name: read afresh.
    writeFileBytes(m_path, minuteLines(0, 2));
    // A file back at the same path is loaded afresh: 2 points, not the 4 kept.
    m_viewer->followRead();
    QCOMPARE(m_viewer->data().loadedCount(), 2);
    QVERIFY(m_viewer->messages.isEmpty());
}

void TestGViewFollow::followOffReadsNothing()
{
    QVERIFY(!load(minuteLines(0, 4)).isEmpty());
    // With follow off, the poll timer never starts after a load.
    QVERIFY(!m_viewer->findChild<QTimer*>("tmrFollow")->isActive());
    appendBytes(m_path, minuteLines(4, 2));
    // With follow off, a direct read call is ignored.
    m_viewer->followRead();
    QCOMPARE(m_viewer->data().loadedCount(), 4);

    // Switched on, it catches up at once; switched off again, it stops.
    m_viewer->command("GF")->trigger();
    // Turning follow on reads the 2 waiting lines at once, giving 6.
    QCOMPARE(m_viewer->data().loadedCount(), 6);
    m_viewer->command("GF")->trigger();
    QVERIFY(!m_viewer->findChild<QTimer*>("tmrFollow")->isActive());
    appendBytes(m_path, minuteLines(6, 2));
    m_viewer->followRead();
    QCOMPARE(m_viewer->data().loadedCount(), 6);
}

void TestGViewFollow::arraysThatMoveAreHandedOnAgain()
{
    // Far more lines than the load made room for: the arrays move while growing, and the chart
    // must draw from where they are now (the address sanitizer sees any read of the old place).
    QVERIFY(!load(minuteLines(0, 5)).isEmpty());
    m_viewer->command("GF")->trigger();
    for (int step = 0; step < 4; ++step) {
        // Each step appends 150 lines: step 0 adds minutes 5 to 154 and step 3 ends at minute 604,
        // so 605 points in all.
        appendBytes(m_path, minuteLines(5 + 150 * step, 150));
        m_viewer->followRead();
        QCOMPARE(pvGraph(m_viewer)->dataCount(), 5 + 150 * (step + 1));
        // Grabbing forces a full repaint from the arrays the chart now holds.
        QVERIFY(!m_viewer->chart()->grab().isNull());
    }
    // Point 604's PV is 20 + 302 = 322.
    QCOMPARE(pvGraph(m_viewer)->valueAt(604), 20 + 604 * 0.5);
    QCOMPARE(m_viewer->chart()->plot()->xAxis->range().upper, 604.0);
}

void TestGViewFollow::automaticScalesTakeInTheEndOnly()
{
    // Scales left to the data (an empty stored Y1 minimum).
    delete m_viewer;
    ViewerSettings::ScaleTable scales;
    // The first cells are left empty so that the Y1 minimum is empty.
    scales.cells = {"", "", "", "", "", "0", "0", "0", "0"};
    QVERIFY(scales.save());
    init();
    QVERIFY(!load(minuteLines(0, 10)).isEmpty());
    m_viewer->command("GF")->trigger();
    QCPAxis* y1 = m_viewer->chart()->plot()->yAxis;
    // With PV between 20 and 24.5, the automatic Y1 maximum stays well under 100.
    QVERIFY(y1->range().upper < 100);

    // A higher PV at the end in view widens Y1.
    appendBytes(m_path, "2011-03-17\t10:10:00\t30\t500\t10\r\n");
    m_viewer->followRead();
    // The appended PV of 500 lies in view at the end, so Y1 grows to take it in.
    QVERIFY(y1->range().upper >= 500);

    // Zoomed into earlier points, the user's scales stay.
    m_viewer->chart()->plot()->xAxis->setRange(2, 5);
    y1->setRange(20, 30);
    appendBytes(m_path, "2011-03-17\t10:11:00\t30\t900\t11\r\n");
    m_viewer->followRead();
    // The point joins the view (12 points), yet neither axis range moves.
    QCOMPARE(m_viewer->data().viewCount(), 12);
    QCOMPARE(y1->range(), QCPRange(20, 30));
    QCOMPARE(m_viewer->chart()->plot()->xAxis->range(), QCPRange(2, 5));
}

void TestGViewFollow::readsWaitForAnOpenDialog()
{
    QVERIFY(!load(minuteLines(0, 4)).isEmpty());
    m_viewer->command("GF")->trigger();
    appendBytes(m_path, minuteLines(4, 2));
    // A dialog such as the data list reads the data while it is open.
    QDialog dialog(m_viewer);
    // While a modal dialog is active, followRead must not change the data the dialog may be
    // reading.
    dialog.setModal(true);
    dialog.show();
    QCOMPARE(QApplication::activeModalWidget(), &dialog);
    m_viewer->followRead();
    // The read is deferred: still 4 points.
    QCOMPARE(m_viewer->data().loadedCount(), 4);
    dialog.close();
    m_viewer->followRead();
    // With the dialog closed, the next read takes in the 2 waiting lines.
    QCOMPARE(m_viewer->data().loadedCount(), 6);
}

void TestGViewFollow::openDuringALoadWaitsForItsEnd()
{
    // A file dropped while another loads: its deferred load fires inside the running one's
    // progress, and must wait for that load to end instead of being overwritten by it.
    const QString other = m_dir.filePath("other.DAT");
    writeFileBytes(other, minuteLines(40, 3));
    auto* timer = m_viewer->findChild<QTimer*>("tmrDataLoad");
    // An interval of 0 lets the deferred open fire at the first event processing, which happens
    // inside the synchronous load below.
    timer->setInterval(0);
    m_viewer->openDataFile(other);
    // LoadDataFile runs to its end first, so the 7 lines are shown before the deferred file
    // replaces them.
    QVERIFY(!load(minuteLines(0, 7)).isEmpty());
    QCOMPARE(m_viewer->data().loadedCount(), 7);
    // Then the deferred file's 3 lines take over, and the status bar, graph and recent-files list
    // all name it.
    QTRY_COMPARE(m_viewer->data().loadedCount(), 3);
    QCOMPARE(m_viewer->statusPanel(1), QDir::toNativeSeparators(other));
    QCOMPARE(pvGraph(m_viewer)->dataCount(), 3);
    QCOMPARE(m_viewer->recentFiles().value(0), other);
    QFile::remove(other);
}

void TestGViewFollow::failedLoadKeepsTheFileShown_data()
{
    // true makes the other file a FIFO; false makes it a 2 MB regular file loaded under a 1 MB
    // limit.
    QTest::addColumn<bool>("fifo"); // else a file too large for the memory left
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO named .DAT") << true << "Not a regular file";
    QTest::newRow("out of memory") << false << "Out of memory";
}

void TestGViewFollow::failedLoadKeepsTheFileShown()
{
    QFETCH(bool, fifo);
    QFETCH(QString, reason);
    QVERIFY(!load(minuteLines(0, 4)).isEmpty());
    const QString other = m_dir.filePath("x.DAT");
    if (fifo) {
        // A FIFO with a .DAT name looks like a data file but is not a regular one.
        QCOMPARE(mkfifo(QFile::encodeName(other).constData(), 0600), 0);
    } else {
        writeFileBytes(other, twoMegabytes());
        // 1 << 20 is 1,048,576 bytes, below the file's size of about 2 MB.
        ViewerData::setMemoryLimit(1 << 20);
    }
    m_viewer->openDataFile(other);
    // The open is deferred, so the test waits for its single message.
    QTRY_COMPARE(m_viewer->messages.size(), 1);
    QCOMPARE(m_viewer->messages.first(),
             QDir::toNativeSeparators(other) + QLatin1Char('\n') + reason);
    // The failed open leaves the earlier file's data, path, status text and graph as they were.
    QCOMPARE(m_viewer->data().loadedCount(), 4);
    QCOMPARE(m_viewer->data().loadedPath(), m_path);
    QCOMPARE(m_viewer->statusPanel(1), QDir::toNativeSeparators(m_path));
    QCOMPARE(pvGraph(m_viewer)->dataCount(), 4);
    QFile::remove(other);
}

void TestGViewFollow::failuresInARowStopFollowing_data()
{
    // failure 0 removes the file, 1 replaces it with a FIFO, 2 exceeds the memory limit and 3
    // exceeds the line limit.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("reason");
    // The line-limit row stops after a single failed read; the others after 3.
    QTest::addColumn<int>("stopsAfter"); // failed reads in a row
    QTest::newRow("file gone") << 0 << "No such file or directory" << 3;
    QTest::newRow("replaced by a FIFO") << 1 << "Not a regular file" << 3;
    QTest::newRow("out of memory") << 2 << "Out of memory" << 3;
    QTest::newRow("line limit") << 3 << "Too many lines" << 1;
}

void TestGViewFollow::failuresInARowStopFollowing()
{
    QFETCH(int, failure);
    QFETCH(QString, reason);
    QFETCH(int, stopsAfter);
    QVERIFY(!load(minuteLines(0, 4)).isEmpty());
    m_viewer->command("GF")->trigger();
    QVERIFY(m_viewer->command("GF")->isChecked());
    const auto fail = [&] {
        if (failure == 3) {
            // The limit is one above the loaded count, e.g. 5 for 4 points, and two lines are
            // appended, so the read would need 6.
            ViewerData::setLineLimit(m_viewer->data().loadedCount() + 1);
            appendBytes(m_path, minuteLines(100, 2));
            return;
        }
        if (failure == 2) {
            // The 2 MB are appended first, then the 1 MB limit makes the read of them fail.
            appendBytes(m_path, twoMegabytes());
            ViewerData::setMemoryLimit(1 << 20);
            return;
        }
        // Rows 0 and 1 remove the file; row 1 then puts a FIFO at the same path.
        QVERIFY(QFile::remove(m_path));
        if (failure == 1)
            QCOMPARE(mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    };
    const auto mend = [&] {
        // Lifting both limits lets rows 2 and 3 read their appended lines; rows 0 and 1 also get a
        // regular 4-line file back.
        ViewerData::setMemoryLimit(-1);
        ViewerData::setLineLimit(-1);
        if (failure < 2) {
            QFile::remove(m_path);
            writeFileBytes(m_path, minuteLines(0, 4));
        }
    };

    // Failures short of the limit, then a good read: the count starts again.
    if (stopsAfter > 1) {
        fail();
        // fail() itself reads nothing, so these stopsAfter - 1 reads all fail while staying one
        // short of stopping.
        for (int i = 1; i < stopsAfter; ++i)
            m_viewer->followRead();
        QVERIFY(m_viewer->command("GF")->isChecked());
        mend();
        // This good read resets the run of failures; with row 2 it also takes in the 2 MB, hence
        // count >= 4 below.
        m_viewer->followRead();
    }
    const int count = m_viewer->data().loadedCount();
    QVERIFY(count >= 4);
    const int drawn = pvGraph(m_viewer)->dataCount();
    QCOMPARE(drawn, m_viewer->data().viewCount());

    // A fresh run of failures must take the full stopsAfter reads; for the line-limit row the loop
    // does not run.
    fail();
    for (int i = 1; i < stopsAfter; ++i)
        m_viewer->followRead();
    QVERIFY(m_viewer->command("GF")->isChecked());
    // Below the limit, failures show nothing in the status bar.
    QVERIFY(m_viewer->statusBar()->currentMessage().isEmpty());
    m_viewer->followRead();
    // The read that reaches the limit turns following off and puts the reason in the status bar,
    // not in a message box.
    QVERIFY(!m_viewer->command("GF")->isChecked());
    QVERIFY(m_viewer->statusBar()->currentMessage().contains(reason));
    QVERIFY(m_viewer->messages.isEmpty());
    // Failed reads leave the loaded and drawn points unchanged.
    QCOMPARE(m_viewer->data().loadedCount(), count);
    QCOMPARE(pvGraph(m_viewer)->dataCount(), drawn);

    // Off means off: no more reads, even once the file can be read again.
    mend();
    // This wait is longer than one poll, so a timer still running would have read the mended file.
    QTest::qWait(frmGV_Main::FollowPollMs + 200);
    QCOMPARE(m_viewer->data().loadedCount(), count);
    // Turned on again by the user, it reads at once and the reason goes.
    m_viewer->command("GF")->trigger();
    QVERIFY(m_viewer->statusBar()->currentMessage().isEmpty());
    QVERIFY(m_viewer->data().loadedCount() >= 4);
}

void TestGViewFollow::cursorReadout_data()
{
    // a and b are the point indices that A and B are clicked on; -1 leaves that cursor unset.
    QTest::addColumn<int>("mode"); // 0 Date/Time, 1 Time, 2 Elapsed
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("expected");
    const QString gapA = "A 2011-03-17 10:02:00  PV 1E+308  SV 30  MV 2";
    // B-A is 4 minutes and PV 23 - 21 = 2, so the rate is 2 / 4 = 0.5 per minute.
    QTest::newRow("A before B")
        << 0 << 2 << 6
        << "A 2011-03-17 10:02:00  PV 21  SV 30  MV 2   |   "
           "B 2011-03-17 10:06:00  PV 23  SV 30  MV 6   |   "
           "B-A 0:04:00  PV 2  SV 0  MV 4  PV/min 0.5";
    // Differences are always B minus A: -8 minutes and PV 20.5 - 24.5 = -4 give a rate of 0.5.
    QTest::newRow("B before A, time labels")
        << 1 << 9 << 1
        << "A 10:09:00  PV 24.5  SV 30  MV 9   |   B 10:01:00  PV 20.5  SV 30  MV 1   |   "
           "B-A -0:08:00  PV -4  SV 0  MV -8  PV/min 0.5";
    // In elapsed mode the first point shows 0 and B shows the time since it.
    QTest::newRow("elapsed labels")
        << 2 << 0 << 9
        << "A 0  PV 20  SV 30  MV 0   |   B 0:09:00  PV 24.5  SV 30  MV 9   |   "
           "B-A 0:09:00  PV 4.5  SV 0  MV 9  PV/min 0.5";
    // Zero time between the cursors leaves the rate as "---".
    QTest::newRow("both on one point")
        << 0 << 4 << 4
        << "A 2011-03-17 10:04:00  PV 22  SV 30  MV 4   |   "
           "B 2011-03-17 10:04:00  PV 22  SV 30  MV 4   |   "
           "B-A 0:00:00  PV 0  SV 0  MV 0  PV/min ---";
    // With one cursor only, the unset one reads "---" and no B-A part follows.
    QTest::newRow("A only") << 0 << 3 << -1
                            << "A 2011-03-17 10:03:00  PV 21.5  SV 30  MV 3   |   B ---";
    QTest::newRow("B only") << 0 << -1 << 5
                            << "A ---   |   B 2011-03-17 10:05:00  PV 22.5  SV 30  MV 5";
}

void TestGViewFollow::cursorReadout()
{
    QFETCH(int, mode);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, expected);
    QVERIFY(!load(minuteLines(0, 10)).isEmpty());
    // The order matches the mode column: 0 date/time, 1 time, 2 elapsed.
    const char* modes[] = {"mGraphTimeDT", "mGraphTimeT", "mGraphTimeRT"};
    // The time mode is set before the cursors are turned on, so the read-out uses its labels.
    m_viewer->command(modes[mode])->trigger();
    QAction* cursors = m_viewer->command("GK");
    QCOMPARE(cursors, m_viewer->command("mGraphCursors"));
    QCOMPARE(cursors->shortcut(), QKeySequence("Ctrl+K"));
    cursors->trigger();
    auto* panel = m_viewer->findChild<QLabel*>("lblCursors");
    // Turning the cursors on shows the read-out panel.
    QVERIFY(panel->isVisible());

    if (a >= 0)
        clickPoint(a, Qt::LeftButton);
    if (b >= 0)
        clickPoint(b, Qt::RightButton);
    // cursorPoint gives -1 for a cursor not set.
    QCOMPARE(m_viewer->cursorPoint(0), a);
    QCOMPARE(m_viewer->cursorPoint(1), b);
    QCOMPARE(panel->text(), expected);
    // The panel and cursorReadout() must give the same text.
    QCOMPARE(m_viewer->cursorReadout(), expected);
    ChartWidget* chart = m_viewer->chart();
    if (a >= 0)
        QCOMPARE(cursorLineAt(chart, "A"), double(a));
    else
        QVERIFY(qIsNaN(cursorLineAt(chart, "A")));
    if (b >= 0)
        QCOMPARE(cursorLineAt(chart, "B"), double(b));
}

void TestGViewFollow::cursorDifferencesKeepTheValuesDecimals_data()
{
    // Point A at 10:00:00 and point B `seconds` later, each given as "SV\tPV\tMV".
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected"); // the B-A part of the read-out
    // 50.1 - 50 is shown as 0.1, using as many decimals as the values have, not the binary
    // remainder.
    QTest::newRow("50 to 50.1") << QByteArray("30\t50\t50") << QByteArray("30\t50.1\t50.1") << 60
                                << "B-A 0:01:00  PV 0.1  SV 0  MV 0.1  PV/min 0.1";
    QTest::newRow("negative") << QByteArray("30.5\t50.1\t-1.5") << QByteArray("30\t50\t-1.8") << 60
                              << "B-A 0:01:00  PV -0.1  SV -0.5  MV -0.3  PV/min -0.1";
    // B has the most decimals, 2 for PV and 3 for MV, so the differences keep them.
    QTest::newRow("decimals of B") << QByteArray("30\t1000\t0") << QByteArray("30\t1000.35\t0.125")
                                   << 60 << "B-A 0:01:00  PV 0.35  SV 0  MV 0.125  PV/min 0.35";
    // PV takes A's 2 decimals and MV takes B's 2: 0.05 and 1.35.
    QTest::newRow("decimals of A")
        << QByteArray("30\t100.05\t250") << QByteArray("30\t100.1\t251.35") << 60
        << "B-A 0:01:00  PV 0.05  SV 0  MV 1.35  PV/min 0.05";
    // 3 - (-7) = 10 over 2 minutes gives a rate of 5.
    QTest::newRow("integers") << QByteArray("1000\t-7\t123456789")
                              << QByteArray("998\t3\t123456790") << 120
                              << "B-A 0:02:00  PV 10  SV -2  MV 1  PV/min 5";
    // Values in exponent form give differences in exponent form, and 0 seconds gives a rate of
    // "---".
    QTest::newRow("exponent forms") << QByteArray("1E+20\t1.0001E-05\t5.0001E-05")
                                    << QByteArray("3E+20\t1.0003E-05\t5.0004E-05") << 0
                                    << "B-A 0:00:00  PV 2E-09  SV 2E+20  MV 3E-09  PV/min ---";
    // 1 over 3 minutes is shown with three decimals as 0.333.
    QTest::newRow("rate of a third") << QByteArray("30\t20\t0") << QByteArray("30\t21\t0") << 180
                                     << "B-A 0:03:00  PV 1  SV 0  MV 0  PV/min 0.333";
    // -2 over 7 minutes is about -0.2857, shown as -0.286.
    QTest::newRow("falling rate") << QByteArray("30\t22\t0") << QByteArray("30\t20\t0") << 420
                                  << "B-A 0:07:00  PV -2  SV 0  MV 0  PV/min -0.286";
}

void TestGViewFollow::cursorDifferencesKeepTheValuesDecimals()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    const QByteArray timeB = QTime(10, 0).addSecs(seconds).toString("HH:mm:ss").toLatin1();
    QVERIFY(!load("2011-03-17\t10:00:00\t" + a + "\r\n2011-03-17\t" + timeB + "\t" + b + "\r\n")
                 .isEmpty());
    // The read-out is built straight from the data for points 0 and 1, with no clicks, and only
    // its B-A part is compared.
    const QString text = CursorReadout::text(m_viewer->data(), 0, 1);
    QCOMPARE(text.mid(text.indexOf("B-A ")), expected);
}

void TestGViewFollow::cursorsSurviveRangeChanges()
{
    // Point 7 holds PV 1E+308, so B shows that value and the PV difference and rate read "---".
    QVERIFY(!load(minuteLines(0, 10, 7)).isEmpty());
    m_viewer->command("GK")->trigger();
    // The cross line and the cursors can be on together.
    m_viewer->command("GL")->trigger();
    clickPoint(3, Qt::LeftButton);
    clickPoint(7, Qt::RightButton);
    QCOMPARE(m_viewer->cursorReadout(),
             QString("A 2011-03-17 10:03:00  PV 21.5  SV 30  MV 3   |   "
                     "B 2011-03-17 10:07:00  PV 1E+308  SV 30  MV 7   |   "
                     "B-A 0:04:00  PV ---  SV 0  MV 4  PV/min ---"));

    // A narrower range keeps both on their points, at their new positions.
    m_viewer->data().setSelectedRange("2011-03-17 10:02:00", "2011-03-17 10:08:00");
    m_viewer->ApplySelectedRange();
    // From 10:02 the view starts at point 2, so point 3 is drawn at key 1 and point 7 at key 5,
    // while A still reads 10:03:00.
    QCOMPARE(cursorLineAt(m_viewer->chart(), "A"), 1.0);
    QCOMPARE(cursorLineAt(m_viewer->chart(), "B"), 5.0);
    QVERIFY(m_viewer->cursorReadout().startsWith("A 2011-03-17 10:03:00"));

    // A range without A's point hides A; A is back with its point.
    m_viewer->data().setSelectedRange("2011-03-17 10:05:00", "2011-03-17 10:09:00");
    m_viewer->ApplySelectedRange();
    QVERIFY(qIsNaN(cursorLineAt(m_viewer->chart(), "A")));
    QVERIFY(m_viewer->cursorReadout().startsWith("A ---   |   B 2011-03-17 10:07:00"));
    m_viewer->data().setSelectedRange("2011-03-17 10:00:00", "2011-03-17 10:09:00");
    // Widened again, A is shown at its own point, key 3.
    m_viewer->ApplySelectedRange();
    QCOMPARE(cursorLineAt(m_viewer->chart(), "A"), 3.0);

    // Following keeps them where they are.
    m_viewer->command("GF")->trigger();
    appendBytes(m_path, minuteLines(10, 5));
    m_viewer->followRead();
    // Five appended points grow the view to 15, and both cursors keep their keys.
    QCOMPARE(m_viewer->data().viewCount(), 15);
    QCOMPARE(cursorLineAt(m_viewer->chart(), "A"), 3.0);
    QCOMPARE(cursorLineAt(m_viewer->chart(), "B"), 7.0);
}

void TestGViewFollow::cursorsOffClearThem()
{
    QVERIFY(!load(minuteLines(0, 10)).isEmpty());
    // While off, clicks set nothing.
    clickPoint(4, Qt::LeftButton);
    // Clicks while the cursors are off place nothing.
    QCOMPARE(m_viewer->cursorPoint(0), -1);
    m_viewer->command("GK")->trigger();
    clickPoint(4, Qt::LeftButton);
    QCOMPARE(m_viewer->cursorPoint(0), 4);
    m_viewer->command("GK")->trigger();
    // Turning the cursors off clears A, removes its line, hides the panel and empties the
    // read-out.
    QCOMPARE(m_viewer->cursorPoint(0), -1);
    QVERIFY(qIsNaN(cursorLineAt(m_viewer->chart(), "A")));
    QVERIFY(!m_viewer->findChild<QLabel*>("lblCursors")->isVisible());
    QCOMPARE(m_viewer->cursorReadout(), QString());

    // A new load drops cursors set on the old file.
    m_viewer->command("GK")->trigger();
    clickPoint(4, Qt::LeftButton);
    // Loading a file, even with the cursors still on, drops the point set on the previous data.
    QVERIFY(!load(minuteLines(0, 3)).isEmpty());
    QCOMPARE(m_viewer->cursorPoint(0), -1);
}

QTEST_MAIN(TestGViewFollow)
#include "test_gview_follow.moc"
