// The main window's shell: which entries the panel lock blocks, online and offline enabling,
// the exit question, the port captions, the shell launcher and what a reconnect after a port
// loss does to the port command and the recording.
#include "AppDir.h"
#include "DataRecorder.h"
#include "FakeSerialPort.h"
#include "FileBytes.h"
#include "LinkEngine.h"
#include "ManualTimer.h"
#include "PanelLock.h"
#include "PatternFile.h"
#include "SettingsFile.h"
#include "SingleMeterPanel.h"
#include "frmTQ_Main.h"
#include "frmTQ_PTN.h"
#include "mdlAutoRunApp.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// The window with its modal parts replaced by recorders.
class RecordingMain : public frmTQ_Main
{
public:
    using frmTQ_Main::frmTQ_Main;
    QStringList dialogs;
    int exitQuestions = 0;
    bool exitAnswer = false;
    QStringList errors;
    /// When set, the data-save dialog is filled with these three (Save, Interval, Unit) and
    /// confirmed with its OK button.
    QStringList dataSaveAnswer;
    /// Called with every dialog run, to look into it while it is up.
    std::function<void(QDialog*)> onDialog;

protected:
    int runDialog(QDialog* dialog) override
    {
        const QString name = QString::fromLatin1(dialog->metaObject()->className());
        dialogs << name;
        if (onDialog)
            onDialog(dialog);
        if (name == QStringLiteral("frmTQ_Set_DSave") && dataSaveAnswer.size() == 3) {
            dialog->findChild<QComboBox*>("cmbSave")->setCurrentText(dataSaveAnswer[0]);
            dialog->findChild<QLineEdit*>("txtInterval")->setText(dataSaveAnswer[1]);
            dialog->findChild<QComboBox*>("cmbUnit")->setCurrentText(dataSaveAnswer[2]);
            dialog->findChild<QPushButton*>("btnOK")->click();
            return dialog->result();
        }
        return QDialog::Rejected;
    }
    bool askExit() override
    {
        ++exitQuestions;
        return exitAnswer;
    }
    void showError(const QString& text) override { errors << text; }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lockBlocksEntries_data();
    void lockBlocksEntries();
    void lockedCloseBoxDoesNothing();
    void exitQuestion_data();
    void exitQuestion();
    void onlineAndOfflineEnabling();
    void portCaptionsFollowThePort();
    void onlineWindowsOpenOnlineOnly_data();
    void onlineWindowsOpenOnlineOnly();
    void launcherButtonsRunTheirEntries();
    void shellEntries_data();
    void shellEntries();
    void graphViewerSharesTheSettingsFolder_data();
    void graphViewerSharesTheSettingsFolder();
    void patternFileOpensTheEditor_data();
    void patternFileOpensTheEditor();
    void helpAndManualShipWithThePrograms();
    void dataSaveFrameStartsAndStops();
    void dataSaveSettingUpdatesTheFrame();
    void dataSaveErrorSharesPanel4_data();
    void dataSaveErrorSharesPanel4();
    void reconnectKeepsPortCommandAndRecording_data();
    void reconnectKeepsPortCommandAndRecording();

private:
    QAction* action(const QString& name) { return m_window->findChild<QAction*>(name); }
    // What an entry did: dialogs opened, desktop calls, port opens, exit questions, view shown.
    QString effect();

    QLabel* label(const char* name) { return m_window->findChild<QLabel*>(name); }
    QPushButton* saveButton() { return m_window->findChild<QPushButton*>("btnDSave_Start"); }

    /// A portable application folder: the programs and their settings side by side.
    void initAppDir() { AppDir::init(m_dir.path(), QString(), m_home.path()); }

    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    FakeSerialPort* m_port = nullptr;
    RecordingMain* m_window = nullptr;
    QStringList m_desktop;
    mdlAutoRunApp::Desktop m_savedDesktop;
};

void TestMainWindow::initTestCase()
{
    initAppDir();
    // The default data folder lives under the home folder; keep it out of the real one.
    qputenv("HOME", m_home.path().toLocal8Bit());
    m_savedDesktop = mdlAutoRunApp::desktop();
}

void TestMainWindow::init()
{
    // What the help, manual and viewer entries open, as the installation ships it.
    QVERIFY(QDir(m_dir.path()).mkpath("Help"));
    writeFileBytes(m_dir.filePath("Help/TQ RM.html"), "<h1>TQ</h1>");
    writeFileBytes(m_dir.filePath("TQ_ENG.pdf"), "%PDF-1.4");
    writeFileBytes(m_dir.filePath("TQ_GView"), "#!/bin/sh\n");
    QVERIFY(
        QFile::setPermissions(m_dir.filePath("TQ_GView"),
                              QFile::permissions(m_dir.filePath("TQ_GView")) | QFile::ExeOwner));
    m_desktop.clear();
    mdlAutoRunApp::desktop().openDocument = [this](const QString& d) {
        m_desktop << "open " + QFileInfo(d).fileName();
        return true;
    };
    mdlAutoRunApp::desktop().startProgram = [this](const QString& p, const QStringList& a) {
        m_desktop << "start " + QFileInfo(p).fileName() + " " + a.join(' ');
        return true;
    };
    mdlAutoRunApp::desktop().chooseProgram = [this](QWidget*, const QString& d) {
        m_desktop << "choose " + QFileInfo(d).fileName();
        return QStringLiteral("/usr/bin/viewer");
    };
    m_port = new FakeSerialPort;
    m_window = new RecordingMain(m_port);
    m_port->setParent(m_window);
    m_window->show();
}

void TestMainWindow::cleanup()
{
    delete m_window;
    m_window = nullptr;
    mdlAutoRunApp::desktop() = m_savedDesktop;
    initAppDir();
}

QString TestMainWindow::effect()
{
    QStringList seen = m_window->dialogs + m_desktop;
    if (m_port->calls.contains("open"))
        seen << "port open";
    if (m_window->exitQuestions)
        seen << "exit question";
    if (auto* view = m_window->findChild<QWidget*>("picComm"); view && view->isVisible())
        seen << "comm view";
    return seen.join(", ");
}

void TestMainWindow::lockBlocksEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("unlockedEffect");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("Usable Meter") << "mSetMulti"
                                  << "frmTQ_SetEnv" << true;
    QTest::newRow("Data Save Setting") << "mSetDSave"
                                       << "frmTQ_Set_DSave" << true;
    QTest::newRow("Port Setting") << "mSetPort"
                                  << "frmTQ_SetPort" << true;
    QTest::newRow("Port Open F5") << "mSetPortOpen"
                                  << "port open" << true;
    QTest::newRow("Quit") << "mSetQuit"
                          << "exit question" << true;
    QTest::newRow("Pattern F4") << "mProgramPattern"
                                << "frmTQ_PTN" << true;
    QTest::newRow("Help F1") << "mHelpHelp"
                             << "open TQ RM.html" << true;
    QTest::newRow("Graph Viewer F9") << "mHelpGView"
                                     << "start TQ_GView " << true;
    QTest::newRow("About") << "mHelpAbout"
                           << "frmTQ_About" << false;
    QTest::newRow("Manual F2") << "mHelpWK_M"
                               << "open TQ_ENG.pdf" << false;
    QTest::newRow("Comm Data View F12") << "mHelpCommDataView"
                                        << "comm view" << false;
    QTest::newRow("Change Password") << "mSetPassword"
                                     << "frmTQ_PassMdy" << false;
}

void TestMainWindow::lockBlocksEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, unlockedEffect);
    QFETCH(bool, blocked);
    QVERIFY(action(entry));
    m_window->lock()->lock();
    action(entry)->trigger();
    QCOMPARE(effect(), blocked ? QString() : unlockedEffect);

    cleanup();
    init();
    action(entry)->trigger();
    QCOMPARE(effect(), unlockedEffect);
}

void TestMainWindow::lockedCloseBoxDoesNothing()
{
    QPushButton* lockButton = m_window->findChild<QPushButton*>("btnLock");
    QCOMPARE(lockButton->text(), QString("Lock ON"));
    lockButton->click();
    QVERIFY(m_window->lock()->isLocked());
    QCOMPARE(lockButton->text(), QString("Lock OFF"));
    QCOMPARE(action("mSetLock")->text(), QString("&Lock OFF"));
    QVERIFY(!m_window->close());
    QCOMPARE(m_window->exitQuestions, 0);
    QVERIFY(m_window->isVisible());
    // Unlocking goes through the password dialog, which the recorder cancels.
    lockButton->click();
    QCOMPARE(m_window->dialogs, QStringList{"frmTQ_PassChk"});
    QVERIFY(m_window->lock()->isLocked());
}

void TestMainWindow::exitQuestion_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("No keeps running") << false;
    QTest::newRow("Yes closes the port") << true;
}

void TestMainWindow::exitQuestion()
{
    QFETCH(bool, answer);
    QString error;
    QVERIFY(m_window->engine()->openPort(&error));
    m_window->exitAnswer = answer;
    QCOMPARE(m_window->close(), answer);
    QCOMPARE(m_window->exitQuestions, 1);
    QCOMPARE(m_port->isOpen(), !answer);
}

void TestMainWindow::onlineAndOfflineEnabling()
{
    auto* panel = m_window->findChild<QWidget*>("picSingle");
    auto launch = [this](int i) {
        return m_window->findChild<QPushButton*>(QStringLiteral("btnMenu(%1)").arg(i));
    };
    QVERIFY(!action("mOnlineMulti")->isEnabled());
    QVERIFY(!launch(4)->isEnabled());
    QVERIFY(action("mSetMulti")->isEnabled());
    QVERIFY(launch(2)->isEnabled());
    QVERIFY(!panel->isVisible());

    m_window->SetOnline(true);
    for (const char* name : {"mOnlineMulti", "mOnlineTMon", "mOnlineParameter"})
        QVERIFY2(action(name)->isEnabled(), name);
    for (int i : {4, 11, 5})
        QVERIFY(launch(i)->isEnabled());
    QVERIFY(!action("mSetMulti")->isEnabled());
    QVERIFY(!action("mSetPort")->isEnabled());
    QVERIFY(!launch(0)->isEnabled());
    QVERIFY(!launch(2)->isEnabled());
    QVERIFY(panel->isVisible());

    m_window->SetOnline(false);
    QVERIFY(!action("mOnlineParameter")->isEnabled());
    QVERIFY(action("mSetPort")->isEnabled());
    QVERIFY(!panel->isVisible());
}

void TestMainWindow::portCaptionsFollowThePort()
{
    QCOMPARE(m_window->statusPanel(3), QString("CLOSE"));
    QCOMPARE(m_window->statusPanel(1), QString("COM1"));
    QCOMPARE(m_window->statusPanel(2), QString("9600,N,8,1"));
    QCOMPARE(m_window->statusPanel(5), QString("STD"));
    action("mSetPortOpen")->trigger();
    QCOMPARE(m_window->statusPanel(3), QString("OPEN"));
    QCOMPARE(m_window->statusPanel(4), QString("Connection checking ..."));
    QCOMPARE(action("mSetPortOpen")->text(), QString("&Port Close"));
    QCOMPARE(m_window->findChild<QPushButton*>("btnMenu(3)")->text(), QString("Port Close"));
    action("mSetPortOpen")->trigger(); // no meter selected yet: closes at once
    QCOMPARE(m_window->statusPanel(3), QString("CLOSE"));
    QCOMPARE(action("mSetPortOpen")->text(), QString("&Port Open"));

    m_port->nextOpenResult = {SerialPortInterface::OpenError::InvalidPort, "No such device"};
    action("mSetPortOpen")->trigger();
    QCOMPARE(m_window->errors, QStringList{"No such device"});
    QCOMPARE(action("mSetPortOpen")->text(), QString("&Port Open"));
}

void TestMainWindow::onlineWindowsOpenOnlineOnly_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("window");
    QTest::newRow("Parameter") << "mOnlineParameter" << 5 << int(Qt::Key_F8) << "frmTQ_Parameter";
    QTest::newRow("Multi-Control") << "mOnlineMulti" << 4 << int(Qt::Key_F6) << "frmTQ_Multi";
    QTest::newRow("Multi-Monitoring") << "mOnlineTMon" << 11 << int(Qt::Key_F7) << "frmTQ_TMon";
}

void TestMainWindow::onlineWindowsOpenOnlineOnly()
{
    QFETCH(QString, entry);
    QFETCH(int, button);
    QFETCH(int, key);
    QFETCH(QString, window);
    QAction* menuEntry = action(entry);
    QCOMPARE(menuEntry->shortcut(), QKeySequence(key));
    auto* launcher = m_window->findChild<QPushButton*>(QStringLiteral("btnMenu(%1)").arg(button));
    menuEntry->trigger();
    launcher->click();
    QCOMPARE(m_window->dialogs, QStringList());

    m_window->SetOnline(true);
    m_window->lock()->lock();
    menuEntry->trigger();
    QCOMPARE(m_window->dialogs, QStringList());
    m_window->lock()->unlock();
    menuEntry->trigger();
    launcher->click();
    QCOMPARE(m_window->dialogs, (QStringList{window, window}));
    if (window == QLatin1String("frmTQ_Parameter")) {
        // The screen asked for the parameter read and, closed, gave up its claim on the link.
        QCOMPARE(m_window->engine()->state().pendingKind, 21);
        QVERIFY(!m_window->engine()->state().waitingWindow);
    }
}

void TestMainWindow::launcherButtonsRunTheirEntries()
{
    m_window->findChild<QPushButton*>("btnMenu(2)")->click();
    m_window->findChild<QPushButton*>("btnMenu(6)")->click();
    m_window->findChild<QPushButton*>("btnMenu(8)")->click();
    QCOMPARE(m_window->dialogs, (QStringList{"frmTQ_SetPort", "frmTQ_About"}));
    QCOMPARE(m_desktop, QStringList{"open TQ_ENG.pdf"});
    m_window->lock()->lock();
    m_window->findChild<QPushButton*>("btnMenu(0)")->click();
    QCOMPARE(m_window->dialogs.size(), 2);
}

void TestMainWindow::shellEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<QStringList>("calls");
    const QString dir = m_dir.path() + "/";
    QTest::newRow("manual") << "mHelpWK_M"
                            << "TQ_ENG.pdf" << true << true << QStringList{"open TQ_ENG.pdf"};
    QTest::newRow("manual the desktop cannot open")
        << "mHelpWK_M"
        << "TQ_ENG.pdf" << true << false
        << QStringList{"open TQ_ENG.pdf", "choose TQ_ENG.pdf",
                       "start viewer " + dir + "TQ_ENG.pdf"};
    // The desktop would report success for a missing file: it is never asked.
    QTest::newRow("missing manual")
        << "mHelpWK_M"
        << "TQ_ENG.pdf" << false << true
        << QStringList{"choose TQ_ENG.pdf", "start viewer " + dir + "TQ_ENG.pdf"};
    QTest::newRow("missing help") << "mHelpHelp"
                                  << "Help/TQ RM.html" << false << true
                                  << QStringList{"choose TQ RM.html",
                                                 "start viewer " + dir + "Help/TQ RM.html"};
}

void TestMainWindow::shellEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(bool, present);
    QFETCH(bool, desktopOpens);
    QFETCH(QStringList, calls);
    if (!present)
        QVERIFY(QFile::remove(m_dir.filePath(file)));
    mdlAutoRunApp::desktop().openDocument = [this, desktopOpens](const QString& d) {
        m_desktop << "open " + QFileInfo(d).fileName();
        return desktopOpens;
    };
    action(entry)->trigger();
    QCOMPARE(m_desktop, calls);
}

void TestMainWindow::graphViewerSharesTheSettingsFolder_data()
{
    QTest::addColumn<bool>("appDirGiven");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QStringList>("calls");
    const QString viewer = m_dir.path() + "/TQ_GView";
    const QString settings = m_dir.path() + "/line2";
    QTest::newRow("without --appdir") << false << true << true << QStringList{"start TQ_GView "};
    QTest::newRow("with --appdir")
        << true << true << true << QStringList{"start TQ_GView --appdir " + settings};
    // What the entry did before: the plain start, then the user's choice of a program.
    QTest::newRow("with --appdir, the start fails")
        << true << true << false
        << QStringList{"start TQ_GView --appdir " + settings, "start TQ_GView ", "choose TQ_GView",
                       "start viewer " + viewer};
    QTest::newRow("missing viewer, with --appdir")
        << true << false << true << QStringList{"choose TQ_GView", "start viewer " + viewer};
    QTest::newRow("missing viewer, without --appdir")
        << false << false << true << QStringList{"choose TQ_GView", "start viewer " + viewer};
}

void TestMainWindow::graphViewerSharesTheSettingsFolder()
{
    QFETCH(bool, appDirGiven);
    QFETCH(bool, present);
    QFETCH(bool, starts);
    QFETCH(QStringList, calls);
    // The viewer is the one beside TQ, wherever the settings are kept.
    AppDir::init(m_dir.path(), appDirGiven ? m_dir.path() + "/line2" : QString(), m_home.path());
    if (!present)
        QVERIFY(QFile::remove(m_dir.filePath("TQ_GView")));
    mdlAutoRunApp::desktop().startProgram = [this, starts](const QString& p, const QStringList& a) {
        m_desktop << "start " + QFileInfo(p).fileName() + " " + a.join(' ');
        return starts;
    };
    action("mHelpGView")->trigger();
    QCOMPARE(m_desktop, calls);
}

void TestMainWindow::patternFileOpensTheEditor_data()
{
    QTest::addColumn<QByteArray>("content"); // "pattern" for a saved pattern, "-" for none
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("startSv"); // the table's SSV while the editor is up
    QTest::addColumn<QString>("message");
    QTest::newRow("a pattern file") << QByteArray("pattern") << false << "150"
                                    << "";
    QTest::newRow("not a pattern file") << QByteArray("{\"format\":\"other\"}") << false << "-200"
                                        << "File Open Fail.";
    QTest::newRow("missing file") << QByteArray("-") << false << "-200"
                                  << "File Open Fail.";
    QTest::newRow("panel locked") << QByteArray("pattern") << true << ""
                                  << "";
}

void TestMainWindow::patternFileOpensTheEditor()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, locked);
    QFETCH(QString, startSv);
    QFETCH(QString, message);
    const QString path = m_dir.filePath("Ramp 1.TQP");
    if (content == "pattern") {
        PatternTable pattern;
        pattern.setText(3, "150");
        pattern.setText(4, "300");
        pattern.setText(5, "20");
        QVERIFY(PatternFile::SavePattern(path, pattern));
    } else if (content != "-") {
        writeFileBytes(path, content);
    }
    if (locked)
        m_window->lock()->lock();

    QString fileName;
    QString shownMessage;
    QString tableStartSv;
    m_window->onDialog = [&](QDialog* dialog) {
        auto* editor = qobject_cast<frmTQ_PTN*>(dialog);
        QVERIFY(editor);
        fileName = editor->fileName();
        shownMessage = editor->message();
        tableStartSv = m_window->engine()->pattern().text(3);
    };
    m_window->openPatternFile(path);
    if (locked) {
        QCOMPARE(m_window->dialogs, QStringList{});
        return;
    }
    QCOMPARE(m_window->dialogs, QStringList{"frmTQ_PTN"});
    // Kept for Save, loaded or not, as the Open button does.
    QCOMPARE(fileName, path);
    QCOMPARE(tableStartSv, startSv);
    QCOMPARE(shownMessage, message);
}

void TestMainWindow::helpAndManualShipWithThePrograms()
{
    // What "Help", "TQ Manual" and the viewer's Help open is built next to the executables.
    const QDir bin(QCoreApplication::applicationDirPath());
    QVERIFY(readFileBytes(bin.filePath("TQ_ENG.pdf")).startsWith("%PDF"));
    for (const char* page : {"Help/TQ RM.html", "Help/TQ RM_GView.html"})
        QVERIFY2(readFileBytes(bin.filePath(page)).contains("<h1>"), page);
}

void TestMainWindow::dataSaveFrameStartsAndStops()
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

void TestMainWindow::dataSaveSettingUpdatesTheFrame()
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

void TestMainWindow::dataSaveErrorSharesPanel4_data()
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

void TestMainWindow::dataSaveErrorSharesPanel4()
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

void TestMainWindow::reconnectKeepsPortCommandAndRecording_data()
{
    QTest::addColumn<bool>("cancel"); // the offline command while the device is away
    QTest::newRow("device back") << false;
    QTest::newRow("offline command while waiting") << true;
}

// Recording that ran when the port was lost starts again once the reconnect is online; while
// the link waits, the port command reads "Port Close" and going offline with it ends the wait
// and the recording for good.
void TestMainWindow::reconnectKeepsPortCommandAndRecording()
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

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
