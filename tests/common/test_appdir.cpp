// The application directory of an installed copy: a per-user folder under the data home,
// made on first start with the installed default settings and links to the shared files,
// against a fake install folder; the portable folder and --appdir beside it.
#include "AppDir.h"
#include "FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <memory>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

class TestAppDir : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();

    void userDataHome_data();
    void userDataHome();
    void folderByMarkerAndOption_data();
    void folderByMarkerAndOption();
    void sharedFileOfTheFolderFirst();
    void firstStartSeedsTheUserFolder();
    void laterStartKeepsTheUsersFiles();
    void sharedEntries_data();
    void sharedEntries();
    void unusableUserFolderIsReported();
    void plantedLinkAtACopysNameIsNotFollowed();
    void startsAtOnceReportNothing();
    void appDirOptionThatCannotHoldSettings_data();
    void appDirOptionThatCannotHoldSettings();

private:
    QString installed() const { return m_root->filePath("install"); }
    QString dataHome() const { return m_root->filePath("data"); }
    QString user() const { return dataHome() + "/TQ"; }
    /// Starts as an installed program does.
    QString start() const { return AppDir::init(installed(), QString(), dataHome()); }

    std::unique_ptr<QTemporaryDir> m_root;
};

void TestAppDir::init()
{
    // The installed folder as the package lays it out, marker included.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(installed() + "/CFG/Print"));
    QVERIFY(QDir().mkpath(installed() + "/Help"));
    writeFileBytes(installed() + "/tq-installed", "installed\n");
    // The port settings live at the top of the folder, the others under CFG/.
    writeFileBytes(installed() + "/Comm.CFG", "/dev/ttyUSB0\r\n9600\r\n");
    writeFileBytes(installed() + "/CFG/SaveData.INI", "Yes\r\n");
    writeFileBytes(installed() + "/CFG/Print/Page.CFG", "A4\r\n");
    writeFileBytes(installed() + "/Help/TQ RM.html", "<h1>TQ</h1>");
    writeFileBytes(installed() + "/TQ_ENG.pdf", "%PDF-1.4");
    writeFileBytes(installed() + "/TQ_GView", "#!/bin/sh\n");
    // Installed files are not the user's to write.
    QVERIFY(QFile::setPermissions(installed() + "/Comm.CFG",
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

void TestAppDir::cleanupTestCase()
{
    AppDir::init({"TQ"});
}

void TestAppDir::userDataHome_data()
{
    QTest::addColumn<QByteArray>("xdg");  // "-" for unset
    QTest::addColumn<QByteArray>("home"); // "-" for unset
    QTest::addColumn<QString>("expected");
    const QByteArray home("/home/u");
    QTest::newRow("absolute") << QByteArray("/srv/u/data") << home << "/srv/u/data";
    QTest::newRow("absolute, trailing slash")
        << QByteArray("/srv/u/data/") << home << "/srv/u/data";
    QTest::newRow("unset") << QByteArray("-") << home << "/home/u/.local/share";
    QTest::newRow("empty") << QByteArray("") << home << "/home/u/.local/share";
    QTest::newRow("relative is ignored") << QByteArray("data") << home << "/home/u/.local/share";
    // Without HOME, the user's home as the password database has it, never the root folder.
    const passwd* user = ::getpwuid(::getuid());
    QVERIFY(user && user->pw_dir && *user->pw_dir && QByteArray(user->pw_dir) != "/");
    const QString own = QDir::cleanPath(QFile::decodeName(user->pw_dir)) + "/.local/share";
    QTest::newRow("HOME unset") << QByteArray("-") << QByteArray("-") << own;
    QTest::newRow("HOME empty") << QByteArray("-") << QByteArray("") << own;
}

void TestAppDir::userDataHome()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);
    const QByteArray savedHome = qgetenv("HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");

    const QString given = xdg == "-" ? QString() : QString::fromLocal8Bit(xdg);
    if (home == "/home/u")
        QCOMPARE(AppDir::userDataHome(given, "/home/u"), expected);
    // The same from the environment, as the programs call it.
    if (home == "-")
        qunsetenv("HOME");
    else
        qputenv("HOME", home);
    if (xdg == "-")
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", xdg);
    const QString fromEnvironment = AppDir::userDataHome();
    const QString dataFolder = AppDir::defaultDataFolder();
    qputenv("HOME", savedHome);
    if (hadXdg)
        qputenv("XDG_DATA_HOME", savedXdg);
    else
        qunsetenv("XDG_DATA_HOME");
    QCOMPARE(fromEnvironment, expected);
    // The data folder is in the same home.
    if (expected.endsWith("/.local/share"))
        QCOMPARE(dataFolder, expected.chopped(int(strlen("/.local/share"))) + "/TQ_DATA");
}

void TestAppDir::folderByMarkerAndOption_data()
{
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("expected"); // "install", "user" or "option"
    QTest::newRow("portable: no marker") << false << false << "install";
    QTest::newRow("installed") << true << false << "user";
    QTest::newRow("--appdir beats the marker") << true << true << "option";
    QTest::newRow("--appdir, portable") << false << true << "option";
}

void TestAppDir::folderByMarkerAndOption()
{
    QFETCH(bool, marker);
    QFETCH(bool, option);
    QFETCH(QString, expected);
    if (!marker)
        QVERIFY(QFile::remove(installed() + "/tq-installed"));
    const QString optionDir = m_root->filePath("mine");

    QCOMPARE(AppDir::init(installed(), option ? optionDir : QString(), dataHome()), QString());
    const QString folder = expected == "install" ? installed()
                           : expected == "user"  ? user()
                                                 : optionDir;
    QCOMPARE(AppDir::path(), folder);
    QCOMPARE(AppDir::filePath("\\CFG\\SetEnv.INI"), folder + "/CFG/SetEnv.INI");
    QCOMPARE(AppDir::programDir(), installed());
    QCOMPARE(AppDir::appDirOption(), option ? optionDir : QString());
    // Only an installed copy without --appdir makes the per-user folder.
    QCOMPARE(QFileInfo::exists(user()), expected == "user");
    // The help pages and the manual are found wherever the settings are kept.
    QCOMPARE(readFileBytes(AppDir::sharedFilePath("Help/TQ RM.html")), "<h1>TQ</h1>");
    QCOMPARE(readFileBytes(AppDir::sharedFilePath("TQ_ENG.pdf")), "%PDF-1.4");
}

void TestAppDir::sharedFileOfTheFolderFirst()
{
    const QString optionDir = m_root->filePath("mine");
    QCOMPARE(AppDir::init(installed(), optionDir, dataHome()), QString());
    // Beside the programs while the folder has none of its own.
    QCOMPARE(AppDir::sharedFilePath("TQ_ENG.pdf"), installed() + "/TQ_ENG.pdf");
    QVERIFY(QDir().mkpath(optionDir));
    writeFileBytes(optionDir + "/TQ_ENG.pdf", "%PDF-1.7 mine");
    QCOMPARE(AppDir::sharedFilePath("TQ_ENG.pdf"), optionDir + "/TQ_ENG.pdf");
    // Missing everywhere: the folder's own path, which the opener reports as missing.
    QCOMPARE(AppDir::sharedFilePath("Help/None.html"), optionDir + "/Help/None.html");
}

void TestAppDir::firstStartSeedsTheUserFolder()
{
    QCOMPARE(start(), QString());
    QCOMPARE(AppDir::path(), user());
    QCOMPARE(readFileBytes(AppDir::filePath("Comm.CFG")), "/dev/ttyUSB0\r\n9600\r\n");
    QCOMPARE(readFileBytes(AppDir::filePath("CFG/SaveData.INI")), "Yes\r\n");
    QCOMPARE(readFileBytes(AppDir::filePath("CFG/Print/Page.CFG")), "A4\r\n");
    // The user's copy is theirs to change, though the installed default is read-only.
    QVERIFY(QFileInfo(AppDir::filePath("Comm.CFG")).permissions() & QFile::WriteOwner);
    QVERIFY(QFileInfo(AppDir::filePath("Comm.CFG")).isFile()); // a copy, not a link
    QCOMPARE(QDir(user() + "/CFG").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"Print", "SaveData.INI"}));
    // Of the top level, only settings files: not the marker, the manual or the programs.
    QCOMPARE(QDir(user()).entryList(QDir::Files | QDir::NoSymLinks), QStringList{"Comm.CFG"});
    // What the programs open from their folder is found through it.
    QCOMPARE(readFileBytes(AppDir::filePath("Help/TQ RM.html")), "<h1>TQ</h1>");
    QCOMPARE(readFileBytes(AppDir::filePath("TQ_ENG.pdf")), "%PDF-1.4");
    for (const char* name : {"Help", "TQ_ENG.pdf", "TQ_GView"})
        QCOMPARE(QFile::symLinkTarget(user() + "/" + name), installed() + "/" + name);
}

void TestAppDir::laterStartKeepsTheUsersFiles()
{
    QCOMPARE(start(), QString());
    writeFileBytes(user() + "/Comm.CFG", "/dev/ttyUSB3\r\n19200\r\n");
    QVERIFY(QFile::remove(user() + "/CFG/Print/Page.CFG"));
    // A newer install brings a default the user has never had.
    writeFileBytes(installed() + "/CFG/LinkOptions.CFG", "{}");

    QCOMPARE(start(), QString());
    QCOMPARE(readFileBytes(user() + "/Comm.CFG"), "/dev/ttyUSB3\r\n19200\r\n");
    QCOMPARE(readFileBytes(user() + "/CFG/LinkOptions.CFG"), "{}");
    QCOMPARE(readFileBytes(user() + "/CFG/Print/Page.CFG"), "A4\r\n");
    // No trace of the copies' temporary names.
    QCOMPARE(QDir(user() + "/CFG").entryList(QDir::Files),
             (QStringList{"LinkOptions.CFG", "SaveData.INI"}));
}

void TestAppDir::sharedEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before"); // what the user's folder holds under that name
    QTest::addColumn<bool>("linked");
    QTest::newRow("missing link made") << "Help"
                                       << "none" << true;
    QTest::newRow("link to a moved install mended") << "Help"
                                                    << "old link" << true;
    QTest::newRow("link leading nowhere mended") << "TQ_GView"
                                                 << "dangling link" << true;
    QTest::newRow("the user's own folder left alone") << "Help"
                                                      << "folder" << false;
    QTest::newRow("the user's own file left alone") << "TQ_ENG.pdf"
                                                    << "file" << false;
}

void TestAppDir::sharedEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(bool, linked);
    const QString entry = user() + "/" + name;
    const QString old = m_root->filePath("old-install");
    QVERIFY(QDir().mkpath(old + "/Help"));
    writeFileBytes(old + "/TQ_ENG.pdf", "old");
    QVERIFY(QDir().mkpath(user()));
    if (before == "old link")
        QVERIFY(QFile::link(old + "/" + name, entry));
    else if (before == "dangling link")
        QVERIFY(QFile::link(m_root->filePath("gone") + "/" + name, entry));
    else if (before == "folder")
        QVERIFY(QDir().mkpath(entry + "/mine"));
    else if (before == "file")
        writeFileBytes(entry, "my own notes");

    QCOMPARE(start(), QString());
    const QFileInfo info(entry);
    QCOMPARE(info.isSymLink(), linked);
    if (linked) {
        QCOMPARE(info.symLinkTarget(), installed() + "/" + name);
    } else if (before == "folder") {
        QVERIFY(QFileInfo(entry + "/mine").isDir());
    } else {
        QCOMPARE(readFileBytes(entry), "my own notes");
    }
}

void TestAppDir::unusableUserFolderIsReported()
{
    // A data home that cannot hold a folder (a file stands in its way; root may write
    // anywhere, so a read-only folder would not stop a test run as root).
    writeFileBytes(m_root->filePath("blocked"), "a file");
    const QString blocked = m_root->filePath("blocked") + "/data";

    const QString problem = AppDir::init(installed(), QString(), blocked);
    QVERIFY2(problem.contains(blocked + "/TQ"), qPrintable(problem));
    QVERIFY2(problem.contains("Not a directory"), qPrintable(problem));
    QVERIFY2(problem.contains(installed()), qPrintable(problem)); // what is used instead
    // The installed folder, read-only, rather than a folder that is not there.
    QCOMPARE(AppDir::path(), installed());
    QCOMPARE(readFileBytes(AppDir::filePath("Comm.CFG")), "/dev/ttyUSB0\r\n9600\r\n");
}

// A link planted under a name a default's copy might pass through leads the copy nowhere:
// neither the link's target is written nor the link put in the setting's place.
void TestAppDir::plantedLinkAtACopysNameIsNotFollowed()
{
    const QString victim = m_root->filePath("victim");
    writeFileBytes(victim, "untouched");
    QVERIFY(QDir().mkpath(user() + "/CFG"));
    const QString name = user() + "/CFG/SaveData.INI";
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (const QString& planted : {name + "." + pid + ".part", name + ".part", name + ".tmp"})
        QVERIFY(QFile::link(victim, planted));

    QCOMPARE(start(), QString());
    QCOMPARE(readFileBytes(victim), "untouched");
    const QFileInfo seeded(name);
    QVERIFY(!seeded.isSymLink());
    QCOMPARE(readFileBytes(name), "Yes\r\n");
}

// Both programs started at once for the first time set up the same folder: neither reports the
// other's links or copies as a fault. Several rounds of several starts, as the moment is brief.
void TestAppDir::startsAtOnceReportNothing()
{
    constexpr int Rounds = 100;
    constexpr int Starts = 4;
    for (int round = 0; round < Rounds; ++round) {
        const QString home = m_root->filePath(QStringLiteral("at-once-%1").arg(round));
        int gate[2];
        QCOMPARE(::pipe(gate), 0);
        pid_t children[Starts];
        for (pid_t& child : children) {
            child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(gate[1]);
                char go;
                while (::read(gate[0], &go, 1) < 0 && errno == EINTR) {
                }
                const QString problem = AppDir::init(installed(), QString(), home);
                if (!problem.isEmpty())
                    std::fprintf(stderr, "%s\n", qPrintable(problem));
                ::_exit(problem.isEmpty() ? 0 : 1);
            }
        }
        ::close(gate[0]);
        ::close(gate[1]); // all start at once
        int failed = 0;
        for (pid_t child : children) {
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        QCOMPARE(failed, 0);
        QCOMPARE(readFileBytes(home + "/TQ/CFG/SaveData.INI"), "Yes\r\n");
        QCOMPARE(QFile::symLinkTarget(home + "/TQ/Help"), installed() + "/Help");
    }
}

void TestAppDir::appDirOptionThatCannotHoldSettings_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problemHas"); // empty: no problem
    QTest::newRow("a folder to be made") << "new"
                                         << "";
    QTest::newRow("a writable folder") << "folder"
                                       << "";
    QTest::newRow("a file") << "file"
                            << "is not a folder";
    QTest::newRow("a folder the user cannot write") << "read-only"
                                                    << "cannot be written";
}

void TestAppDir::appDirOptionThatCannotHoldSettings()
{
    QFETCH(QString, kind);
    QFETCH(QString, problemHas);
    QString option = m_root->filePath("mine");
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(option));
    } else if (kind == "file") {
        writeFileBytes(option, "a file");
    } else if (kind == "read-only") {
        QVERIFY(QDir().mkpath(option));
        QVERIFY(QFile::setPermissions(option, QFile::ReadOwner | QFile::ExeOwner));
        // Root writes any folder whatever its mode; a kernel folder it cannot write stands in.
        if (::access(QFile::encodeName(option).constData(), W_OK) == 0)
            option = "/proc/sys";
        if (::access(QFile::encodeName(option).constData(), W_OK) == 0)
            QSKIP("no folder here that this user cannot write");
    }

    const QString problem = AppDir::init(installed(), option, dataHome());
    QCOMPARE(AppDir::path(), option); // still used: the programs run on what is there
    if (problemHas.isEmpty()) {
        QCOMPARE(problem, QString());
    } else {
        QVERIFY2(problem.contains(problemHas), qPrintable(problem));
        QVERIFY2(problem.contains(option), qPrintable(problem));
    }
    QFile::setPermissions(m_root->filePath("mine"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_GUILESS_MAIN(TestAppDir)
#include "test_appdir.moc"
