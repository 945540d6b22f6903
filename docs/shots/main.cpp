// tq_screenshots: brings TQ's and TQ_GView's windows into believable states against the meter
// simulator and saves each as a PNG picture, the pictures of the manual and the README.
// Usage: tq_screenshots [--out DIR] [--settle SECONDS] [--line FILE]
#include "ShotSession.h"
#include "TqScenes.h"
#include "ViewerScenes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Everything the programs keep (settings, data, the default data folder under the home
    // folder) goes into a folder of its own that is removed at the end.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/tq-shots-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "tq_screenshots: cannot make a work folder\n");
        return 1;
    }
    qputenv("HOME", work.path().toLocal8Bit());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tq_screenshots"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Saves the pictures of TQ's and TQ_GView's windows against the meter simulator."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                 QStringLiteral("DIR"), QStringLiteral("."));
    const QCommandLineOption settle(
        QStringLiteral("settle"),
        QStringLiteral("Seconds the line runs before the main window is taken (default 40)."),
        QStringLiteral("SECONDS"), QStringLiteral("40"));
    const QCommandLineOption line(QStringLiteral("line"),
                                  QStringLiteral("The simulator's line configuration."),
                                  QStringLiteral("FILE"), QStringLiteral(TQ_SHOTS_LINE));
    parser.addOptions({out, settle, line});
    parser.process(app);

    const QString outDir = QDir(parser.value(out)).absolutePath();
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "tq_screenshots: cannot make %s\n", qPrintable(outDir));
        return 1;
    }
    // Named as a user's own folder would be, since the pictures show paths under it.
    const QString appDir = QDir(work.path()).filePath(QStringLiteral("TQ"));
    QDir().mkpath(appDir);

    ShotSession session(outDir);
    TqScenes(session, appDir, parser.value(line), qMax(0, parser.value(settle).toInt())).run();
    ViewerScenes(session, appDir).run();

    if (!session.failures().isEmpty()) {
        std::fprintf(stderr, "tq_screenshots: %d failures; the windows they name were not saved\n",
                     int(session.failures().size()));
        return 1;
    }
    return 0;
}
