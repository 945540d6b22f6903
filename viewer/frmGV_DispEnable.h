#pragma once

#include "ViewerSettings.h"

#include <QDialog>

class ChartWidget;
class QTableWidget;

/// Modal dialog that switches the PV, SV and MV lines on and off. OK saves GDisp.CFG and
/// shows or hides the chart's series accordingly.
class frmGV_DispEnable : public QDialog
{
    Q_OBJECT
public:
    /// `chart` and `table` belong to the main window and must outlive the dialog.
    frmGV_DispEnable(ChartWidget* chart, ViewerSettings::DisplaySwitchTable* table,
                     QWidget* parent = nullptr);

    void accept() override;

private:
    ChartWidget* m_chart;
    ViewerSettings::DisplaySwitchTable* m_table;
    QTableWidget* m_grid;
};
