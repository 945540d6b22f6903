#include "mdlAutoRunApp.h"

#include "AppDir.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace mdlAutoRunApp {

namespace {

Desktop makeDesktop()
{
    Desktop d;
    d.openDocument = [](const QString& document) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(document));
    };
    d.startProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments, AppDir::path());
    };
    d.chooseProgram = [](QWidget* parent, const QString& document) {
        return QFileDialog::getOpenFileName(
            parent, QObject::tr("Open %1 with").arg(QFileInfo(document).fileName()),
            QStringLiteral("/usr/bin"));
    };
    return d;
}

} // namespace

Desktop& desktop()
{
    static Desktop d = makeDesktop();
    return d;
}

void open(const QString& path, QWidget* parent)
{
    Desktop& d = desktop();
    const QFileInfo info(path);
    // The desktop reports success as soon as its opener has started, whether or not the file
    // is there, so a missing file is a failure before the desktop is asked.
    if (info.exists()) {
        // A desktop "open" of a program file shows it rather than running it.
        const bool program = info.isFile() && info.isExecutable();
        if (program ? d.startProgram(path, {}) : d.openDocument(path))
            return;
    }
    const QString chosen = d.chooseProgram(parent, path);
    if (!chosen.isEmpty())
        d.startProgram(chosen, {path});
}

} // namespace mdlAutoRunApp
