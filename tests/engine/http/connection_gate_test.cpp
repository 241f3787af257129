// What strangers on this computer can do to the engine's port without the
// token, and what a token holder sending slowly can do: none of it holds up
// the application's requests, fills the engine's memory or takes its port.

#include "engine_process.h"
#include "raw_http.h"

#include <QElapsedTimer>
#include <QFile>
#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Far above what the engine needs for a state call on its own, far below
// the waits that stalled it (ten seconds and more).
constexpr qint64 promptReplyMs = 1500;

bool sendAll(int fd, const QByteArray &bytes)
{
    return ::send(fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

// Connections a test holds open; closed when it ends.
struct HeldConnections {
    std::vector<int> fds;
    ~HeldConnections()
    {
        for (const int fd : fds)
            ::close(fd);
    }
};

// Whether the engine closes `fd` (reads end) within `withinMs`, looking at
// least once (0: has it closed it already); anything it sends before is read
// and dropped.
bool closedWithin(int fd, int withinMs)
{
    QElapsedTimer timer;
    timer.start();
    char buffer[4096];
    for (;;) {
        const qint64 left = withinMs - timer.elapsed();
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, int(std::max<qint64>(left, 0))) > 0) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return true;
            continue;
        }
        if (left <= 0)
            return false;
    }
}

// A real state call with the token, on a connection of its own: the status
// and how long the whole reply took, or status 0 past `deadlineMs`.
struct TimedReply {
    int status = 0;
    qint64 ms = 0;
    QByteArray bytes;
};

TimedReply timedState(const EngineProcess &engine, int deadlineMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    TimedReply reply;
    const int fd = loopbackConnect(engine.port());
    if (fd < 0)
        return reply;
    sendAll(fd, "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(engine.port())
                    + "\r\nX-Quillstead-Token: " + engine.token() + "\r\n\r\n");
    char buffer[65536];
    while (timer.elapsed() < deadlineMs) {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, int(deadlineMs - timer.elapsed())) <= 0)
            continue;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        reply.bytes.append(buffer, got);
    }
    ::close(fd);
    reply.ms = timer.elapsed();
    if (reply.bytes.startsWith("HTTP/1.1 ") && reply.ms < deadlineMs)
        reply.status = reply.bytes.mid(9, 3).toInt();
    return reply;
}

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

int openSockets(qint64 pid)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    int count = 0;
    for (const QFileInfo &entry : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        char target[256] = {};
        const ssize_t length = ::readlink(QFile::encodeName(entry.filePath()).constData(), target, sizeof target - 1);
        if (length > 0 && QByteArray(target, int(length)).startsWith("socket:"))
            ++count;
    }
    return count;
}

// Whether the engine holds at least `sockets` open sockets within
// `withinMs`: it has accepted every connection made to it so far once it
// holds its own and one for each. Read from its own open files, whose cost
// does not grow with the connections other programs on the machine have
// open or left waiting to close (thousands while a flood test runs).
bool holdsAtLeast(qint64 pid, int sockets, int withinMs = 10'000)
{
    QElapsedTimer timer;
    timer.start();
    while (openSockets(pid) < sockets) {
        if (timer.elapsed() >= withinMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class EngineConnections : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.start()) << engine.log().toStdString(); }
    void TearDown() override { EXPECT_EQ(engine.stop(), 0) << engine.log().toStdString(); }

    QByteArray host() const { return "Host: 127.0.0.1:" + QByteArray::number(engine.port()) + "\r\n"; }

    EngineProcess engine;
};

} // namespace

// Another program of this user binding the engine's port, as the engine's
// own listener does or with the sharing option, is refused: it can neither
// take a share of the engine's connections nor start a second engine there.
TEST_F(EngineConnections, NothingElseCanBindTheEnginePort)
{
    for (const int option : {0, SO_REUSEADDR, SO_REUSEPORT}) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (option) {
            const int yes = 1;
            ::setsockopt(fd, SOL_SOCKET, option, &yes, sizeof yes);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(engine.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_NE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0) << "option " << option;
        ::close(fd);
    }

    EngineProcess second;
    second.setEnv(QStringLiteral("TALLOWMERE_PORT"), QString::number(engine.port()));
    EXPECT_FALSE(second.start());
    EXPECT_EQ(second.waitForExit(), 3);
    const QByteArray refusal = "not started: port " + QByteArray::number(engine.port()) + " is in use";
    EXPECT_TRUE(second.log().contains(refusal));
    EXPECT_EQ(timedState(engine).status, 200);
}

struct StallCase {
    const char *name;
    int connections;
    // What each stranger's connection sends, then it stays open and silent.
    QByteArray sent;
};

void PrintTo(const StallCase &c, std::ostream *out)
{
    *out << c.name;
}

class StrangersHoldingConnections : public EngineConnections, public ::testing::WithParamInterface<StallCase> {};

// Connections that never finish their request head need no token; held open
// by the dozen, they do not delay the application's next request.
TEST_P(StrangersHoldingConnections, DoNotDelayARealRequest)
{
    const StallCase &c = GetParam();
    HeldConnections held;
    for (int i = 0; i < c.connections; ++i) {
        const int fd = loopbackConnect(engine.port());
        ASSERT_GE(fd, 0);
        held.fds.push_back(fd);
        if (!c.sent.isEmpty()) {
            ASSERT_TRUE(sendAll(fd, c.sent));
        }
    }
    for (int round = 0; round < 3; ++round) {
        const TimedReply reply = timedState(engine);
        EXPECT_EQ(reply.status, 200) << "round " << round;
        EXPECT_LT(reply.ms, promptReplyMs) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, StrangersHoldingConnections,
    ::testing::Values(StallCase{"EightSilent", 8, {}}, StallCase{"SixtyFourSilent", 64, {}},
                      StallCase{"EightWithAPartLine", 8, "GET /api/st"},
                      StallCase{"FortyWithAPartHead", 40, "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n"}),
    [](const ::testing::TestParamInfo<StallCase> &info) { return std::string(info.param.name); });

struct SlowHeadCase {
    const char *name;
    // Bytes sent before going quiet, then one more byte every `trickleMs`
    // (0: none).
    QByteArray start;
    int trickleMs;
};

void PrintTo(const SlowHeadCase &c, std::ostream *out)
{
    *out << c.name;
}

class SlowHead : public EngineConnections, public ::testing::WithParamInterface<SlowHeadCase> {};

// Once a connection has sent anything, its whole head must follow within
// about two seconds, however steadily it trickles.
TEST_P(SlowHead, IsClosedSoonAfterItsFirstByte)
{
    const SlowHeadCase &c = GetParam();
    const int fd = loopbackConnect(engine.port());
    ASSERT_GE(fd, 0);
    HeldConnections held{{fd}};
    ASSERT_TRUE(sendAll(fd, c.start));
    QElapsedTimer timer;
    timer.start();
    constexpr int closedWithinMs = 3500;
    bool closed = false;
    const QByteArray rest = "pi/state HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    for (qsizetype next = 0; !closed && timer.elapsed() < closedWithinMs;) {
        const int waitMs = c.trickleMs > 0 ? c.trickleMs : closedWithinMs - int(timer.elapsed());
        closed = closedWithin(fd, waitMs);
        if (!closed && c.trickleMs > 0 && next < rest.size())
            sendAll(fd, rest.mid(next++, 1));
    }
    EXPECT_TRUE(closed);
    EXPECT_GE(timer.elapsed(), 1500);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, SlowHead,
    ::testing::Values(SlowHeadCase{"StopsAfterPartOfTheLine", "GET /a", 0},
                      SlowHeadCase{"StopsAfterTheLine", "GET /api/state HTTP/1.1\r\n", 0},
                      SlowHeadCase{"TricklesAByteEvery200Ms", "GET /a", 200}),
    [](const ::testing::TestParamInfo<SlowHeadCase> &info) { return std::string(info.param.name); });

// A head is at most 16 KiB: a larger one is closed unanswered, even with the
// token; one just under the limit is served.
TEST_F(EngineConnections, HeadOver16KiBIsRefused)
{
    const auto headOf = [this](int paddingLines) -> QByteArray {
        QByteArray head = "GET /api/state HTTP/1.1\r\n" + host() + "X-Quillstead-Token: " + engine.token() + "\r\n";
        for (int i = 0; i < paddingLines; ++i)
            head += "X-Pad: " + QByteArray(40, 'a') + "\r\n";
        return head + "\r\n";
    };
    for (const auto &[lines, served] : {std::pair{300, true}, std::pair{500, false}, std::pair{40000, false}}) {
        const QByteArray head = headOf(lines);
        const int fd = loopbackConnect(engine.port());
        ASSERT_GE(fd, 0);
        HeldConnections held{{fd}};
        ::send(fd, head.constData(), std::size_t(head.size()), MSG_NOSIGNAL);
        QByteArray reply;
        char buffer[65536];
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 3000) {
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, 100) <= 0)
                continue;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            reply.append(buffer, got);
        }
        EXPECT_EQ(reply.startsWith("HTTP/1.1 200"), served) << head.size() << " bytes";
    }
    EXPECT_EQ(timedState(engine).status, 200);
}

// With the token, bodies announced at the largest size and then trickled take
// memory for what has arrived, not for what was announced; the engine goes
// on answering meanwhile.
TEST_F(EngineConnections, OverAnnouncedBodiesTakeOnlyWhatArrived)
{
    const qint64 before = residentKiB(engine.pid());
    ASSERT_GT(before, 0);
    HeldConnections held;
    constexpr qint64 announced = 96LL * 1024 * 1024;
    for (int i = 0; i < 8; ++i) {
        const int fd = loopbackConnect(engine.port());
        ASSERT_GE(fd, 0);
        held.fds.push_back(fd);
        ASSERT_TRUE(sendAll(fd, "POST /api/statement-commit HTTP/1.1\r\n" + host() + "X-Quillstead-Token: "
                                    + engine.token() + "\r\nContent-Type: application/json\r\nContent-Length: "
                                    + QByteArray::number(announced) + "\r\n\r\n{\"rows\":["));
    }
    // The state call goes after every body has started, so the engine has
    // read each head (and made room for each body) by the time it answers.
    const TimedReply reply = timedState(engine);
    EXPECT_EQ(reply.status, 200);
    EXPECT_LT(reply.ms, promptReplyMs);
    const qint64 after = residentKiB(engine.pid());
    // Eight bodies of 96 MiB would be 768 MiB; a few pages each is all that
    // has arrived.
    EXPECT_LT(after - before, 48 * 1024) << before << " KiB before, " << after << " KiB after";
}

// However many connections strangers open, the engine holds a bounded number
// of them and still answers: the ones that have waited longest for their
// head give way to new ones, whether or not they have sent part of it.
//
// Measured by order and count, not by the clock: each connection held has a
// deadline of its own (ten seconds for a first byte, two once part of the
// head has come), so a connection closed for room is told from one whose
// time ran out only while that deadline is still ahead. The older ones stay
// silent, ten seconds being room for a slow machine to open the rest; the
// few that send part of their head do so just before their turn comes.
TEST_F(EngineConnections, HoldsABoundedNumberOfConnectionsOldestGoFirst)
{
    // The engine's default: connections short of their head held at once,
    // and how long each may wait for its first byte, then for the rest.
    constexpr int held = 256;
    constexpr qint64 firstByteWaitMs = 10'000;
    constexpr qint64 headWaitMs = 2'000;
    // Looked at this long before a connection's own deadline at the latest.
    constexpr qint64 marginMs = 300;
    constexpr int older = 40;
    // Of the oldest ones, every other one of these sends part of its head.
    constexpr int partHeads = 8;
    // The engine's own: its listener and any it keeps for itself.
    const int ownSockets = openSockets(engine.pid());
    HeldConnections first;
    HeldConnections later;
    QElapsedTimer clock;
    clock.start();
    // When each older one's own deadline falls, on `clock`.
    std::vector<qint64> ownDeadline;
    for (int i = 0; i < older; ++i) {
        const int fd = loopbackConnect(engine.port(), 2000);
        ASSERT_GE(fd, 0) << "connection " << i;
        first.fds.push_back(fd);
        ownDeadline.push_back(clock.elapsed() + firstByteWaitMs);
    }
    // Held by the engine before any of the rest arrives.
    ASSERT_TRUE(holdsAtLeast(engine.pid(), ownSockets + older));
    const auto connectLater = [&] {
        const int fd = loopbackConnect(engine.port(), 2000);
        if (fd >= 0)
            later.fds.push_back(fd);
        return fd >= 0;
    };
    for (int i = older; i < held; ++i) {
        ASSERT_TRUE(connectLater()) << "connection " << i;
        // In small groups, so that a moment's delay in accepting does not
        // overflow the listen queue and reorder the arrivals.
        if (i % 32 == 31) {
            ASSERT_TRUE(holdsAtLeast(engine.pid(), ownSockets + i + 1)) << "the engine holds fewer than " << i + 1;
        }
    }
    ASSERT_TRUE(holdsAtLeast(engine.pid(), ownSockets + held)) << "the engine holds fewer than " << held;
    // The engine holds as many as it may: none has gone yet.
    ASSERT_LT(clock.elapsed(), ownDeadline.front() - marginMs) << "opening the connections took longer than the "
                                                                   "older ones may wait for their first byte";
    for (int i = 0; i < older; ++i)
        EXPECT_FALSE(closedWithin(first.fds[std::size_t(i)], 0)) << "connection " << i << " of " << held;
    for (int i = 0; i < partHeads; i += 2) {
        ASSERT_TRUE(sendAll(first.fds[std::size_t(i)], "GET /api/state HTTP/1.1\r\n"));
        ownDeadline[std::size_t(i)] = clock.elapsed() + headWaitMs;
    }

    // Each connection past the bound closes the oldest held one, and that
    // one alone, before its own deadline. One at a time: the engine closes
    // one only as it accepts the next, so each closing is seen before the
    // next arrives.
    for (int i = 0; i < older; ++i) {
        ASSERT_TRUE(connectLater()) << "connection " << held + i;
        const qint64 left = ownDeadline[std::size_t(i)] - marginMs - clock.elapsed();
        EXPECT_TRUE(left > 0 && closedWithin(first.fds[std::size_t(i)], int(left)))
            << "connection " << i << " was not closed for connection " << held + i << " within the " << left
            << " ms left before its own deadline";
        for (int j = i + 1; j < older; ++j) {
            EXPECT_FALSE(closedWithin(first.fds[std::size_t(j)], 0))
                << "connection " << j << " was closed for connection " << held + i;
        }
        if (HasFailure())
            return;
    }
    const TimedReply reply = timedState(engine);
    EXPECT_EQ(reply.status, 200);
    EXPECT_LT(reply.ms, promptReplyMs);
    // The held connections, the listener, and slack for the engine's own.
    EXPECT_LE(openSockets(engine.pid()), held + 4);
    int laterClosed = 0;
    for (const int fd : later.fds)
        laterClosed += closedWithin(fd, 0) ? 1 : 0;
    // The state call may have taken one place before its head came in.
    EXPECT_LE(laterClosed, 1);
}

struct FloodCase {
    const char *name;
    // What each stranger's connection sends; then it stays open and silent.
    QByteArray sent;
};

void PrintTo(const FloodCase &c, std::ostream *out)
{
    *out << c.name;
}

class StrangersFlooding : public EngineConnections, public ::testing::WithParamInterface<FloodCase> {};

// Strangers on this computer flood the port from eight threads, each opening
// a connection every millisecond and keeping its newest ones open (more in
// all than the engine holds, so it must keep making room), while the
// application reads from eight threads at once, each read a connection that
// is busy for a moment before it writes its request (as the application is
// while it draws). Every read is answered, each within a bound far under the
// application's 30 s: a stranger's unfinished connection never pushes out
// the application's fresh one, nor keeps it waiting to be accepted. The
// flood stops by itself when the reads are done, after a bounded number of
// connections, or after a bounded time.
TEST_P(StrangersFlooding, EveryRealReadIsAnsweredPromptly)
{
    const FloodCase &c = GetParam();
    constexpr int floodThreads = 8;
    constexpr int keptOpenPerThread = 40;
    constexpr int connectionsPerThread = 20'000;
    constexpr auto floodPace = std::chrono::milliseconds(1);
    constexpr auto floodLongest = std::chrono::seconds(20);
    constexpr int readerThreads = 8;
    constexpr int readsPerThread = 50;
    constexpr auto busyBeforeWriting = std::chrono::milliseconds(5);
    // Far above a read's cost under the flood, far below the seconds a
    // connection attempt waits when the engine leaves its listen queue full.
    constexpr int readBoundMs = 3000;

    std::atomic<bool> readsDone{false};
    std::atomic<int> floodConnections{0};
    std::vector<std::thread> flood;
    const auto floodEnds = std::chrono::steady_clock::now() + floodLongest;
    for (int t = 0; t < floodThreads; ++t) {
        flood.emplace_back([&] {
            std::deque<int> open;
            for (int n = 0; n < connectionsPerThread && !readsDone && std::chrono::steady_clock::now() < floodEnds;
                 ++n) {
                std::this_thread::sleep_for(floodPace);
                const int fd = loopbackConnect(engine.port(), 100);
                if (fd < 0)
                    continue;
                ++floodConnections;
                if (!c.sent.isEmpty())
                    sendAll(fd, c.sent);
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
    // The flood is under way, the engine's places all taken, before the
    // first read.
    while (floodConnections < 400 && std::chrono::steady_clock::now() < floodEnds)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const QByteArray head = "GET /api/state HTTP/1.1\r\n" + host() + "X-Quillstead-Token: " + engine.token() + "\r\n\r\n";
    std::atomic<int> answered{0};
    std::atomic<qint64> slowestMs{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < readerThreads; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < readsPerThread; ++i) {
                QElapsedTimer timer;
                timer.start();
                const int fd = loopbackConnect(engine.port(), readBoundMs);
                QByteArray reply;
                if (fd >= 0) {
                    std::this_thread::sleep_for(busyBeforeWriting);
                    sendAll(fd, head);
                    char buffer[4096];
                    while (timer.elapsed() < readBoundMs) {
                        pollfd watched{fd, POLLIN, 0};
                        if (::poll(&watched, 1, int(readBoundMs - timer.elapsed())) <= 0)
                            continue;
                        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                        if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR)))
                            break;
                        if (got > 0)
                            reply.append(buffer, got);
                    }
                    ::close(fd);
                }
                const qint64 ms = timer.elapsed();
                qint64 slowest = slowestMs;
                while (ms > slowest && !slowestMs.compare_exchange_weak(slowest, ms)) {
                }
                if (reply.startsWith("HTTP/1.1 200") && ms < readBoundMs)
                    ++answered;
            }
        });
    }
    for (std::thread &reader : readers)
        reader.join();
    readsDone = true;
    for (std::thread &thread : flood)
        thread.join();
    EXPECT_EQ(answered, readerThreads * readsPerThread)
        << floodConnections << " flood connections; slowest read " << slowestMs << " ms";
    EXPECT_LT(slowestMs, readBoundMs);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, StrangersFlooding,
    ::testing::Values(FloodCase{"Silent", {}},
                      FloodCase{"HalfWrittenHeads", "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n"}),
    [](const ::testing::TestParamInfo<FloodCase> &info) { return std::string(info.param.name); });
