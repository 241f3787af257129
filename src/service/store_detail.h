#pragma once

// What the Store's own files share: the failures its transport raises, the
// text of a caught failure, and awaiting the thread pool. Not for the views.

#include "app_error.h"
#include "loopback_http.h"
#include "records_json.h"
#include "store_api.h"

#include <QDate>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <exception>
#include <type_traits>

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

// ---- Awaiting the network and the thread pool ----
//
// Decoding a large reply (the snapshot is megabytes) or preparing a statement
// of 100,000 rows takes long enough to freeze the window, so it runs on the
// shared thread pool. A job sees only the values moved into it and hands back
// a value; the coroutine that awaits it resumes on the Store's thread.

// Awaits a future on the awaiting thread, its exception rethrown with its
// type. The watcher is the owner's child, so a coroutine of a Store that is
// destroyed while an exchange or a job runs is never resumed into the
// destroyed Store: what it was waiting for is dropped instead. (QCoro's own
// QFuture awaiter resumes whatever became of the Store.)
template <class T>
class OwnedFuture {
public:
    OwnedFuture(QObject *owner, QFuture<T> future) : m_owner(owner), m_future(std::move(future)) {}

    bool await_ready() const { return m_future.isFinished(); }

    void await_suspend(std::coroutine_handle<> coroutine)
    {
        auto *watcher = new QFutureWatcher<T>(m_owner);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, coroutine] {
            watcher->deleteLater();
            coroutine.resume();
        });
        watcher->setFuture(m_future);
    }

    // Taken, not copied: a decoded snapshot is large.
    T await_resume() { return m_future.takeResult(); }

private:
    QObject *m_owner;
    QFuture<T> m_future;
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

inline QDate firstOfMonth(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace store_detail
