#include "FuzzSupport.h"

#include "AppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace FuzzSupport {

QString appDir()
{
    // Made once and kept for the whole run: the fuzzer calls the target millions of times.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static QTemporaryDir* dir = [] {
        auto* made = new QTemporaryDir;
        if (!made->isValid())
            std::abort();
        AppDir::init({QStringLiteral("fuzz"), QStringLiteral("--appdir"), made->path()});
        QDir(made->path()).mkpath(QStringLiteral("CFG"));
        return made;
    }();
    Q_UNUSED(app);
    return dir->path();
}

QString writeFile(const QString& relative, const uint8_t* data, size_t size)
{
    const QString path = appDir() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Plain system calls: this runs for every input and must cost little next to the reader.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += size_t(n);
    }
    ::close(fd);
    return path;
}

void removeFile(const QString& relative)
{
    ::unlink(QFile::encodeName(appDir() + QLatin1Char('/') + relative).constData());
}

} // namespace FuzzSupport
