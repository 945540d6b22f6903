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

/// Who may read a file written here.
enum class Access
{
    /// A new file gets the mode the user's umask allows; a replaced one keeps its own.
    Usual,
    /// Only the owner, whatever the umask or the mode of the file replaced (a password hash).
    OwnerOnly
};

/// Writes the lines, each followed by CR LF. See writeWhole for how.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr,
                Access access = Access::Usual);

/// Replaces the file with data through a temporary file in the same folder that is flushed to
/// the disk and renamed over it, so a crash or a full disk never leaves a torn file. The
/// temporary is always a new file of its own, never something already standing under its name
/// (a link included). Missing folders are made. On failure the old file is untouched, error
/// (when given) says why in the system's words and errorNumber (when given) is the system's
/// error number.
bool writeWhole(const QString& path, const QByteArray& data, QString* error = nullptr,
                int* errorNumber = nullptr, Access access = Access::Usual);

/// Writes data to path only when nothing stands there, in the same way as writeWhole, and
/// never replaces a file (or link) that appears there meanwhile. Fails with EEXIST in
/// errorNumber when something does; the parent folder must exist.
bool createNew(const QString& path, const QByteArray& data, QString* error = nullptr,
               int* errorNumber = nullptr, Access access = Access::Usual);

} // namespace SettingsFile
