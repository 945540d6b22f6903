// The main window's shell: which entries the panel lock blocks, online and offline enabling,
// the exit question, the port captions, the online windows, the launcher buttons, the help,
// manual and viewer entries, and opening a pattern file.
#include "MainWindowFixture.h"
#include "PanelLock.h"
#include "PatternFile.h"
#include "frmTQ_PTN.h"

// Qt Test fixture for the main window's shell: each private slot is one test, and the three
// one-line slots hand QtTest's per-case and per-test hooks to the fixture's setUpCase, setUp and
// tearDown, so every test and every data row starts on a freshly built window.
class TestMainWindow : public QObject, public MainWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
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

private:
    // What an entry did: dialogs opened, desktop calls, port opens, exit questions, view shown.
    QString effect();
};

// Returns one comma-joined record of what an entry did: dialog names, then desktop calls, then any
// port open, exit question or visible comm view, in that fixed order; an entry that did nothing
// yields an empty string, which the blocked rows compare against.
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

// Each row names a menu action, the exact effect() text it gives while unlocked, and whether a
// locked panel suppresses it; the Graph Viewer text ends in a space because the recorded start
// joins an empty argument list after "start TQ_GView ".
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
    // Each row runs twice: first with the panel locked, then on a rebuilt unlocked window, so the
    // same entry is measured both ways.
    QFETCH(QString, entry);
    QFETCH(QString, unlockedEffect);
    QFETCH(bool, blocked);
    // Checked first so a misspelled action name fails the row instead of dereferencing null.
    QVERIFY(action(entry));
    m_window->lock()->lock();
    action(entry)->trigger();
    QCOMPARE(effect(), blocked ? QString() : unlockedEffect);

    // Calling cleanup and init by hand rebuilds the window unlocked with empty records inside the
    // same row; QtTest still calls cleanup afterwards, which tears this second window down.
    cleanup();
    init();
    action(entry)->trigger();
    QCOMPARE(effect(), unlockedEffect);
}

// The lock button's caption names what the next click does: "Lock ON" while unlocked, "Lock OFF"
// once locked, and the menu entry mirrors it with an accelerator.
void TestMainWindow::lockedCloseBoxDoesNothing()
{
    QPushButton* lockButton = m_window->findChild<QPushButton*>("btnLock");
    QCOMPARE(lockButton->text(), QString("Lock ON"));
    lockButton->click();
    QVERIFY(m_window->lock()->isLocked());
    QCOMPARE(lockButton->text(), QString("Lock OFF"));
    QCOMPARE(action("mSetLock")->text(), QString("&Lock OFF"));
    // While locked, close() is refused outright: no exit question is counted and the window stays
    // shown.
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

// The port is opened first so the No row can show that refusing the exit leaves it open; the
// question is asked exactly once whichever answer the recorder gives.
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
    // picSingle is the single-meter panel, shown only while online; launch(i) looks up the
    // launcher button named "btnMenu(i)".
    auto* panel = m_window->findChild<QWidget*>("picSingle");
    auto launch = [this](int i) {
        return m_window->findChild<QPushButton*>(QStringLiteral("btnMenu(%1)").arg(i));
    };
    QVERIFY(!action("mOnlineMulti")->isEnabled());
    QVERIFY(!launch(4)->isEnabled());
    QVERIFY(action("mSetMulti")->isEnabled());
    QVERIFY(launch(2)->isEnabled());
    QVERIFY(!panel->isVisible());

    // Going online enables the three online windows and their launchers (4, 11 and 5, as in the
    // online-window rows) and disables the setup entries and launchers 0 and 2.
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
    // Status panels: 1 shows the port name, 2 its line settings, 3 OPEN or CLOSE, 5 "STD"; 4 is
    // the message panel.
    QCOMPARE(m_window->statusPanel(3), QString("CLOSE"));
    QCOMPARE(m_window->statusPanel(1), QString("COM1"));
    QCOMPARE(m_window->statusPanel(2), QString("9600,N,8,1"));
    QCOMPARE(m_window->statusPanel(5), QString("STD"));
    // Opening flips both the menu text and launcher 3 to "Port Close" and puts "Connection
    // checking ..." in panel 4.
    action("mSetPortOpen")->trigger();
    QCOMPARE(m_window->statusPanel(3), QString("OPEN"));
    QCOMPARE(m_window->statusPanel(4), QString("Connection checking ..."));
    QCOMPARE(action("mSetPortOpen")->text(), QString("&Port Close"));
    QCOMPARE(m_window->findChild<QPushButton*>("btnMenu(3)")->text(), QString("Port Close"));
    action("mSetPortOpen")->trigger(); // no meter selected yet: closes at once
    QCOMPARE(m_window->statusPanel(3), QString("CLOSE"));
    QCOMPARE(action("mSetPortOpen")->text(), QString("&Port Open"));

    // Makes the next open fail; its message goes to the window's error list and the command keeps
    // reading "Port Open".
    m_port->nextOpenResult = {SerialPortInterface::OpenError::InvalidPort, "No such device"};
    action("mSetPortOpen")->trigger();
    QCOMPARE(m_window->errors, QStringList{"No such device"});
    QCOMPARE(action("mSetPortOpen")->text(), QString("&Port Open"));
}

void TestMainWindow::onlineWindowsOpenOnlineOnly_data()
{
    // The key is stored as an int so it can build the expected QKeySequence; the button is the
    // launcher's index in "btnMenu(n)".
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
    // Offline, neither the menu entry nor its launcher opens anything.
    menuEntry->trigger();
    launcher->click();
    QCOMPARE(m_window->dialogs, QStringList());

    QVERIFY(openOnline());
    // Both are looked up again after openOnline, so the checks below act on the window it leaves.
    menuEntry = action(entry);
    launcher = m_window->findChild<QPushButton*>(QStringLiteral("btnMenu(%1)").arg(button));
    // Online but locked still blocks the entry.
    m_window->lock()->lock();
    menuEntry->trigger();
    QCOMPARE(m_window->dialogs, QStringList());
    m_window->lock()->unlock();
    QList<int> pendingWhileUp;
    // Records the link's pending request kind at the moment each dialog is up, once per opening.
    m_window->onDialog = [&](QDialog*) {
        pendingWhileUp << m_window->engine()->state().pendingKind;
    };
    menuEntry->trigger();
    launcher->click();
    // Menu entry and launcher each open the window once, so its name appears twice.
    QCOMPARE(m_window->dialogs, (QStringList{window, window}));
    if (window == QLatin1String("frmTQ_Parameter")) {
        // The screen asked for the parameter read and, closed, gave up its claim on the link.
        QCOMPARE(pendingWhileUp, (QList<int>{21, 21}));
        QVERIFY(!m_window->engine()->state().waitingWindow);
    }
}

void TestMainWindow::launcherButtonsRunTheirEntries()
{
    // Launchers 2, 6 and 8 run Port Setting, About and the manual: two dialogs plus one desktop
    // open.
    m_window->findChild<QPushButton*>("btnMenu(2)")->click();
    m_window->findChild<QPushButton*>("btnMenu(6)")->click();
    m_window->findChild<QPushButton*>("btnMenu(8)")->click();
    QCOMPARE(m_window->dialogs, (QStringList{"frmTQ_SetPort", "frmTQ_About"}));
    QCOMPARE(m_desktop, QStringList{"open TQ_ENG.pdf"});
    // Locked, launcher 0 opens nothing, so the dialog count stays at two.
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
    // The fallback viewer is started with the full path, so expected calls carry the folder
    // prefix.
    const QString dir = m_dir.path() + "/";
    QTest::newRow("manual") << "mHelpWK_M"
                            << "TQ_ENG.pdf" << true << true << QStringList{"open TQ_ENG.pdf"};
    // The desktop refuses the manual, so the user picks a viewer by file name and it is started on
    // the full path.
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
    // The chooser is told only the page name, while the viewer gets the path under Help/.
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
    // QVERIFY makes the row fail if the fixture did not ship the file it is meant to remove.
    if (!present)
        QVERIFY(QFile::remove(m_dir.filePath(file)));
    // Stands in for the desktop: logs the file name and reports the row's success or failure.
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
    // The viewer expected is always the one in the program folder; settings is the separate folder
    // passed after --appdir.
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
    // Logs the program's file name and its arguments joined by spaces; with none the text ends in
    // "TQ_GView ".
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
    // A saved pattern with 150 in cell 3 shows 150 as SSV; the bad and missing rows expect "-200"
    // and the failure message; the locked row opens no editor, so its SSV is never read.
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
    // Saves a real pattern with cells 3, 4 and 5 set to 150, 300 and 20.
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
    // Everything is read while the editor is up, since that is the state the user sees.
    m_window->onDialog = [&](QDialog* dialog) {
        auto* editor = qobject_cast<frmTQ_PTN*>(dialog);
        QVERIFY(editor);
        fileName = editor->fileName();
        shownMessage = editor->message();
        tableStartSv = m_window->engine()->pattern().text(3);
    };
    m_window->openPatternFile(path);
    // Locked: no editor opens and the captures stay empty, so nothing else is compared.
    if (locked) {
        QCOMPARE(m_window->dialogs, QStringList{});
        return;
    }
    QCOMPARE(m_window->dialogs, QStringList{"frmTQ_PTN"});
    // Kept for Save only when it loaded: a Save must never overwrite a file that failed to open.
    QCOMPARE(fileName, message.isEmpty() ? path : QString());
    QCOMPARE(tableStartSv, startSv);
    QCOMPARE(shownMessage, message);
}

void TestMainWindow::helpAndManualShipWithThePrograms()
{
    // What "Help", "TQ Manual" and the viewer's Help open is built next to the executables.
    const QDir bin(QCoreApplication::applicationDirPath());
    // A file beginning with "%PDF" is taken as a real PDF rather than an empty placeholder.
    QVERIFY(readFileBytes(bin.filePath("TQ_ENG.pdf")).startsWith("%PDF"));
    // Each help page must contain an h1 heading; the page name is printed if it does not.
    for (const char* page : {"Help/TQ RM.html", "Help/TQ RM_GView.html"})
        QVERIFY2(readFileBytes(bin.filePath(page)).contains("<h1>"), page);
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
