#pragma once

#include "ParamDialog.h"

class QComboBox;
class QLineEdit;

/// "SV Setting": the active set-value number and the three stored set values (300..303).
class frmTQ_P_SV : public ParamDialog
{
    Q_OBJECT
public:
    frmTQ_P_SV(const ParameterTexts& texts, int decimals, QWidget* parent = nullptr);

protected:
    QStringList fieldTexts() const override;

private:
    QComboBox* m_svNo;
    QLineEdit* m_sv1;
    QLineEdit* m_sv2;
    QLineEdit* m_sv3;
};
