#pragma once

#include <QDialog>

class LinkEngine;
class MultiControlModel;
class QTableView;
class QTimer;

/// The multi-control window: one grid row per usable meter with its state, values, buttons and
/// lamps, refreshed every second from the link's tables, and commands sent from a row to that
/// row's meter (mode, RUN/STOP, auto-tuning, and the SV dialog).
class frmTQ_Multi : public QDialog
{
    Q_OBJECT
public:
    static constexpr int RefreshMs = 1000;

    /// Opens the grid on the link's status list, shows the current values and starts the
    /// refresh.
    explicit frmTQ_Multi(LinkEngine* engine, QWidget* parent = nullptr);

    MultiControlModel* model() const { return m_model; }

    /// The refresh rules on every row, from the monitoring table and the status list.
    void refresh();
    /// A click on the cell (column 1..24, meter row 1 = first meter): the cell's command to the
    /// row's meter, or the SV dialog for columns 12 and 13.
    void clickCell(int column, int row);

public slots:
    void done(int result) override;

protected:
    /// Runs the SV dialog modally; tests override it so nothing blocks.
    virtual int runDialog(QDialog* dialog);

private:
    void onRefreshTimer();

    LinkEngine* m_engine;
    MultiControlModel* m_model;
    QTableView* m_view;
    QTimer* m_refresh;
};
