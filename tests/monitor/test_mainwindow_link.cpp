// What the main window does with the line and the recording: the data-save frame and its
// setting, a data-save error sharing status panel 4 with the link's own text, what a reconnect
// after a port loss does to the port command and the recording, and how a dropped write is told.
#include "DataRecorder.h"
#include "MainWindowFixture.h"
#include "SettingsFile.h"
#include "SingleMeterPanel.h"
#include "frmTQ_Multi.h"

#include <memory>

class TestMainWindowLink : public QObject, public MainWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void dataSaveFrameStartsAndStops();
    void dataSaveSettingUpdatesTheFrame();
    void dataSaveErrorSharesPanel4_data();
    void dataSaveErrorSharesPanel4();
    void reconnectKeepsPortCommandAndRecording_data();
    void reconnectKeepsPortCommandAndRecording();
    void droppedWritesShowInPanel4_data();
    void droppedWritesShowInPanel4();
};

void TestMainWindowLink::dataSaveFrameStartsAndStops()
{
    // Defaults: saving disabled, and the button out of use offline.
    QCOMPARE(label("lblDSave_Enable")->text(), QString("No"));
    QCOMPARE(label("lblDSave_Intv")->text(), QString("1"));
    QCOMPARE(label("lblDSave_Unit")->text(), QString("min"));
    QCOMPARE(label("lblSaveDate")->text(), QString("Yes"));
    QVERIFY(!saveButton()->isEnabled());
    QVERIFY(QFileInfo(m_home.filePath("TQ_DATA")).isDir());
    m_window->SetOnline(true);
    saveButton()->click(); // "No": nothing happens
    QCOMPARE(saveButton()->text(), QString("Save Start"));
    QVERIFY(!m_window->recorder()->isRunning());

    cleanup();
    QVERIFY(SettingsFile::writeLines(m_dir.filePath("CFG/SaveData.INI"),
                                     {"Yes", "10", "sec", m_home.path(), "TQ", "0", "0", "0"}));
    init();
    QCOMPARE(label("lblDSave_Intv")->text(), QString("10"));
    QCOMPARE(label("lblSaveDate")->text(), QString("No"));
    QVERIFY(!saveButton()->isEnabled());
    m_window->SetOnline(true);
    QVERIFY(saveButton()->isEnabled());
    saveButton()->click();
    QCOMPARE(saveButton()->text(), QString("Save Stop"));
    QVERIFY(m_window->recorder()->isRunning());
    saveButton()->click();
    QCOMPARE(saveButton()->text(), QString("Save Start"));
    QVERIFY(!m_window->recorder()->isRunning());

    // In program mode the meter's program runs the recording and the button is out of use.
    saveButton()->click();
    auto* panel = m_window->findChild<SingleMeterPanel*>();
    emit panel->programModeChanged(true);
    QVERIFY(!saveButton()->isEnabled());
    QCOMPARE(saveButton()->text(), QString("Save Start"));
    emit panel->programRunning(false);
    QVERIFY(!m_window->recorder()->isRunning());
    emit panel->programRunning(true);
    QVERIFY(m_window->recorder()->isRunning());
    emit panel->programModeChanged(false);
    QVERIFY(saveButton()->isEnabled());

    // Going offline stops the recording.
    m_window->SetOnline(false);
    QVERIFY(!m_window->recorder()->isRunning());
    QVERIFY(!saveButton()->isEnabled());
    QCOMPARE(saveButton()->text(), QString("Save Start"));
}

void TestMainWindowLink::dataSaveSettingUpdatesTheFrame()
{
    m_window->dataSaveAnswer = {"Yes", "15", "sec"};
    m_window->findChild<QPushButton*>("btnMenu(1)")->click();
    QCOMPARE(m_window->dialogs, QStringList{"frmTQ_Set_DSave"});
    QCOMPARE(label("lblDSave_Enable")->text(), QString("Yes"));
    QCOMPARE(label("lblDSave_Intv")->text(), QString("15"));
    QCOMPARE(label("lblDSave_Unit")->text(), QString("sec"));
    QVERIFY(saveButton()->isEnabled());
    QCOMPARE(m_window->recorder()->settings().intervalSeconds(), 15);
    QCOMPARE(readFileBytes(m_dir.filePath("CFG/SaveData.INI")).left(14),
             QByteArray("Yes\r\n15\r\nsec\r\n"));
}

void TestMainWindowLink::dataSaveErrorSharesPanel4_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("panel4");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("identification failure") << "link message"
                                            << "Meter [1] ==> Communication Error." << false;
    QTest::newRow("port lost") << "port lost"
                               << "Port lost ==> Input/output error (reconnecting when COM1 is "
                                  "back)"
                               << true;
    QTest::newRow("recording stops") << "stop"
                                     << "Connection checking ..." << true;
    QTest::newRow("port closed") << "close"
                                 << "Connection checking ..." << true;
    QTest::newRow("data-save settings confirmed") << "settings OK"
                                                  << "Connection checking ..." << true;
    QTest::newRow("a line written again") << "line written"
                                          << "Connection checking ..." << true;
}

void TestMainWindowLink::dataSaveErrorSharesPanel4()
{
    QFETCH(QString, event);
    QFETCH(QString, panel4);
    QFETCH(bool, cleared);
    DataRecorder* recorder = m_window->recorder();
    SaveSettings settings = recorder->settings();
    settings.enable = "Yes";
    settings.interval = 1;
    settings.unit = "sec";
    settings.folder = m_home.filePath("not yet");
    QDir(settings.folder).removeRecursively();
    recorder->setSettings(settings);
    LinkEngine* engine = m_window->engine();
    action("mSetPortOpen")->trigger();
    recorder->setRunning(true);
    // The fake port never answers, so the meter's status is set by hand before each step.
    auto stepNow = [&] {
        engine->tables().status[0].sts = "OK";
        engine->tables().monitoring[0].polled = true;
        recorder->resetStepTime();
        recorder->RecordStep();
    };
    stepNow();
    QVERIFY2(m_window->statusPanel(4).startsWith("Data Save Error") &&
                 m_window->statusPanel(4).contains(QDir::toNativeSeparators(settings.folder)),
             qPrintable(m_window->statusPanel(4)));

    if (event == "link message") {
        emit engine->panelTextChanged(4, "Meter [1] ==> Communication Error.");
    } else if (event == "port lost") {
        emit m_port->portLost("Input/output error");
    } else if (event == "stop") {
        recorder->setRunning(false);
    } else if (event == "close") {
        action("mSetPortOpen")->trigger();
        QCOMPARE(m_window->statusPanel(3), QString("CLOSE"));
    } else if (event == "settings OK") {
        m_window->dataSaveAnswer = {"Yes", "1", "sec"};
        action("mSetDSave")->trigger();
        QCOMPARE(m_window->dialogs, QStringList{"frmTQ_Set_DSave"});
    } else if (event == "line written") {
        QVERIFY(QDir().mkpath(settings.folder));
        stepNow();
        QVERIFY(QFile::exists(settings.folder + "/TQ_01.DAT"));
    }
    // The newest text wins the panel; a cleared error leaves the link's own text.
    QCOMPARE(m_window->statusPanel(4), panel4);
    QCOMPARE(recorder->writeError().isEmpty(), cleared);

    // Once cleared, the same failure is reported again when it happens again.
    if (cleared && engine->isPortOpen() && !QFileInfo::exists(recorder->settings().folder)) {
        recorder->setRunning(true);
        stepNow();
        QVERIFY2(m_window->statusPanel(4).startsWith("Data Save Error"),
                 qPrintable(m_window->statusPanel(4)));
    }
}

void TestMainWindowLink::reconnectKeepsPortCommandAndRecording_data()
{
    QTest::addColumn<bool>("cancel"); // the offline command while the device is away
    QTest::newRow("device back") << false;
    QTest::newRow("offline command while waiting") << true;
}

// Recording that ran when the port was lost starts again once the reconnect is online; while
// the link waits, the port command reads "Port Close" and going offline with it ends the wait
// and the recording for good.
void TestMainWindowLink::reconnectKeepsPortCommandAndRecording()
{
    QFETCH(bool, cancel);
    const QString saveData = m_dir.filePath("CFG/SaveData.INI");
    QVERIFY(SettingsFile::writeLines(
        saveData, {"Yes", "1", "sec", m_home.filePath("rec"), "TQ", "0", "0", "0"}));
    // A window on timers fired by hand, so the meter answers exactly when the test says.
    cleanup();
    QMap<QString, ManualTimer*> timers;
    m_port = new FakeSerialPort;
    m_window = new RecordingMain(m_port, manualTimerFactory(timers));
    m_port->setParent(m_window);
    m_window->show();
    QFile::remove(saveData);
    LinkEngine* engine = m_window->engine();
    engine->setDeviceProbe([](const QString&) { return true; });
    QCOMPARE(engine->state().usableList, QList<int>{1});
    QAction* portCommand = action("mSetPortOpen");
    auto* portButton = m_window->findChild<QPushButton*>("btnMenu(3)");
    const auto identify = [&] {
        timers["tmrSend"]->fire();
        m_port->feed("\x02"
                     "01WHO,OK,TQ1-A00000\r\n");
        timers["receiveWait"]->fire();
    };

    portCommand->trigger();
    identify();
    QVERIFY(engine->isOnline());
    saveButton()->click();
    QCOMPARE(saveButton()->text(), QString("Save Stop"));
    QVERIFY(m_window->recorder()->isRunning());

    m_port->opened = false; // the port class closes before it reports
    emit m_port->portLost("Input/output error");
    const qsizetype writtenAtLoss = m_port->written.size();
    QVERIFY(!engine->isOnline());
    QVERIFY(!m_window->recorder()->isRunning());
    QCOMPARE(saveButton()->text(), QString("Save Start"));
    QCOMPARE(m_window->statusPanel(3), QString("CLOSE"));
    QVERIFY2(m_window->statusPanel(4).startsWith("Port lost ==> Input/output error"),
             qPrintable(m_window->statusPanel(4)));
    QCOMPARE(portCommand->text(), QString("&Port Close"));
    QCOMPARE(portButton->text(), QString("Port Close"));

    const int opens = int(m_port->calls.count("open"));
    if (cancel) {
        portCommand->trigger();
        QVERIFY(!engine->isReconnectPending());
        QVERIFY(!timers["tmrReconnect"]->active);
        QCOMPARE(portCommand->text(), QString("&Port Open"));
        QCOMPARE(portButton->text(), QString("Port Open"));
        QCOMPARE(m_window->statusPanel(4), QString());
        QCOMPARE(m_port->calls.count("open"), opens);
        portCommand->trigger(); // the user's own open later on
    } else {
        timers["tmrReconnect"]->fire();
    }
    QCOMPARE(m_port->calls.count("open"), opens + 1);
    QCOMPARE(m_window->statusPanel(3), QString("OPEN"));
    QCOMPARE(portCommand->text(), QString("&Port Close"));
    identify();
    QVERIFY(engine->isOnline());
    QCOMPARE(m_window->recorder()->isRunning(), !cancel);
    QCOMPARE(saveButton()->text(), cancel ? QString("Save Start") : QString("Save Stop"));
    QCOMPARE(portCommand->text(), QString("&Port Close"));
    QVERIFY(!m_port->written.mid(writtenAtLoss).contains("DWR"));
    QCOMPARE(m_window->errors, QStringList());
}

void TestMainWindowLink::droppedWritesShowInPanel4_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("frames"); // frames sent to the silent meter
    QTest::addColumn<QString>("panel4");
    const QString fail = QStringLiteral("Meter [1] ==> Send Fail.");
    QTest::newRow("LoCA") << "btnMOD(0)" << 3 << fail;
    QTest::newRow("AT") << "btnAT" << 3 << fail;
    QTest::newRow("SV NO entry") << "txtSVNO" << 3 << fail;
    QTest::newRow("multi-control row") << "row RUN" << 3 << fail;
    // Reads that fail are the link's own business (status and counters), not a lost write.
    QTest::newRow("parameter read") << "read" << 3 << QString();
    // Refused at once: the link takes nothing once a close is under way.
    QTest::newRow("LoCA while closing") << "close, btnMOD(0)" << 0 << fail;
}

// The meter stays silent: after the third time-out the write is given up, and panel 4 tells
// which meter did not get it.
void TestMainWindowLink::droppedWritesShowInPanel4()
{
    QFETCH(QString, command);
    QFETCH(int, frames);
    QFETCH(QString, panel4);
    QVERIFY(openOnline());
    LinkEngine* engine = m_window->engine();
    QCOMPARE(m_window->statusPanel(4), QString());
    const qsizetype before = m_port->written.size();
    std::unique_ptr<frmTQ_Multi> multi;
    const bool closing = command.startsWith("close, ");
    if (closing) {
        engine->closePort(); // carried out at the next step
        QVERIFY(engine->isOnline());
        command = command.mid(7);
    }
    if (command == "row RUN") {
        multi = std::make_unique<frmTQ_Multi>(engine);
        multi->clickCell(10, 1);
    } else if (command == "read") {
        QVERIFY(engine->request(21) > 0);
    } else if (command == "txtSVNO") {
        auto* box = m_window->findChild<QLineEdit*>("txtSVNO");
        box->setText("2");
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        m_window->findChild<QPushButton*>(command)->click();
    }
    if (closing) {
        QCOMPARE(m_window->statusPanel(4), panel4);
        silentStep();
        QVERIFY(!engine->isPortOpen());
    }
    for (int i = 0; i < 4 && engine->isPortOpen(); ++i)
        silentStep();
    const QByteArray sent = m_port->written.mid(before);
    QCOMPARE(int(sent.count(panel4.isEmpty() ? "DRR,27" : "DWR")), frames);
    if (!closing)
        QCOMPARE(m_window->statusPanel(4), panel4);
}

QTEST_MAIN(TestMainWindowLink)
#include "test_mainwindow_link.moc"
