// The parameter screen against the simulator: the five blocks are read and shown, a group
// dialog's write reaches the meter's registers and the screen shows the values read back, and
// the input-type write goes out in two steps with the pause between them. A click before the
// reading has completed opens nothing, and a dialog writes back what the screen showed also
// right after a change of the decimal point.
#include "LinkEngine.h"
#include "ParameterSession.h"
#include "RegisterValue.h"
#include "TqLineSettings.h"
#include "TqsimProcess.h"
#include "frmTQ_Main.h"
#include "frmTQ_Parameter.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

class ScriptedScreen : public frmTQ_Parameter
{
public:
    using frmTQ_Parameter::frmTQ_Parameter;
    std::function<void(QDialog*)> onDialog;
    int dialogs = 0;

protected:
    int runDialog(QDialog* dialog) override
    {
        ++dialogs;
        if (onDialog)
            onDialog(dialog);
        return dialog->result();
    }
};

} // namespace

class TestParamsTqsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readWriteAndReadBack();
    void dialogsWriteWhatTheScreenShowed();

private:
    QTemporaryDir m_home;
};

void TestParamsTqsim::initTestCase()
{
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void TestParamsTqsim::readWriteAndReadBack()
{
    TqsimProcess sim;
    QVERIFY(sim.start({"--stations", "1", "--protocol", "SUM", "--tick", "0"}, false));
    auto reg = [&](int address) { return sim.registerValue(1, address); };
    for (const char* command : {"set 1 610 2", "set 1 611 0", "set 1 614 1", "set 1 301 1500",
                                "set 1 602 30", "set 1 612 4000", "set 1 306 0"})
        QCOMPARE(sim.command(command), QString("ok"));

    QTemporaryDir appDir;
    QVERIFY(writeLineSettings(appDir.path(), sim.path, 9600, 1));
    frmTQ_Main window;
    window.findChild<QAction*>("mSetPortOpen")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.engine()->isOnline(), 5000);

    ScriptedScreen screen(window.engine(), QStringLiteral("1"));
    screen.show();
    QTRY_COMPARE_WITH_TIMEOUT(screen.message(), QString("Receive Complete."), 10000);
    QCOMPARE(screen.progress(), 100);
    QTRY_COMPARE(screen.cellText(8, 2), QString("150.0")); // after the 50 ms refresh
    QCOMPARE(screen.cellText(14, 11), QString("2"));
    QCOMPARE(screen.cellText(14, 3), QString("30"));
    QCOMPARE(screen.cellText(8, 7), QString("OFF"));
    QCOMPARE(screen.cellText(12, 16), QString::number(reg(515))); // ADR

    // SV1 through the set-value dialog: the meter takes 1234, the screen shows it read back.
    screen.onDialog = [](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("SV1")->setText(QStringLiteral("123.4"));
        dialog->findChild<QPushButton*>("btnOK")->click();
    };
    screen.clickCell(8, 2);
    QTRY_COMPARE_WITH_TIMEOUT(reg(301), 1234, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(screen.cellText(8, 2), QString("123.4"), 5000);

    // The input type: 610 and 611 first, 612..619 only after the meter's pause.
    screen.onDialog = [](QDialog* dialog) {
        auto* inp = dialog->findChild<QComboBox*>("INP");
        inp->setCurrentText(QStringLiteral("30"));
        emit inp->activated(inp->currentIndex());
        dialog->findChild<QPushButton*>("btnOK")->click();
    };
    screen.clickCell(14, 11);
    QTRY_COMPARE_WITH_TIMEOUT(reg(610), 30, 5000);
    QElapsedTimer pause;
    pause.start();
    QCOMPARE(reg(612), 4000);
    QTRY_COMPARE_WITH_TIMEOUT(reg(612), 50, 6000);
    QVERIFY2(pause.elapsed() >= 1500, qPrintable(QString::number(pause.elapsed())));
    QCOMPARE(reg(613), 10);
    QCOMPARE(reg(614), 1);
    QCOMPARE(reg(615), 1000);
    QCOMPARE(reg(616), 0);
    QTRY_COMPARE_WITH_TIMEOUT(screen.cellText(14, 13), QString("5.0"), 5000);
    QCOMPARE(screen.cellText(14, 11), QString("30"));
}

void TestParamsTqsim::dialogsWriteWhatTheScreenShowed()
{
    TqsimProcess sim;
    QVERIFY(sim.start({"--stations", "1", "--protocol", "SUM", "--tick", "0"}, false));
    auto reg = [&](int address) { return sim.registerValue(1, address); };
    for (const char* command :
         {"set 1 610 30", "set 1 611 0", "set 1 614 1", "set 1 300 1", "set 1 301 1500",
          "set 1 302 1000", "set 1 303 500", "set 1 104 755", "set 1 310 120", "set 1 311 240",
          // a range that still fits 16 bits with two decimals
          "set 1 612 1000", "set 1 613 0", "set 1 615 1000", "set 1 616 0", "set 1 618 0"})
        QCOMPARE(sim.command(command), QString("ok"));

    QTemporaryDir appDir;
    QVERIFY(writeLineSettings(appDir.path(), sim.path, 9600, 1));
    frmTQ_Main window;
    window.findChild<QAction*>("mSetPortOpen")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.engine()->isOnline(), 5000);

    // A click on a PID value while the blocks are still being read: the image holds nothing
    // of this meter yet, so no dialog opens and nothing is written.
    ScriptedScreen screen(window.engine(), QStringLiteral("1"));
    screen.onDialog = [](QDialog* dialog) { dialog->findChild<QPushButton*>("btnOK")->click(); };
    screen.show();
    screen.clickCell(8, 11);
    QCOMPARE(screen.dialogs, 0);
    QCOMPARE(screen.message(), ParameterSession::WaitForRead);
    QTRY_COMPARE_WITH_TIMEOUT(screen.message(), QString("Receive Complete."), 10000);
    QTRY_COMPARE(screen.cellText(8, 2), QString("150.0"));
    QCOMPARE(reg(310), 120);
    QCOMPARE(reg(104), 755);

    // DP-P from 1 to 2; then only SV2 is edited, as soon as the screen shows the new decimals.
    screen.onDialog = [](QDialog* dialog) {
        dialog->findChild<QComboBox*>("DP-P")->setCurrentText(QStringLiteral("2"));
        dialog->findChild<QPushButton*>("btnOK")->click();
    };
    screen.clickCell(14, 15);
    QTRY_COMPARE_WITH_TIMEOUT(screen.cellText(14, 15), QString("2"), 10000);
    const int sv1 = reg(301);
    const int sv3 = reg(303);
    QCOMPARE(screen.cellText(8, 2), RegisterValue::entryText(sv1, 2));
    screen.onDialog = [](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("SV2")->setText(QStringLiteral("12.34"));
        dialog->findChild<QPushButton*>("btnOK")->click();
    };
    screen.clickCell(8, 3);
    QCOMPARE(screen.dialogs, 2);
    QTRY_COMPARE_WITH_TIMEOUT(reg(302), 1234, 5000);
    QCOMPARE(reg(301), sv1);
    QCOMPARE(reg(303), sv3);
}

QTEST_MAIN(TestParamsTqsim)
#include "test_params_tqsim.moc"
