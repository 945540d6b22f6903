#pragma once

#include "RegisterMap.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <array>

class RegisterImage;

/// The parameter screen's 14 × 38 table of texts: two header rows (group title, base address)
/// above the data rows; in each group a name column and a value column. Value cells show
/// FormatParameter of the register image; a refresh signals only the cells whose text changed.
///
/// Model rows 0 and 1 are the header rows; data row n (1..38) is model row n + 1. Columns are
/// counted from 1 in the accessors, as the screen counts them.
class ParameterTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int HeaderRows = 2;

    explicit ParameterTable(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    /// The text of data cell (column 1..14, row 1..38); empty outside the table.
    QString text(int column, int row) const;
    /// The model index of data cell (column, row).
    QModelIndex cellIndex(int column, int row) const;
    /// Re-applies FormatParameter to every value cell. The legend cell is never written, and
    /// the PROGRAM group only down to its last register (row 26). Keeps, with the texts, the
    /// register values they were made from and the decimal count that formatted them.
    void refresh(const RegisterImage& image);

    /// The decimal count the × 10^d texts were formatted with at the last refresh.
    int decimals() const { return m_decimals; }
    /// The register value the shown text of this address was formatted from at the last
    /// refresh; 0 for an address not shown (or before the first refresh).
    int rawValue(int address) const;

private:
    QString& cell(int column, int row);
    const QString& cell(int column, int row) const;

    std::array<QString, 14 * 38> m_cells;
    std::array<int, RegisterMap::AddressCount> m_raw{};
    int m_decimals = 0;
};
