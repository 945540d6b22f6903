// The parameter screen without its widgets: the layout of the register table, the shown text
// of each register, what a click on a cell does, the limits of the dialog fields and the
// defaults of the sensor types. The group writes' value lists are in test_groupwrite.
#include "FormatParameter.h"
#include "InputTypes.h"
#include "ParameterDispatch.h"
#include "ParameterLayout.h"
#include "ParameterLimits.h"
#include "RegisterImage.h"

#include <QtTest>
#include <functional>

// Checks the widget-free parameter logic in Qt Test's data-driven style: each _data slot declares
// named columns and adds rows, and the slot with the same stem runs once per row, pulling that
// row's values with QFETCH and comparing one function's result against them. The format rows build
// register images through imageOf, so each case states only the cells it needs and leaves every
// other address unset. Registering ParameterDialog as a metatype is what lets dispatch_data use it
// as a column type. The slots share no state and run in the order they are declared.
Q_DECLARE_METATYPE(ParameterDialog)

namespace {

// An image filled from "address=text" pairs separated by blanks ("610=30 614=2 1=1234").
RegisterImage imageOf(const QString& cells)
{
    // Starts empty, so any address the text does not name stays unset and shows whatever the
    // format rule gives for an image never read.
    RegisterImage image;
    // SkipEmptyParts means an empty string yields no cells at all and doubled blanks add nothing,
    // which is how the "empty" format rows get a blank image.
    for (const QString& cell : cells.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The address is the text before the first '=' and the value is everything after it,
        // handed to store as text, so a non-number such as "9=NG" reaches the image unchanged.
        const qsizetype eq = cell.indexOf(QLatin1Char('='));
        image.store(cell.left(eq).toInt(), cell.mid(eq + 1));
    }
    return image;
}

} // namespace

// Qt Test finds each data function by appending _data to a test slot's name, so every pair below
// must keep matching names.
class TestParamsCore : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void names_data();
    void names();

    void format_data();
    void format();

    void dispatch_data();
    void dispatch();
    void modelWord_data();
    void modelWord();

    void limits_data();
    void limits();

    void inputTable();
    void inputDefaults_data();
    void inputDefaults();
};

// Column pairs (2g+1, 2g+2) form group g, and a cell's address is that group's base plus row minus
// one, for rows 1 to 38.
void TestParamsCore::layout()
{
    const QStringList titles{"PROCESS",   "CONTROL",         "PROGRAM", "SV / AT/ PID",
                             "ALM / HBA", "RET / COM / RSP", "OUT / IN"};
    // Compared as text, so groupBase yields strings rather than numbers.
    const QStringList bases{"0", "100", "200", "300", "400", "500", "600"};
    for (int g = 0; g < 7; ++g) {
        QCOMPARE(ParameterLayout::groupTitle(g), titles.at(g));
        QCOMPARE(ParameterLayout::groupBase(g), bases.at(g));
    }
    // The legend starts with a blank, and the comparison is exact.
    QCOMPARE(ParameterLayout::legendText(), QString(" ==> Read Only Area"));

    // Columns 1 and 2 both fall in group 0 and column 14 in group 6; column 0 and column 15 lie
    // outside every group and give -1.
    QCOMPARE(ParameterLayout::groupOfColumn(0), -1);
    QCOMPARE(ParameterLayout::groupOfColumn(1), 0);
    QCOMPARE(ParameterLayout::groupOfColumn(2), 0);
    QCOMPARE(ParameterLayout::groupOfColumn(14), 6);
    QCOMPARE(ParameterLayout::groupOfColumn(15), -1);
    // The odd column of each pair holds names and the even one holds values; column 16 is past the
    // table.
    QVERIFY(!ParameterLayout::isValueColumn(1));
    QVERIFY(ParameterLayout::isValueColumn(2));
    QVERIFY(ParameterLayout::isValueColumn(14));
    QVERIFY(!ParameterLayout::isValueColumn(16));

    // Column 13 is group 6 with base 600, so row 15 gives 600 + 15 - 1 = 614; column 8 is group 3,
    // so row 38 gives 337, while row 39, row 0 and column 15 all give -1.
    QCOMPARE(ParameterLayout::addressOf(1, 1), 0);
    QCOMPARE(ParameterLayout::addressOf(2, 19), 18);
    QCOMPARE(ParameterLayout::addressOf(13, 15), 614);
    QCOMPARE(ParameterLayout::addressOf(8, 38), 337);
    QCOMPARE(ParameterLayout::addressOf(8, 39), -1);
    QCOMPARE(ParameterLayout::addressOf(8, 0), -1);
    QCOMPARE(ParameterLayout::addressOf(15, 1), -1);

    // Yellow cells: the measured values, H1CM/H2CM and the communication settings only.
    const QList<int> readOnly{1, 10, 18, 402, 405, 510, 513, 516};
    // The neighbours of the read-only addresses (401 and 403 around 402, 509 and 517 beside 510 to
    // 516, 19 after 18) pin down where each read-only run starts and stops.
    const QList<int> editable{0, 19, 100, 401, 403, 404, 406, 509, 517, 520, 610};
    // QVERIFY2 prints the address, so a failure names the cell that broke.
    for (int a : readOnly)
        QVERIFY2(ParameterLayout::isReadOnly(a), qPrintable(QString::number(a)));
    for (int a : editable)
        QVERIFY2(!ParameterLayout::isReadOnly(a), qPrintable(QString::number(a)));
}

void TestParamsCore::names_data()
{
    // An empty expected name marks an address that belongs to the table but carries no label.
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("name");

    // Address 0 is a real cell (column 1, row 1), yet nameOf leaves it blank.
    QTest::newRow("no name at 0") << 0 << "";
    QTest::newRow("NPV") << 1 << "NPV";
    QTest::newRow("MODSTS") << 18 << "MODSTS";
    QTest::newRow("DIS") << 106 << "DIS";
    // 105 sits between DIS at 106 and the preceding CONTROL entries, so gaps inside a group must
    // stay nameless.
    QTest::newRow("gap 105") << 105 << "";
    QTest::newRow("SV10") << 221 << "SV10";
    QTest::newRow("TM10") << 222 << "TM10";
    // The PID sets begin ten apart (1.P at 310, 2.P at 320, 3.P at 330), and offset 8 holds RP in
    // the first two.
    QTest::newRow("1.P") << 310 << "1.P";
    QTest::newRow("2.RP") << 328 << "2.RP";
    QTest::newRow("3.DB") << 337 << "3.DB";
    // In the third set offset 8 is blank, so 3.DB at 337 is the group's last named address.
    QTest::newRow("set 3 has no RP") << 338 << "";
    QTest::newRow("H1CM") << 402 << "H1CM";
    QTest::newRow("H2CM") << 405 << "H2CM";
    QTest::newRow("RP.T") << 516 << "RP.T";
    QTest::newRow("B.OUT") << 619 << "B.OUT";
}

// Only the text is compared; nothing here checks whether an address is read-only.
void TestParamsCore::names()
{
    QFETCH(int, address);
    QFETCH(QString, name);
    QCOMPARE(ParameterLayout::nameOf(address), name);
}

void TestParamsCore::format_data()
{
    // cells goes through imageOf, and shown is the exact text FormatParameter must return for
    // address in that image.
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("shown");

    // An image never read shows each rule's text for 0.
    QTest::newRow("empty MOD") << "" << 100 << "LOCA";
    QTest::newRow("empty PROG") << "" << 101 << "STOP";
    QTest::newRow("empty ZONE") << "" << 102 << "OFF";
    QTest::newRow("empty ARW") << "" << 104 << "0.0";
    QTest::newRow("empty DIS") << "" << 106 << "OFF";
    QTest::newRow("empty TM1") << "" << 204 << "00:00";
    QTest::newRow("empty JC") << "" << 223 << "RST";
    QTest::newRow("empty TMU") << "" << 224 << "hMin";
    QTest::newRow("empty STC") << "" << 225 << "SSV";
    QTest::newRow("empty AT") << "" << 306 << "OFF";
    // RET shows nothing for 0, as it does for 5 below; only codes 1 to 4 have names.
    QTest::newRow("empty RET") << "" << 500 << "";
    // BPS 0 shows 600, while 1, 2, 3 and 7 show 1200, 2400, 4800 and 9600.
    QTest::newRow("empty BPS") << "" << 511 << "600";
    QTest::newRow("empty R-INH") << "" << 520 << "0.000";
    // UNIT 0 shows ℃ and 1 shows ℉.
    QTest::newRow("empty UNIT") << "" << 611 << "℃";
    QTest::newRow("empty B.OUT") << "" << 619 << "OFF";
    // NPV turns an unset cell into "0", but a raw cell such as address 5 passes the empty text
    // through unchanged.
    QTest::newRow("empty NPV") << "" << 1 << "0";
    QTest::newRow("empty raw cell") << "" << 5 << "";

    // dec: decimals from INP, UNIT and DP-P of the same image.
    QTest::newRow("dec INP 2") << "610=2 1=1234" << 1 << "123.4";
    QTest::newRow("dec INP 1") << "610=1 1=1234" << 1 << "1234";
    // INP 30 takes its decimals from DP-P: 1234 with DP-P 2 gives 12.34, and 5 with DP-P 3 is
    // zero-padded to 0.005.
    QTest::newRow("dec INP 30 DP-P 2") << "610=30 614=2 2=1234" << 2 << "12.34";
    QTest::newRow("dec INP 30 DP-P 3 small") << "610=30 614=3 615=5" << 615 << "0.005";
    // INP 20 in ℉ shows one decimal even though DP-P is 3 (-5 becomes -0.5), and INP 21 in ℉ shows
    // none (-1999 stays), matching the DP-P those types get by default.
    QTest::newRow("dec INP 20 F") << "610=20 611=1 614=3 3=-5" << 3 << "-0.5";
    QTest::newRow("dec INP 21 F") << "610=21 611=1 4=-1999" << 4 << "-1999";
    // A DP-P the meters do not hold counts as the nearest they do (0..3).
    QTest::newRow("dec DP-P -1") << "610=30 614=-1 1=12" << 1 << "12";
    // DP-P 7 and 30000 both count as 3, so 12 gives 0.012 and -1500 gives -1.500, keeping the sign
    // and the trailing zeros.
    QTest::newRow("dec DP-P 7") << "610=30 614=7 1=12" << 1 << "0.012";
    QTest::newRow("dec DP-P 30000") << "610=30 614=30000 1=-1500" << 1 << "-1.500";
    // The same decimals apply to set values, RP, alarm, retransmission, remote bias, HYS, FR-H and
    // BIAS registers; INP 4 and 9 also give one decimal, as 100 to 10.0 and 7 to 0.7 show.
    QTest::newRow("dec SSV") << "610=2 202=1000" << 202 << "100.0";
    QTest::newRow("dec SV10") << "610=2 221=-15" << 221 << "-1.5";
    QTest::newRow("dec SV1") << "610=2 301=1234" << 301 << "123.4";
    QTest::newRow("dec 1.RP") << "610=2 318=55" << 318 << "5.5";
    QTest::newRow("dec 2.RP") << "610=2 328=55" << 328 << "5.5";
    QTest::newRow("dec AL-3") << "610=30 614=2 418=250" << 418 << "2.50";
    QTest::newRow("dec RET.L") << "610=4 502=100" << 502 << "10.0";
    QTest::newRow("dec R.BS") << "610=4 525=-3" << 525 << "-0.3";
    QTest::newRow("dec HYS") << "610=4 604=20" << 604 << "2.0";
    QTest::newRow("dec FR-H") << "610=30 614=3 612=5000" << 612 << "5.000";
    QTest::newRow("dec BIAS") << "610=9 618=7" << 618 << "0.7";

    // tenths and thousandths.
    QTest::newRow("ARW") << "104=755" << 104 << "75.5";
    // 1.P stays in tenths even with INP 30 and DP-P 3, so P ignores DP-P: 5 gives 0.5, not 0.005.
    QTest::newRow("1.P") << "610=30 614=3 310=5" << 310 << "0.5";
    QTest::newRow("3.Pc") << "334=120" << 334 << "12.0";
    QTest::newRow("A2DB") << "414=125" << 414 << "12.5";
    QTest::newRow("PO negative") << "605=-50" << 605 << "-5.0";
    QTest::newRow("OL-L") << "608=1000" << 608 << "100.0";
    // The remote input limits use thousandths: 4250 gives 4.250, and -1 keeps its sign with a
    // leading zero as -0.001.
    QTest::newRow("R-INH") << "520=4250" << 520 << "4.250";
    QTest::newRow("R-INL negative") << "521=-1" << 521 << "-0.001";

    // time.
    QTest::newRow("TM -1") << "204=-1" << 204 << "OFF";
    QTest::newRow("TM 0") << "206=0" << 206 << "00:00";
    // The value is split into value/60 and value%60, each padded to two digits, so 125 gives
    // 02:05; 6000 gives 100:00, so the first field is not capped at two digits.
    QTest::newRow("TM 125") << "208=125" << 208 << "02:05";
    QTest::newRow("TM 59") << "210=59" << 210 << "00:59";
    QTest::newRow("TM 6000") << "222=6000" << 222 << "100:00";

    // lists.
    QTest::newRow("MOD 1") << "100=1" << 100 << "PROG";
    QTest::newRow("MOD 2") << "100=2" << 100 << "REM";
    // Several lists show their 0 text for another code too: MOD 3, PROG 2, JC 4, TMU -1 and STC 3
    // each match the empty-image rows above.
    QTest::newRow("MOD 3") << "100=3" << 100 << "LOCA";
    QTest::newRow("PROG 1") << "101=1" << 101 << "RUN";
    QTest::newRow("PROG 2") << "101=2" << 101 << "STOP";
    QTest::newRow("FUZY 5") << "103=5" << 103 << "ON";
    // DIS 3 shows the digit itself; AT shows 2 and 3 as digits, while 4 and -1 both give AUTO.
    QTest::newRow("DIS 3") << "106=3" << 106 << "3";
    QTest::newRow("JC 1") << "223=1" << 223 << "REPT";
    QTest::newRow("JC 2") << "223=2" << 223 << "LOCA";
    QTest::newRow("JC 3") << "223=3" << 223 << "HOLD";
    QTest::newRow("JC 4") << "223=4" << 223 << "RST";
    QTest::newRow("TMU 1") << "224=1" << 224 << "mSec";
    QTest::newRow("TMU -1") << "224=-1" << 224 << "hMin";
    QTest::newRow("STC 1") << "225=1" << 225 << "PV1";
    QTest::newRow("STC 2") << "225=2" << 225 << "PV2";
    QTest::newRow("STC 3") << "225=3" << 225 << "SSV";
    QTest::newRow("AT.M 0") << "305=0" << 305 << "STD";
    QTest::newRow("AT.M 1") << "305=1" << 305 << "LOW";
    QTest::newRow("AT 2") << "306=2" << 306 << "2";
    QTest::newRow("AT 3") << "306=3" << 306 << "3";
    QTest::newRow("AT 4") << "306=4" << 306 << "AUTO";
    QTest::newRow("AT -1") << "306=-1" << 306 << "AUTO";
    QTest::newRow("RET 0") << "500=0" << 500 << "";
    QTest::newRow("RET 1") << "500=1" << 500 << "PV";
    QTest::newRow("RET 2") << "500=2" << 500 << "SV";
    QTest::newRow("RET 3") << "500=3" << 500 << "MV";
    QTest::newRow("RET 4") << "500=4" << 500 << "SPS";
    QTest::newRow("RET 5") << "500=5" << 500 << "";
    QTest::newRow("P-RS 1") << "510=1" << 510 << "SUM";
    QTest::newRow("BPS 1") << "511=1" << 511 << "1200";
    QTest::newRow("BPS 2") << "511=2" << 511 << "2400";
    QTest::newRow("BPS 3") << "511=3" << 511 << "4800";
    QTest::newRow("BPS 7") << "511=7" << 511 << "9600";
    QTest::newRow("PRI 0") << "512=0" << 512 << "NONE";
    QTest::newRow("PRI 1") << "512=1" << 512 << "EVEN";
    QTest::newRow("PRI 2") << "512=2" << 512 << "ODD";
    QTest::newRow("O.ACT 1") << "601=1" << 601 << "DIR";
    QTest::newRow("UNIT 1") << "611=1" << 611 << "℉";
    QTest::newRow("B.OUT 1") << "619=1" << 619 << "UP";
    QTest::newRow("B.OUT 2") << "619=2" << 619 << "DOWN";
    // B.OUT 5 gives the same DOWN as code 2.
    QTest::newRow("B.OUT 5") << "619=5" << 619 << "DOWN";

    // raw: the image text as it stands, whatever it holds.
    QTest::newRow("raw PIDNO") << "610=2 8=1234" << 8 << "1234";
    QTest::newRow("raw not a number") << "9=NG" << 9 << "NG";
    QTest::newRow("raw UP.RT") << "108=-12" << 108 << "-12";
    QTest::newRow("raw WTM") << "201=125" << 201 << "125";
    QTest::newRow("raw SVNO") << "300=2" << 300 << "2";
    // 1.I and 3.DB stay raw beside the scaled 1.P and 1.RP of the same sets.
    QTest::newRow("raw 1.I") << "610=2 311=240" << 311 << "240";
    QTest::newRow("raw 3.DB") << "610=2 337=3" << 337 << "3";
    QTest::newRow("raw H1CM") << "402=15" << 402 << "15";
    QTest::newRow("raw A1TY") << "410=21" << 410 << "21";
    QTest::newRow("raw RP.T") << "516=20" << 516 << "20";
    QTest::newRow("raw R.FL") << "524=60" << 524 << "60";
    QTest::newRow("raw INP") << "610=30" << 610 << "30";
    QTest::newRow("raw DP-P") << "610=30 614=2" << 614 << "2";
    // Addresses without a name, such as 0, 338 and 226 just after STC at 225, fall back to the raw
    // text.
    QTest::newRow("unnamed address 0") << "0=7" << 0 << "7";
    QTest::newRow("unnamed 338 in the PID sets") << "610=2 338=77" << 338 << "77";
    QTest::newRow("past PROGRAM's last register") << "226=5" << 226 << "5";
}

void TestParamsCore::format()
{
    QFETCH(QString, cells);
    QFETCH(int, address);
    QFETCH(QString, shown);
    // The image is built fresh for each row, so no row's cells carry over to the next.
    QCOMPARE(FormatParameter(address, imageOf(cells)), shown);
}

void TestParamsCore::dispatch_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    // model is the device model text; only the ALM / HBA rows below change result with it.
    QTest::addColumn<QString>("model");
    QTest::addColumn<ParameterDialog>("dialog");
    QTest::addColumn<QString>("message");

    // An empty expected message means the click shows no message, and None means it opens no
    // dialog; a row with both does nothing.
    const QString readOnly = "Read Only Area.";
    const QString mainScreen = "Go to Main Screen.";
    const QString pattern = "Go to Pattern Screen.";
    const QString disableTq = "Disable TQ.";
    const QString disableTq23 = "Disable TQ2/TQ3.";
    using D = ParameterDialog;

    // Address 0 does nothing at all, while NPV at address 1 is refused as read-only.
    QTest::newRow("PROCESS address 0") << 1 << 1 << "TQ1" << D::None << "";
    QTest::newRow("PROCESS NPV") << 1 << 2 << "TQ1" << D::None << readOnly;
    QTest::newRow("PROCESS MODSTS value") << 2 << 19 << "TQ1" << D::None << readOnly;
    // PROCESS ends at row 19 (MODSTS, address 18), so row 20 and the legend cell at row 28 do
    // nothing.
    QTest::newRow("PROCESS past the end") << 2 << 20 << "TQ1" << D::None << "";
    QTest::newRow("legend cell") << 2 << 28 << "TQ1" << D::None << "";

    // Name and value columns of a group act alike: columns 3 and 4 are both CONTROL, and rows 1
    // and 2 (MOD, PROG) point to the main screen.
    QTest::newRow("MOD") << 3 << 1 << "TQ1" << D::None << mainScreen;
    QTest::newRow("PROG value") << 4 << 2 << "TQ1" << D::None << mainScreen;
    QTest::newRow("ZONE") << 3 << 3 << "TQ1" << D::Control << "";
    QTest::newRow("FUZY value") << 4 << 4 << "TQ1" << D::Control << "";
    // ARW at address 104 lies in CONTROL but opens the Pid dialog, unlike its Control-dialog
    // neighbours.
    QTest::newRow("ARW") << 3 << 5 << "TQ1" << D::Pid << "";
    QTest::newRow("CONTROL empty row 6") << 3 << 6 << "TQ1" << D::None << "";
    QTest::newRow("DIS") << 3 << 7 << "TQ1" << D::Control << "";
    QTest::newRow("CONTROL empty row 8") << 4 << 8 << "TQ1" << D::None << "";
    // Rows 9 to 11 (UP.RT to RT.RU, addresses 108 to 110) are refused with the TQ message for
    // model TQ1.
    QTest::newRow("UP.RT") << 3 << 9 << "TQ1" << D::None << disableTq;
    QTest::newRow("RT.RU value") << 4 << 11 << "TQ1" << D::None << disableTq;
    QTest::newRow("CONTROL past the end") << 3 << 12 << "TQ1" << D::None << "";

    // Every PROGRAM row from 1 to 26 (addresses 200 to 225) points to the pattern screen; row 27
    // is address 226 and does nothing.
    QTest::newRow("WZ") << 5 << 1 << "TQ1" << D::None << pattern;
    QTest::newRow("STC value") << 6 << 26 << "TQ1" << D::None << pattern;
    QTest::newRow("PROGRAM past the end") << 5 << 27 << "TQ1" << D::None << "";

    // SVNO to SV3 (rows 1 to 4) open SetValue, AT.M and AT (rows 6 and 7) open AutoTuning, and the
    // PID sets open Pid; the blank rows 5, 10, 20 and 30 between them do nothing.
    QTest::newRow("SVNO") << 7 << 1 << "TQ1" << D::SetValue << "";
    QTest::newRow("SV3 value") << 8 << 4 << "TQ1" << D::SetValue << "";
    QTest::newRow("SV / AT/ PID row 5") << 7 << 5 << "TQ1" << D::None << "";
    QTest::newRow("AT.M") << 7 << 6 << "TQ1" << D::AutoTuning << "";
    QTest::newRow("AT value") << 8 << 7 << "TQ1" << D::AutoTuning << "";
    QTest::newRow("SV / AT/ PID row 10") << 7 << 10 << "TQ1" << D::None << "";
    QTest::newRow("1.P") << 7 << 11 << "TQ1" << D::Pid << "";
    QTest::newRow("1.RP value") << 8 << 19 << "TQ1" << D::Pid << "";
    QTest::newRow("SV / AT/ PID row 20") << 8 << 20 << "TQ1" << D::None << "";
    QTest::newRow("2.P") << 7 << 21 << "TQ1" << D::Pid << "";
    QTest::newRow("2.RP") << 7 << 29 << "TQ1" << D::Pid << "";
    QTest::newRow("SV / AT/ PID row 30") << 7 << 30 << "TQ1" << D::None << "";
    QTest::newRow("3.P value") << 8 << 31 << "TQ1" << D::Pid << "";
    QTest::newRow("3.DB") << 7 << 38 << "TQ1" << D::Pid << "";

    // The heater-break rows open their dialog for TQ1 and for an empty model, but TQ2 and TQ3 are
    // refused with their own message.
    QTest::newRow("HBA1 TQ1") << 9 << 1 << "TQ1" << D::HeaterBreak << "";
    QTest::newRow("H2DB value TQ1") << 10 << 5 << "TQ1" << D::HeaterBreak << "";
    QTest::newRow("HBA1 no model") << 9 << 1 << "" << D::HeaterBreak << "";
    QTest::newRow("HBA1 TQ2") << 9 << 1 << "TQ2" << D::None << disableTq23;
    QTest::newRow("H1DB TQ3") << 9 << 2 << "TQ3" << D::None << disableTq23;
    QTest::newRow("HBA2 value TQ3") << 10 << 4 << "TQ3" << D::None << disableTq23;
    // H1CM and H2CM (rows 3 and 6) are refused as read-only for every model tried, before the
    // model is considered.
    QTest::newRow("H1CM TQ1") << 9 << 3 << "TQ1" << D::None << readOnly;
    QTest::newRow("H1CM TQ2") << 10 << 3 << "TQ2" << D::None << readOnly;
    QTest::newRow("H2CM TQ3") << 9 << 6 << "TQ3" << D::None << readOnly;
    QTest::newRow("ALM / HBA row 7") << 9 << 7 << "TQ1" << D::None << "";
    // Alarm rows 11 to 19 (A1TY at 410 to AL-3 at 418) open Alarm, and row 20 is past the group's
    // end.
    QTest::newRow("A1TY") << 9 << 11 << "TQ1" << D::Alarm << "";
    QTest::newRow("AL-3 value") << 10 << 19 << "TQ1" << D::Alarm << "";
    QTest::newRow("ALM / HBA past the end") << 9 << 20 << "TQ1" << D::None << "";

    // RET to RET.L (rows 1 to 3) open Retransmission, P-RS to RP.T (rows 11 to 17) are read-only,
    // and R-INH to R.BS (rows 21 to 26) open Remote.
    QTest::newRow("RET") << 11 << 1 << "TQ1" << D::Retransmission << "";
    QTest::newRow("RET.L value") << 12 << 3 << "TQ1" << D::Retransmission << "";
    QTest::newRow("RET / COM / RSP row 4") << 11 << 4 << "TQ1" << D::None << "";
    QTest::newRow("P-RS") << 11 << 11 << "TQ1" << D::None << readOnly;
    QTest::newRow("RP.T value") << 12 << 17 << "TQ1" << D::None << readOnly;
    QTest::newRow("RET / COM / RSP row 18") << 11 << 18 << "TQ1" << D::None << "";
    QTest::newRow("R-INH") << 11 << 21 << "TQ1" << D::Remote << "";
    QTest::newRow("R.BS value") << 12 << 26 << "TQ1" << D::Remote << "";
    QTest::newRow("RET / COM / RSP past the end") << 11 << 27 << "TQ1" << D::None << "";

    // OUT to OL-L (rows 1 to 9) open Output, row 10 does nothing, and INP to B.OUT (rows 11 to 20,
    // addresses 610 to 619) open Input.
    QTest::newRow("OUT") << 13 << 1 << "TQ1" << D::Output << "";
    QTest::newRow("OL-L value") << 14 << 9 << "TQ1" << D::Output << "";
    QTest::newRow("OUT / IN row 10") << 13 << 10 << "TQ1" << D::None << "";
    QTest::newRow("INP") << 13 << 11 << "TQ1" << D::Input << "";
    QTest::newRow("B.OUT value") << 14 << 20 << "TQ1" << D::Input << "";
    QTest::newRow("OUT / IN past the end") << 13 << 21 << "TQ1" << D::None << "";

    // Clicks outside the table, in column 0 or 15 and in row 0 or 39, do nothing.
    QTest::newRow("column 0") << 0 << 2 << "TQ1" << D::None << "";
    QTest::newRow("column 15") << 15 << 1 << "TQ1" << D::None << "";
    QTest::newRow("row 0") << 1 << 0 << "TQ1" << D::None << "";
    QTest::newRow("row 39") << 8 << 39 << "TQ1" << D::None << "";
}

void TestParamsCore::dispatch()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, model);
    QFETCH(ParameterDialog, dialog);
    QFETCH(QString, message);

    // Both fields of the returned click are checked, so each row pins the dialog and the message
    // together.
    const ParameterClick click = DispatchParameterClick(column, row, model);
    QCOMPARE(click.dialog, dialog);
    QCOMPARE(click.message, message);
}

void TestParamsCore::modelWord_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("word");

    // ModelWord keeps the text before the first dash: "TQ1-A-B" gives TQ1, text with no dash is
    // kept whole, and a leading dash leaves nothing.
    QTest::newRow("with suffix") << "TQ3-V00002"
                                 << "TQ3";
    QTest::newRow("two dashes") << "TQ1-A-B"
                                << "TQ1";
    QTest::newRow("no dash") << "TQ2"
                             << "TQ2";
    QTest::newRow("leading dash") << "-TQ3"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestParamsCore::modelWord()
{
    QFETCH(QString, model);
    QFETCH(QString, word);
    QCOMPARE(ModelWord(model), word);
}

void TestParamsCore::limits_data()
{
    // limit names one of the functions mapped in limits(); text is the typed entry and shown is
    // what the function returns.
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Scale entries are held to -1999 to 9999, and a value past either bound is replaced by that
    // bound as a whole number, so 9999.5 becomes 9999.
    QTest::newRow("SL-H above") << "scale"
                                << "12000"
                                << "9999";
    QTest::newRow("SL-L below") << "scale"
                                << "-2500"
                                << "-1999";
    QTest::newRow("SL just above") << "scale"
                                   << "9999.5"
                                   << "9999";
    QTest::newRow("SL top kept") << "scale"
                                 << "9999"
                                 << "9999";
    // An entry within range comes back exactly as typed, so -1999.0 keeps its decimal rather than
    // becoming -1999.
    QTest::newRow("SL bottom kept") << "scale"
                                    << "-1999.0"
                                    << "-1999.0";
    // Cycle time is held to 1 to 1000; 0.5 and an empty entry both count as below 1 and become 1.
    QTest::newRow("CT 0") << "cycleTime"
                          << "0"
                          << "1";
    QTest::newRow("CT 2500") << "cycleTime"
                             << "2500"
                             << "1000";
    QTest::newRow("CT half") << "cycleTime"
                             << "0.5"
                             << "1";
    QTest::newRow("CT empty counts 0") << "cycleTime"
                                       << ""
                                       << "1";
    QTest::newRow("CT edges kept") << "cycleTime"
                                   << "1000"
                                   << "1000";
    QTest::newRow("CT within") << "cycleTime"
                               << "20"
                               << "20";
    // Anti-reset windup keeps 0, 50.0, 75.5 and 200, but 30, 200.5 and -10 are replaced by "0"
    // rather than by the nearest bound.
    QTest::newRow("ARW 30") << "antiResetWindup"
                            << "30"
                            << "0";
    QTest::newRow("ARW 200.5") << "antiResetWindup"
                               << "200.5"
                               << "0";
    QTest::newRow("ARW negative") << "antiResetWindup"
                                  << "-10"
                                  << "0";
    QTest::newRow("ARW 0 automatic") << "antiResetWindup"
                                     << "0"
                                     << "0";
    QTest::newRow("ARW 0.0 automatic") << "antiResetWindup"
                                       << "0.0"
                                       << "0.0";
    QTest::newRow("ARW 50.0") << "antiResetWindup"
                              << "50.0"
                              << "50.0";
    QTest::newRow("ARW 200") << "antiResetWindup"
                             << "200"
                             << "200";
    QTest::newRow("ARW 75.5") << "antiResetWindup"
                              << "75.5"
                              << "75.5";
    // The alarm dead band is held to 0 to 100, and a replaced value is written with one decimal,
    // so 150 gives 100.0 and -3 gives 0.0.
    QTest::newRow("A3DB 150") << "alarmDeadBand"
                              << "150"
                              << "100.0";
    QTest::newRow("A1DB -3") << "alarmDeadBand"
                             << "-3"
                             << "0.0";
    QTest::newRow("ADB edge kept") << "alarmDeadBand"
                                   << "100"
                                   << "100";
    QTest::newRow("ADB within") << "alarmDeadBand"
                                << "12.5"
                                << "12.5";
    // The remote input voltage is held to 1 to 5, and a replaced value has three decimals: 0.5
    // gives 1.000 and 5.5 gives 5.000.
    QTest::newRow("R-INH 0.5") << "remoteVoltage"
                               << "0.5"
                               << "1.000";
    QTest::newRow("R-INL 5.5") << "remoteVoltage"
                               << "5.5"
                               << "5.000";
    QTest::newRow("R-INL within") << "remoteVoltage"
                                  << "4.25"
                                  << "4.25";
    // The remote filter is held to 0 to 120, and a replaced value is a whole number.
    QTest::newRow("R.FL 200") << "remoteFilter"
                              << "200"
                              << "120";
    QTest::newRow("R.FL -1") << "remoteFilter"
                             << "-1"
                             << "0";
    QTest::newRow("R.FL within") << "remoteFilter"
                                 << "60"
                                 << "60";
    QTest::newRow("R.FL edge kept") << "remoteFilter"
                                    << "120"
                                    << "120";
}

void TestParamsCore::limits()
{
    QFETCH(QString, limit);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    // Maps each limit name to its function, so a row picks the function under test by name.
    const QHash<QString, std::function<QString(const QString&)>> limits{
        {"scale", ParameterLimits::scale},
        {"cycleTime", ParameterLimits::cycleTime},
        {"antiResetWindup", ParameterLimits::antiResetWindup},
        {"alarmDeadBand", ParameterLimits::alarmDeadBand},
        {"remoteVoltage", ParameterLimits::remoteVoltage},
        {"remoteFilter", ParameterLimits::remoteFilter},
    };
    // Guards the call below, since value() for an unknown name returns an empty std::function that
    // cannot be called.
    QVERIFY(limits.contains(limit));
    QCOMPARE(limits.value(limit)(text), shown);
}

void TestParamsCore::inputTable()
{
    const QList<InputTypes::Row> rows = InputTypes::table();
    // Eighteen types, although the codes jump from 13 to 20, so table index and code differ from
    // index 13 on.
    QCOMPARE(rows.size(), 18);
    // Each field is compared exactly as text, spacing and the ∼ sign included.
    const auto check = [&rows](int i, const char* no, const char* type, const char* range) {
        QCOMPARE(rows.at(i).no, QString::fromUtf8(no));
        QCOMPARE(rows.at(i).type, QString::fromUtf8(type));
        QCOMPARE(rows.at(i).range, QString::fromUtf8(range));
    };
    check(0, "1", "K1", "-200  ∼ 1370");
    check(1, "2", "K2", "-199.9 ∼ 999.9");
    check(4, "5", "T", "-199.9 ∼ 400.0");
    check(9, "10", "N", "-200 ∼ 1300");
    check(12, "13", "Platinel II", "0 ∼ 1390");
    check(13, "20", "KSPt100", "-199.9 ∼ 500.0");
    check(14, "21", "Pt100", "-199.9 ∼ 640.0");
    check(15, "30", "1∼5V", "1∼5V");
    check(16, "32", "-10∼20mV", "-10∼20mV");
    check(17, "33", "0∼100mV", "0∼100mV");

    // codes() lists the same codes in table order; 14 to 19, 22 to 29 and 31 are absent.
    QCOMPARE(InputTypes::codes(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                               "11", "12", "13", "20", "21", "30", "32", "33"}));

    // Only the voltage and millivolt codes leave the scale open; for them the defaults below give
    // SL-H and SL-L of 100.0 and 0.0, apart from FR-H and FR-L, while the thermal types copy FR
    // into SL.
    QVERIFY(!InputTypes::scaleEditable(21));
    QVERIFY(!InputTypes::scaleEditable(29));
    QVERIFY(InputTypes::scaleEditable(30));
    QVERIFY(InputTypes::scaleEditable(33));
}

void TestParamsCore::inputDefaults_data()
{
    QTest::addColumn<int>("inp");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("expected"); // FR-H, FR-L, SL-H, SL-L, DP-P; empty: none

    QTest::newRow("1 C") << 1 << "℃" << QStringList{"1370", "-200", "1370", "-200", "0"};
    QTest::newRow("2 C") << 2 << "℃" << QStringList{"999.9", "-199.9", "999.9", "-199.9", "1"};
    QTest::newRow("2 F") << 2 << "℉" << QStringList{"2300", "0", "2300", "0", "0"};
    // An empty unit gets the same ℉ defaults as type 2 in ℉.
    QTest::newRow("2 no unit takes F") << 2 << "" << QStringList{"2300", "0", "2300", "0", "0"};
    QTest::newRow("5 C") << 5 << "℃" << QStringList{"400.0", "-199.9", "400.0", "-199.9", "1"};
    QTest::newRow("6 F") << 6 << "℉" << QStringList{"3100", "32", "3100", "32", "0"};
    QTest::newRow("9 F") << 9 << "℉" << QStringList{"1300", "-300", "1300", "-300", "0"};
    QTest::newRow("12 C") << 12 << "℃" << QStringList{"2300", "0", "2300", "0", "0"};
    QTest::newRow("13 F") << 13 << "℉" << QStringList{"2500", "32", "2500", "32", "0"};
    QTest::newRow("20 F") << 20 << "℉" << QStringList{"999.9", "-199.9", "999.9", "-199.9", "1"};
    QTest::newRow("21 C") << 21 << "℃" << QStringList{"640.0", "-199.9", "640.0", "-199.9", "1"};
    QTest::newRow("21 F") << 21 << "℉" << QStringList{"1180", "-300", "1180", "-300", "0"};
    // Type 30 gives the same defaults in either unit.
    QTest::newRow("30 C") << 30 << "℃" << QStringList{"5.000", "1.000", "100.0", "0.0", "1"};
    QTest::newRow("30 F") << 30 << "℉" << QStringList{"5.000", "1.000", "100.0", "0.0", "1"};
    QTest::newRow("32 F") << 32 << "℉" << QStringList{"20.00", "-10.00", "100.0", "0.0", "1"};
    QTest::newRow("33 C") << 33 << "℃" << QStringList{"100.0", "0.0", "100.0", "0.0", "1"};
    // Codes not in the table, such as 0, 14 and 31, give no defaults at all.
    QTest::newRow("unknown 0") << 0 << "℃" << QStringList{};
    QTest::newRow("unknown 14") << 14 << "℉" << QStringList{};
    QTest::newRow("unknown 31") << 31 << "℃" << QStringList{};
}

void TestParamsCore::inputDefaults()
{
    QFETCH(int, inp);
    QFETCH(QString, unit);
    QFETCH(QStringList, expected);

    // The result is optional, so an unknown type is told apart from one whose defaults are empty.
    const std::optional<InputTypes::Defaults> got = InputTypes::defaults(inp, unit);
    if (expected.isEmpty()) {
        QVERIFY(!got.has_value());
        return;
    }
    QVERIFY(got.has_value());
    // The five fields are gathered into a list in the column's stated order, so one comparison
    // reports all of them.
    QCOMPARE((QStringList{got->frh, got->frl, got->slh, got->sll, got->dpp}), expected);
}

// No application object is created, so every function tested here runs without one.
QTEST_APPLESS_MAIN(TestParamsCore)
#include "test_params_core.moc"
