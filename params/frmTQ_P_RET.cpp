#include "frmTQ_P_RET.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// The RET / COM / RSP group's value column; RET, RET.H and RET.L are its rows 1..3.
constexpr int ValueColumn = 12;
} // namespace

frmTQ_P_RET::frmTQ_P_RET(const ParameterTexts& texts, int decimals, QWidget* parent)
    : ParamDialog(ParameterDialog::Retransmission, QStringLiteral("Retransmission Setting"),
                  decimals, parent)
{
    setObjectName(QStringLiteral("frmTQ_P_RET"));
    m_type = addListField(
        QStringLiteral("Type"), QStringLiteral("RET"),
        {QStringLiteral("PV"), QStringLiteral("SV"), QStringLiteral("MV"), QStringLiteral("SPS")});
    m_high = addNumberField(QStringLiteral("High Limit"), QStringLiteral("RET.H"), 1);
    m_low = addNumberField(QStringLiteral("Low Limit"), QStringLiteral("RET.L"), 2);

    // A type the screen shows as an empty text stays empty, so OK writes 0 back.
    setListText(m_type, texts(ValueColumn, 1));
    m_high->setText(texts(ValueColumn, 2));
    m_low->setText(texts(ValueColumn, 3));
}

QStringList frmTQ_P_RET::fieldTexts() const
{
    return {m_type->currentText(), m_high->text(), m_low->text()};
}
