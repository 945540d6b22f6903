// TQ_GView: shows a recorded data log file as a chart.
#include "AppDir.h"
#include "frmGV_Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TQ_GView"));
    AppDir::init(QApplication::arguments());
    frmGV_Main window;
    window.show();
    return QApplication::exec();
}
