#pragma once

#include "ParamDialog.h"

class QLineEdit;

/// "Heater Break Alarm(HBA) Setting": current and hysteresis of the two heater-break alarms
/// (400, 401, 403, 404).
class frmTQ_P_HBA : public ParamDialog
{
    Q_OBJECT
public:
    frmTQ_P_HBA(const ParameterTexts& texts, int decimals, QWidget* parent = nullptr);

protected:
    QStringList fieldTexts() const override;

private:
    QList<QLineEdit*> m_fields;
};
