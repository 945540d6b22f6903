#pragma once

#include "ViewerData.h"
#include "ViewerSettings.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QMap>

class ChartWidget;
class MessageBanner;
class QAction;
class QActionGroup;
class QDialog;
class QFileSystemWatcher;
class QLabel;
class QPrinter;
class QProgressBar;
class QTimer;

/// The main window of TQ_GView: menus and a toolbar that mirrors them, the chart of the
/// loaded data log file, an eight-panel status bar with the cross line's read-out.
class frmGV_Main : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int DeferMs = 50;

    explicit frmGV_Main(QWidget* parent = nullptr);
    ~frmGV_Main() override;

    ViewerData& data() { return m_data; }
    ChartWidget* chart() const { return m_chart; }
    /// Status bar panels 1..8.
    QString statusPanel(int panel) const;
    /// The menu command or toolbar button of that name ("mGraphZoom", or the key "GZ").
    QAction* command(const QString& name) const;

    /// Shows the path in panel 1 and loads the file 50 ms later, once the window has repainted.
    void openDataFile(const QString& path);
    /// Loads now, with the busy cursor and a progress bar; failures are shown in a message box.
    bool LoadDataFile(const QString& path);
    /// Hands the displayed points to the chart and re-applies titles, visibility and scales.
    void PushChartData();
    /// Rebuilds the displayed points from the selected range (the X-axis Scale dialog's OK).
    void ApplySelectedRange();
    void RelabelView(XLabelMode mode);
    /// Moves the cross line out of sight above the Y1 maximum and writes the read-out.
    void ParkCrossLine();
    /// The cross line follows the pointer (chart pixels) while it is on.
    void crossLineMoved(int x, int y);

    // Follow: while Graph > Follow File is on, lines appended to the loaded file are read as
    // they arrive (file-system notifications, and a 1 s timer where there are none).
    static constexpr int FollowPollMs = 1000;
    /// Reads what was appended now and updates the chart; a file that shrank or was replaced
    /// is loaded afresh. Called by the watcher and the timer.
    void followRead();

    // Cursors A and B: while Graph > Cursors is on, a left click on the chart sets A and a
    // right click sets B, each on the nearest displayed point.
    /// Sets cursor 0 (A) or 1 (B) at the displayed point nearest the chart pixel x.
    void setCursorAt(int which, int x);
    /// The loaded position (0-based) under cursor 0 or 1, -1 when it is not set.
    int cursorPoint(int which) const { return m_cursorPoint[which]; }
    /// The cursors' read-out in the status bar (empty while the cursors are off).
    QString cursorReadout() const;

    // Open from the desktop.
    /// The recent-files list, newest first, at most RecentMax entries.
    static constexpr int RecentMax = 8;
    QStringList recentFiles() const { return m_recent; }

protected:
    /// A dragged .DAT file is accepted; dropping it opens it as File > Open does.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    /// Modal parts, replaced by tests so nothing blocks.
    virtual int runDialog(QDialog* dialog);
    virtual QString chooseOpenFile();
    virtual QString chooseSaveFile(const QString& filter, QFileDialog::Options options);
    virtual bool askOverwrite();
    virtual void showMessage(const QString& text);
    /// Lets the user pick the printer or a PDF file for the graph; false when cancelled.
    virtual bool choosePrinter(QPrinter* printer);

private:
    void InitChart();
    /// Legends, MV on the right axis, and the axis titles (X after the label mode).
    void applyTitles();
    void buildCommands();
    QAction* addCommand(QMenu* menu, const QString& name, const QString& text,
                        const QKeySequence& key, const QString& toolKey, const QString& tip,
                        void (frmGV_Main::*handler)());
    void setReadout(int x, double y1, double y2);
    bool isLoaded() const;

    void fileOpen();
    void saveText();
    void saveExcel();
    void saveGraph();
    void quit();
    void displayEnable();
    void lineColor();
    void labelDateTime();
    void labelTime();
    void labelElapsed();
    void zoom();
    void view3D();
    void cluster();
    void scrollBar();
    void crossLine();
    void yScale();
    void xScale();
    void yResolve();
    void graphTitle();
    void dataList();
    void printMargin();
    void print();
    void about();
    void help();
    void setLineWidth(int width);
    void followFile();
    /// Points the watcher at the loaded file while following, at nothing otherwise.
    void watchLoadedFile();
    void cursors();
    void chartClicked(int x, int y, Qt::MouseButton button);
    /// Redraws both cursor lines and the read-out; a cursor whose point is no longer
    /// displayed is hidden (and comes back when its point is displayed again).
    void refreshCursors();
    /// The displayed position of cursor 0 or 1; -1 while the cursors are off, the cursor is
    /// not set or its point is not displayed.
    int cursorView(int which) const;
    /// Puts a successfully loaded file at the top of the recent-files list and saves it.
    void rememberRecent(const QString& path);
    /// A file of the list that could not be loaded leaves the list.
    void forgetRecent(const QString& path);
    /// The File menu's recent entries, from m_recent.
    void rebuildRecentMenu();
    /// Save dialog, extension rule and the overwrite question; empty when the user gave up.
    QString exportTarget(const QString& filter, const QString& extension);
    /// An export of the displayed points under the banner; a failure is shown with its reason.
    void exportData(const QString& filter, const QString& extension,
                    bool (*write)(const QString&, const ViewerData&, QString*));

    ViewerData m_data;
    ViewerSettings::ScaleTable m_scales;
    ViewerSettings::DisplaySwitchTable m_switches;
    ViewerSettings::LineColorTable m_colors;
    int m_decimals = 3;
    XLabelMode m_mode = XLabelMode::DateTime;

    ChartWidget* m_chart = nullptr;
    MessageBanner* m_banner = nullptr;
    QProgressBar* m_progress = nullptr;
    QList<QLabel*> m_panels;
    QMap<QString, QAction*> m_commands;
    QTimer* m_dataLoad = nullptr;
    QTimer* m_applyXScale = nullptr;
    QTimer* m_refreshVLine = nullptr;
    QString m_pendingPath;
    QString m_loadedPath;

    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_followTimer = nullptr;
    int m_followFailures = 0; ///< failed follow reads in a row
    bool m_loading = false;
    int m_cursorPoint[2] = {-1, -1};
    int m_cursorShown[2] = {-2, -2};  ///< displayed position each line was last drawn at
    QLabel* m_cursorPanel = nullptr;
    QStringList m_recent;
    QMenu* m_recentMenu = nullptr;
};
