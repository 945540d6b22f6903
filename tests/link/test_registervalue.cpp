// The guard between an operator's number and a register value: scaling, rounding, and the
// nearest bound of the signed 16-bit range instead of a value wrapped into four hex digits.
#include "RegisterValue.h"

#include <QtTest>

// Each row gives operator text and a decimal count. The test checks the raw register value and
// whether it was clamped to the signed 16-bit range.
class TestRegisterValue : public QObject
{
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
};

void TestRegisterValue::entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("bound"); // empty: inside the range, written as it stands

    // The raw value is the entry times 10^decimals: 150.5 with one decimal gives 1505, and -0.25
    // with three gives -250.
    QTest::newRow("inside, one decimal") << "150.5" << 1 << 1505 << "";
    QTest::newRow("inside, negative fraction") << "-0.25" << 3 << -250 << "";
    QTest::newRow("not a number") << "NG" << 1 << 0 << "";
    // Exact halves round to even: 150.5 gives 150 and 151.5 gives 152.
    QTest::newRow("half to even down") << "150.5" << 0 << 150 << "";
    QTest::newRow("half to even up") << "151.5" << 0 << 152 << "";
    // The double nearest 2.675 lies just below it, so a plain multiply would round to 267. The
    // expected 268 requires rounding to follow the typed digits.
    QTest::newRow("typed half survives binary") << "2.675" << 2 << 268 << "";
    // A negative count divides instead: 125 / 10 = 12.5, which rounds to even as 12.
    QTest::newRow("negative count divides") << "125" << -1 << 12 << "";

    QTest::newRow("top edge") << "32767" << 0 << 32767 << "";
    QTest::newRow("bottom edge") << "-32768" << 0 << -32768 << "";
    QTest::newRow("top edge, one decimal") << "3276.7" << 1 << 32767 << "";
    QTest::newRow("bottom edge, one decimal") << "-3276.8" << 1 << -32768 << "";
    // -3276.85 * 10 = -32768.5 rounds to even as -32768, which lies inside the range, so nothing
    // is clamped.
    QTest::newRow("half rounds to the bottom edge") << "-3276.85" << 1 << -32768 << "";

    // Out of range, raw becomes the nearest bound, and boundText is that bound written with the
    // same decimals.
    QTest::newRow("one above") << "32768" << 0 << 32767 << "32767";
    QTest::newRow("one below") << "-32769" << 0 << -32768 << "-32768";
    // 3276.75 * 10 = 32767.5 rounds to even as 32768, one past the top, so it clamps to 32767,
    // shown as "3276.7".
    QTest::newRow("half rounds past the top") << "3276.75" << 1 << 32767 << "3276.7";
    QTest::newRow("70000 whole") << "70000" << 0 << 32767 << "32767";
    QTest::newRow("40000 whole") << "40000" << 0 << 32767 << "32767";
    QTest::newRow("70000 one decimal") << "70000" << 1 << 32767 << "3276.7";
    QTest::newRow("-70000 one decimal") << "-70000" << 1 << -32768 << "-3276.8";
    QTest::newRow("-400 two decimals") << "-400" << 2 << -32768 << "-327.68";
    QTest::newRow("33 three decimals") << "33" << 3 << 32767 << "32.767";
    QTest::newRow("1 five decimals") << "1" << 5 << 32767 << "0.32767";
    // Surrounding blanks and trailing text still yield the leading number, 70000.
    QTest::newRow("trailing text") << " 70000abc" << 0 << 32767 << "32767";
    // A value too large even for a double still clamps to the top bound instead of being rejected.
    QTest::newRow("beyond the doubles") << "1E+400" << 1 << 32767 << "3276.7";
    // -400000 / 10 = -40000 is below the range. The bound -32768 written with count -1 becomes
    // -32768 * 10 = "-327680".
    QTest::newRow("negative count multiplies") << "-400000" << -1 << -32768 << "-327680";
}

void TestRegisterValue::entries()
{
    QFETCH(QString, entry);
    QFETCH(int, decimals);
    QFETCH(int, raw);
    QFETCH(QString, bound);

    const RegisterValue value = RegisterValue::fromEntry(entry, decimals);
    QCOMPARE(value.raw, raw);
    // clamped must be set exactly when a bound text is produced.
    QCOMPARE(value.clamped, !bound.isEmpty());
    QCOMPARE(value.boundText, bound);
    if (value.clamped) {
        // The operator confirms the bound as it stands in the box: now it is written.
        const RegisterValue again = RegisterValue::fromEntry(value.boundText, decimals);
        // Re-entering the bound text must land inside the range, so the confirm step cannot clamp
        // twice.
        QVERIFY(!again.clamped);
        QCOMPARE(again.raw, raw);
    }
}

QTEST_GUILESS_MAIN(TestRegisterValue)
#include "test_registervalue.moc"
