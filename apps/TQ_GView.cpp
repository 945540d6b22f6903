// TQ_GView: shows a recorded data log file as a chart. "TQ_GView FILE" opens FILE at start.
#include "AppDir.h"
#include "AppIcon.h"
#include "CommandLine.h"
#include "frmGV_Main.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    // Read before the application object, which needs a display: --help, --version and a
    // mistake are answered on any terminal.
    CommandLine line(CommandLine::Program::Viewer, argc, argv);
    if (line.outcome() != CommandLine::Outcome::Run)
        return line.finish();

    QApplication app(line.qtArgc(), line.qtArgv());
    QApplication::setApplicationName(QStringLiteral("TQ_GView"));
    // Ties the windows to the installed desktop entry, for the dock and task switcher.
    QApplication::setDesktopFileName(QStringLiteral("tq-gview"));
    QApplication::setWindowIcon(AppIcon::icon(QStringLiteral("tq-gview")));
    // A settings folder that could not be set up is told, not hidden; the viewer still shows
    // files, with the installed defaults.
    const QString problem =
        AppDir::init(QCoreApplication::applicationDirPath(), line.appDir(), AppDir::userDataHome());
    if (!problem.isEmpty())
        QMessageBox::warning(nullptr, QStringLiteral("TQ_GView"), problem);

    frmGV_Main window;
    window.show();
    // Loaded once the window has painted, as File > Open does; the recent-files list keeps
    // the absolute path, which stays right wherever the viewer is started next.
    if (!line.file().isEmpty())
        window.openDataFile(QFileInfo(line.file()).absoluteFilePath());
    return QApplication::exec();
}
