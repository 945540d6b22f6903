// The multi windows against a simulated line: the tiles and rows show each meter's own values,
// a row's command reaches that row's meter, not the selected one, and a row's write that its
// meter never answers is reported and not sent again when the meter is back.
#include "LinkEngine.h"
#include "MultiControlModel.h"
#include "MultiMonitorModel.h"
#include "TqLineSettings.h"
#include "TqsimProcess.h"
#include "frmTQ_Main.h"
#include "frmTQ_Multi.h"
#include "frmTQ_TMon.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

class TestMultiTqsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowCommandReachesItsOwnMeter();
    void rowWriteToASilentMeterIsReported();

private:
    QTemporaryDir m_home;
};

void TestMultiTqsim::initTestCase()
{
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void TestMultiTqsim::rowCommandReachesItsOwnMeter()
{
    TqsimProcess sim;
    QVERIFY(sim.start({"--stations", "1-8", "--protocol", "SUM", "--tick", "0", "--baud", "38400"},
                      false));
    auto reg = [&](int station, int address) { return sim.registerValue(station, address); };
    // The selected meter (station 1) is in program mode, station 3 in remote.
    for (const char* command : {"set 1 100 1", "set 1 101 0", "set 3 100 2", "set 3 610 2",
                                "set 3 611 0", "set 3 614 1", "set 3 1 1234"})
        QCOMPARE(sim.command(command), QString("ok"));

    QTemporaryDir appDir;
    QVERIFY(writeLineSettings(appDir.path(), sim.path, 38400, 8));
    frmTQ_Main window;
    window.findChild<QAction*>("mSetPortOpen")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.engine()->isOnline(), 10000);
    QCOMPARE(window.engine()->state().selectedStation, 1);

    // The tiles show station 3's own PV.
    {
        frmTQ_TMon tiles(window.engine());
        tiles.show();
        // Meter 3's tile sits on the left of the second tile row: its PV cell is column 1, row 6.
        QTRY_COMPARE_WITH_TIMEOUT(tiles.model()->text(1, 6), QString("123.4"), 8000);
    }

    frmTQ_Multi multi(window.engine());
    multi.show();
    QTRY_COMPARE_WITH_TIMEOUT(multi.model()->text(4, 3), QString("123.4"), 8000);
    QCOMPARE(multi.model()->text(1, 3), QString("3"));
    QVERIFY(multi.model()->color(9, 3) == QColor(255, 0, 0)); // REM
    QList<int> modes;
    for (int station = 1; station <= 8; ++station)
        modes << reg(station, 100);
    multi.clickCell(7, 3); // LOCA of row 3
    QTRY_COMPARE_WITH_TIMEOUT(reg(3, 100), 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(multi.model()->color(7, 3) == QColor(255, 0, 0), 5000);
    // Only row 3's meter changed its mode; the selected meter kept program mode.
    modes[2] = 0;
    for (int station = 1; station <= 8; ++station)
        QCOMPARE(reg(station, 100), modes[station - 1]);
    QCOMPARE(reg(1, 100), 1);
}

void TestMultiTqsim::rowWriteToASilentMeterIsReported()
{
    TqsimProcess sim;
    QVERIFY(sim.start({"--stations", "1-3", "--protocol", "SUM", "--tick", "0", "--baud", "38400"},
                      false));
    QCOMPARE(sim.command("set 2 101 0"), QString("ok"));
    QTemporaryDir appDir;
    QVERIFY(writeLineSettings(appDir.path(), sim.path, 38400, 3));
    frmTQ_Main window;
    window.findChild<QAction*>("mSetPortOpen")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.engine()->isOnline(), 10000);

    frmTQ_Multi multi(window.engine());
    multi.show();
    QTRY_COMPARE_WITH_TIMEOUT(multi.model()->text(3, 2), QString("OK"), 5000);
    QCOMPARE(sim.command("fault 2 silent"), QString("ok"));
    multi.clickCell(10, 2); // RUN of meter 2
    const QString fail = QStringLiteral("Meter [2] ==> Send Fail.");
    const auto message = [&multi] {
        const auto* label = multi.findChild<QLabel*>("lblMessage");
        return label ? label->text() : QString("(no message line)");
    };
    QTRY_COMPARE_WITH_TIMEOUT(message(), fail, 8000);
    QCOMPARE(window.statusPanel(4), fail);

    // Back on the line, the meter is polled again but never gets the write.
    QCOMPARE(sim.command("fault 2 none"), QString("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(multi.model()->text(3, 2), QString("OK"), 5000);
    QTest::qWait(1500); // a few more rounds of polling
    QCOMPARE(sim.registerValue(2, 101), 0);
}

QTEST_MAIN(TestMultiTqsim)
#include "test_multi_tqsim.moc"
