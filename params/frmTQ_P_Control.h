#pragma once

#include "ParamDialog.h"

class QComboBox;
class QLabel;

/// "Control Setting": zone control, fuzzy control and the external contact input function
/// (102, 103, 106); the function is picked in the DIS chooser.
class frmTQ_P_Control : public ParamDialog
{
    Q_OBJECT
public:
    frmTQ_P_Control(const ParameterTexts& texts, int decimals, QWidget* parent = nullptr);

protected:
    QStringList fieldTexts() const override;
    /// Shows a chooser modally and returns its result; a seam so the chooser can be driven
    /// without a nested event loop.
    virtual int runChooser(QDialog* chooser);

private:
    void chooseDis();

    QComboBox* m_zone;
    QComboBox* m_fuzzy;
    QLabel* m_dis;
};
