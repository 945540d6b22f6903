#pragma once

#include "ParamDialog.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

/// "Input Setting": sensor type, unit, range, decimal point, scale, filter, bias and burn-out
/// (610..619). Choosing a type or unit resets range, scale and decimal point to the type's
/// defaults; the values are written in the decimal scale of the new settings, in two lists.
class frmTQ_P_IN : public ParamDialog
{
    Q_OBJECT
public:
    frmTQ_P_IN(const ParameterTexts& texts, int decimals, QWidget* parent = nullptr);

protected:
    QStringList fieldTexts() const override;
    int writeDecimals() const override;
    /// Kind 105 with INP and UNIT; the other eight registers go into the range list.
    GroupWriteRequest buildRequest(const QList<int>& values) const override;

private:
    void applyTypeDefaults();
    void applyEnabling();
    void chooseTableRow(int row);
    int inputCode() const;

    QComboBox* m_inp;
    QComboBox* m_unit;
    QLineEdit* m_rangeHigh;
    QLineEdit* m_rangeLow;
    QComboBox* m_decimalPoint;
    QLineEdit* m_scaleHigh;
    QLineEdit* m_scaleLow;
    QLineEdit* m_filter;
    QLineEdit* m_bias;
    QComboBox* m_burnOut;
    QTableWidget* m_types;
};
