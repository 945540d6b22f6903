// Numbers as every table cell, settings line, data file and edit field reads and writes them.
#include "ColorValue.h"
#include "Numbers.h"
#include "QuantityColors.h"

#include <QtTest>
#include <cmath>
#include <cstdio>
#include <limits>

class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void leadingNumber_data();
    void leadingNumber();
    void numberText_data();
    void numberText();
    void numberTextReadsBack_data();
    void numberTextReadsBack();
    void roundHalfEven_data();
    void roundHalfEven();
    void roundToIntSaturates();
    void colorValues_data();
    void colorValues();
    void quantityShades_data();
    void quantityShades();
};

namespace {

// Relative luminance of a colour value, as contrast ratios are defined.
double luminance(int value)
{
    // Scales each channel to 0..1, linearises it with the sRGB curve, then weights green most and
    // blue least; white comes to 1.0 and black to 0.0.
    const QColor c = ColorValue::toColor(value);
    auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// Always the lighter over the darker, so argument order does not matter; the result runs from 1
// for equal colours up to 21 for white against black, (1 + 0.05) / (0 + 0.05).
double contrast(int a, int b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// All digits of a double, "-0" for negative zero (Qt's formatting drops that sign).
QString exactText(double value)
{
    char text[32];
    // Seventeen significant digits tell any two distinct doubles apart, so a failure message shows
    // even a value one step off the expected one.
    std::snprintf(text, sizeof text, "%.17g", value);
    return QString::fromLatin1(text);
}

// Hues lie on a 360-degree circle, so the distance takes the shorter way round: hues 350 and 10
// give d = 340, and the result is min(340, 20) = 20.
int hueDistance(int a, int b)
{
    const int d = std::abs(ColorValue::toColor(a).hue() - ColorValue::toColor(b).hue());
    return std::min(d, 360 - d);
}

} // namespace

// The rule these rows pin down: skip leading blanks and tabs, read the longest signed decimal with
// an optional E or D exponent, and stop at the first character that cannot continue it; text with
// no number in front reads as 0.
void TestNumbers::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("NG") << "NG" << 0.0;
    QTest::newRow("integer") << "250" << 250.0;
    QTest::newRow("negative") << "-100" << -100.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("blanks then trailing text") << " 12.5abc" << 12.5;
    QTest::newRow("tab first") << "\t3" << 3.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("fraction without zero") << ".5" << 0.5;
    QTest::newRow("negative fraction") << "-.25" << -0.25;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("lone sign") << "-" << 0.0;
    QTest::newRow("comma stops") << "1,234" << 1.0;
    QTest::newRow("blank inside stops") << "12 34" << 12.0;
    QTest::newRow("hidden value") << "1E+308" << 1e308;
    QTest::newRow("lower-case exponent") << "2.5e3" << 2500.0;
    QTest::newRow("D exponent") << "1D2" << 100.0;
    QTest::newRow("negative exponent") << "15E-1" << 1.5;
    // An exponent letter with no digits after it is dropped, and the number before it stands.
    QTest::newRow("exponent without digits") << "12E" << 12.0;
    QTest::newRow("exponent sign without digits") << "12E+x" << 12.0;
    // A value past the largest double, about 1.8E+308, reads as that largest double rather than
    // infinity.
    QTest::newRow("overflow saturates") << "1E+400" << std::numeric_limits<double>::max();
    QTest::newRow("negative overflow") << "-1E+400" << -std::numeric_limits<double>::max();
    QTest::newRow("underflow") << "1E-400" << 0.0;
    QTest::newRow("text first") << "abc12" << 0.0;
    // Texts the viewer's fast reader of data files leaves to this rule.
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("minus inf") << "-inf" << 0.0;
    QTest::newRow("hexadecimal prefix stops") << "0x10" << 0.0;
    QTest::newRow("plus sign before a single digit") << "+5" << 5.0;
    // Only the signbit check in leadingNumber tells this -0 from a plain 0.
    QTest::newRow("minus zero") << "-0" << -0.0;
    QTest::newRow("D exponent after a fraction") << "1.5D2" << 150.0;
}

void TestNumbers::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // Exactly, sign of zero included: a fuzzy comparison would let a tiny value pass for 0.
    const double actual = LeadingNumber(text);
    QVERIFY2(actual == expected && std::signbit(actual) == std::signbit(expected),
             qPrintable(exactText(actual) + ", expected " + exactText(expected)));
}

// The rule these rows pin down: at most 15 significant digits, no trailing zeros, and an
// upper-case exponent with a sign and two digits for values from 1E+15 up or below 0.0001.
void TestNumbers::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("whole") << 250.0 << "250";
    QTest::newRow("negative") << -100.0 << "-100";
    QTest::newRow("fraction") << 12.5 << "12.5";
    QTest::newRow("leading zero") << 0.25 << "0.25";
    QTest::newRow("negative half") << -0.5 << "-0.5";
    // 0.1 + 0.2 is 0.30000000000000004 as a double; rounded to 15 digits it prints as 0.3.
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3";
    QTest::newRow("one third") << 1.0 / 3.0 << "0.333333333333333";
    // Fifteen digits still print in full, while 1e15 has sixteen and switches to the exponent
    // form.
    QTest::newRow("15 digits whole") << 123456789012345.0 << "123456789012345";
    QTest::newRow("1e15") << 1e15 << "1E+15";
    QTest::newRow("1e20") << 1e20 << "1E+20";
    QTest::newRow("hidden value") << 1e308 << "1E+308";
    QTest::newRow("mantissa with exponent") << -1.5e20 << "-1.5E+20";
    QTest::newRow("small fixed") << 0.0001 << "0.0001";
    QTest::newRow("tiny") << 0.00001 << "1E-05";
    QTest::newRow("rounds up to power of ten") << 9.9999999999999999 << "10";
}

void TestNumbers::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberText(value), expected);
}

void TestNumbers::numberTextReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("decimal") << 123.456;
    QTest::newRow("negative decimal") << -0.001;
    QTest::newRow("large") << 98765.4321;
    QTest::newRow("hidden value") << HIDDEN_VALUE;
    QTest::newRow("max") << std::numeric_limits<double>::max();
}

// What NumberText writes, LeadingNumber must read back (data files depend on it).
void TestNumbers::numberTextReadsBack()
{
    QFETCH(double, value);
    const double back = LeadingNumber(NumberText(value));
    // The tolerance allows for the digits past the fifteenth that NumberText drops; for the
    // largest double the text rounds up to 1.79769313486232E+308, above the maximum, and reads
    // back only because LeadingNumber saturates.
    QVERIFY2(std::abs(back - value) <= std::abs(value) * 1e-14, qPrintable(NumberText(value)));
}

// Ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4; values off a tie round
// normally, as 150.51 becomes 151.
void TestNumbers::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("half down to even") << 2.5 << 2.0;
    QTest::newRow("half up to even") << 3.5 << 4.0;
    // Zero is compared here with no regard to its sign.
    QTest::newRow("negative half") << -0.5 << 0.0;
    QTest::newRow("negative one and a half") << -1.5 << -2.0;
    QTest::newRow("above half") << 150.51 << 151.0;
    QTest::newRow("below half") << 1505.4999 << 1505.0;
    QTest::newRow("scaled entry") << 150.5 << 150.0;
    QTest::newRow("whole") << -7.0 << -7.0;
}

void TestNumbers::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(RoundHalfEven(value), expected);
}

void TestNumbers::roundToIntSaturates()
{
    QCOMPARE(RoundToInt(1505.5), 1506);
    // Values beyond the int range saturate to its ends, and NaN becomes 0.
    QCOMPARE(RoundToInt(1e20), std::numeric_limits<int>::max());
    QCOMPARE(RoundToInt(-1e20), std::numeric_limits<int>::min());
    QCOMPARE(RoundToInt(std::nan("")), 0);
}

// A colour value puts red in the lowest byte, green in the next and blue in the third: navy (0, 0,
// 128) is 128 * 65536 = 8388608.
void TestNumbers::colorValues_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("value");
    QTest::newRow("red") << QColor(255, 0, 0) << 255;
    QTest::newRow("green") << QColor(0, 255, 0) << 65280;
    QTest::newRow("navy") << QColor(0, 0, 128) << 8388608;
    QTest::newRow("mixed") << QColor(1, 2, 3) << 1 + 2 * 256 + 3 * 65536;
}

void TestNumbers::colorValues()
{
    QFETCH(QColor, color);
    QFETCH(int, value);
    QCOMPARE(ColorValue::fromColor(color), value);
    // Both directions are checked, so the packing and the unpacking must agree byte for byte.
    QCOMPARE(ColorValue::toColor(value), color);
}

void TestNumbers::quantityShades_data()
{
    QTest::addColumn<int>("bright");
    QTest::addColumn<int>("dark");
    QTest::newRow("PV") << QuantityColors::BrightPV << QuantityColors::DarkPV;
    QTest::newRow("SV") << QuantityColors::BrightSV << QuantityColors::DarkSV;
    QTest::newRow("MV") << QuantityColors::BrightMV << QuantityColors::DarkMV;
}

// Both shades of a quantity are one hue, far from the other quantities' hues, and each reads on
// its background: bright on the panel's black, dark on the charts' white.
void TestNumbers::quantityShades()
{
    QFETCH(int, bright);
    QFETCH(int, dark);
    // The message gives the measured distance in degrees when the check fails.
    QVERIFY2(hueDistance(bright, dark) <= 8,
             qPrintable(QString::number(hueDistance(bright, dark))));
    for (int other : {QuantityColors::DarkPV, QuantityColors::DarkSV, QuantityColors::DarkMV}) {
        // The quantity's own dark shade is skipped by comparing values.
        if (other != dark)
            QVERIFY(hueDistance(dark, other) >= 30);
    }
    QVERIFY(contrast(bright, ColorValue::Black) >= 4.5);
    QVERIFY(contrast(dark, ColorValue::White) >= 3.0);
}

// Runs the slots with a core application only; the colour arithmetic needs no display.
QTEST_GUILESS_MAIN(TestNumbers)
#include "test_numbers.moc"
