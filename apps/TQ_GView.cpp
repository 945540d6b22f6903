// TQ_GView: shows a recorded data log file as a chart. "TQ_GView FILE" opens FILE at start.
#include "AppDir.h"
#include "frmGV_Main.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TQ_GView"));
    AppDir::init(QApplication::arguments());
    frmGV_Main window;
    window.show();
    // Loaded once the window has painted, as File > Open does; the recent-files list keeps
    // the absolute path, which stays right wherever the viewer is started next.
    const QString file = frmGV_Main::fileFromArguments(QApplication::arguments());
    if (!file.isEmpty())
        window.openDataFile(QFileInfo(file).absoluteFilePath());
    return QApplication::exec();
}
