// Settings files, table files and the application directory.
#include "AppDir.h"
#include "FileBytes.h"
#include "SettingsFile.h"
#include "TableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// Registers SettingsFile::Access as a metatype so fileModes_data can use it as a QTest column.
Q_DECLARE_METATYPE(SettingsFile::Access)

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
    void fileModes_data();
    void fileModes();
    void createNewNeverReplaces_data();
    void createNewNeverReplaces();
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
    // A lone LF and a lone CR each end a line, so three lines come back from "a\nb\rc".
    QTest::newRow("lone lf and cr")
        << QByteArray("a\nb\rc") << 3 << true << QStringList{"a", "b", "c"};
    QTest::newRow("korean text") << QByteArray("통신상태\r\n") << 1 << true
                                 << QStringList{QStringLiteral("통신상태")};
    // Three lines against a demand of seven gives no value at all, not a partial list.
    QTest::newRow("too few lines") << QByteArray("a\r\nb\r\nc\r\n") << 7 << false << QStringList{};
    // An empty file has zero lines, which is below minLines of 1, so it gives no value.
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
    // The presence of a value is compared in every row, and the lines only when ok.
    QCOMPARE(read.has_value(), ok);
    if (ok)
        QCOMPARE(*read, lines);
}

void TestFiles::missingFileGivesNothing()
{
    QTemporaryDir dir;
    QVERIFY(!SettingsFile::readLines(dir.filePath("none.INI")).has_value());
    // A path naming a folder reads as no value, the same as a missing file.
    QVERIFY(!SettingsFile::readLines(dir.path()).has_value()); // a folder is not a file
}

void TestFiles::writeLinesEndsEveryLineWithCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Comm.CFG");
    // The empty middle line is written as a bare CRLF, and the last line also gets one, so the
    // file ends in "\r\n".
    QVERIFY(SettingsFile::writeLines(path, {"COM1", "", "SUM"}));
    QCOMPARE(readFileBytes(path), QByteArray("COM1\r\n\r\nSUM\r\n"));
}

void TestFiles::writeReplacesWholeAndMakesFolders()
{
    QTemporaryDir dir;
    // The CFG folder does not exist yet, so writeLines must create it before writing.
    const QString path = dir.filePath("CFG/SetEnv.INI");
    QVERIFY(SettingsFile::writeLines(path, {"O\tone", "X\ttwo", "O\tthree"}));
    // The second write is shorter than the first, so any bytes left over from the three-line file
    // would show in the comparison below.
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
    // A plain file named CFG stands where the folder must go, so writing CFG/Comm.CFG cannot
    // create its folder and has to fail with an error text.
    writeFileBytes(blocker, "a file where the folder should be");
    QString error;
    QVERIFY(!SettingsFile::writeLines(blocker + "/Comm.CFG", {"COM1"}, &error));
    QVERIFY(!error.isEmpty());

    const QString target = dir.filePath("Folder.CFG");
    // A non-empty folder sits at the target name; the write must fail and leave the folder and its
    // contents in place.
    QVERIFY(QDir().mkpath(target + "/inside"));
    QVERIFY(!SettingsFile::writeLines(target, {"COM1"}, &error));
    QVERIFY(QFileInfo(target + "/inside").isDir());
}

void TestFiles::fileModes_data()
{
    using A = SettingsFile::Access;
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("before"); // the mode of the file replaced, -1 for none
    QTest::addColumn<SettingsFile::Access>("access");
    QTest::addColumn<int>("expected");
    // A new file gets 0666 less the umask: 0666 & ~022 = 0644, 0666 & ~077 = 0600 and 0666 & ~002
    // = 0664.
    QTest::newRow("new, usual umask") << 022 << -1 << A::Usual << 0644;
    QTest::newRow("new, private umask") << 077 << -1 << A::Usual << 0600;
    QTest::newRow("new, group umask") << 002 << -1 << A::Usual << 0664;
    // Replacing keeps the old 0640 even under umask 077, which would give 0600 for a new file.
    QTest::newRow("replaced keeps its mode") << 077 << 0640 << A::Usual << 0640;
    // OwnerOnly gives 0600 whatever the umask, and it narrows a replaced 0644 file to 0600 instead
    // of keeping its mode.
    QTest::newRow("owner only, new") << 000 << -1 << A::OwnerOnly << 0600;
    QTest::newRow("owner only, replacing a readable one") << 022 << 0644 << A::OwnerOnly << 0600;
}

// A new file follows the user's umask; one only its owner may read is so from the start.
void TestFiles::fileModes()
{
    QFETCH(int, umask);
    QFETCH(int, before);
    QFETCH(SettingsFile::Access, access);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("TQ.PAS");
    if (before >= 0) {
        writeFileBytes(path, "old\r\n");
        // The old file's mode is set explicitly, so the mode that writeFileBytes happens to create
        // has no effect on the case.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
    }
    // The umask is process-wide, so it is set only around the one call and restored before QVERIFY
    // can return early and leave it changed.
    const mode_t saved = ::umask(mode_t(umask));
    const bool written = SettingsFile::writeLines(path, {"hash"}, nullptr, access);
    ::umask(saved);
    QVERIFY(written);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask 07777 keeps the permission and special bits and drops the file-type bits from
    // st_mode.
    QCOMPARE(int(info.st_mode & 07777), expected);
    QCOMPARE(readFileBytes(path), QByteArray("hash\r\n"));
}

void TestFiles::createNewNeverReplaces_data()
{
    QTest::addColumn<QString>("standing"); // what stands at the name: none, file, link
    QTest::newRow("nothing: written") << "none";
    QTest::newRow("a file: kept") << "file";
    QTest::newRow("a link: kept, not followed") << "link";
}

void TestFiles::createNewNeverReplaces()
{
    QFETCH(QString, standing);
    QTemporaryDir dir;
    const QString path = dir.filePath("Comm.CFG");
    const QString elsewhere = dir.filePath("elsewhere");
    if (standing == "file")
        writeFileBytes(path, "mine\r\n");
    else if (standing == "link")
        QVERIFY(QFile::link(elsewhere, path));

    int number = 0;
    // When createNew refuses, number receives EEXIST; when it makes the file, number is 0.
    const bool made = SettingsFile::createNew(path, "default\r\n", nullptr, &number);
    QCOMPARE(made, standing == "none");
    QCOMPARE(number, made ? 0 : EEXIST);
    if (standing == "link") {
        QCOMPARE(QFileInfo(path).symLinkTarget(), elsewhere);
        // "elsewhere" still being absent proves createNew did not write through the link.
        QVERIFY(!QFileInfo::exists(elsewhere));
    } else {
        QCOMPARE(readFileBytes(path), QByteArray(made ? "default\r\n" : "mine\r\n"));
    }
    // No temporary is left beside it either way.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"Comm.CFG"});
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
    // Empty text with no colour is dropped on save, so only cells (1,2), (0,1) and (26,3) are
    // stored.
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
    // The search string matches the saved JSON's own spacing of a space after the colon, so it
    // detects a stored row 5 only in that layout.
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
    // Row 3 lies outside a table of 2 rows.
    QTest::newRow("cell outside") << QByteArray(
        R"({"format":"tq-table","version":1,"rows":2,"cols":2,"cells":[{"row":3,"col":1,"text":"x"}]})");
    QTest::newRow("negative size")
        << QByteArray(R"({"format":"tq-table","version":1,"rows":-1,"cols":2,"cells":[]})");
    // 2e59 is far beyond the range of int, so it must be refused rather than converted.
    QTest::newRow("size beyond every integer")
        << QByteArray(R"({"format":"tq-table","version":1,"rows":1,"cols":2e59,"cells":[]})");
    QTest::newRow("row beyond every integer") << QByteArray(
        R"({"format":"tq-table","version":1,"rows":2,"cols":2,"cells":[{"row":-1e308,"col":1}]})");
    // A row must be a whole number; 1.5 is refused, not rounded.
    QTest::newRow("fractional row") << QByteArray(
        R"({"format":"tq-table","version":1,"rows":2,"cols":2,"cells":[{"row":1.5,"col":1}]})");
    QTest::newRow("text not string") << QByteArray(
        R"({"format":"tq-table","version":1,"rows":2,"cols":2,"cells":[{"row":1,"col":1,"text":5}]})");
    // 16777216 is one more than 16777215 (0xFFFFFF), the largest colour used in tableRoundTrip.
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
    // Every rejected case must return no table and also fill in the error text.
    QVERIFY(!TableFile::load(path, &error).has_value());
    QVERIFY(!error.isEmpty());
}

void TestFiles::appDirOverrideAndPaths()
{
    // Without --appdir, the path is the folder of the running executable.
    AppDir::init({"TQ"});
    QCOMPARE(AppDir::path(), QCoreApplication::applicationDirPath());

    QTemporaryDir dir;
    AppDir::init({"TQ", "--appdir", dir.path()});
    QCOMPARE(AppDir::path(), dir.path());
    // Backslash-separated names, with or without a subfolder, are turned into forward-slash paths
    // under the chosen folder.
    QCOMPARE(AppDir::filePath("\\CFG\\SetEnv.INI"), dir.path() + "/CFG/SetEnv.INI");
    QCOMPARE(AppDir::filePath("\\PrintPreView.CFG"), dir.path() + "/PrintPreView.CFG");
    // "/sub/.." is removed from the path even though sub was never created.
    AppDir::init({"TQ", "--appdir=" + dir.path() + "/sub/.."});
    QCOMPARE(AppDir::path(), dir.path());
    // Resets to the default so the override does not outlive the temporary folder, which is
    // removed when this test ends.
    AppDir::init({"TQ"});
}

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
