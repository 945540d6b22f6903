#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

/// Plain-text settings files: one value per line, each line ended by CR LF.
namespace SettingsFile {

/// The lines of the file, without their line ends. Nothing when the file is missing or
/// unreadable or holds fewer than minLines lines: the caller then keeps its built-in
/// defaults for the whole file.
std::optional<QStringList> readLines(const QString& path, int minLines = 0);

/// Writes the lines, each followed by CR LF. See writeWhole for how.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

/// Replaces the file with data through a temporary file in the same folder that is flushed to
/// the disk and renamed over it, so a crash or a full disk never leaves a torn file. Missing
/// folders are made. On failure the old file is untouched, error (when given) says why in the
/// system's words and errorNumber (when given) is the system's error number.
bool writeWhole(const QString& path, const QByteArray& data, QString* error = nullptr,
                int* errorNumber = nullptr);

} // namespace SettingsFile
