#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

/// A started tqsim and the client end of its line, opened with plain POSIX calls in raw mode.
class TqsimProcess
{
public:
    /// Speed and character format of the line.
    struct Line
    {
        int baud = 9600;
        char parity = 'N'; // 'N', 'E' or 'O'
        int dataBits = 8;
        int stopBits = 1;
    };

    ~TqsimProcess();

    /// The tqsim built next to the test executable.
    static QString program();
    /// The line settings tqsim takes from these arguments: --baud, --parity, --data and --stop
    /// over what a --config file sets, over 9600,N,8,1.
    static Line lineOf(const QStringList& arguments);
    /// Whether a pseudo-terminal keeps the data bits and parity its client sets. Linux's
    /// always reports 8 data bits and no parity, so tqsim cannot see those two there.
    static bool ptyKeepsFraming();

    /// Starts tqsim and reads the pseudo-terminal path from its first line; with openClient,
    /// also opens the line's client end in raw mode (fd) with tqsim's own line settings.
    bool start(const QStringList& arguments, bool openClient = true);
    /// Opens the client end in raw mode with the line settings tqsim was started with, or with
    /// the given ones; the meters answer only when the two agree.
    bool openLine(const QString& device);
    bool openLine(const QString& device, const Line& settings);
    void closeLine();

    /// Sends one control-channel command and returns its answer line.
    QString command(const QString& line);
    /// A station's register through the control channel ("get ST ADDR"); 0 when it fails.
    int registerValue(int station, int address);

    bool send(const QByteArray& bytes);
    /// Reads until count bytes have arrived or timeoutMs has passed; arrivalsMs gets the time
    /// of each read, counted from the call.
    QByteArray receive(int count, int timeoutMs, QVector<qint64>* arrivalsMs = nullptr);
    /// Everything that arrives within ms.
    QByteArray receiveFor(int ms) { return receive(1 << 20, ms); }

    QProcess process;
    QString path;
    int fd = -1;
    Line lineSettings; // tqsim's own, from the arguments of start()

private:
    QString readLine(int timeoutMs);
};
