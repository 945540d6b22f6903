#pragma once

#include "MultiControlRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

/// The multi-control grid: two header rows above one row per usable meter, 24 columns, with
/// texts and cell colours as data roles. A refresh signals only the cells whose text or colour
/// changed, so a line of many meters repaints what moved, not the whole grid.
///
/// Model rows 0 and 1 are the header rows; meter row n (1 = first meter) is model row n + 1.
/// Columns and meter rows are counted from 1 in the accessors, as the window counts them.
class MultiControlModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int HeaderRows = 2;

    explicit MultiControlModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    /// One row per status row, as the window opens: station, model text and status.
    void open(const QList<StatusRow>& status);
    /// The refresh rules on every meter row that has a monitoring record and a status row.
    void refresh(const QList<MonitoringRecord>& monitoring, const QList<StatusRow>& status);

    /// While the link is not online the command cells are drawn hatched in their colour, so
    /// the state they show stays readable and the grid shows that clicks send nothing.
    void setCommandsAvailable(bool available);
    bool commandsAvailable() const { return m_commandsAvailable; }

    int meterCount() const { return int(m_rows.size()); }
    /// The state of meter row 1..meterCount().
    const MultiControlRows::Row& row(int row) const { return m_rows[row - 1]; }
    /// The text and background colour of the cell (column 1..24, meter row 1..meterCount());
    /// empty and invalid outside the grid.
    QString text(int column, int row) const;
    QColor color(int column, int row) const;
    QModelIndex cellIndex(int column, int row) const;

    /// Odd rows white, even rows light green.
    static QColor rowColor(int row);

private:
    QList<MultiControlRows::Row> m_rows;
    bool m_commandsAvailable = true;
};
