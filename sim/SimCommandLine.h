#pragma once

#include "SimConfig.h"

#include <QStringList>
#include <optional>

/// tqsim's command line: options that override a configuration file.
class SimCommandLine
{
public:
    enum class Outcome
    {
        Run,
        Help,
        Error
    };
    struct Result
    {
        Outcome outcome = Outcome::Run;
        QString message; // the help text, or what is wrong
    };

    /// Parses the arguments (without the program name) into config.
    static Result parse(const QStringList& arguments, SimConfig& config);

    /// "1,2,5" and ranges "1-4", stations 1..99.
    static std::optional<QVector<int>> parseStations(const QString& list, QString* error);

    static QString helpText();
};
