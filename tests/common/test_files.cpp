// Settings files, table files and the application directory.
#include "AppDir.h"
#include "FileBytes.h"
#include "SettingsFile.h"
#include "TableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    void readLines_data();
    void readLines();
    void missingFileGivesNothing();
    void writeLinesEndsEveryLineWithCrLf();
    void writeReplacesWholeAndMakesFolders();
    void failedWriteIsReported();
    void tableRoundTrip();
    void tableLoadRejects_data();
    void tableLoadRejects();
    void appDirOverrideAndPaths();
};

void TestFiles::readLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("minLines");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf") << QByteArray("COM1\r\n9600\r\n") << 2 << true
                          << QStringList{"COM1", "9600"};
    QTest::newRow("last line unterminated")
        << QByteArray("a\r\nb") << 2 << true << QStringList{"a", "b"};
    QTest::newRow("empty line kept")
        << QByteArray("a\r\n\r\nc\r\n") << 3 << true << QStringList{"a", "", "c"};
    QTest::newRow("lone lf and cr")
        << QByteArray("a\nb\rc") << 3 << true << QStringList{"a", "b", "c"};
    QTest::newRow("korean text") << QByteArray("통신상태\r\n") << 1 << true
                                 << QStringList{QStringLiteral("통신상태")};
    QTest::newRow("too few lines") << QByteArray("a\r\nb\r\nc\r\n") << 7 << false << QStringList{};
    QTest::newRow("empty file, lines wanted") << QByteArray() << 1 << false << QStringList{};
}

void TestFiles::readLines()
{
    QFETCH(QByteArray, content);
    QFETCH(int, minLines);
    QFETCH(bool, ok);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("Settings.CFG");
    writeFileBytes(path, content);
    const auto read = SettingsFile::readLines(path, minLines);
    QCOMPARE(read.has_value(), ok);
    if (ok)
        QCOMPARE(*read, lines);
}

void TestFiles::missingFileGivesNothing()
{
    QTemporaryDir dir;
    QVERIFY(!SettingsFile::readLines(dir.filePath("none.INI")).has_value());
    QVERIFY(!SettingsFile::readLines(dir.path()).has_value()); // a folder is not a file
}

void TestFiles::writeLinesEndsEveryLineWithCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Comm.CFG");
    QVERIFY(SettingsFile::writeLines(path, {"COM1", "", "SUM"}));
    QCOMPARE(readFileBytes(path), QByteArray("COM1\r\n\r\nSUM\r\n"));
}

void TestFiles::writeReplacesWholeAndMakesFolders()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("CFG/SetEnv.INI");
    QVERIFY(SettingsFile::writeLines(path, {"O\tone", "X\ttwo", "O\tthree"}));
    QVERIFY(SettingsFile::writeLines(path, {"short"}));
    QCOMPARE(readFileBytes(path), QByteArray("short\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.filePath("CFG")).entryList(QDir::Files), QStringList{"SetEnv.INI"});
}

// A write that cannot happen says so, and what was there stays.
void TestFiles::failedWriteIsReported()
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath("CFG");
    writeFileBytes(blocker, "a file where the folder should be");
    QString error;
    QVERIFY(!SettingsFile::writeLines(blocker + "/Comm.CFG", {"COM1"}, &error));
    QVERIFY(!error.isEmpty());

    const QString target = dir.filePath("Folder.CFG");
    QVERIFY(QDir().mkpath(target + "/inside"));
    QVERIFY(!SettingsFile::writeLines(target, {"COM1"}, &error));
    QVERIFY(QFileInfo(target + "/inside").isDir());
}

void TestFiles::tableRoundTrip()
{
    TableData table;
    table.rows = 26;
    table.cols = 3;
    table.setText(1, 2, "100");
    table.setBack(1, 2, 16777215);
    table.setText(0, 1, QStringLiteral("통신상태")); // a header cell
    table.setBack(26, 3, 255);                       // colour only
    table.setText(5, 1, "");                         // empty: left out of the file

    QTemporaryDir dir;
    const QString path = dir.filePath("HSM.CFG");
    QVERIFY(TableFile::save(path, table));
    const auto loaded = TableFile::load(path);
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->rows, 26);
    QCOMPARE(loaded->cols, 3);
    QCOMPARE(loaded->text(1, 2), QString("100"));
    QCOMPARE(loaded->back(1, 2), std::optional<int>(16777215));
    QCOMPARE(loaded->text(0, 1), QStringLiteral("통신상태"));
    QCOMPARE(loaded->back(26, 3), std::optional<int>(255));
    QCOMPARE(loaded->cells.size(), 3);
    QVERIFY(!readFileBytes(path).contains("\"row\": 5"));
}

void TestFiles::tableLoadRejects_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not json") << QByteArray("rows=3");
    QTest::newRow("truncated") << QByteArray(R"({"format":"tq-table","version":1,"rows":2)");
    QTest::newRow("other format") << QByteArray(
        R"({"format":"x","version":1,"rows":1,"cols":1,"cells":[]})");
    QTest::newRow("newer version")
        << QByteArray(R"({"format":"tq-table","version":2,"rows":1,"cols":1,"cells":[]})");
    QTest::newRow("no cells") << QByteArray(
        R"({"format":"tq-table","version":1,"rows":1,"cols":1})");
    QTest::newRow("cell outside") << QByteArray(
        R"({"format":"tq-table","version":1,"rows":2,"cols":2,"cells":[{"row":3,"col":1,"text":"x"}]})");
    QTest::newRow("negative size")
        << QByteArray(R"({"format":"tq-table","version":1,"rows":-1,"cols":2,"cells":[]})");
    QTest::newRow("size beyond every integer")
        << QByteArray(R"({"format":"tq-table","version":1,"rows":1,"cols":2e59,"cells":[]})");
    QTest::newRow("row beyond every integer") << QByteArray(
        R"({"format":"tq-table","version":1,"rows":2,"cols":2,"cells":[{"row":-1e308,"col":1}]})");
    QTest::newRow("fractional row") << QByteArray(
        R"({"format":"tq-table","version":1,"rows":2,"cols":2,"cells":[{"row":1.5,"col":1}]})");
    QTest::newRow("text not string") << QByteArray(
        R"({"format":"tq-table","version":1,"rows":2,"cols":2,"cells":[{"row":1,"col":1,"text":5}]})");
    QTest::newRow("colour too big") << QByteArray(
        R"({"format":"tq-table","version":1,"rows":2,"cols":2,"cells":[{"row":1,"col":1,"back":16777216}]})");
}

void TestFiles::tableLoadRejects()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("GColor.CFG");
    writeFileBytes(path, content);
    QString error;
    QVERIFY(!TableFile::load(path, &error).has_value());
    QVERIFY(!error.isEmpty());
}

void TestFiles::appDirOverrideAndPaths()
{
    AppDir::init({"TQ"});
    QCOMPARE(AppDir::path(), QCoreApplication::applicationDirPath());

    QTemporaryDir dir;
    AppDir::init({"TQ", "--appdir", dir.path()});
    QCOMPARE(AppDir::path(), dir.path());
    QCOMPARE(AppDir::filePath("\\CFG\\SetEnv.INI"), dir.path() + "/CFG/SetEnv.INI");
    QCOMPARE(AppDir::filePath("\\PrintPreView.CFG"), dir.path() + "/PrintPreView.CFG");
    AppDir::init({"TQ", "--appdir=" + dir.path() + "/sub/.."});
    QCOMPARE(AppDir::path(), dir.path());
    AppDir::init({"TQ"});
}

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
