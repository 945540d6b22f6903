// Comm.CFG as the program loads it at start: the seven port settings, handed to the link
// engine and to the serial port, then the port opened on a fake device and the first
// identification sent.
//
// Input: the file.
#include "FakeSerialPort.h"
#include "FuzzSupport.h"
#include "LineTiming.h"
#include "LinkEngine.h"
#include "ManualTimer.h"
#include "PortSettings.h"
#include "QtSerialPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::writeFile(QStringLiteral("Comm.CFG"), data, size);
    FuzzSupport::removeFile(QStringLiteral("CFG/SetEnv.INI"));

    const PortSettings settings = PortSettings::load(PortSettings::filePath());
    LineTiming::charTimeNs(settings.lineSettings());
    QtSerialPort::devicePath(settings.port);
    QtSerialPort real;
    real.setPortName(settings.port);
    real.setLineSettings(settings.lineSettings());

    FakeSerialPort port;
    QMap<QString, ManualTimer*> timers;
    LinkEngine engine(&port, manualTimerFactory(timers));
    engine.loadStartSettings();
    QString error;
    if (engine.openPort(&error) && timers.value(QStringLiteral("tmrSend"))->active)
        timers.value(QStringLiteral("tmrSend"))->fire();
    return 0;
}
