#pragma once

#include "TableFile.h"

#include <QString>

/// The print preview's choices for one calling window, as its controls hold them.
struct PreviewSettings
{
    int viewMode = 0; ///< 0..5: WHOLE PAGE, NORMAL SIZE, PERCENTAGE, PAGE WIDTH, PAGE HEIGHT, MULTIPLE PAGE
    QString multiCols = QStringLiteral("0");
    QString multiRows = QStringLiteral("0");
    QString percent = QStringLiteral("100");
    QString top = QStringLiteral("0"); ///< margins in millimetres
    QString bottom = QStringLiteral("0");
    QString left = QStringLiteral("0");
    QString right = QStringLiteral("0");
    QString header;
    QString footer;
    bool landscape = false;
};

/// PrintPreView.CFG in the application folder: a table of twelve columns, one row per
/// settings key.
namespace PreviewSettingsFile {

constexpr int ColumnCount = 12;

QString path();

/// One empty row under the twelve headings.
TableData emptyTable();

/// The stored table; nothing when the file is missing or unreadable.
std::optional<TableData> load();

/// Sets `settings` from the first row whose column 1 is `key`; false (and nothing changed)
/// when there is none. The view mode follows the number in column 2: 0 or no number gives 0,
/// 1..5 that mode, any other number keeps the mode `settings` had.
bool read(const TableData& table, const QString& key, PreviewSettings* settings);

/// Writes `settings` into the row of `key`, appending one when the key has none.
void write(TableData* table, const QString& key, const PreviewSettings& settings);

/// Saves the table whole. On failure fills the system's error number and its description.
bool save(const TableData& table, int* errorNumber, QString* errorText);

} // namespace PreviewSettingsFile

/// Millimetres to twips as the grid takes its print margins: mm × 56.7.
double MillimetresToTwips(double millimetres);

/// Millimetres to inches as the chart takes its print margins: mm × 0.03937.
double MillimetresToInches(double millimetres);

/// Only the digits 0-9 of `text`.
QString DigitsOnly(const QString& text);

/// A page field after an edit: its digits, lowered to `total` when above it and raised to "1"
/// when below 1. An empty field stays empty (the operator is still typing).
QString ClampPageField(const QString& text, int total);
