#pragma once

#include "ParamDialog.h"

class QComboBox;
class QLineEdit;

/// "Retransmission Setting": what the retransmission output carries and its scale (500..502).
class frmTQ_P_RET : public ParamDialog
{
    Q_OBJECT
public:
    frmTQ_P_RET(const ParameterTexts& texts, int decimals, QWidget* parent = nullptr);

protected:
    QStringList fieldTexts() const override;

private:
    QComboBox* m_type;
    QLineEdit* m_high;
    QLineEdit* m_low;
};
