// The pattern editor's display rules, segment count and profile points, and the pattern table's
// decimal point as the editor and the download read it.
#include "PatternFormat.h"
#include "PatternTable.h"

#include <QtTest>

using namespace PatternFormat;

namespace {

// Ten "OFF" texts, one per TIME cell of the grid, as every segment shows when none is used;
// SegmentCount gives 0 for them.
const QStringList kAllOff(10, QStringLiteral("OFF"));

// Ten grid texts: the given ones first, "OFF" after them.
QStringList times(QStringList first)
{
    // Pads the given texts with "OFF" up to ten, so times({"01:00"}) yields "01:00" and then nine
    // "OFF"; a list of ten or more comes back unchanged.
    while (first.size() < 10)
        first << QStringLiteral("OFF");
    return first;
}

} // namespace

// Each _data slot declares columns and rows, and QtTest runs the slot of the same name without the
// suffix once per row; QFETCH reads a column by its name and type, which must match the
// declaration.
class TestPatternCore : public QObject
{
    Q_OBJECT
private slots:
    void segmentsAndProfile_data();
    void segmentsAndProfile();
    void defaultsShowNoSegment();
    void setValueText_data();
    void setValueText();
    void timeText_data();
    void timeText();
    void timePartsAndValue_data();
    void timePartsAndValue();
    void timeEntryEdges();
    void waitZoneIsShownUnscaled();
    void listTexts_data();
    void listTexts();
    void unitLabels_data();
    void unitLabels();
    void timePartLimits_data();
    void timePartLimits();
    void shownAndSentInOneDecimalPoint_data();
    void shownAndSentInOneDecimalPoint();
    void rescaleThatCannotBeSent_data();
    void rescaleThatCannotBeSent();
};

// A TIME text "a:b" counts a*60+b of the smaller unit whatever the time unit, so the X axis runs
// in seconds for mSec and in minutes for hMin. After a fixed origin (0, 0), each used segment adds
// one point at the running total of time with its SV as Y.
void TestPatternCore::segmentsAndProfile_data()
{
    QTest::addColumn<QStringList>("timeTexts");
    QTest::addColumn<QStringList>("svTexts");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QPointF>>("points");

    const QStringList sv{"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
    // With no used segment only the origin is drawn.
    QTest::newRow("all off") << kAllOff << sv << 0 << QList<QPointF>{{0, 0}};
    // Nine segments of 00:10 reach 90, and the last segment's 01:00 adds 60, so the final point is
    // at 150.
    QTest::newRow("ten segments") << QStringList{"00:10", "00:10", "00:10", "00:10", "00:10",
                                                 "00:10", "00:10", "00:10", "00:10", "01:00"}
                                  << sv << 10
                                  << QList<QPointF>{{0, 0},   {10, 10}, {20, 20},  {30, 30},
                                                    {40, 40}, {50, 50}, {60, 60},  {70, 70},
                                                    {80, 80}, {90, 90}, {150, 100}};
    // The count stops at the first 00:00, so segments 3 and 4 are neither counted nor drawn
    // although they hold time.
    QTest::newRow("00:00 ends the pattern") << times({"01:00", "00:00", "02:00", "03:00"}) << sv
                                            << 1 << QList<QPointF>{{0, 0}, {60, 10}};
    QTest::newRow("OFF after used segments") << times({"00:05", "00:05", "00:05"}) << sv << 3
                                             << QList<QPointF>{{0, 0}, {5, 10}, {10, 20}, {15, 30}};
    // 01:30 is 90 and 00:45 is 45, so the points fall at 90 and 135; SV texts are read as signed
    // decimals.
    QTest::newRow("mSec 01:30 + 00:45 in seconds")
        << times({"01:30", "00:45"}) << QStringList{"25.5", "-3.0"} << 2
        << QList<QPointF>{{0, 0}, {90, 25.5}, {135, -3}};
    // The first part is not held to two digits: 100:00 is 6000, and 600 + 6000 puts the last point
    // at 6600.
    QTest::newRow("hMin in minutes, long first part")
        << times({"10:00", "100:00"}) << QStringList{"-200", "0.005"} << 2
        << QList<QPointF>{{0, 0}, {600, -200}, {6600, 0.005}};
    // An empty TIME cell neither ends the pattern nor adds time.
    QTest::newRow("short time text adds nothing")
        << times({"01:00", "", "00:30"}) << sv << 3
        << QList<QPointF>{{0, 0}, {60, 10}, {60, 20}, {90, 30}};
    // An SV text with no number gives a Y of 0, while the segment's time still counts.
    QTest::newRow("SV text without a number counts 0")
        << times({"00:01"}) << QStringList{"x"} << 1 << QList<QPointF>{{0, 0}, {1, 0}};
}

void TestPatternCore::segmentsAndProfile()
{
    QFETCH(QStringList, timeTexts);
    QFETCH(QStringList, svTexts);
    QFETCH(int, count);
    QFETCH(QList<QPointF>, points);
    // ChartPoints is given the count from SegmentCount, so a profile draws no segment past the one
    // that ends the pattern.
    QCOMPARE(SegmentCount(timeTexts), count);
    QCOMPARE(ChartPoints(svTexts, timeTexts, count), points);
}

// After New the grid, shown through the display rules, holds no used segment.
void TestPatternCore::defaultsShowNoSegment()
{
    // Row 5 is TM1 (row 2k+3 for segment k); editing it first shows that resetToDefaults
    // overwrites an edited cell.
    PatternTable table;
    table.setText(5, "90");
    table.resetToDefaults();
    QStringList svTexts;
    QStringList timeTexts;
    for (int k = 1; k <= 10; ++k) {
        // SV k sits in row 2k+2 and TM k in row 2k+3, so the ten segments use rows 4 to 23.
        svTexts << PatternFormat::setValueText(table.number(2 * k + 2), int(table.dp()));
        timeTexts << PatternFormat::timeText(table.number(2 * k + 3));
    }
    QCOMPARE(svTexts, QStringList(10, "-200"));
    QCOMPARE(timeTexts, kAllOff);
    QCOMPARE(SegmentCount(timeTexts), 0);
    QCOMPARE(ChartPoints(svTexts, timeTexts, 0), QList<QPointF>{QPointF(0, 0)});
}

// A set value is the register's integer; the text divides it by ten to the power dp and shows
// exactly dp decimals, so 255 with DP 1 is "25.5" and 100 is "10.0".
void TestPatternCore::setValueText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("dp");
    QTest::addColumn<QString>("expected");
    QTest::newRow("DP 0") << -200.0 << 0 << "-200";
    QTest::newRow("DP 0 zero") << 0.0 << 0 << "0";
    QTest::newRow("DP 0 non-integer text rounds") << 123.4 << 0 << "123";
    QTest::newRow("DP 1") << 255.0 << 1 << "25.5";
    QTest::newRow("DP 1 keeps the trailing zero") << 100.0 << 1 << "10.0";
    QTest::newRow("DP 1 negative") << -2000.0 << 1 << "-200.0";
    QTest::newRow("DP 3") << 1234.0 << 3 << "1.234";
    QTest::newRow("DP 3 negative below one") << -5.0 << 3 << "-0.005";
    QTest::newRow("DP 3 zero") << 0.0 << 3 << "0.000";
    QTest::newRow("negative DP counts as 0") << 12.0 << -1 << "12";
    // -0.4 rounds to zero and shows without a sign.
    QTest::newRow("no minus zero") << -0.4 << 0 << "0";
    // Shown as the register takes it: rounded first, a half to the even neighbour.
    QTest::newRow("DP 1 half rounds to even below") << 122.5 << 1 << "12.2";
    QTest::newRow("DP 1 half rounds to even above") << 123.5 << 1 << "12.4";
    QTest::newRow("DP 0 half rounds to even") << 2.5 << 0 << "2";
    // -12.5 rounds to the even -12, which DP 2 shows as -0.12; -0.5 likewise rounds to 0 and shows
    // as "0".
    QTest::newRow("DP 2 negative half") << -12.5 << 2 << "-0.12";
    QTest::newRow("negative half to zero, no minus") << -0.5 << 0 << "0";
}

void TestPatternCore::setValueText()
{
    QFETCH(double, value);
    QFETCH(int, dp);
    QFETCH(QString, expected);
    QCOMPARE(PatternFormat::setValueText(value, dp), expected);
}

// -1 is OFF; any other value is rounded to whole units and shown as value/60 and value%60, each
// padded to two digits: 59.6 rounds to 60, giving "01:00", and 125 gives "02:05".
void TestPatternCore::timeText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("off") << -1.0 << "OFF";
    // -0.5 rounds to zero rather than to -1, so it shows as a time, not as OFF.
    QTest::newRow("just below zero, sent as 0") << -0.5 << "00:00";
    QTest::newRow("a fraction that is sent as 1") << 0.6 << "00:01";
    QTest::newRow("a fraction that is sent as 60") << 59.6 << "01:00";
    QTest::newRow("zero") << 0.0 << "00:00";
    QTest::newRow("two parts padded") << 125.0 << "02:05";
    QTest::newRow("largest limited entry") << 5999.0 << "99:59";
    // The first part widens past two digits instead of wrapping.
    QTest::newRow("three-digit first part") << 6000.0 << "100:00";
}

void TestPatternCore::timeText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(PatternFormat::timeText(value), expected);
}

// Unlike timeText, the fields' parts carry no padding: 125 splits into "2" and "5", 6000 into
// "100" and "0".
void TestPatternCore::timePartsAndValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("zero") << 0.0 << "0"
                          << "0";
    QTest::newRow("plain integers") << 125.0 << "2"
                                    << "5";
    QTest::newRow("whole hours") << 6000.0 << "100"
                                 << "0";
    QTest::newRow("below one unit") << 59.0 << "0"
                                    << "59";
}

// The two fields show a value's parts, and their entries give the value back.
void TestPatternCore::timePartsAndValue()
{
    QFETCH(double, value);
    QFETCH(QString, first);
    QFETCH(QString, second);
    // timeValue is the inverse, first*60 + second, so "2" and "5" give 125 back.
    QCOMPARE(timeParts(value), qMakePair(first, second));
    QCOMPARE(timeValue(first, second), value);
}

void TestPatternCore::waitZoneIsShownUnscaled()
{
    // The wait zone text takes no decimal point, so 2.5 stays "2.5".
    QCOMPARE(waitZoneText(15), QString("15"));
    QCOMPARE(waitZoneText(-3), QString("-3"));
    QCOMPARE(waitZoneText(2.5), QString("2.5"));
}

void TestPatternCore::timeEntryEdges()
{
    // OFF (-1) splits into "0" and "0", not into negative parts.
    QCOMPARE(timeParts(-1), qMakePair(QString("0"), QString("0")));
    QCOMPARE(timeValue("", ""), 0.0);
    // Each field is read by its leading number, trailing letters ignored: 1*60 + 30 = 90.
    QCOMPARE(timeValue("1h", "30m"), 90.0);
    // The parts are added as signed numbers: -1*60 + 5 = -55.
    QCOMPARE(timeValue("-1", "5"), -55.0);
}

void TestPatternCore::listTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("JC 0") << "JC" << 0.0 << "RST";
    QTest::newRow("JC 1") << "JC" << 1.0 << "REPT";
    QTest::newRow("JC 2") << "JC" << 2.0 << "LOCA";
    QTest::newRow("JC 3") << "JC" << 3.0 << "HOLD";
    QTest::newRow("JC 4 is RST") << "JC" << 4.0 << "RST";
    QTest::newRow("JC -1 is RST") << "JC" << -1.0 << "RST";
    QTest::newRow("JC 1.5 is RST") << "JC" << 1.5 << "RST";
    QTest::newRow("TMU 0") << "TMU" << 0.0 << "hMin";
    QTest::newRow("TMU 0.5") << "TMU" << 0.5 << "hMin";
    QTest::newRow("TMU -1") << "TMU" << -1.0 << "hMin";
    QTest::newRow("TMU 1") << "TMU" << 1.0 << "mSec";
    QTest::newRow("TMU 7") << "TMU" << 7.0 << "mSec";
    QTest::newRow("STC 0") << "STC" << 0.0 << "SSV";
    QTest::newRow("STC 1") << "STC" << 1.0 << "PV1";
    QTest::newRow("STC 2") << "STC" << 2.0 << "PV2";
    QTest::newRow("STC 3 is SSV") << "STC" << 3.0 << "SSV";
}

// The shown entry for a stored code; a list's position is the code it stores.
void TestPatternCore::listTexts()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QString text;
    // The list checks pin each entry to its position, since the position chosen is the code stored
    // in the table.
    if (field == "JC") {
        text = endActionText(value);
        QCOMPARE(endActions(), (QStringList{"RST", "REPT", "LOCA", "HOLD"}));
    } else if (field == "TMU") {
        text = timeUnitText(value);
        QCOMPARE(timeUnits(), (QStringList{"hMin", "mSec"}));
    } else {
        text = startModeText(value);
        QCOMPARE(startModes(), (QStringList{"SSV", "PV1", "PV2"}));
    }
    QCOMPARE(text, expected);
}

// Only "hMin" gives hours and minutes; any other text, the empty one included, gives minutes and
// seconds.
void TestPatternCore::unitLabels_data()
{
    QTest::addColumn<QString>("timeUnit");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("hMin") << "hMin"
                          << "h"
                          << "m";
    QTest::newRow("mSec") << "mSec"
                          << "m"
                          << "s";
    QTest::newRow("other") << ""
                           << "m"
                           << "s";
}

void TestPatternCore::unitLabels()
{
    QFETCH(QString, timeUnit);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QCOMPARE(PatternFormat::unitLabels(timeUnit), qMakePair(first, second));
}

// The first part is held to 0..99 and the second to 0..59: a number in range keeps its text as
// typed, leading zero included, a number out of range becomes the bound, and text with no number,
// or empty text, comes back unchanged.
void TestPatternCore::timePartLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("negative") << "-1"
                              << "0"
                              << "0";
    QTest::newRow("negative fraction") << "-0.5"
                                       << "0"
                                       << "0";
    QTest::newRow("in both ranges kept as typed") << "07"
                                                  << "07"
                                                  << "07";
    QTest::newRow("59 is the second's top") << "59"
                                            << "59"
                                            << "59";
    QTest::newRow("60 only for the first") << "60"
                                           << "60"
                                           << "59";
    QTest::newRow("99 is the first's top") << "99"
                                           << "99"
                                           << "59";
    QTest::newRow("over 99") << "100"
                             << "99"
                             << "59";
    // 99.5 is past 99, so it becomes the bound instead of being rounded.
    QTest::newRow("just over 99") << "99.5"
                                  << "99"
                                  << "59";
    QTest::newRow("no number kept") << "abc"
                                    << "abc"
                                    << "abc";
    QTest::newRow("empty kept") << ""
                                << ""
                                << "";
}

void TestPatternCore::timePartLimits()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QCOMPARE(limitFirstPart(text), first);
    QCOMPARE(limitSecondPart(text), second);
}

// The DP cell is read once, by the table: the editor shows and scales in that decimal point,
// and a download rescales from it, so the meter gets the value the screen showed.
void TestPatternCore::shownAndSentInOneDecimalPoint_data()
{
    QTest::addColumn<QString>("dpText");
    QTest::addColumn<int>("dp");             // the decimal point both read
    QTest::addColumn<QString>("shown");      // SV1 250 as the editor shows it
    QTest::addColumn<int>("meterDp");        // the meter's DP-P
    QTest::addColumn<int>("written");        // SV1's register value in the meter's decimal point
    QTest::addColumn<QString>("meterShows"); // that value in the meter's decimal point
    // 250 in DP 1 shows as 25.0; moving to the meter's DP 2 multiplies by 10, so SV1 is written as
    // 2500.
    QTest::newRow("whole 1, meter 2") << "1" << 1 << "25.0" << 2 << 2500 << "25.00";
    // Moving from DP 3 to DP 0 divides 250 by 1000, and 0.25 rounds to 0.
    QTest::newRow("whole 3, meter 0") << "3" << 3 << "0.250" << 0 << 0 << "0";
    QTest::newRow("negative counts 0") << "-1" << 0 << "250" << 1 << 2500 << "250.0";
    // "1.5" reads as DP 2; going from DP 2 to DP 1 divides by 10, so 250 becomes 25.
    QTest::newRow("a fraction rounds") << "1.5" << 2 << "2.50" << 1 << 25 << "2.5";
    QTest::newRow("a million is held to 3") << "1000000" << 3 << "0.250" << 3 << 250 << "0.250";
    QTest::newRow("no number counts 0") << "x" << 0 << "250" << 0 << 250 << "250";
}

void TestPatternCore::shownAndSentInOneDecimalPoint()
{
    QFETCH(QString, dpText);
    QFETCH(int, dp);
    QFETCH(QString, shown);
    QFETCH(int, meterDp);
    QFETCH(int, written);
    QFETCH(QString, meterShows);
    PatternTable table;
    table.setDpText(dpText);
    table.setText(4, "250");
    // dp() is the bounded number read from the DP text, not the text itself.
    QCOMPARE(table.dp(), dp);
    QCOMPARE(PatternFormat::setValueText(table.number(4), table.dp()), shown);

    table.rescale(meterDp);
    // fitsRegisters is checked before registerValues is read.
    QVERIFY(table.fitsRegisters());
    // registerValues is zero-based, so index 3 is row 4, SV1.
    QCOMPARE(table.registerValues().at(3), written);
    // After a rescale the table's decimal point is the meter's, so later reads show the scaled
    // values in it.
    QCOMPARE(table.dp(), meterDp);
    QCOMPARE(PatternFormat::setValueText(table.number(4), table.dp()), meterShows);
}

// What a rescale leaves that no register can hold is refused whole: nothing may go out as a
// wrapped or made-up value.
void TestPatternCore::rescaleThatCannotBeSent_data()
{
    QTest::addColumn<QString>("sv");
    QTest::addColumn<int>("meterDp");
    QTest::addColumn<bool>("fits");
    // At DP 3 a DP 0 value is multiplied by 1000: 32 becomes 32000, inside the signed 16-bit
    // range, and 33 becomes 33000, past its top of 32767.
    QTest::newRow("in range") << "32" << 3 << true;
    QTest::newRow("past 16 bits") << "33" << 3 << false;
    QTest::newRow("too large for a number") << "1e306" << 3 << false;
    // A meter DP outside 0..3 is refused even for a value of 0.
    QTest::newRow("a meter DP of 4") << "0" << 4 << false;
    QTest::newRow("a meter DP below 0") << "0" << -1 << false;
    QTest::newRow("a meter DP of 400") << "-200" << 400 << false;
}

void TestPatternCore::rescaleThatCannotBeSent()
{
    QFETCH(QString, sv);
    QFETCH(int, meterDp);
    QFETCH(bool, fits);
    // Every SV cell and row 3 hold 0, so SV1 decides the outcome; a default -200 at DP 3 would be
    // -200000 and could not be held either.
    PatternTable table;
    for (int k = 1; k <= 10; ++k)
        table.setText(2 * k + 2, "0");
    table.setText(3, "0");
    table.setText(4, sv);
    table.rescale(meterDp);
    QCOMPARE(table.fitsRegisters(), fits);
}

// These tests build no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPatternCore)
#include "test_pattern_core.moc"
