#pragma once

#include "ParamDialog.h"

class QComboBox;
class QLineEdit;

/// "Output Setting": the control output registers 600..608.
class frmTQ_P_OUT : public ParamDialog
{
    Q_OBJECT
public:
    frmTQ_P_OUT(const ParameterTexts& texts, int decimals, QWidget* parent = nullptr);

protected:
    QStringList fieldTexts() const override;

private:
    QComboBox* m_out;
    QComboBox* m_action;
    QList<QLineEdit*> m_numbers; ///< CT, CTC, HYS, PO, POC, OL-H, OL-L
};
