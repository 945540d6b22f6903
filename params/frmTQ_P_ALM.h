#pragma once

#include "ParamDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

/// "Alarm Setting": the type, dead band and set value of the three alarms (410..418). A type
/// is changed through the alarm-type chooser opened by a click on its label.
class frmTQ_P_ALM : public ParamDialog
{
    Q_OBJECT
public:
    frmTQ_P_ALM(const ParameterTexts& texts, int decimals, QWidget* parent = nullptr);

protected:
    QStringList fieldTexts() const override;
    /// Shows a chooser modally and returns its result; a seam so the chooser can be driven
    /// without a nested event loop.
    virtual int runChooser(QDialog* chooser);

private:
    static constexpr int AlarmCount = 3;

    void chooseType(int alarm);
    void showType(int alarm, const QString& code);

    QPushButton* m_types[AlarmCount];
    QLabel* m_typeNames[AlarmCount]; // the type name beside its code
    QLineEdit* m_deadBands[AlarmCount];
    QLineEdit* m_setValues[AlarmCount];
};
