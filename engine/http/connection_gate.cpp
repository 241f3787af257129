#include "http/connection_gate.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const QByteArray headEnd = QByteArrayLiteral("\r\n\r\n");

void closeSocket(int socket)
{
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

} // namespace

struct ConnectionGate::Impl {
    struct Waiting {
        int socket = -1;
        Clock::time_point accepted;
        Clock::time_point deadline;
        // Has sent at least one byte.
        bool heard = false;
        // Chosen to make room: the polling thread closes it.
        bool evicted = false;
        QByteArray received;
    };
    struct Ready {
        int socket = -1;
        QByteArray received;
    };

    Impl(ConnectionLimits limits, Serve serve) : limits(limits), serve(std::move(serve)) {}

    ConnectionLimits limits;
    Serve serve;

    std::mutex mutex;
    std::condition_variable roomFreed;
    std::condition_variable readyQueued;
    std::list<Waiting> waiting;
    std::deque<Ready> ready;
    // Queued in `ready` or being served.
    int busy = 0;
    bool started = false;
    bool stopping = false;
    int wake = -1;
    std::thread poller;
    std::vector<std::thread> workers;

    int held() const
    {
        const auto live = std::count_if(waiting.begin(), waiting.end(), [](const Waiting &w) { return !w.evicted; });
        return int(live) + busy;
    }
    void wakePoller() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }
    void drop(std::list<Waiting>::iterator it)
    {
        closeSocket(it->socket);
        waiting.erase(it);
        roomFreed.notify_all();
    }
    void poll();
    // Reads what has arrived; false when the connection is to be dropped.
    bool receive(Waiting &connection, Clock::time_point now);
    void work();
};

bool ConnectionGate::Impl::receive(Waiting &connection, Clock::time_point now)
{
    // Room for a head of exactly the limit and its blank line.
    const qsizetype capacity = limits.headLimit + headEnd.size();
    for (;;) {
        const qsizetype before = connection.received.size();
        if (before >= capacity)
            return false;
        connection.received.resize(capacity);
        const ssize_t got = ::recv(connection.socket, connection.received.data() + before,
                                   std::size_t(capacity - before), 0);
        connection.received.resize(before + std::max<ssize_t>(got, 0));
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (!connection.heard) {
            connection.heard = true;
            connection.deadline = now + limits.headWait;
        }
        if (connection.received.indexOf(headEnd, std::max<qsizetype>(0, before - (headEnd.size() - 1))) >= 0)
            return true;
    }
}

void ConnectionGate::Impl::poll()
{
    std::vector<pollfd> watched;
    std::vector<std::list<Waiting>::iterator> owners;
    for (;;) {
        int timeoutMs = -1;
        watched.assign(1, pollfd{wake, POLLIN, 0});
        owners.clear();
        {
            std::lock_guard lock(mutex);
            if (stopping)
                break;
            const Clock::time_point now = Clock::now();
            for (auto it = waiting.begin(); it != waiting.end();) {
                const auto next = std::next(it);
                if (it->evicted || now >= it->deadline) {
                    drop(it);
                } else {
                    watched.push_back(pollfd{it->socket, POLLIN, 0});
                    owners.push_back(it);
                    const auto left = std::chrono::ceil<std::chrono::milliseconds>(it->deadline - now).count();
                    timeoutMs = timeoutMs < 0 ? int(left) : std::min(timeoutMs, int(left));
                }
                it = next;
            }
        }
        if (::poll(watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR)
            break;
        if (watched[0].revents) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wake, &count, sizeof count);
        }
        std::lock_guard lock(mutex);
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 1; i < watched.size(); ++i) {
            const auto it = owners[i - 1];
            if (!watched[i].revents || it->evicted)
                continue;
            if (!receive(*it, now)) {
                drop(it);
                continue;
            }
            if (it->received.contains(headEnd)) {
                ready.push_back(Ready{it->socket, std::move(it->received)});
                ++busy;
                waiting.erase(it);
                readyQueued.notify_one();
            }
        }
    }
    std::lock_guard lock(mutex);
    while (!waiting.empty())
        drop(waiting.begin());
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
        {
            std::lock_guard lock(mutex);
            --busy;
        }
        roomFreed.notify_all();
    }
}

ConnectionGate::ConnectionGate(ConnectionLimits limits, Serve serve)
    : d(std::make_unique<Impl>(limits, std::move(serve)))
{
    d->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

ConnectionGate::~ConnectionGate()
{
    stop();
    join();
    if (d->wake >= 0)
        ::close(d->wake);
}

void ConnectionGate::start()
{
    std::lock_guard lock(d->mutex);
    if (d->started || d->stopping)
        return;
    d->started = true;
    d->poller = std::thread([this] { d->poll(); });
    for (int i = 0; i < d->limits.requestThreads; ++i)
        d->workers.emplace_back([this] { d->work(); });
}

void ConnectionGate::admit(int socket)
{
    ::fcntl(socket, F_SETFD, FD_CLOEXEC);
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    std::unique_lock lock(d->mutex);
    for (;;) {
        if (d->stopping || !d->started) {
            closeSocket(socket);
            return;
        }
        if (d->held() < d->limits.maxConnections)
            break;
        // Room is made from connections still short of a whole head: a
        // client that means to be served sends its head within moments of
        // connecting. One its client has closed goes first, grace or not;
        // then, past their grace, one that has said nothing, then the one
        // that has been at it longest. What has arrived counts, read or
        // not: the polling thread may not have got to a head already here.
        const Clock::time_point now = Clock::now();
        auto oldest = d->waiting.end();
        bool oldestSilent = false;
        bool closedByClient = false;
        std::optional<Clock::time_point> graceEnds;
        for (auto it = d->waiting.begin(); it != d->waiting.end(); ++it) {
            if (it->evicted)
                continue;
            char byte;
            const ssize_t peeked = ::recv(it->socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                it->evicted = true;
                closedByClient = true;
                break;
            }
            const bool silent = !it->heard && peeked < 0;
            if (now - it->accepted < d->limits.evictionGrace) {
                graceEnds = std::min(graceEnds.value_or(Clock::time_point::max()),
                                     it->accepted + d->limits.evictionGrace);
            } else if (oldest == d->waiting.end()
                       || (silent != oldestSilent ? silent : it->accepted < oldest->accepted)) {
                oldest = it;
                oldestSilent = silent;
            }
        }
        if (closedByClient)
            break;
        if (oldest != d->waiting.end()) {
            oldest->evicted = true;
            break;
        }
        if (graceEnds)
            d->roomFreed.wait_until(lock, *graceEnds);
        else
            d->roomFreed.wait(lock);
    }
    const Clock::time_point now = Clock::now();
    d->waiting.push_back(Impl::Waiting{socket, now, now + d->limits.firstByteWait, false, false, {}});
    d->wakePoller();
}

void ConnectionGate::stop()
{
    std::lock_guard lock(d->mutex);
    d->stopping = true;
    for (const Impl::Ready &connection : d->ready)
        closeSocket(connection.socket);
    d->busy -= int(d->ready.size());
    d->ready.clear();
    d->readyQueued.notify_all();
    d->roomFreed.notify_all();
    d->wakePoller();
}

void ConnectionGate::join()
{
    if (d->poller.joinable())
        d->poller.join();
    for (std::thread &worker : d->workers) {
        if (worker.joinable())
            worker.join();
    }
}
