// Comm.CFG, LinkOptions.CFG, SetEnv.INI and the pattern table: what the link loads, writes
// and rescales.
#include "FileBytes.h"
#include "LinkOptions.h"
#include "PatternTable.h"
#include "PortSettings.h"
#include "UsableMeters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Data-driven Qt Test cases: each slot ending in _data supplies rows that its same-named slot
// fetches with QFETCH. All slots share one temporary folder, so a test that reuses a file name
// first removes or overwrites what an earlier row left there.
class TestLinkFiles : public QObject
{
    Q_OBJECT
private slots:
    void portSettings_data();
    void portSettings();
    void portSettingsWriteSevenLines();
    void linkOptions_data();
    void linkOptions();
    void linkOptionsRoundTrip_data();
    void linkOptionsRoundTrip();
    void usableList_data();
    void usableList();
    void usableEntriesWriteNinetyNineLines();
    void patternDefaults();
    void patternRescale_data();
    void patternRescale();
    void patternFitsRegistersChecksEveryRow_data();
    void patternFitsRegistersChecksEveryRow();

private:
    // Lives as long as the test object, so every row and slot writes into the same folder;
    // Comm.CFG and CFG/LinkOptions.CFG are reused across rows.
    QTemporaryDir m_dir;
};

void TestLinkFiles::portSettings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("checksum");
    QTest::addColumn<bool>("rts");
    QTest::newRow("all seven") << QByteArray("COM10\r\n4800\r\nE\r\n7\r\n2\r\nSUM\r\nON\r\n")
                               << "COM10"
                               << "4800,E,7,2" << 2 << true;
    // With only three lines the port COM3 is not taken either: a file shorter than seven lines
    // yields every default, not just the missing tail.
    QTest::newRow("three lines give every default") << QByteArray("COM3\r\n1200\r\nO\r\n") << "COM1"
                                                    << "9600,N,8,1" << 0 << false;
    QTest::newRow("missing file") << QByteArray() << "COM1"
                                  << "9600,N,8,1" << 0 << false;
    // Lowercase "sum" still gives a two-character checksum, so anything other than STD counts as
    // summed; the port name is kept as written, even a device path.
    QTest::newRow("any protocol but STD sums")
        << QByteArray("/dev/ttyUSB0\r\n9600\r\nN\r\n8\r\n1\r\nsum\r\nOFF\r\n") << "/dev/ttyUSB0"
        << "9600,N,8,1" << 2 << false;
    // Lowercase "on" leaves RTS off: only the exact text ON turns it on.
    QTest::newRow("rts only for ON")
        << QByteArray("COM2\r\n9600\r\nN\r\n8\r\n1\r\nSTD\r\non\r\n") << "COM2"
        << "9600,N,8,1" << 0 << false;
}

void TestLinkFiles::portSettings()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, port);
    QFETCH(QString, line);
    QFETCH(int, checksum);
    QFETCH(bool, rts);
    const QString path = m_dir.filePath("Comm.CFG");
    // Removing first matters because an earlier row may have left the file; an empty content row
    // then really tests a missing file.
    QFile::remove(path);
    if (!content.isEmpty())
        writeFileBytes(path, content);
    const PortSettings settings = PortSettings::load(path);
    QCOMPARE(settings.port, port);
    QCOMPARE(settings.lineSettings(), line);
    QCOMPARE(settings.checksumLength(), checksum);
    QCOMPARE(settings.rtsControl(), rts);
}

// A default-built PortSettings writes 9600, N, 8, 1 and OFF around the two fields set here. The
// "out" folder does not exist yet, so save must create it for the QVERIFY to pass.
void TestLinkFiles::portSettingsWriteSevenLines()
{
    PortSettings settings;
    settings.port = "COM12";
    settings.protocol = "SUM";
    const QString path = m_dir.filePath("out/Comm.CFG");
    QVERIFY(settings.save(path));
    QCOMPARE(readFileBytes(path), QByteArray("COM12\r\n9600\r\nN\r\n8\r\n1\r\nSUM\r\nOFF\r\n"));
    // Reloading must give back an equal object, so every saved line is read back into the same
    // field.
    QCOMPARE(PortSettings::load(path), settings);
}

void TestLinkFiles::linkOptions_data()
{
    // Reconnect is on unless the file says OFF in so many words.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("reconnect");
    // The header declares a 2x2 table; cells are addressed by 1-based row and col, so column 2
    // holds an option's value.
    const QByteArray head = R"({"format":"tq-table","version":1,"rows":2,"cols":2,"cells":[)";
    QTest::newRow("missing file") << QByteArray() << true;
    QTest::newRow("OFF") << head + R"({"row":1,"col":1,"text":"Reconnect automatically"},)"
                                   R"({"row":1,"col":2,"text":"OFF"}]})"
                         << false;
    QTest::newRow("ON") << head + R"({"row":1,"col":1,"text":"Reconnect automatically"},)"
                                  R"({"row":1,"col":2,"text":"ON"}]})"
                        << true;
    QTest::newRow("found in any row")
        << head + R"({"row":1,"col":1,"text":"Later option"},)"
                  R"({"row":1,"col":2,"text":"ON"},)"
                  R"({"row":2,"col":1,"text":"Reconnect automatically"},)"
                  R"({"row":2,"col":2,"text":"OFF"}]})"
        << false;
    // Value matching is exact: lowercase "off" is unknown and leaves reconnect on.
    QTest::newRow("unknown value keeps the default")
        << head + R"({"row":1,"col":1,"text":"Reconnect automatically"},)"
                  R"({"row":1,"col":2,"text":"off"}]})"
        << true;
    QTest::newRow("another option's OFF") << head + R"({"row":1,"col":1,"text":"Other"},)"
                                                    R"({"row":1,"col":2,"text":"OFF"}]})"
                                          << true;
    // A bare OFF that is not in the table format is not read as the option.
    QTest::newRow("not a table file") << QByteArray("OFF\r\n") << true;
    // Column 3 lies outside the declared two columns, so that cell is not used and the default
    // stays.
    QTest::newRow("cell outside the table")
        << head + R"({"row":1,"col":1,"text":"Reconnect automatically"},)"
                  R"({"row":1,"col":3,"text":"OFF"}]})"
        << true;
}

void TestLinkFiles::linkOptions()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, reconnect);
    const QString path = m_dir.filePath("CFG/LinkOptions.CFG");
    // The folder is made here because, unlike save, the test writes the file itself with
    // writeFileBytes.
    QVERIFY(QDir().mkpath(m_dir.filePath("CFG")));
    QFile::remove(path);
    if (!content.isEmpty())
        writeFileBytes(path, content);
    QCOMPARE(LinkOptions::load(path).reconnect, reconnect);
}

void TestLinkFiles::linkOptionsRoundTrip_data()
{
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
}

void TestLinkFiles::linkOptionsRoundTrip()
{
    QFETCH(bool, reconnect);
    const QString path = m_dir.filePath("trip/CFG/LinkOptions.CFG"); // folder made on save
    LinkOptions options;
    options.reconnect = reconnect;
    QVERIFY(options.save(path));
    QCOMPARE(LinkOptions::load(path), options);
    // The table file layout: the option's name and its value in one row.
    const QByteArray bytes = readFileBytes(path);
    // The saved file has a space after each colon, unlike the compact input in linkOptions_data,
    // so these checks match the writer's own layout.
    QVERIFY(bytes.contains("\"format\": \"tq-table\""));
    QVERIFY(bytes.contains("\"text\": \"Reconnect automatically\""));
    QVERIFY(bytes.contains(reconnect ? "\"text\": \"ON\"" : "\"text\": \"OFF\""));
    // A regular file named "plain" stands where the CFG folder would have to be made, so save
    // cannot create the folder and must report failure.
    const QString plainFile = m_dir.filePath("trip/plain");
    writeFileBytes(plainFile, "x");
    QVERIFY(!options.save(plainFile + "/LinkOptions.CFG"));
}

void TestLinkFiles::usableList_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("stations");
    QTest::newRow("lines 3 and 7")
        << QByteArray("X\ta\r\nX\t\r\nO\tfurnace\r\nX\t\r\nX\t\r\nX\t\r\nO\toven\r\nX\t\r\n")
        << QList<int>{3, 7};
    QTest::newRow("only exact O") << QByteArray("o\t\r\n O\t\r\nO \t\r\nO\t\r\n") << QList<int>{4};
    // A bare O with no TAB counts, but OX does not: the flag must be the whole first field.
    QTest::newRow("O without TAB counts") << QByteArray("X\r\nO\r\nOX\r\n") << QList<int>{2};
    QTest::newRow("no O gives none") << QByteArray("X\t\r\nX\t\r\n") << QList<int>{};
    QTest::newRow("lines past 99 ignored") << QByteArray("X\t\r\n").repeated(99) + "O\t\r\n"
                                           << QList<int>{};
}

void TestLinkFiles::usableList()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, stations);
    const QString path = m_dir.filePath("CFG/SetEnv.INI");
    // Only the folder creation matters: the next line replaces the empty list that was written.
    UsableMeters::save(path, {}); // makes the folder
    writeFileBytes(path, content);
    QCOMPARE(UsableMeters::loadList(path), stations);
}

void TestLinkFiles::usableEntriesWriteNinetyNineLines()
{
    const QString path = m_dir.filePath("new/CFG/SetEnv.INI");
    // A missing file also gives 99 entries, each marked X.
    QCOMPARE(UsableMeters::loadList(path), QList<int>{1}); // missing: station 1 alone
    QVector<UsableMeters::Entry> entries = UsableMeters::loadEntries(path);
    QCOMPARE(entries.size(), 99);
    QCOMPARE(entries[0].usable, QString("X"));
    // Index 4 is station 5. The CR LF inside the name is written as two spaces, so each entry
    // stays on one line and the file holds exactly 99 line ends.
    entries[4] = {"O", "line\r\nbreak"};
    entries[98] = {"O", "last"};
    QVERIFY(UsableMeters::save(path, entries));
    const QByteArray written = readFileBytes(path);
    QCOMPARE(written.count("\r\n"), 99);
    QVERIFY(written.startsWith("X\t\r\nX\t\r\nX\t\r\nX\t\r\nO\tline  break\r\n"));
    QVERIFY(written.endsWith("O\tlast\r\n"));
    QCOMPARE(UsableMeters::loadList(path), (QList<int>{5, 99}));
    // usableStations on freshly loaded entries must agree with loadList on the same file.
    QCOMPARE(UsableMeters::usableStations(UsableMeters::loadEntries(path)), (QList<int>{5, 99}));
}

void TestLinkFiles::patternDefaults()
{
    // Rows are 1-based: row 1 WZ, row 3 SSV, rows 4 to 23 alternate SVk and TMk. Setting row 4
    // before the reset checks that the reset overwrites edits.
    PatternTable table;
    table.setText(4, "123.4");
    table.resetToDefaults();
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(table.text(2 * k + 2), QString("-200")); // SVk
        QCOMPARE(table.text(2 * k + 3), QString("-1"));   // TMk off
    }
    QCOMPARE(table.text(1), QString("0"));
    QCOMPARE(table.text(3), QString("-200"));
    QCOMPARE(table.text(24), QString("0"));
    QCOMPARE(table.text(25), QString("1"));
    QCOMPARE(table.text(26), QString("0"));
    QCOMPARE(table.dpText(), QString("0"));
}

// Rescaling multiplies by ten to the power of newDp minus oldDp and rounds halves to even. For
// example, 1250 at DP 2 becomes 12.50 and then 12. In another row, "123.5" is rounded to 124 first
// and then times ten gives 1240.
void TestLinkFiles::patternRescale_data()
{
    QTest::addColumn<QString>("oldDp");
    QTest::addColumn<int>("newDp");
    QTest::addColumn<QString>("sv");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("written"); // the register value a download writes
    QTest::addColumn<bool>("fits");   // within -32768..32767, so the download may go out
    QTest::newRow("1 to 2 multiplies by 10") << "1" << 2 << "1505"
                                             << "15050" << 15050 << true;
    QTest::newRow("2 to 0 divides, halves to even") << "2" << 0 << "1250"
                                                    << "12" << 12 << true;
    QTest::newRow("non-integer text is rounded first") << "0" << 1 << "123.5"
                                                       << "1240" << 1240 << true;
    QTest::newRow("same DP leaves text, rounded when written") << "1" << 1 << "123.4"
                                                               << "123.4" << 123 << true;
    QTest::newRow("same DP, a half rounds to even when written") << "0" << 0 << "122.5"
                                                                 << "122.5" << 122 << true;
    QTest::newRow("DP 0 SSV -200 to meter 1") << "0" << 1 << "-200"
                                              << "-2000" << -2000 << true;
    QTest::newRow("DP 0 SV 150 to meter 1") << "0" << 1 << "150"
                                            << "1500" << 1500 << true;
    QTest::newRow("DP 1 SV 1234 to meter 0") << "1" << 0 << "1234"
                                             << "123" << 123 << true;
    QTest::newRow("top bound fits") << "2" << 2 << "32767"
                                    << "32767" << 32767 << true;
    // -32768.5 rounds to even, -32768, which is the lowest register value and still fits.
    QTest::newRow("bottom bound reached by rounding") << "2" << 2 << "-32768.5"
                                                      << "-32768.5" << -32768 << true;
    // 32767.5 rounds to even, 32768, one past the top, so the download may not go out.
    QTest::newRow("rounding passes the top") << "2" << 2 << "32767.5"
                                             << "32767.5" << 32768 << false;
    QTest::newRow("DP 0 SV 5000 to meter 1 passes the top") << "0" << 1 << "5000"
                                                            << "50000" << 50000 << false;
    QTest::newRow("DP 0 SV -3300 to meter 1 passes the bottom") << "0" << 1 << "-3300"
                                                                << "-33000" << -33000 << false;
}

void TestLinkFiles::patternRescale()
{
    QFETCH(QString, oldDp);
    QFETCH(int, newDp);
    QFETCH(QString, sv);
    QFETCH(QString, expected);
    QFETCH(int, written);
    QFETCH(bool, fits);
    PatternTable table;
    table.setDpText(oldDp);
    table.setText(3, sv);   // SSV
    table.setText(22, sv);  // SV10
    table.setText(5, "30"); // TM1: a time, never scaled
    table.setText(1, "5");  // WZ
    table.rescale(newDp);
    QCOMPARE(table.text(3), expected);
    QCOMPARE(table.text(22), expected);
    QCOMPARE(table.text(5), QString("30"));
    QCOMPARE(table.text(1), QString("5"));
    QCOMPARE(table.dpText(), QString::number(newDp));
    // registerValues is 0-based: row r sits at index r-1, so index 2 is SSV, index 21 is SV10 and
    // index 4 is TM1.
    const QList<int> values = table.registerValues();
    QCOMPARE(values.at(2), written);
    QCOMPARE(values.at(21), written);
    QCOMPARE(values.at(4), 30);
    QCOMPARE(table.fitsRegisters(), fits);
}

// Every row goes out in four hex digits, not only the set values.
void TestLinkFiles::patternFitsRegistersChecksEveryRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    // Row 0 means nothing is set (see the guard below), so the defaults alone are checked.
    QTest::newRow("defaults") << 0 << "" << true;
    // WZ, TM and STC rows are never rescaled but still go out as registers, so fitsRegisters
    // checks them too.
    QTest::newRow("WZ past the top") << 1 << "32768" << false;
    QTest::newRow("TM1 past the top") << 5 << "40000" << false;
    QTest::newRow("STC past the bottom") << 26 << "-32769" << false;
    QTest::newRow("TM10 at the bottom") << 23 << "-32768" << true;
}

void TestLinkFiles::patternFitsRegistersChecksEveryRow()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    PatternTable table;
    if (row > 0)
        table.setText(row, text);
    QCOMPARE(table.fitsRegisters(), fits);
}

// The test runs without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLinkFiles)
#include "test_linkfiles.moc"
