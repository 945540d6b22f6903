// tqsim: meters on a multi-drop line, behind a pseudo-terminal. See tqsim --help.
#include "SimApp.h"
#include "SimCommandLine.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    SimConfig config;
    // Skips the program name; parse fills config from the options and reports whether to print
    // help, stop on an error or go on.
    const SimCommandLine::Result options = SimCommandLine::parse(app.arguments().mid(1), config);
    if (options.outcome == SimCommandLine::Outcome::Help) {
        std::fputs(options.message.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.outcome == SimCommandLine::Outcome::Error) {
        std::fprintf(stderr, "tqsim: %s\n(tqsim --help lists the options)\n",
                     options.message.toLocal8Bit().constData());
        // Exit status 2 marks a bad command line, apart from 1 for a simulator that could not
        // start.
        return 2;
    }
    SimApp simulator(config);
    QString error;
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "tqsim: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return app.exec();
}
