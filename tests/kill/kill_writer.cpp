// The child program of the kill test: saves, exports or records in an endless loop through the
// programs' own writers until it is killed.
//
//   kill_writer KIND FOLDER
//
// It prepares the two contents and writes each once elsewhere, then prints "ready". Each line "go
// RUN" on its input then starts a worker: a copy of this process (fork) that prints "worker PID"
// and writes until it is killed. This process waits for the worker's end and prints "ended STATUS"
// (the raw wait status). Forking a prepared process makes a kill cost a millisecond instead of the
// start-up of a program under the sanitizers, so a test can afford hundreds of kills.
#include "KillWork.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Unbuffered, so that a forked worker never repeats text buffered before the fork.
void say(const QByteArray& line)
{
    const QByteArray text = line + '\n';
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n =
            ::write(STDOUT_FILENO, text.constData() + done, size_t(text.size() - done));
        if (n <= 0)
            ::_exit(3);
        done += n;
    }
}

[[noreturn]] void die(const QString& why)
{
    std::fprintf(stderr, "kill_writer: %s\n", qPrintable(why));
    ::_exit(2);
}

[[noreturn]] void work(KillWork::Kind kind, const QString& folder, KillWork::WholeFileWork* whole,
                       int run)
{
    say("worker " + QByteArray::number(qint64(::getpid())));
    if (kind == KillWork::Kind::Recording) {
        KillWork::RecordingWork recording(folder, run);
        for (;;)
            recording.step();
    }
    // Alternates the two contents, so every completed save changes the file.
    for (int version = 1;; version = 1 - version) {
        QString error;
        if (!whole->save(version, &error))
            die(QStringLiteral("save failed: %1").arg(error));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        die(QStringLiteral("usage: kill_writer KIND FOLDER"));
    const std::optional<KillWork::Kind> kind =
        KillWork::kindFromName(QString::fromLocal8Bit(argv[1]));
    if (!kind)
        die(QStringLiteral("unknown kind %1").arg(QString::fromLocal8Bit(argv[1])));
    const QString folder = QString::fromLocal8Bit(argv[2]);

    // Each kind writes once before any worker starts, into a folder of its own, so that what
    // the code sets up on first use (locale, codecs, the writers' own tables) is done here
    // once and inherited, instead of slowing down the start of every worker.
    const QString warmUp = folder + QStringLiteral("/warm-up");
    KillWork::WholeFileWork whole(*kind, folder);
    QString error;
    if (*kind == KillWork::Kind::Recording) {
        KillWork::RecordingWork(warmUp, 0).step();
    } else {
        if (!whole.prepare(&error))
            die(error);
        QDir().mkpath(warmUp);
        for (int version : {0, 1}) {
            if (!whole.saveTo(warmUp + QLatin1Char('/') + KillWork::targetName(*kind), version,
                              &error))
                die(QStringLiteral("save failed: %1").arg(error));
        }
    }
    say("ready");

    char command[64];
    while (std::fgets(command, sizeof command, stdin)) {
        int run = 0;
        if (std::sscanf(command, "go %d", &run) != 1)
            die(QStringLiteral("unknown command %1").arg(QString::fromLocal8Bit(command)));
        const pid_t worker = ::fork();
        if (worker < 0)
            die(QStringLiteral("fork failed: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (worker == 0)
            work(*kind, folder, &whole, run);
        int status = 0;
        while (::waitpid(worker, &status, 0) < 0) {
            if (errno != EINTR)
                die(QStringLiteral("waitpid failed"));
        }
        say("ended " + QByteArray::number(status));
    }
    return 0;
}
