#pragma once

#include "ParamDialog.h"

class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

/// "PID Setting": the anti-reset wind-up value (104) and the three PID sets (310..318,
/// 320..328, 330..337) in the grid sprdPID, one column per set.
class frmTQ_P_PID : public ParamDialog
{
    Q_OBJECT
public:
    frmTQ_P_PID(const ParameterTexts& texts, int decimals, QWidget* parent = nullptr);

protected:
    bool finishEdits() override;
    QStringList fieldTexts() const override;

private:
    /// The position of a grid cell's register in the dialog's register list; −1 for the RP
    /// cell of set 3, which has no register.
    static int registerIndex(int row, int column);
    bool finishCell(QTableWidgetItem* item);

    QLineEdit* m_arw;
    QTableWidget* m_grid;
};
