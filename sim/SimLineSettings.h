#pragma once

#include <QString>
#include <optional>

/// Speed and character format of a serial line, as a meter is set to: "9600,N,8,1".
struct SimLineSettings
{
    int baud = 9600;
    char parity = 'N'; // 'N', 'E' or 'O'
    int dataBits = 8;  // 7 or 8
    int stopBits = 1;  // 1 or 2

    /// "9600,N,8,1".
    QString text() const;
    bool operator==(const SimLineSettings& other) const;
    bool operator!=(const SimLineSettings& other) const { return !(*this == other); }

    /// 'N', 'E' or 'O' from the text of a parity, in either case.
    static std::optional<char> parityOf(const QString& text);
};

/// The line settings a client put on the terminal, as far as the terminal tells them. A
/// pseudo-terminal on Linux forces eight data bits and no parity whatever its client asks
/// for and keeps only the flag that would make parity odd: then framingKnown is false, and
/// dataBits and parityEnabled say nothing.
struct SimTerminalLine
{
    int baud = 0;
    bool parityEnabled = false;
    bool parityOdd = false;
    int dataBits = 8;
    int stopBits = 1;
    bool framingKnown = true;

    /// "9600,O,8,1"; what the terminal does not tell shows as "N/E" for a parity that is not
    /// odd and "?" for the data bits.
    QString text() const;
    /// Whether a meter set to own hears the client without framing or parity errors, judged
    /// by what the terminal tells: with the framing unknown, speed, stop bits and odd or not.
    bool matches(const SimLineSettings& own) const;
};
