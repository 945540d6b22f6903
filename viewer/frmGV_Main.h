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

protected:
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
};
