/*
 * Builds the heater-break alarm dialog: four editable number fields filled from the ALM / HBA
 * value column's rows 1, 2, 4 and 5. The measured currents in rows 3 and 6 are left on the screen.
 * fieldTexts returns the fields' texts in the order they were added, the same order as the
 * register positions given to addNumberField.
 */
#include "frmTQ_P_HBA.h"

#include <QLineEdit>

namespace {
// The ALM / HBA group's value column; rows 3 and 6 hold the measured currents, which are
// only shown.
constexpr int ValueColumn = 10;
} // namespace

frmTQ_P_HBA::frmTQ_P_HBA(const ParameterTexts& texts, int decimals, QWidget* parent)
    : ParamDialog(ParameterDialog::HeaterBreak, QStringLiteral("Heater Break Alarm(HBA) Setting"),
                  decimals, parent)
{
    setObjectName(QStringLiteral("frmTQ_P_HBA"));
    struct Row
    {
        const char* caption;
        const char* mnemonic;
        int screenRow;
    };
    const Row rows[] = {{"HBA 1 - Current", "HBA1", 1},
                        {"HBA 1 - Hysteresis", "H1DB", 2},
                        {"HBA 2 - Current", "HBA2", 4},
                        {"HBA 2 - Hysteresis", "H2DB", 5}};
    for (const Row& row : rows) {
        // m_fields.size() is read before the append, so the four fields get register positions
        // 0..3 in table order.
        QLineEdit* edit = addNumberField(QString::fromLatin1(row.caption),
                                         QString::fromLatin1(row.mnemonic), m_fields.size());
        edit->setText(texts(ValueColumn, row.screenRow));
        m_fields << edit;
    }
}

QStringList frmTQ_P_HBA::fieldTexts() const
{
    QStringList texts;
    for (const QLineEdit* edit : m_fields)
        texts << edit->text();
    return texts;
}
