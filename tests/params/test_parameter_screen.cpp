// The parameter screen on a link engine that never goes on the line: the engine's mailbox,
// flag and signals are what the screen talks through, so the test reads and raises them.
#include "FakeSerialPort.h"
#include "LinkEngine.h"
#include "ParamDialog.h"
#include "ParameterTable.h"
#include "frmTQ_Parameter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// The screen with its group dialogs run by a script instead of modally.
class ScriptedScreen : public frmTQ_Parameter
{
public:
    using frmTQ_Parameter::frmTQ_Parameter;

    QStringList opened;                     // object names of the dialogs run
    std::function<void(QDialog*)> onDialog; // fills fields and presses OK, or not

protected:
    int runDialog(QDialog* dialog) override
    {
        opened << dialog->objectName();
        if (onDialog)
            onDialog(dialog);
        return dialog->result();
    }
};

struct Fixture
{
    Fixture()
    {
        engine.setUsableList({5, 7});
        engine.tables().status[0].model = QStringLiteral("TQ1-A00004");
    }
    void setImage(const QMap<int, int>& values)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            engine.tables().image.store(it.key(), QString::number(it.value()));
    }
    void setMonitoring(int inp, int unit, int dpp)
    {
        MonitoringRecord& record = engine.tables().monitoring[0];
        record.values[MonitoringRecord::INP] = QString::number(inp);
        record.values[MonitoringRecord::UNIT] = QString::number(unit);
        record.values[MonitoringRecord::DPP] = QString::number(dpp);
        record.polled = true;
    }

    FakeSerialPort port;
    LinkEngine engine{&port};
};

void pressOk(QDialog* dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
}

} // namespace

class TestParameterScreen : public QObject
{
    Q_OBJECT
private slots:
    void openingSequence();
    void tableShowsNamesTitlesAndReadOnlyCells();
    void progressAndMessageFollowTheLink();
    void refreshKeepsTheLegendAndSignalsChangedCellsOnly();
    void messageColourToggles();
    void closingAbandonsOnlyAReadingUnderWay_data();
    void closingAbandonsOnlyAReadingUnderWay();
    void clickDispatch_data();
    void clickDispatch();
    void dialogWritesWithTheMonitoringDecimals();
    void beforeTheFirstPollTheImageGivesTheDecimals();
    void inputDialogPostsTypeAndRangeLists();
    void cancelledDialogWritesNothing();
};

void TestParameterScreen::openingSequence()
{
    Fixture f;
    f.setImage({{610, 2}, {611, 0}, {614, 1}, {301, 1500}, {224, 0}, {204, 125}});
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));

    QCOMPARE(screen.findChild<QLabel*>("lblMeterNo")->text(), QString("5"));
    QCOMPARE(screen.modelWord(), QString("TQ1"));
    // The image as it stood is shown at once.
    QCOMPARE(screen.cellText(8, 2), QString("150.0"));
    QCOMPARE(screen.cellText(6, 5), QString("02:05"));
    QCOMPARE(screen.cellText(6, 25), QString("hMin"));
    QVERIFY(f.engine.state().waitingWindow);
    QCOMPARE(f.engine.state().pendingKind, 21);
    QCOMPARE(screen.progress(), 0);
    QCOMPARE(screen.findChild<QProgressBar*>("prgReceive")->text(), QString("0%"));
    QCOMPARE(screen.message(), QString("Parameter receiving..."));
}

void TestParameterScreen::tableShowsNamesTitlesAndReadOnlyCells()
{
    Fixture f;
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));
    ParameterTable* table = screen.table();
    QCOMPARE(table->rowCount(), 40);
    QCOMPARE(table->columnCount(), 14);
    QCOMPARE(table->index(0, 8).data().toString(), QString("ALM / HBA"));
    QCOMPARE(table->index(1, 9).data().toString(), QString("400"));
    QCOMPARE(screen.cellText(1, 2), QString("NPV"));
    QCOMPARE(screen.cellText(5, 22), QString("SV10"));
    QCOMPARE(screen.cellText(9, 3), QString("H1CM"));
    QCOMPARE(screen.cellText(11, 17), QString("RP.T"));
    QCOMPARE(screen.cellText(13, 20), QString("B.OUT"));
    // An empty image reads 0 for every rule.
    QCOMPARE(screen.cellText(4, 1), QString("LOCA"));
    QCOMPARE(screen.cellText(4, 2), QString("STOP"));
    QCOMPARE(screen.cellText(14, 12), QString("℃"));

    const QColor yellow(Qt::yellow);
    auto background = [&](int column, int row) {
        return table->cellIndex(column, row).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    QCOMPARE(background(2, 2), yellow);   // NPV
    QCOMPARE(background(10, 3), yellow);  // H1CM
    QCOMPARE(background(12, 11), yellow); // P-RS
    QVERIFY(background(10, 1) != yellow); // HBA1 can be edited
    QVERIFY(background(12, 21) != yellow);
    QCOMPARE(background(1, 28), yellow); // the legend's swatch
    QCOMPARE(screen.cellText(2, 28), QString(" ==> Read Only Area"));
    QCOMPARE(table->cellIndex(2, 28).data(Qt::ForegroundRole).value<QBrush>().color(), yellow);

    auto* view = screen.findChild<QTableView*>("ParameterTable");
    QVERIFY(view);
    QCOMPARE(view->columnSpan(table->cellIndex(2, 28).row(), 1), 3);
    QCOMPARE(view->columnSpan(0, 6), 2);
}

void TestParameterScreen::progressAndMessageFollowTheLink()
{
    Fixture f;
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));
    emit f.engine.parameterProgress(63);
    QCOMPARE(screen.progress(), 63);
    QCOMPARE(screen.findChild<QProgressBar*>("prgReceive")->text(), QString("63%"));
    emit f.engine.parameterMessage(QStringLiteral("Receive Complete."));
    QCOMPARE(screen.message(), QString("Receive Complete."));
}

void TestParameterScreen::refreshKeepsTheLegendAndSignalsChangedCellsOnly()
{
    Fixture f;
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));
    auto* refresh = screen.findChild<QTimer*>("tmrRefresh");
    QVERIFY(refresh);
    QVERIFY(refresh->isSingleShot());
    QCOMPARE(refresh->interval(), 50);
    QVERIFY(!refresh->isActive());

    // Address 27 lies under the legend cell (PROCESS, row 28) although nothing is named there;
    // 226 lies past the PROGRAM group's last row that is written.
    f.setImage({{27, 99}, {226, 55}, {101, 1}, {306, 4}, {511, 7}});
    QSignalSpy changed(screen.table(), &QAbstractItemModel::dataChanged);
    emit f.engine.parameterRefreshStart();
    QVERIFY(refresh->isActive());
    QTRY_COMPARE(screen.cellText(4, 2), QString("RUN"));
    QCOMPARE(screen.cellText(8, 7), QString("AUTO"));
    QCOMPARE(screen.cellText(12, 12), QString("9600"));
    QCOMPARE(screen.cellText(2, 28), QString(" ==> Read Only Area"));
    QCOMPARE(screen.cellText(6, 27), QString());
    QCOMPARE(changed.count(), 3);

    changed.clear();
    screen.refresh();
    QCOMPARE(changed.count(), 0);
    f.setImage({{306, 2}});
    screen.refresh();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>(), screen.table()->cellIndex(8, 7));
    QCOMPARE(screen.cellText(8, 7), QString("2"));
}

void TestParameterScreen::messageColourToggles()
{
    Fixture f;
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));
    auto* timer = screen.findChild<QTimer*>("tmrToggleColor");
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isActive());
    auto* message = screen.findChild<QLabel*>("lblMessage");
    auto colour = [&] { return message->palette().color(QPalette::WindowText); };
    QCOMPARE(colour(), QColor(Qt::blue));
    QMetaObject::invokeMethod(timer, "timeout");
    QCOMPARE(colour(), QColor(0x008000));
    QMetaObject::invokeMethod(timer, "timeout");
    QCOMPARE(colour(), QColor(Qt::blue));
}

void TestParameterScreen::closingAbandonsOnlyAReadingUnderWay_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("pending");
    QTest::newRow("not started") << 0 << 21;
    QTest::newRow("block 23 read") << 63 << 11;
    QTest::newRow("complete") << 100 << 21;
}

void TestParameterScreen::closingAbandonsOnlyAReadingUnderWay()
{
    QFETCH(int, percent);
    QFETCH(int, pending);
    Fixture f;
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));
    if (percent > 0)
        emit f.engine.parameterProgress(percent);
    QTest::mouseClick(screen.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    QVERIFY(!f.engine.state().waitingWindow);
    QCOMPARE(f.engine.state().pendingKind, pending);
}

void TestParameterScreen::clickDispatch_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("message");
    QTest::newRow("NPV") << "TQ1-A" << 2 << 2 << ""
                         << "Read Only Area.";
    QTest::newRow("MOD") << "TQ1-A" << 3 << 1 << ""
                         << "Go to Main Screen.";
    QTest::newRow("SV1 of the pattern") << "TQ1-A" << 6 << 4 << ""
                                        << "Go to Pattern Screen.";
    QTest::newRow("UP.RT") << "TQ1-A" << 4 << 9 << ""
                           << "Disable TQ.";
    QTest::newRow("HBA1 on TQ3") << "TQ3-V00002" << 10 << 1 << ""
                                 << "Disable TQ2/TQ3.";
    QTest::newRow("H1CM") << "TQ1-A" << 9 << 3 << ""
                          << "Read Only Area.";
    QTest::newRow("nothing there") << "TQ1-A" << 2 << 30 << ""
                                   << "";
    QTest::newRow("ZONE") << "TQ1-A" << 4 << 3 << "frmTQ_P_Control"
                          << "";
    QTest::newRow("ARW") << "TQ1-A" << 3 << 5 << "frmTQ_P_PID"
                         << "";
    QTest::newRow("SV2") << "TQ1-A" << 8 << 3 << "frmTQ_P_SV"
                         << "";
    QTest::newRow("AT") << "TQ1-A" << 7 << 7 << "frmTQ_P_AT"
                        << "";
    QTest::newRow("3.DB") << "TQ1-A" << 8 << 38 << "frmTQ_P_PID"
                          << "";
    QTest::newRow("HBA2 on TQ1") << "TQ1-A" << 10 << 4 << "frmTQ_P_HBA"
                                 << "";
    QTest::newRow("AL-3") << "TQ1-A" << 9 << 19 << "frmTQ_P_ALM"
                          << "";
    QTest::newRow("RET.L") << "TQ1-A" << 12 << 3 << "frmTQ_P_RET"
                           << "";
    QTest::newRow("R.BS") << "TQ1-A" << 11 << 26 << "frmTQ_P_Remote"
                          << "";
    QTest::newRow("OL-L") << "TQ1-A" << 14 << 9 << "frmTQ_P_OUT"
                          << "";
    QTest::newRow("B.OUT") << "TQ1-A" << 14 << 20 << "frmTQ_P_IN"
                           << "";
}

void TestParameterScreen::clickDispatch()
{
    QFETCH(QString, model);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, dialog);
    QFETCH(QString, message);
    Fixture f;
    f.engine.tables().status[0].model = model;
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));
    emit f.engine.parameterMessage(QStringLiteral("Receive Complete."));
    // The click reaches the dispatcher through the view, as the operator's does.
    auto* view = screen.findChild<QTableView*>("ParameterTable");
    screen.show();
    const QModelIndex cell = screen.table()->cellIndex(column, row);
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QCOMPARE(screen.opened, dialog.isEmpty() ? QStringList() : QStringList{dialog});
    QCOMPARE(screen.message(), message);
    QCOMPARE(f.engine.state().pendingKind, 21); // nothing was written
}

void TestParameterScreen::dialogWritesWithTheMonitoringDecimals()
{
    Fixture f;
    // The image says one decimal (so SV1 shows 150.0), the meter's monitoring record says two:
    // the write scales by the monitoring record.
    f.setImage({{610, 2}, {611, 0}, {614, 0}, {300, 1}, {301, 1500}, {302, 1000}, {303, 500}});
    f.setMonitoring(30, 0, 2);
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));
    screen.onDialog = [](QDialog* dialog) {
        QCOMPARE(dialog->findChild<QLineEdit*>("SV1")->text(), QString("150.0"));
        dialog->findChild<QLineEdit*>("SV2")->setText(QStringLiteral("12.34"));
        pressOk(dialog);
    };
    screen.clickCell(8, 3);
    QCOMPARE(screen.opened, QStringList{"frmTQ_P_SV"});
    QCOMPARE(f.engine.state().pendingKind, 109);
    QCOMPARE(f.engine.state().valueList, (QList<int>{1, 15000, 1234, 5000}));
}

void TestParameterScreen::beforeTheFirstPollTheImageGivesTheDecimals()
{
    Fixture f;
    // The record of a meter not polled yet is empty: it would read as 0 decimals.
    f.setImage({{610, 2}, {611, 0}, {614, 1}, {300, 1}, {301, 1500}, {302, 1000}, {303, 500}});
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));
    screen.onDialog = [](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("SV1")->setText(QStringLiteral("123.4"));
        pressOk(dialog);
    };
    screen.clickCell(8, 2);
    QCOMPARE(f.engine.state().valueList, (QList<int>{1, 1234, 1000, 500}));
}

void TestParameterScreen::inputDialogPostsTypeAndRangeLists()
{
    Fixture f;
    f.setImage({{610, 2},
                {611, 0},
                {612, 9999},
                {613, -1999},
                {614, 1},
                {615, 9999},
                {616, -1999},
                {617, 0},
                {618, 0},
                {619, 1}});
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));
    screen.onDialog = [](QDialog* dialog) {
        auto* inp = dialog->findChild<QComboBox*>("INP");
        inp->setCurrentText(QStringLiteral("30"));
        emit inp->activated(inp->currentIndex());
        pressOk(dialog);
    };
    screen.clickCell(13, 11);
    QCOMPARE(screen.opened, QStringList{"frmTQ_P_IN"});
    QCOMPARE(f.engine.state().pendingKind, 105);
    QCOMPARE(f.engine.state().valueList, (QList<int>{30, 0}));
    // Type 30's defaults, one decimal: 5.000 / 1.000 / 100.0 / 0.0, DP-P 1, burn-out UP kept.
    QCOMPARE(f.engine.postedRangeValues(), (QList<int>{50, 10, 1, 1000, 0, 0, 0, 1}));
}

void TestParameterScreen::cancelledDialogWritesNothing()
{
    Fixture f;
    ScriptedScreen screen(&f.engine, QStringLiteral("5"));
    screen.onDialog = [](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("AL-1")->setText(QStringLiteral("77"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    };
    screen.clickCell(10, 17);
    QCOMPARE(screen.opened, QStringList{"frmTQ_P_ALM"});
    QCOMPARE(f.engine.state().pendingKind, 21);
}

QTEST_MAIN(TestParameterScreen)
#include "test_parameter_screen.moc"
