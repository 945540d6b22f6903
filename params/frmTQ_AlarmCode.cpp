/*
 * Lets the operator pick an alarm type code from a two-column grid. The grid has one row per entry
 * of typeTexts, with the name on the left and an AlarmPicture of that code's action on the right.
 * The label above the grid holds the selection: it starts as the code passed in, and a click on
 * any cell of a row replaces it with that row's index. The dialog keeps no other result, so the
 * caller reads selectedText after exec returns Accepted.
 */
#include "frmTQ_AlarmCode.h"

#include "AlarmPicture.h"
#include "OkCancelRow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QSize PictureSize(120, 28);
} // namespace

frmTQ_AlarmCode::frmTQ_AlarmCode(const QString& code, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTQ_AlarmCode"));
    setWindowTitle(QStringLiteral("Alarm Code Select"));

    auto* caption = new QLabel(QStringLiteral("Selected Alarm Type"), this);
    m_selected = new QLabel(code, this);
    m_selected->setObjectName(QStringLiteral("lblSelected"));
    m_selected->setFrameShape(QFrame::Panel);
    m_selected->setFrameShadow(QFrame::Sunken);
    m_selected->setMinimumWidth(60);
    m_selected->setAlignment(Qt::AlignCenter);
    auto* selectedRow = new QHBoxLayout;
    selectedRow->addWidget(caption);
    selectedRow->addWidget(m_selected);
    selectedRow->addStretch();

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("sprdALT"));
    fillGrid();
    // Only a mouse click on a cell selects. Moving the current row with the keyboard does not emit
    // cellClicked and leaves the label as it was.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { selectRow(row); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(selectedRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(makeOkCancelRow(this));
    resize(520, 640);

    // Start on the alarm's current type, so the operator sees where it stands.
    bool isCode = false;
    // A code that is not an integer within the grid's rows (for example "" or "25" against 22
    // rows) only skips the positioning. Setting the current cell does not go through cellClicked,
    // so the label keeps the passed text until a click.
    const int current = code.toInt(&isCode);
    if (isCode && current >= 0 && current < m_grid->rowCount()) {
        m_grid->setCurrentCell(current, 0);
        m_grid->scrollToItem(m_grid->item(current, 0));
    }
}

QString frmTQ_AlarmCode::selectedText() const
{
    return m_selected->text();
}

QStringList frmTQ_AlarmCode::typeTexts()
{
    return {
        QStringLiteral("Alarm Off"),
        QStringLiteral("High absolute value"),
        QStringLiteral("Low  absolute value"),
        QStringLiteral("High deviation value"),
        QStringLiteral("Low deviation value"),
        QStringLiteral("High deviation value(inverted)"),
        QStringLiteral("Low deviation value(inverted)"),
        QStringLiteral("High - Low deviation value"),
        QStringLiteral("High - Low band"),
        QStringLiteral("High absolute(inverted)"),
        QStringLiteral("Low absolute(inverted)"),
        QStringLiteral("High absolute with hold function"),
        QStringLiteral("Low absolute with hold function"),
        QStringLiteral("High deviation with hold function"),
        QStringLiteral("Low deviation with hold function"),
        QStringLiteral("High deviation with hold function(inverted)"),
        QStringLiteral("Low deviation with hold function(inverted)"),
        QStringLiteral("High - Low deviation with hold function"),
        QStringLiteral("High - Low band with hold function"),
        QStringLiteral("High absolute value with hold function(inverted)"),
        QStringLiteral("Low absolute value with hold function(inverted)"),
        QStringLiteral("Heater break alarm 1 (HBA 1)"),
    };
}

void frmTQ_AlarmCode::fillGrid()
{
    const QStringList types = typeTexts();
    m_grid->setColumnCount(2);
    // The row count comes from typeTexts, which keeps each widget row index equal to its code.
    m_grid->setRowCount(types.size());
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Alarm Type"), QStringLiteral("Function")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setIconSize(PictureSize);
    // Rows are fixed at the picture height plus a margin, 28 + 6 = 34 pixels, so every picture
    // fits without rows being resized.
    m_grid->verticalHeader()->setDefaultSectionSize(PictureSize.height() + 6);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The picture column is fixed at 120 + 12 = 132 pixels; the name column stretches to take the
    // rest.
    m_grid->setColumnWidth(1, PictureSize.width() + 12);

    for (int code = 0; code < types.size(); ++code) {
        auto* type = new QTableWidgetItem(types[code]);
        type->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(code, 0, type);
        auto* function = new QTableWidgetItem;
        function->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const QPixmap picture = AlarmPicture::make(code, PictureSize);
        // When make returns a null pixmap, the cell shows no picture, only the type name as its
        // tooltip.
        if (!picture.isNull())
            function->setData(Qt::DecorationRole, picture);
        function->setToolTip(types[code]);
        m_grid->setItem(code, 1, function);
    }
}

void frmTQ_AlarmCode::selectRow(int row)
{
    // The grid's data rows are counted from 1 with the code one below the row number; the
    // widget counts them from 0, so its row index is the code.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    // The selection is the bare row index as text; a click on row 5 shows "5".
    m_selected->setText(QString::number(row));
}
