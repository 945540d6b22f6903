#pragma once

#include <QWidget>

class LinkEngine;
class QPushButton;
class QTableView;
class QTableWidget;

/// The communication monitor: the raw frame log of the line and the per-meter counters.
///
/// Both grids only mirror the link engine: the log follows its frameLogged/frameLogCleared
/// signals row by row, the counters its bookings. Hidden until the user asks for it.
class CommDataView : public QWidget
{
    Q_OBJECT
public:
    explicit CommDataView(LinkEngine* engine, QWidget* parent = nullptr);
    ~CommDataView() override;

    /// Drops every counter row and builds one per usable meter; called after the usable list
    /// changed, since the engine rebuilds its rows without a signal.
    void rebuildCounters();

    QTableView* frameLogGrid() const { return m_logGrid; }
    QTableWidget* counterGrid() const { return m_counterGrid; }

private:
    class FrameLogModel;

    void appendFrame(const QString& label, const QByteArray& bytes);
    void refreshCounterRow(int index);
    void refreshCounterValues();

    LinkEngine* m_engine;
    FrameLogModel* m_logModel;
    QTableView* m_logGrid;
    QTableWidget* m_counterGrid;
    QPushButton* m_countClear;
};
