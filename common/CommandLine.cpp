/*
 * Reads the command line of TQ or TQ_GView before any application object exists. The constructor
 * parses the arguments into an outcome (run, help, version or error) with its message, the
 * --appdir folder and at most one file. Qt's own options are recognised from a fixed table, kept
 * out of the help, and rebuilt into a separate list that begins with the program's name. That list
 * is then turned into local 8-bit byte arrays and a null-terminated char* array pointing into
 * them, for the application object. finish prints the message and gives the exit status.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QMap>
#include <cstdio>

#ifndef TQ_VERSION
#error "TQ_VERSION must be defined by the build (the project version)"
#endif

namespace {

// How a Qt option takes its value: none, as the next argument, or joined to its name with '='.
enum class Form
{
    Flag,
    Value,
    Joined
};

// The options Qt's application objects read themselves. They are declared so that the
// parser accepts them, hidden from the help, and handed on to Qt. Joined ones are understood
// by Qt only in the form -name=value, and handed on so.
struct QtOption
{
    const char* name;
    Form form;
};

// Registered one by one in parse and looked up by name in qtOption; the Form of each entry decides
// how it is handed on.
const QtOption QtOptions[] = {
    {"platform", Form::Value},
    {"platformpluginpath", Form::Value},
    {"platformtheme", Form::Value},
    {"plugin", Form::Value},
    {"qwindowgeometry", Form::Value},
    {"qwindowicon", Form::Value},
    {"qwindowtitle", Form::Value},
    {"session", Form::Value},
    {"display", Form::Value},
    {"geometry", Form::Value},
    {"name", Form::Value},
    {"title", Form::Value},
    {"visual", Form::Value},
    {"style", Form::Value},
    {"stylesheet", Form::Value},
    {"qmljsdebugger", Form::Joined},
    {"dialogs", Form::Joined},
    {"fontengine", Form::Joined},
    {"reverse", Form::Flag},
    {"widgetcount", Form::Flag},
    {"nograb", Form::Flag},
    {"dograb", Form::Flag},
    {"sync", Form::Flag},
    {"testability", Form::Flag},
};

// Linear search by exact name; nullptr for an option that is not Qt's, such as help, version or
// appdir.
const QtOption* qtOption(const QString& name)
{
    for (const QtOption& option : QtOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// Decodes every argv entry, the program name included, with the local 8-bit encoding, giving the
// list the other constructor takes.
QStringList decode(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

CommandLine::CommandLine(Program program, const QStringList& arguments)
    : m_program(program),
      m_name(program == Program::Tq ? QStringLiteral("TQ") : QStringLiteral("TQ_GView"))
{
    // An empty list still yields the program name, so given.first() is valid and the Qt list
    // always has its first element.
    const QStringList given = arguments.isEmpty() ? QStringList{m_name} : arguments;
    m_qtArguments = QStringList{given.first()};
    parse(given);
    for (const QString& argument : std::as_const(m_qtArguments))
        m_qtBytes.push_back(argument.toLocal8Bit());
    // The pointers point into m_qtBytes, which is not changed after this, so they stay valid as
    // long as this object.
    for (QByteArray& bytes : m_qtBytes)
        m_qtArgv.push_back(bytes.data());
    // argc counts only the real arguments; the nullptr pushed next is not counted, as with main,
    // where argv[argc] is null.
    m_qtArgc = int(m_qtBytes.size());
    m_qtArgv.push_back(nullptr);
}

CommandLine::CommandLine(Program program, int argc, char** argv)
    : CommandLine(program, decode(argc, argv))
{
}

void CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -reverse); read as short options
    // they would fall apart into letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // No descriptions are given: the help text is written out in helpText rather than generated by
    // the parser.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption appDir(QStringLiteral("appdir"), QString(), QStringLiteral("DIR"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(appDir);
    // Each Qt option is declared so that parsing does not fail on it; Value and Joined forms take
    // a value, Flag takes none.
    for (const QtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.form != Form::Flag)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // An unknown option or a missing value makes the outcome Error, and nothing further is read.
    if (!parser.parse(arguments)) {
        fail(parser.errorText());
        return;
    }
    // Once parsing succeeds, help comes before version and before the checks below: "TQ --help a
    // b" shows help although two files were given.
    if (parser.isSet(help)) {
        m_outcome = Outcome::Help;
        m_message = helpText();
        return;
    }
    if (parser.isSet(version)) {
        m_outcome = Outcome::Version;
        m_message = m_name + QStringLiteral(" " TQ_VERSION "\n");
        return;
    }
    const QStringList files = parser.positionalArguments();
    // For "TQ a.TQP b.TQP" the message is "Only one FILE can be opened, not 2: 'a.TQP', 'b.TQP'."
    if (files.size() > 1) {
        fail(QStringLiteral("Only one FILE can be opened, not %1: '%2'.")
                 .arg(files.size())
                 .arg(files.join(QStringLiteral("', '"))));
        return;
    }
    // An empty --appdir= would quietly mean the application folder: the user meant a folder.
    if (parser.isSet(appDir) && parser.value(appDir).isEmpty()) {
        fail(QStringLiteral("Missing folder after '--appdir'."));
        return;
    }
    // A file there would make every save fail later, quietly: said now, as a mistake.
    const QFileInfo appDirInfo(parser.value(appDir));
    if (parser.isSet(appDir) && appDirInfo.exists() && !appDirInfo.isDir()) {
        fail(QStringLiteral("'--appdir' names something that is not a folder: %1")
                 .arg(parser.value(appDir)));
        return;
    }
    m_appDir = parser.value(appDir);
    // files.value(0) is empty when no file was named; m_appDir is likewise empty without --appdir.
    m_file = files.value(0);

    // Handed on in the order given, each value after its option.
    QMap<QString, int> seen;
    // optionNames lists every occurrence in the order given, repeated names included. seen counts
    // how many values of a name are used, so the nth occurrence takes the nth value: "-style a
    // -platform x -style b" gives "-style a", "-platform x", "-style b".
    for (const QString& name : parser.optionNames()) {
        const QtOption* qt = qtOption(name);
        if (!qt)
            continue;
        const QString dashed = QLatin1Char('-') + name;
        if (qt->form == Form::Flag) {
            m_qtArguments << dashed;
            continue;
        }
        const QString value = parser.values(name).value(seen[name]++);
        // A joined option is handed on as one argument: -fontengine with value v becomes
        // "-fontengine=v".
        if (qt->form == Form::Joined)
            m_qtArguments << dashed + QLatin1Char('=') + value;
        else
            m_qtArguments << dashed << value;
    }
}

void CommandLine::fail(const QString& what)
{
    // The message names the program, the problem and the help option, e.g. "TQ: Missing folder
    // after '--appdir'." followed by "Try 'TQ --help'.".
    m_outcome = Outcome::Error;
    m_message = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(m_name, what);
}

QString CommandLine::helpText() const
{
    // Only the summary and the FILE line differ between TQ and the viewer; %1 is the program's
    // name.
    const bool tq = m_program == Program::Tq;
    const QString summary =
        tq ? QStringLiteral("Talks to the temperature controllers on an RS-485 line: shows, "
                            "commands and records them.")
           : QStringLiteral("Shows the data files TQ records as charts and lists, and prints "
                            "and exports them.");
    const QString file = tq ? QStringLiteral("a pattern file (.TQP) to open in the pattern editor")
                            : QStringLiteral("a data file (.DAT) to open");
    return QStringLiteral("Usage: %1 [options] [FILE]\n"
                          "%2\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help      show this help and exit\n"
                          "  -v, --version   show the version and exit\n"
                          "  --appdir DIR    keep settings in DIR instead of the "
                          "application folder\n"
                          "\n"
                          "Arguments:\n"
                          "  FILE            %3\n"
                          "\n"
                          "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are "
                          "passed on to Qt.\n"
                          "Use '--' before a FILE whose name begins with '-'.\n")
        .arg(m_name, summary, file);
}

int CommandLine::finish() const
{
    // Help and version go to standard output with status 0, an error to standard error with
    // UsageError; for Run the message is empty, so nothing is printed.
    std::FILE* stream = m_outcome == Outcome::Error ? stderr : stdout;
    std::fputs(m_message.toLocal8Bit().constData(), stream);
    // Flushed here so the text is out before the caller returns the status and the process ends.
    std::fflush(stream);
    return m_outcome == Outcome::Error ? UsageError : 0;
}
