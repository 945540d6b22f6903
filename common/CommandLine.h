#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

/// The command line of TQ and TQ_GView, read before the application object exists, so that
/// --help, --version and a mistake are answered without a display.
class CommandLine
{
public:
    enum class Program
    {
        Tq,
        Viewer
    };
    enum class Outcome
    {
        Run,
        Help,
        Version,
        Error
    };
    /// The exit status after a command line that could not be read.
    static constexpr int UsageError = 2;

    /// arguments as QCoreApplication::arguments gives them: the program first.
    CommandLine(Program program, const QStringList& arguments);
    /// From main's own arguments, decoded as the application object would.
    CommandLine(Program program, int argc, char** argv);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    Outcome outcome() const { return m_outcome; }
    /// The help or version text, or the error and where to look for help; ends in a newline,
    /// empty when the program is to run.
    QString message() const { return m_message; }
    /// Prints the message, help and version on standard output and an error on standard
    /// error, and gives the exit status: 0, or UsageError.
    int finish() const;

    /// The folder given with --appdir, empty when none was.
    QString appDir() const { return m_appDir; }
    /// The file named on the command line, empty when none was.
    QString file() const { return m_file; }

    /// The program's name followed by the options that are Qt's own (-platform NAME,
    /// -style NAME, -reverse, ...), for the application object. Nothing else reaches it, so
    /// a file or a folder is never taken for one of its options.
    QStringList qtArguments() const { return m_qtArguments; }
    /// qtArguments as main's argc and argv, valid as long as this object; the application
    /// object may rearrange them.
    int& qtArgc() { return m_qtArgc; }
    char** qtArgv() { return m_qtArgv.data(); }

private:
    void parse(const QStringList& arguments);
    void fail(const QString& what);
    QString helpText() const;

    Program m_program;
    QString m_name;
    Outcome m_outcome = Outcome::Run;
    QString m_message;
    QString m_appDir;
    QString m_file;
    QStringList m_qtArguments;
    std::vector<QByteArray> m_qtBytes;
    std::vector<char*> m_qtArgv;
    int m_qtArgc = 0;
};
