#include "AppDir.h"

#include <QCoreApplication>
#include <QDir>

namespace AppDir {

namespace {
QString g_override;
}

void init(const QStringList& arguments)
{
    g_override.clear();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--appdir") && i + 1 < arguments.size())
            g_override = arguments[i + 1];
        else if (arg.startsWith(QLatin1String("--appdir=")))
            g_override = arg.mid(9);
    }
    if (!g_override.isEmpty())
        g_override = QDir(g_override).absolutePath();
}

QString path()
{
    if (!g_override.isEmpty())
        return g_override;
    return QCoreApplication::applicationDirPath();
}

QString filePath(const QString& relative)
{
    QString tail = relative;
    tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    return QDir::cleanPath(path() + QLatin1Char('/') + tail);
}

QString defaultDataFolder()
{
    return QDir::homePath() + QStringLiteral("/TQ_DATA");
}

} // namespace AppDir
