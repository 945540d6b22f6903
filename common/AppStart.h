#pragma once

#include <QString>

/// What both programs do once their application object exists and before their first window.
namespace AppStart {

/// Names the application, ties its windows to the desktop entry and icon named id ("tq",
/// "tq-gview"), and sets up the application folder (appDirOption: the --appdir folder, empty
/// when none was given). A folder that could not be set up is told in a message box, not
/// hidden; the program still runs on the installed defaults, as neither the line nor a data
/// file depends on the settings kept.
void prepare(const QString& name, const QString& id, const QString& appDirOption);

} // namespace AppStart
