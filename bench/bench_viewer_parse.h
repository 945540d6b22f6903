#pragma once

#include <QString>
#include <QtGlobal>

/// Writes a data log file of `lines` lines in the recorder's format (date, time, SV, PV, MV
/// separated by TAB, CR LF), one per second from 2026-01-01 00:00:00 on, every 997th PV the
/// hidden value 1E+308. False when the file cannot be written.
bool writeBenchFile(const QString& path, qint64 lines);

/// What the baseline parse found: the lines kept and a sum over everything it stored.
struct ParseResult
{
    qint64 lines;
    double checksum; ///< depends on every stored value, so the work cannot be optimised away
};

/// The least work any loader of such a file must do, as the yardstick for the viewer's own:
/// big reads into one buffer, lines split at TAB, the three numbers by std::from_chars, the
/// timestamp packed into an integer digit by digit, everything stored in four vectors.
/// Lines {0, 0} when the file cannot be read.
ParseResult tightParse(const QString& path);
