#pragma once

#include "LinkTimer.h"

#include <QMainWindow>
#include <QMap>

class ActivityLamps;
class CommDataView;
class DataRecorder;
class DataSaveFrame;
class LinkEngine;
class MeterSelectFrame;
class PanelLock;
class QAction;
class QDialog;
class QLabel;
class QPushButton;
class QTimer;
class SerialPortInterface;
class SingleMeterPanel;
class TrendGraph;

/// The main window of TQ: owns the serial link and the shared tables, launches every other
/// window through its menus and launcher buttons, and shows the selected meter while online.
class frmTQ_Main : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int DisplayGraphMs = 500;

    /// Without a port the window makes its own serial port; tests pass a fake one and timers.
    explicit frmTQ_Main(SerialPortInterface* port = nullptr, LinkTimerFactory timers = {},
                        QWidget* parent = nullptr);
    ~frmTQ_Main() override;

    LinkEngine* engine() const { return m_engine; }
    DataRecorder* recorder() const { return m_recorder; }
    PanelLock* lock() const { return m_lock; }
    /// Status bar panels 1..5.
    QString statusPanel(int panel) const;
    void SetOnline(bool online);
    /// Opens the pattern editor, as Program > Pattern does, with the pattern file at path
    /// loaded as its Open button would load it (TQ started with a pattern file).
    void openPatternFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    /// Runs a modal dialog; tests override it so nothing blocks.
    virtual int runDialog(QDialog* dialog);
    /// The "Exit ?" question; true for Yes.
    virtual bool askExit();
    /// A message box with an OK button.
    virtual void showError(const QString& text);

private:
    void buildMenus();
    QWidget* buildLauncher();
    QAction* addEntry(QMenu* menu, const QString& name, const QString& text, bool blocked,
                      void (frmTQ_Main::*handler)(), const QKeySequence& key = {});
    void runEntry(bool blocked, void (frmTQ_Main::*handler)());
    void updateLockControls();
    void updatePortCaptions();
    void resumeRecording();

    void usableMeter();
    void dataSaveSetting();
    void portSetting();
    void portOpenClose();
    void toggleLock();
    void changePassword();
    void quit();
    void about();
    void help();
    void manual();
    void graphViewer();
    void commDataView();
    void parameter();
    void pattern();
    void multiControl();
    void multiMonitoring();
    void displayGraphTick();

    SerialPortInterface* m_port;
    LinkEngine* m_engine;
    PanelLock* m_lock;
    SingleMeterPanel* m_panel = nullptr;
    TrendGraph* m_trend = nullptr;
    DataRecorder* m_recorder = nullptr;
    DataSaveFrame* m_dsave = nullptr;
    QWidget* m_single = nullptr; ///< the panel with the trend under it
    QTimer* m_displayGraph = nullptr;
    CommDataView* m_comm = nullptr;
    ActivityLamps* m_lamps = nullptr;
    MeterSelectFrame* m_select = nullptr;
    QLabel* m_picture = nullptr;
    QPushButton* m_lockButton = nullptr;
    QMap<int, QPushButton*> m_launch; // btnMenu(i)
    QMap<QString, QAction*> m_actions;
    QList<QLabel*> m_panels;
    /// Recording ran when the port was lost: it starts again once the reconnect is online.
    bool m_resumeRecording = false;
};
