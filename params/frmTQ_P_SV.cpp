/*
 * Builds the SV dialog: the SV.NO list and three number fields at register positions 1..3, filled
 * from rows 1..4 of the SV / AT/ PID value column. fieldTexts returns them in the same order, SVNO
 * first.
 */
#include "frmTQ_P_SV.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// The SV / AT/ PID group's value column on the parameter screen.
constexpr int ValueColumn = 8;
} // namespace

frmTQ_P_SV::frmTQ_P_SV(const ParameterTexts& texts, int decimals, QWidget* parent)
    : ParamDialog(ParameterDialog::SetValue, QStringLiteral("SV Setting"), decimals, parent)
{
    setObjectName(QStringLiteral("frmTQ_P_SV"));
    // Only set numbers 1..3 are offered; row 1's text selects among them.
    m_svNo = addListField(QStringLiteral("SV.NO"), QStringLiteral("SVNO"),
                          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    m_sv1 = addNumberField(QStringLiteral("SV1"), QStringLiteral("SV1"), 1);
    m_sv2 = addNumberField(QStringLiteral("SV2"), QStringLiteral("SV2"), 2);
    m_sv3 = addNumberField(QStringLiteral("SV3"), QStringLiteral("SV3"), 3);

    setListText(m_svNo, texts(ValueColumn, 1));
    m_sv1->setText(texts(ValueColumn, 2));
    m_sv2->setText(texts(ValueColumn, 3));
    m_sv3->setText(texts(ValueColumn, 4));
}

QStringList frmTQ_P_SV::fieldTexts() const
{
    return {m_svNo->currentText(), m_sv1->text(), m_sv2->text(), m_sv3->text()};
}
