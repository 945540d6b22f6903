// The pattern file: the file-name rule, what a file keeps and restores, the files it refuses,
// and the editor's file commands that name only a file read or written.
#include "PatternFile.h"
#include "PatternFileCommands.h"
#include "PatternTable.h"
#include "TableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns each row's text in row order and then the decimal-point text, so a single comparison
// covers the whole table. A change to any row or to the DP shows up as a difference.
QStringList allTexts(const PatternTable& table)
{
    QStringList texts;
    for (int row = 1; row <= PatternTable::RowCount; ++row)
        texts << table.text(row);
    return texts << table.dpText();
}

} // namespace

class TestPatternFile : public QObject
{
    Q_OBJECT
private slots:
    void fileNameRule_data();
    void fileNameRule();
    void saveThenLoadRestoresTexts();
    void failedLoadLeavesTable_data();
    void failedLoadLeavesTable();
    void saveIntoMissingFolderFails();
    void fileCommandsNameOnlyFilesReadOrWritten();

private:
    // One temporary folder serves every test. Each test keeps to its own subfolder or file name
    // ("roundtrip", "commands", "bad-<kind>.TQP") so no test sees another's files.
    QTemporaryDir m_dir;
};

// The rows give the rule. Only the three-letter extension after the last dot of the last path part
// is replaced ("dat", "bak", "tqp" in either case). A longer extension, a one-letter extension, a
// hidden file's leading dot or a dot in a folder name leaves the name whole, and ".TQP" is
// appended.
void TestPatternFile::fileNameRule_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("extension replaced") << "/p/pattern.dat"
                                        << "/p/pattern.TQP";
    QTest::newRow("own extension") << "/p/pattern.TQP"
                                   << "/p/pattern.TQP";
    // Lower case names the chosen file itself, not a neighbour that differs in case.
    QTest::newRow("own extension in lower case") << "/p/pattern.tqp"
                                                 << "/p/pattern.tqp";
    QTest::newRow("no extension: appended") << "/p/data"
                                            << "/p/data.TQP";
    QTest::newRow("a name alone") << "run1"
                                  << "run1.TQP";
    QTest::newRow("two characters") << "ab"
                                    << "ab.TQP";
    QTest::newRow("a dot in a folder is no extension") << "/p/pats.old/x"
                                                       << "/p/pats.old/x.TQP";
    QTest::newRow("a four-letter extension is kept") << "/p/x.data"
                                                     << "/p/x.data.TQP";
    QTest::newRow("a one-letter extension is kept") << "/p/x.1"
                                                    << "/p/x.1.TQP";
    QTest::newRow("a hidden file's dot is no extension") << "/p/.cfg"
                                                         << "/p/.cfg.TQP";
    // Only the last extension is replaced, so "x.tar.bak" becomes "x.tar.TQP", not "x.TQP".
    QTest::newRow("the last extension of two") << "/p/x.tar.bak"
                                               << "/p/x.tar.TQP";
    // A path ending in a slash names a folder and is refused, just like an empty name.
    QTest::newRow("a folder refused") << "/p/"
                                      << "";
    QTest::newRow("empty refused") << ""
                                   << "";
}

void TestPatternFile::fileNameRule()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    const std::optional<QString> name = PatternFile::fileName(chosen);
    // A refusal is an empty optional, and it lines up with an empty expected name. That is why no
    // row can expect an empty file name.
    QCOMPARE(name.has_value(), !expected.isEmpty());
    if (name)
        QCOMPARE(*name, expected);
    // The filter is checked in every row. It lists both cases, matching the lower-case row that
    // keeps "pattern.tqp".
    QCOMPARE(PatternFile::filter(), QString("TQ Pattern Data(*.TQP *.tqp)"));
}

void TestPatternFile::saveThenLoadRestoresTexts()
{
    QVERIFY(m_dir.isValid());
    const QString folder = m_dir.filePath("roundtrip");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/p.TQP";
    PatternTable saved;
    for (int row = 1; row <= PatternTable::RowCount; ++row)
        saved.setText(row, QString::number(row * 7 - 60));
    // These texts are not plain whole numbers, so the round trip proves that texts are stored as
    // written rather than parsed and reformatted.
    saved.setText(1, "");      // an empty cell stays empty
    saved.setText(4, "123.4"); // a computed SV, not yet whole
    saved.setText(6, "-0.50");
    saved.setText(7, "12 min");
    saved.setDpText("2");

    QString error;
    QVERIFY2(PatternFile::SavePattern(path, saved, &error), qPrintable(error));
    PatternTable loaded;
    QVERIFY2(PatternFile::LoadPattern(path, loaded, &error), qPrintable(error));
    QCOMPARE(allTexts(loaded), allTexts(saved));
    QCOMPARE(loaded.text(4), QString("123.4"));
    QCOMPARE(loaded.text(1), QString(""));
    QCOMPARE(loaded.dpText(), QString("2"));

    // The file is a 27 x 2 table: mnemonics in column 1, texts in column 2, DP-P last.
    const std::optional<TableData> data = TableFile::load(path);
    QVERIFY(data);
    // Pattern row n is file row n: row 4's text "123.4" sits in column 2 of file row 4. The DP
    // takes the extra last row, and table cells are addressed from 1.
    QCOMPARE(data->rows, 27);
    QCOMPARE(data->cols, 2);
    QCOMPARE(data->text(1, 1), QString("WZ"));
    QCOMPARE(data->text(3, 1), QString("SSV"));
    QCOMPARE(data->text(4, 1), QString("SV1"));
    QCOMPARE(data->text(23, 1), QString("TM10"));
    QCOMPARE(data->text(26, 1), QString("STC"));
    QCOMPARE(data->text(27, 1), QString("DP-P"));
    QCOMPARE(data->text(27, 2), QString("2"));
    QCOMPARE(data->text(4, 2), QString("123.4"));
    // Written through a temporary file that was renamed: nothing else is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"p.TQP"});
}

// Each kind makes a file in a different way. "missing" never creates one, so the load meets no
// file at all.
void TestPatternFile::failedLoadLeavesTable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("corrupt file") << "corrupt";
    QTest::newRow("truncated file") << "truncated";
    QTest::newRow("table file of another size") << "size";
    QTest::newRow("another table format") << "format";
    // The set values are shown and sent in this decimal point: the meters hold 0..3.
    QTest::newRow("decimal point 1.5") << "dp 1.5";
    QTest::newRow("decimal point -1") << "dp -1";
    QTest::newRow("decimal point 1000000") << "dp 1000000";
    QTest::newRow("decimal point 4") << "dp 4";
}

void TestPatternFile::failedLoadLeavesTable()
{
    QFETCH(QString, kind);
    QVERIFY(m_dir.isValid());
    // The kind goes into the file name so that the rows never share a file.
    const QString path = m_dir.filePath("bad-" + kind + ".TQP");
    PatternTable other;
    other.setText(3, "777");
    other.setDpText("1");
    // These kinds start from a file that SavePattern wrote successfully and then damage its bytes.
    // A load failure therefore comes only from the damage.
    if (kind == "corrupt" || kind == "truncated" || kind == "format") {
        QVERIFY(PatternFile::SavePattern(path, other));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        if (kind == "corrupt")
            bytes = "\x01\xff not a pattern";
        else if (kind == "truncated")
            bytes = bytes.left(bytes.size() / 2);
        else
            bytes.replace("tq-table", "tq-other");
        // The file is cut to zero before the rewrite. Otherwise a shorter content, as in the
        // truncated case, would leave the old tail in place after it.
        QVERIFY(file.resize(0));
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
    } else if (kind.startsWith("dp ")) {
        // Drops the "dp " prefix, so "dp 1.5" stores "1.5". The save succeeds, which shows that
        // only the load checks the decimal point.
        other.setDpText(kind.mid(3));
        QVERIFY(PatternFile::SavePattern(path, other));
    } else if (kind == "size") {
        // A valid table file one row short of the pattern's 27 rows, written with TableFile
        // directly. The refusal is about its size, not its format.
        TableData data;
        data.rows = 26;
        data.cols = 2;
        data.setText(3, 2, "777");
        QVERIFY(TableFile::save(path, data));
    }

    // The target table holds values different from every bad file's values, so any partial copy
    // would change the list taken before the load.
    PatternTable table;
    table.setText(4, "123.4");
    table.setText(5, "90");
    table.setDpText("3");
    const QStringList before = allTexts(table);
    QString error;
    QVERIFY(!PatternFile::LoadPattern(path, table, &error));
    QVERIFY(!error.isEmpty());
    // A failed load must set an error text and leave every row and the DP exactly as they were.
    QCOMPARE(allTexts(table), before);
}

void TestPatternFile::saveIntoMissingFolderFails()
{
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath("no-such-folder/p.TQP");
    QString error;
    // SavePattern does not create the missing folder. It fails with an error and leaves no file at
    // the path.
    QVERIFY(!PatternFile::SavePattern(path, PatternTable(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

// A command that reads or writes nothing keeps the name it had, so the next Save never writes
// the table over a file that could not be read; the name is the file written, not the one
// chosen.
void TestPatternFile::fileCommandsNameOnlyFilesReadOrWritten()
{
    QVERIFY(m_dir.isValid());
    const QString folder = m_dir.filePath("commands");
    QVERIFY(QDir().mkpath(folder));
    PatternTable table;
    // The commands start with no name, so Save has nowhere to write and returns NoName instead of
    // asking for one.
    PatternFileCommands files(table);
    QCOMPARE(files.save(), PatternFileCommands::Result::NoName);

    table.setText(4, "111");
    // Save As goes through the file-name rule, so "first" becomes "first.TQP", and that file
    // becomes the current name.
    QCOMPARE(files.saveAs(folder + "/first"), PatternFileCommands::Result::Done);
    QCOMPARE(files.fileName(), folder + "/first.TQP");

    // The unreadable file is written as plain bytes under the name that "broken.dat" maps to. Open
    // therefore reaches it and fails on its content.
    const QString unreadable = folder + "/broken.TQP";
    QFile broken(unreadable);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a pattern");
    broken.close();
    QCOMPARE(files.open(folder + "/broken.dat"), PatternFileCommands::Result::Failed);
    QCOMPARE(files.fileName(), folder + "/first.TQP");
    // A missing folder fails the write, and a folder path is refused by the name rule (NoName, not
    // Failed). Neither changes the name.
    QCOMPARE(files.saveAs(folder + "/gone/x"), PatternFileCommands::Result::Failed);
    QCOMPARE(files.saveAs(folder + "/"), PatternFileCommands::Result::NoName);
    QCOMPARE(files.fileName(), folder + "/first.TQP");

    table.setText(4, "222");
    // Save writes to first.TQP, the last file written. The unreadable file keeps its bytes, and
    // first.TQP now holds "222".
    QCOMPARE(files.save(), PatternFileCommands::Result::Done);
    QFile kept(unreadable);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("not a pattern"));
    PatternTable loaded;
    QVERIFY(PatternFile::LoadPattern(folder + "/first.TQP", loaded));
    QCOMPARE(loaded.text(4), QString("222"));

    // Opening "first" resolves to first.TQP, reads it, and keeps the same name.
    QCOMPARE(files.open(folder + "/first"), PatternFileCommands::Result::Done);
    QCOMPARE(files.fileName(), folder + "/first.TQP");
}

QTEST_GUILESS_MAIN(TestPatternFile)
#include "test_pattern_file.moc"
