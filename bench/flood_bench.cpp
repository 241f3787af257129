// Token-bearing state reads against the real engine while strangers on this
// computer flood its port: how long each read takes from connecting to the
// end of its reply (p50, p99, worst), beside the same reads with no flood
// (the floor) and the target of about a second. Run it pinned to two cores:
// taskset -c 0,1 build/bin/flood_bench
//
// The flood is eight threads, each opening a connection every millisecond
// (or as fast as it can) and keeping its newest 40 open, silent or holding
// part of a request head. The readers are eight threads, each read a fresh
// connection that is busy for 5 ms before it writes its request, as the
// application may be while it draws.

#include "engine_process.h"
#include "raw_http.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int floodThreads = 8;
constexpr int keptOpenPerThread = 40;
constexpr auto floodLongest = std::chrono::seconds(120);
constexpr int readerThreads = 8;
constexpr int readsPerThread = 250;
constexpr auto busyBeforeWriting = std::chrono::milliseconds(5);
// The application's own time-out: a read not answered by then is dropped.
constexpr int dropAfterMs = 30'000;
constexpr double targetMs = 1000;

std::unique_ptr<EngineProcess> engine;

struct Flood {
    const char *name;
    bool running;
    QByteArray sent;
    bool paced;
};

double percentile(std::vector<double> sorted, double fraction)
{
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t index = std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())));
    return sorted[index];
}

// One read: milliseconds to the end of a 200 reply, or negative when it was
// not answered within the application's time-out.
double timedRead(const QByteArray &head)
{
    QElapsedTimer timer;
    timer.start();
    const int fd = loopbackConnect(engine->port(), dropAfterMs);
    if (fd < 0)
        return -1;
    std::this_thread::sleep_for(busyBeforeWriting);
    ::send(fd, head.constData(), std::size_t(head.size()), MSG_NOSIGNAL);
    QByteArray reply;
    char buffer[8192];
    while (timer.elapsed() < dropAfterMs) {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, int(dropAfterMs - timer.elapsed())) <= 0)
            continue;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            break;
        if (got > 0)
            reply.append(buffer, got);
    }
    ::close(fd);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return reply.startsWith("HTTP/1.1 200") && ms < dropAfterMs ? ms : -1;
}

void readsUnderFlood(benchmark::State &state, Flood flood)
{
    const QByteArray head = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(engine->port())
        + "\r\nX-Quillstead-Token: " + engine->token() + "\r\n\r\n";
    for (auto _ : state) {
        std::atomic<bool> readsDone{false};
        std::atomic<long> floodConnections{0};
        std::vector<std::thread> flooders;
        const auto floodEnds = std::chrono::steady_clock::now() + floodLongest;
        for (int t = 0; flood.running && t < floodThreads; ++t) {
            flooders.emplace_back([&] {
                std::deque<int> open;
                while (!readsDone && std::chrono::steady_clock::now() < floodEnds) {
                    if (flood.paced)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    const int fd = loopbackConnect(engine->port(), 100);
                    if (fd < 0)
                        continue;
                    ++floodConnections;
                    if (!flood.sent.isEmpty())
                        ::send(fd, flood.sent.constData(), std::size_t(flood.sent.size()), MSG_NOSIGNAL);
                    open.push_back(fd);
                    if (int(open.size()) > keptOpenPerThread) {
                        ::close(open.front());
                        open.pop_front();
                    }
                }
                for (const int fd : open)
                    ::close(fd);
            });
        }
        while (flood.running && floodConnections < 400 && std::chrono::steady_clock::now() < floodEnds)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        std::mutex mutex;
        std::vector<double> times;
        int dropped = 0;
        QElapsedTimer wall;
        wall.start();
        std::vector<std::thread> readers;
        for (int t = 0; t < readerThreads; ++t) {
            readers.emplace_back([&] {
                for (int i = 0; i < readsPerThread; ++i) {
                    const double ms = timedRead(head);
                    std::lock_guard lock(mutex);
                    if (ms < 0)
                        ++dropped;
                    else
                        times.push_back(ms);
                }
            });
        }
        for (std::thread &reader : readers)
            reader.join();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        readsDone = true;
        for (std::thread &flooder : flooders)
            flooder.join();

        state.SetIterationTime(seconds);
        state.counters["p50_ms"] = percentile(times, 0.50);
        state.counters["p99_ms"] = percentile(times, 0.99);
        state.counters["worst_ms"] = percentile(times, 1.0);
        state.counters["dropped"] = dropped;
        state.counters["flood_conns_per_s"] = double(floodConnections) / seconds;
        state.counters["target_ms"] = targetMs;
        std::printf("%-28s p50 %8.2f ms  p99 %8.2f ms  worst %8.2f ms  dropped %d of %d  (%ld flood connections "
                    "in %.1f s)\n",
                    flood.name, percentile(times, 0.50), percentile(times, 0.99), percentile(times, 1.0), dropped,
                    readerThreads * readsPerThread, long(floodConnections), seconds);
    }
}

const QByteArray partHead = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n";

} // namespace

// The floor first: the same reads with no flood.
BENCHMARK_CAPTURE(readsUnderFlood, floor_no_flood, Flood{"floor: no flood", false, {}, true})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readsUnderFlood, silent_flood, Flood{"silent flood", true, {}, true})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readsUnderFlood, half_written_flood, Flood{"half-written flood", true, partHead, true})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readsUnderFlood, silent_flood_unpaced, Flood{"silent flood, unpaced", true, {}, false})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readsUnderFlood, half_written_flood_unpaced,
                  Flood{"half-written flood, unpaced", true, partHead, false})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/London");
    qputenv("LC_ALL", "C.UTF-8");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    engine = std::make_unique<EngineProcess>();
    if (!engine->start()) {
        std::fprintf(stderr, "the engine did not start\n%s\n", engine->log().constData());
        return 1;
    }
    std::printf("reads: %d threads x %d, each busy %lld ms before writing; target %.0f ms\n", readerThreads,
                readsPerThread, (long long)busyBeforeWriting.count(), targetMs);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const int stopped = engine->stop();
    engine.reset();
    return stopped == 0 ? 0 : 1;
}
