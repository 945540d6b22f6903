/*
 * Builds the output-setting dialog: OUT and O.ACT as lists, then seven number fields with register
 * positions 2..8, kept in m_numbers in that order. All nine are filled from rows 1..9 of the OUT /
 * IN value column. fieldTexts returns the two list texts first, then the numbers in the same
 * order.
 */
#include "frmTQ_P_OUT.h"

#include "ParameterLimits.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// The OUT / IN group's value column on the parameter screen.
constexpr int ValueColumn = 14;
} // namespace

frmTQ_P_OUT::frmTQ_P_OUT(const ParameterTexts& texts, int decimals, QWidget* parent)
    : ParamDialog(ParameterDialog::Output, QStringLiteral("Output Setting"), decimals, parent)
{
    setObjectName(QStringLiteral("frmTQ_P_OUT"));
    QStringList outputTypes;
    // The output types are the codes 0 through 12 as text, thirteen entries.
    for (int type = 0; type <= 12; ++type)
        outputTypes << QString::number(type);
    m_out = addListField(QStringLiteral("Ouput Type"), QStringLiteral("OUT"), outputTypes);
    m_action = addListField(QStringLiteral("Output Action"), QStringLiteral("O.ACT"),
                            {QStringLiteral("REV"), QStringLiteral("DIR")});
    m_numbers << addNumberField(QStringLiteral("Cycle Time"), QStringLiteral("CT"), 2,
                                ParameterLimits::cycleTime)
              << addNumberField(QStringLiteral("Cycle Time(Cooling)"), QStringLiteral("CTC"), 3,
                                ParameterLimits::cycleTime)
              << addNumberField(QStringLiteral("Hysteresis"), QStringLiteral("HYS"), 4)
              << addNumberField(QStringLiteral("Break Output 1"), QStringLiteral("PO"), 5)
              << addNumberField(QStringLiteral("Break Output 2"), QStringLiteral("POC"), 6)
              << addNumberField(QStringLiteral("Output Limit(High)"), QStringLiteral("OL-H"), 7)
              << addNumberField(QStringLiteral("Output Limit(Low)"), QStringLiteral("OL-L"), 8);

    // Rows 1..9 of the group are 600..608, in the order of the fields.
    setListText(m_out, texts(ValueColumn, 1));
    setListText(m_action, texts(ValueColumn, 2));
    // m_numbers[i] takes row 3 + i: CT (i = 0) is row 3, OL-L (i = 6) is row 9.
    for (int i = 0; i < m_numbers.size(); ++i)
        m_numbers[i]->setText(texts(ValueColumn, 3 + i));
}

QStringList frmTQ_P_OUT::fieldTexts() const
{
    QStringList result{m_out->currentText(), m_action->currentText()};
    for (const QLineEdit* edit : m_numbers)
        result << edit->text();
    return result;
}
