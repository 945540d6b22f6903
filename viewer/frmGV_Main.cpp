#include "frmGV_Main.h"

#include "AppDir.h"
#include "ChartWidget.h"
#include "CursorReadout.h"
#include "DataExport.h"
#include "MessageBanner.h"
#include "Numbers.h"
#include "PreviewSettings.h"
#include "RecentFiles.h"
#include "ToolIcons.h"
#include "frmGV_About.h"
#include "frmGV_DataList.h"
#include "frmGV_PrintPreview.h"
#include "frmGV_DispEnable.h"
#include "frmGV_GHeader.h"
#include "frmGV_LineColor.h"
#include "frmGV_PMargin.h"
#include "frmGV_XScale.h"
#include "frmGV_YResolve.h"
#include "frmGV_YScale.h"
#include "mdlAutoRunApp.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <new>
#include <qcustomplot.h>

namespace {

/// A toolbar picture: the command's icon from the desktop's theme, or our own drawing.
QIcon keyIcon(const QString& key)
{
    return ToolIcons::icon(key);
}

/// A line-width picture: a horizontal line of that width.
QIcon widthIcon(int width)
{
    QPixmap tile(26, 22);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setPen(QPen(Qt::black, width));
    painter.drawLine(4, 11, 22, 11);
    return QIcon(tile);
}

const QString NoDataLines = QStringLiteral("%1 holds no data lines.");
const QString OutOfMemory = QStringLiteral("Out of memory");

// Follow: failed reads in a row after which following stops, and how long the status bar
// then says why.
constexpr int FollowFailureLimit = 3;
constexpr int FollowStoppedMessageMs = 60000;

} // namespace

frmGV_Main::frmGV_Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmGV_Main"));
    setWindowTitle(frmGV_About::productText());

    m_chart = new ChartWidget;
    m_chart->setObjectName(QStringLiteral("chtGraph"));
    setCentralWidget(m_chart);
    m_banner = new MessageBanner(this);

    // The eight panels in one row; the cursors' read-out, while they are on, in a row of its
    // own below them, as it is too long to share the row.
    auto* panels = new QWidget;
    auto* rows = new QVBoxLayout(panels);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    rows->addLayout(row);
    for (int i = 1; i <= 8; ++i) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(i == 1 ? 300 : i % 2 ? 24 : 150);
        row->addWidget(label, i == 1 ? 1 : 0);
        m_panels << label;
    }
    m_cursorPanel = new QLabel;
    m_cursorPanel->setObjectName(QStringLiteral("lblCursors"));
    m_cursorPanel->setFrameShape(QFrame::Panel);
    m_cursorPanel->setFrameShadow(QFrame::Sunken);
    m_cursorPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_cursorPanel->hide();
    rows->addWidget(m_cursorPanel);
    statusBar()->addWidget(panels, 1);
    m_panels[2]->setText(QStringLiteral("X"));
    m_panels[4]->setText(QStringLiteral("Y1"));
    m_panels[6]->setText(QStringLiteral("Y2"));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("prgLoad"));
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(200);
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);

    buildCommands();
    setAcceptDrops(true);
    m_recent = RecentFiles::load(RecentMax);
    rebuildRecentMenu();

    auto makeTimer = [this](const char* name, std::function<void()> handler) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QLatin1String(name));
        timer->setSingleShot(true);
        timer->setInterval(DeferMs);
        connect(timer, &QTimer::timeout, this, std::move(handler));
        return timer;
    };
    m_dataLoad = makeTimer("tmrDataLoad", [this] {
        // A file dropped or picked while a load is running waits for its end: a load inside a
        // load would be overwritten by the outer one.
        if (m_loading) {
            m_dataLoad->start();
            return;
        }
        LoadDataFile(m_pendingPath);
    });
    m_applyXScale = makeTimer("tmrApplyXScale", [this] { ApplySelectedRange(); });
    m_refreshVLine = makeTimer("tmrRefresh_VLine", [this] { ParkCrossLine(); });

    connect(m_chart, &ChartWidget::pointerMoved, this, &frmGV_Main::crossLineMoved);
    connect(m_chart, &ChartWidget::pointerClicked, this, &frmGV_Main::chartClicked);

    // Follow: notifications where the file system gives them, and a timer for the rest (and
    // for a notification lost while a dialog held the reads back).
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { followRead(); });
    m_followTimer = new QTimer(this);
    m_followTimer->setObjectName(QStringLiteral("tmrFollow"));
    m_followTimer->setInterval(FollowPollMs);
    connect(m_followTimer, &QTimer::timeout, this, &frmGV_Main::followRead);

    // Start-up: decimals and scales, the chart, then display switches and colours.
    m_decimals = ViewerSettings::loadY1Decimals();
    const bool scalesLoaded = m_scales.load();
    InitChart();
    m_chart->ChartSetAxisMin(ChartWidget::Axis::Y1, m_scales.number(m_scales.Y1Min));
    m_chart->ChartSetAxisMax(ChartWidget::Axis::Y1, m_scales.number(m_scales.Y1Max));
    m_chart->ChartSetAxisMin(ChartWidget::Axis::Y2, m_scales.number(m_scales.Y2Min));
    m_chart->ChartSetAxisMax(ChartWidget::Axis::Y2, m_scales.number(m_scales.Y2Max));
    if (scalesLoaded)
        m_chart->ChartSetTitle(ChartWidget::TitlePosition::Top, m_scales.cells[m_scales.Title]);
    m_switches.load();
    for (int s = 0; s < 3; ++s)
        m_chart->ChartSetSeriesVisible(s, m_switches.seriesVisible(s));
    // Without a readable GColor.CFG the table keeps its defaults, which are applied too.
    m_colors.load();
    for (int s = 0; s < 3; ++s) {
        if (m_colors.colors[size_t(s)])
            m_chart->ChartSetSeriesColor(s, *m_colors.colors[size_t(s)]);
    }
    m_chart->ChartRefresh();
    resize(1016, 691);
}

frmGV_Main::~frmGV_Main() = default;

QString frmGV_Main::statusPanel(int panel) const
{
    return panel >= 1 && panel <= m_panels.size() ? m_panels[panel - 1]->text() : QString();
}

QAction* frmGV_Main::command(const QString& name) const
{
    return m_commands.value(name);
}

bool frmGV_Main::isLoaded() const
{
    return !m_panels[0]->text().isEmpty();
}

// ---- commands ----------------------------------------------------------------------------

QAction* frmGV_Main::addCommand(QMenu* menu, const QString& name, const QString& text,
                                const QKeySequence& key, const QString& toolKey,
                                const QString& tip, void (frmGV_Main::*handler)())
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(key);
    if (!toolKey.isEmpty()) {
        action->setIcon(keyIcon(toolKey));
        action->setToolTip(tip);
        m_commands[toolKey] = action;
    }
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    m_commands[name] = action;
    return action;
}

void frmGV_Main::buildCommands()
{
    using M = frmGV_Main;
    // The buttons take their icons from the desktop's theme: make sure there is one to ask.
    ToolIcons::useInstalledTheme();
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    addCommand(file, "mFileOpen", "&Open", Qt::Key_F5, "FL", "File Open", &M::fileOpen);
    m_recentMenu = file->addMenu(QStringLiteral("&Recent Files"));
    m_recentMenu->setObjectName(QStringLiteral("mFileRecent"));
    file->addSeparator();
    addCommand(file, "mFileSaveText", "Save to &Text", Qt::Key_F2, "FT", "Save to Text",
               &M::saveText)
        ->setEnabled(false);
    addCommand(file, "mFileSaveExcel", "Save to &Excel", Qt::Key_F3, "FE", "Save to Excel",
               &M::saveExcel)
        ->setEnabled(false);
    file->addSeparator();
    addCommand(file, "mFileSaveGraph", "Save &Graph", Qt::Key_F4, "FG", "Save Graph",
               &M::saveGraph);
    file->addSeparator();
    addCommand(file, "mFileQuit", "&Quit", {}, {}, {}, &M::quit);

    QMenu* graph = menuBar()->addMenu(QStringLiteral("&Graph"));
    addCommand(graph, "mGraphEnable", "&Enable", Qt::Key_F8, "GE", "Display Enable",
               &M::displayEnable);
    addCommand(graph, "mGraphColor", "Line &Color", Qt::Key_F9, "GC", "Line Color",
               &M::lineColor);
    QMenu* labels = graph->addMenu(QStringLiteral("X Label"));
    auto* labelGroup = new QActionGroup(this);
    const struct
    {
        const char* name;
        const char* text;
        void (frmGV_Main::*handler)();
    } modes[] = {{"mGraphTimeDT", "Date/Time", &M::labelDateTime},
                 {"mGraphTimeT", "Time", &M::labelTime},
                 {"mGraphTimeRT", "Elapsed Time", &M::labelElapsed}};
    for (const auto& mode : modes) {
        QAction* action = addCommand(labels, mode.name, mode.text, {}, {}, {}, mode.handler);
        action->setCheckable(true);
        labelGroup->addAction(action);
    }
    m_commands["mGraphTimeDT"]->setChecked(true);
    graph->addSeparator();
    auto toggle = [&](const char* name, const char* text, const QKeySequence& key,
                      const char* toolKey, const char* tip, void (frmGV_Main::*handler)(),
                      bool on) {
        QAction* action = addCommand(graph, name, text, key, toolKey, tip, nullptr);
        action->setCheckable(true);
        action->setChecked(on);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    toggle("mGraphZoom", "&Zoom", Qt::Key_F12, "GZ", "Zoom", &M::zoom, false);
    toggle("mGraph3D", "3&D", Qt::Key_F11, "GD", "3D", &M::view3D, true);
    toggle("mGraphCluster", "Cluster(Z &Axis)", {}, "GA", "Cluster(Z Axis)", &M::cluster, true);
    toggle("mGraphScroll", "&Scroll Bar", Qt::Key_F6, "GS", "Scroll Bar", &M::scrollBar, false);
    toggle("mGraphCrossLine", "Cross &Line", Qt::Key_F7, "GL", "Cross Line", &M::crossLine,
           false);
    toggle("mGraphFollow", "&Follow File", QKeySequence("Ctrl+L"), "GF", "Follow File",
           &M::followFile, false);
    toggle("mGraphCursors", "C&ursors", QKeySequence("Ctrl+K"), "GK", "Cursors", &M::cursors,
           false);
    graph->addSeparator();
    addCommand(graph, "mGraphYScale", "&Y-axis Scale", QKeySequence("Ctrl+Y"), "GY",
               "Y-axis Scale", &M::yScale);
    addCommand(graph, "mGraphXScale", "&X-axis Scale", QKeySequence("Ctrl+X"), "GX",
               "X-axis Scale", &M::xScale);
    addCommand(graph, "mGraphYResolve", "Y1-axis &Resolve", QKeySequence("Ctrl+R"), "GR",
               "Y1-axis Resolve", &M::yResolve);
    addCommand(graph, "mGraphTitle", "Graph &Title", QKeySequence("Ctrl+T"), "GH", "Graph Title",
               &M::graphTitle);
    graph->addSeparator();
    addCommand(graph, "mGraphDataList", "Data List", {}, "GV", "Data List", &M::dataList);

    QMenu* printMenu = menuBar()->addMenu(QStringLiteral("&Print"));
    addCommand(printMenu, "mPrintMargin", "&Margin", QKeySequence("Ctrl+M"), "PM", "Print Margin",
               &M::printMargin);
    addCommand(printMenu, "mPrintPrint", "&Print", QKeySequence("Ctrl+P"), "PP", "Print",
               &M::print);

    QMenu* helper = menuBar()->addMenu(QStringLiteral("&Helper"));
    addCommand(helper, "mHelpAbout", "&About", {}, "HA", "About", &M::about);
    helper->addSeparator();
    addCommand(helper, "mHelpHelp", "&Help", Qt::Key_F1, "HH", "Help", &M::help);

    // The toolbar mirrors the menus; a button is the menu's own command, so enabling and
    // checking follow on both at once.
    QToolBar* tools = addToolBar(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("Toolbar1"));
    tools->setMovable(false);
    tools->setIconSize(QSize(ToolIcons::ToolbarSize, ToolIcons::ToolbarSize));
    const QList<QStringList> groups = {{"FL", "FT", "FE", "FG"},
                                       {"GE", "GC", "GZ", "GD", "GA", "GS", "GL", "GF", "GK"},
                                       {"GY", "GX", "GR", "GH", "GV"},
                                       {"PM", "PP"},
                                       {"HA", "HH"}};
    for (const QStringList& group : groups) {
        for (const QString& key : group) {
            tools->addAction(m_commands[key]);
            if (QWidget* button = tools->widgetForAction(m_commands[key]))
                button->setObjectName(key);
        }
        tools->addSeparator();
    }
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    auto* widths = new QActionGroup(this);
    for (int width = 1; width <= 3; ++width) {
        auto* action = new QAction(widthIcon(width), QStringLiteral("Line Width %1").arg(width),
                                   this);
        action->setObjectName(QStringLiteral("tbLineWidth(%1)").arg(width));
        action->setCheckable(true);
        action->setChecked(width == 1);
        widths->addAction(action);
        tools->addAction(action);
        connect(action, &QAction::triggered, this, [this, width] { setLineWidth(width); });
        m_commands[action->objectName()] = action;
    }
}

// ---- chart -------------------------------------------------------------------------------

void frmGV_Main::InitChart()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int buttonFace = palette().color(QPalette::Button).rgb() & 0xFFFFFF;
    m_chart->ChartSetBackColor(((buttonFace >> 16) & 0xFF) | (buttonFace & 0xFF00) |
                               ((buttonFace & 0xFF) << 16));
    using Kind = ChartWidget::ValueKind;
    for (Kind kind : {Kind::Y, Kind::X})
        m_chart->ChartOpenValues(kind, 3, 50);
    for (int s = 0; s < 3; ++s) {
        for (int p = 0; p < 50; ++p) {
            m_chart->ChartSetValue(s, p, HIDDEN_VALUE);
            m_chart->ChartSetXValue(s, p, 0);
        }
    }
    m_chart->ChartCloseValues(Kind::Y);
    m_chart->ChartCloseValues(Kind::X);
    m_chart->ChartSet3D(true);
    m_chart->ChartSetCluster(true);
    m_chart->ChartSetAxisDecimals(m_decimals);
    applyTitles();
    QApplication::restoreOverrideCursor();
}

void frmGV_Main::applyTitles()
{
    m_chart->ChartSetSeriesLegend(0, QStringLiteral("PV"));
    m_chart->ChartSetSeriesLegend(1, QStringLiteral("SV"));
    m_chart->ChartSetSeriesLegend(2, QStringLiteral("MV"));
    m_chart->ChartSetSeriesAxis(2, ChartWidget::Axis::Y2);
    m_chart->ChartSetTitle(ChartWidget::TitlePosition::Left, QStringLiteral("PV / SV"));
    m_chart->ChartSetTitle(ChartWidget::TitlePosition::Right, QStringLiteral("MV"));
    const QString xTitle = m_mode == XLabelMode::Elapsed ? QStringLiteral("Elapsed Time")
                           : m_mode == XLabelMode::Time  ? QStringLiteral("Time")
                                                         : QStringLiteral("Date / Time");
    m_chart->ChartSetTitle(ChartWidget::TitlePosition::Bottom, xTitle);
}

void frmGV_Main::PushChartData()
{
    m_chart->ChartSetData(m_data.viewValues(ViewerData::PV), m_data.viewValues(ViewerData::SV),
                          m_data.viewValues(ViewerData::MV), m_data.viewCount(),
                          [this](int point) { return m_data.viewLabel(point); });
    applyTitles();
    for (int s = 0; s < 3; ++s)
        m_chart->ChartSetSeriesVisible(s, m_switches.seriesVisible(s));
    using S = ViewerSettings::ScaleTable;
    if (m_scales.automatic()) {
        m_chart->ChartAutoScale();
    } else {
        m_chart->ChartSetAxisMin(ChartWidget::Axis::Y1, m_scales.number(S::Y1Min));
        m_chart->ChartSetAxisMax(ChartWidget::Axis::Y1, m_scales.number(S::Y1Max));
        m_chart->ChartSetAxisMin(ChartWidget::Axis::Y2, m_scales.number(S::Y2Min));
        m_chart->ChartSetAxisMax(ChartWidget::Axis::Y2, m_scales.number(S::Y2Max));
        m_chart->ChartSetTitle(ChartWidget::TitlePosition::Top, m_scales.cells[S::Title]);
    }
    refreshCursors();
    m_chart->ChartRefresh();
}

void frmGV_Main::setReadout(int x, double y1, double y2)
{
    const int count = m_data.viewCount();
    m_panels[3]->setText(count >= 2 && x >= 0 && x < count ? m_data.viewLabel(x)
                                                           : QString::number(x));
    m_panels[5]->setText(NumberText(y1));
    m_panels[7]->setText(NumberText(y2));
}

void frmGV_Main::crossLineMoved(int x, int y)
{
    const int pointIndex = RoundToInt(m_chart->ChartPixelToValue(x, y, ChartWidget::Axis::X));
    const int y1 = RoundToInt(m_chart->ChartPixelToValue(x, y, ChartWidget::Axis::Y1));
    const int y2 = RoundToInt(m_chart->ChartPixelToValue(x, y, ChartWidget::Axis::Y2));
    const int red = 255;
    m_chart->ChartSetConstantLines({ChartWidget::Axis::X, double(pointIndex), red},
                                   {ChartWidget::Axis::Y1, double(y1), red});
    setReadout(pointIndex, y1, y2);
}

void frmGV_Main::ParkCrossLine()
{
    const double top = m_chart->ChartGetAxisMax(ChartWidget::Axis::Y1);
    const double park = top >= 0 ? top + top / 10 : top - top / 10;
    const int red = 255;
    m_chart->ChartSetConstantLines({ChartWidget::Axis::X, -1, red},
                                   {ChartWidget::Axis::Y1, park, red});
    setReadout(-1, park, -1);
}

// ---- loading -----------------------------------------------------------------------------

void frmGV_Main::fileOpen()
{
    const QString path = chooseOpenFile();
    if (path.isEmpty())
        return;
    openDataFile(path);
}

void frmGV_Main::openDataFile(const QString& path)
{
    m_pendingPath = path;
    m_panels[0]->setText(QDir::toNativeSeparators(path));
    m_dataLoad->start();
}

bool frmGV_Main::LoadDataFile(const QString& path)
{
    // The progress bar lets timers run during the load: a follow read must wait for its end.
    m_loading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The chart draws from the data's own arrays, which the load replaces: let go of them
    // first, as the window repaints while the file is read.
    m_chart->ChartSetData(nullptr, nullptr, nullptr, 0, {});
    m_progress->setValue(0);
    m_progress->show();
    // The progress bar repaints between chunks; input waits until the load is done.
    QString error;
    const bool ok = m_data.LoadDataFile(path, &error, [this](double share) {
        m_progress->setValue(int(share * 100));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_progress->hide();
    QApplication::restoreOverrideCursor();
    m_loading = false;
    if (!ok) {
        // Nothing was replaced: the panel goes back to the file still shown.
        m_panels[0]->setText(QDir::toNativeSeparators(m_loadedPath));
        PushChartData();
        showMessage(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), error));
        forgetRecent(path);
        return false;
    }
    m_loadedPath = path;
    m_panels[0]->setText(QDir::toNativeSeparators(path));
    rememberRecent(path);
    // Cursors belong to the points of the file they were set on.
    m_cursorPoint[0] = m_cursorPoint[1] = -1;
    m_followFailures = 0;
    watchLoadedFile();
    m_mode = XLabelMode::DateTime;
    m_commands["mGraphTimeDT"]->setChecked(true);
    try {
        PushChartData();
    } catch (const std::bad_alloc&) {
        // The data is there but the chart has no room to draw it: an empty chart and a word.
        m_chart->ChartSetData(nullptr, nullptr, nullptr, 0, {});
        showMessage(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), OutOfMemory));
    }
    m_commands["mFileSaveText"]->setEnabled(true);
    m_commands["mFileSaveExcel"]->setEnabled(true);
    if (m_data.loadedCount() == 0)
        showMessage(NoDataLines.arg(QDir::toNativeSeparators(path)));
    return true;
}

void frmGV_Main::ApplySelectedRange()
{
    m_data.ApplySelectedRange();
    PushChartData();
}

void frmGV_Main::RelabelView(XLabelMode mode)
{
    // Before a load the mode stays as it is; the menu group has already moved the tick to the
    // chosen item, so the tick is set back from the mode either way.
    if (isLoaded()) {
        m_mode = mode;
        m_data.RelabelView(mode);
    }
    const char* names[] = {"mGraphTimeDT", "mGraphTimeT", "mGraphTimeRT"};
    m_commands[QLatin1String(names[int(m_mode)])]->setChecked(true);
    if (isLoaded())
        PushChartData();
}

void frmGV_Main::labelDateTime()
{
    RelabelView(XLabelMode::DateTime);
}

void frmGV_Main::labelTime()
{
    RelabelView(XLabelMode::Time);
}

void frmGV_Main::labelElapsed()
{
    RelabelView(XLabelMode::Elapsed);
}

// ---- view switches -----------------------------------------------------------------------

void frmGV_Main::zoom()
{
    m_chart->ChartSetZoom(m_commands["mGraphZoom"]->isChecked());
}

void frmGV_Main::view3D()
{
    const bool on = m_commands["mGraph3D"]->isChecked();
    m_chart->ChartSet3D(on);
    m_commands["mGraphCluster"]->setEnabled(on);
}

void frmGV_Main::cluster()
{
    m_chart->ChartSetCluster(m_commands["mGraphCluster"]->isChecked());
}

void frmGV_Main::scrollBar()
{
    m_chart->ChartSetScrollBar(m_commands["mGraphScroll"]->isChecked());
}

void frmGV_Main::crossLine()
{
    const bool on = m_commands["mGraphCrossLine"]->isChecked();
    m_commands["mGraphZoom"]->setEnabled(!on);
    m_chart->ChartSetMouseTracking(on);
    if (!on)
        ParkCrossLine();
}

void frmGV_Main::setLineWidth(int width)
{
    m_chart->ChartSetLineWidth(width);
}

// ---- follow ------------------------------------------------------------------------------

void frmGV_Main::followFile()
{
    m_followFailures = 0;
    statusBar()->clearMessage();
    watchLoadedFile();
    // Catch up at once with what was written since the load.
    if (m_commands["mGraphFollow"]->isChecked())
        followRead();
}

void frmGV_Main::watchLoadedFile()
{
    const bool on = m_commands["mGraphFollow"]->isChecked() && !m_loadedPath.isEmpty();
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (on) {
        m_watcher->addPath(m_loadedPath);
        m_followTimer->start();
    } else {
        m_followTimer->stop();
    }
}

void frmGV_Main::followRead()
{
    if (!m_commands["mGraphFollow"]->isChecked() || m_loadedPath.isEmpty() || m_loading)
        return;
    // A dialog open over the window may be reading the data (the data list, the ranges, the
    // print preview): the file waits for it to close; the timer comes back within a second.
    if (QApplication::activeModalWidget())
        return;
    // A file replaced by renaming drops out of the watcher: watch the new one.
    if (m_watcher->files().isEmpty() && QFileInfo::exists(m_loadedPath))
        m_watcher->addPath(m_loadedPath);

    // Following stops with its reason in the status bar (not a message box: it may happen
    // while nobody watches).
    const auto stopFollowing = [this](const QString& why) {
        m_commands["mGraphFollow"]->setChecked(false);
        watchLoadedFile();
        statusBar()->showMessage(QStringLiteral("Follow File stopped: %1").arg(why),
                                 FollowStoppedMessageMs);
    };
    const int shown = m_data.viewCount();
    const ViewerData::FollowResult result = m_data.FollowDataFile();
    if (result.kind == ViewerData::FollowResult::Failed) {
        // A file held or gone for a moment is read again at the next notification or tick;
        // one that fails a few times in a row, or can never be read further (the line
        // limit), is no longer followed.
        const int failures = ++m_followFailures;
        if (result.lasting || failures >= FollowFailureLimit)
            stopFollowing(result.error);
        return;
    }
    m_followFailures = 0;
    switch (result.kind) {
    case ViewerData::FollowResult::Unchanged:
    case ViewerData::FollowResult::Failed:
        return;
    case ViewerData::FollowResult::Reload: {
        // Shrunk, replaced or rewritten: read afresh. A file that cannot be read then is
        // reported once, and following stops instead of failing every second.
        if (!LoadDataFile(m_loadedPath)) {
            m_commands["mGraphFollow"]->setChecked(false);
            watchLoadedFile();
        }
        return;
    }
    case ViewerData::FollowResult::Appended:
        break;
    }
    try {
        const int firstChangedView = m_data.loadedToView(result.firstChanged);
        const bool onlyAppended =
            result.viewAppendOnly && (firstChangedView < 0 || firstChangedView >= shown);
        if (!onlyAppended) {
            // Points already drawn changed (a completed last line, lines out of time order):
            // the whole view is handed over again.
            PushChartData();
            return;
        }
        // The arrays may have moved as they grew: the chart is re-pointed even when the view
        // itself did not grow, and reads only the new points.
        m_chart->ChartAppendData(m_data.viewValues(ViewerData::PV),
                                 m_data.viewValues(ViewerData::SV),
                                 m_data.viewValues(ViewerData::MV), m_data.viewCount());
        // Automatic scales take in the new points while the chart shows the end; a chart
        // zoomed into earlier points keeps the user's zoom.
        const bool showsEnd = m_chart->plot()->xAxis->range().upper >= m_data.viewCount() - 1;
        if (result.viewExtended && m_scales.automatic() && showsEnd)
            m_chart->ChartAutoScale();
        refreshCursors();
    } catch (const std::bad_alloc&) {
        // No room to draw what was read: an empty chart, and no more reads to grow it.
        m_chart->ChartSetData(nullptr, nullptr, nullptr, 0, {});
        stopFollowing(OutOfMemory);
    }
}

// ---- cursors -----------------------------------------------------------------------------

void frmGV_Main::cursors()
{
    const bool on = m_commands["mGraphCursors"]->isChecked();
    if (!on)
        m_cursorPoint[0] = m_cursorPoint[1] = -1;
    m_cursorPanel->setVisible(on);
    refreshCursors();
}

void frmGV_Main::chartClicked(int x, int /*y*/, Qt::MouseButton button)
{
    if (!m_commands["mGraphCursors"]->isChecked())
        return;
    if (button == Qt::LeftButton)
        setCursorAt(0, x);
    else if (button == Qt::RightButton)
        setCursorAt(1, x);
}

void frmGV_Main::setCursorAt(int which, int x)
{
    const int count = m_data.viewCount();
    if (which < 0 || which > 1 || count == 0 || !isLoaded())
        return;
    // The nearest displayed point: the point index under the pixel, rounded and kept inside.
    const double at = m_chart->ChartPixelToValue(x, 0, ChartWidget::Axis::X);
    const int k = std::clamp(RoundToInt(at), 0, count - 1);
    m_cursorPoint[which] = m_data.viewToLoaded(k);
    refreshCursors();
}

int frmGV_Main::cursorView(int which) const
{
    const int point = m_cursorPoint[which];
    if (!m_commands.value(QStringLiteral("mGraphCursors"))->isChecked() || point < 0 ||
        point >= m_data.loadedCount())
        return -1;
    return m_data.loadedToView(point);
}

void frmGV_Main::refreshCursors()
{
    const int colors[2] = {CursorReadout::ColorA, CursorReadout::ColorB};
    for (int which = 0; which < 2; ++which) {
        const int k = cursorView(which);
        // Only a line that moved is redrawn: a follow read refreshes the cursors every time.
        if (k != m_cursorShown[which]) {
            m_chart->ChartSetCursorLine(which, k >= 0 ? double(k) : HIDDEN_VALUE,
                                        colors[which]);
            m_cursorShown[which] = k;
        }
    }
    m_cursorPanel->setText(cursorReadout());
}

QString frmGV_Main::cursorReadout() const
{
    if (!m_commands.value(QStringLiteral("mGraphCursors"))->isChecked())
        return {};
    // A cursor whose point is not displayed now reads as not set; it comes back with it.
    return CursorReadout::text(m_data, cursorView(0) >= 0 ? m_cursorPoint[0] : -1,
                               cursorView(1) >= 0 ? m_cursorPoint[1] : -1);
}

// ---- settings dialogs --------------------------------------------------------------------

void frmGV_Main::displayEnable()
{
    frmGV_DispEnable dialog(m_chart, &m_switches, this);
    runDialog(&dialog);
}

void frmGV_Main::lineColor()
{
    frmGV_LineColor dialog(m_chart, &m_colors, this);
    runDialog(&dialog);
}

void frmGV_Main::yScale()
{
    frmGV_YScale dialog(m_chart, &m_scales, this);
    if (runDialog(&dialog) == QDialog::Accepted)
        m_refreshVLine->start();
}

void frmGV_Main::yResolve()
{
    frmGV_YResolve dialog(m_chart, m_decimals, this);
    if (runDialog(&dialog) == QDialog::Accepted)
        m_decimals = dialog.decimals();
}

void frmGV_Main::graphTitle()
{
    frmGV_GHeader dialog(m_chart, &m_scales, this);
    runDialog(&dialog);
}

void frmGV_Main::xScale()
{
    if (m_data.earliest().isEmpty())
        return;
    frmGV_XScale dialog(&m_data, this);
    if (runDialog(&dialog) == QDialog::Accepted)
        m_applyXScale->start();
}

void frmGV_Main::dataList()
{
    if (m_data.earliest().isEmpty())
        return;
    frmGV_DataList dialog(&m_data, this);
    // The list's Print opens the preview of its grid, modal over the list.
    connect(&dialog, &frmGV_DataList::printRequested, this,
            [this, &dialog](QAbstractItemView* grid, const QString& key, const QString& date) {
                frmGV_PrintPreview preview(grid, key, date, &dialog);
                runDialog(&preview);
            });
    runDialog(&dialog);
}

// ---- exports -----------------------------------------------------------------------------

QString frmGV_Main::exportTarget(const QString& filter, const QString& extension)
{
    // The overwrite question is ours, asked once the extension is on the name: the dialog
    // asking its own as well would ask twice, and about a name without the extension.
    const QString chosen = chooseSaveFile(filter, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return {};
    const QString path = DataExport::withExtension(chosen, extension);
    if (QFileInfo::exists(path) && !askOverwrite())
        return {};
    return path;
}

void frmGV_Main::exportData(const QString& filter, const QString& extension,
                            bool (*write)(const QString&, const ViewerData&, QString*))
{
    if (!isLoaded())
        return;
    const QString path = exportTarget(filter, extension);
    if (path.isEmpty())
        return;
    m_banner->showText(QStringLiteral("Please wait. Data saving..."));
    QString error;
    const bool ok = write(path, m_data, &error);
    m_banner->hide();
    // Said aloud: a silent failure would leave the user believing the data was saved.
    if (!ok)
        showMessage(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), error));
}

void frmGV_Main::saveText()
{
    exportData(QStringLiteral("Text File(*.TXT *.txt)"), QStringLiteral(".TXT"),
               &DataExport::writeText);
}

void frmGV_Main::saveExcel()
{
    exportData(QStringLiteral("Excel File(*.XLSX *.xlsx)"), QStringLiteral(".XLSX"),
               &DataExport::writeXlsx);
}

void frmGV_Main::saveGraph()
{
    // The chart as it is on screen, at screen resolution: to the clipboard and, when the user
    // names a file, into a bitmap file under exactly that name.
    const QPixmap picture = m_chart->grab();
    QApplication::clipboard()->setPixmap(picture);
    // The picture goes under the chosen name without a question.
    const QString path =
        chooseSaveFile(QStringLiteral("BMP FILES(*.BMP *.bmp)"), QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    if (!picture.toImage().save(path, "BMP"))
        showMessage(QStringLiteral("%1\nThe picture could not be written.")
                        .arg(QDir::toNativeSeparators(path)));
}

// ---- the rest ----------------------------------------------------------------------------

void frmGV_Main::quit()
{
    close();
}

void frmGV_Main::printMargin()
{
    frmGV_PMargin dialog(&m_scales, this);
    runDialog(&dialog);
}

void frmGV_Main::print()
{
    using S = ViewerSettings::ScaleTable;
    const double top = MillimetresToInches(m_scales.number(S::MarginTop));
    const double bottom = MillimetresToInches(m_scales.number(S::MarginBottom));
    const double left = MillimetresToInches(m_scales.number(S::MarginLeft));
    const double right = MillimetresToInches(m_scales.number(S::MarginRight));
    // The chart is drawn in the printer's own resolution as vectors, so the print is as sharp
    // as the printer allows; the dialog opens on landscape paper, as the graph is printed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!choosePrinter(&printer))
        return;
    if (m_chart->ChartPrint(&printer, top, bottom, left, right,
                            ChartWidget::Orientation::Landscape))
        return;
    // Said aloud: a print that silently produced nothing would leave the user believing it
    // was printed.
    const QString target = printer.outputFileName().isEmpty()
                               ? printer.printerName()
                               : QDir::toNativeSeparators(printer.outputFileName());
    const QSizeF paper = printer.paperRect(QPrinter::Inch).size();
    const QString reason =
        left + right >= paper.width() || top + bottom >= paper.height()
            ? QStringLiteral("The print margins leave no room for the graph on the page.")
            : QStringLiteral("The printer could not be started; nothing was printed.");
    showMessage(target.isEmpty() ? reason : QStringLiteral("%1\n%2").arg(target, reason));
}

void frmGV_Main::about()
{
    frmGV_About dialog(this);
    runDialog(&dialog);
}

void frmGV_Main::help()
{
    mdlAutoRunApp::open(AppDir::sharedFilePath(QStringLiteral("Help/TQ RM_GView.html")), this);
}

// ---- modal parts -------------------------------------------------------------------------

int frmGV_Main::runDialog(QDialog* dialog)
{
    return dialog->exec();
}

QString frmGV_Main::chooseOpenFile()
{
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(),
                                        QStringLiteral("WK Data(*.DAT *.dat)"));
}

QString frmGV_Main::chooseSaveFile(const QString& filter, QFileDialog::Options options)
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save"), QString(), filter, nullptr,
                                        options);
}

bool frmGV_Main::askOverwrite()
{
    return QMessageBox::question(this, QStringLiteral("Confirm"), QStringLiteral("Overwrite?"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void frmGV_Main::showMessage(const QString& text)
{
    QMessageBox::information(this, windowTitle(), text);
}

bool frmGV_Main::choosePrinter(QPrinter* printer)
{
    QPrintDialog dialog(printer, this);
    return dialog.exec() == QDialog::Accepted;
}
