#pragma once

#include <QString>

class PatternTable;

/// The pattern editor's file commands on the one pattern table: the current file name and
/// the file-name rule, Open, Save and Save As. The name is always a file that was read or
/// written: a command that fails keeps the name it had, so the next Save cannot overwrite an
/// unreadable file with the table.
class PatternFileCommands
{
public:
    enum class Result
    {
        Done,
        NoName, ///< the chosen path names no file (empty, or a folder): nothing was tried
        Failed, ///< the file could not be read or written
    };

    explicit PatternFileCommands(PatternTable& table) : m_table(table) {}

    /// The file last read or written; empty before the first.
    QString fileName() const { return m_fileName; }
    /// Loads the file the chosen path stands for into the table; the table is replaced only
    /// when the whole file was read.
    Result open(const QString& chosenPath);
    /// Saves the table into the file the chosen path stands for.
    Result saveAs(const QString& chosenPath);
    /// Saves the table into the current file; NoName when there is none.
    Result save();

private:
    PatternTable& m_table;
    QString m_fileName;
};
