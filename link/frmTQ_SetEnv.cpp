/*
 * Shows the 99 station entries in an editable grid and, on OK, writes them back and keeps the
 * result for the caller. The constructor builds every cell once, then fill copies the file's
 * entries in. gridEntries reads the texts back in the same row order, so row r is always station
 * r+1. accept keeps the dialog open while no row is exactly "O". Otherwise it stores the saved
 * flag, the entries and the usable list, even when writing failed. The table's corner button gets
 * its label painted through eventFilter.
 */
#include "frmTQ_SetEnv.h"

#include "OkCancelRow.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Order matches the header labels given in buildGrid, and ColumnCount, being last, is the number
// of columns.
enum Column
{
    UsableColumn,
    ModelColumn,
    DescriptionColumn,
    ColumnCount
};

const QString CornerText = QStringLiteral("M-No");

} // namespace

// Delegates with the default file path, so both constructors build the grid the same way.
frmTQ_SetEnv::frmTQ_SetEnv(QWidget* parent) : frmTQ_SetEnv(UsableMeters::filePath(), parent) {}

frmTQ_SetEnv::frmTQ_SetEnv(const QString& path, QWidget* parent)
    : QDialog(parent), m_path(path), m_grid(new QTableWidget(this))
{
    setWindowTitle(tr("Usable Meter"));
    buildGrid();
    fill(UsableMeters::loadEntries(m_path));

    QHBoxLayout* buttons = makeOkCancelRow(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(440, 520);
}

void frmTQ_SetEnv::buildGrid()
{
    m_grid->setObjectName(QStringLiteral("sprdList"));
    m_grid->setRowCount(UsableMeters::StationCount);
    m_grid->setColumnCount(ColumnCount);
    m_grid->setHorizontalHeaderLabels({tr("Usable"), tr("Model"), tr("Description")});
    m_grid->setColumnHidden(ModelColumn, true);
    m_grid->setColumnWidth(UsableColumn, 60);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Rows are the font height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    // The corner button draws no text of its own; it is painted by eventFilter.
    if (auto* corner = m_grid->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        corner->setText(CornerText);
        corner->installEventFilter(this);
        // Widens the row header so the corner label fits, with 12 pixels to spare.
        m_grid->verticalHeader()->setMinimumWidth(
            m_grid->fontMetrics().horizontalAdvance(CornerText) + 12);
    }

    const QColor stripe(192, 255, 192);
    for (int row = 0; row < UsableMeters::StationCount; ++row) {
        auto* header = new QTableWidgetItem(QString::number(row + 1));
        header->setTextAlignment(Qt::AlignCenter);
        m_grid->setVerticalHeaderItem(row, header);
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem;
            item->setBackground(row % 2 == 0 ? stripe : QColor(Qt::white)); // station 1 is odd
            item->setForeground(QColor(Qt::black));
            if (column == UsableColumn)
                item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(row, column, item);
        }
    }
}

void frmTQ_SetEnv::fill(const QVector<UsableMeters::Entry>& entries)
{
    for (int row = 0; row < UsableMeters::StationCount; ++row) {
        // value() gives a default "X" entry with an empty description for rows the vector lacks.
        const UsableMeters::Entry entry = entries.value(row);
        // item() is never null here because buildGrid created every cell, so fill must run after
        // buildGrid.
        m_grid->item(row, UsableColumn)->setText(entry.usable);
        m_grid->item(row, DescriptionColumn)->setText(entry.description);
    }
}

QVector<UsableMeters::Entry> frmTQ_SetEnv::gridEntries() const
{
    QVector<UsableMeters::Entry> entries(UsableMeters::StationCount);
    for (int row = 0; row < UsableMeters::StationCount; ++row) {
        // Texts are taken verbatim, and only exactly "O" later counts as usable, so "o" or " O"
        // does not.
        entries[row].usable = m_grid->item(row, UsableColumn)->text();
        entries[row].description = m_grid->item(row, DescriptionColumn)->text();
    }
    return entries;
}

void frmTQ_SetEnv::accept()
{
    const QVector<UsableMeters::Entry> entries = gridEntries();
    const QList<int> usable = UsableMeters::usableStations(entries);
    // The link has nothing to identify or poll without a usable station.
    if (usable.isEmpty()) {
        // The dialog stays open, nothing is written, and usableList() and entries() stay empty.
        showWarning(tr("At least one meter must be usable."));
        return;
    }
    // A failed write is only recorded. The entries and list are still kept and the dialog closes.
    m_saved = UsableMeters::save(m_path, entries);
    m_entries = entries;
    m_usable = usable;
    QDialog::accept();
}

void frmTQ_SetEnv::showWarning(const QString& text)
{
    QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok);
}

bool frmTQ_SetEnv::eventFilter(QObject* watched, QEvent* event)
{
    // Anything other than a paint event on a button goes to the default handling.
    auto* corner = qobject_cast<QAbstractButton*>(watched);
    if (!corner || event->type() != QEvent::Paint)
        return QDialog::eventFilter(watched, event);
    // As the table paints its corner, plus the text.
    QStyleOptionHeader option;
    option.initFrom(corner);
    // The state is rebuilt from the enabled, active and pressed flags alone.
    option.state = QStyle::State_None;
    if (corner->isEnabled())
        option.state |= QStyle::State_Enabled;
    if (corner->isActiveWindow())
        option.state |= QStyle::State_Active;
    if (corner->isDown())
        option.state |= QStyle::State_Sunken;
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = corner->text();
    option.textAlignment = Qt::AlignCenter;
    QPainter painter(corner);
    corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
    // Returning true stops the button's own paint from drawing over the header.
    return true;
}
