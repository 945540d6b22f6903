#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

/// Writes a data log file of `lines` lines in the recorder's format (date, time, SV, PV, MV
/// separated by TAB, CR LF), one per second from 2026-01-01 00:00:00 on, every 997th PV the
/// hidden value 1E+308. False when the file cannot be written.
bool writeBenchFile(const QString& path, qint64 lines);

/// What the baseline parse stored: one packed timestamp and three values per kept line.
struct ParseResult
{
    std::vector<std::int64_t> stamps;
    std::vector<double> sv, pv, mv;

    qint64 lines() const { return qint64(stamps.size()); }
};

/// The least work any loader of such a file must do, as the yardstick for the viewer's own:
/// big reads into one buffer, lines split at TAB, the three numbers by std::from_chars, the
/// timestamp packed into an integer digit by digit, everything stored in four vectors.
/// Empty when the file cannot be read.
ParseResult tightParse(const QString& path);

/// A sum over every stored value. Taken once the parse's clock has stopped (the viewer's time
/// has no such pass); it uses the stored values so that the parse cannot be optimised away.
double parseChecksum(const ParseResult& parsed);
