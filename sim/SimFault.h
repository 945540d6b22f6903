#pragma once

#include "SimChunk.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

/// A fault a meter shows on the line, and how it shapes that meter's replies.
class SimFault
{
public:
    enum class Mode
    {
        None,
        Silent,
        Ng,
        BadSum,
        Split,
        Garbage,
        Delay,
        Foreign,
        Cut,
        Short
    };

    static constexpr int DefaultPieces = 3;
    static constexpr int DefaultGapMs = 40;
    static constexpr int DefaultGarbageBytes = 6;
    static constexpr int DefaultDelayMs = 300;

    Mode mode = Mode::None;
    // pieces (split), noise bytes (garbage), milliseconds (delay), station (foreign), bytes
    // kept (cut; 0 keeps the first half)
    int arg = 0;
    int arg2 = 0; // gap in milliseconds between pieces (split)

    /// Parses "MODE[:ARG[:ARG2]]" as written on the command line and in the config file.
    static std::optional<SimFault> parse(const QString& text, QString* error);
    /// Parses the mode and its arguments as separate words (control channel).
    static std::optional<SimFault> parse(const QStringList& words, QString* error);

    QString text() const;

    /// Whether the meter still carries out requests (silent and ng meters do not).
    bool carriesOut() const { return mode != Mode::Silent && mode != Mode::Ng; }

    /// Turns a correct reply into what this fault puts on the line.
    QVector<SimChunk> shape(const QByteArray& reply, int checksumLength) const;

    /// Noise that holds none of STX, LF, "N", "G", "O", "K", so it can neither start, end
    /// nor judge a reply on the receiving side.
    static QByteArray noise(int count);
};
