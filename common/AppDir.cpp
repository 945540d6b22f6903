#include "AppDir.h"

#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace AppDir {

namespace {

// Empty until init: then path() and programDir() fall back to the executable's folder.
QString g_programDir;
QString g_path;
QString g_option;

// $HOME, or when it is unset or empty (a program started from a service or with a cleared
// environment) the home the password database gives the user, rather than the root folder.
QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    const passwd* entry = ::getpwuid(::getuid());
    if (entry && entry->pw_dir && *entry->pw_dir)
        return QDir::cleanPath(QFile::decodeName(entry->pw_dir));
    return QDir::rootPath();
}

// What an installed copy shares with each user's folder through links, so that every
// AppDir::filePath("Help/...") and the like finds the installed file.
const char* const SharedEntries[] = {"Help", "TQ_ENG.pdf", "TQ_GView"};

fs::path toFs(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString fromFs(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

QString problem(const QString& what, const fs::path& path, const std::error_code& error)
{
    return QStringLiteral("%1 %2: %3")
        .arg(what, QDir::toNativeSeparators(fromFs(path)), QString::fromLocal8Bit(error.message()));
}

bool missing(const fs::path& path)
{
    std::error_code error;
    // symlink_status, so that a user's link that leads nowhere still counts as theirs.
    return fs::symlink_status(path, error).type() == fs::file_type::not_found;
}

// Copies one installed default to where the user lacks it; the user's own file is never
// replaced, not even one that appears while the copy is made (the other program seeding the
// same folder at its first start). The copy is the user's to change, with the mode their umask
// gives a new file, even when the default is read-only.
void copyDefault(const fs::path& source, const fs::path& target, QStringList& problems)
{
    if (!missing(target))
        return;
    QFile in(fromFs(source));
    if (!in.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("Could not read %1: %2")
                        .arg(QDir::toNativeSeparators(in.fileName()), in.errorString());
        return;
    }
    const QByteArray data = in.readAll();
    QString error;
    int number = 0;
    if (!SettingsFile::createNew(fromFs(target), data, &error, &number) && number != EEXIST)
        problems << QStringLiteral("Could not copy the default %1: %2")
                        .arg(QDir::toNativeSeparators(fromFs(target)), error);
}

// The installed defaults the user lacks: every file of the CFG/ folder, and the settings files
// that live at the top of the application folder (Comm.CFG, PrintPreView.CFG).
void seedSettings(const fs::path& installed, const fs::path& user, QStringList& problems)
{
    std::error_code error;
    for (fs::directory_iterator entry(installed, error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code step;
        if (entry->is_regular_file(step) && entry->path().extension() == ".CFG")
            copyDefault(entry->path(), user / entry->path().filename(), problems);
    }
    if (error)
        problems << problem(QStringLiteral("Could not read"), installed, error);

    const fs::path from = installed / "CFG";
    const fs::path to = user / "CFG";
    if (!fs::is_directory(from, error))
        return;
    fs::recursive_directory_iterator entry(from, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const fs::path target = to / entry->path().lexically_relative(from);
        std::error_code step;
        if (entry->is_directory(step)) {
            fs::create_directories(target, step);
            if (step)
                problems << problem(QStringLiteral("Could not make"), target, step);
            continue;
        }
        copyDefault(entry->path(), target, problems);
    }
    if (error)
        problems << problem(QStringLiteral("Could not read"), from, error);
}

// Makes user/name a link to installed/name, or mends a link that leads elsewhere (the
// install was moved); a real file or folder of the user's of that name is left alone.
void linkShared(const fs::path& installed, const fs::path& user, const char* name,
                QStringList& problems)
{
    const fs::path target = installed / name;
    const fs::path link = user / name;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(link, error);
    error.clear();
    auto leadsToTarget = [&] {
        std::error_code unread;
        return fs::is_symlink(fs::symlink_status(link, unread)) &&
               fs::read_symlink(link, unread) == target;
    };
    if (fs::is_symlink(status)) {
        if (leadsToTarget())
            return;
        fs::remove(link, error);
    } else if (status.type() != fs::file_type::not_found) {
        return;
    }
    if (!error)
        fs::create_symlink(target, link, error);
    // Both programs started at once for the first time make the same links: one finds the
    // other's already there, which is just what it meant to make.
    if (error && leadsToTarget())
        error.clear();
    if (error)
        problems << problem(QStringLiteral("Could not link"), link, error);
}

// The per-user folder of an installed copy, made and brought up to date. False when it
// cannot be made at all.
bool prepareUserFolder(const QString& installedDir, const QString& userDir, QStringList& problems)
{
    const fs::path installed = toFs(installedDir);
    const fs::path user = toFs(userDir);
    std::error_code error;
    fs::create_directories(user / "CFG", error);
    if (error) {
        problems << problem(QStringLiteral("Could not make the settings folder"), user, error);
        return false;
    }
    seedSettings(installed, user, problems);
    for (const char* name : SharedEntries)
        linkShared(installed, user, name, problems);
    return true;
}

} // namespace

QString init(const QString& programDir, const QString& appDirOption, const QString& userDataHome)
{
    g_programDir = QDir(programDir).absolutePath();
    g_option = appDirOption.isEmpty() ? QString() : QDir(appDirOption).absolutePath();
    if (!g_option.isEmpty()) {
        g_path = g_option;
        // Told at start, as every later save there would fail; a folder still to be made is
        // made by the first save.
        const QFileInfo folder(g_option);
        if (folder.exists() && !folder.isDir())
            return QStringLiteral("%1 is not a folder: settings cannot be read there or kept.")
                .arg(QDir::toNativeSeparators(g_option));
        if (folder.exists() && ::access(QFile::encodeName(g_option).constData(), W_OK) != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            return QStringLiteral("The folder %1 cannot be written (%2): changes to the "
                                  "settings cannot be kept.")
                .arg(QDir::toNativeSeparators(g_option), why);
        }
        return {};
    }
    g_path = g_programDir;
    if (!QFileInfo::exists(g_programDir + QLatin1Char('/') + QLatin1String(InstalledMarker)))
        return {};

    const QString userDir = QDir::cleanPath(QDir(userDataHome).absolutePath() + "/TQ");
    QStringList problems;
    if (prepareUserFolder(g_programDir, userDir, problems)) {
        g_path = userDir;
    } else {
        problems << QStringLiteral("The installed settings in %1 are used, and changes to them "
                                   "cannot be kept.")
                        .arg(QDir::toNativeSeparators(g_programDir));
    }
    return problems.join(QLatin1Char('\n'));
}

QString init(const QStringList& arguments)
{
    QString option;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--appdir") && i + 1 < arguments.size())
            option = arguments[i + 1];
        else if (arg.startsWith(QLatin1String("--appdir=")))
            option = arg.mid(9);
    }
    return init(QCoreApplication::applicationDirPath(), option, userDataHome());
}

QString userDataHome(const QString& xdgDataHome, const QString& home)
{
    // The base directory rules ignore a relative XDG_DATA_HOME as invalid.
    if (!xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome))
        return QDir::cleanPath(xdgDataHome);
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

QString userDataHome()
{
    return userDataHome(qEnvironmentVariable("XDG_DATA_HOME"), homeFolder());
}

QString path()
{
    return g_path.isEmpty() ? QCoreApplication::applicationDirPath() : g_path;
}

QString programDir()
{
    return g_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_programDir;
}

QString appDirOption()
{
    return g_option;
}

QString filePath(const QString& relative)
{
    QString tail = relative;
    tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    return QDir::cleanPath(path() + QLatin1Char('/') + tail);
}

QString sharedFilePath(const QString& relative)
{
    const QString own = filePath(relative);
    if (QFileInfo::exists(own))
        return own;
    QString tail = relative;
    tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString beside = QDir::cleanPath(programDir() + QLatin1Char('/') + tail);
    return QFileInfo::exists(beside) ? beside : own;
}

QString defaultDataFolder()
{
    return homeFolder() + QStringLiteral("/TQ_DATA");
}

} // namespace AppDir
