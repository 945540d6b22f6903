#pragma once

#include <QString>
#include <optional>

class PatternTable;

/// The pattern file (.TQP): every text of a pattern table, kept as a table file.
namespace PatternFile {

/// The file dialogs' filter.
QString filter();
/// The file a chosen path stands for: a three-letter extension of the file's own name is
/// replaced by "TQP" ("/p/pattern.dat" gives "/p/pattern.TQP"; "x.tqp" stays as it is), any
/// other name gets ".TQP" appended ("/p/run1" gives "/p/run1.TQP", "/p.d/x" gives
/// "/p.d/x.TQP": a dot in a folder name is no extension). None for a path without a file
/// name (empty, or ending in "/").
std::optional<QString> fileName(const QString& chosenPath);

/// Writes the 26 value texts and the DP text (through a temporary file, renamed over the
/// old one). False, with error filled, when the file cannot be written.
bool SavePattern(const QString& path, const PatternTable& table, QString* error = nullptr);
/// Replaces the table by the file's texts. A missing, corrupt or truncated file, one that is
/// not a pattern file, or one whose decimal point is not a whole number a meter holds (0..3)
/// leaves the table untouched and returns false.
bool LoadPattern(const QString& path, PatternTable& table, QString* error = nullptr);

} // namespace PatternFile
