// TQ_GView: shows a recorded data log file as a chart. "TQ_GView FILE" opens FILE at start.
#include "AppStart.h"
#include "CommandLine.h"
#include "frmGV_Main.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    // Read before the application object, which needs a display: --help, --version and a
    // mistake are answered on any terminal.
    CommandLine line(CommandLine::Program::Viewer, argc, argv);
    if (line.outcome() != CommandLine::Outcome::Run)
        return line.finish();

    QApplication app(line.qtArgc(), line.qtArgv());
    AppStart::prepare(QStringLiteral("TQ_GView"), QStringLiteral("tq-gview"), line.appDir());

    frmGV_Main window;
    window.show();
    // Loaded once the window has painted, as File > Open does; the recent-files list keeps
    // the absolute path, which stays right wherever the viewer is started next.
    if (!line.file().isEmpty())
        window.openDataFile(QFileInfo(line.file()).absoluteFilePath());
    return QApplication::exec();
}
