#pragma once

#include <QtGlobal>

/// What this process holds, read from /proc/self.
namespace ProcessFigures {

/// The resident set size in kilobytes (VmRSS of /proc/self/status); -1 when it cannot be read.
qint64 residentKb();

/// The bytes the C heap holds in use (small blocks and mapped large ones), in kilobytes. Set
/// beside the resident size it tells a leak (this grows) from a heap that holds freed space.
qint64 heapInUseKb();

/// The open file descriptors, counted in /proc/self/fd (without the one that lists them);
/// -1 when the folder cannot be read.
int openDescriptors();

} // namespace ProcessFigures
