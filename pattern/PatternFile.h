#pragma once

#include <QString>
#include <optional>

class PatternTable;

/// The pattern file (.TQP): every text of a pattern table, kept as a table file.
namespace PatternFile {

/// The file dialogs' filter.
QString filter();
/// The path a chosen path stands for: its last three characters replaced by "TQP" (so
/// "/p/pattern.dat" gives "/p/pattern.TQP" and "/p/data" gives "/p/dTQP"); none for a path
/// shorter than three characters.
std::optional<QString> fileName(const QString& chosenPath);

/// Writes the 26 value texts and the DP text (through a temporary file, renamed over the
/// old one). False, with error filled, when the file cannot be written.
bool SavePattern(const QString& path, const PatternTable& table, QString* error = nullptr);
/// Replaces the table by the file's texts. A missing, corrupt or truncated file, or one
/// that is not a pattern file, leaves the table untouched and returns false.
bool LoadPattern(const QString& path, PatternTable& table, QString* error = nullptr);

} // namespace PatternFile
