#pragma once

#include "AppDir.h"
#include "SettingsFile.h"

#include <QDir>
#include <QString>
#include <QStringList>

/// Points TQ's application folder at dir and writes the line settings there: Comm.CFG for the
/// simulator's port at baud with the SUM protocol, and stations 1..meters marked usable.
/// Header only: it needs the common library, which the tests that use it link anyway.
inline bool writeLineSettings(const QString& dir, const QString& port, int baud, int meters)
{
    AppDir::init({QStringLiteral("TQ"), QStringLiteral("--appdir"), dir});
    QStringList usable;
    for (int station = 1; station <= meters; ++station)
        usable << QStringLiteral("O\tmeter");
    return SettingsFile::writeLines(QDir(dir).filePath(QStringLiteral("Comm.CFG")),
                                    {port, QString::number(baud), QStringLiteral("N"),
                                     QStringLiteral("8"), QStringLiteral("1"),
                                     QStringLiteral("SUM"), QStringLiteral("OFF")}) &&
           SettingsFile::writeLines(QDir(dir).filePath(QStringLiteral("CFG/SetEnv.INI")), usable);
}
