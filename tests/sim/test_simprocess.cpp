// The process model of one meter, stepped with exact time steps: working SV, pattern run,
// PV lag, output, alarms and auto-tuning.
#include "SimMeter.h"

#include <QTest>

namespace {

// Pattern used by the program tests: from 100 up to 200 in 10 units, hold 5 units, then end.
SimMeter patternMeter(int endAction, int timeUnit)
{
    // RUN is written last, after the mode, pattern, end action and time unit are set; the meter is
    // returned by value.
    SimMeter meter(1);
    meter.write(202, 100);                       // SSV
    meter.write(203, 200), meter.write(204, 10); // SV1, TM1
    meter.write(205, 200), meter.write(206, 5);  // SV2, TM2
    meter.write(208, -1);                        // TM3 unused
    meter.write(223, endAction);
    meter.write(224, timeUnit);
    meter.write(100, 1); // program mode
    meter.write(101, 1); // RUN
    return meter;
}

// Advances in steps of stepMs, with the last step shortened so the meter moves exactly totalMs:
// 14900 ms at 100 ms is 149 steps, and 250 ms gives steps of 100, 100 and 50. A total of 0 takes
// no step.
void stepFor(SimMeter& meter, qint64 totalMs, qint64 stepMs)
{
    for (qint64 t = 0; t < totalMs; t += stepMs)
        meter.step(qMin(stepMs, totalMs - t));
}

} // namespace

class TestSimProcess : public QObject
{
    Q_OBJECT

private slots:
    void workingSv_data();
    void workingSv();
    void program_data();
    void program();
    void runAfterStopStartsOver();
    void autoTuningEndsByItself();
    void autoTuningStopsOnZero();
    void pvFollowsSvWithLag();
    void outputAndManual();
    void alarms_data();
    void alarms();
};

// SV NO in register 300 picks SV1 to SV3 (registers 301 to 303) in local mode 0, and 0 falls back
// to SV1. Program mode 1 while stopped shows the start SV 250 from register 202, and remote mode 2
// uses the 777 written to register 3.
void TestSimProcess::workingSv_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("svNumber");
    QTest::addColumn<int>("expected");
    QTest::newRow("local, SV NO 1") << 0 << 1 << 1500;
    QTest::newRow("local, SV NO 2") << 0 << 2 << 1000;
    QTest::newRow("local, SV NO 3") << 0 << 3 << 500;
    QTest::newRow("local, SV NO 0 falls back to SV1") << 0 << 0 << 1500;
    QTest::newRow("program stopped shows the start SV") << 1 << 2 << 250;
    QTest::newRow("remote uses the remote SV") << 2 << 1 << 777;
}

// step(0) lets the meter recompute its derived registers without any time passing; registers 2 and
// 4 must both show the selected SV.
void TestSimProcess::workingSv()
{
    QFETCH(int, mode);
    QFETCH(int, svNumber);
    QFETCH(int, expected);
    SimMeter meter(1);
    meter.write(301, 1500), meter.write(302, 1000), meter.write(303, 500);
    meter.write(202, 250);
    meter.write(3, 777);
    meter.write(100, mode);
    meter.write(300, svNumber);
    meter.step(0);
    QCOMPARE(meter.value(2), expected);
    QCOMPARE(meter.value(4), expected);
}

// With time unit 1 the rise reaches 150 at 5000 ms, so a unit is one second; with 0 it reaches 150
// at 300000 ms, one minute per unit, and 5 s changes nothing. At the end, action 0 resets SV to
// 100 and the segment and RUN to 0. Action 1 starts over and keeps the extra time, so 20000 ms is
// 5 s into the next run at SV 150. Action 3 holds 200 in segment 2.
void TestSimProcess::program_data()
{
    QTest::addColumn<int>("endAction");
    QTest::addColumn<int>("timeUnit");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<int>("sv");
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("run");

    QTest::newRow("start") << 0 << 1 << qint64(0) << 100 << 1 << 1;
    QTest::newRow("half way up") << 0 << 1 << qint64(5000) << 150 << 1 << 1;
    QTest::newRow("segment boundary") << 0 << 1 << qint64(10000) << 200 << 2 << 1;
    QTest::newRow("in the hold") << 0 << 1 << qint64(14900) << 200 << 2 << 1;
    QTest::newRow("end, reset") << 0 << 1 << qint64(15000) << 100 << 0 << 0;
    QTest::newRow("end, repeat") << 1 << 1 << qint64(15000) << 100 << 1 << 1;
    QTest::newRow("repeat keeps the overshoot") << 1 << 1 << qint64(20000) << 150 << 1 << 1;
    QTest::newRow("end, hold") << 3 << 1 << qint64(15000) << 200 << 2 << 1;
    QTest::newRow("hold stays") << 3 << 1 << qint64(60000) << 200 << 2 << 1;
    QTest::newRow("minutes: 5 s is not a step yet") << 0 << 0 << qint64(5000) << 100 << 1 << 1;
    QTest::newRow("minutes: half way up") << 0 << 0 << qint64(300000) << 150 << 1 << 1;
}

// step(0) starts the run at time zero before the 100 ms steps; register 10 shows the segment and
// register 101 the RUN flag.
void TestSimProcess::program()
{
    QFETCH(int, endAction);
    QFETCH(int, timeUnit);
    QFETCH(qint64, elapsedMs);
    QFETCH(int, sv);
    QFETCH(int, segment);
    QFETCH(int, run);
    SimMeter meter = patternMeter(endAction, timeUnit);
    meter.step(0);
    stepFor(meter, elapsedMs, 100);
    QCOMPARE(meter.value(2), sv);
    QCOMPARE(meter.value(10), segment);
    QCOMPARE(meter.value(101), run);
}

// The rise is 10 per second, so writing RUN again while running must not restart: one more second
// gives 160, not 110. Writing 0 stops the run and resets SV to 100 and the segment to 0, and the
// next RUN starts over from segment 1.
void TestSimProcess::runAfterStopStartsOver()
{
    SimMeter meter = patternMeter(0, 1);
    stepFor(meter, 5000, 100);
    QCOMPARE(meter.value(2), 150);
    meter.write(101, 1); // RUN while running changes nothing
    meter.step(1000);
    QCOMPARE(meter.value(2), 160);
    meter.write(101, 0);
    meter.step(1000);
    QCOMPARE(meter.value(2), 100);
    QCOMPARE(meter.value(10), 0);
    meter.write(101, 1);
    meter.step(1000);
    QCOMPARE(meter.value(2), 110);
    QCOMPARE(meter.value(10), 1);
}

// Writing 4 to register 306 starts auto-tuning, which sets bit 14 of register 18 at once and, with
// these params, clears it after 20000 ms, leaving bit 0 as it was; register 306 reads 4 until then
// and 0 afterwards.
void TestSimProcess::autoTuningEndsByItself()
{
    SimMeter meter(1, SimProcess::Params{30000, 20000});
    meter.write(18, 1); // manual bit: must survive auto-tuning
    meter.write(306, 4);
    QCOMPARE(meter.value(18), 1 | (1 << 14));
    stepFor(meter, 19900, 100);
    QCOMPARE(meter.value(18), 1 | (1 << 14));
    QCOMPARE(meter.value(306), 4);
    meter.step(100);
    QCOMPARE(meter.value(18), 1);
    QCOMPARE(meter.value(306), 0);
}

// Writing 0 ends auto-tuning without waiting for a step. A new start counts the full time again,
// so bit 14 is still set 19999 ms later, although the first start was 24999 ms earlier.
void TestSimProcess::autoTuningStopsOnZero()
{
    SimMeter meter(1, SimProcess::Params{30000, 20000});
    meter.write(306, 4);
    meter.step(5000);
    meter.write(306, 0);
    QCOMPARE(meter.value(18), 0);
    meter.write(306, 4); // a new start runs the full time again
    meter.step(19999);
    QCOMPARE(meter.value(18), 1 << 14);
}

// PV in register 1 starts at 250 and must never fall while it rises toward SV 1500; 300 steps of
// 100 ms make 30000 ms. Ten more minutes must bring it to exactly 1500, so the lag settles on the
// integer.
void TestSimProcess::pvFollowsSvWithLag()
{
    SimMeter meter(1, SimProcess::Params{30000, 20000});
    meter.write(1, 250);
    meter.write(300, 1);
    meter.write(301, 1500);
    int previous = meter.value(1);
    for (int i = 0; i < 300; ++i) {
        meter.step(100);
        QVERIFY(meter.value(1) >= previous);
        previous = meter.value(1);
    }
    // One time constant: 250 + 1250 * (1 - 1/e) = 1040.2.
    QVERIFY2(qAbs(meter.value(1) - 1040) <= 1, qPrintable(QString::number(meter.value(1))));
    stepFor(meter, 600000, 1000);
    QCOMPARE(meter.value(1), 1500);
}

// The output is proportional over the band: (1500 - 1480) / 50 = 40.0 %, held in tenths as 400 and
// shown in registers 5, 6 and 12. Far below SV it stops at 1000, and above SV at 0.
void TestSimProcess::outputAndManual()
{
    SimMeter meter(1);
    meter.write(310, 50); // proportional band of 50 raw units
    meter.write(301, 1500);
    meter.write(300, 1);
    meter.write(1, 1480);
    meter.step(0);
    QCOMPARE(meter.value(5), 400); // 20 below SV: 40.0 %
    QCOMPARE(meter.value(6), 400);
    QCOMPARE(meter.value(12), 400);
    meter.write(1, 1000);
    meter.step(0);
    QCOMPARE(meter.value(5), 1000);
    meter.write(1, 1600);
    meter.step(0);
    QCOMPARE(meter.value(5), 0);
    meter.write(18, 1); // manual: the output stays where it is put
    meter.write(5, 333);
    meter.write(1, 1000);
    meter.step(0);
    QCOMPARE(meter.value(5), 333);
}

// Each alarm's type goes to register 410 + alarm and its limit of 1000 to register 416 + alarm;
// its bit in register 9 is 1 << alarm. PV must exceed the limit, since equal is not enough, and
// type 0 never sets the bit.
void TestSimProcess::alarms_data()
{
    QTest::addColumn<int>("alarm");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("pv");
    QTest::addColumn<int>("expected");
    QTest::newRow("AL1 above its limit") << 0 << 1 << 1001 << 1;
    QTest::newRow("AL1 at its limit") << 0 << 1 << 1000 << 0;
    QTest::newRow("AL1 of type 0 is off") << 0 << 0 << 2000 << 0;
    QTest::newRow("AL2") << 1 << 1 << 1001 << 2;
    QTest::newRow("AL3") << 2 << 5 << 1001 << 4;
}

// The expected bits are ORed with the preset 0x100, because step must leave that bit of register 9
// as it is.
void TestSimProcess::alarms()
{
    QFETCH(int, alarm);
    QFETCH(int, type);
    QFETCH(int, pv);
    QFETCH(int, expected);
    SimMeter meter(1);
    meter.write(9, 0x100); // a bit outside 0..2 stays
    meter.write(410 + alarm, type);
    meter.write(416 + alarm, 1000);
    meter.write(1, pv);
    meter.step(0);
    QCOMPARE(meter.value(9), 0x100 | expected);
}

QTEST_GUILESS_MAIN(TestSimProcess)
#include "test_simprocess.moc"
