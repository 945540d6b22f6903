#pragma once

// Shared by the main window's tests: the window with its modal parts replaced by recorders,
// a portable application folder and home folder of its own, a desktop that records what it is
// asked to open or start, and a way to bring the window online on timers fired by hand.
#include "AppDir.h"
#include "FakeSerialPort.h"
#include "FileBytes.h"
#include "LinkEngine.h"
#include "ManualTimer.h"
#include "frmTQ_Main.h"
#include "mdlAutoRunApp.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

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

// The set-up both test classes share. Each class runs setUpCase(), setUp() and tearDown() from
// its own initTestCase(), init() and cleanup().
class MainWindowFixture
{
protected:
    void setUpCase()
    {
        initAppDir();
        // The default data folder lives under the home folder; keep it out of the real one.
        qputenv("HOME", m_home.path().toLocal8Bit());
        m_savedDesktop = mdlAutoRunApp::desktop();
    }

    void setUp()
    {
        // What the help, manual and viewer entries open, as the installation ships it.
        QVERIFY(QDir(m_dir.path()).mkpath("Help"));
        writeFileBytes(m_dir.filePath("Help/TQ RM.html"), "<h1>TQ</h1>");
        writeFileBytes(m_dir.filePath("TQ_ENG.pdf"), "%PDF-1.4");
        writeFileBytes(m_dir.filePath("TQ_GView"), "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(m_dir.filePath("TQ_GView"),
                                      QFile::permissions(m_dir.filePath("TQ_GView")) |
                                          QFile::ExeOwner));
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

    void tearDown()
    {
        delete m_window;
        m_window = nullptr;
        mdlAutoRunApp::desktop() = m_savedDesktop;
        initAppDir();
    }

    /// Replaces the window by one on timers fired by hand and opens the port; station 1
    /// answers identification, so the link is online. False when it is not.
    bool openOnline()
    {
        delete m_window;
        m_port = new FakeSerialPort;
        m_window = new RecordingMain(m_port, manualTimerFactory(m_timers));
        m_port->setParent(m_window);
        m_window->show();
        action("mSetPortOpen")->trigger();
        m_timers["tmrSend"]->fire();
        m_port->feed("\x02"
                     "01WHO,OK,TQ1-A00000\r\n");
        m_timers["receiveWait"]->fire();
        return m_window->engine()->isOnline();
    }

    /// One frame that gets no reply: the step, then the reply time-out.
    void silentStep()
    {
        m_timers["tmrSend"]->fire();
        if (m_timers["tmrRecvErr"]->active)
            m_timers["tmrRecvErr"]->fire();
    }

    QAction* action(const QString& name) { return m_window->findChild<QAction*>(name); }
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
    QMap<QString, ManualTimer*> m_timers; // of the window made by openOnline
};
