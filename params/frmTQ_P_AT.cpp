#include "frmTQ_P_AT.h"

#include <QComboBox>

namespace {
// The SV / AT/ PID group's value column on the parameter screen.
constexpr int ValueColumn = 8;
} // namespace

frmTQ_P_AT::frmTQ_P_AT(const ParameterTexts& texts, int decimals, QWidget* parent)
    : ParamDialog(ParameterDialog::AutoTuning, QStringLiteral("AT Setting"), decimals, parent)
{
    setObjectName(QStringLiteral("frmTQ_P_AT"));
    m_mode = addListField(QStringLiteral("Auto Tuning Mode"), QStringLiteral("AT.M"),
                          {QStringLiteral("STD"), QStringLiteral("LOW")});
    m_start = addListField(QStringLiteral("Auto Tuning Start"), QStringLiteral("AT"),
                           {QStringLiteral("OFF"), QStringLiteral("1"), QStringLiteral("2"),
                            QStringLiteral("3"), QStringLiteral("AUTO")});

    // The screen shows these registers with the same texts the lists hold.
    setListText(m_mode, texts(ValueColumn, 6));
    setListText(m_start, texts(ValueColumn, 7));
}

QStringList frmTQ_P_AT::fieldTexts() const
{
    return {m_mode->currentText(), m_start->currentText()};
}
