// Only the kernel's terminal structures here: <asm/termbits.h> defines its own struct termios
// and cannot share a file with <termios.h>.
#include "SimTerminal.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace SimTerminal {

std::optional<SimTerminalLine> read(int fd, bool framingKnown)
{
    termios2 tio{};
    if (fd < 0 || ::ioctl(fd, TCGETS2, &tio) != 0)
        return std::nullopt;
    SimTerminalLine line;
    // The kernel fills c_ospeed from the speed code as well, so it is the number either way.
    line.baud = int(tio.c_ospeed);
    line.parityEnabled = (tio.c_cflag & PARENB) != 0;
    line.parityOdd = (tio.c_cflag & PARODD) != 0;
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        line.dataBits = 5;
        break;
    case CS6:
        line.dataBits = 6;
        break;
    case CS7:
        line.dataBits = 7;
        break;
    default:
        line.dataBits = 8;
        break;
    }
    line.stopBits = (tio.c_cflag & CSTOPB) != 0 ? 2 : 1;
    line.framingKnown = framingKnown;
    return line;
}

bool keepsFraming(int fd)
{
    termios2 before{};
    if (fd < 0 || ::ioctl(fd, TCGETS2, &before) != 0)
        return false;
    termios2 trial = before;
    trial.c_cflag = (trial.c_cflag & ~tcflag_t(CSIZE)) | CS7 | PARENB;
    termios2 after{};
    const bool kept = ::ioctl(fd, TCSETS2, &trial) == 0 && ::ioctl(fd, TCGETS2, &after) == 0 &&
                      (after.c_cflag & CSIZE) == CS7 && (after.c_cflag & PARENB) != 0;
    ::ioctl(fd, TCSETS2, &before);
    return kept;
}

} // namespace SimTerminal
