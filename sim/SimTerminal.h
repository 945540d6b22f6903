#pragma once

#include "SimLineSettings.h"

#include <optional>

/// The line settings on a terminal, read with the kernel's own termios2 structure so that any
/// speed comes back as a number, also one set as a custom rate. Kept apart because the
/// kernel's header clashes with <termios.h>.
namespace SimTerminal {

/// What the client set on the terminal fd; framingKnown is passed on as learnt from
/// keepsFraming(). Nothing when the terminal cannot be read.
std::optional<SimTerminalLine> read(int fd, bool framingKnown);

/// Whether the terminal keeps data bits and parity as a client sets them: tries seven bits
/// with parity, reads them back and puts the earlier settings back.
bool keepsFraming(int fd);

} // namespace SimTerminal
