/*
 * Builds a read-only grid of meter tiles over a MultiMonitorModel, sized from the monitoring
 * table's meter count, and keeps it current by handing that table to the model on a half-second
 * timer. Tile colours come from the colours file at opening and are written back, whole, after
 * each right-click change. layOutGrid runs only after the meter count and colours are set, since
 * it reads the model's rows and PV cells, and the window's opening size follows from the grid size
 * it returns.
 */
#include "frmTQ_TMon.h"

#include "ColorValue.h"
#include "LinkEngine.h"
#include "MultiColorFile.h"
#include "MultiMonitorModel.h"
#include "MultiMonitorTiles.h"

#include <QColorDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The next tick is counted from the end of each refresh, because onRefreshTimer stops and restarts
// the timer around it.
constexpr int RefreshMs = 500;
// Pixel width of the single GapColumn; every other column gets the width layOutGrid computes.
constexpr int GapColumnWidth = 12;

// These are the codes askMenuChoice returns, so an override of it must keep 0, 1 and 2 as they
// are.
enum MenuChoice
{
    NoChoice = 0,
    TextColor = 1,
    BackgroundColor = 2,
};

} // namespace

frmTQ_TMon::frmTQ_TMon(LinkEngine* engine, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_model(new MultiMonitorModel(this))
{
    setObjectName(QStringLiteral("frmTQ_TMon"));
    setWindowTitle(QStringLiteral("Multi-Monitoring"));
    setSizeGripEnabled(true);

    const QString hint = QStringLiteral("Right Click => Change Color");
    auto* hintLabel = new QLabel(hint);
    hintLabel->setObjectName(QStringLiteral("lblHint"));

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("sprdList"));
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    // Nothing to type into: without focus no cell carries a current-cell mark over its colour.
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setToolTip(hint);
    // The cells have no tooltip of their own, so the viewport's shows over them.
    m_grid->viewport()->setToolTip(hint);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &frmTQ_TMon::changeColor);

    m_close = new QPushButton(tr("&Close"));
    m_close->setObjectName(QStringLiteral("btnClose"));
    // Closing saves nothing, because every colour change has already been written to the file.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hintLabel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // One tile per entry of the monitoring table; a colours list shorter than that count leaves
    // the colours of the remaining meters untouched.
    const int meters = int(m_engine->tables().monitoring.size());
    m_model->setMeterCount(meters);
    const QList<MultiColorFile::TileColors> colors =
        MultiColorFile::read(MultiColorFile::path(), meters);
    // Meters are numbered from 1 while the list is indexed from 0.
    for (int meter = 1; meter <= colors.size(); ++meter)
        m_model->setTileColors(meter, colors[meter - 1]);
    const QSize grid = layOutGrid();
    const QMargins margins = layout->contentsMargins();
    // Three stacked items leave two spacings between them; qMax stops a negative spacing value
    // from shrinking the height.
    int height = grid.height() + hintLabel->sizeHint().height() + m_close->sizeHint().height() +
                 2 * qMax(0, layout->spacing()) + margins.top() + margins.bottom();
    // Only the height is held to 60 pixels under the screen's available height; the grid scrolls
    // for the rest.
    if (const QScreen* screen = this->screen())
        height = qMin(height, screen->availableGeometry().height() - 60);
    resize(grid.width() + margins.left() + margins.right(), height);
    // The first values now rather than after half a second of empty tiles.
    refresh();

    m_refresh = new QTimer(this);
    m_refresh->setObjectName(QStringLiteral("tmrRefresh"));
    m_refresh->setInterval(RefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &frmTQ_TMon::onRefreshTimer);
    m_refresh->start();
}

frmTQ_TMon::~frmTQ_TMon() = default;

void frmTQ_TMon::refresh()
{
    m_model->refresh(m_engine->tables().monitoring);
}

int frmTQ_TMon::askMenuChoice(const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* text = menu.addAction(QStringLiteral("글자색 변경[&F]"));
    QAction* background = menu.addAction(QStringLiteral("배경색 변경[&B]"));
    QAction* chosen = menu.exec(globalPos);
    if (chosen == text)
        return TextColor;
    if (chosen == background)
        return BackgroundColor;
    return NoChoice;
}

QColor frmTQ_TMon::askColor(const QColor& initial)
{
    return QColorDialog::getColor(initial, this);
}

void frmTQ_TMon::onRefreshTimer()
{
    // Stopping first means a slow refresh never leaves the next one due at once.
    m_refresh->stop();
    refresh();
    m_refresh->start();
}

void frmTQ_TMon::changeColor(const QPoint& viewportPos)
{
    const QModelIndex cell = m_grid->indexAt(viewportPos);
    // A right click outside every cell has no index and opens no menu.
    if (!cell.isValid())
        return;
    // The grey filler and anything else without a meter has no colours to keep.
    const int meter =
        MultiMonitorTiles::clickedMeter(cell.column() + 1, cell.row() + 1, m_model->meterCount());
    if (meter == 0)
        return;

    // The menu opens at the click, mapped from viewport to global coordinates.
    const int choice = askMenuChoice(m_grid->viewport()->mapToGlobal(viewportPos));
    if (choice != TextColor && choice != BackgroundColor)
        return;
    // target refers into this copy, so the model changes only at setTileColors, after a colour has
    // been chosen.
    MultiColorFile::TileColors colors = m_model->tileColors(meter);
    int& target = choice == TextColor ? colors.text : colors.background;
    const QColor chosen = askColor(ColorValue::toColor(target));
    // Cancelling the chooser leaves both the model and the file as they were.
    if (!chosen.isValid())
        return;
    target = ColorValue::fromColor(chosen);
    // The model takes the colour before the file is written, so the tile shows it even when saving
    // fails.
    m_model->setTileColors(meter, colors);

    QString error;
    // Every meter's colours are rewritten on each change, not only the changed meter's.
    if (!MultiColorFile::write(MultiColorFile::path(), m_model->allTileColors(), &error))
        QMessageBox::warning(this, windowTitle(),
                             tr("The tile colours could not be saved.\n%1").arg(error));
}

QSize frmTQ_TMon::layOutGrid()
{
    QHeaderView* rows = m_grid->verticalHeader();
    // A minimum of 1 keeps the header's default minimum from raising the small row heights the
    // model asks for.
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    const int pvNeeds = QFontMetrics(m_model->pvFont()).height() + 4;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        int height = m_model->index(row, 0).data(MultiMonitorModel::RowHeightRole).toInt();
        // Only PV rows grow to fit the large font; a height of 0 or less keeps the view's default
        // row height.
        if (height == MultiMonitorModel::PvRowHeight)
            height = qMax(height, pvNeeds);
        if (height > 0)
            m_grid->setRowHeight(row, height);
    }
    // Each PV cell spans the number of columns its SpanColumnsRole gives.
    for (const QModelIndex& pv : m_model->pvCells())
        m_grid->setSpan(pv.row(), pv.column(), 1,
                        pv.data(MultiMonitorModel::SpanColumnsRole).toInt());

    // Wide enough for a five-digit PV with its sign and point in the large font, so the tiles
    // stay readable however small the window gets; a narrower window scrolls instead.
    const QFontMetrics pvMetrics(m_model->pvFont());
    const int tileWidth = pvMetrics.horizontalAdvance(QStringLiteral("-3276.8")) + 16;
    const int smallWidth = fontMetrics().horizontalAdvance(QStringLiteral("Status")) + 16;
    // The columns of one tile share the width of the large PV between them, but no column gets
    // narrower than the word Status.
    const int columnWidth = qMax(smallWidth, (tileWidth + 3) / MultiMonitorTiles::TileColumns);
    QHeaderView* columns = m_grid->horizontalHeader();
    columns->setMinimumSectionSize(1);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    // GapColumn is counted from 1, hence column + 1.
    for (int column = 0; column < MultiMonitorTiles::Columns; ++column)
        m_grid->setColumnWidth(column, column + 1 == MultiMonitorTiles::GapColumn ? GapColumnWidth
                                                                                  : columnWidth);

    // Opens showing up to four tile rows (eight meters) and all nine columns; the dialog
    // is then held to the screen's height.
    int height = 0;
    // A tile row takes TileRows grid rows plus one more, so four tile rows need 4 × (TileRows +
    // 1); with fewer meters every row shows.
    const int shownRows = qMin(m_model->rowCount(), 4 * (MultiMonitorTiles::TileRows + 1));
    for (int row = 0; row < shownRows; ++row)
        height += m_grid->rowHeight(row);
    // Eight columns of tile width plus the gap column make the nine columns.
    const int width = 8 * columnWidth + GapColumnWidth;
    const int frame = 2 * m_grid->frameWidth();
    const int scrollBar = m_grid->verticalScrollBar()->sizeHint().width();
    // A one-column minimum lets the window shrink, with the grid scrolling instead.
    m_grid->setMinimumSize(columnWidth + frame, 0);
    // The scroll bar's width is added so that it does not cover the last column.
    return {width + frame + scrollBar, height + frame};
}
