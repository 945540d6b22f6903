// TQ: talks to the meters on the serial line, shows and commands them. "TQ FILE" opens the
// pattern file FILE in the pattern editor once the main window is up.
#include "AppStart.h"
#include "CommandLine.h"
#include "frmTQ_Main.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char* argv[])
{
    // Read before the application object, which needs a display: --help, --version and a
    // mistake are answered on any terminal.
    CommandLine line(CommandLine::Program::Tq, argc, argv);
    if (line.outcome() != CommandLine::Outcome::Run)
        return line.finish();

    QApplication app(line.qtArgc(), line.qtArgv());
    AppStart::prepare(QStringLiteral("TQ"), QStringLiteral("tq"), line.appDir());

    frmTQ_Main window;
    window.show();
    if (!line.file().isEmpty()) {
        // Relative to the folder TQ was started in; the editor keeps the name for Save.
        const QString file = QFileInfo(line.file()).absoluteFilePath();
        QTimer::singleShot(0, &window, [&window, file] { window.openPatternFile(file); });
    }
    return QApplication::exec();
}
