#include "ViewerSettings.h"

#include "AppDir.h"
#include "Numbers.h"
#include "SettingsFile.h"
#include "TableFile.h"

#include <algorithm>

namespace ViewerSettings {

namespace {

constexpr int DefaultY1Decimals = 3;
constexpr int MaxY1Decimals = 4;

QString cfgPath(const char* name)
{
    return AppDir::filePath(QStringLiteral("CFG/") + QLatin1String(name));
}

// Every table is one row; its cells sit at row 1, columns 1..n. A file of any other shape
// belongs to something else (or was damaged) and is not read at all.
std::optional<TableData> loadRow(const char* name, int columns)
{
    std::optional<TableData> table = TableFile::load(cfgPath(name));
    if (!table || table->rows != 1 || table->cols != columns)
        return std::nullopt;
    return table;
}

TableData emptyRow(int columns)
{
    TableData table;
    table.rows = 1;
    table.cols = columns;
    return table;
}

template <std::size_t N> bool loadTexts(const char* name, std::array<QString, N>* cells)
{
    const std::optional<TableData> table = loadRow(name, int(N));
    if (!table)
        return false;
    for (std::size_t i = 0; i < N; ++i)
        (*cells)[i] = table->text(1, int(i) + 1);
    return true;
}

template <std::size_t N> bool saveTexts(const char* name, const std::array<QString, N>& cells)
{
    TableData table = emptyRow(int(N));
    for (std::size_t i = 0; i < N; ++i)
        table.setText(1, int(i) + 1, cells[i]);
    return TableFile::save(cfgPath(name), table);
}

} // namespace

double ScaleTable::number(Column column) const
{
    return column >= 0 && column < ColumnCount ? LeadingNumber(cells[column]) : 0;
}

bool ScaleTable::load()
{
    return loadTexts("HSM.CFG", &cells);
}

bool ScaleTable::save() const
{
    return saveTexts("HSM.CFG", cells);
}

bool ScaleTable::saveColumns(std::initializer_list<Column> columns, int* errorNumber,
                             QString* errorText) const
{
    // Re-read just before writing: the dialogs change a few columns each, and a second viewer
    // may have saved the others since this one started. Writing this viewer's whole copy would
    // bring back its old values.
    ScaleTable current;
    if (!current.load())
        current = *this;
    for (Column column : columns) {
        if (column >= 0 && column < ColumnCount)
            current.cells[column] = cells[column];
    }
    TableData table = emptyRow(ColumnCount);
    for (int i = 0; i < ColumnCount; ++i)
        table.setText(1, i + 1, current.cells[i]);
    return TableFile::save(cfgPath("HSM.CFG"), table, errorText, errorNumber);
}

bool DisplaySwitchTable::seriesVisible(int series) const
{
    if (series < 0 || series >= int(cells.size()) - 1)
        return false;
    return LeadingNumber(cells[0]) > 0 && LeadingNumber(cells[series + 1]) > 0;
}

bool DisplaySwitchTable::load()
{
    return loadTexts("GDisp.CFG", &cells);
}

bool DisplaySwitchTable::save() const
{
    return saveTexts("GDisp.CFG", cells);
}

bool LineColorTable::load()
{
    const std::optional<TableData> table = loadRow("GColor.CFG", int(colors.size()));
    if (!table)
        return false;
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = table->back(1, int(i) + 1);
    return true;
}

bool LineColorTable::save() const
{
    TableData table = emptyRow(int(colors.size()));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (colors[i])
            table.setBack(1, int(i) + 1, *colors[i]);
    }
    return TableFile::save(cfgPath("GColor.CFG"), table);
}

int loadY1Decimals()
{
    const std::optional<QStringList> lines = SettingsFile::readLines(cfgPath("YDP.CFG"));
    if (!lines || lines->isEmpty())
        return DefaultY1Decimals;
    // LeadingNumber skips the blanks the file puts around the number. The axis can show
    // only 0..4 decimals, so anything else stored is brought into that range.
    return std::clamp(RoundToInt(LeadingNumber(lines->first())), 0, MaxY1Decimals);
}

bool saveY1Decimals(int decimals)
{
    const QString line = QLatin1Char(' ') + QString::number(decimals) + QLatin1Char(' ');
    return SettingsFile::writeLines(cfgPath("YDP.CFG"), {line});
}

} // namespace ViewerSettings
