// Build step: writes the programs' pictures as the icon files the install lays out for the
// desktop, in the folders of the hicolor theme.
// Usage: tq_icon_files OUTPUT_DIR SIZE...
// Writes OUTPUT_DIR/hicolor/<S>x<S>/apps/{tq,tq-gview}.png and
// OUTPUT_DIR/hicolor/<S>x<S>/mimetypes/application-x-{tq-data,tq-pattern}.png for each size.
#include "AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

namespace {

/// Where a picture goes in the theme: the programs under apps, the file types under mimetypes
/// by the icon names the file types' description gives them.
struct IconFile
{
    const char* picture;
    const char* context;
    const char* fileName;
};

const IconFile Files[] = {
    {"tq", "apps", "tq.png"},
    {"tq-gview", "apps", "tq-gview.png"},
    {"tq-data", "mimetypes", "application-x-tq-data.png"},
    {"tq-pattern", "mimetypes", "application-x-tq-pattern.png"},
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: tq_icon_files OUTPUT_DIR SIZE...\n");
        return 2;
    }
    QList<int> sizes;
    for (int i = 2; i < arguments.size(); ++i) {
        bool ok = false;
        const int size = arguments[i].toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", qPrintable(arguments[i]));
            return 2;
        }
        sizes << size;
    }

    const QDir root(QDir(arguments[1]).filePath(QStringLiteral("hicolor")));
    for (int size : sizes) {
        const QString sizeDir = QStringLiteral("%1x%1").arg(size);
        for (const IconFile& file : Files) {
            const QString dir = root.filePath(sizeDir + '/' + QLatin1String(file.context));
            const QString path = dir + '/' + QLatin1String(file.fileName);
            const QImage image = AppIcon::draw(QLatin1String(file.picture), size);
            if (image.isNull() || !QDir().mkpath(dir) || !image.save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
