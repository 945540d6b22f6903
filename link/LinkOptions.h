#pragma once

#include <QString>

/// Link options beyond the seven lines of Comm.CFG, kept in a table file of their own,
/// <appdir>/CFG/LinkOptions.CFG: one row per option, its name in column 1 and "ON" or "OFF"
/// in column 2.
struct LinkOptions
{
    /// After the port is lost, re-open it by itself once its device is back.
    bool reconnect = true;

    /// <appdir>/CFG/LinkOptions.CFG.
    static QString filePath();
    /// The options of the file; the default of every option the file does not give as "ON"
    /// or "OFF", and all defaults when the file is missing or not a table file.
    static LinkOptions load(const QString& path);
    /// Writes the file whole. False, with the system's words in error, when it cannot.
    bool save(const QString& path, QString* error = nullptr) const;

    bool operator==(const LinkOptions& other) const { return reconnect == other.reconnect; }
};
