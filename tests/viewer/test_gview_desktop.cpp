// The viewer opened from the desktop: the file named on the command line, a .DAT file dropped
// on the window, and the recent-files list under File (kept in CFG/GViewRecent.CFG).
#include "AppDir.h"
#include "ChartWidget.h"
#include "CommandLine.h"
#include "FileBytes.h"
#include "RecentFiles.h"
#include "frmGV_Main.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <memory>

namespace {

/// The window with its messages collected instead of shown.
class Viewer : public frmGV_Main
{
public:
    // Each text the window would have shown as a message box, in the order given. Tests check that
    // it stays empty or holds exactly one entry.
    QStringList messages;

protected:
    // Collects the text in place of a modal box, which would otherwise block the test until
    // someone closed it.
    void showMessage(const QString& text) override { messages << text; }
};

// Builds `count` CRLF-ended log lines one second apart from 10:00:00, each with three numbers that
// rise with the line index. For example, i = 2 gives "2011-03-17\t10:00:02\t22\t12\t2\r\n". Tests
// compare the count they asked for with `loadedCount()` to see which file was read.
QByteArray dataLines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes += "2011-03-17\t" + QTime(10, 0).addSecs(i).toString("HH:mm:ss").toLatin1() + "\t" +
                 QByteArray::number(20 + i) + "\t" + QByteArray::number(10 + i) + "\t" +
                 QByteArray::number(i) + "\r\n";
    }
    return bytes;
}

// Paths are compared in the form the window shows them in the status panel, messages and menu
// entries. QDir::toNativeSeparators turns slashes into backslashes on Windows and leaves other
// systems' paths as they are.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Each test function, and each data row, runs against its own temporary application folder set up
// by `init`. The window is built only when a test first asks for it.
class TestGViewDesktop : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recentAdded_data();
    void recentAdded();
    void recentRemoved_data();
    void recentRemoved();
    void recentLoad_data();
    void recentLoad();
    void recentSaveRoundTrip();
    void recentSaveToAnUnwritableFolder();

    void recentMenuFollowsLoads();
    void recentMenuKeepsTheNewestEight();
    void recentEntryOfAVanishedFile();
    void recentNamesTheFileThatWasOpened();
    void recentKeepsAnotherViewersEntries();

    void drops_data();
    void drops();
    void droppedDatFileLoads();
    void missingFileShowsTheMessage_data();
    void missingFileShowsTheMessage();
    void programOpensTheFileItIsGiven();

private:
    // Creates and shows the window on first use. After `m_viewer.reset()` the next call builds a
    // new window, which stands for a restart of the program.
    Viewer* viewer();
    // Writes `lines` data lines into the temporary folder under `name` and returns the file's
    // absolute path.
    QString dataFile(const QString& name, int lines = 5);
    // A file is not loaded at once: opening or dropping it starts the `tmrDataLoad` timer. The
    // load has finished once that timer has stopped.
    void waitForLoad();
    /// Drags the file onto the chart and drops it there, as a file manager does.
    bool dropFile(const QString& path);
    // The stored recent list, under the folder handed to `AppDir::init`.
    QString storePath() const { return m_dir->filePath("CFG/GViewRecent.CFG"); }
    // Found by object name, so the menu's object name must stay "mFileRecent".
    QMenu* recentMenu() { return viewer()->findChild<QMenu*>("mFileRecent"); }
    /// The recent menu's entries as "objectName|text".
    QStringList recentEntries();

    // Held by pointer so that `init` can make a fresh folder for every test and `cleanup` can
    // delete it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Created lazily by `viewer()`.
    std::unique_ptr<Viewer> m_viewer;
};

void TestGViewDesktop::init()
{
    // A new folder for each test, so a recent list stored by one test never shows up in the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Gives the program the same arguments a real start with `--appdir` would. The CFG folder, and
    // so `storePath()`, then lies inside the temporary folder.
    AppDir::init({"TQ_GView", "--appdir", m_dir->path()});
}

void TestGViewDesktop::cleanup()
{
    // The window goes first, so it is destroyed before the folder it reads and writes is removed.
    m_viewer.reset();
    m_dir.reset();
}

Viewer* TestGViewDesktop::viewer()
{
    // The window reads the stored list when it is built. Tests that store a list first must
    // therefore call this only after `RecentFiles::save`.
    if (!m_viewer) {
        m_viewer = std::make_unique<Viewer>();
        m_viewer->show();
    }
    return m_viewer.get();
}

QString TestGViewDesktop::dataFile(const QString& name, int lines)
{
    const QString path = m_dir->filePath(name);
    writeFileBytes(path, dataLines(lines));
    return path;
}

void TestGViewDesktop::waitForLoad()
{
    // The deferred load runs on this named timer.
    auto* timer = viewer()->findChild<QTimer*>("tmrDataLoad");
    QVERIFY(timer);
    // QTRY_VERIFY keeps processing events until the timer stops, which lets the timer fire and the
    // load run. It fails after its default timeout.
    QTRY_VERIFY(!timer->isActive());
}

bool TestGViewDesktop::dropFile(const QString& path)
{
    // The data carries a single local file URL, which is what a file manager puts on a drag.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QWidget* target = viewer()->chart();
    // The drag targets the middle of the chart.
    const QPoint at = target->rect().center();
    // The enter is sent before the drop, in the order a real drag-and-drop delivers them. Both
    // events must be accepted for the drop to count.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

QStringList TestGViewDesktop::recentEntries()
{
    QStringList entries;
    // Each entry is given as "objectName|text", with "|disabled" appended when the action is
    // greyed out. With no files, the only entry is "mFileRecentNone|(none)|disabled".
    for (QAction* action : recentMenu()->actions()) {
        entries << action->objectName() + "|" + action->text() +
                       (action->isEnabled() ? "" : "|disabled");
    }
    return entries;
}

// ---- the stored list -----------------------------------------------------------------------

void TestGViewDesktop::recentAdded_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("expected");

    // A list already at the cap of eight.
    const QStringList eight = {"/d/1", "/d/2", "/d/3", "/d/4", "/d/5", "/d/6", "/d/7", "/d/8"};
    QTest::newRow("first entry") << QStringList{} << "/d/a.DAT" << 8 << QStringList{"/d/a.DAT"};
    QTest::newRow("newest on top")
        << QStringList{"/d/a", "/d/b"} << "/d/c" << 8 << QStringList{"/d/c", "/d/a", "/d/b"};
    // A repeated path is moved to the top instead of appearing twice.
    QTest::newRow("a repeat moves to the top") << QStringList{"/d/a", "/d/b", "/d/c"} << "/d/c" << 8
                                               << QStringList{"/d/c", "/d/a", "/d/b"};
    // The path is cleaned before it is compared: "/d/x/..//./b.DAT" becomes "/d/b.DAT", so the
    // existing entry moves to the top.
    QTest::newRow("same file spelt otherwise")
        << QStringList{"/d/a.DAT", "/d/b.DAT"} << "/d/x/..//./b.DAT" << 8
        << QStringList{"/d/b.DAT", "/d/a.DAT"};
    // Paths are compared case-sensitively, so "/d/A.DAT" is a new entry.
    QTest::newRow("other case is another file")
        << QStringList{"/d/a.DAT"} << "/d/A.DAT" << 8 << QStringList{"/d/A.DAT", "/d/a.DAT"};
    // A relative path is resolved against the current directory and then cleaned.
    QTest::newRow("relative made absolute")
        << QStringList{} << "sub/./a.DAT" << 8
        << QStringList{QDir::cleanPath(QDir::currentPath() + "/sub/a.DAT")};
    // Adding a ninth path pushes out the bottom entry, "/d/8".
    QTest::newRow("ninth drops the oldest")
        << eight << "/d/9" << 8
        << QStringList{"/d/9", "/d/1", "/d/2", "/d/3", "/d/4", "/d/5", "/d/6", "/d/7"};
    // A repeat is taken out of the list before the new top entry is added, so the list keeps all
    // eight paths.
    QTest::newRow("a repeat at the cap drops none")
        << eight << "/d/8" << 8
        << QStringList{"/d/8", "/d/1", "/d/2", "/d/3", "/d/4", "/d/5", "/d/6", "/d/7"};
    // With a cap of 2 only "/d/z" and the former top "/d/a" remain.
    QTest::newRow("smaller cap") << QStringList{"/d/a", "/d/b", "/d/c"} << "/d/z" << 2
                                 << QStringList{"/d/z", "/d/a"};
    // The store holds one path per line, so a path containing a line break is refused and the list
    // is left as it was.
    QTest::newRow("a line break cannot be stored")
        << QStringList{"/d/a"} << "/d/two\nlines.DAT" << 8 << QStringList{"/d/a"};
    QTest::newRow("empty path adds nothing")
        << QStringList{"/d/a"} << "" << 8 << QStringList{"/d/a"};
}

void TestGViewDesktop::recentAdded()
{
    QFETCH(QStringList, list);
    QFETCH(QString, path);
    QFETCH(int, max);
    QFETCH(QStringList, expected);
    // Only the returned list is checked here; nothing is shown or stored.
    QCOMPARE(RecentFiles::added(list, path, max), expected);
}

void TestGViewDesktop::recentRemoved_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");

    const QStringList three = {"/d/a.DAT", "/d/b.DAT", "/d/c.DAT"};
    QTest::newRow("from the middle") << three << "/d/b.DAT" << QStringList{"/d/a.DAT", "/d/c.DAT"};
    // Cleaning turns "/d/./x/../c.DAT" into "/d/c.DAT", so that entry is the one removed.
    QTest::newRow("spelt otherwise")
        << three << "/d/./x/../c.DAT" << QStringList{"/d/a.DAT", "/d/b.DAT"};
    // A path that is not in the list, or an empty path, returns the list unchanged.
    QTest::newRow("not in the list") << three << "/d/z.DAT" << three;
    QTest::newRow("the only entry") << QStringList{"/d/a.DAT"} << "/d/a.DAT" << QStringList{};
    QTest::newRow("empty path") << three << "" << three;
}

void TestGViewDesktop::recentRemoved()
{
    QFETCH(QStringList, list);
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    QCOMPARE(RecentFiles::removed(list, path), expected);
}

void TestGViewDesktop::recentLoad_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("expected");

    // A missing store and an empty store both load as an empty list.
    QTest::newRow("missing file") << false << QByteArray() << 8 << QStringList{};
    QTest::newRow("empty file") << true << QByteArray() << 8 << QStringList{};
    QTest::newRow("as written") << true << QByteArray("/d/a.DAT\r\n/d/b.DAT\r\n") << 8
                                << QStringList{"/d/a.DAT", "/d/b.DAT"};
    // Empty lines and lines of spaces only are skipped.
    QTest::newRow("blank lines dropped")
        << true << QByteArray("\r\n/d/a.DAT\r\n   \r\n/d/b.DAT\r\n\r\n") << 8
        << QStringList{"/d/a.DAT", "/d/b.DAT"};
    // "/d/./a" cleans to "/d/a", which is already listed, so the later copy is dropped and the
    // first keeps its place.
    QTest::newRow("repeats dropped") << true << QByteArray("/d/a\r\n/d/b\r\n/d/./a\r\n/d/c\r\n")
                                     << 8 << QStringList{"/d/a", "/d/b", "/d/c"};
    // LF line ends are accepted, and so is a last line with no line end.
    QTest::newRow("LF line ends, no last end")
        << true << QByteArray("/d/a\n/d/b") << 8 << QStringList{"/d/a", "/d/b"};
    QByteArray ten;
    for (int i = 1; i <= 10; ++i)
        ten += "/d/" + QByteArray::number(i) + "\r\n";
    // The store is read from the top, newest first, so the first eight lines of ten are kept.
    QTest::newRow("cut at the cap")
        << true << ten << 8
        << QStringList{"/d/1", "/d/2", "/d/3", "/d/4", "/d/5", "/d/6", "/d/7", "/d/8"};
    // Only "/d/a.DAT" survives: lines with control bytes, a relative path, invalid UTF-8 and an
    // embedded NUL are all dropped. The explicit length of 7 keeps the NUL in the byte array.
    QTest::newRow("damaged") << true
                             << QByteArray(
                                    "\x01\x02garbage\r\nrelative.DAT\r\n/d/a.DAT\r\n\xff\xfe\r\n") +
                                    QByteArray("/d/\0x\r\n", 7)
                             << 8 << QStringList{"/d/a.DAT"};
}

void TestGViewDesktop::recentLoad()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, bytes);
    QFETCH(int, max);
    QFETCH(QStringList, expected);
    // When `present` is false, the CFG folder is not created either.
    if (present) {
        QVERIFY(QDir().mkpath(m_dir->filePath("CFG")));
        writeFileBytes(storePath(), bytes);
    }
    QCOMPARE(RecentFiles::load(max), expected);
}

void TestGViewDesktop::recentSaveRoundTrip()
{
    // Covers a space and non-ASCII characters in file names.
    const QStringList list = {"/d/a.DAT", "/data/day 2.DAT", "/d/온도.DAT"};
    QString error;
    QVERIFY2(RecentFiles::save(list, &error), qPrintable(error));
    // The store is written as UTF-8, one path per line in list order, each line ending in CRLF.
    QCOMPARE(readFileBytes(storePath()), QByteArray("/d/a.DAT\r\n/data/day 2.DAT\r\n") +
                                             QString("/d/온도.DAT").toUtf8() + "\r\n");
    QCOMPARE(RecentFiles::load(8), list);

    // Saving an empty list leaves a store that reads back as no bytes and loads as an empty list.
    QVERIFY(RecentFiles::save({}));
    QCOMPARE(readFileBytes(storePath()), QByteArray());
    QCOMPARE(RecentFiles::load(8), QStringList{});
}

void TestGViewDesktop::recentSaveToAnUnwritableFolder()
{
    // A plain file where the CFG folder belongs: no folder can be made there, even as root.
    writeFileBytes(m_dir->filePath("CFG"), "not a folder");
    QString error;
    // The failed save returns false and fills in an error text.
    QVERIFY(!RecentFiles::save({"/d/a.DAT"}, &error));
    QVERIFY(!error.isEmpty());

    // The window keeps the list for this run and says nothing about it.
    const QString path = dataFile("run.DAT");
    // Even though the list cannot be stored, the file still opens and loads.
    viewer()->openDataFile(path);
    waitForLoad();
    QCOMPARE(viewer()->data().loadedCount(), 5);
    // The window keeps the list in memory for this run.
    QCOMPARE(viewer()->recentFiles(), QStringList{path});
    QCOMPARE(recentEntries(), QStringList{"mFileRecent1|&1 " + native(path)});
    QCOMPARE(viewer()->messages, QStringList{});
    // The plain file standing where the folder belongs is not overwritten.
    QCOMPARE(readFileBytes(m_dir->filePath("CFG")), QByteArray("not a folder"));
}

// ---- the menu ------------------------------------------------------------------------------

void TestGViewDesktop::recentMenuFollowsLoads()
{
    // A window with no recent files shows a single disabled "(none)" entry.
    QCOMPARE(recentEntries(), QStringList{"mFileRecentNone|(none)|disabled"});

    const QString a = dataFile("a.DAT", 3);
    // The ampersand in this name checks how menu text is escaped.
    const QString b = dataFile("R&D b.DAT", 4);
    viewer()->openDataFile(a);
    waitForLoad();
    viewer()->openDataFile(b);
    waitForLoad();
    QCOMPARE(viewer()->recentFiles(), (QStringList{b, a}));
    // An ampersand in a path is shown, not taken for a shortcut marker.
    const QString bShown = native(b).replace("&", "&&");
    QCOMPARE(recentEntries(),
             (QStringList{"mFileRecent1|&1 " + bShown, "mFileRecent2|&2 " + native(a)}));
    // The store matches the menu: newest first, each path followed by CRLF.
    QCOMPARE(readFileBytes(storePath()), (b + "\r\n" + a + "\r\n").toUtf8());

    // An entry opens its file through the deferred load, and goes to the top.
    recentMenu()->findChild<QAction*>("mFileRecent2")->trigger();
    // The status panel names the file as soon as the entry is triggered, before the deferred load
    // has run.
    QCOMPARE(viewer()->statusPanel(1), native(a));
    waitForLoad();
    QCOMPARE(viewer()->data().loadedCount(), 3);
    QCOMPARE(viewer()->recentFiles(), (QStringList{a, b}));
    QCOMPARE(recentEntries(),
             (QStringList{"mFileRecent1|&1 " + native(a), "mFileRecent2|&2 " + bShown}));
    QCOMPARE(viewer()->messages, QStringList{});

    // The next start shows the same list.
    m_viewer.reset();
    // The new window reads the stored list again, so the order survives the restart.
    QCOMPARE(viewer()->recentFiles(), (QStringList{a, b}));
    QCOMPARE(recentEntries().size(), 2);
}

void TestGViewDesktop::recentMenuKeepsTheNewestEight()
{
    QStringList stored;
    // These files are never written to disk; they only need to appear in the list.
    for (int i = 1; i <= 8; ++i)
        stored << m_dir->filePath(QString("old%1.DAT").arg(i));
    QVERIFY(RecentFiles::save(stored));
    QCOMPARE(viewer()->recentFiles(), stored);

    const QString path = dataFile("new.DAT");
    viewer()->openDataFile(path);
    waitForLoad();
    // The new file goes on top and "old8" drops off: `stored.mid(0, 7)` is old1 to old7.
    const QStringList expected = QStringList{path} + stored.mid(0, 7);
    QCOMPARE(viewer()->recentFiles(), expected);
    QCOMPARE(RecentFiles::load(8), expected);
    const QStringList entries = recentEntries();
    QCOMPARE(entries.size(), 8);
    QCOMPARE(entries.first(), "mFileRecent1|&1 " + native(path));
    // The eighth entry is now `stored[6]`, which is "old7".
    QCOMPARE(entries.last(), "mFileRecent8|&8 " + native(stored[6]));
}

void TestGViewDesktop::recentEntryOfAVanishedFile()
{
    // This path is never written, so opening it fails.
    const QString gone = m_dir->filePath("gone.DAT");
    const QString kept = dataFile("kept.DAT", 6);
    QVERIFY(RecentFiles::save({gone, kept}));

    // Entry 1 is the vanished file, because it was saved at the top of the list.
    recentMenu()->findChild<QAction*>("mFileRecent1")->trigger();
    waitForLoad();
    // The unreadable-file message, and the entry leaves the list and the stored file.
    QCOMPARE(viewer()->messages.size(), 1);
    QVERIFY2(viewer()->messages[0].startsWith(native(gone) + "\n"),
             qPrintable(viewer()->messages[0]));
    QVERIFY(viewer()->messages[0].size() > native(gone).size() + 1); // with its reason
    // Only the vanished entry is removed; the other entry stays.
    QCOMPARE(viewer()->recentFiles(), QStringList{kept});
    QCOMPARE(RecentFiles::load(8), QStringList{kept});
    QCOMPARE(recentEntries(), QStringList{"mFileRecent1|&1 " + native(kept)});

    // The window carries on.
    recentMenu()->findChild<QAction*>("mFileRecent1")->trigger();
    waitForLoad();
    QCOMPARE(viewer()->data().loadedCount(), 6);
    // The second load succeeds without adding a message.
    QCOMPARE(viewer()->messages.size(), 1);
}

void TestGViewDesktop::recentNamesTheFileThatWasOpened()
{
    // "link" leads into real/sub, so "link/../x.DAT" is real/x.DAT to the system, while a
    // tidy-up of the name alone would make it the other x.DAT beside the link.
    QVERIFY(QDir(m_dir->path()).mkpath("real/sub"));
    // Makes a symbolic link named "link" that points to real/sub.
    QVERIFY(QFile::link(m_dir->filePath("real/sub"), m_dir->filePath("link")));
    const QString opened = dataFile("real/x.DAT", 7);
    // A decoy x.DAT with 2 lines. A count of 7 proves the file reached through the link was the
    // one read.
    dataFile("x.DAT", 2);

    viewer()->openDataFile(m_dir->filePath("link/../x.DAT"));
    waitForLoad();
    QCOMPARE(viewer()->data().loadedCount(), 7);
    // The stored entry is the canonical path, with the link resolved, not just the cleaned
    // spelling of the name.
    const QString real = QFileInfo(opened).canonicalFilePath();
    QCOMPARE(viewer()->recentFiles(), QStringList{real});
    QCOMPARE(RecentFiles::load(8), QStringList{real});
}

void TestGViewDesktop::recentKeepsAnotherViewersEntries()
{
    const QString a = dataFile("a.DAT");
    const QString b = dataFile("b.DAT");
    const QString c = dataFile("c.DAT");
    viewer()->openDataFile(a);
    waitForLoad();
    QCOMPARE(RecentFiles::load(8), QStringList{a});

    // Another viewer opens b and stores its list meanwhile.
    QVERIFY(RecentFiles::save({b, a}));
    viewer()->openDataFile(c);
    waitForLoad();
    // The result is c, b, a rather than c, a. This shows that b, stored by the other viewer, is
    // kept when this window adds c.
    QCOMPARE(RecentFiles::load(8), (QStringList{c, b, a}));
    QCOMPARE(viewer()->recentFiles(), (QStringList{c, b, a}));

    // A file that has gone leaves the list without taking the other viewer's entries along.
    const QString gone = m_dir->filePath("gone.DAT");
    // The vanished file is put at the top of the stored list before this window tries to open it.
    QVERIFY(RecentFiles::save({gone, c, b, a}));
    viewer()->openDataFile(gone);
    waitForLoad();
    // After the failed open, only the vanished path is gone; the entries c, b and a remain.
    QCOMPARE(RecentFiles::load(8), (QStringList{c, b, a}));
    QCOMPARE(viewer()->recentFiles(), (QStringList{c, b, a}));
}

// ---- drops ---------------------------------------------------------------------------------

void TestGViewDesktop::drops_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("accepted");

    // Builds a local file URL from a UTF-8 path.
    auto local = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
    QTest::newRow("one .DAT") << QList<QUrl>{local("/d/x.DAT")} << true;
    QTest::newRow("lower case .dat") << QList<QUrl>{local("/d/x.dat")} << true;
    QTest::newRow("mixed case .Dat") << QList<QUrl>{local("/d/day 1.Dat")} << true;
    QTest::newRow(".txt") << QList<QUrl>{local("/d/x.txt")} << false;
    // ".DAT" must be the last suffix, in any letter case.
    QTest::newRow(".DAT not at the end") << QList<QUrl>{local("/d/x.DAT.txt")} << false;
    // A drop is accepted only when it carries exactly one file.
    QTest::newRow("two .DAT files") << QList<QUrl>{local("/d/x.DAT"), local("/d/y.DAT")} << false;
    // A URL that is not a local file is refused.
    QTest::newRow("remote .DAT") << QList<QUrl>{QUrl("http://example.com/x.DAT")} << false;
    // No URLs at all: this row sends the path as plain text.
    QTest::newRow("text, no files") << QList<QUrl>{} << false;
}

void TestGViewDesktop::drops()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);

    QMimeData mime;
    if (urls.isEmpty())
        mime.setText("/d/x.DAT");
    else
        mime.setUrls(urls);
    // Sent to the chart, which fills the window: the window takes what the chart does not.
    QWidget* target = viewer()->chart();
    const QPoint at = target->rect().center();
    // The source proposes a move; the viewer only ever reads, so it asks for a copy.
    const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, possible, &mime, Qt::LeftButton, Qt::NoModifier);
    // The source proposes a move; an accepted drop must change the action to a copy.
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(target, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (accepted)
        QCOMPARE(enter.dropAction(), Qt::CopyAction);

    QDropEvent drop(QPointF(at), possible, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(target, &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    auto* timer = viewer()->findChild<QTimer*>("tmrDataLoad");
    // An accepted drop starts the deferred load, while a refused one leaves the timer idle.
    QCOMPARE(timer->isActive(), accepted);
    // The panel is empty when the drop is refused, because every row starts with a new window.
    QCOMPARE(viewer()->statusPanel(1), accepted ? native(urls[0].toLocalFile()) : QString());
    if (accepted)
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
}

void TestGViewDesktop::droppedDatFileLoads()
{
    const QString path = dataFile("TQ_01_20110317.DAT", 7);
    QVERIFY(dropFile(path));
    waitForLoad();
    QCOMPARE(viewer()->data().loadedCount(), 7);
    // Saving as text becomes available once data is loaded.
    QVERIFY(viewer()->command("mFileSaveText")->isEnabled());
    QCOMPARE(viewer()->recentFiles(), QStringList{path});
    QCOMPARE(viewer()->messages, QStringList{});
}

void TestGViewDesktop::missingFileShowsTheMessage_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("dropped") << true;
    QTest::newRow("named on the command line") << false;
}

void TestGViewDesktop::missingFileShowsTheMessage()
{
    QFETCH(bool, dropped);
    // A good load first, so the test can check that a failed one leaves it in place.
    const QString before = dataFile("before.DAT", 4);
    viewer()->openDataFile(before);
    waitForLoad();

    const QString missing = m_dir->filePath("missing.DAT");
    if (dropped) {
        QVERIFY(dropFile(missing));
    } else {
        // As the program's start does with its arguments.
        const CommandLine line(CommandLine::Program::Viewer,
                               {"TQ_GView", "--appdir", m_dir->path(), missing});
        // The command-line parser passes the path on exactly as it was given.
        QCOMPARE(line.file(), missing);
        viewer()->openDataFile(line.file());
    }
    waitForLoad();
    QCOMPARE(viewer()->messages.size(), 1);
    QVERIFY2(viewer()->messages[0].startsWith(native(missing) + "\n"),
             qPrintable(viewer()->messages[0]));
    QVERIFY(viewer()->messages[0].size() > native(missing).size() + 1); // with its reason
    // Nothing changed, and the missing file is not remembered.
    QCOMPARE(viewer()->statusPanel(1), native(before));
    QCOMPARE(viewer()->data().loadedCount(), 4);
    QCOMPARE(viewer()->recentFiles(), QStringList{before});

    // Still usable: the next drop loads.
    const QString next = dataFile("next.DAT", 9);
    QVERIFY(dropFile(next));
    waitForLoad();
    QCOMPARE(viewer()->data().loadedCount(), 9);
    // The single message from the missing file is still the only one.
    QCOMPARE(viewer()->messages.size(), 1);
}

// ---- the program ---------------------------------------------------------------------------

void TestGViewDesktop::programOpensTheFileItIsGiven()
{
    // The real program, offscreen, started in the data folder with a relative file name. A
    // successful load is the one thing that puts the file's absolute path into the stored
    // recent list, which the test can read without a display.
    const QString program = QCoreApplication::applicationDirPath() + "/TQ_GView";
    // The program binary is looked for in the same folder as the test binary.
    QVERIFY2(QFileInfo(program).isExecutable(), "TQ_GView is built beside the tests");
    const QString path = dataFile("day.DAT", 12);
    // This folder is separate from the data folder, so a store found there can only come from the
    // started program.
    const QString appDir = m_dir->filePath("app");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    // The relative "day.DAT" is resolved against this working directory, which is where `dataFile`
    // wrote it.
    process.setWorkingDirectory(m_dir->path());
    // The program's error output appears in the test's own output.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {"--appdir", appDir, "day.DAT"});
    QVERIFY(process.waitForStarted());
    const QString stored = appDir + "/CFG/GViewRecent.CFG";
    // Polled as QTRY_ does, but given up at once should the program end, and without QTRY_'s
    // extra wait after a failure, which would outlast the test's time limit.
    const QByteArray expected = (path + "\r\n").toUtf8();
    // Polling stops after at most 60 seconds.
    QDeadlineTimer deadline(60000);
    while (readFileBytes(stored) != expected && process.state() == QProcess::Running &&
           !deadline.hasExpired())
        QTest::qWait(50);
    QCOMPARE(readFileBytes(stored), expected);
    // The program must still be running after the load, not have exited.
    QCOMPARE(process.state(), QProcess::Running);
    // The window never closes by itself, so the program is killed.
    process.kill();
    QVERIFY(process.waitForFinished());
}

QTEST_MAIN(TestGViewDesktop)
#include "test_gview_desktop.moc"
