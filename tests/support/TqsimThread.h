#pragma once

#include "TqsimProcess.h"

#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

/// A TqsimProcess that lives on a thread of its own. The control channel answers only after a
/// round trip through the simulator, and a test that waited for it on the link engine's thread
/// would hold up the engine's event loop and shift its timers. Here the process (and so its
/// QProcess) is created, used and destroyed on the helper thread: call() waits for the result
/// and is meant for set-up and final checks; post() sends a command and returns at once, for
/// use inside the engine's signal handlers, with the answers kept for a check at the end.
class TqsimThread
{
public:
    TqsimThread();
    /// Ends the simulator from its own thread, then the thread.
    ~TqsimThread();

    TqsimThread(const TqsimThread&) = delete;
    TqsimThread& operator=(const TqsimThread&) = delete;

    /// Runs fn(process) on the helper thread and returns its result once it is done. Never
    /// from the helper thread itself.
    template <typename Fn> auto call(Fn fn) -> std::invoke_result_t<Fn, TqsimProcess&>
    {
        using Result = std::invoke_result_t<Fn, TqsimProcess&>;
        if constexpr (std::is_void_v<Result>) {
            run([&] { fn(*m_sim); });
        } else {
            std::optional<Result> result;
            run([&] { result.emplace(fn(*m_sim)); });
            return std::move(*result);
        }
    }

    /// Sends one control command from the helper thread without waiting for its answer;
    /// with delayMs, that long from now. Commands posted without a delay go out in order.
    void post(const QString& command, int delayMs = 0);
    /// Waits until every posted command has been answered; false when timeoutMs passes first.
    bool waitPosted(int timeoutMs);
    /// "command => answer" for each answered post whose answer is not "ok".
    QStringList refusedPosts() const;

private:
    void run(const std::function<void()>& fn);

    QThread m_thread;
    QObject* m_context = nullptr; // lives on m_thread; deleted when it finishes
    std::unique_ptr<TqsimProcess> m_sim;

    mutable QMutex m_mutex;
    QWaitCondition m_answered;
    int m_pending = 0;
    QList<QPair<QString, QString>> m_answers;
};
