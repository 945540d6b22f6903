#include "AppStart.h"

#include "AppDir.h"
#include "AppIcon.h"

#include <QApplication>
#include <QMessageBox>

namespace AppStart {

void prepare(const QString& name, const QString& id, const QString& appDirOption)
{
    QApplication::setApplicationName(name);
    // The desktop entry's name, for the dock and task switcher.
    QApplication::setDesktopFileName(id);
    QApplication::setWindowIcon(AppIcon::icon(id));
    const QString problem =
        AppDir::init(QCoreApplication::applicationDirPath(), appDirOption, AppDir::userDataHome());
    if (!problem.isEmpty())
        QMessageBox::warning(nullptr, name, problem);
}

} // namespace AppStart
