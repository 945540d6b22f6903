#include "frmGV_PMargin.h"

#include "OkCancelRow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

using Table = ViewerSettings::ScaleTable;

const struct
{
    const char* name;
    const char* caption;
    Table::Column column;
} Rows[] = {{"txtTop", QT_TRANSLATE_NOOP("frmGV_PMargin", "Top"), Table::MarginTop},
            {"txtBottom", QT_TRANSLATE_NOOP("frmGV_PMargin", "Bottom"), Table::MarginBottom},
            {"txtLeft", QT_TRANSLATE_NOOP("frmGV_PMargin", "Left"), Table::MarginLeft},
            {"txtRight", QT_TRANSLATE_NOOP("frmGV_PMargin", "Right"), Table::MarginRight}};

} // namespace

frmGV_PMargin::frmGV_PMargin(ViewerSettings::ScaleTable* table, QWidget* parent)
    : QDialog(parent), m_table(table)
{
    setWindowTitle(tr("Print Margin Setup"));

    // A margin is a plain number of millimetres: no sign, one decimal point, and short enough
    // that a slip of the keyboard cannot push the graph off the page by metres.
    const QRegularExpression margin(QStringLiteral("[0-9]{0,3}(\\.[0-9]{0,2})?"));

    auto* grid = new QGridLayout;
    for (int row = 0; row < 4; ++row) {
        auto* edit = new QLineEdit(m_table->cells[Rows[row].column], this);
        edit->setObjectName(QLatin1String(Rows[row].name));
        edit->setValidator(new QRegularExpressionValidator(margin, edit));
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000.000")));
        m_fields[row] = edit;
        grid->addWidget(new QLabel(tr(Rows[row].caption), this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("mm"), this), row, 2);
    }
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(makeOkCancelRow(this));
}

void frmGV_PMargin::accept()
{
    for (int row = 0; row < 4; ++row)
        m_table->cells[Rows[row].column] = m_fields[row]->text();
    // Only the margins are stored, onto the file as it is now, so a second viewer's scales
    // and title are kept. The margins apply to this run's prints even when the file cannot be
    // written, but the user is told that they will be gone at the next start.
    int errorNumber = 0;
    QString errorText;
    if (!m_table->saveColumns(
            {Table::MarginTop, Table::MarginBottom, Table::MarginLeft, Table::MarginRight},
            &errorNumber, &errorText))
        showMessage(QStringLiteral("%1 : %2").arg(errorNumber).arg(errorText));
    QDialog::accept();
}

void frmGV_PMargin::showMessage(const QString& text)
{
    QMessageBox::information(this, windowTitle(), text);
}
