#pragma once

#include <QDialog>

class LinkEngine;
class MultiMonitorModel;
class QPushButton;
class QTableView;
class QTimer;

/// The multi-monitoring window: every usable meter as a tile with its address, state, a large
/// PV, MV and SV, refreshed from the monitoring table every 500 ms. It sends nothing to the
/// meters. A right click on a tile changes its text or background colour, which the colours
/// file keeps for the next opening.
class frmTQ_TMon : public QDialog
{
    Q_OBJECT
public:
    explicit frmTQ_TMon(LinkEngine* engine, QWidget* parent = nullptr);
    ~frmTQ_TMon() override;

    /// Takes the tiles' texts from the monitoring table; the refresh timer calls it.
    void refresh();

    MultiMonitorModel* model() const { return m_model; }

protected:
    /// The right-click menu at a global position: 0 for none, 1 text colour, 2 background.
    virtual int askMenuChoice(const QPoint& globalPos);
    /// The colour chooser starting from initial; an invalid colour when cancelled.
    virtual QColor askColor(const QColor& initial);

private:
    void onRefreshTimer();
    void changeColor(const QPoint& viewportPos);
    /// Row heights, spans and column widths; returns the grid's size at opening.
    QSize layOutGrid();

    LinkEngine* m_engine;
    MultiMonitorModel* m_model;
    QTableView* m_grid;
    QPushButton* m_close;
    QTimer* m_refresh;
};
