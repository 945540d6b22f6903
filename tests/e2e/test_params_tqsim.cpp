// The parameter screen against the simulator: the five blocks are read and shown, a group
// dialog's write reaches the meter's registers and the screen shows the values read back, and
// the input-type write goes out in two steps with the pause between them.
#include "LinkEngine.h"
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

protected:
    int runDialog(QDialog* dialog) override
    {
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

QTEST_MAIN(TestParamsTqsim)
#include "test_params_tqsim.moc"
