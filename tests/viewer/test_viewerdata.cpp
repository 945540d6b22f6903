// The viewer's data model: which lines a file gives and how they read, the loaded range, the
// labels in each mode, the selected range, and loads that fail or find nothing.
#include "FileBytes.h"
#include "Numbers.h"
#include "ViewerData.h"
#include "ViewerDataView.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

const QByteArray Crlf("\r\n");

// One line of a data file without its line end: date, time, SV, PV, MV.
QByteArray line(const char* date, const char* time, const QByteArray& sv = "1",
                const QByteArray& pv = "2", const QByteArray& mv = "3")
{
    // Fields are joined by single tabs, so the result has exactly five fields; keptLines appends
    // one more '\t' to make a six-field line, which it expects to be skipped.
    return QByteArray(date) + '\t' + time + '\t' + sv + '\t' + pv + '\t' + mv;
}

// Lines given as "date time" pairs, each with the PV 1, 2, 3, ... so a test can tell which
// loaded line a displayed point is.
QByteArray stampLines(const QStringList& stamps)
{
    // Each stamp is split at its first blank into date and time, and a stamp without a blank gives
    // an empty time through QStringList::value. SV is always "0" and MV keeps its default "3"; for
    // {"a x", "b y"} the bytes are "a\tx\t0\t1\t3\r\nb\ty\t0\t2\t3\r\n".
    QByteArray bytes;
    for (int i = 0; i < stamps.size(); ++i) {
        const QStringList parts = stamps[i].split(QLatin1Char(' '));
        bytes += line(parts.value(0).toLatin1().constData(),
                      parts.value(1).toLatin1().constData(), "0", QByteArray::number(i + 1)) +
                 Crlf;
    }
    return bytes;
}

// The text of every loaded line, in file order, with 0-based indexes, as opposed to the view
// labels that viewLabels returns.
QStringList loadedStamps(const ViewerData& data)
{
    QStringList stamps;
    for (int i = 0; i < data.loadedCount(); ++i)
        stamps << data.timestampText(i);
    return stamps;
}

QList<double> loadedSeries(const ViewerData& data, ViewerData::Series series)
{
    QList<double> values;
    for (int i = 0; i < data.loadedCount(); ++i)
        values << data.value(series, i);
    return values;
}

// The same double, sign of zero included.
bool sameDouble(double a, double b)
{
    // The bytes are compared because == treats -0.0 and 0.0 as equal, and the "-0" row of
    // numberFieldsReadLikeLeadingNumber has to tell them apart.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// All digits of a double, "-0" for negative zero (Qt's formatting drops that sign).
QString exactText(double value)
{
    char text[32];
    // Seventeen significant digits are enough to tell any two doubles apart, so a failure message
    // shows the difference even where a shorter format would print both values the same.
    std::snprintf(text, sizeof text, "%.17g", value);
    return QString::fromLatin1(text);
}

// Seconds between two dates and times by Qt's own calendar, as an independent reference.
qint64 utcSeconds(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    // Qt::UTC keeps this reference independent of the TZ set in initTestCase. Only rows marked
    // readable reach this function, so both parts always parse.
    return QDateTime(QDate::fromString(parts.value(0), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(parts.value(1), QStringLiteral("HH:mm:ss")), Qt::UTC)
        .toSecsSinceEpoch();
}

} // namespace

class TestViewerData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void exampleLine();
    void keptLines_data();
    void keptLines();
    void loadedRangeIsLowestAndHighestText_data();
    void loadedRangeIsLowestAndHighestText();
    void numberFieldsReadLikeLeadingNumber_data();
    void numberFieldsReadLikeLeadingNumber();
    void largeFileAcrossReadPieces();

    void labels_data();
    void labels();
    void timestampSeconds_data();
    void timestampSeconds();

    void selectedRange_data();
    void selectedRange();
    void rangeOfOutOfOrderFilePicksExactPoints();

    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();
    void fileWithoutValidLineClearsEverything_data();
    void fileWithoutValidLineClearsEverything();

private:
    // Writes the fixture file and loads it into m_data.
    void load(const QByteArray& bytes);
    // Three points ten seconds apart, the last two displayed: the state a later load must
    // either keep or replace.
    void loadThreeShowingTheLastTwo();
    QString dataPath() const { return m_dir->filePath(QStringLiteral("data.txt")); }

    // Held through a pointer so that init can swap in a fresh folder before each test function.
    std::unique_ptr<QTemporaryDir> m_dir;
    ViewerData m_data;
};

void TestViewerData::initTestCase()
{
    // A zone with daylight saving: timestamps must read the same whatever the local zone.
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void TestViewerData::init()
{
    // Each test function gets a new folder, and replacing the pointer destroys the previous
    // QTemporaryDir, which removes its folder and files by default, so data.txt never carries over
    // between tests.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Assigning a default-constructed object discards the lines, selection and label mode that an
    // earlier test function left behind.
    m_data = ViewerData();
}

void TestViewerData::load(const QByteArray& bytes)
{
    writeFileBytes(dataPath(), bytes);
    QString error;
    // On failure QVERIFY2 returns only from this helper, not from the calling test, so every
    // caller checks QTest::currentTestFailed() before it reads m_data.
    QVERIFY2(m_data.LoadDataFile(dataPath(), &error), qPrintable(error));
}

void TestViewerData::loadThreeShowingTheLastTwo()
{
    load(stampLines({"2011-03-17 10:00:00", "2011-03-17 10:00:10", "2011-03-17 10:00:20"}));
    if (QTest::currentTestFailed())
        return;
    m_data.setSelectedRange(QStringLiteral("2011-03-17 10:00:10"),
                            QStringLiteral("2011-03-17 10:00:20"));
    QVERIFY(m_data.ApplySelectedRange());
}

void TestViewerData::exampleLine()
{
    load("2011-03-17\t10:00:00\t25.3\t24.8\t50\r\n");
    if (QTest::currentTestFailed())
        return;
    const QString stamp = QStringLiteral("2011-03-17 10:00:00");
    QCOMPARE(m_data.loadedCount(), 1);
    QCOMPARE(m_data.timestampText(0), stamp);
    QCOMPARE(m_data.value(ViewerData::PV, 0), 24.8);
    QCOMPARE(m_data.value(ViewerData::SV, 0), 25.3);
    QCOMPARE(m_data.value(ViewerData::MV, 0), 50.0);
    QCOMPARE(m_data.earliest(), stamp);
    QCOMPARE(m_data.latest(), stamp);
    QCOMPARE(m_data.selectedStart(), stamp);
    QCOMPARE(m_data.selectedEnd(), stamp);
    QCOMPARE(m_data.viewCount(), 1);
    // firstIndex and lastIndex count loaded lines from 1, while value and viewValue take 0-based
    // indexes, so a one-line file gives 1..1 here and index 0 above.
    QCOMPARE(m_data.firstIndex(), 1);
    QCOMPARE(m_data.lastIndex(), 1);
    QCOMPARE(m_data.viewValue(ViewerData::PV, 0), 24.8);
    // A fresh load starts in DateTime mode, so each label is the timestamp text itself.
    QCOMPARE(m_data.labelMode(), XLabelMode::DateTime);
    QCOMPARE(m_data.viewLabel(0), stamp);
}

void TestViewerData::keptLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("stamps");
    QTest::addColumn<QList<double>>("sv");
    QTest::addColumn<QList<double>>("pv");
    QTest::addColumn<QList<double>>("mv");

    // The title line has one field and the column header has four. The empty line has none, and
    // the 10:00:01 line has six because of its extra tab, so only the 10:00:00 and 10:00:02 lines
    // are kept.
    QTest::newRow("header, empty, four- and six-field lines skipped")
        << "TQ data log" + Crlf + "Date\tTime\tSV\tPV" + Crlf + Crlf +
               line("2011-03-17", "10:00:00", "1", "2", "3") + Crlf +
               line("2011-03-17", "10:00:01", "4", "5", "6") + '\t' + Crlf +
               line("2011-03-17", "10:00:02", "7", "8", "9") + Crlf
        << QStringList{"2011-03-17 10:00:00", "2011-03-17 10:00:02"} << QList<double>{1, 7}
        << QList<double>{2, 8} << QList<double>{3, 9};
    QTest::newRow("leading blanks dropped")
        << line("  2011-03-17", " 10:00:00", " 25.3", "  24.8", " 50") + Crlf
        << QStringList{"2011-03-17 10:00:00"} << QList<double>{25.3} << QList<double>{24.8}
        << QList<double>{50};
    // Each field reads only its leading number: "12.5abc" gives 12.5, "abc" gives 0, and a D
    // exponent counts like E, so "1.5D2" gives 150.
    QTest::newRow("trailing text, no number, D exponent")
        << line("2011-03-17", "10:00:00", "12.5abc", "abc", "1.5D2") + Crlf
        << QStringList{"2011-03-17 10:00:00"} << QList<double>{12.5} << QList<double>{0}
        << QList<double>{150};
    // A PV field of 1E+308 is expected to read as HIDDEN_VALUE, and the neighbouring SV and MV
    // fields read normally.
    QTest::newRow("hidden PV") << line("2011-03-17", "10:00:00", "25", "1E+308", "0") + Crlf
                               << QStringList{"2011-03-17 10:00:00"} << QList<double>{25}
                               << QList<double>{HIDDEN_VALUE} << QList<double>{0};
    QTest::newRow("last line without line end")
        << line("2011-03-17", "10:00:00", "1", "2", "3") + Crlf +
               line("2011-03-17", "10:00:01", "4", "5", "6")
        << QStringList{"2011-03-17 10:00:00", "2011-03-17 10:00:01"} << QList<double>{1, 4}
        << QList<double>{2, 5} << QList<double>{3, 6};
    // A bare '\n' ends a line just as CR LF does, so both lines are kept with the same values as
    // the CR LF rows.
    QTest::newRow("lone LF line ends")
        << line("2011-03-17", "10:00:00", "1", "2", "3") + '\n' +
               line("2011-03-17", "10:00:01", "4", "5", "6") + '\n'
        << QStringList{"2011-03-17 10:00:00", "2011-03-17 10:00:01"} << QList<double>{1, 4}
        << QList<double>{2, 5} << QList<double>{3, 6};
    // Anything but the exact canonical form, or a date or time that does not exist, is
    // kept as written (8-bit text read as Latin-1).
    QTest::newRow("stamps not in canonical form keep their text")
        << line("2011-3-17", "10:00:00") + Crlf + line("2011-02-30", "10:00:00") + Crlf +
               line("2011-03-17", "24:00:00") + Crlf + line("2011-03-17 ", "10:00:00") + Crlf +
               line("2011-03-17", "10:00") + Crlf + line("17.3.2011", "\xe9t\xe9") + Crlf +
               line("", "") + Crlf
        << QStringList{"2011-3-17 10:00:00",   "2011-02-30 10:00:00", "2011-03-17 24:00:00",
                       "2011-03-17  10:00:00", "2011-03-17 10:00",    QString::fromLatin1("17.3.2011 \xe9t\xe9"),
                       " "}
        << QList<double>(7, 1) << QList<double>(7, 2) << QList<double>(7, 3);
}

void TestViewerData::keptLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, stamps);
    QFETCH(QList<double>, sv);
    QFETCH(QList<double>, pv);
    QFETCH(QList<double>, mv);
    load(file);
    if (QTest::currentTestFailed())
        return;

    // The loaded lines are checked first, in file order, and then the view built from them.
    QCOMPARE(loadedStamps(m_data), stamps);
    QCOMPARE(loadedSeries(m_data, ViewerData::SV), sv);
    QCOMPARE(loadedSeries(m_data, ViewerData::PV), pv);
    QCOMPARE(loadedSeries(m_data, ViewerData::MV), mv);
    // The whole file is displayed, in file order.
    QCOMPARE(m_data.viewCount(), stamps.size());
    QCOMPARE(m_data.firstIndex(), 1);
    QCOMPARE(m_data.lastIndex(), stamps.size());
    // viewSeries and viewLabels read the view, so this comparison shows the view starts out as
    // every loaded line.
    QCOMPARE(viewSeries(m_data, ViewerData::PV), pv);
    QCOMPARE(viewLabels(m_data), stamps);
}

void TestViewerData::loadedRangeIsLowestAndHighestText_data()
{
    QTest::addColumn<QStringList>("stamps");
    QTest::addColumn<QString>("earliest");
    QTest::addColumn<QString>("latest");

    QTest::newRow("out of order")
        << QStringList{"2011-03-17 10:00:02", "2011-03-17 10:00:00", "2011-03-18 00:00:00",
                       "2011-03-17 10:00:01"}
        << "2011-03-17 10:00:00" << "2011-03-18 00:00:00";
    // Texts compare by character, not by time: "2011-3-17" sorts after "2011-03-18".
    QTest::newRow("texts among canonical stamps")
        << QStringList{"2011-03-17 10:00:02", "2011-3-17 09:00:00", "2011-03-18 00:00:00",
                       "2011/03/19 00:00:00"}
        << "2011-03-17 10:00:02" << "2011/03/19 00:00:00";
    // "1999-1-1" is not canonical, but as text it is still the lowest, because '1' sorts before
    // '2' at the first character.
    QTest::newRow("a text lowest")
        << QStringList{"2011-03-17 10:00:02", "1999-1-1 00:00:00", "2011-03-16 00:00:00"}
        << "1999-1-1 00:00:00" << "2011-03-17 10:00:02";
    // None of these stamps is a date, and earliest and latest are still the lowest and highest
    // text.
    QTest::newRow("only texts") << QStringList{"b x", "a y", "c z"} << "a y" << "c z";
}

void TestViewerData::loadedRangeIsLowestAndHighestText()
{
    QFETCH(QStringList, stamps);
    QFETCH(QString, earliest);
    QFETCH(QString, latest);
    load(stampLines(stamps));
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(loadedStamps(m_data), stamps);
    QCOMPARE(m_data.earliest(), earliest);
    QCOMPARE(m_data.latest(), latest);
    // After a load the selection starts out as the whole loaded range, earliest to latest.
    QCOMPARE(m_data.selectedStart(), earliest);
    QCOMPARE(m_data.selectedEnd(), latest);
}

void TestViewerData::numberFieldsReadLikeLeadingNumber_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<double>("expected");
    // Expected for a field whose value is too large for a double; such a field is not expected to
    // read as infinity.
    constexpr double Max = std::numeric_limits<double>::max();
    const struct
    {
        const char* field;
        double expected;
    } rows[] = {
        {"24.8", 24.8},
        {"-12.5", -12.5},
        {"100", 100},
        {" 5", 5},
        {"+5", 5},
        {"-0", -0.0},
        {"0", 0},
        {"1E+308", 1e308},
        {"1e308", 1e308},
        {"1.5D2", 150},
        {"1e999", Max}, // too large for a double: the largest one
        {"-1e999", -Max},
        {"1e-400", 0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {".", 0},
        {"-", 0},
        {"1.2.3", 1.2},
        {"--1", 0},
        {"", 0},
        {"0x10", 0}, // the number is the "0"; the "x" ends it
        {"inf", 0},
        {"nan", 0},
        {"-inf", 0},
        {"1e", 1},
        {"1e+", 1},
        {"2E-3", 0.002},
        {"12.5abc", 12.5},
        {"5 ", 5},
        {"00012", 12},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"0.1000000000000000055511151231257827", 0.1}, // the nearest double is 0.1's
    };
    // A row tag must not be empty, so the empty field gets the tag "empty".
    for (const auto& row : rows)
        QTest::newRow(row.field[0] ? row.field : "empty")
            << QByteArray(row.field) << row.expected;
}

void TestViewerData::numberFieldsReadLikeLeadingNumber()
{
    QFETCH(QByteArray, field);
    QFETCH(double, expected);
    // The viewer reads a field as the shared rule reads the same text, sign of zero included.
    const double rule = LeadingNumber(QString::fromLatin1(field));
    QVERIFY2(sameDouble(rule, expected),
             qPrintable("the rule reads " + exactText(rule) + ", expected " + exactText(expected)));
    // The field in all three places, MV last on the line just before the CR LF.
    load(line("2011-03-17", "10:00:00", field, field, field) + Crlf);
    if (QTest::currentTestFailed())
        return;
    // A field is never a reason to drop a line: even "", "-" and "inf" leave the line kept, with 0
    // in each series.
    QCOMPARE(m_data.loadedCount(), 1);
    for (ViewerData::Series s : {ViewerData::SV, ViewerData::PV, ViewerData::MV})
        QVERIFY2(sameDouble(m_data.value(s, 0), expected),
                 qPrintable(QStringLiteral("series %1: ").arg(s) + exactText(m_data.value(s, 0)) +
                            ", expected " + exactText(expected)));
}

void TestViewerData::largeFileAcrossReadPieces()
{
    // A first line longer than any read piece, then enough lines that many of them straddle
    // the pieces; the last has no line end.
    constexpr int Lines = 300000;
    // 9 << 20 gives 9,437,184 'x' bytes as one line. It has only one field, so it is not kept, and
    // loadedCount equals Lines exactly.
    QByteArray bytes(9 << 20, 'x');
    bytes += Crlf;
    bytes.reserve(bytes.size() + Lines * 40);
    for (int i = 0; i < Lines; ++i) {
        // Day and second come from the line number. For the last line, i = 299999 gives day 17 + 3
        // = 20 and second 40799, which is 11:19:59. All days stay two digits, so they need no
        // padding.
        const int day = 17 + i / 86400, second = i % 86400;
        // The PV text is i / 10, a dot, and i % 10, so i = 123 writes "12.3". Both that text and
        // 123 / 10.0 round the same exact value to the nearest double, which makes the != check
        // below exact. SV is i and MV is -i.
        bytes += "2011-03-" + QByteArray::number(day) + '\t' +
                 QByteArray::number(second / 3600).rightJustified(2, '0') + ':' +
                 QByteArray::number(second / 60 % 60).rightJustified(2, '0') + ':' +
                 QByteArray::number(second % 60).rightJustified(2, '0') + '\t' +
                 QByteArray::number(i) + '\t' + QByteArray::number(i / 10) + '.' +
                 QByteArray::number(i % 10) + '\t' + QByteArray::number(-i);
        // Only the last line lacks CR LF, so the end of the file must also end a line.
        if (i + 1 < Lines)
            bytes += Crlf;
    }
    writeFileBytes(dataPath(), bytes);
    if (QTest::currentTestFailed())
        return;

    QList<double> shares;
    QString error;
    QVERIFY2(m_data.LoadDataFile(dataPath(), &error, [&](double share) { shares << share; }),
             qPrintable(error));
    QCOMPARE(m_data.loadedCount(), Lines);
    for (int i = 0; i < Lines; ++i) {
        // Each line gets one check over all three series, and the failure message names the first
        // line that reads wrong.
        if (m_data.value(ViewerData::SV, i) != i || m_data.value(ViewerData::PV, i) != i / 10.0 ||
            m_data.value(ViewerData::MV, i) != -i)
            QFAIL(qPrintable(QStringLiteral("line %1 reads wrong").arg(i)));
    }
    QCOMPARE(m_data.timestampText(0), QStringLiteral("2011-03-17 00:00:00"));
    QCOMPARE(m_data.timestampText(86399), QStringLiteral("2011-03-17 23:59:59"));
    QCOMPARE(m_data.timestampText(86400), QStringLiteral("2011-03-18 00:00:00"));
    QCOMPARE(m_data.latest(), QStringLiteral("2011-03-20 11:19:59"));
    m_data.RelabelView(XLabelMode::Elapsed);
    // The elapsed time from 2011-03-17 00:00:00 to 2011-03-20 11:19:59 is 3 × 24 + 11 = 83 hours,
    // and hours are not wrapped into days.
    QCOMPARE(m_data.viewLabel(Lines - 1), QStringLiteral("83:19:59"));

    // The callback reports progress as a share of the file. The test expects at least two reports,
    // each within 0..1 and never decreasing, with exactly 1.0 last.
    QVERIFY(shares.size() >= 2);
    QCOMPARE(shares.last(), 1.0);
    for (int i = 0; i < shares.size(); ++i) {
        QVERIFY(shares[i] >= 0.0 && shares[i] <= 1.0);
        QVERIFY(i == 0 || shares[i] >= shares[i - 1]);
    }
}

void TestViewerData::labels_data()
{
    QTest::addColumn<XLabelMode>("mode");
    QTest::addColumn<QStringList>("stamps");
    QTest::addColumn<QStringList>("labels");

    // The third stamp is not canonical, and in DateTime mode it is still shown exactly as written.
    const QStringList day{"2011-03-17 09:05:00", "2011-03-17 10:00:00", "2011-3-17 9:5:1"};
    QTest::newRow("date/time") << XLabelMode::DateTime << day << day;
    // Time mode keeps everything from index 11 on, whatever the text is: "2011-3-17 9:5:1" gives
    // ":5:1", "abcdefghij k" gives "k", and a text shorter than 12 characters gives "".
    QTest::newRow("time from the 12th character")
        << XLabelMode::Time << (day + QStringList{"abcdefghij k", "abc x"})
        << QStringList{"09:05:00", "10:00:00", ":5:1", "k", ""};
    // Labels are measured from the first point. That point itself shows "0", while a later point
    // at the same moment shows "0:00:00". Ten o'clock to 13:05:09 the next day is 27:05:09.
    QTest::newRow("elapsed past a day")
        << XLabelMode::Elapsed
        << QStringList{"2011-03-17 10:00:00", "2011-03-18 13:05:09", "2011-03-17 10:00:00"}
        << QStringList{"0", "27:05:09", "0:00:00"};
    // Points before the origin get a leading minus. Two days, one hour, one minute and one second
    // back gives "-49:01:01".
    QTest::newRow("elapsed backwards") << XLabelMode::Elapsed
                                       << QStringList{"2011-03-17 10:00:00", "2011-03-17 09:59:50",
                                                      "2011-03-15 08:58:59"}
                                       << QStringList{"0", "-0:00:10", "-49:01:01"};
    // From 2011-12-31 23:59:59 to 2012-02-28 23:59:59 is 59 days, which is 1416 hours. The next
    // step crosses 2012-02-29, so 60 days plus one second gives 1440:00:01.
    QTest::newRow("elapsed over month, year and leap day")
        << XLabelMode::Elapsed
        << QStringList{"2011-12-31 23:59:59", "2012-01-01 00:00:00", "2012-02-28 23:59:59",
                       "2012-03-01 00:00:00"}
        << QStringList{"0", "0:00:01", "1416:00:00", "1440:00:01"};
    QTest::newRow("elapsed of other written forms")
        << XLabelMode::Elapsed
        << QStringList{"2011-03-17 09:00:00", "2011/03/17 10:00:00", "2011-3-17 9:5:0"}
        << QStringList{"0", "1:00:00", "0:05:00"};
    // Unreadable stamps, including an impossible date, get empty labels. The first readable point
    // becomes the origin even though it is not the first line.
    QTest::newRow("elapsed with unreadable points")
        << XLabelMode::Elapsed
        << QStringList{"abc x", "2011-02-30 10:00:00", "2011-03-17 10:00:00", "later on",
                       "2011-03-17 10:00:01"}
        << QStringList{"", "", "0", "", "0:00:01"};
}

void TestViewerData::labels()
{
    QFETCH(XLabelMode, mode);
    QFETCH(QStringList, stamps);
    QFETCH(QStringList, labels);
    load(stampLines(stamps));
    if (QTest::currentTestFailed())
        return;

    m_data.RelabelView(mode);
    QCOMPARE(m_data.labelMode(), mode);
    QCOMPARE(viewLabels(m_data), labels);
    // Switching back gives the timestamps again.
    m_data.RelabelView(XLabelMode::DateTime);
    QCOMPARE(viewLabels(m_data), stamps);
}

void TestViewerData::timestampSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("same"); // the canonical text of the same moment

    QTest::newRow("canonical") << "2011-03-17 10:00:00" << true << "2011-03-17 10:00:00";
    QTest::newRow("slashes") << "2011/03/17 10:00:00" << true << "2011-03-17 10:00:00";
    QTest::newRow("short fields") << "2011-3-7 9:5:0" << true << "2011-03-07 09:05:00";
    QTest::newRow("one-digit hour") << "2011-03-17 9:05:00" << true << "2011-03-17 09:05:00";
    QTest::newRow("leap day") << "2012-02-29 23:59:59" << true << "2012-02-29 23:59:59";
    QTest::newRow("far past") << "1601-01-01 00:00:00" << true << "1601-01-01 00:00:00";
    // Local clocks jump here; the text is read as a plain calendar all the same.
    QTest::newRow("in a daylight-saving gap")
        << "2021-03-28 02:30:00" << true << "2021-03-28 02:30:00";
    // A date or time outside the calendar is refused, even where each field has a plausible number
    // of digits.
    QTest::newRow("no leap day") << "2011-02-29 00:00:00" << false << "";
    QTest::newRow("month 13") << "2011-13-01 00:00:00" << false << "";
    QTest::newRow("hour 24") << "2011-03-17 24:00:00" << false << "";
    QTest::newRow("minute 60") << "2011-03-17 10:60:00" << false << "";
    QTest::newRow("date only") << "2011-03-17" << false << "";
    QTest::newRow("T between") << "2011-03-17T10:00:00" << false << "";
    QTest::newRow("two blanks") << "2011-03-17  10:00:00" << false << "";
    QTest::newRow("words") << "abc def" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestViewerData::timestampSeconds()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QString, same);

    // The seconds value is only meaningful relative to another call, so the check below compares
    // distances.
    std::int64_t seconds = 0;
    QCOMPARE(ViewerData::timestampSeconds(text, &seconds), readable);
    if (!readable)
        return;
    // The origin is arbitrary: compare distances to a fixed moment with Qt's calendar.
    const QString reference = QStringLiteral("2011-03-17 10:00:00");
    std::int64_t referenceSeconds = 0;
    QVERIFY(ViewerData::timestampSeconds(reference, &referenceSeconds));
    // For example, "2011-3-7 9:5:0" has to lie exactly as far before the reference as 2011-03-07
    // 09:05:00 does in Qt's UTC calendar. Any zone offset or daylight-saving shift would break
    // this equality.
    QCOMPARE(seconds - referenceSeconds, utcSeconds(same) - utcSeconds(reference));
}

void TestViewerData::selectedRange_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<double>>("pv");

    // The file: one line every 10 s from 10:00:00 to 10:00:50, PV 1..6. Before each case the
    // view shows lines 5..6; a refused range leaves it so.
    QTest::newRow("middle") << "2011-03-17 10:00:05"
                            << "2011-03-17 10:00:35" << true << 2 << 4 << QList<double>{2, 3, 4};
    // Both ends are inclusive: points exactly at 10:00:10 and 10:00:30 are part of the range.
    QTest::newRow("both ends inclusive")
        << "2011-03-17 10:00:10"
        << "2011-03-17 10:00:30" << true << 2 << 4 << QList<double>{2, 3, 4};
    QTest::newRow("whole file") << "2011-03-17 00:00:00"
                                << "2011-03-18 00:00:00" << true << 1 << 6
                                << QList<double>{1, 2, 3, 4, 5, 6};
    QTest::newRow("one point") << "2011-03-17 10:00:00"
                               << "2011-03-17 10:00:00" << true << 1 << 1 << QList<double>{1};
    QTest::newRow("other written forms") << "2011/03/17 10:00:15"
                                         << "2011-3-17 10:0:45" << true << 3 << 5
                                         << QList<double>{3, 4, 5};
    // No sample lies between 10:00:11 and 10:00:19, so the range is refused rather than giving an
    // empty view.
    QTest::newRow("between two samples") << "2011-03-17 10:00:11"
                                         << "2011-03-17 10:00:19" << false << 5 << 6
                                         << QList<double>{5, 6};
    QTest::newRow("start after end") << "2011-03-17 10:00:30"
                                     << "2011-03-17 10:00:10" << false << 5 << 6
                                     << QList<double>{5, 6};
    QTest::newRow("after the file") << "2011-03-17 10:00:51"
                                    << "2011-03-18 10:00:00" << false << 5 << 6
                                    << QList<double>{5, 6};
    // Either end being unreadable refuses the range, including an hour of 25 that only fails as a
    // time.
    QTest::newRow("unreadable start") << "abc"
                                      << "2011-03-17 10:00:50" << false << 5 << 6
                                      << QList<double>{5, 6};
    QTest::newRow("unreadable end") << "2011-03-17 10:00:00"
                                    << "2011-03-17 25:00:00" << false << 5 << 6
                                    << QList<double>{5, 6};
}

void TestViewerData::selectedRange()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, selected);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<double>, pv);

    QStringList stamps;
    // The stamps run 10:00:00, 10:00:10, …, 10:00:50, and loaded line k (counting from 1) has PV
    // k.
    for (int s = 0; s <= 50; s += 10)
        stamps << QStringLiteral("2011-03-17 10:00:%1").arg(s, 2, 10, QLatin1Char('0'));
    load(stampLines(stamps));
    if (QTest::currentTestFailed())
        return;
    m_data.setSelectedRange(stamps[4], stamps[5]);
    QVERIFY(m_data.ApplySelectedRange());

    m_data.setSelectedRange(start, end);
    // The range texts are stored exactly as written, even when ApplySelectedRange later refuses
    // them.
    QCOMPARE(m_data.selectedStart(), start);
    QCOMPARE(m_data.selectedEnd(), end);
    QCOMPARE(m_data.ApplySelectedRange(), selected);
    QCOMPARE(m_data.firstIndex(), first);
    QCOMPARE(m_data.lastIndex(), last);
    QCOMPARE(m_data.viewCount(), last - first + 1);
    QCOMPARE(viewSeries(m_data, ViewerData::PV), pv);
    // mid takes a 0-based start, so first - 1 turns the 1-based firstIndex into a list position.
    QCOMPARE(viewLabels(m_data), stamps.mid(first - 1, last - first + 1));
    // Contiguous points are shown straight from the loaded values.
    QCOMPARE(m_data.viewValues(ViewerData::PV),
             m_data.loadedValues(ViewerData::PV) + (first - 1));
    QCOMPARE(m_data.viewToLoaded(0), first - 1);

    m_data.RelabelView(XLabelMode::Elapsed);
    QCOMPARE(m_data.viewLabel(0), QStringLiteral("0"));
    QCOMPARE(m_data.viewLabel(m_data.viewCount() - 1),
             last == first ? QStringLiteral("0")
                           : ViewerData::ElapsedText(10 * (last - first)));
}

// The selection chooses points by time, not by position in the file.
void TestViewerData::rangeOfOutOfOrderFilePicksExactPoints()
{
    // Lines 2 and 4 (and the slashed stamp on line 6) fall in 10:00:05..10:00:25; lines 3
    // and 5 lie between them in the file but outside in time.
    load(line("2011-03-17", "10:00:00", "10", "1", "100") + Crlf +
         line("2011-03-17", "10:00:10", "20", "2", "200") + Crlf +
         line("2011-03-17", "10:00:30", "30", "3", "300") + Crlf +
         line("2011-03-17", "10:00:20", "40", "4", "400") + Crlf +
         line("2011-03-17", "10:00:50", "50", "5", "500") + Crlf +
         line("2011/03/17", "10:00:25", "60", "6", "600") + Crlf +
         line("2011-03-17", "10:00:40", "70", "7", "700") + Crlf);
    if (QTest::currentTestFailed())
        return;
    m_data.setSelectedRange(QStringLiteral("2011-03-17 10:00:05"),
                            QStringLiteral("2011-03-17 10:00:25"));
    QVERIFY(m_data.ApplySelectedRange());

    QCOMPARE(m_data.viewCount(), 3);
    QCOMPARE(m_data.firstIndex(), 2);
    QCOMPARE(m_data.lastIndex(), 6);
    QCOMPARE((QList<int>{m_data.viewToLoaded(0), m_data.viewToLoaded(1), m_data.viewToLoaded(2)}),
             (QList<int>{1, 3, 5}));
    QCOMPARE(viewSeries(m_data, ViewerData::PV), (QList<double>{2, 4, 6}));
    QCOMPARE(viewSeries(m_data, ViewerData::SV), (QList<double>{20, 40, 60}));
    QCOMPARE(viewSeries(m_data, ViewerData::MV), (QList<double>{200, 400, 600}));
    QCOMPARE(viewLabels(m_data), (QStringList{"2011-03-17 10:00:10", "2011-03-17 10:00:20",
                                              "2011/03/17 10:00:25"}));
    m_data.RelabelView(XLabelMode::Time);
    QCOMPARE(viewLabels(m_data), (QStringList{"10:00:10", "10:00:20", "10:00:25"}));
    m_data.RelabelView(XLabelMode::Elapsed);
    // Elapsed labels are measured from the first viewed point at 10:00:10, and the slashed stamp
    // at 10:00:25 reads as 15 seconds.
    QCOMPARE(viewLabels(m_data), (QStringList{"0", "0:00:10", "0:00:15"}));

    // Back to a contiguous range: the copies give way to the loaded values again.
    m_data.setSelectedRange(QStringLiteral("2011-03-17 10:00:20"),
                            QStringLiteral("2011-03-17 10:00:50"));
    QVERIFY(m_data.ApplySelectedRange());
    QCOMPARE(m_data.firstIndex(), 3);
    QCOMPARE(m_data.lastIndex(), 7);
    QCOMPARE(m_data.viewValues(ViewerData::PV), m_data.loadedValues(ViewerData::PV) + 2);
    QCOMPARE(viewSeries(m_data, ViewerData::PV), (QList<double>{3, 4, 5, 6, 7}));
    // The view stays in Elapsed mode, with 10:00:30 as its origin. It is followed by 10:00:20 at
    // -10 s, 10:00:50 at +20 s, 10:00:25 at -5 s and 10:00:40 at +10 s, in file order.
    QCOMPARE(viewLabels(m_data), (QStringList{"0", "-0:00:10", "0:00:20", "-0:00:05",
                                              "0:00:10"}));
}

void TestViewerData::failedLoadChangesNothing_data()
{
    QTest::addColumn<QString>("path"); // relative to the temporary folder

    QTest::newRow("missing file") << "no such file.txt";
    // "." names the temporary folder itself, a path that exists but is not a readable file.
    QTest::newRow("folder") << ".";
}

void TestViewerData::failedLoadChangesNothing()
{
    QFETCH(QString, path);
    loadThreeShowingTheLastTwo();
    if (QTest::currentTestFailed())
        return;
    // A mode other than the default, so the test can also show that a failed load keeps the label
    // mode.
    m_data.RelabelView(XLabelMode::Time);

    QString error;
    // A failed load returns false and fills the error text, and everything below is checked to be
    // exactly as it was before.
    QVERIFY(!m_data.LoadDataFile(m_dir->filePath(path), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(m_data.loadedCount(), 3);
    QCOMPARE(m_data.earliest(), QStringLiteral("2011-03-17 10:00:00"));
    QCOMPARE(m_data.latest(), QStringLiteral("2011-03-17 10:00:20"));
    QCOMPARE(m_data.selectedStart(), QStringLiteral("2011-03-17 10:00:10"));
    QCOMPARE(m_data.firstIndex(), 2);
    QCOMPARE(m_data.lastIndex(), 3);
    QCOMPARE(m_data.labelMode(), XLabelMode::Time);
    QCOMPARE(viewLabels(m_data), (QStringList{"10:00:10", "10:00:20"}));
    QCOMPARE(viewSeries(m_data, ViewerData::PV), (QList<double>{2, 3}));
}

void TestViewerData::fileWithoutValidLineClearsEverything_data()
{
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("empty file") << QByteArray("");
    // The last line has five tabs and so six empty fields, and it has no line end either.
    QTest::newRow("no five-field line") << "TQ data log" + Crlf + "a\tb\tc\td" + Crlf + "\t\t\t\t\t";
}

void TestViewerData::fileWithoutValidLineClearsEverything()
{
    QFETCH(QByteArray, file);
    loadThreeShowingTheLastTwo();
    if (QTest::currentTestFailed())
        return;
    // Elapsed mode is set here so that the reset to DateTime below can be observed.
    m_data.RelabelView(XLabelMode::Elapsed);

    // A file with no usable line still loads successfully; the load does not fail, and instead the
    // data is cleared.
    load(file);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_data.loadedCount(), 0);
    QVERIFY(m_data.earliest().isEmpty());
    QVERIFY(m_data.latest().isEmpty());
    QVERIFY(m_data.selectedStart().isEmpty());
    QVERIFY(m_data.selectedEnd().isEmpty());
    QCOMPARE(m_data.viewCount(), 0);
    // An empty view is 1..0, with lastIndex = firstIndex - 1, so last - first + 1 gives a
    // viewCount of 0.
    QCOMPARE(m_data.firstIndex(), 1);
    QCOMPARE(m_data.lastIndex(), 0);
    QCOMPARE(m_data.labelMode(), XLabelMode::DateTime);
    // Nothing to select in an empty file.
    m_data.setSelectedRange(QStringLiteral("2011-03-17 00:00:00"),
                            QStringLiteral("2011-03-18 00:00:00"));
    // With no loaded lines, every range is refused, however wide it is.
    QVERIFY(!m_data.ApplySelectedRange());
    QCOMPARE(m_data.viewCount(), 0);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The .moc include is needed because
// this Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestViewerData)
#include "test_viewerdata.moc"
