// SetEnv.INI, the usable meters: the list the link starts with and the entries the dialog
// shows must name the same stations; the link then starts identifying them.
//
// Input: the file.
#include "FakeSerialPort.h"
#include "FuzzSupport.h"
#include "LinkEngine.h"
#include "ManualTimer.h"
#include "UsableMeters.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeFile(QStringLiteral("CFG/SetEnv.INI"), data, size);
    FuzzSupport::removeFile(QStringLiteral("Comm.CFG"));

    const QList<int> list = UsableMeters::loadList(path);
    const QVector<UsableMeters::Entry> entries = UsableMeters::loadEntries(path);
    if (entries.size() != UsableMeters::StationCount ||
        UsableMeters::usableStations(entries) != list)
        std::abort(); // the link would poll other meters than the dialog shows as usable

    FakeSerialPort port;
    QMap<QString, ManualTimer*> timers;
    LinkEngine engine(&port, manualTimerFactory(timers));
    engine.loadStartSettings();
    if (engine.tables().status.size() != list.size())
        std::abort();
    QString error;
    if (!engine.openPort(&error))
        return 0;
    // Identification goes through the list, each silent meter three times.
    for (int i = 0; i < 12; ++i) {
        timers.value(QStringLiteral("tmrSend"))->fire();
        if (timers.value(QStringLiteral("tmrRecvErr"))->active)
            timers.value(QStringLiteral("tmrRecvErr"))->fire();
        if (!timers.value(QStringLiteral("tmrSend"))->active)
            break;
    }
    return 0;
}
