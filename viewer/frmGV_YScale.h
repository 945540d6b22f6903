#pragma once

#include "ViewerSettings.h"

#include <QDialog>

class ChartWidget;
class QLineEdit;

/// Modal dialog for the limits of both Y axes. It opens with the chart's current limits and,
/// on OK, stores the four texts as typed in HSM.CFG and applies them to the chart.
class frmGV_YScale : public QDialog
{
    Q_OBJECT
public:
    /// `chart` and `table` belong to the main window and must outlive the dialog.
    frmGV_YScale(ChartWidget* chart, ViewerSettings::ScaleTable* table,
                 QWidget* parent = nullptr);

    void accept() override;

private:
    void showOnSample();

    ChartWidget* m_chart;
    ViewerSettings::ScaleTable* m_table;
    ChartWidget* m_sample;
    QLineEdit* m_y1Max;
    QLineEdit* m_y1Min;
    QLineEdit* m_y2Max;
    QLineEdit* m_y2Min;
};
