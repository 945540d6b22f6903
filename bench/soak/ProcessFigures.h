#pragma once

#include <QtGlobal>

/// What this process holds, read from /proc/self.
namespace ProcessFigures {

/// The resident set size in kilobytes (VmRSS of /proc/self/status); -1 when it cannot be read.
qint64 residentKb();

/// The open file descriptors, counted in /proc/self/fd (without the one that lists them);
/// -1 when the folder cannot be read.
int openDescriptors();

} // namespace ProcessFigures
