#include "http/connection_gate.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const QByteArray headEnd = QByteArrayLiteral("\r\n\r\n");

// Deadlines are looked at no more often than this: they are seconds long,
// and a flood must not turn every wake-up into a walk over every connection.
constexpr milliseconds deadlineGranularity{10};
// Connections accepted in one go before the ones already held are read.
constexpr int acceptBatch = 64;
// After the process ran out of open files with nothing left to close.
constexpr milliseconds acceptPause{10};
// Open files kept for everything else: the records, the log, a PDF reader's
// pipes, the request threads' sockets.
constexpr int filesKeptAside = 64;

// epoll tags for the two sockets that are not connections.
constexpr std::uint64_t wakeTag = 0;
constexpr std::uint64_t listenerTag = 1;

void closeSocket(int socket)
{
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

// heldLimit lowered so that held connections, those being served and the
// engine's own files stay inside the limit of open files: accepting past it
// fails, and the one that fails could be the application's.
int fittedHeldLimit(const ConnectionLimits &limits)
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return limits.heldLimit;
    const auto room = std::int64_t(files.rlim_cur) - limits.servedLimit - filesKeptAside;
    return int(std::clamp<std::int64_t>(room, 1, limits.heldLimit));
}

} // namespace

struct ConnectionGate::Impl {
    struct Waiting {
        int socket = -1;
        std::uint64_t tag = 0;
        Clock::time_point deadline;
        // Has sent at least one byte.
        bool heard = false;
        QByteArray received;
    };
    struct Ready {
        int socket = -1;
        QByteArray received;
    };
    enum class Head { Complete, Pending, Dropped };

    Impl(ConnectionLimits limits, Serve serve)
        : limits(limits), heldLimit(fittedHeldLimit(limits)), serve(std::move(serve))
    {
    }

    const ConnectionLimits limits;
    const int heldLimit;
    Serve serve;

    // Shared with the request threads.
    std::mutex mutex;
    std::condition_variable readyQueued;
    std::deque<Ready> ready;
    // Queued in `ready` or being served.
    int busy = 0;
    bool stopping = false;
    int wake = -1;

    // The accepting thread's own.
    int poller = -1;
    int listener = -1;
    bool listening = false;
    // Oldest first: the order in which room is made.
    std::list<Waiting> waiting;
    std::unordered_map<std::uint64_t, std::list<Waiting>::iterator> byTag;
    std::uint64_t nextTag = listenerTag + 1;
    // No held connection's deadline comes before this.
    Clock::time_point nextDeadline = Clock::time_point::max();
    Clock::time_point pausedUntil = Clock::time_point::min();

    void wakeUp() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }
    bool watch(int op, int socket, std::uint32_t events, std::uint64_t tag) const
    {
        epoll_event event{};
        event.events = events;
        event.data.u64 = tag;
        return ::epoll_ctl(poller, op, socket, &event) == 0;
    }
    void setListening(bool on)
    {
        if (on != listening && watch(EPOLL_CTL_MOD, listener, on ? std::uint32_t(EPOLLIN) : 0u, listenerTag))
            listening = on;
    }
    void drop(std::list<Waiting>::iterator it)
    {
        byTag.erase(it->tag);
        closeSocket(it->socket); // also takes it out of the epoll set
        waiting.erase(it);
    }
    // Hands a socket whose head is in to the request threads.
    void queue(int socket, QByteArray received)
    {
        {
            std::lock_guard lock(mutex);
            ready.push_back(Ready{socket, std::move(received)});
            ++busy;
        }
        readyQueued.notify_one();
    }
    bool servedFull()
    {
        std::lock_guard lock(mutex);
        return busy >= limits.servedLimit;
    }
    Head receive(int socket, QByteArray &received, bool &heard);
    // Reads a held connection; queues or closes it when its head is in or
    // it has gone. True when it was taken out of `waiting`.
    bool advance(std::list<Waiting>::iterator it, Clock::time_point now);
    // Makes room for one more held connection; false when none could go.
    bool makeRoom();
    void acceptSome();
    void expire(Clock::time_point now);
    bool loop();
    void work();
};

ConnectionGate::Impl::Head ConnectionGate::Impl::receive(int socket, QByteArray &received, bool &heard)
{
    // Room for a head of exactly the limit and its blank line.
    const qsizetype capacity = limits.headLimit + headEnd.size();
    char buffer[16 * 1024];
    for (;;) {
        const qsizetype before = received.size();
        if (before >= capacity)
            return Head::Dropped;
        const ssize_t got
            = ::recv(socket, buffer, std::min<std::size_t>(sizeof buffer, std::size_t(capacity - before)), 0);
        if (got == 0)
            return Head::Dropped;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Head::Pending : Head::Dropped;
        }
        heard = true;
        received.append(buffer, qsizetype(got));
        if (received.indexOf(headEnd, std::max<qsizetype>(0, before - (headEnd.size() - 1))) >= 0)
            return Head::Complete;
    }
}

bool ConnectionGate::Impl::advance(std::list<Waiting>::iterator it, Clock::time_point now)
{
    const bool heardBefore = it->heard;
    switch (receive(it->socket, it->received, it->heard)) {
    case Head::Complete: {
        // Taken out of the epoll set: a request thread owns it now.
        ::epoll_ctl(poller, EPOLL_CTL_DEL, it->socket, nullptr);
        const int socket = it->socket;
        QByteArray received = std::move(it->received);
        byTag.erase(it->tag);
        waiting.erase(it);
        queue(socket, std::move(received));
        return true;
    }
    case Head::Dropped:
        drop(it);
        return true;
    case Head::Pending:
        if (it->heard && !heardBefore) {
            it->deadline = now + limits.headWait;
            nextDeadline = std::min(nextDeadline, it->deadline);
        }
        return false;
    }
    return false;
}

bool ConnectionGate::Impl::makeRoom()
{
    if (waiting.empty())
        return false;
    // The one that has waited longest goes, unless its head has come in
    // since it was last read: then it is served, and that makes the room.
    const auto oldest = waiting.begin();
    if (!advance(oldest, Clock::now()))
        drop(oldest);
    return true;
}

void ConnectionGate::Impl::acceptSome()
{
    for (int n = 0; n < acceptBatch; ++n) {
        if (servedFull()) {
            // A request thread wakes the loop when one finishes.
            setListening(false);
            return;
        }
        const int socket = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            switch (errno) {
            case EAGAIN:
#if EWOULDBLOCK != EAGAIN
            case EWOULDBLOCK:
#endif
                return;
            case EMFILE:
            case ENFILE:
            case ENOBUFS:
            case ENOMEM:
                // Out of files or memory: a stranger's held connection gives
                // way; with none to give, try again in a moment.
                if (!makeRoom()) {
                    setListening(false);
                    pausedUntil = Clock::now() + acceptPause;
                    return;
                }
                continue;
            default:
                // A connection that went before it was accepted, a signal:
                // the next one is unaffected.
                continue;
            }
        }
        const Clock::time_point now = Clock::now();
        Waiting connection{socket, 0, now + limits.firstByteWait, false, {}};
        // The application writes its head as soon as it has connected, so
        // it is often already here.
        switch (receive(socket, connection.received, connection.heard)) {
        case Head::Complete:
            queue(socket, std::move(connection.received));
            continue;
        case Head::Dropped:
            closeSocket(socket);
            continue;
        case Head::Pending:
            break;
        }
        if (connection.heard)
            connection.deadline = now + limits.headWait;
        if (int(waiting.size()) >= heldLimit)
            makeRoom();
        connection.tag = nextTag++;
        if (!watch(EPOLL_CTL_ADD, socket, EPOLLIN | EPOLLRDHUP, connection.tag)) {
            closeSocket(socket);
            continue;
        }
        nextDeadline = std::min(nextDeadline, connection.deadline);
        waiting.push_back(std::move(connection));
        byTag.emplace(waiting.back().tag, std::prev(waiting.end()));
    }
}

void ConnectionGate::Impl::expire(Clock::time_point now)
{
    if (now < nextDeadline)
        return;
    Clock::time_point earliest = Clock::time_point::max();
    for (auto it = waiting.begin(); it != waiting.end();) {
        const auto next = std::next(it);
        if (now >= it->deadline)
            drop(it);
        else
            earliest = std::min(earliest, it->deadline);
        it = next;
    }
    nextDeadline = earliest == Clock::time_point::max() ? earliest : std::max(earliest, now + deadlineGranularity);
}

bool ConnectionGate::Impl::loop()
{
    std::vector<epoll_event> events(256);
    for (;;) {
        Clock::time_point now = Clock::now();
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return true;
        }
        expire(now);
        if (!listening && now >= pausedUntil && !servedFull())
            setListening(true);
        Clock::time_point until = nextDeadline;
        if (!listening && pausedUntil > now)
            until = std::min(until, pausedUntil);
        int timeoutMs = -1;
        if (until != Clock::time_point::max())
            timeoutMs = int(std::max<std::int64_t>(
                1, std::chrono::ceil<milliseconds>(until - now).count()));
        const int count = ::epoll_wait(poller, events.data(), int(events.size()), timeoutMs);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        now = Clock::now();
        bool acceptNow = false;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t tag = events[std::size_t(i)].data.u64;
            if (tag == wakeTag) {
                std::uint64_t ignored = 0;
                [[maybe_unused]] const ssize_t got = ::read(wake, &ignored, sizeof ignored);
            } else if (tag == listenerTag) {
                if (events[std::size_t(i)].events & (EPOLLERR | EPOLLHUP))
                    return false;
                acceptNow = true;
            } else if (const auto found = byTag.find(tag); found != byTag.end()) {
                // Gone already when room was made earlier in this batch.
                advance(found->second, now);
            }
        }
        // Held connections are read first, so a head that came in is
        // served before new arrivals can push it out.
        if (acceptNow && listening)
            acceptSome();
    }
}

void ConnectionGate::Impl::work()
{
    for (;;) {
        Ready connection;
        {
            std::unique_lock lock(mutex);
            readyQueued.wait(lock, [this] { return stopping || !ready.empty(); });
            if (stopping)
                return;
            connection = std::move(ready.front());
            ready.pop_front();
        }
        serve(connection.socket, std::move(connection.received));
        closeSocket(connection.socket);
        bool wasFull = false;
        {
            std::lock_guard lock(mutex);
            wasFull = busy == limits.servedLimit;
            --busy;
        }
        if (wasFull)
            wakeUp();
    }
}

ConnectionGate::ConnectionGate(ConnectionLimits limits, Serve serve)
    : d(std::make_unique<Impl>(limits, std::move(serve)))
{
    d->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

ConnectionGate::~ConnectionGate()
{
    if (d->wake >= 0)
        ::close(d->wake);
}

bool ConnectionGate::run(int listener)
{
    {
        std::lock_guard lock(d->mutex);
        if (d->stopping)
            return true;
    }
    d->poller = ::epoll_create1(EPOLL_CLOEXEC);
    d->listener = listener;
    if (d->poller < 0 || d->wake < 0 || !d->watch(EPOLL_CTL_ADD, d->wake, EPOLLIN, wakeTag)
        || !d->watch(EPOLL_CTL_ADD, listener, EPOLLIN, listenerTag)) {
        if (d->poller >= 0)
            ::close(d->poller);
        d->poller = -1;
        return false;
    }
    d->listening = true;

    std::vector<std::thread> workers;
    for (int i = 0; i < d->limits.requestThreads; ++i)
        workers.emplace_back([this] { d->work(); });

    const bool served = d->loop();

    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
        for (const Impl::Ready &connection : d->ready)
            closeSocket(connection.socket);
        d->busy -= int(d->ready.size());
        d->ready.clear();
    }
    d->readyQueued.notify_all();
    while (!d->waiting.empty())
        d->drop(d->waiting.begin());
    ::close(d->poller);
    d->poller = -1;
    for (std::thread &worker : workers)
        worker.join();
    return served;
}

void ConnectionGate::stop()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->readyQueued.notify_all();
    d->wakeUp();
}
