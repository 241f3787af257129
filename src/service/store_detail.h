#pragma once

// What the Store's own files share: the failures its transport raises, the
// text of a caught failure, and awaiting the thread pool. Not for the views.

#include "app_error.h"
#include "loopback_http.h"
#include "records_json.h"
#include "store_api.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QProcess>

#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <coroutine>
#include <exception>
#include <type_traits>
#include <utility>

namespace store_detail {

// The engine cannot be reached, went away mid-call or did not answer in time:
// the failures after which a reading call brings the engine back.
class ConnectionFailure : public AppError {
public:
    ConnectionFailure(QString message, TransportError::Kind kind) : AppError(std::move(message)), m_kind(kind) {}
    TransportError::Kind kind() const noexcept { return m_kind; }

private:
    TransportError::Kind m_kind;
};

// The text of a failure caught at the Store's boundary. Only AppError carries
// text meant for the user; anything else gets a plain sentence.
QString describe(std::exception_ptr failure);

template <class T>
T decodeOrThrow(const QByteArray &body)
{
    try {
        return decodeReply<T>(body);
    } catch (const DecodeError &error) {
        throw unreadableReply(error);
    }
}

// ---- Waiting inside the Store ----
//
// Every wait of the Store's coroutines (an exchange with the engine, a job on
// the thread pool, a pause, a program running) is a Suspension: a child of the
// Store that resumes the waiting coroutine once. When the Store goes away
// with work in flight, its destructor ends each wait with StoreClosing while
// the Store's members still exist: the coroutines unwind and free their
// frames, and none of them runs on into a destroyed Store.

// Thrown into the Store's waits as it closes. Not an AppError: no handler
// reports it; the Store's own handlers pass it on (passOnClosing).
struct StoreClosing {};

// Inside a `catch (...)`: passes StoreClosing on, so a closing Store's work
// ends without running its failure handling.
inline void passOnClosing()
{
    try {
        throw;
    } catch (const StoreClosing &) {
        throw;
    } catch (...) {
    }
}

// Inside a `catch (...)`: the text of the failure being handled, with the
// Store closing passed on.
inline QString describeCaught()
{
    passOnClosing();
    return describe(std::current_exception());
}

class Suspension : public QObject {
    Q_OBJECT

public:
    Suspension(QObject *owner, std::coroutine_handle<> coroutine, bool *closed)
        : QObject(owner), m_coroutine(coroutine), m_closed(closed)
    {
    }

    // Resumes the waiting coroutine, once; later calls do nothing.
    void finish()
    {
        const std::coroutine_handle<> coroutine = std::exchange(m_coroutine, {});
        if (!coroutine)
            return;
        deleteLater();
        coroutine.resume();
    }

    bool waiting() const { return bool(m_coroutine); }

    // Resumes the waiting coroutine with StoreClosing.
    void close()
    {
        if (!m_coroutine)
            return;
        *m_closed = true;
        finish();
    }

private:
    std::coroutine_handle<> m_coroutine;
    bool *m_closed;
};

// Ends every wait of `owner` with StoreClosing, including waits the unwinding
// itself starts, until none is left. Call it from the owner's destructor.
void closeSuspensions(QObject *owner);

// The awaiters share this: a wait ended by closing throws on resuming.
class SuspensionAwaiter {
protected:
    void throwIfClosed() const
    {
        if (m_closed)
            throw StoreClosing{};
    }
    bool m_closed = false;
};

// Awaits a future on the awaiting thread, its exception rethrown with its
// type. (QCoro's own QFuture awaiter resumes whatever became of the Store.)
template <class T>
class OwnedFuture : SuspensionAwaiter {
public:
    OwnedFuture(QObject *owner, QFuture<T> future) : m_owner(owner), m_future(std::move(future)) {}

    bool await_ready() const { return m_future.isFinished(); }

    void await_suspend(std::coroutine_handle<> coroutine)
    {
        auto *suspension = new Suspension(m_owner, coroutine, &m_closed);
        auto *watcher = new QFutureWatcher<T>(suspension);
        QObject::connect(watcher, &QFutureWatcherBase::finished, suspension, &Suspension::finish);
        watcher->setFuture(m_future);
    }

    // Taken, not copied: a decoded snapshot is large.
    T await_resume()
    {
        throwIfClosed();
        if constexpr (std::is_void_v<T>)
            m_future.waitForFinished(); // rethrows what the work threw
        else
            return m_future.takeResult();
    }

private:
    QObject *m_owner;
    QFuture<T> m_future;
};

// A pause of the Store's own; 0 lets the events already queued run first.
class OwnedPause : SuspensionAwaiter {
public:
    OwnedPause(QObject *owner, std::chrono::milliseconds duration) : m_owner(owner), m_duration(duration) {}

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> coroutine);
    void await_resume() const { throwIfClosed(); }

private:
    QObject *m_owner;
    std::chrono::milliseconds m_duration;
};

// Waits until `process` has ended, or `limit` has passed (a negative limit
// waits as long as it takes). The caller reads the process' state after.
class OwnedProcessEnd : SuspensionAwaiter {
public:
    OwnedProcessEnd(QObject *owner, QProcess &process, std::chrono::milliseconds limit)
        : m_owner(owner), m_process(&process), m_limit(limit)
    {
    }

    bool await_ready() const { return m_process->state() == QProcess::NotRunning; }
    void await_suspend(std::coroutine_handle<> coroutine);
    void await_resume() const { throwIfClosed(); }

private:
    QObject *m_owner;
    QProcess *m_process;
    std::chrono::milliseconds m_limit;
};

// Runs `work` on the thread pool; what it throws reaches the awaiter.
// Hold the result in a named variable and await that: GCC 12 corrupts the
// heap when the awaiter is a temporary made from a lambda inside the
// co_await.
template <class Work>
OwnedFuture<std::invoke_result_t<Work &>> offThread(QObject *owner, Work work)
{
    using T = std::invoke_result_t<Work &>;
    QFuture<T> future = QtConcurrent::run([work = std::move(work)](QPromise<T> &promise) mutable {
        try {
            promise.addResult(work());
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
    return OwnedFuture<T>(owner, std::move(future));
}

} // namespace store_detail
