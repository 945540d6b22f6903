#include "frmTQ_P_PID.h"

#include "ParameterLimits.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// ARW is the CONTROL group's row 5; the PID sets are rows 10·s + 1.. of the SV / AT/ PID group.
constexpr int ControlColumn = 4;
constexpr int ArwRow = 5;
constexpr int PidColumn = 8;
constexpr int SetCount = 3;
constexpr int RowsPerSet = 9;
constexpr int RpRow = 8; // grid row of RP, counted from 0

const QColor UnusedCell(220, 220, 220);
} // namespace

frmTQ_P_PID::frmTQ_P_PID(const ParameterTexts& texts, int decimals, QWidget* parent)
    : ParamDialog(ParameterDialog::Pid, QStringLiteral("PID Setting"), decimals, parent)
{
    setObjectName(QStringLiteral("frmTQ_P_PID"));
    m_arw = addNumberField(QStringLiteral("ANTI RESET WIND-UP"), QStringLiteral("ARW"), 0,
                           ParameterLimits::antiResetWindup);
    form()->addRow(new QLabel(QStringLiteral("Input Range : 0(AUTO), 50.0 ~ 200.0"), this));
    m_arw->setText(texts(ControlColumn, ArwRow));

    m_grid = new QTableWidget(RowsPerSet, SetCount, this);
    m_grid->setObjectName(QStringLiteral("sprdPID"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("PID 1"), QStringLiteral("PID 2"), QStringLiteral("PID 3")});
    m_grid->setVerticalHeaderLabels({QStringLiteral("P"), QStringLiteral("I"), QStringLiteral("D"),
                                     QStringLiteral("MR"), QStringLiteral("Pc"),
                                     QStringLiteral("Ic"), QStringLiteral("Dc"),
                                     QStringLiteral("DB"), QStringLiteral("RP")});
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < SetCount; ++column) {
        for (int row = 0; row < RowsPerSet; ++row) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (registerIndex(row, column) < 0) {
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(UnusedCell);
            } else {
                item->setText(texts(PidColumn, 10 * (column + 1) + row + 1));
            }
            m_grid->setItem(row, column, item);
        }
    }
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() +
                             RowsPerSet * m_grid->verticalHeader()->defaultSectionSize() +
                             2 * m_grid->frameWidth());
    body()->addWidget(m_grid);
    // Connected after loading: only the operator's edits are checked.
    connect(m_grid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { finishCell(item); });
    resize(360, sizeHint().height());
}

int frmTQ_P_PID::registerIndex(int row, int column)
{
    if (column == SetCount - 1 && row == RpRow)
        return -1;
    return 1 + column * RowsPerSet + row;
}

bool frmTQ_P_PID::finishCell(QTableWidgetItem* item)
{
    const int index = registerIndex(item->row(), item->column());
    if (index < 0)
        return true;
    const QString text = item->text();
    const QString shown = limitedText(text, index, {});
    if (shown == text)
        return true;
    item->setText(shown); // itemChanged again, with a text the guard leaves alone
    return false;
}

bool frmTQ_P_PID::finishEdits()
{
    // OK by its shortcut leaves a cell editor open with the typed text not yet in its cell.
    // The view ignores a widget that is not one of its open editors. Its text goes into the
    // cell unchecked, so the checks below see it and hold the OK when they change it.
    if (QWidget* editor = m_grid->viewport()->focusWidget()) {
        const QSignalBlocker unchecked(m_grid);
        emit m_grid->itemDelegate()->commitData(editor);
        emit m_grid->itemDelegate()->closeEditor(editor);
    }
    bool unchanged = ParamDialog::finishEdits();
    for (int column = 0; column < SetCount; ++column)
        for (int row = 0; row < RowsPerSet; ++row)
            unchanged = finishCell(m_grid->item(row, column)) && unchanged;
    return unchanged;
}

QStringList frmTQ_P_PID::fieldTexts() const
{
    QStringList texts{m_arw->text()};
    for (int column = 0; column < SetCount; ++column)
        for (int row = 0; row < RowsPerSet; ++row)
            if (registerIndex(row, column) >= 0)
                texts << m_grid->item(row, column)->text();
    return texts;
}
