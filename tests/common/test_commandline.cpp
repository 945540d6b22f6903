// The command line of both programs: help, version, --appdir, the file, mistakes, and Qt's own
// options handed on to the application object; then the real programs without a display.
#include "CommandLine.h"

#include <QProcess>
#include <QtTest>

Q_DECLARE_METATYPE(CommandLine::Program)
Q_DECLARE_METATYPE(CommandLine::Outcome)

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void programsWithoutDisplay_data();
    void programsWithoutDisplay();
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

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
