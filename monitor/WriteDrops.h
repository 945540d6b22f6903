#pragma once

#include "RequestKinds.h"

#include <QString>

/// How the windows tell the operator that a write did not reach its meter: the text names the
/// meter the way the link's own "Communication Error." line does.
namespace WriteDrops {

/// "Meter [5] ==> Send Fail."
inline QString sendFailText(int station)
{
    return QStringLiteral("Meter [%1] ==> Send Fail.").arg(station);
}

/// Whether a request of this kind writes to a meter (commands, parameter groups, the pattern,
/// the multi-control rows and SV dialog); reads and identification are not reported.
inline bool isWrite(int kind)
{
    return RequestKinds::isKnown(kind) && RequestKinds::frameOf(kind) == RequestKinds::Frame::Write;
}

} // namespace WriteDrops
