// Register names, the register image's cells, the monitoring and per-meter rows, DecimalCount.
#include "MeterTables.h"
#include "RegisterMap.h"

#include <QtTest>

// Each private slot is a Qt Test case, run in order by QTEST_GUILESS_MAIN. A slot ending in _data
// fills the table that QFETCH reads in the slot of the same name.
class TestRegisterMap : public QObject
{
    Q_OBJECT
private slots:
    void mnemonics_data();
    void mnemonics();
    void everyNamedRegister();
    void groupTitles();
    void cellPositions_data();
    void cellPositions();
    void imageStoresAndReads();
    void monitoringFieldsFollowTheCyclicRead();
    void rebuildMakesOneRowOfEachKind();
    void countersCountFromEmpty();
    void decimalCount_data();
    void decimalCount();
};

void TestRegisterMap::mnemonics_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("windowName");
    // Each row gives an address, its mnemonic and the name a parameter window shows, and the two
    // can differ. Address 221 reads "SVA" but shows "SV10". Addresses 402 and 405 have no mnemonic
    // yet still show a name. 516's hyphen becomes a dot ("RP.T"), while 614 keeps "DP-P". Gaps
    // such as 105 and 338, and 700 past the map, are empty for both.
    QTest::newRow("NPV") << 1 << "NPV"
                         << "NPV";
    QTest::newRow("MODSTS") << 18 << "MODSTS"
                            << "MODSTS";
    QTest::newRow("segment 10 SV") << 221 << "SVA"
                                   << "SV10";
    QTest::newRow("segment 10 TM") << 222 << "TMA"
                                   << "TM10";
    QTest::newRow("SV1 of SV group") << 301 << "SV1"
                                     << "SV1";
    QTest::newRow("PID 3 DB") << 337 << "3.DB"
                              << "3.DB";
    QTest::newRow("unnamed 402") << 402 << ""
                                 << "H1CM";
    QTest::newRow("unnamed 405") << 405 << ""
                                 << "H2CM";
    QTest::newRow("RP-T") << 516 << "RP-T"
                          << "RP.T";
    QTest::newRow("DP-P") << 614 << "DP-P"
                          << "DP-P";
    QTest::newRow("B.OUT") << 619 << "B.OUT"
                           << "B.OUT";
    QTest::newRow("gap 105") << 105 << ""
                             << "";
    QTest::newRow("gap 338") << 338 << ""
                             << "";
    QTest::newRow("outside") << 700 << ""
                             << "";
}

void TestRegisterMap::mnemonics()
{
    QFETCH(int, address);
    QFETCH(QString, mnemonic);
    QFETCH(QString, windowName);
    QCOMPARE(RegisterMap::mnemonic(address), mnemonic);
    QCOMPARE(RegisterMap::parameterWindowName(address), windowName);
}

// Every named register per group: a lost or extra entry changes what the windows list.
void TestRegisterMap::everyNamedRegister()
{
    // Group g covers addresses g*100 through g*100+99. The seven counts add up to
    // 18+9+26+32+13+16+19 = 133, which is checked as the total below.
    const int perGroup[RegisterMap::GroupCount] = {18, 9, 26, 32, 13, 16, 19};
    int total = 0;
    for (int group = 0; group < RegisterMap::GroupCount; ++group) {
        int named = 0;
        // Only the mnemonic counts here, so an address such as 402 with a window name but no
        // mnemonic counts as unnamed.
        for (int a = group * 100; a < group * 100 + 100; ++a)
            named += RegisterMap::mnemonic(a).isEmpty() ? 0 : 1;
        QCOMPARE(named, perGroup[group]);
        total += named;
    }
    QCOMPARE(total, 133);
}

void TestRegisterMap::groupTitles()
{
    QCOMPARE(RegisterMap::groupTitle(0), QString("PROCESS"));
    QCOMPARE(RegisterMap::groupTitle(3), QString("SV / AT/ PID"));
    QCOMPARE(RegisterMap::groupTitle(5), QString("RET / COM / RSP"));
    QCOMPARE(RegisterMap::groupTitle(6), QString("OUT / IN"));
    // Index 7 lies past the last group, so its title reads as empty rather than failing.
    QVERIFY(RegisterMap::groupTitle(7).isEmpty());
}

void TestRegisterMap::cellPositions_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("valueColumn");
    // The rows follow row = address % 100 + 1 and valueColumn = 2 * group + 2. For example, 614
    // lies in group 6 at row 15, in column 14. The last address of a group, 699, lands on row 100.
    QTest::newRow("0") << 0 << 0 << 1 << 2;
    QTest::newRow("100") << 100 << 1 << 1 << 4;
    QTest::newRow("225") << 225 << 2 << 26 << 6;
    QTest::newRow("614") << 614 << 6 << 15 << 14;
    QTest::newRow("699") << 699 << 6 << 100 << 14;
}

void TestRegisterMap::cellPositions()
{
    QFETCH(int, address);
    QFETCH(int, group);
    QFETCH(int, row);
    QFETCH(int, valueColumn);
    const RegisterImage::CellPosition cell = RegisterImage::cellOf(address);
    QCOMPARE(cell.group, group);
    QCOMPARE(cell.row, row);
    QCOMPARE(cell.valueColumn, valueColumn);
    QCOMPARE(cell.nameColumn, valueColumn - 1);
}

void TestRegisterMap::imageStoresAndReads()
{
    RegisterImage image;
    // A fresh image has no text in any cell, and number() gives 0 for an empty cell.
    QVERIFY(image.text(614).isEmpty());
    QCOMPARE(image.number(614), 0.0);
    image.store(614, "-100");
    image.store(615, "NG");
    image.store(700, "1"); // outside: ignored, no crash
    QCOMPARE(image.text(614), QString("-100"));
    QCOMPARE(image.number(614), -100.0);
    // Text that does not parse, such as "NG", reads as 0 rather than failing.
    QCOMPARE(image.number(615), 0.0);
    QVERIFY(image.text(700).isEmpty());
    // The untouched neighbour 613 stays empty, so store() writes only its own cell.
    QVERIFY(image.text(613).isEmpty());
}

void TestRegisterMap::monitoringFieldsFollowTheCyclicRead()
{
    // The cyclic read's reply fills the fields in request order; the headers name them.
    const QList<int> kind11 = {610, 611, 614, 1,   2,   3,   4,   5,   8,
                               9,   17,  18,  300, 301, 302, 303, 100, 101};
    // The field order must match the address order of the cyclic request, because the reply's
    // values are assigned by position.
    QCOMPARE(QList<int>(MonitoringRecord::Addresses.begin(), MonitoringRecord::Addresses.end()),
             kind11);
    QCOMPARE(MonitoringRecord::header(MonitoringRecord::DPP), QString("DP-P"));
    QCOMPARE(MonitoringRecord::header(MonitoringRecord::SVNO), QString("SV NO"));
    QCOMPARE(MonitoringRecord::header(MonitoringRecord::PROG), QString("PROG"));
    QCOMPARE(MonitoringRecord::commStateHeader(), QStringLiteral("통신상태"));

    MonitoringRecord record;
    // values is indexed by the field enum. number() parses the text, and both the non-numeric "NG"
    // and the never-set INP give 0.
    record.values[MonitoringRecord::NPV] = "1234";
    record.values[MonitoringRecord::NSV] = "NG";
    QCOMPARE(record.number(MonitoringRecord::NPV), 1234.0);
    QCOMPARE(record.number(MonitoringRecord::NSV), 0.0);
    QCOMPARE(record.number(MonitoringRecord::INP), 0.0);
}

void TestRegisterMap::rebuildMakesOneRowOfEachKind()
{
    MeterTables tables;
    tables.image.store(1, "250");
    // The first rebuild makes three rows, and state is then set on the second row of each table so
    // the next rebuild can be seen to discard it.
    tables.rebuild({3, 7, 12});
    tables.status[1].sts = "OK";
    tables.counters[1].add(CounterRow::Ok);
    tables.monitoring[1].commState = "OK";

    // Rebuilding for one station replaces all rows. Each table holds one row for station "5", with
    // its comm state, status, status colour and counts all empty.
    tables.rebuild({5});
    QCOMPARE(tables.monitoring.size(), 1);
    QCOMPARE(tables.status.size(), 1);
    QCOMPARE(tables.counters.size(), 1);
    QCOMPARE(tables.monitoring[0].station, QString("5"));
    QCOMPARE(tables.status[0].meter, QString("5"));
    QCOMPARE(tables.counters[0].station, QString("5"));
    QVERIFY(tables.monitoring[0].commState.isEmpty());
    QVERIFY(tables.status[0].sts.isEmpty());
    QVERIFY(!tables.status[0].stsColor);
    QVERIFY(tables.counters[0].counts[CounterRow::Ok].isEmpty());
    QCOMPARE(tables.image.text(1), QString("250")); // the image survives a rebuild
}

void TestRegisterMap::countersCountFromEmpty()
{
    CounterRow row;
    // Counts are kept as text: empty until the first add, then the decimal count. Three TimeOver
    // adds give "3", while Ok, never added, stays empty rather than "0".
    row.add(CounterRow::TimeOver);
    row.add(CounterRow::TimeOver);
    row.add(CounterRow::TimeOver);
    row.add(CounterRow::CrcError);
    QCOMPARE(row.counts[CounterRow::TimeOver], QString("3"));
    QCOMPARE(row.counts[CounterRow::CrcError], QString("1"));
    QVERIFY(row.counts[CounterRow::Ok].isEmpty());
    QCOMPARE(CounterRow::header(CounterRow::TimeOver), QString("Time Over"));
    QCOMPARE(CounterRow::header(CounterRow::CrcError), QString("CRC Error"));
    // clear() returns every count to empty, not to "0".
    row.clear();
    QVERIFY(row.counts[CounterRow::TimeOver].isEmpty());
}

void TestRegisterMap::decimalCount_data()
{
    QTest::addColumn<int>("inp");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("dpp");
    QTest::addColumn<int>("expected");
    // The row names call unit 0 C and unit 1 F. Inputs 30, 31 and 33 take their count from DP-P
    // whatever the unit. For the other inputs, input and unit decide and DP-P is ignored: 20 in F
    // gives 1 despite DP-P 3, 21 in F gives 0, 4 and 9 in C give 1, and 12 in C gives 0.
    QTest::newRow("analog input uses DP-P") << 30 << 0 << 2 << 2;
    QTest::newRow("analog beats unit") << 33 << 1 << 3 << 3;
    QTest::newRow("20 in F") << 20 << 1 << 3 << 1;
    QTest::newRow("21 in F") << 21 << 1 << 0 << 0;
    QTest::newRow("2 in F") << 2 << 1 << 0 << 0;
    QTest::newRow("4 in C") << 4 << 0 << 0 << 1;
    QTest::newRow("9 in C") << 9 << 0 << 0 << 1;
    QTest::newRow("12 in C") << 12 << 0 << 3 << 0;
    QTest::newRow("1 in C") << 1 << 0 << 0 << 0;
    QTest::newRow("0 in C") << 0 << 0 << 2 << 0;
    // A corrupt DP-P counts as the nearest count a meter holds.
    QTest::newRow("DP-P 7") << 30 << 0 << 7 << 3;
    QTest::newRow("DP-P 30000") << 31 << 1 << 30000 << 3;
    QTest::newRow("DP-P -1") << 30 << 0 << -1 << 0;
}

void TestRegisterMap::decimalCount()
{
    QFETCH(int, inp);
    QFETCH(int, unit);
    QFETCH(int, dpp);
    QFETCH(int, expected);
    QCOMPARE(DecimalCount(inp, unit, dpp), expected);
}

QTEST_GUILESS_MAIN(TestRegisterMap)
#include "test_registermap.moc"
