/*
 * Wraps the pattern file functions around one table: each command first resolves the chosen path
 * to a .TQP name and records that name only after the load or save succeeds.
 */
#include "PatternFileCommands.h"

#include "PatternFile.h"
#include "PatternTable.h"

PatternFileCommands::Result PatternFileCommands::open(const QString& chosenPath)
{
    const std::optional<QString> path = PatternFile::fileName(chosenPath);
    if (!path)
        return Result::NoName;
    if (!PatternFile::LoadPattern(*path, m_table))
        return Result::Failed;
    m_fileName = *path;
    return Result::Done;
}

PatternFileCommands::Result PatternFileCommands::saveAs(const QString& chosenPath)
{
    const std::optional<QString> path = PatternFile::fileName(chosenPath);
    if (!path)
        return Result::NoName;
    if (!PatternFile::SavePattern(*path, m_table))
        return Result::Failed;
    m_fileName = *path;
    return Result::Done;
}

PatternFileCommands::Result PatternFileCommands::save()
{
    // The stored name is already in .TQP form, so fileName returns it unchanged and Save writes
    // the same file that was last read or written.
    return m_fileName.isEmpty() ? Result::NoName : saveAs(m_fileName);
}
