/*
 * Keeps the preview settings table file, which has one row per key and twelve columns, with the
 * headings on row 0. load widens narrow tables, read and write find the key's row, and save stores
 * the whole table. Unit conversions and page-field cleaning follow.
 */
#include "PreviewSettings.h"

#include "AppDir.h"
#include "Numbers.h"
#include <cmath>

namespace PreviewSettingsFile {

namespace {

// Column numbers of the table, 1-based as the grid counts them.
enum Column
{
    KeyColumn = 1,
    ModeColumn,
    ColsColumn,
    RowsColumn,
    PercentColumn,
    TopColumn,
    BottomColumn,
    LeftColumn,
    RightColumn,
    HeaderColumn,
    FooterColumn,
    DirectionColumn
};

// Indexed by column - 1. The first heading is not ASCII, so setHeadings reads each heading as
// UTF-8.
const char* const Headings[ColumnCount] = {
    "화면명",       "Type",          "Multi Col Count", "Multi Row Count",
    "Percent",      "Top Margin",    "Bottom Margin",   "Left Margin",
    "Right Margin", "Header",        "Footer",          "Paper Direction"};

void setHeadings(TableData* table)
{
    for (int column = 1; column <= ColumnCount; ++column)
        table->setText(0, column, QString::fromUtf8(Headings[column - 1]));
}

int rowOf(const TableData& table, const QString& key)
{
    // Scans from row 1, past the headings. The first match wins, so later rows with the same key
    // are never read or written. Returning 0 means not found, because row 0 is never a data row.
    for (int row = 1; row <= table.rows; ++row) {
        if (table.text(row, KeyColumn) == key)
            return row;
    }
    return 0;
}

} // namespace

QString path()
{
    return AppDir::filePath(QStringLiteral("PrintPreView.CFG"));
}

TableData emptyTable()
{
    TableData table;
    table.rows = 1;
    table.cols = ColumnCount;
    setHeadings(&table);
    return table;
}

std::optional<TableData> load()
{
    std::optional<TableData> table = TableFile::load(path());
    // Only narrower tables are changed; a wider table keeps its extra columns.
    if (table && table->cols < ColumnCount) {
        // A narrower table (written by hand or by an older build) is widened so that every
        // column can be written back.
        table->cols = ColumnCount;
        setHeadings(&*table);
    }
    return table;
}

bool read(const TableData& table, const QString& key, PreviewSettings* settings)
{
    const int row = rowOf(table, key);
    if (row == 0)
        return false;
    // A cell with no number counts as 0 and resets the mode to WholePage. A fraction such as 2.5,
    // or an out-of-range 7, leaves the mode as it was.
    const double mode = LeadingNumber(table.text(row, ModeColumn));
    if (mode == 0)
        settings->viewMode = 0;
    else if (mode == std::floor(mode) && mode >= 1 && mode <= 5)
        settings->viewMode = int(mode);
    settings->multiCols = table.text(row, ColsColumn);
    settings->multiRows = table.text(row, RowsColumn);
    settings->percent = table.text(row, PercentColumn);
    settings->top = table.text(row, TopColumn);
    settings->bottom = table.text(row, BottomColumn);
    settings->left = table.text(row, LeftColumn);
    settings->right = table.text(row, RightColumn);
    settings->header = table.text(row, HeaderColumn);
    settings->footer = table.text(row, FooterColumn);
    // Only 2 means landscape; empty or any other value is portrait.
    settings->landscape = LeadingNumber(table.text(row, DirectionColumn)) == 2;
    return true;
}

void write(TableData* table, const QString& key, const PreviewSettings& settings)
{
    int row = rowOf(*table, key);
    if (row == 0) {
        // Data rows run from 1 to rows, so incrementing rows gives the index of the appended row.
        row = ++table->rows;
        table->setText(row, KeyColumn, key);
    }
    if (settings.viewMode >= 0 && settings.viewMode <= 5)
        table->setText(row, ModeColumn, QString::number(settings.viewMode));
    table->setText(row, ColsColumn, settings.multiCols);
    table->setText(row, RowsColumn, settings.multiRows);
    table->setText(row, PercentColumn, settings.percent);
    table->setText(row, TopColumn, settings.top);
    table->setText(row, BottomColumn, settings.bottom);
    table->setText(row, LeftColumn, settings.left);
    table->setText(row, RightColumn, settings.right);
    table->setText(row, HeaderColumn, settings.header);
    table->setText(row, FooterColumn, settings.footer);
    table->setText(row, DirectionColumn,
                   settings.landscape ? QStringLiteral("2 ") : QStringLiteral("1 "));
}

bool save(const TableData& table, int* errorNumber, QString* errorText)
{
    // The error outputs go to TableFile::save in the opposite order to this function's parameters.
    return TableFile::save(path(), table, errorText, errorNumber);
}

} // namespace PreviewSettingsFile

double MillimetresToTwips(double millimetres)
{
    // 10 mm gives 567 twips.
    return millimetres * 56.7;
}

double MillimetresToInches(double millimetres)
{
    // 25.4 mm gives 0.999998 inches.
    return millimetres * 0.03937;
}

QString DigitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

QString ClampPageField(const QString& text, int total)
{
    const QString digits = DigitsOnly(text);
    if (digits.isEmpty())
        return digits;
    bool ok = false;
    // toLongLong fails when there are too many digits, for example twenty nines. A failure, or a
    // value above total, gives total but at least 1: "123" with 40 pages gives "40", and a total
    // of 0 gives "1".
    const qlonglong value = digits.toLongLong(&ok);
    // A run of digits too long for a number is far above any page count.
    if (!ok || value > total)
        return QString::number(std::max(total, 1));
    // Only zeros reach this line, so "00" becomes "1".
    if (value < 1)
        return QStringLiteral("1");
    // Leading zeros are kept: "007" stays "007".
    return digits;
}
