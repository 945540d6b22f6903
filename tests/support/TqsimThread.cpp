/*
 * Runs a TqsimProcess on a helper thread by sending closures to a context object that lives there.
 * run() blocks the caller until its closure has finished. post() queues a command and stores its
 * answer under m_mutex. m_pending counts commands not yet answered; waitPosted() waits on it and
 * refusedPosts() reads the stored answers.
 */
#include "TqsimThread.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>

TqsimThread::TqsimThread()
{
    m_thread.setObjectName(QStringLiteral("tqsim control"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
    // The process is created through run(), after the thread has started, so its QProcess belongs
    // to the helper thread.
    run([this] { m_sim = std::make_unique<TqsimProcess>(); });
}

TqsimThread::~TqsimThread()
{
    // Delayed posts still waiting are dropped with the thread; the process goes first, on the
    // thread that owns its QProcess.
    run([this] { m_sim.reset(); });
    m_thread.quit();
    m_thread.wait();
}

void TqsimThread::run(const std::function<void()>& fn)
{
    // A blocking queued call made from the context's own thread would wait on itself forever.
    Q_ASSERT(QThread::currentThread() != &m_thread);
    QMetaObject::invokeMethod(m_context, fn, Qt::BlockingQueuedConnection);
}

void TqsimThread::post(const QString& command, int delayMs)
{
    {
        QMutexLocker lock(&m_mutex);
        // The count goes up before queuing, so waitPosted() cannot see zero before the command has
        // even been sent.
        ++m_pending;
    }
    const auto send = [this, command] {
        const QString answer = m_sim ? m_sim->command(command) : QString();
        QMutexLocker lock(&m_mutex);
        m_answers.append({command, answer});
        --m_pending;
        m_answered.wakeAll();
    };
    QMetaObject::invokeMethod(
        m_context,
        [this, send, delayMs] {
            if (delayMs > 0)
                QTimer::singleShot(delayMs, Qt::PreciseTimer, m_context, send);
            else
                send();
        },
        Qt::QueuedConnection);
}

bool TqsimThread::waitPosted(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    while (m_pending > 0)
        if (!m_answered.wait(&m_mutex, deadline))
            return m_pending == 0;
    return true;
}

QStringList TqsimThread::refusedPosts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList refused;
    for (const auto& [command, answer] : m_answers)
        if (answer != QLatin1String("ok"))
            refused << command + QStringLiteral(" => ") + answer;
    return refused;
}
