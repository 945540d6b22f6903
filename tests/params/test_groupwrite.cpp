// The value lists of the group dialogs' writes: each dialog's request kind and registers, how
// a field's text becomes its register value, and what a field left as the screen showed it
// writes back.
#include "GroupWrite.h"

#include <QtTest>

// Data-driven QtTest cases pin down GroupWrite's pure functions: the request kind and register
// list each ParameterDialog maps to, how each Encoding turns field text into a register value and
// which decimal scale it reports, and how values() applies a dialog's encodings position by
// position to a list of texts. inputDecimals() is checked on its own and then fed into values(),
// as the input dialog's write does. valuesKeeping() is checked last: it sets the texts against
// those the screen showed and keeps the meter's raw codes for untouched choice fields. It also
// reports in inexact the position of an untouched number that would not write back what the meter
// held. The two metatype declarations let ParameterDialog and Encoding values travel through QTest
// data columns.
Q_DECLARE_METATYPE(ParameterDialog)
Q_DECLARE_METATYPE(GroupWrite::Encoding)

using GroupWrite::Encoding;

// QtTest runs each private slot; a slot named X_data fills rows that QFETCH reads back in slot X,
// which then runs once per row.
class TestGroupWrite : public QObject
{
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void encode_data();
    void encode();
    void values_data();
    void values();
    void inputDecimals_data();
    void inputDecimals();
    void inputWriteUsesNewSettings();
    void valuesKeeping_data();
    void valuesKeeping();
};

// Each row gives the request kind as a plain int and the registers in the order of the written
// values, so value i goes to register i; the None row expects kind 0 and no registers.
void TestGroupWrite::requests_data()
{
    QTest::addColumn<ParameterDialog>("dialog");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("registers");
    using D = ParameterDialog;

    QTest::newRow("input") << D::Input << 105
                           << QList<int>{610, 611, 612, 613, 614, 615, 616, 617, 618, 619};
    QTest::newRow("control") << D::Control << 103 << QList<int>{102, 103, 106};
    QTest::newRow("output") << D::Output << 106
                            << QList<int>{600, 601, 602, 603, 604, 605, 606, 607, 608};
    QTest::newRow("set value") << D::SetValue << 109 << QList<int>{300, 301, 302, 303};
    QTest::newRow("auto-tuning") << D::AutoTuning << 102 << QList<int>{305, 306};
    // 104 comes first, then three runs of registers that skip 319 and 329, giving 27 entries to
    // match the 27 texts in the PID values row.
    QTest::newRow("PID") << D::Pid << 107
                         << QList<int>{104, 310, 311, 312, 313, 314, 315, 316, 317,
                                       318, 320, 321, 322, 323, 324, 325, 326, 327,
                                       328, 330, 331, 332, 333, 334, 335, 336, 337};
    QTest::newRow("alarm") << D::Alarm << 101
                           << QList<int>{410, 411, 412, 413, 414, 415, 416, 417, 418};
    QTest::newRow("heater break") << D::HeaterBreak << 104 << QList<int>{400, 401, 403, 404};
    QTest::newRow("retransmission") << D::Retransmission << 108 << QList<int>{500, 501, 502};
    QTest::newRow("remote") << D::Remote << 111 << QList<int>{520, 521, 522, 523, 524, 525};
    QTest::newRow("none") << D::None << 0 << QList<int>{};
}

void TestGroupWrite::requests()
{
    QFETCH(ParameterDialog, dialog);
    QFETCH(int, kind);
    QFETCH(QList<int>, registers);

    QCOMPARE(GroupWrite::kindOf(dialog), kind);
    QCOMPARE(GroupWrite::registersOf(dialog), registers);
    // Only the count of encodings is checked here, so a register added without an encoding, or an
    // encoding without a register, fails this row.
    QCOMPARE(GroupWrite::encodingsOf(dialog).size(), registers.size());
}

// d is the dialog's decimals. scale is what scaleDecimals reports: -1 for every choice encoding in
// these rows, 0 for Plain, 1 for Tenths and 3 for Thousandths whatever d is, and d itself for
// Decimals.
void TestGroupWrite::encode_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("scale");

    // Plain ignores d: with d 3 the text 12 still gives 12.
    QTest::newRow("plain") << Encoding::Plain << "12" << 3 << 12 << 0;
    // Ties round to even, so 2.5 gives 2, not 3.
    QTest::newRow("plain half to even") << Encoding::Plain << "2.5" << 0 << 2 << 0;
    // Text that does not parse as a number writes 0 rather than failing.
    QTest::newRow("plain not a number") << Encoding::Plain << "NG" << 0 << 0 << 0;
    // These two rows fix the tie rule after scaling by ten: 12.25 gives 122 and 12.35 gives 124,
    // both landing on the even neighbour.
    QTest::newRow("tenths half down") << Encoding::Tenths << "12.25" << 0 << 122 << 1;
    QTest::newRow("tenths half up") << Encoding::Tenths << "12.35" << 0 << 124 << 1;
    QTest::newRow("thousandths") << Encoding::Thousandths << "4.25" << 0 << 4250 << 3;
    // Decimals scales by ten to the power d: 5.000 at d 2 gives 500, and 123.4 at d 0 drops to
    // 123.
    QTest::newRow("decimals 2") << Encoding::Decimals << "5.000" << 2 << 500 << 2;
    QTest::newRow("decimals 0") << Encoding::Decimals << "123.4" << 0 << 123 << 0;
    // Results past the signed 16-bit range clamp: 4000 at d 1 is 40000 and is written as 32767,
    // and -40000 is written as -32768.
    QTest::newRow("decimals past 16 bits") << Encoding::Decimals << "4000" << 1 << 32767 << 1;
    QTest::newRow("decimals below 16 bits") << Encoding::Decimals << "-4000" << 1 << -32768 << 1;

    // Choice encodings map fixed words to codes; matching is case-sensitive, so lower-case on
    // gives 0.
    QTest::newRow("ON") << Encoding::OnIsOne << "ON" << 0 << 1 << -1;
    QTest::newRow("on lower case") << Encoding::OnIsOne << "on" << 0 << 0 << -1;
    // DisCode takes OFF as 0 and a bare number as itself; empty text gives 0.
    QTest::newRow("DIS OFF") << Encoding::DisCode << "OFF" << 0 << 0 << -1;
    QTest::newRow("DIS 3") << Encoding::DisCode << "3" << 0 << 3 << -1;
    QTest::newRow("DIS empty") << Encoding::DisCode << "" << 0 << 0 << -1;
    QTest::newRow("DIR") << Encoding::DirIsOne << "DIR" << 0 << 1 << -1;
    QTest::newRow("REV") << Encoding::DirIsOne << "REV" << 0 << 0 << -1;
    QTest::newRow("LOW") << Encoding::LowIsOne << "LOW" << 0 << 1 << -1;
    QTest::newRow("STD") << Encoding::LowIsOne << "STD" << 0 << 0 << -1;
    // AtCode writes AUTO as 4 and keeps a numeric step as typed; d 2 does not scale it.
    QTest::newRow("AT AUTO") << Encoding::AtCode << "AUTO" << 2 << 4 << -1;
    QTest::newRow("AT OFF") << Encoding::AtCode << "OFF" << 2 << 0 << -1;
    QTest::newRow("AT 2") << Encoding::AtCode << "2" << 2 << 2 << -1;
    QTest::newRow("RET PV") << Encoding::RetCode << "PV" << 0 << 1 << -1;
    QTest::newRow("RET SV") << Encoding::RetCode << "SV" << 0 << 2 << -1;
    QTest::newRow("RET MV") << Encoding::RetCode << "MV" << 0 << 3 << -1;
    QTest::newRow("RET SPS") << Encoding::RetCode << "SPS" << 0 << 4 << -1;
    // Unlike DisCode, RetCode gives a bare number no meaning: 2 writes 0, the same as empty text.
    QTest::newRow("RET empty") << Encoding::RetCode << "" << 0 << 0 << -1;
    QTest::newRow("RET number") << Encoding::RetCode << "2" << 0 << 0 << -1;
    QTest::newRow("B.OUT OFF") << Encoding::BurnOutCode << "OFF" << 0 << 0 << -1;
    QTest::newRow("B.OUT UP") << Encoding::BurnOutCode << "UP" << 0 << 1 << -1;
    QTest::newRow("B.OUT DOWN") << Encoding::BurnOutCode << "DOWN" << 0 << 2 << -1;
    // A number such as 2 is not a burn-out word and writes 0, the same as OFF.
    QTest::newRow("B.OUT other") << Encoding::BurnOutCode << "2" << 0 << 0 << -1;
    // Only the Fahrenheit sign gives 1; the Celsius sign and an empty unit both give 0.
    QTest::newRow("Fahrenheit") << Encoding::FahrenheitIsOne << "℉" << 0 << 1 << -1;
    QTest::newRow("Celsius") << Encoding::FahrenheitIsOne << "℃" << 0 << 0 << -1;
    QTest::newRow("no unit") << Encoding::FahrenheitIsOne << "" << 0 << 0 << -1;
}

void TestGroupWrite::encode()
{
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);
    QFETCH(int, d);
    QFETCH(int, value);
    QFETCH(int, scale);

    QCOMPARE(GroupWrite::encode(encoding, text, d), value);
    QCOMPARE(GroupWrite::scaleDecimals(encoding, d), scale);
}

// Each row lists the texts in register order with the dialog's decimals d. Each position takes the
// encoding of its own register, so one row mixes plain counts, scaled numbers and codes.
void TestGroupWrite::values_data()
{
    QTest::addColumn<ParameterDialog>("dialog");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("d");
    QTest::addColumn<QList<int>>("expected");
    using D = ParameterDialog;

    // At d 2, positions 2, 3, 5, 6 and 8 scale by 100 (5.000 gives 500), positions 0, 4 and 7 stay
    // plain, and the unit sign and burn-out word become codes.
    QTest::newRow("input analogue")
        << D::Input
        << QStringList{"30", "℃", "5.000", "1.000", "2", "100.00", "0.00", "10", "0.5", "UP"} << 2
        << QList<int>{30, 0, 500, 100, 2, 10000, 0, 10, 50, 1};
    QTest::newRow("input Fahrenheit")
        << D::Input
        << QStringList{"20", "℉", "999.9", "-199.9", "1", "999.9", "-199.9", "0", "-1.5", "DOWN"}
        << 1 << QList<int>{20, 1, 9999, -1999, 1, 9999, -1999, 0, -15, 2};
    QTest::newRow("input empty unit and burn-out")
        << D::Input << QStringList{"1", "", "1370", "-200", "0", "1370", "-200", "3", "2", ""} << 0
        << QList<int>{1, 0, 1370, -200, 0, 1370, -200, 3, 2, 0};
    QTest::newRow("control") << D::Control << QStringList{"ON", "OFF", "OFF"} << 1
                             << QList<int>{1, 0, 0};
    QTest::newRow("control DIS 2")
        << D::Control << QStringList{"OFF", "ON", "2"} << 1 << QList<int>{0, 1, 2};
    // The result is still three long: the fields without text write 0, as empty text does for both
    // OnIsOne and DisCode.
    QTest::newRow("control missing texts")
        << D::Control << QStringList{"ON"} << 1 << QList<int>{1, 0, 0};
    // The last two output fields use Tenths regardless of d, so in the d 0 row 100 still writes
    // 1000, while 1.5 at d 0 rounds to 2.
    QTest::newRow("output") << D::Output << QStringList{"3",     "DIR",  "20",    "1000", "1.5",
                                                        "100.0", "-5.0", "12.25", "12.35"}
                            << 1 << QList<int>{3, 1, 20, 1000, 15, 1000, -50, 122, 124};
    QTest::newRow("output REV, d 0")
        << D::Output << QStringList{"0", "REV", "1", "1", "1.5", "0", "0", "100", "0"} << 0
        << QList<int>{0, 0, 1, 1, 2, 0, 0, 1000, 0};
    // At d 1, 4000 would be 40000 and clamps to 32767; at d 0, 0.5 and 1.5 round to the even 0 and
    // 2.
    QTest::newRow("set value d 1") << D::SetValue << QStringList{"2", "123.4", "-199.9", "4000"}
                                   << 1 << QList<int>{2, 1234, -1999, 32767};
    QTest::newRow("set value d 0")
        << D::SetValue << QStringList{"1", "123.4", "0.5", "1.5"} << 0 << QList<int>{1, 123, 0, 2};
    // The first field is LowIsOne and the second AtCode, so AUTO writes 4 and OFF writes 0.
    QTest::newRow("auto-tuning AUTO")
        << D::AutoTuning << QStringList{"LOW", "AUTO"} << 1 << QList<int>{1, 4};
    QTest::newRow("auto-tuning 2")
        << D::AutoTuning << QStringList{"STD", "2"} << 1 << QList<int>{0, 2};
    QTest::newRow("auto-tuning OFF")
        << D::AutoTuning << QStringList{"STD", "OFF"} << 1 << QList<int>{0, 0};
    // Only some PID fields scale by d: 240, 60 and 120 stay plain, while 12.5 becomes 125 and 0.25
    // becomes 2.5, rounded to the even 2.
    QTest::newRow("PID")
        << D::Pid
        << QStringList{"75.5",                                                        // ARW
                       "12.5", "240", "60", "50.0",  "1.5", "120", "30", "2", "10.5", // set 1
                       "3.0",  "100", "25", "0.0",   "2.0", "90",  "20", "1", "0.25", // set 2
                       "0.5",  "1",   "0",  "100.0", "0.1", "0",   "1",  "0"}         // set 3
        << 1 << QList<int>{755, 125, 240, 60, 500, 15, 120, 30, 2,    105, 30, 100, 25, 0,
                           20,  90,  20,  1,  2,   5,  1,   0,  1000, 1,   0,  1,   0};
    QTest::newRow("alarm") << D::Alarm << QStringList{"1",     "21",   "0",   "12.5", "0.0",
                                                      "100.0", "50.5", "-10", "1000"}
                           << 1 << QList<int>{1, 21, 0, 125, 0, 1000, 505, -100, 10000};
    // Both rounded fields are plain at d 1: 15.5 goes up to 16 and 14.5 down to 14, ties going to
    // even.
    QTest::newRow("heater break") << D::HeaterBreak << QStringList{"10", "2", "15.5", "14.5"} << 1
                                  << QList<int>{10, 2, 16, 14};
    // An empty retransmission type writes 0; the two limits scale by d, so -50 gives -500.
    QTest::newRow("retransmission empty type")
        << D::Retransmission << QStringList{"", "100.0", "-50"} << 1 << QList<int>{0, 1000, -500};
    QTest::newRow("retransmission SPS")
        << D::Retransmission << QStringList{"SPS", "1", "2"} << 0 << QList<int>{4, 1, 2};
    // The first two remote fields use Thousandths whatever d is, so 4.25 gives 4250, and 60 stays
    // plain.
    QTest::newRow("remote") << D::Remote << QStringList{"5.000", "4.25", "100.0", "-5", "60", "0.5"}
                            << 1 << QList<int>{5000, 4250, 1000, -50, 60, 5};
    // A dialog with no registers writes an empty list even when texts are given.
    QTest::newRow("none") << D::None << QStringList{"1"} << 1 << QList<int>{};
}

void TestGroupWrite::values()
{
    QFETCH(ParameterDialog, dialog);
    QFETCH(QStringList, texts);
    QFETCH(int, d);
    QFETCH(QList<int>, expected);
    QCOMPARE(GroupWrite::values(dialog, texts, d), expected);
}

// The arguments are the INP text, the unit sign and the DP-P text. For INP 30 and 33 the DP-P
// value is the result. For the other INP values here DP-P is not used and the unit decides: INP 2
// gives 1 in Celsius or with no unit but 0 in Fahrenheit.
void TestGroupWrite::inputDecimals_data()
{
    QTest::addColumn<QString>("inp");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("dpp");
    QTest::addColumn<int>("d");

    QTest::newRow("K2 Celsius") << "2"
                                << "℃"
                                << "0" << 1;
    QTest::newRow("K2 no unit") << "2"
                                << ""
                                << "0" << 1;
    QTest::newRow("K2 Fahrenheit") << "2"
                                   << "℉"
                                   << "1" << 0;
    QTest::newRow("KSPt100 Fahrenheit") << "20"
                                        << "℉"
                                        << "3" << 1;
    QTest::newRow("Pt100 Fahrenheit") << "21"
                                      << "℉"
                                      << "0" << 0;
    QTest::newRow("W Celsius") << "12"
                               << "℃"
                               << "3" << 0;
    QTest::newRow("analogue DP-P 2") << "30"
                                     << "℃"
                                     << "2" << 2;
    QTest::newRow("analogue Fahrenheit DP-P 3") << "33"
                                                << "℉"
                                                << "3" << 3;
}

void TestGroupWrite::inputDecimals()
{
    QFETCH(QString, inp);
    QFETCH(QString, unit);
    QFETCH(QString, dpp);
    QFETCH(int, d);
    QCOMPARE(GroupWrite::inputDecimals(inp, unit, dpp), d);
}

void TestGroupWrite::inputWriteUsesNewSettings()
{
    // The dialog's own INP 30 and DP-P 2 decide the scale, whatever the meter holds now.
    const QStringList texts{"30", "℃", "5.000", "1.000", "2", "100.00", "0.00", "0", "0", "OFF"};
    const int d = GroupWrite::inputDecimals(texts.at(0), texts.at(1), texts.at(4));
    const QList<int> list = GroupWrite::values(ParameterDialog::Input, texts, d);
    QCOMPARE(list.at(2), 500); // register 612
    // Position 5 pairs with register 615 and uses the same d, so 100.00 gives 10000.
    QCOMPARE(list.at(5), 10000);
}

// shownTexts, raw and shownDecimals describe what the screen showed and what the meter held, and
// texts and d describe the write. A field counts as left alone when its text equals the shown text
// at its position. inexact is the position of a left-alone number that fails to read back, or -1
// when none fails.
void TestGroupWrite::valuesKeeping_data()
{
    QTest::addColumn<ParameterDialog>("dialog");
    QTest::addColumn<QStringList>("shownTexts");
    QTest::addColumn<QList<int>>("raw");
    QTest::addColumn<int>("shownDecimals");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("d");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<int>("inexact");
    using D = ParameterDialog;

    // A code under a catch-all name goes back as the meter holds it.
    QTest::newRow("AT 5 left as AUTO")
        << D::AutoTuning << QStringList{"STD", "AUTO"} << QList<int>{0, 5} << 1
        << QStringList{"LOW", "AUTO"} << 1 << QList<int>{1, 5} << -1;
    // Here the operator changed OFF to AUTO, so the word is encoded afresh as 4 rather than taken
    // from raw.
    QTest::newRow("AUTO chosen") << D::AutoTuning << QStringList{"STD", "OFF"} << QList<int>{0, 0}
                                 << 1 << QStringList{"STD", "AUTO"} << 1 << QList<int>{0, 4} << -1;
    // The untouched empty type keeps raw code 7, while the edited limit 20.0 is encoded as 200.
    QTest::newRow("RET 7 left empty")
        << D::Retransmission << QStringList{"", "10.0", "0.0"} << QList<int>{7, 100, 0} << 1
        << QStringList{"", "20.0", "0.0"} << 1 << QList<int>{7, 200, 0} << -1;
    // Position 7 was edited from 0 to 5 and is encoded; burn-out, still DOWN, keeps the raw 3
    // rather than DOWN's code 2.
    QTest::newRow("B.OUT 3 left as DOWN")
        << D::Input
        << QStringList{"2", "℃", "999.9", "-199.9", "1", "999.9", "-199.9", "0", "0.0", "DOWN"}
        << QList<int>{2, 0, 9999, -1999, 1, 9999, -1999, 0, 0, 3} << 1
        << QStringList{"2", "℃", "999.9", "-199.9", "1", "999.9", "-199.9", "5", "0.0", "DOWN"} << 1
        << QList<int>{2, 0, 9999, -1999, 1, 9999, -1999, 5, 0, 3} << -1;

    // Numbers left alone must give the shown value back.
    QTest::newRow("numbers read back")
        << D::SetValue << QStringList{"1", "150.0", "100.0", "50.0"}
        << QList<int>{1, 1500, 1000, 500} << 1 << QStringList{"1", "150.0", "12.34", "50.0"} << 1
        << QList<int>{1, 1500, 123, 500} << -1;
    // 150.0 was left alone but the meter holds 1501; the write still sends the encoded 1500, and
    // inexact names position 1.
    QTest::newRow("a number that does not read back")
        << D::SetValue << QStringList{"1", "150.0", "100.0", "50.0"}
        << QList<int>{1, 1501, 1000, 500} << 1 << QStringList{"1", "150.0", "12.34", "50.0"} << 1
        << QList<int>{1, 1500, 123, 500} << 1;
    // Position 1 was edited to 150.1, so it goes out encoded as 1501 and is not compared with raw;
    // every other field reads back.
    QTest::newRow("the operator's number is not checked")
        << D::SetValue << QStringList{"1", "150.0", "100.0", "50.0"}
        << QList<int>{1, 1501, 1000, 500} << 1 << QStringList{"1", "150.1", "100.0", "50.0"} << 1
        << QList<int>{1, 1501, 1000, 500} << -1;
    // The input dialog writes with its new DP-P; the check uses the decimals that were shown.
    QTest::newRow("input with a new DP-P")
        << D::Input
        << QStringList{"30", "℃", "100.0", "0.0", "1", "100.0", "0.0", "0", "0.0", "OFF"}
        << QList<int>{30, 0, 1000, 0, 1, 1000, 0, 0, 0, 0} << 1
        << QStringList{"30", "℃", "100.0", "0.0", "2", "100.0", "0.0", "0", "0.0", "OFF"} << 2
        << QList<int>{30, 0, 10000, 0, 2, 10000, 0, 0, 0, 0} << -1;
    // Fewer decimals than shown: a field left alone must lose no digit the meter holds.
    QTest::newRow("BIAS 0.5 written without decimals")
        << D::Input
        << QStringList{"2", "℃", "999.9", "-199.9", "1", "999.9", "-199.9", "0", "0.5", "OFF"}
        << QList<int>{2, 0, 9999, -1999, 1, 9999, -1999, 0, 5, 0} << 1
        << QStringList{"2", "℉", "2300", "0", "0", "2300", "0", "0", "0.5", "OFF"} << 0
        << QList<int>{2, 1, 2300, 0, 0, 2300, 0, 0, 0, 0} << 8;
    // BIAS 1.0 at d 0 writes 1, which at the shown one decimal is 10 and equals raw, so nothing is
    // inexact; 0.5 in the row above writes 0 and so fails at position 8.
    QTest::newRow("BIAS 1.0 written without decimals")
        << D::Input
        << QStringList{"2", "℃", "999.9", "-199.9", "1", "999.9", "-199.9", "0", "1.0", "OFF"}
        << QList<int>{2, 0, 9999, -1999, 1, 9999, -1999, 0, 10, 0} << 1
        << QStringList{"2", "℉", "2300", "0", "0", "2300", "0", "0", "1.0", "OFF"} << 0
        << QList<int>{2, 1, 2300, 0, 0, 2300, 0, 0, 1, 0} << -1;
    // DP-P drops from 2 to 1: 100.05 writes 1000, which at two decimals is 10000 rather than the
    // raw 10005, so position 5 is reported, while 5.00 writes 50 and reads back as 500.
    QTest::newRow("SL-H 100.05 written with one decimal")
        << D::Input
        << QStringList{"30", "℃", "5.00", "1.00", "2", "100.05", "-0.50", "0", "0.00", "OFF"}
        << QList<int>{30, 0, 500, 100, 2, 10005, -50, 0, 0, 0} << 2
        << QStringList{"30", "℃", "5.00", "1.00", "1", "100.05", "-0.50", "0", "0.00", "OFF"} << 1
        << QList<int>{30, 0, 50, 10, 1, 1000, -5, 0, 0, 0} << 5;
    // At d 0, -0.50 writes 0, which does not scale back to the raw -50, so position 6 is reported;
    // 100.00, 5.00 and 1.00 lose only zeros and pass.
    QTest::newRow("SL-L -0.50 written without decimals")
        << D::Input
        << QStringList{"30", "℃", "5.00", "1.00", "2", "100.00", "-0.50", "0", "0.00", "OFF"}
        << QList<int>{30, 0, 500, 100, 2, 10000, -50, 0, 0, 0} << 2
        << QStringList{"30", "℃", "5.00", "1.00", "0", "100.00", "-0.50", "0", "0.00", "OFF"} << 0
        << QList<int>{30, 0, 5, 1, 0, 100, 0, 0, 0, 0} << 6;
    // The typed field is the operator's: only fields left alone are checked.
    QTest::newRow("typed BIAS written without decimals")
        << D::Input
        << QStringList{"2", "℃", "999.9", "-199.9", "1", "999.9", "-199.9", "0", "0.5", "OFF"}
        << QList<int>{2, 0, 9999, -1999, 1, 9999, -1999, 0, 5, 0} << 1
        << QStringList{"2", "℉", "2300", "0", "0", "2300", "0", "0", "0.50", "OFF"} << 0
        << QList<int>{2, 1, 2300, 0, 0, 2300, 0, 0, 0, 0} << -1;
    // With nothing shown, no field counts as left alone: the texts are encoded as values() would
    // encode them and inexact stays -1.
    QTest::newRow("nothing shown") << D::AutoTuning << QStringList{} << QList<int>{} << 1
                                   << QStringList{"STD", "AUTO"} << 1 << QList<int>{0, 4} << -1;
}

// The braced argument builds the shown state from the shown texts, the raw registers and the shown
// decimals, in that order.
void TestGroupWrite::valuesKeeping()
{
    QFETCH(ParameterDialog, dialog);
    QFETCH(QStringList, shownTexts);
    QFETCH(QList<int>, raw);
    QFETCH(int, shownDecimals);
    QFETCH(QStringList, texts);
    QFETCH(int, d);
    QFETCH(QList<int>, expected);
    QFETCH(int, inexact);
    const GroupWrite::KeptValues kept =
        GroupWrite::valuesKeeping(dialog, texts, d, {shownTexts, raw, shownDecimals});
    // Both the written list and the reported position must match, so a row whose values are right
    // but whose check fails still fails.
    QCOMPARE(kept.values, expected);
    QCOMPARE(kept.inexact, inexact);
}

// Runs every slot with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestGroupWrite)
#include "test_groupwrite.moc"
