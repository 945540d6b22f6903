#pragma once

#include <QList>

/// The request kinds the scheduler carries out: their frame, registers and target station.
namespace RequestKinds {

enum class Frame
{
    Identify,
    Read,
    Write
};

/// Identify, read or write; Identify also for unknown kinds (check isKnown first).
Frame frameOf(int kind);

/// True for kinds aimed at the usable-list entry at the cursor, false for those aimed at the
/// selected meter.
bool targetsCursorEntry(int kind);

/// The kinds a window aims at one row's meter (51, 122, 129, 300): at the cursor entry, but not
/// polling or identification.
bool isRowKind(int kind);

/// A known kind that writes to a meter.
bool isWrite(int kind);

/// The fixed register list of a kind; empty for identify and the generic writes 100 and 300,
/// whose addresses the requesting window fills.
QList<int> addresses(int kind);

bool isKnown(int kind);

/// Registers received by the parameter chain after kinds 21..25 (27, 53, 85, 116, 135 of
/// 135), as the percentage the parameter window shows.
int parameterProgress(int kind);

} // namespace RequestKinds
