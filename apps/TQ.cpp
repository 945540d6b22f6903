// TQ: talks to the meters on the serial line, shows and commands them.
#include "AppDir.h"
#include "frmTQ_Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TQ"));
    AppDir::init(QApplication::arguments());
    frmTQ_Main window;
    window.show();
    return QApplication::exec();
}
