#pragma once

#include "ViewerSettings.h"

#include <QColor>
#include <QDialog>
#include <array>
#include <optional>

class ChartWidget;
class QTableWidget;

/// Modal dialog for the line colours of PV, SV and MV: a one-row grid whose cells show the
/// colours; clicking a cell picks a new one. OK saves GColor.CFG and recolours the chart.
class frmGV_LineColor : public QDialog
{
    Q_OBJECT
public:
    /// `chart` and `table` belong to the main window and must outlive the dialog.
    frmGV_LineColor(ChartWidget* chart, ViewerSettings::LineColorTable* table,
                    QWidget* parent = nullptr);

    void accept() override;

protected:
    /// Asks the user for a colour starting from `initial`; nothing when the user cancels.
    /// Tests replace it so no picker opens.
    virtual std::optional<QColor> chooseColor(const QColor& initial);

private:
    void pick(int series);
    void paint(int series);

    ChartWidget* m_chart;
    ViewerSettings::LineColorTable* m_table;
    QTableWidget* m_grid;
    std::array<int, 3> m_colors{}; ///< colour values being edited, PV, SV, MV
};
