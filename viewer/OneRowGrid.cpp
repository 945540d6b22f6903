/*
 * Builds a one-row QTableWidget with a "CH" row heading and stretched, non-editable columns. Its
 * height is fixed to fit that single row.
 */
#include "OneRowGrid.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget* makeOneRowGrid(const QString& name, const QStringList& columns, QWidget* parent)
{
    auto* grid = new QTableWidget(1, int(columns.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(columns);
    grid->setVerticalHeaderLabels({QStringLiteral("CH")});
    // The cells are switches or colour swatches: a selection highlight would hide them.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The header, one default-height row and the frame above and below. With both scroll bars off,
    // none of them adds to the height.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() +
                         grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
    return grid;
}
