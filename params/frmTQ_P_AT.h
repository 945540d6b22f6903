#pragma once

#include "ParamDialog.h"

class QComboBox;

/// "AT Setting": the auto-tuning mode and the auto-tuning start (305, 306).
class frmTQ_P_AT : public ParamDialog
{
    Q_OBJECT
public:
    frmTQ_P_AT(const ParameterTexts& texts, int decimals, QWidget* parent = nullptr);

protected:
    QStringList fieldTexts() const override;

private:
    QComboBox* m_mode;
    QComboBox* m_start;
};
