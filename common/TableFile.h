#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

/// A grid's content as the table files keep it: size plus the cells that hold text or a
/// back colour. Row and column 0 are the headers; cells run from 1.
struct TableData
{
    struct Cell
    {
        QString text;
        std::optional<int> back; ///< colour value R + 256*G + 65536*B
        bool operator==(const Cell& other) const
        {
            return text == other.text && back == other.back;
        }
    };

    int rows = 0;
    int cols = 0;
    QMap<QPair<int, int>, Cell> cells;

    QString text(int row, int col) const { return cells.value({row, col}).text; }
    std::optional<int> back(int row, int col) const { return cells.value({row, col}).back; }
    void setText(int row, int col, const QString& text) { cells[{row, col}].text = text; }
    void setBack(int row, int col, int colorValue) { cells[{row, col}].back = colorValue; }
    bool operator==(const TableData& other) const
    {
        return rows == other.rows && cols == other.cols && cells == other.cells;
    }
};

/// Saves and loads TableData as a small JSON document:
/// {"format":"tq-table","version":1,"rows":R,"cols":C,"cells":[{"row":1,"col":2,"text":"100","back":16777215}]}
namespace TableFile {

/// Writes the table whole (through a temporary file). Cells without text and colour are left out.
/// On failure error and errorNumber (when given) are the system's words and number.
bool save(const QString& path, const TableData& table, QString* error = nullptr,
          int* errorNumber = nullptr);

/// Reads a table. Nothing, with error filled, when the file is missing, is not a table file
/// of a known version, or holds a cell outside the table: the caller keeps what it had.
std::optional<TableData> load(const QString& path, QString* error = nullptr);

} // namespace TableFile
