#pragma once

#include <QString>

class ShotSession;
class TqsimProcess;
class frmTQ_Main;

/// TQ's windows against a simulated line of eight meters: the settings dialogs while offline,
/// then, online, the main window after the line has run a while, the communication view, both
/// multi windows with the SV setting, the parameter screen with its group dialogs and choosers,
/// the pattern editor with a segment, then offline again the About box and the password dialogs.
class TqScenes
{
public:
    /// appDir is TQ's application folder (made here); lineConfig the simulator's line;
    /// settleSeconds how long the line runs before the main window is taken, so the trend
    /// and the recording have something to show.
    TqScenes(ShotSession& session, const QString& appDir, const QString& lineConfig,
             int settleSeconds);

    void run();

private:
    bool startLine(TqsimProcess& sim);
    bool writeSettings(const QString& port);
    void offlineDialogs(frmTQ_Main& window);
    void mainWindow(frmTQ_Main& window);
    void multiWindows(frmTQ_Main& window);
    void parameterScreen(frmTQ_Main& window);
    void patternEditor(frmTQ_Main& window);
    void helpAndLock(frmTQ_Main& window);

    ShotSession& m_session;
    QString m_appDir;
    QString m_lineConfig;
    int m_settleSeconds;
};
