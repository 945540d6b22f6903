#include "SimLine.h"

#include "SimBus.h"
#include "SimFrame.h"
#include "SimTerminal.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTime>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

SimLine::SimLine(SimBus& bus, const SimLineSettings& settings, bool log, QObject* parent)
    : QObject(parent), m_bus(bus), m_settings(settings), m_log(log), m_pacer(settings.baud)
{
    // Bytes go out about once a millisecond; a coarse timer would bunch them up and spoil
    // the line timing that clients measure.
    m_sendTimer.setTimerType(Qt::PreciseTimer);
    m_sendTimer.setSingleShot(true);
    connect(&m_sendTimer, &QTimer::timeout, this, &SimLine::writeDue);
    m_clock.start();
}

SimLine::~SimLine()
{
    close();
}

bool SimLine::open(const QString& linkPath, QString* error)
{
    close();
    if (!m_pty.open()) {
        *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(m_pty.errorString());
        return false;
    }
    m_framingKnown = SimTerminal::keepsFraming(m_pty.slaveFd());
    m_notifier = new QSocketNotifier(m_pty.masterFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimLine::readIncoming);
    m_linkPath = linkPath;
    if (!m_linkPath.isEmpty() && !makeLink(error)) {
        m_linkPath.clear();
        close();
        return false;
    }
    return true;
}

void SimLine::close()
{
    removeLink();
    delete m_notifier;
    m_notifier = nullptr;
    m_sendTimer.stop();
    m_pacer.clear();
    m_assembler.clear();
    m_pty.close();
}

void SimLine::readIncoming()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_pty.masterFd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // EAGAIN is the normal end of a batch. Anything else cannot recover while the
            // slave is held open here, so stop listening rather than spin.
            if (n == 0 || errno != EAGAIN)
                m_notifier->setEnabled(false);
            break;
        }
        const int droppedBefore = m_assembler.droppedFrames();
        const QVector<QByteArray> frames = m_assembler.feed(QByteArray(buffer, int(n)));
        if (m_assembler.droppedFrames() != droppedBefore)
            log("DROP", {}, QStringLiteral("over %1 bytes without LF").arg(SimAssembler::MaxFrame));
        for (const QByteArray& frame : frames) {
            const QString unheard = unheardReason();
            if (!unheard.isEmpty()) {
                log("RECV", frame, unheard);
                continue;
            }
            const SimBus::Response response = m_bus.respond(frame);
            log("RECV", frame, response.chunks.isEmpty() ? response.note : QString());
            if (response.chunks.isEmpty())
                continue;
            QByteArray reply;
            for (const SimChunk& chunk : response.chunks)
                reply += chunk.bytes;
            log("SEND", reply, response.note);
            // A pseudo-terminal hands over the whole request at once; on a real line it has
            // only just ended after its own bytes' time, and only then can a meter answer.
            m_pacer.enqueue(response.chunks,
                            m_clock.nsecsElapsed() + m_pacer.lineTimeNs(int(frame.size())));
        }
    }
    schedule();
}

void SimLine::writeDue()
{
    const QByteArray due = m_pacer.takeDue(m_clock.nsecsElapsed());
    // Never wait for a reader: on a real line bytes nobody listens to are simply gone, and a
    // client that stopped reading must not freeze the simulator and its control channel.
    const ssize_t written =
        due.isEmpty() ? 0 : ::write(m_pty.masterFd(), due.constData(), size_t(due.size()));
    if (written < due.size())
        log("LOST", due.mid(written < 0 ? 0 : int(written)), QStringLiteral("nobody reads"));
    schedule();
}

void SimLine::schedule()
{
    if (m_pacer.idle()) {
        m_sendTimer.stop();
        return;
    }
    const qint64 waitNs = m_pacer.nextDueNs() - m_clock.nsecsElapsed();
    m_sendTimer.start(waitNs > 0 ? int((waitNs + 999999) / 1000000) : 0);
}

QString SimLine::unheardReason() const
{
    // A pseudo-terminal passes bytes whatever the settings; a meter on a real line set
    // otherwise than the client would get only framing and parity errors and stay silent.
    const auto client = SimTerminal::read(m_pty.slaveFd(), m_framingKnown);
    if (!client || client->matches(m_settings))
        return {};
    return QStringLiteral("line settings %1 differ from %2: no answer")
        .arg(client->text(), m_settings.text());
}

void SimLine::log(const char* direction, const QByteArray& bytes, const QString& note) const
{
    if (!m_log)
        return;
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    QString line = time + QLatin1Char(' ') + QLatin1String(direction);
    if (!bytes.isEmpty())
        line += QLatin1Char(' ') + SimFrame::printable(bytes);
    if (!note.isEmpty())
        line += QStringLiteral(" (%1)").arg(note);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool SimLine::makeLink(QString* error)
{
    const QFileInfo existing(m_linkPath);
    if (existing.isSymLink()) {
        QFile::remove(m_linkPath);
    } else if (existing.exists()) {
        *error = QStringLiteral("%1 exists and is not a symbolic link").arg(m_linkPath);
        return false;
    }
    QFile target(m_pty.slavePath());
    if (!target.link(m_linkPath)) {
        *error =
            QStringLiteral("cannot make the link %1: %2").arg(m_linkPath, target.errorString());
        return false;
    }
    m_linkTarget = m_pty.slavePath();
    return true;
}

void SimLine::removeLink()
{
    // Only our own link: someone may have pointed the name elsewhere meanwhile.
    const QFileInfo link(m_linkPath);
    if (!m_linkPath.isEmpty() && link.isSymLink() && link.symLinkTarget() == m_linkTarget)
        QFile::remove(m_linkPath);
    m_linkTarget.clear();
}
