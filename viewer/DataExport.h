#pragma once

#include <QByteArray>
#include <QString>

class ViewerData;

/// The viewer's two exports of the displayed points, with their current labels.
namespace DataExport {

/// The chosen name with `extension` (".TXT", ".XLSX") appended unless it already ends in it,
/// in any letter case.
QString withExtension(const QString& name, const QString& extension);

/// The text export: a heading line, then per displayed point its label, one blank and PV, SV,
/// MV right-aligned in 10 characters (a longer value is written whole), each line ended by
/// CR LF. Replaces the file; on failure `error` says why.
bool writeText(const QString& path, const ViewerData& data, QString* error = nullptr);

/// The spreadsheet export: sheets "Data1", "Data2", ... of at most 60,000 data rows, each
/// with the heading row A1 "Date/Time", B1 "PV", C1 "SV", D1 "MV"; column A the label as text,
/// B..D the values as numbers, so the sheet can sum, sort and chart them. A value whose text
/// lies beyond the spreadsheet's number range (the hidden value 1E+308) stays that text.
/// Replaces the file; on failure `error` says why.
bool writeXlsx(const QString& path, const ViewerData& data, QString* error = nullptr);

/// Rows of data per sheet.
constexpr int RowsPerSheet = 60000;

} // namespace DataExport
