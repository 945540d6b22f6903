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
    ~TqsimProcess();

    /// The tqsim built next to the test executable.
    static QString program();

    /// Starts tqsim and reads the pseudo-terminal path from its first line; with openClient,
    /// also opens the line's client end in raw mode (fd).
    bool start(const QStringList& arguments, bool openClient = true);
    bool openLine(const QString& device);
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

private:
    QString readLine(int timeoutMs);
};
