// The command line of both programs: help, version, --appdir, the file, mistakes, and Qt's own
// options handed on to the application object; then the real programs without a display, TQ
// started with a pattern file, and both started from their desktop entries with a file.
#include "CommandLine.h"
#include "FileBytes.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <functional>

Q_DECLARE_METATYPE(CommandLine::Program)
Q_DECLARE_METATYPE(CommandLine::Outcome)

namespace {

const QString SourceDir = QStringLiteral(TQ_SOURCE_DIR);

/// A pattern as the editor saves it: a table file of 27 rows by 2 columns, the captions in
/// column 1, the texts in column 2 and the decimal point in row 27.
const QByteArray PatternBytes = R"({"format": "tq-table", "version": 1, "rows": 27, "cols": 2,
 "cells": [{"row": 3, "col": 1, "text": "SSV"}, {"row": 3, "col": 2, "text": "250"},
           {"row": 4, "col": 1, "text": "SV1"}, {"row": 4, "col": 2, "text": "1000"},
           {"row": 5, "col": 1, "text": "TM1"}, {"row": 5, "col": 2, "text": "30"},
           {"row": 27, "col": 1, "text": "DP-P"}, {"row": 27, "col": 2, "text": "1"}]}
)";
/// Two lines of a data file as the recorder writes them.
const QByteArray DataBytes = "2011-03-17\t10:00:00\t25.3\t24.8\t50\r\n"
                             "2011-03-17\t10:00:10\t25.3\t25.0\t48\r\n";

/// Which file the pattern editor opened, as TQ logs it when asked to.
const char PatternLogRules[] = "tq.pattern.file.info=true";

/// A built program started offscreen in a folder, with its standard error collected; stopped
/// and collected when it goes, so no test leaves it running.
class StartedProgram
{
public:
    StartedProgram(const QString& program, const QStringList& arguments, const QString& folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QLatin1String(PatternLogRules));
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                           QStringLiteral("%{category}: %{message}"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(folder);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        m_process.waitForStarted();
    }
    ~StartedProgram() { stop(); }

    bool running() const { return m_process.state() == QProcess::Running; }

    /// Polls done for up to a minute while the program runs; false when the program ended or
    /// the time ran out first. Polled as QTRY_ does, but given up at once should the program
    /// end, and without QTRY_'s extra wait after a failure.
    bool waitFor(const std::function<bool()>& done)
    {
        const QDeadlineTimer deadline(60000);
        while (!done()) {
            if (!running() || deadline.hasExpired())
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    /// The program's first line in the logging category, once it has written one.
    QString firstLogLine(const QString& category)
    {
        m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        for (const QString& line : m_errors.split(QLatin1Char('\n'))) {
            if (line.startsWith(category + QStringLiteral(": ")))
                return line;
        }
        return QString();
    }

    /// What the program wrote on standard error so far, for a failure's message.
    QString errors()
    {
        m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_errors;
    }

    /// TERM, and KILL when that is not enough; then collected.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    QString m_errors;
};

/// The keys of a desktop entry's [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QString& path)
{
    QHash<QString, QString> keys;
    QString group;
    for (const QByteArray& bytes : readFileBytes(path).split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            group = line;
        else if (group == QLatin1String("[Desktop Entry]") && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

/// The file types the package declares, each with its file-name patterns, as the desktop
/// compiles them: a pattern ignores letter case unless it says otherwise.
QMultiHash<QString, QRegularExpression> declaredFileTypes()
{
    QMultiHash<QString, QRegularExpression> globs;
    QXmlStreamReader xml(readFileBytes(SourceDir + QStringLiteral("/packaging/tq-mime.xml")));
    QString type;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("mime-type")) {
            type = attributes.value(QLatin1String("type")).toString();
        } else if (xml.name() == QLatin1String("glob")) {
            const bool exact =
                attributes.value(QLatin1String("case-sensitive")) == QLatin1String("true");
            globs.insert(type, QRegularExpression::fromWildcard(
                                   attributes.value(QLatin1String("pattern")),
                                   exact ? Qt::CaseSensitive : Qt::CaseInsensitive));
        }
    }
    if (xml.hasError())
        globs.clear();
    return globs;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void programsWithoutDisplay_data();
    void programsWithoutDisplay();
    void tqOpensThePatternFileItIsGiven_data();
    void tqOpensThePatternFileItIsGiven();
    void desktopEntryOpensTheFile_data();
    void desktopEntryOpensTheFile();

private:
    QString builtProgram(const QString& name) const
    {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    }
};

void TestCommandLine::parse_data()
{
    using P = CommandLine::Program;
    using O = CommandLine::Outcome;
    QTest::addColumn<CommandLine::Program>("program");
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<CommandLine::Outcome>("outcome");
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("qt"); // after the program's name
    QTest::addColumn<QStringList>("messageHas");

    const QString version = QStringLiteral(TQ_PROJECT_VERSION);
    const QStringList none;

    QTest::newRow("nothing") << P::Tq << none << O::Run << ""
                             << "" << none << none;
    QTest::newRow("--help, TQ") << P::Tq << QStringList{"--help"} << O::Help << ""
                                << "" << none
                                << QStringList{"Usage: TQ [options] [FILE]\n",
                                               "--appdir DIR    keep settings in DIR "
                                               "instead of the application folder",
                                               "FILE            a pattern file (.TQP) to open "
                                               "in the pattern editor",
                                               "-h, --help", "-v, --version"};
    QTest::newRow("-h, viewer") << P::Viewer << QStringList{"-h"} << O::Help << ""
                                << "" << none
                                << QStringList{"Usage: TQ_GView [options] [FILE]\n", "--appdir DIR",
                                               "FILE            a data file (.DAT) to open"};
    QTest::newRow("help wins over a file")
        << P::Viewer << QStringList{"a.DAT", "--help"} << O::Help << ""
        << "" << none << QStringList{"Usage: TQ_GView"};
    QTest::newRow("--version, TQ") << P::Tq << QStringList{"--version"} << O::Version << ""
                                   << "" << none << QStringList{"TQ " + version + "\n"};
    QTest::newRow("-v, viewer") << P::Viewer << QStringList{"-v"} << O::Version << ""
                                << "" << none << QStringList{"TQ_GView " + version + "\n"};

    QTest::newRow("--appdir DIR") << P::Tq << QStringList{"--appdir", "/cfg"} << O::Run << "/cfg"
                                  << "" << none << none;
    QTest::newRow("--appdir=DIR") << P::Tq << QStringList{"--appdir=/my cfg"} << O::Run << "/my cfg"
                                  << "" << none << none;
    QTest::newRow("file after --appdir DIR")
        << P::Viewer << QStringList{"--appdir", "/cfg", "a.DAT"} << O::Run << "/cfg"
        << "a.DAT" << none << none;
    QTest::newRow("file before --appdir DIR")
        << P::Viewer << QStringList{"a.DAT", "--appdir", "/cfg"} << O::Run << "/cfg"
        << "a.DAT" << none << none;
    QTest::newRow("the last --appdir counts")
        << P::Tq << QStringList{"--appdir", "/a", "--appdir=/b"} << O::Run << "/b"
        << "" << none << none;
    QTest::newRow("file") << P::Tq << QStringList{"/p/day 1.TQP"} << O::Run << ""
                          << "/p/day 1.TQP" << none << none;
    QTest::newRow("-- ends the options")
        << P::Viewer << QStringList{"--", "-odd.DAT"} << O::Run << ""
        << "-odd.DAT" << none << none;
    QTest::newRow("-- keeps --help a file")
        << P::Tq << QStringList{"--appdir", "/cfg", "--", "--help"} << O::Run << "/cfg"
        << "--help" << none << none;

    QTest::newRow("Qt's options handed on, in order")
        << P::Viewer
        << QStringList{"-platform", "offscreen",     "-style=fusion", "a.DAT",
                       "-reverse",  "-qwindowtitle", "Line 2",        "-qmljsdebugger=port:1234",
                       "--appdir",  "/cfg"}
        << O::Run << "/cfg"
        << "a.DAT"
        << QStringList{"-platform", "offscreen",     "-style", "fusion",
                       "-reverse",  "-qwindowtitle", "Line 2", "-qmljsdebugger=port:1234"}
        << none;
    QTest::newRow("Qt's options with two dashes")
        << P::Tq << QStringList{"--platform", "xcb", "--display", ":1", "-geometry", "800x600"}
        << O::Run << ""
        << "" << QStringList{"-platform", "xcb", "-display", ":1", "-geometry", "800x600"} << none;
    QTest::newRow("a Qt option after -- is the file")
        << P::Tq << QStringList{"--", "-reverse"} << O::Run << ""
        << "-reverse" << none << none;

    QTest::newRow("unknown option")
        << P::Tq << QStringList{"--bogus"} << O::Error << ""
        << "" << none << QStringList{"TQ: Unknown option 'bogus'.\nTry 'TQ --help'.\n"};
    QTest::newRow("unknown single-dash option")
        << P::Viewer << QStringList{"-x", "a.DAT"} << O::Error << ""
        << "" << none << QStringList{"TQ_GView: Unknown option 'x'.\nTry 'TQ_GView --help'.\n"};
    QTest::newRow("--appdir without its folder")
        << P::Tq << QStringList{"--appdir"} << O::Error << ""
        << "" << none << QStringList{"TQ: Missing value after '--appdir'.\nTry 'TQ --help'.\n"};
    QTest::newRow("--appdir= empty")
        << P::Tq << QStringList{"--appdir="} << O::Error << ""
        << "" << none << QStringList{"TQ: Missing folder after '--appdir'.\n"};
    QTest::newRow("--appdir naming a file")
        << P::Tq << QStringList{"--appdir", "/dev/null"} << O::Error << ""
        << "" << none
        << QStringList{"TQ: '--appdir' names something that is not a folder: /dev/null\n"};
    QTest::newRow("two files") << P::Viewer << QStringList{"a.DAT", "b.DAT"} << O::Error << ""
                               << "" << none
                               << QStringList{"TQ_GView: Only one FILE can be opened, not 2: "
                                              "'a.DAT', 'b.DAT'.\n",
                                              "Try 'TQ_GView --help'."};
    QTest::newRow("Qt option without its value")
        << P::Tq << QStringList{"-platform"} << O::Error << ""
        << "" << none << QStringList{"TQ: Missing value after '-platform'."};
}

void TestCommandLine::parse()
{
    QFETCH(CommandLine::Program, program);
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Outcome, outcome);
    QFETCH(QString, appDir);
    QFETCH(QString, file);
    QFETCH(QStringList, qt);
    QFETCH(QStringList, messageHas);

    CommandLine line(program, QStringList{"/opt/tq/prog"} + arguments);
    QCOMPARE(line.outcome(), outcome);
    for (const QString& part : messageHas)
        QVERIFY2(line.message().contains(part), qPrintable(line.message()));
    QCOMPARE(line.message().isEmpty(), outcome == CommandLine::Outcome::Run);
    QCOMPARE(line.appDir(), appDir);
    QCOMPARE(line.file(), file);
    if (outcome != CommandLine::Outcome::Run)
        return;

    // The application object sees the program's own path and Qt's options, nothing else.
    const QStringList expected = QStringList{"/opt/tq/prog"} + qt;
    QCOMPARE(line.qtArguments(), expected);
    QCOMPARE(line.qtArgc(), int(expected.size()));
    QStringList decoded;
    for (int i = 0; i < line.qtArgc(); ++i)
        decoded << QString::fromLocal8Bit(line.qtArgv()[i]);
    QCOMPARE(decoded, expected);
    QCOMPARE(line.qtArgv()[line.qtArgc()], nullptr);
}

void TestCommandLine::programsWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("TQ --help") << "TQ" << QStringList{"--help"} << 0
                               << "Usage: TQ [options] [FILE]\n"
                               << "";
    QTest::newRow("TQ_GView --version")
        << "TQ_GView" << QStringList{"--version"} << 0 << "TQ_GView " TQ_PROJECT_VERSION "\n"
        << "";
    QTest::newRow("TQ --bogus") << "TQ" << QStringList{"--bogus"} << 2 << ""
                                << "TQ: Unknown option 'bogus'.\nTry 'TQ --help'.\n";
    QTest::newRow("TQ_GView with two files")
        << "TQ_GView" << QStringList{"a.DAT", "b.DAT"} << 2 << ""
        << "TQ_GView: Only one FILE can be opened, not 2: 'a.DAT', 'b.DAT'.\n"
           "Try 'TQ_GView --help'.\n";
}

void TestCommandLine::programsWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const QString path = QCoreApplication::applicationDirPath() + "/" + program;
    QVERIFY2(QFileInfo(path).isExecutable(), "the programs are built beside the tests");
    // No display of any kind: an application object made before the answer would abort.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(path, arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    // Help is long: its first line is enough here, the rest is the table's.
    if (out.startsWith("Usage:"))
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    else
        QCOMPARE(stdOut, out);
    QCOMPARE(stdErr, err);
}

void TestCommandLine::tqOpensThePatternFileItIsGiven_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("relative");  // named relative to the folder TQ starts in
    QTest::addColumn<QString>("logged"); // %1: the file's absolute path

    QTest::newRow("absolute path") << PatternBytes << false << "Opened %1";
    QTest::newRow("relative path") << PatternBytes << true << "Opened %1";
    // Refused whole: the editor opens empty and says so, the program runs on.
    QTest::newRow("a data file named .TQP") << DataBytes << false << "Could not open %1";
}

void TestCommandLine::tqOpensThePatternFileItIsGiven()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, relative);
    QFETCH(QString, logged);

    // "TQ FILE" opens the pattern editor with the file once the main window is up; the editor
    // logs the file it opened (or could not), which is how it is seen without a display.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Ramp 1.TQP"));
    writeFileBytes(file, content);
    const QString named = relative ? QStringLiteral("Ramp 1.TQP") : file;
    StartedProgram tq(builtProgram(QStringLiteral("TQ")),
                      {QStringLiteral("--appdir"), dir.filePath(QStringLiteral("app")), named},
                      dir.path());
    QString line;
    const bool seen =
        tq.waitFor([&] { return !(line = tq.firstLogLine("tq.pattern.file")).isEmpty(); });
    QVERIFY2(seen, qPrintable(tq.errors()));
    QCOMPARE(line, "tq.pattern.file: " + logged.arg(file));
    QVERIFY2(tq.running(), qPrintable(tq.errors()));
}

void TestCommandLine::desktopEntryOpensTheFile_data()
{
    QTest::addColumn<QString>("entry"); // under packaging/
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("TQ, a pattern") << "tq.desktop"
                                   << "TQ"
                                   << "application/x-tq-pattern"
                                   << "Ramp 1.TQP" << PatternBytes;
    QTest::newRow("TQ_GView, a data file") << "tq-gview.desktop"
                                           << "TQ_GView"
                                           << "application/x-tq-data"
                                           << "TQ_01_20110317.DAT" << DataBytes;
}

void TestCommandLine::desktopEntryOpensTheFile()
{
    QFETCH(QString, entry);
    QFETCH(QString, program);
    QFETCH(QString, type);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);

    // A double-click on a file of the entry's type starts its Exec line with the file in place
    // of %f: one local file, which is what both programs take.
    const QHash<QString, QString> keys =
        desktopEntry(SourceDir + QStringLiteral("/packaging/") + entry);
    const QStringList exec = keys.value(QStringLiteral("Exec")).split(QLatin1Char(' '));
    QCOMPARE(exec.first(), program);
    QCOMPARE(exec.last(), QStringLiteral("%f"));
    QCOMPARE(exec.filter(QLatin1String("%")).size(), 1);
    QCOMPARE(keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts),
             QStringList{type});

    // The type is one the package declares, and the file is of that type and of no other.
    const QMultiHash<QString, QRegularExpression> globs = declaredFileTypes();
    QVERIFY2(globs.contains(type), qPrintable(type + " is not declared in tq-mime.xml"));
    for (auto it = globs.cbegin(); it != globs.cend(); ++it) {
        QVERIFY2(it.value().match(fileName).hasMatch() == (it.key() == type),
                 qPrintable(it.key() + " " + it.value().pattern()));
    }

    // Run as the desktop runs it: the program the Exec line names, started in the home folder,
    // with the file's absolute path in place of %f and nothing else. The program is a copy of
    // the built one in a folder of its own, where it keeps its settings.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("home")));
    const QString copy = dir.filePath(QStringLiteral("bin/") + program);
    QVERIFY(QFile::copy(builtProgram(program), copy));
    const QString file = dir.filePath(fileName);
    writeFileBytes(file, content);
    QStringList arguments = exec.mid(1);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^%f$")), file);

    StartedProgram started(copy, arguments, dir.filePath(QStringLiteral("home")));
    if (program == QLatin1String("TQ")) {
        QString line;
        QVERIFY2(started.waitFor(
                     [&] { return !(line = started.firstLogLine("tq.pattern.file")).isEmpty(); }),
                 qPrintable(started.errors()));
        QCOMPARE(line, "tq.pattern.file: Opened " + file);
    } else {
        // The viewer remembers a file among its recent files once it has loaded it.
        const QString recent = dir.filePath(QStringLiteral("bin/CFG/GViewRecent.CFG"));
        const QByteArray expected = (file + QStringLiteral("\r\n")).toUtf8();
        QVERIFY2(started.waitFor([&] { return readFileBytes(recent) == expected; }),
                 qPrintable(started.errors()));
    }
    QVERIFY2(started.running(), qPrintable(started.errors()));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
