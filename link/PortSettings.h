#pragma once

#include <QString>
#include <QStringList>

/// The seven port settings kept in Comm.CFG, as the texts the settings dialog shows.
struct PortSettings
{
    QString port = QStringLiteral("COM1");
    QString baud = QStringLiteral("9600");
    QString parity = QStringLiteral("N");
    QString dataBits = QStringLiteral("8");
    QString stopBits = QStringLiteral("1");
    QString protocol = QStringLiteral("STD");
    QString rts = QStringLiteral("OFF");

    /// The values the settings dialog offers, in the order of the settings.
    static QStringList offeredPorts(); ///< COM1..COM16
    static QStringList offeredBauds() { return {"9600", "4800", "2400", "1200"}; }
    static QStringList offeredParities() { return {"N", "E", "O"}; }
    static QStringList offeredDataBits() { return {"7", "8"}; }
    static QStringList offeredStopBits() { return {"1", "2"}; }
    static QStringList offeredProtocols() { return {"STD", "SUM"}; }
    static QStringList offeredRts() { return {"OFF", "ON"}; }

    /// Baud rate, parity, data bits and stop bits joined by commas: "9600,N,8,1".
    QString lineSettings() const;
    /// 0 for protocol "STD", 2 for any other protocol text.
    int checksumLength() const { return protocol == QLatin1String("STD") ? 0 : 2; }
    bool rtsControl() const { return rts == QLatin1String("ON"); }

    QStringList toLines() const;
    bool operator==(const PortSettings& other) const { return toLines() == other.toLines(); }

    /// <appdir>/Comm.CFG.
    static QString filePath();
    /// The settings of the file; all seven defaults when it is missing or has fewer than
    /// seven lines.
    static PortSettings load(const QString& path);
    /// Writes the seven lines whole. False when the file cannot be written.
    bool save(const QString& path) const;
};
