#pragma once

#include "PatternTable.h"

#include <QList>
#include <QObject>
#include <optional>

/// One request for the line, fixed when a window posts it: the meter it is for and every value
/// it writes. The link sends exactly this or drops it and says so; nothing is read from a live
/// table or field when the frame goes out.
struct LinkRequest
{
    Q_GADGET
public:
    /// Why a request ended without being carried out.
    enum class Drop
    {
        Unanswered,   ///< three failures in a row (no reply, NG, bad checksum, short reply)
        Offline,      ///< the port closed or was lost before the request was done
        Replaced,     ///< another request took the mailbox before this one went out
        MeterChanged, ///< the request's meter is no longer the one the kind is aimed at
        Withdrawn,    ///< the window that asked gave it up (closed)
        OutOfRange,   ///< a value would not fit its 16-bit register (pattern rescale)
    };
    Q_ENUM(Drop)

    int id = 0;           ///< given by the link when it accepts the request; 0 for its own requests
    int kind = 0;         ///< the request kind
    int station = 0;      ///< the meter the request is for
    QList<int> addresses; ///< kinds 100 and 300: the registers written
    QList<int> values;    ///< writes: the values in register order
    QList<int> rangeValues; ///< kind 105: what 110 writes to 612..619 after the pause
    /// Kind 200: the pattern as the editor showed it at the click; 201 sends it, rescaled to
    /// the meter's decimal point.
    std::optional<PatternTable> pattern;

    /// How a write that did not reach its meter is told: "Meter [5] ==> Send Fail.", in the
    /// form of the link's "Communication Error." line.
    static QString sendFailText(int station)
    {
        return QStringLiteral("Meter [%1] ==> Send Fail.").arg(station);
    }
};
