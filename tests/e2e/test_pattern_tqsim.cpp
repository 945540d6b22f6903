// The pattern editor against the simulator: a three-segment pattern goes down into the meter's
// registers 200..225 with the meter's decimal point, comes back up into a reset table
// unchanged, and the meter runs it.
#include "LinkEngine.h"
#include "TqLineSettings.h"
#include "TqsimProcess.h"
#include "frmTQ_Main.h"
#include "frmTQ_PTN.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

class TestPatternTqsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void downloadUploadAndRun();

private:
    QTemporaryDir m_home;
};

void TestPatternTqsim::initTestCase()
{
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void TestPatternTqsim::downloadUploadAndRun()
{
    TqsimProcess sim;
    QVERIFY(sim.start({"--stations", "1", "--protocol", "SUM"}, false));
    auto reg = [&](int address) { return sim.registerValue(1, address); };
    // A one-decimal meter in local mode, its program stopped.
    for (const char* command :
         {"set 1 610 2", "set 1 611 0", "set 1 614 1", "set 1 100 0", "set 1 101 0"})
        QCOMPARE(sim.command(command), QString("ok"));

    QTemporaryDir appDir;
    QVERIFY(writeLineSettings(appDir.path(), sim.path, 9600, 1));
    frmTQ_Main window;
    window.findChild<QAction*>("mSetPortOpen")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.engine()->isOnline(), 5000);
    // The download refuses a running program: wait until the record shows it stopped.
    QTRY_VERIFY_WITH_TIMEOUT(window.engine()->tables().monitoring[0].polled, 5000);

    // The pattern in whole degrees (DP 0), in seconds: 25 -> 50 in 3 s, hold 3 s, to 30 in 3 s.
    PatternTable& table = window.engine()->pattern();
    table.resetToDefaults();
    const QMap<int, QString> pattern = {{1, "0"}, {2, "0"},  {3, "25"}, {4, "50"},
                                        {5, "3"}, {6, "50"}, {7, "3"},  {8, "30"},
                                        {9, "3"}, {24, "0"}, {25, "1"}, {26, "0"}};
    for (auto it = pattern.begin(); it != pattern.end(); ++it)
        table.setText(it.key(), it.value());
    table.setDpText("0");

    frmTQ_PTN editor(window.engine());
    editor.show();
    editor.reload();
    QCOMPARE(editor.segmentCount(), 3);
    auto* download = editor.findChild<QPushButton*>("btnDownload");
    QVERIFY(download->isEnabled());
    download->click();
    QTRY_COMPARE_WITH_TIMEOUT(editor.message(), QString("Pattern Data - Send Complete."), 5000);

    // The meter holds the pattern in its own decimal point: set values times ten.
    QList<int> expected = {0, 0, 250, 500, 3, 500, 3, 300, 3};
    for (int k = 4; k <= 10; ++k)
        expected << -2000 << -1;
    expected << 0 << 1 << 0;
    QList<int> registers;
    for (int address = 200; address <= 225; ++address)
        registers << reg(address);
    QCOMPARE(registers, expected);
    QCOMPARE(table.dpText(), QString("1"));

    // Up again into a reset table: the same pattern, shown with one decimal.
    table.resetToDefaults();
    editor.reload();
    QCOMPARE(editor.segmentCount(), 0);
    editor.findChild<QPushButton*>("btnUpload")->click();
    QTRY_COMPARE_WITH_TIMEOUT(editor.segmentCount(), 3, 5000);
    QList<int> uploaded;
    for (int row = 1; row <= PatternTable::RowCount; ++row)
        uploaded << table.text(row).toInt();
    QCOMPARE(uploaded, expected);
    QCOMPARE(table.dpText(), QString("1"));
    auto* grid = editor.findChild<QTableWidget*>("sprdSEG");
    QCOMPARE(grid->item(1, 1)->text(), QString("50.0"));
    QCOMPARE(grid->item(2, 3)->text(), QString("00:03"));
    QVERIFY(!window.engine()->state().waitingWindow);

    // Run it: the meter's working SV follows the segments in order.
    QCOMPARE(sim.command("set 1 100 1"), QString("ok"));
    QCOMPARE(sim.command("set 1 101 1"), QString("ok"));
    QList<int> steps;
    int heldSv = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const int step = reg(10);
            if (steps.isEmpty() || steps.last() != step)
                steps << step;
            if (step == 2)
                heldSv = reg(2);
            return step == 3;
        }(),
        8000);
    QCOMPARE(steps.mid(steps.indexOf(1)), (QList<int>{1, 2, 3}));
    QCOMPARE(heldSv, 500);
}

QTEST_MAIN(TestPatternTqsim)
#include "test_pattern_tqsim.moc"
