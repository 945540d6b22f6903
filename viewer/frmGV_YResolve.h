#pragma once

#include <QDialog>

class ChartWidget;
class QButtonGroup;

/// Modal dialog for the number of decimals on the Y1 axis, 0..3 offered (4 kept but hidden).
/// OK writes YDP.CFG and applies the choice to the chart.
class frmGV_YResolve : public QDialog
{
    Q_OBJECT
public:
    /// `chart` belongs to the main window and must outlive the dialog; `decimals` is the count
    /// in use, brought into 0..4.
    frmGV_YResolve(ChartWidget* chart, int decimals, QWidget* parent = nullptr);

    /// The count given at construction until OK takes the chosen one.
    int decimals() const { return m_decimals; }

    void accept() override;

private:
    ChartWidget* m_chart;
    int m_decimals;
    QButtonGroup* m_choices;
};
