#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

/// Opens documents and programs of the application folder the way the desktop would.
namespace mdlAutoRunApp {

/// Opens a document with the desktop's default handler, or starts a program file directly
/// (the working folder is the application folder). When the file is missing or the desktop
/// cannot open it, the user picks a program to open it with. Nothing else is reported.
void open(const QString& path, QWidget* parent = nullptr);

/// The ways out to the desktop, replaceable by tests.
struct Desktop
{
    std::function<bool(const QString& document)> openDocument;
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    /// Asks the user for a program to open the document with; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& document)> chooseProgram;
};

/// The desktop in use; tests swap its functions and restore them.
Desktop& desktop();

} // namespace mdlAutoRunApp
