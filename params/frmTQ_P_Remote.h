#pragma once

#include "ParamDialog.h"

class QLineEdit;

/// "Remote Group": the remote input's voltage range, its scale, filter and bias (520..525).
/// Each row shows the meter's own label of the parameter beside its description.
class frmTQ_P_Remote : public ParamDialog
{
    Q_OBJECT
public:
    frmTQ_P_Remote(const ParameterTexts& texts, int decimals, QWidget* parent = nullptr);

protected:
    QStringList fieldTexts() const override;

private:
    QList<QLineEdit*> m_fields;
};
