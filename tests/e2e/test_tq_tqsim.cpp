// TQ's main window against the simulator: F5 opens the port, the meters are identified, the
// panel shows the selected meter, and a click on RUN reaches the meter.
#include "AppDir.h"
#include "LinkEngine.h"
#include "SettingsFile.h"
#include "TqsimProcess.h"
#include "frmTQ_Main.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestTqTqsim : public QObject
{
    Q_OBJECT
private slots:
    void openMonitorAndRun();
};

void TestTqTqsim::openMonitorAndRun()
{
    TqsimProcess sim;
    QVERIFY(sim.start({"--stations", "1,2", "--protocol", "SUM", "--tick", "0"}, false));
    for (const char* command : {"set 1 610 2", "set 1 611 0", "set 1 1 1234", "set 1 2 1500",
                                "set 1 100 0", "set 1 101 0"})
        QCOMPARE(sim.command(command), QString("ok"));

    QTemporaryDir appDir;
    AppDir::init({"TQ", "--appdir", appDir.path()});
    QVERIFY(SettingsFile::writeLines(appDir.filePath("Comm.CFG"),
                                     {sim.path, "9600", "N", "8", "1", "SUM", "OFF"}));
    QVERIFY(SettingsFile::writeLines(appDir.filePath("CFG/SetEnv.INI"), {"O\tone", "O\ttwo"}));

    frmTQ_Main window;
    window.show();
    QCOMPARE(window.statusPanel(1), sim.path);
    QAction* open = window.findChild<QAction*>("mSetPortOpen");
    QCOMPARE(open->shortcut(), QKeySequence(Qt::Key_F5));
    open->trigger();
    QCOMPARE(window.statusPanel(3), QString("OPEN"));

    QTRY_VERIFY_WITH_TIMEOUT(window.engine()->isOnline(), 5000);
    QCOMPARE(window.findChild<QLabel*>("lblMC_No")->text(), QString("1"));
    auto* pv = window.findChild<QLabel*>("lblPV");
    QTRY_COMPARE_WITH_TIMEOUT(pv->text(), QString("123.4"), 3000);
    QCOMPARE(window.findChild<QLabel*>("lblSV")->text(), QString("150.0"));

    // RUN is in use only in program mode, which the panel shows once the meter reports it.
    QCOMPARE(sim.command("set 1 100 1"), QString("ok"));
    auto* prog = window.findChild<QWidget*>("fraProg");
    QTRY_VERIFY_WITH_TIMEOUT(prog->isEnabled(), 3000);
    window.findChild<QPushButton*>("btnProg(1)")->click();
    QTRY_COMPARE_WITH_TIMEOUT(sim.command("get 1 101"), QString("value 1 101 1"), 3000);

    // Closing the port takes the window offline again.
    open->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window.engine()->isOnline(), 3000);
    QCOMPARE(window.statusPanel(3), QString("CLOSE"));
    AppDir::init({"TQ"});
}

QTEST_MAIN(TestTqTqsim)
#include "test_tq_tqsim.moc"
