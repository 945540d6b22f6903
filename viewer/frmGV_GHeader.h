#pragma once

#include "ViewerSettings.h"

#include <QDialog>

class ChartWidget;
class QLineEdit;

/// Modal dialog for the chart's title, typed into a field that sits where the title shows on
/// a small sample chart. OK stores it in HSM.CFG and puts it over the chart.
class frmGV_GHeader : public QDialog
{
    Q_OBJECT
public:
    /// `chart` and `table` belong to the main window and must outlive the dialog.
    frmGV_GHeader(ChartWidget* chart, ViewerSettings::ScaleTable* table,
                  QWidget* parent = nullptr);

    void accept() override;

protected:
    /// Shown in a message box; a test answers it.
    virtual void showMessage(const QString& text);

private:
    ChartWidget* m_chart;
    ViewerSettings::ScaleTable* m_table;
    QLineEdit* m_title;
};
