// Following a data file as it grows, and loading it in parts on several threads: both must
// give exactly what a fresh single-threaded load of the same bytes gives.
#include "FileBytes.h"
#include "ViewerData.h"
#include "ViewerDataView.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

using Kind = ViewerData::FollowResult::Kind;

// One line of a data file with CR LF: date, time, SV, PV, MV.
QByteArray line(const char* date, const char* time, const QByteArray& sv = "1",
                const QByteArray& pv = "2", const QByteArray& mv = "3")
{
    return QByteArray(date) + '\t' + time + '\t' + sv + '\t' + pv + '\t' + mv + "\r\n";
}

// A line at 2011-03-17 hh:mm:ss with the PV given, so a test can tell the points apart.
QByteArray at(const char* time, int pv)
{
    return line("2011-03-17", time, "0", QByteArray::number(pv), QByteArray::number(pv * 10));
}

QByteArray withoutLineEnd(const QByteArray& bytes)
{
    return bytes.endsWith("\r\n") ? bytes.chopped(2) : bytes;
}

void appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Append), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// New content in the same file (same inode), as an editor saving in place would.
void rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
             qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// New content in a new file renamed over the old name.
void replaceByRename(const QString& path, const QByteArray& bytes)
{
    const QString other = path + QStringLiteral(".new");
    writeFileBytes(other, bytes);
    QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
             0);
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The first difference between two data sets (points, their order and values bit for bit,
// the loaded range), or an empty text when there is none.
QString dataDifference(const ViewerData& a, const ViewerData& b)
{
    if (a.loadedCount() != b.loadedCount())
        return QStringLiteral("counts %1 and %2").arg(a.loadedCount()).arg(b.loadedCount());
    for (int i = 0; i < a.loadedCount(); ++i) {
        if (a.timestampText(i) != b.timestampText(i))
            return QStringLiteral("stamp %1: %2 and %3")
                .arg(i)
                .arg(a.timestampText(i), b.timestampText(i));
        for (ViewerData::Series s : {ViewerData::PV, ViewerData::SV, ViewerData::MV}) {
            if (!sameBits(a.value(s, i), b.value(s, i)))
                return QStringLiteral("series %1 at %2: %3 and %4")
                    .arg(s)
                    .arg(i)
                    .arg(a.value(s, i))
                    .arg(b.value(s, i));
        }
    }
    if (a.earliest() != b.earliest() || a.latest() != b.latest())
        return QStringLiteral("loaded ranges %1..%2 and %3..%4")
            .arg(a.earliest(), a.latest(), b.earliest(), b.latest());
    return QString();
}

// As dataDifference, and the selected range and displayed points as well.
QString difference(const ViewerData& a, const ViewerData& b)
{
    const QString data = dataDifference(a, b);
    if (!data.isEmpty())
        return data;
    if (a.selectedStart() != b.selectedStart() || a.selectedEnd() != b.selectedEnd())
        return QStringLiteral("selected ranges differ");
    if (a.viewCount() != b.viewCount() || a.firstIndex() != b.firstIndex() ||
        a.lastIndex() != b.lastIndex())
        return QStringLiteral("displayed points differ");
    return QString();
}

QString kindName(Kind kind)
{
    static const char* const names[] = {"Unchanged", "Appended", "Reload", "Failed"};
    return QString::fromLatin1(names[kind]);
}

// What happens to the file before a follow read, and what that read must find.
struct Step
{
    enum Action
    {
        Append,  ///< bytes appended
        Rewrite, ///< the file's content replaced by the bytes, in place
        Replace, ///< a new file with the bytes renamed over it
        Remove   ///< the file removed
    };
    Action action;
    QByteArray bytes;
    Kind kind;
    int added;
    int firstChanged;
};
using Steps = QList<Step>;

} // namespace

Q_DECLARE_METATYPE(Step)

class TestViewerLoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void follow_data();
    void follow();
    void followView_data();
    void followView();
    void followedAppendsEqualFreshLoad_data();
    void followedAppendsEqualFreshLoad();

    void partsEqualOnePart_data();
    void partsEqualOnePart();
    void largeFileInParts();
    void unreadableFileFailsTheSameInParts_data();
    void unreadableFileFailsTheSameInParts();
    void overlongLineIsABadLine_data();
    void overlongLineIsABadLine();
    void outOfMemoryKeepsTheData_data();
    void outOfMemoryKeepsTheData();
    void blankLinesDoNotSizeTheArrays();

private:
    QString dataPath() const { return m_dir->filePath(QStringLiteral("data.txt")); }
    // Writes the fixture file and loads it into `data`.
    void load(ViewerData& data, const QByteArray& bytes);
    // A fresh load of the fixture file, to compare with.
    ViewerData freshLoad();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestViewerLoad::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestViewerLoad::cleanup()
{
    ViewerData::setLoadParts(0);
    ViewerData::setMemoryLimit(-1);
}

void TestViewerLoad::load(ViewerData& data, const QByteArray& bytes)
{
    writeFileBytes(dataPath(), bytes);
    QString error;
    QVERIFY2(data.LoadDataFile(dataPath(), &error), qPrintable(error));
}

ViewerData TestViewerLoad::freshLoad()
{
    ViewerData fresh;
    QString error;
    if (!fresh.LoadDataFile(dataPath(), &error))
        qWarning("fresh load failed: %s", qPrintable(error));
    return fresh;
}

void TestViewerLoad::follow_data()
{
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<Steps>("steps");

    const QByteArray l0 = at("10:00:00", 1), l1 = at("10:00:10", 2), l2 = at("10:00:20", 3),
                     l3 = at("10:00:30", 4);
    const Kind Unchanged = Kind::Unchanged, Appended = Kind::Appended, Reload = Kind::Reload;

    QTest::newRow("whole lines appended")
        << l0 + l1
        << Steps{{Step::Append, l2 + l3, Appended, 2, 2},
                 {Step::Append, "", Unchanged, 0, 4},
                 {Step::Append, l0, Appended, 1, 4}};
    QTest::newRow("a partial line waits for its line end")
        << l0
        << Steps{{Step::Append, l1.left(14), Unchanged, 0, 1},
                 {Step::Append, l1.mid(14).chopped(1), Unchanged, 0, 1}, // up to the CR
                 {Step::Append, "\n", Appended, 1, 1},
                 {Step::Append, l2 + l3.left(5), Appended, 1, 2},
                 {Step::Append, l3.mid(5), Appended, 1, 3}};
    QTest::newRow("lines skipped as a load skips them")
        << l0
        << Steps{{Step::Append,
                  "Date\tTime\tSV\tPV\r\n" + l1.chopped(2) + "\tx\r\n\r\n" + l2 +
                      "2011-03-17\t10:00:30\t1\t2\n",
                  Appended, 1, 1},
                 {Step::Append, "only a header\r\n", Appended, 0, 2}};
    QTest::newRow("stamps kept as text and lines out of order")
        << l1
        << Steps{{Step::Append,
                  line("2011-3-17", "9:00:00") + l0 + line("abc", "x") + line(" ", " "),
                  Appended, 4, 1},
                 {Step::Append, line("2011-03-17 ", "10:00:00") + l3, Appended, 2, 5}};
    QTest::newRow("lone LF line ends") << l0
                                       << Steps{{Step::Append,
                                                 withoutLineEnd(l1) + '\n' +
                                                     withoutLineEnd(l2) + '\n',
                                                 Appended, 2, 1}};
    QTest::newRow("empty at the load") << QByteArray()
                                       << Steps{{Step::Append, l0.left(9), Unchanged, 0, 0},
                                                {Step::Append, l0.mid(9) + l1, Appended, 2, 0}};

    // A last line without its line end is kept at the load when it has five fields; once its
    // end arrives, its whole form replaces it.
    QTest::newRow("kept last line completed")
        << l0 + withoutLineEnd(l1).chopped(1) // MV "2" of "20"
        << Steps{{Step::Append, "0\r\n", Appended, 1, 1}, {Step::Append, l2, Appended, 1, 2}};
    QTest::newRow("kept last line grows before its end")
        << l0 + withoutLineEnd(l1).chopped(1)
        << Steps{{Step::Append, "0", Unchanged, 0, 2}, {Step::Append, "\r\n" + l2, Appended, 2, 1}};
    QTest::newRow("kept last line completed as a bad line")
        << l0 + withoutLineEnd(l1)
        << Steps{{Step::Append, "\tsixth field\r\n", Appended, 0, 1},
                 {Step::Append, l2, Appended, 1, 1}};
    QTest::newRow("the only point, kept without its line end, completed")
        << withoutLineEnd(l0) << Steps{{Step::Append, "\r\n" + l1, Appended, 2, 0}};
    QTest::newRow("last piece not kept at the load, completed")
        << l0 + l1.left(15) << Steps{{Step::Append, l1.mid(15), Appended, 1, 1}};

    // Anything but an append is loaded afresh.
    QTest::newRow("truncated") << l0 + l1 + l2 << Steps{{Step::Rewrite, l0 + l1, Reload, 0, 3}};
    QTest::newRow("emptied") << l0 + l1 << Steps{{Step::Rewrite, "", Reload, 0, 2}};
    QTest::newRow("renamed over, same size")
        << l0 + l1 << Steps{{Step::Replace, l1 + l0, Reload, 0, 2}};
    QTest::newRow("renamed over, same bytes and more")
        << l0 + l1 << Steps{{Step::Append, l2, Appended, 1, 2},
                            {Step::Replace, l0 + l1 + l2 + l3, Reload, 0, 3}};
    QTest::newRow("rewritten in place, a byte changed before the read point")
        << l0 + l1 << Steps{{Step::Rewrite, l0 + at("10:00:11", 2) + l2, Reload, 0, 2}};
    QTest::newRow("rewritten in place, same bytes and more")
        << l0 + l1 << Steps{{Step::Rewrite, l0 + l1 + l2, Appended, 1, 2}};
    QTest::newRow("removed: fails, nothing changes")
        << l0 + l1 << Steps{{Step::Remove, "", Kind::Failed, 0, 2}};
}

void TestViewerLoad::follow()
{
    QFETCH(QByteArray, initial);
    QFETCH(Steps, steps);
    ViewerData data;
    load(data, initial);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(data.loadedPath(), dataPath());

    QByteArray content = initial;
    for (int i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const QByteArray where = "step " + QByteArray::number(i + 1) + ": ";
        switch (step.action) {
        case Step::Append:
            appendBytes(dataPath(), step.bytes);
            content += step.bytes;
            break;
        case Step::Rewrite:
            rewriteInPlace(dataPath(), step.bytes);
            content = step.bytes;
            break;
        case Step::Replace:
            replaceByRename(dataPath(), step.bytes);
            content = step.bytes;
            break;
        case Step::Remove:
            QVERIFY(QFile::remove(dataPath()));
            break;
        }
        if (QTest::currentTestFailed())
            return;

        const ViewerData before = data;
        const ViewerData::FollowResult result = data.FollowDataFile();
        QVERIFY2(result.kind == step.kind,
                 where + "found " + kindName(result.kind).toLatin1() + ' ' + result.error.toLatin1());
        QVERIFY2(result.added == step.added, where + "added " + QByteArray::number(result.added));
        QVERIFY2(result.firstChanged == step.firstChanged,
                 where + "first changed " + QByteArray::number(result.firstChanged));
        QCOMPARE(result.error.isEmpty(), step.kind != Kind::Failed);
        if (step.kind == Kind::Reload || step.kind == Kind::Failed) {
            // The caller decides what to do; the data is left as it was.
            const QString changed = difference(before, data);
            QVERIFY2(changed.isEmpty(), where + changed.toLatin1());
            continue;
        }
        QCOMPARE(data.loadedCount(), step.firstChanged + step.added);
        // Whenever the file ends at a line end, the followed data is that of a fresh load.
        if (content.isEmpty() || content.endsWith('\n')) {
            const QString differs = dataDifference(data, freshLoad());
            QVERIFY2(differs.isEmpty(), where + differs.toLatin1());
        }
    }
}

void TestViewerLoad::followView_data()
{
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<QString>("start"); // the selected range before the read; empty: as loaded
    QTest::addColumn<QString>("end");
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<QString>("selectedEnd"); // after the read
    QTest::addColumn<bool>("extended");
    QTest::addColumn<bool>("appendOnly");
    QTest::addColumn<QList<double>>("pv");    // displayed after the read
    QTest::addColumn<QStringList>("elapsed"); // their elapsed labels

    const QByteArray file = at("10:00:00", 1) + at("10:00:10", 2) + at("10:00:20", 3);
    const QString t = QStringLiteral("2011-03-17 10:00:%1");

    QTest::newRow("whole range: the view runs on")
        << file << QString() << QString() << at("10:00:30", 4) + at("10:00:40", 5) << t.arg(40)
        << true << true << QList<double>{1, 2, 3, 4, 5}
        << QStringList{"0", "0:00:10", "0:00:20", "0:00:30", "0:00:40"};
    QTest::newRow("range ending at the latest, starting later")
        << file << t.arg(10) << t.arg(20) << at("10:00:30", 4) << t.arg(30) << true << true
        << QList<double>{2, 3, 4} << QStringList{"0", "0:00:10", "0:00:20"};
    QTest::newRow("range ending before the latest: the view stays")
        << file << t.arg("00") << t.arg(10) << at("10:00:30", 4) << t.arg(10) << false << true
        << QList<double>{1, 2} << QStringList{"0", "0:00:10"};
    // Out of time order: the points in range are added to the view one by one, the others
    // stay out, exactly as a rebuild of the view would have it.
    QTest::newRow("a new line before the range stays out, the next is displayed")
        << file << t.arg(10) << t.arg(20) << at("10:00:05", 4) + at("10:00:30", 5) << t.arg(30)
        << true << true << QList<double>{2, 3, 5} << QStringList{"0", "0:00:10", "0:00:20"};
    QTest::newRow("displayed points not contiguous")
        << at("10:00:00", 1) + at("10:00:20", 2) + at("10:00:05", 3) + at("10:00:30", 4)
        << t.arg(10) << t.arg(30) << at("10:00:40", 5) << t.arg(40) << true << true
        << QList<double>{2, 4, 5} << QStringList{"0", "0:00:10", "0:00:20"};
    QTest::newRow("no new latest time: the range stays, the point is displayed")
        << file << QString() << QString() << at("10:00:15", 4) << t.arg(20) << true << true
        << QList<double>{1, 2, 3, 4} << QStringList{"0", "0:00:10", "0:00:20", "0:00:15"};
    QTest::newRow("kept last line completed while displayed")
        << file + withoutLineEnd(at("10:00:30", 4)).chopped(1) // MV "4" of "40"
        << QString() << QString() << "0\r\n" + at("10:00:40", 5) << t.arg(40) << true << true
        << QList<double>{1, 2, 3, 4, 5}
        << QStringList{"0", "0:00:10", "0:00:20", "0:00:30", "0:00:40"};
    QTest::newRow("kept last line completed as a bad line while displayed")
        << file + withoutLineEnd(at("10:00:30", 4)) << QString() << QString()
        << QByteArray("\tsixth field\r\n") << t.arg(20) << false << false
        << QList<double>{1, 2, 3} << QStringList{"0", "0:00:10", "0:00:20"};
    QTest::newRow("kept last line completed, range ended before it")
        << file + withoutLineEnd(at("10:00:30", 4)) << t.arg("00") << t.arg(20)
        << QByteArray("\tsixth field\r\n") << t.arg(20) << false << true << QList<double>{1, 2, 3}
        << QStringList{"0", "0:00:10", "0:00:20"};
    QTest::newRow("kept last line displayed, range not at the latest")
        << at("10:00:00", 1) + at("10:00:30", 2) + withoutLineEnd(at("10:00:10", 3))
        << t.arg("05") << t.arg(20) << QByteArray("\tsixth field\r\n") << t.arg(20) << false << false
        << QList<double>{} << QStringList{};
    // The point elapsed labels measured from is gone: they measure from the next one.
    QTest::newRow("kept last line, the first displayed, completed as a bad line")
        << at("10:00:00", 1) + at("10:00:10", 2) + withoutLineEnd(at("10:00:30", 3))
        << t.arg(30) << t.arg(30)
        << "\tsixth field\r\n" + at("10:00:40", 4) + at("10:00:50", 5) << t.arg(50) << true
        << true << QList<double>{4, 5} << QStringList{"0", "0:00:10"};
    QTest::newRow("empty at the load: everything displayed")
        << QByteArray() << QString() << QString() << at("10:00:30", 4) + at("10:00:40", 5)
        << t.arg(40) << true << true << QList<double>{4, 5} << QStringList{"0", "0:00:10"};
}

void TestViewerLoad::followView()
{
    QFETCH(QByteArray, initial);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QByteArray, appended);
    QFETCH(QString, selectedEnd);
    QFETCH(bool, extended);
    QFETCH(bool, appendOnly);
    QFETCH(QList<double>, pv);
    QFETCH(QStringList, elapsed);

    ViewerData data;
    load(data, initial);
    if (QTest::currentTestFailed())
        return;
    if (!start.isEmpty()) {
        data.setSelectedRange(start, end);
        QVERIFY(data.ApplySelectedRange() || data.viewCount() == data.loadedCount());
    }
    // Elapsed labels read before the append: their origin must stay right after it.
    data.RelabelView(XLabelMode::Elapsed);
    const QStringList labelsBefore = viewLabels(data);
    const int shownBefore = data.viewCount();
    const QString selectedStart = data.selectedStart();

    appendBytes(dataPath(), appended);
    const ViewerData::FollowResult result = data.FollowDataFile();
    QCOMPARE(result.kind, Kind::Appended);
    QCOMPARE(data.selectedEnd(), selectedEnd);
    if (shownBefore > 0)
        QCOMPARE(data.selectedStart(), selectedStart);
    QCOMPARE(result.viewExtended, extended);
    QCOMPARE(result.viewAppendOnly, appendOnly);
    QCOMPARE(viewSeries(data, ViewerData::PV), pv);
    QCOMPARE(viewLabels(data), elapsed);
    if (appendOnly) {
        // The displayed points before the first changed one are as they were.
        const int kept = std::min<int>(labelsBefore.size(), result.firstChanged);
        QCOMPARE(viewLabels(data).mid(0, kept), labelsBefore.mid(0, kept));
    }
    // The displayed values are the loaded ones: the last point shown reads as loaded.
    if (data.viewCount() > 0) {
        const int k = data.viewCount() - 1;
        QCOMPARE(data.viewValue(ViewerData::MV, k),
                 data.value(ViewerData::MV, data.viewToLoaded(k)));
        QCOMPARE(data.lastIndex(), data.viewToLoaded(k) + 1);
    }
}

void TestViewerLoad::followedAppendsEqualFreshLoad_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestViewerLoad::followedAppendsEqualFreshLoad()
{
    // A file written in random pieces that cut lines anywhere: good lines mostly in time order,
    // some earlier, stamps kept as text, bad lines, both line ends. After every read that ends
    // at a line end the followed data must be that of a fresh load.
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QByteArray lines;
    for (int i = 0; i < 400; ++i) {
        const int second = i * 7 - (random.bounded(8) == 0 ? 300 : 0);
        const QByteArray time = QByteArray::number(10 + second / 3600) + ':' +
                                QByteArray::number(second / 60 % 60).rightJustified(2, '0') +
                                ':' + QByteArray::number(second % 60).rightJustified(2, '0');
        QByteArray text;
        switch (random.bounded(12)) {
        case 0:
            text = line("2011-3-17", time);
            break;
        case 1:
            text = "header line\r\n";
            break;
        case 2:
            text = line("2011-03-17", time).chopped(2) + "\textra\r\n";
            break;
        default:
            text = line("2011-03-17", time.rightJustified(8, '0'),
                        QByteArray::number(random.bounded(1000) / 10.0), QByteArray::number(i),
                        QByteArray::number(-i));
        }
        if (random.bounded(4) == 0)
            text = text.chopped(2) + '\n';
        lines += text;
    }

    const qsizetype loaded = random.bounded(qsizetype(200));
    ViewerData data;
    load(data, lines.left(loaded));
    if (QTest::currentTestFailed())
        return;
    qsizetype written = loaded;
    int compared = 0;
    while (written < lines.size()) {
        // Every third piece ends at a line end, where the data is compared.
        qsizetype piece = std::min(lines.size() - written, qsizetype(random.bounded(1, 120)));
        if (random.bounded(3) == 0)
            piece = lines.indexOf('\n', written + piece - 1) + 1 - written;
        const QByteArray bytes = lines.mid(written, piece);
        appendBytes(dataPath(), bytes);
        written += piece;
        const ViewerData::FollowResult result = data.FollowDataFile();
        QVERIFY2(result.kind == Kind::Appended || result.kind == Kind::Unchanged,
                 qPrintable(kindName(result.kind) + ' ' + result.error));
        if (!bytes.contains('\n'))
            QCOMPARE(result.kind, Kind::Unchanged);
        if (lines[written - 1] == '\n') {
            const QString differs = dataDifference(data, freshLoad());
            QVERIFY2(differs.isEmpty(),
                     qPrintable(QStringLiteral("after %1 bytes: ").arg(written) + differs));
            ++compared;
        }
    }
    QVERIFY(compared > 20);
}

void TestViewerLoad::partsEqualOnePart_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("parts");

    const QByteArray good = at("10:00:00", 1) + at("10:00:10", 2) + at("10:00:20", 3);
    const struct
    {
        const char* name;
        QByteArray file;
    } shapes[] = {
        {"bad lines", "Date\tTime\tSV\tPV\tMV\tx\r\n\r\n" + at("10:00:00", 1) + "a\tb\tc\td\r\n" +
                          at("10:00:10", 2) + "\r\n" + at("10:00:20", 3) + "x\r\n"},
        {"out of order", at("10:00:20", 1) + at("10:00:00", 2) + at("10:00:30", 3) +
                             at("09:00:00", 4) + at("10:00:10", 5)},
        // The lowest and highest texts in different parts, renumbered past the earlier ones.
        {"stamps kept as text", line("2011-3-17", "9:00:00") + at("10:00:00", 1) +
                                    line("b", "x") + line("a", "y") + at("10:00:10", 2) +
                                    line("c", "z") + line("2011/03/17", "10:00:05")},
        {"last line without CR LF, kept", good + withoutLineEnd(at("10:00:30", 4))},
        {"last line without LF, not kept", good + "2011-03-17\t10:00:3"},
        {"lone LF line ends", withoutLineEnd(good) + '\n' + withoutLineEnd(at("10:00:30", 4)) +
                                  "\n\n"},
        {"no line end at all", withoutLineEnd(at("10:00:00", 1))},
    };
    for (const auto& shape : shapes) {
        for (int parts : {2, 3})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 parts").arg(shape.name).arg(parts)))
                << shape.file << parts;
    }
}

void TestViewerLoad::partsEqualOnePart()
{
    QFETCH(QByteArray, file);
    QFETCH(int, parts);
    // What follows the load: completes a last line without its end, then one more line.
    const QByteArray more = "0\r\n" + at("10:00:40", 9);

    ViewerData::setLoadParts(1);
    ViewerData one;
    load(one, file);
    if (QTest::currentTestFailed())
        return;

    // The first cut at every byte of the file (and past it); with three parts the second cut
    // sits near two thirds of the file.
    for (qint64 cut = 0; cut <= file.size() + 1; ++cut) {
        const QByteArray where = "cut at " + QByteArray::number(cut) + ": ";
        ViewerData::setLoadParts(parts, cut);
        QCOMPARE(ViewerData::loadParts(), parts);
        ViewerData inParts;
        QString error;
        QVERIFY2(inParts.LoadDataFile(dataPath(), &error), where + error.toLatin1());
        const QString differs = difference(one, inParts);
        QVERIFY2(differs.isEmpty(), where + differs.toLatin1());

        // A byte changed among the last read is seen, however short the last part.
        const qsizetype consumed = file.lastIndexOf('\n') + 1;
        if (consumed > 0) {
            QByteArray changed = file;
            const qsizetype at = std::max<qsizetype>(0, consumed - 64);
            changed[at] = changed[at] == 'x' ? 'y' : 'x';
            rewriteInPlace(dataPath(), changed);
            ViewerData rewritten = inParts;
            QVERIFY2(rewritten.FollowDataFile().kind == Kind::Reload,
                     where + "a rewrite went unseen");
            rewriteInPlace(dataPath(), file);
        }

        // Where a follow read goes on is the same too.
        ViewerData oneFollowing = one;
        appendBytes(dataPath(), more);
        const ViewerData::FollowResult a = oneFollowing.FollowDataFile();
        const ViewerData::FollowResult b = inParts.FollowDataFile();
        QVERIFY2(a.kind == Kind::Appended && b.kind == a.kind, where + "follow reads differ");
        QVERIFY2(a.added == b.added && a.firstChanged == b.firstChanged,
                 where + "follow reads differ");
        const QString followed = difference(oneFollowing, inParts);
        QVERIFY2(followed.isEmpty(), where + "after a follow read: " + followed.toLatin1());
        rewriteInPlace(dataPath(), file);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestViewerLoad::largeFileInParts()
{
    // Over a million points, so a part parsed on a worker fills more than one block of its own,
    // and large enough to be cut without a hint; text stamps and bad lines throughout.
    constexpr int Lines = 1'200'000;
    QByteArray bytes;
    bytes.reserve(Lines * 30);
    for (int i = 0; i < Lines; ++i) {
        const int second = i % 86400;
        char text[64];
        const int size =
            std::snprintf(text, sizeof text, "2011-03-%02d\t%02d:%02d:%02d\t%d\t%d.%d\t%d\r\n",
                          10 + i / 86400, second / 3600, second / 60 % 60, second % 60, i % 97,
                          i / 10, i % 10, -i);
        if (i % 99'991 == 5)
            bytes += line("2011-3-1", QByteArray::number(i).constData());
        else if (i % 77'777 == 3)
            bytes += "bad\tline\r\n";
        else
            bytes.append(text, size);
    }
    writeFileBytes(dataPath(), bytes);
    if (QTest::currentTestFailed())
        return;

    ViewerData::setLoadParts(1);
    ViewerData one;
    QString error;
    QVERIFY2(one.LoadDataFile(dataPath(), &error), qPrintable(error));
    QVERIFY(one.loadedCount() > Lines - 20);

    const struct
    {
        int parts;
        qint64 cutHint;
    } cases[] = {{2, -1}, {2, 100}, {8, -1}};
    for (const auto& c : cases) {
        const QByteArray where = QByteArray::number(c.parts) + " parts, cut hint " +
                                 QByteArray::number(c.cutHint) + ": ";
        ViewerData::setLoadParts(c.parts, c.cutHint);
        ViewerData inParts;
        QList<double> shares;
        bool elsewhere = false;
        QVERIFY2(inParts.LoadDataFile(dataPath(), &error,
                                      [&](double share) {
                                          shares << share;
                                          elsewhere |= QThread::currentThread() != thread();
                                      }),
                 where + error.toLatin1());
        const QString differs = difference(one, inParts);
        QVERIFY2(differs.isEmpty(), where + differs.toLatin1());
        // Progress counts the bytes of every part, on the calling thread only.
        QVERIFY2(!elsewhere, where + "progress reported on a worker thread");
        QVERIFY(shares.size() >= 2);
        QCOMPARE(shares.last(), 1.0);
        for (int i = 1; i < shares.size(); ++i)
            QVERIFY2(shares[i] >= shares[i - 1] && shares[i] <= 1.0, where);
    }
}

void TestViewerLoad::unreadableFileFailsTheSameInParts_data()
{
    QTest::addColumn<QString>("path"); // relative to the temporary folder

    QTest::addColumn<bool>("fifo");     // made as a FIFO (no writer: opening it would wait)

    QTest::newRow("missing file") << "no such file.txt" << false;
    QTest::newRow("folder") << "." << false;
    QTest::newRow("FIFO") << "x.DAT" << true;
    QTest::newRow("endless device") << "/dev/zero" << false;
}

void TestViewerLoad::unreadableFileFailsTheSameInParts()
{
    QFETCH(QString, path);
    QFETCH(bool, fifo);
    if (fifo)
        QCOMPARE(mkfifo(QFile::encodeName(m_dir->filePath(path)).constData(), 0600), 0);
    ViewerData data;
    load(data, at("10:00:00", 1) + at("10:00:10", 2));
    if (QTest::currentTestFailed())
        return;
    const ViewerData before = data;

    ViewerData::setLoadParts(1);
    QString oneError;
    QVERIFY(!data.LoadDataFile(m_dir->filePath(path), &oneError));
    QVERIFY(!oneError.isEmpty());
    for (int parts : {2, 3}) {
        ViewerData::setLoadParts(parts, 0);
        QString error;
        QVERIFY(!data.LoadDataFile(m_dir->filePath(path), &error));
        QCOMPARE(error, oneError);
        const QString changed = difference(before, data);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        QCOMPARE(data.loadedPath(), dataPath());
    }

    // A followed file replaced by it fails the follow read the same way.
    QVERIFY(QFile::remove(dataPath()));
    if (fifo)
        QVERIFY(QFile::rename(m_dir->filePath(path), dataPath()));
    else if (!QFile::link(QFileInfo(m_dir->filePath(path)).absoluteFilePath(), dataPath()))
        QSKIP("no symbolic link");
    const ViewerData::FollowResult followed = data.FollowDataFile();
    QCOMPARE(followed.kind, Kind::Failed);
    QVERIFY(!followed.error.isEmpty());
    QCOMPARE(data.loadedCount(), 2);
}

void TestViewerLoad::overlongLineIsABadLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("kept");

    // Five good fields, the last padded with blanks (read as 3 by the leading-number rule).
    const auto padded = [](std::size_t length) {
        QByteArray bytes = line("2011-03-17", "10:00:05");
        bytes.chop(2);
        return bytes + QByteArray(qsizetype(length) - bytes.size(), ' ');
    };
    const QByteArray before = at("10:00:00", 1);
    const QByteArray after = at("10:00:10", 2);
    const std::size_t most = ViewerData::MaxLineBytes;
    QTest::newRow("longest kept") << before + padded(most) + "\n" + after << 3;
    QTest::newRow("one byte more") << before + padded(most + 1) + "\n" + after << 2;
    QTest::newRow("longer than a read") << before + padded(5 << 20) + "\n" + after << 2;
    QTest::newRow("last line, no line end") << before + after + padded(most + 1) << 2;
}

void TestViewerLoad::overlongLineIsABadLine()
{
    QFETCH(QByteArray, file);
    QFETCH(int, kept);
    for (int parts : {1, 2}) {
        // With two parts the cut falls just after the first line.
        ViewerData::setLoadParts(parts, parts > 1 ? 10 : -1);
        ViewerData data;
        load(data, file);
        QCOMPARE(data.loadedCount(), kept);
        QCOMPARE(data.value(ViewerData::PV, kept - 1), 2.0); // the line after it
    }

    // Appended to a followed file, the same lines give the same points.
    ViewerData::setLoadParts(1);
    ViewerData followed;
    load(followed, QByteArray());
    appendBytes(dataPath(), file);
    const ViewerData::FollowResult read = followed.FollowDataFile();
    QCOMPARE(read.kind, Kind::Appended);
    QCOMPARE(followed.loadedCount(), kept);
    QString differs = difference(freshLoad(), followed);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    // The bytes kept to see a rewrite are those of the file, dropped line and all: one more
    // line is an append, not a rewrite.
    appendBytes(dataPath(), at("10:00:20", 3));
    QCOMPARE(followed.FollowDataFile().kind, Kind::Appended);
    differs = difference(freshLoad(), followed);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestViewerLoad::outOfMemoryKeepsTheData_data()
{
    QTest::addColumn<int>("parts"); // 0: a follow read
    QTest::newRow("one part") << 1;
    QTest::newRow("three parts") << 3;
    QTest::newRow("follow read") << 0;
}

void TestViewerLoad::outOfMemoryKeepsTheData()
{
    QFETCH(int, parts);
    ViewerData data;
    load(data, at("10:00:00", 1) + at("10:00:10", 2));
    if (QTest::currentTestFailed())
        return;
    const ViewerData before = data;

    // About 2 MB of lines, read with no array or buffer allowed above 1 MB.
    QByteArray more;
    for (int i = 0; more.size() < (2 << 20); ++i)
        more += at("10:00:20", i);
    if (parts > 0)
        writeFileBytes(m_dir->filePath("big.txt"), more);
    else
        appendBytes(dataPath(), more);
    ViewerData::setLoadParts(std::max(parts, 1), parts > 1 ? 1 << 20 : -1);
    ViewerData::setMemoryLimit(1 << 20);

    QString error;
    if (parts > 0) {
        QVERIFY(!data.LoadDataFile(m_dir->filePath("big.txt"), &error));
    } else {
        const ViewerData::FollowResult read = data.FollowDataFile();
        QCOMPARE(read.kind, Kind::Failed);
        QVERIFY(!read.lasting);
        error = read.error;
    }
    QCOMPARE(error, QStringLiteral("Out of memory"));
    const QString changed = difference(before, data);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    QCOMPARE(data.loadedPath(), dataPath());

    // With the memory there, the same read succeeds.
    ViewerData::setMemoryLimit(-1);
    if (parts > 0)
        QVERIFY(data.LoadDataFile(m_dir->filePath("big.txt"), &error));
    else
        QCOMPARE(data.FollowDataFile().kind, Kind::Appended);
    QCOMPARE(data.loadedCount(), int(more.count('\n')) + (parts > 0 ? 0 : 2));
}

void TestViewerLoad::blankLinesDoNotSizeTheArrays()
{
    // A first MB of empty lines, then ordinary ones: sized by the empty lines the arrays would
    // take some 30 MB each, where the data needs a small fraction of that.
    QByteArray file(1 << 20, '\n');
    int lines = 0;
    while (file.size() < (3 << 20)) {
        file += at("10:00:00", lines);
        ++lines;
    }
    ViewerData::setLoadParts(1);
    ViewerData::setMemoryLimit(8 << 20);
    ViewerData data;
    load(data, file);
    QCOMPARE(data.loadedCount(), lines);
}

QTEST_GUILESS_MAIN(TestViewerLoad)
#include "test_viewerload.moc"
