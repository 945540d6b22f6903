#include "frmTQ_Multi.h"

#include "LinkEngine.h"
#include "MultiControlModel.h"
#include "frmTQ_MultiSV.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace MCR = MultiControlRows;

namespace {

int columnWidth(int column)
{
    switch (MCR::kindOf(column)) {
    case MCR::CellKind::Button:
        return 40;
    case MCR::CellKind::Lamp:
        return column >= MCR::FirstErrorColumn ? 62 : 40;
    case MCR::CellKind::Status:
        return 44;
    case MCR::CellKind::Text:
        break;
    }
    switch (column) {
    case MCR::MeterColumn:
        return 46;
    case MCR::ModelColumn:
        return 70;
    case MCR::SvNoColumn:
        return 48;
    default:
        return 58;
    }
}

} // namespace

frmTQ_Multi::frmTQ_Multi(LinkEngine* engine, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_model(new MultiControlModel(this))
{
    setObjectName(QStringLiteral("frmTQ_Multi"));
    setWindowTitle(QStringLiteral("Multi-Control"));

    m_view = new QTableView;
    m_view->setObjectName(QStringLiteral("sprdMonitoring"));
    m_view->setModel(m_model);
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(20);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A selection highlight would hide the button and lamp colours.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    QFont headerFont = m_view->font();
    headerFont.setBold(true);
    const QFontMetrics metrics(headerFont);
    int gridWidth = 0;
    for (int column = 1; column <= MCR::ColumnCount; ++column) {
        // Wide enough for the caption under which the column sits.
        const QString caption =
            MCR::spansBothHeaderRows(column) ? MCR::topCaption(column) : MCR::subCaption(column);
        const int width = qMax(columnWidth(column), metrics.horizontalAdvance(caption) + 12);
        m_view->setColumnWidth(column - 1, width);
        gridWidth += width;
        if (MCR::spansBothHeaderRows(column))
            m_view->setSpan(0, column - 1, 2, 1);
        else if (MCR::topSpan(column) > 1)
            m_view->setSpan(0, column - 1, 1, MCR::topSpan(column));
    }
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() >= MultiControlModel::HeaderRows)
            clickCell(index.column() + 1, index.row() - MultiControlModel::HeaderRows + 1);
    });

    auto* close = new QPushButton(tr("&Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("lblMessage"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_message, 1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    m_model->open(m_engine->tables().status);
    // The values the link already holds show at once rather than a second later.
    refresh();

    // Restarted after each refresh, so a slow refresh never queues a second one behind it.
    m_refresh = new QTimer(this);
    m_refresh->setObjectName(QStringLiteral("tmrRefresh"));
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(RefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &frmTQ_Multi::onRefreshTimer);
    m_refresh->start();

    connect(m_engine, &LinkEngine::onlineChanged, this, &frmTQ_Multi::onOnlineChanged);
    connect(m_engine, &LinkEngine::requestAnswered, this, [this](int id) { m_posted.remove(id); });
    connect(m_engine, &LinkEngine::requestDropped, this, &frmTQ_Multi::onRequestDropped);
    onOnlineChanged(m_engine->isOnline());

    const int shownRows = qBound(3, m_model->meterCount(), 20);
    resize(gridWidth + 40, (MultiControlModel::HeaderRows + shownRows) * 20 + 70);
}

void frmTQ_Multi::refresh()
{
    const MeterTables& tables = m_engine->tables();
    m_model->refresh(tables.monitoring, tables.status);
}

void frmTQ_Multi::onRefreshTimer()
{
    refresh();
    m_refresh->start();
}

QString frmTQ_Multi::message() const
{
    return m_message->text();
}

QString frmTQ_Multi::offlineClickText(int station)
{
    return QStringLiteral("Meter [%1] ==> Not Sent, Link Offline.").arg(station);
}

int frmTQ_Multi::stationOf(int row) const
{
    return m_engine->state().usableList.value(row - 1, 0);
}

void frmTQ_Multi::clickCell(int column, int row)
{
    if (row < 1 || row > m_model->meterCount())
        return;
    const MCR::CellCommand command = MCR::cellCommand(column, m_model->row(row));
    if (!command.svDialog && command.kind == 0)
        return;
    const int station = stationOf(row);
    // While the meters are being identified a command would go nowhere it should.
    if (!m_engine->isOnline()) {
        showOfflineMessage(offlineClickText(station));
        return;
    }
    if (command.svDialog) {
        frmTQ_MultiSV dialog(m_engine, row, this);
        runDialog(&dialog);
        // Cancelled while its write was on the line: the frame cannot be recalled, and should
        // the meter not take it, this window says so as it does for its own row commands.
        if (const int id = dialog.unfinishedWrite())
            m_posted.insert(id);
        return;
    }
    // The row's station and the value the row showed, fixed now: neither the selected meter
    // nor a later refresh can change what goes out.
    LinkRequest request;
    request.kind = command.kind;
    request.station = station;
    if (command.kind == 300)
        request.addresses = {command.address};
    request.values = {command.value};
    const int id = m_engine->post(request);
    if (id == 0) {
        m_offlineMessage = false;
        m_message->setText(LinkRequest::sendFailText(station));
        return;
    }
    m_posted.insert(id);
}

void frmTQ_Multi::onRequestDropped(int id, int, int station, LinkRequest::Drop)
{
    if (!m_posted.remove(id))
        return;
    m_offlineMessage = false;
    m_message->setText(LinkRequest::sendFailText(station));
}

void frmTQ_Multi::onOnlineChanged(bool online)
{
    m_model->setCommandsAvailable(online);
    if (online) {
        if (std::exchange(m_offlineMessage, false))
            m_message->clear();
        return;
    }
    // A failure already shown stays: the operator must learn of it; a click says the rest.
    if (m_offlineMessage || m_message->text().isEmpty())
        showOfflineMessage(OfflineText);
}

void frmTQ_Multi::showOfflineMessage(const QString& text)
{
    m_offlineMessage = true;
    m_message->setText(text);
}

int frmTQ_Multi::runDialog(QDialog* dialog)
{
    return dialog->exec();
}

void frmTQ_Multi::done(int result)
{
    m_refresh->stop();
    QDialog::done(result);
}
