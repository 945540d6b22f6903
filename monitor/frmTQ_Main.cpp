/*
 * Main window that owns the link engine and wires every monitoring view to it. The engine is built
 * over the given serial port or a default one, then the status panels, a centre area and a
 * right-hand column with meter selection, activity lamps and data-save frame are laid out. The
 * centre stacks the product picture, the single-meter panel with its trend graph, and the
 * communication data view in one grid cell. SetOnline decides which of these shows and which menu
 * entries and launcher buttons work. Every menu entry and launcher button goes through runEntry,
 * which refuses entries marked blocked while the panel lock is on. One timer drives both the trend
 * graph and the data recorder.
 */
#include "frmTQ_Main.h"

#include "ActivityLamps.h"
#include "AppDir.h"
#include "ColorValue.h"
#include "CommDataView.h"
#include "DataRecorder.h"
#include "DataSaveFrame.h"
#include "LinkEngine.h"
#include "MeterSelectFrame.h"
#include "PanelLock.h"
#include "ProductPicture.h"
#include "QtSerialPort.h"
#include "SingleMeterPanel.h"
#include "TrendGraph.h"
#include "UsableMeters.h"
#include "frmTQ_About.h"
#include "frmTQ_Multi.h"
#include "frmTQ_PTN.h"
#include "frmTQ_Parameter.h"
#include "frmTQ_PassChk.h"
#include "frmTQ_PassMdy.h"
#include "frmTQ_SetEnv.h"
#include "frmTQ_SetPort.h"
#include "frmTQ_Set_DSave.h"
#include "frmTQ_TMon.h"
#include "mdlAutoRunApp.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

// Without a port from the caller, a real serial port parented to this window is created; tests can
// pass their own port and timers.
frmTQ_Main::frmTQ_Main(SerialPortInterface* port, LinkTimerFactory timers, QWidget* parent)
    : QMainWindow(parent), m_port(port ? port : new QtSerialPort(this))
{
    setObjectName(QStringLiteral("frmTQ_Main"));
    setWindowTitle(frmTQ_About::versionText());
    m_engine = new LinkEngine(m_port, std::move(timers), this);
    m_lock = new PanelLock(this);

    // Start-up: pattern defaults come with the engine; then port settings and usable meters.
    m_engine->loadStartSettings();

    // Status panels are numbered 1 to 5 and stored at index panel - 1, which the panelTextChanged
    // slot and statusPanel rely on; panel 4 is wider and takes the spare width.
    for (int i = 1; i <= 5; ++i) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        label->setText(m_engine->panelText(i));
        label->setMinimumWidth(i == 4 ? 320 : 90);
        statusBar()->addWidget(label, i == 4 ? 1 : 0);
        m_panels << label;
    }

    // The panel is built before the graph because the graph reads its SV, PV and MV values from
    // the panel's child labels.
    m_panel = new SingleMeterPanel(m_engine);
    m_trend = new TrendGraph(m_engine, m_panel);
    m_single = new QWidget;
    auto* single = new QVBoxLayout(m_single);
    single->setContentsMargins(0, 0, 0, 0);
    single->addWidget(m_panel);
    single->addWidget(m_trend, 1);
    m_comm = new CommDataView(m_engine);
    m_comm->setAutoFillBackground(true); // it covers the panel: nothing may show through
    m_comm->hide();
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("picProduct"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setPixmap(ProductPicture::make(QSize(460, 300)));
    auto* centre = new QWidget;
    // All three views share cell (0, 0); visibility decides what shows, with later-added widgets
    // above earlier ones, so the communication view covers both others when visible.
    auto* stack = new QGridLayout(centre);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_picture, 0, 0);
    stack->addWidget(m_single, 0, 0);
    stack->addWidget(m_comm, 0, 0);

    // Start-up: the data-save settings, shown in the "Data Save" frame.
    m_recorder = new DataRecorder(m_engine, &QDateTime::currentDateTime, this);
    m_recorder->LoadSaveSettings();

    m_select = new MeterSelectFrame(m_engine);
    m_lamps = new ActivityLamps(m_engine);
    m_dsave = new DataSaveFrame(m_recorder);
    auto* right = new QVBoxLayout;
    right->addWidget(m_select, 1);
    right->addWidget(m_lamps);
    right->addWidget(m_dsave);

    auto* body = new QWidget;
    auto* layout = new QGridLayout(body);
    layout->addWidget(buildLauncher(), 0, 0);
    layout->addWidget(centre, 0, 1);
    layout->addLayout(right, 0, 2);
    layout->setColumnStretch(1, 1);
    setCentralWidget(body);
    buildMenus();

    // Panel 4 is shared by the link's messages and the recorder's write error: the newest
    // text wins, so no link message is ever held back by an old error.
    connect(m_engine, &LinkEngine::panelTextChanged, this,
            [this](int panel, const QString& text) { m_panels[panel - 1]->setText(text); });
    // A panel command the link refused is told where the link tells of the writes it drops.
    connect(m_panel, &SingleMeterPanel::commandRefused, m_engine, &LinkEngine::noteSendFail);
    connect(m_engine, &LinkEngine::onlineChanged, this, &frmTQ_Main::SetOnline);
    connect(m_engine, &LinkEngine::portOpenChanged, this, &frmTQ_Main::updatePortCaptions);
    connect(m_engine, &LinkEngine::reconnectPendingChanged, this, [this](bool pending) {
        // Cancelled, or the user opened the port anew: recording waits for Save Start again.
        if (!pending)
            m_resumeRecording = false;
        updatePortCaptions();
    });
    connect(m_lock, &PanelLock::lockChanged, this, &frmTQ_Main::updateLockControls);
    connect(m_engine, &LinkEngine::timeMarksReset, m_trend, &TrendGraph::resetSampleTime);
    connect(m_engine, &LinkEngine::timeMarksReset, m_recorder, &DataRecorder::resetStepTime);
    // A recorder write error overwrites panel 4, and clearing it restores the link's current text
    // for that panel rather than an older one.
    connect(m_recorder, &DataRecorder::writeFailed, this,
            [this](const QString& message) { m_panels[3]->setText(message); });
    connect(m_recorder, &DataRecorder::writeErrorCleared, this,
            [this] { m_panels[3]->setText(m_engine->panelText(4)); });
    // Closing the port drops any pending recorder write error from panel 4.
    connect(m_engine, &LinkEngine::portOpenChanged, m_recorder, [this](bool open) {
        if (!open)
            m_recorder->clearWriteError();
    });
    // A newly selected meter gets a cleared chart and a zero count, so its points never join the
    // previous meter's line.
    connect(m_engine, &LinkEngine::selectedMeterChanged, m_trend, [this] {
        m_trend->resetCount();
        m_trend->ClearChart();
    });
    // In program mode the meter's program state, not the operator, starts and stops both the trend
    // graph and the recorder.
    connect(m_panel, &SingleMeterPanel::programModeChanged, m_trend, &TrendGraph::setProgramMode);
    connect(m_panel, &SingleMeterPanel::programRunning, m_trend, &TrendGraph::setRunning);
    connect(m_panel, &SingleMeterPanel::programModeChanged, m_dsave,
            &DataSaveFrame::setProgramMode);
    connect(m_panel, &SingleMeterPanel::programRunning, m_recorder, &DataRecorder::setRunning);

    // The graph step idles while the graph is stopped, so the timer simply runs throughout.
    m_displayGraph = new QTimer(this);
    m_displayGraph->setObjectName(QStringLiteral("tmrDispGraph"));
    m_displayGraph->setInterval(DisplayGraphMs);
    connect(m_displayGraph, &QTimer::timeout, this, &frmTQ_Main::displayGraphTick);
    m_displayGraph->start();

    // The window starts offline: online-only entries disabled, the product picture shown and the
    // panel's refresh stopped.
    updateLockControls();
    updatePortCaptions();
    SetOnline(false);
    resize(1016, 714);
    // Centres the window on the available area of its screen, when it has one.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

frmTQ_Main::~frmTQ_Main()
{
    // closeEvent also runs the close routine; this call covers destruction without an accepted
    // close.
    m_engine->closeRoutine();
}

QString frmTQ_Main::statusPanel(int panel) const
{
    // Panels are 1-based; any number outside 1 to the panel count gives an empty string.
    return panel >= 1 && panel <= m_panels.size() ? m_panels[panel - 1]->text() : QString();
}

// ---- layout ------------------------------------------------------------------------------

QWidget* frmTQ_Main::buildLauncher()
{
    // index is the key into m_launch and the suffix of the button's object name; blocked marks an
    // entry refused while locked.
    struct Button
    {
        int index;
        const char* caption;
        void (frmTQ_Main::*handler)();
        bool blocked;
    };
    struct Group
    {
        const char* title;
        QList<Button> buttons;
    };
    // The indices are not in display order; SetOnline uses 4, 11 and 5 as online-only and 0 and 2
    // as offline-only, and updatePortCaptions renames button 3.
    const QList<Group> groups = {
        {"Setting",
         {{0, "Usable Meter", &frmTQ_Main::usableMeter, true},
          {1, "Save Setting", &frmTQ_Main::dataSaveSetting, true},
          {2, "Port Setting", &frmTQ_Main::portSetting, true},
          {3, "Port Open", &frmTQ_Main::portOpenClose, true}}},
        {"Online",
         {{4, "Multi-Control", &frmTQ_Main::multiControl, true},
          {11, "Multi-Monitoring", &frmTQ_Main::multiMonitoring, true},
          {5, "Parameter", &frmTQ_Main::parameter, true}}},
        {"Program", {{10, "Pattern", &frmTQ_Main::pattern, true}}},
        {"Helper",
         {{6, "About", &frmTQ_Main::about, false},
          {7, "Help", &frmTQ_Main::help, true},
          {8, "TQ Manual", &frmTQ_Main::manual, false},
          {9, "Graph Viewer", &frmTQ_Main::graphViewer, true}}},
    };

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("picMenu"));
    auto* layout = new QVBoxLayout(column);
    m_lockButton = new QPushButton;
    m_lockButton->setObjectName(QStringLiteral("btnLock"));
    m_lockButton->setMinimumHeight(36);
    connect(m_lockButton, &QPushButton::clicked, this, &frmTQ_Main::toggleLock);
    layout->addWidget(m_lockButton);
    for (const Group& group : groups) {
        auto* title = new QLabel(QString::fromLatin1(group.title));
        title->setStyleSheet(QStringLiteral("font-weight: bold; color: #000080;"));
        layout->addSpacing(6);
        layout->addWidget(title);
        for (const Button& b : group.buttons) {
            auto* button = new QPushButton(QString::fromLatin1(b.caption));
            button->setObjectName(QStringLiteral("btnMenu(%1)").arg(b.index));
            button->setMinimumHeight(30);
            // Copied into locals so the lambda captures plain values rather than the temporary
            // group list.
            const auto handler = b.handler;
            const bool blocked = b.blocked;
            connect(button, &QPushButton::clicked, this,
                    [this, handler, blocked] { runEntry(blocked, handler); });
            layout->addWidget(button);
            m_launch[b.index] = button;
        }
    }
    layout->addStretch();
    column->setFixedWidth(150);
    return column;
}

QAction* frmTQ_Main::addEntry(QMenu* menu, const QString& name, const QString& text, bool blocked,
                              void (frmTQ_Main::*handler)(), const QKeySequence& key)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this,
            [this, blocked, handler] { runEntry(blocked, handler); });
    // Actions are kept by object name; SetOnline, updateLockControls and updatePortCaptions look
    // them up by that name.
    m_actions[name] = action;
    return action;
}

void frmTQ_Main::buildMenus()
{
    QMenu* setting = menuBar()->addMenu(tr("&Setting"));
    addEntry(setting, "mSetMulti", tr("Usable &Meter"), true, &frmTQ_Main::usableMeter);
    addEntry(setting, "mSetDSave", tr("&Data Save Setting"), true, &frmTQ_Main::dataSaveSetting);
    setting->addSeparator();
    // The lock entry is not blocked, otherwise a locked panel could never be unlocked; About,
    // Change Password, the manual and the data view stay usable too.
    addEntry(setting, "mSetLock", tr("&Lock ON"), false, &frmTQ_Main::toggleLock);
    addEntry(setting, "mSetPassword", tr("&Change Password"), false, &frmTQ_Main::changePassword);
    setting->addSeparator();
    addEntry(setting, "mSetPort", tr("Port &Setting"), true, &frmTQ_Main::portSetting);
    addEntry(setting, "mSetPortOpen", tr("&Port Open"), true, &frmTQ_Main::portOpenClose,
             Qt::Key_F5);
    setting->addSeparator();
    // Quit is blocked while locked, and closeEvent refuses the close as well, so the window cannot
    // be closed from its title bar either.
    addEntry(setting, "mSetQuit", tr("&Quit"), true, &frmTQ_Main::quit);

    QMenu* online = menuBar()->addMenu(tr("&Online"));
    addEntry(online, "mOnlineMulti", tr("&Multi-Control"), true, &frmTQ_Main::multiControl,
             Qt::Key_F6);
    addEntry(online, "mOnlineTMon", tr("&Multi-Monitoring"), true, &frmTQ_Main::multiMonitoring,
             Qt::Key_F7);
    online->addSeparator();
    addEntry(online, "mOnlineParameter", tr("&Parameter"), true, &frmTQ_Main::parameter,
             Qt::Key_F8);

    QMenu* program = menuBar()->addMenu(tr("&Program"));
    addEntry(program, "mProgramPattern", tr("&Pattern"), true, &frmTQ_Main::pattern, Qt::Key_F4);

    QMenu* helper = menuBar()->addMenu(tr("&Helper"));
    addEntry(helper, "mHelpAbout", tr("&About"), false, &frmTQ_Main::about);
    addEntry(helper, "mHelpHelp", tr("&Help"), true, &frmTQ_Main::help, Qt::Key_F1);
    helper->addSeparator();
    addEntry(helper, "mHelpWK_M", tr("TQ Manual"), false, &frmTQ_Main::manual, Qt::Key_F2);
    helper->addSeparator();
    addEntry(helper, "mHelpGView", tr("&Graph Viewer"), true, &frmTQ_Main::graphViewer, Qt::Key_F9);
    helper->addSeparator();
    addEntry(helper, "mHelpCommDataView", tr("Comm. &Data View"), false, &frmTQ_Main::commDataView,
             Qt::Key_F12);
}

// ---- states ------------------------------------------------------------------------------

void frmTQ_Main::SetOnline(bool online)
{
    // Online-only windows are enabled only online; the meter list and port settings only offline,
    // so they never change under a running link.
    for (const char* name : {"mOnlineMulti", "mOnlineTMon", "mOnlineParameter"})
        m_actions[QString::fromLatin1(name)]->setEnabled(online);
    for (int i : {4, 11, 5})
        m_launch[i]->setEnabled(online);
    for (const char* name : {"mSetMulti", "mSetPort"})
        m_actions[QString::fromLatin1(name)]->setEnabled(!online);
    for (int i : {0, 2})
        m_launch[i]->setEnabled(!online);
    // Offline stops the recording (the data-save frame below); a loss that will be
    // reconnected only pauses it.
    if (!online)
        m_resumeRecording = m_engine->isReconnectPending() && m_recorder->isRunning();
    if (online) {
        // A fresh line starts with a stopped, empty graph.
        m_trend->setRunning(false);
        m_trend->resetCount();
        m_trend->ClearChart();
    }
    m_dsave->setOnline(online);
    m_single->setVisible(online);
    m_picture->setVisible(!online);
    m_panel->setRunning(online);
    if (online)
        m_select->rebuild();
    // std::exchange reads and clears the flag in one step, so the recording resumes once per
    // reconnect and never again on a later online change.
    if (online && std::exchange(m_resumeRecording, false))
        resumeRecording();
}

void frmTQ_Main::resumeRecording()
{
    // As the operator's own Save Start, so the frame's caption and its rules (saving
    // disabled, program mode in charge) hold as they do for a click.
    auto* start = m_dsave->findChild<QPushButton*>(QStringLiteral("btnDSave_Start"));
    // Clicks only when the button reads "Save Start", so a recording that is already running is
    // not toggled off.
    if (start && start->text() == QLatin1String("Save Start"))
        start->click();
}

void frmTQ_Main::updateLockControls()
{
    const bool locked = m_lock->isLocked();
    m_actions["mSetLock"]->setText(PanelLock::menuText(locked));
    m_lockButton->setText(PanelLock::buttonText(locked));
    m_lockButton->setStyleSheet(
        QStringLiteral("background-color: %1;")
            .arg(ColorValue::toColor(PanelLock::buttonColor(locked)).name()));
}

void frmTQ_Main::updatePortCaptions()
{
    // While a lost port is awaited the command reads "Port Close": it is how the user goes
    // offline on purpose and stops the wait.
    const bool open = m_engine->isPortOpen() || m_engine->isReconnectPending();
    m_actions["mSetPortOpen"]->setText(open ? tr("&Port Close") : tr("&Port Open"));
    m_launch[3]->setText(open ? tr("Port Close") : tr("Port Open"));
}

void frmTQ_Main::displayGraphTick()
{
    // Graph first, then recorder, on every tick; each decides for itself whether a sample is due.
    m_trend->GraphSample();
    m_recorder->RecordStep();
}

// ---- dispatch ----------------------------------------------------------------------------

void frmTQ_Main::runEntry(bool blocked, void (frmTQ_Main::*handler)())
{
    // The lock is checked inside each entry, so menu, key and button are refused alike.
    if (blocked && m_lock->isLocked())
        return;
    (this->*handler)();
}

// Every dialog runs modally through this one call, so the code shown here opens and closes each
// one the same way.
int frmTQ_Main::runDialog(QDialog* dialog)
{
    return dialog->exec();
}

bool frmTQ_Main::askExit()
{
    return QMessageBox::question(this, tr("Confirm"), tr("Exit ?"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void frmTQ_Main::showError(const QString& text)
{
    QMessageBox::critical(this, windowTitle(), text);
}

void frmTQ_Main::closeEvent(QCloseEvent* event)
{
    // A locked window refuses to close without asking; otherwise the user must confirm before the
    // link is shut down.
    if (m_lock->isLocked() || !askExit()) {
        event->ignore();
        return;
    }
    m_engine->closeRoutine();
    event->accept();
}

void frmTQ_Main::usableMeter()
{
    frmTQ_SetEnv dialog(this);
    if (runDialog(&dialog) != QDialog::Accepted)
        return;
    // The meter list and the communication counters are rebuilt so both show the new set of usable
    // meters.
    m_engine->applyUsableDialog(dialog.usableList());
    m_select->rebuild();
    m_comm->rebuildCounters();
}

void frmTQ_Main::dataSaveSetting()
{
    frmTQ_Set_DSave dialog(m_recorder->settings(), this);
    if (runDialog(&dialog) != QDialog::Accepted)
        return;
    // The running flag is kept: recording goes on (or resumes) with the new settings.
    m_recorder->setSettings(dialog.settings());
    // New settings may cure a failed write, so the old error is cleared from panel 4.
    m_recorder->clearWriteError();
    m_dsave->showSettings();
}

void frmTQ_Main::portSetting()
{
    frmTQ_SetPort dialog(m_engine->portSettings(), m_engine->linkOptions(), this);
    if (runDialog(&dialog) != QDialog::Accepted)
        return;
    m_engine->setPortSettings(dialog.settings());
    m_engine->setLinkOptions(dialog.options());
}

void frmTQ_Main::portOpenClose()
{
    // One command, three cases: an open port closes, a pending reconnect is cancelled, otherwise
    // the port is opened and any error is shown.
    if (m_engine->isPortOpen()) {
        m_engine->closePort();
        return;
    }
    if (m_engine->isReconnectPending()) {
        m_engine->cancelReconnect();
        return;
    }
    QString error;
    if (!m_engine->openPort(&error))
        showError(error);
    // The meter list is rebuilt whether or not opening succeeded.
    m_select->rebuild();
}

void frmTQ_Main::toggleLock()
{
    if (!m_lock->isLocked()) {
        m_lock->lock();
        return;
    }
    // Locking needs no password; unlocking only follows an accepted password check.
    frmTQ_PassChk dialog(PasswordStore(), this);
    if (runDialog(&dialog) == QDialog::Accepted)
        m_lock->unlock();
}

void frmTQ_Main::changePassword()
{
    frmTQ_PassMdy dialog(PasswordStore(), this);
    runDialog(&dialog);
}

void frmTQ_Main::quit()
{
    close();
}

void frmTQ_Main::about()
{
    frmTQ_About dialog(this);
    runDialog(&dialog);
}

void frmTQ_Main::help()
{
    mdlAutoRunApp::open(AppDir::sharedFilePath(QStringLiteral("Help/TQ RM.html")), this);
}

void frmTQ_Main::manual()
{
    mdlAutoRunApp::open(AppDir::sharedFilePath(QStringLiteral("TQ_ENG.pdf")), this);
}

void frmTQ_Main::graphViewer()
{
    // The viewer beside this program; given --appdir, TQ's settings folder is passed on, so
    // both keep the same settings.
    const QString viewer = AppDir::programDir() + QStringLiteral("/TQ_GView");
    const QString settings = AppDir::appDirOption();
    const QFileInfo info(viewer);
    // The viewer is started directly with the settings folder only when --appdir was given, the
    // file is executable and the start succeeds; any other case opens the path as a document.
    if (!settings.isEmpty() && info.isFile() && info.isExecutable() &&
        mdlAutoRunApp::desktop().startProgram(viewer, {QStringLiteral("--appdir"), settings}))
        return;
    mdlAutoRunApp::open(viewer, this);
}

void frmTQ_Main::commDataView()
{
    // Toggles the data view; raising it keeps it above the panel and picture in the shared grid
    // cell.
    m_comm->setVisible(!m_comm->isVisible());
    if (m_comm->isVisible())
        m_comm->raise();
}

void frmTQ_Main::parameter()
{
    // Only reachable while online: SetOnline enables the entry and its button.
    frmTQ_Parameter screen(m_engine, m_select->selectedText(), this);
    runDialog(&screen);
}

void frmTQ_Main::pattern()
{
    // Offline too: patterns are edited and kept in files without a meter; the transfer
    // buttons follow the port.
    frmTQ_PTN editor(m_engine, this);
    runDialog(&editor);
}

void frmTQ_Main::openPatternFile(const QString& path)
{
    // Refused while the panel is locked, as the menu entry is.
    if (m_lock->isLocked())
        return;
    frmTQ_PTN editor(m_engine, this);
    // The file is loaded before the editor is shown, so it opens with that pattern.
    editor.openFile(path);
    runDialog(&editor);
}

void frmTQ_Main::multiControl()
{
    // Only reachable while online: SetOnline enables the entry and its button.
    frmTQ_Multi window(m_engine, this);
    runDialog(&window);
}

void frmTQ_Main::multiMonitoring()
{
    // This entry is enabled only while online, by SetOnline.
    frmTQ_TMon window(m_engine, this);
    runDialog(&window);
}
