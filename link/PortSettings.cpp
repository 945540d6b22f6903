/*
 * Holds the seven port settings as dialog texts and stores them in Comm.CFG one per line, in the
 * fixed order port, baud, parity, data bits, stop bits, protocol, RTS. load and toLines must keep
 * the same order.
 */
#include "PortSettings.h"

#include "AppDir.h"
#include "SettingsFile.h"

QStringList PortSettings::offeredPorts()
{
    QStringList ports;
    for (int n = 1; n <= 16; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    return ports;
}

QString PortSettings::lineSettings() const
{
    return QStringList{baud, parity, dataBits, stopBits}.join(QLatin1Char(','));
}

QStringList PortSettings::toLines() const
{
    return {port, baud, parity, dataBits, stopBits, protocol, rts};
}

QString PortSettings::filePath()
{
    return AppDir::filePath(QStringLiteral("Comm.CFG"));
}

PortSettings PortSettings::load(const QString& path)
{
    const auto lines = SettingsFile::readLines(path, 7);
    // A file that cannot be read gives all seven defaults, never a mix of read and default values.
    if (!lines)
        return {};
    PortSettings s;
    s.port = lines->at(0);
    s.baud = lines->at(1);
    s.parity = lines->at(2);
    s.dataBits = lines->at(3);
    s.stopBits = lines->at(4);
    s.protocol = lines->at(5);
    s.rts = lines->at(6);
    return s;
}

bool PortSettings::save(const QString& path) const
{
    return SettingsFile::writeLines(path, toLines());
}
