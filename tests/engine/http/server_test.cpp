// The HTTP shell in this process, with its waits shortened so that a test can
// see them end: a body trickled slower than its deadline is cut off.

#include "raw_http.h"
#include "http/engine_context.h"
#include "http/server.h"
#include "storage/storage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

const QByteArray token = "0F3C2B1A-9D8E-4F7A-B6C5-D4E3F2A1B0C9";

class ShellInProcess : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkpath("backups");
        storage = std::make_unique<Storage>(dir.filePath("records.sqlite3"), dir.filePath("backups"));
        context = std::make_unique<EngineContext>(*storage);
        ConnectionLimits limits;
        limits.bodyWait = bodyWait;
        server = std::make_unique<HttpServer>(*context, token, limits);
        port = server->bind(0);
        ASSERT_GT(port, 0);
        serving = std::thread([this] { server->serve(); });
    }
    void TearDown() override
    {
        server->stop();
        if (serving.joinable())
            serving.join();
    }

    int connectToShell() const { return loopbackConnect(port); }

    static constexpr std::chrono::milliseconds bodyWait = 800ms;

    QTemporaryDir dir;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<EngineContext> context;
    std::unique_ptr<HttpServer> server;
    std::thread serving;
    int port = 0;
};

} // namespace

// A token holder announcing a body and sending it a byte at a time, steadily
// enough never to fall silent for long, is refused once the body's whole
// deadline has passed.
TEST_F(ShellInProcess, BodyTrickledPastItsDeadlineIsRefused)
{
    const int fd = connectToShell();
    ASSERT_GE(fd, 0);
    const QByteArray head = "POST /api/backup HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
        + "\r\nX-Quillstead-Token: " + token + "\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n";
    ASSERT_EQ(::send(fd, head.constData(), std::size_t(head.size()), MSG_NOSIGNAL), head.size());
    QElapsedTimer timer;
    timer.start();
    QByteArray reply;
    bool ended = false;
    while (!ended && timer.elapsed() < 5000) {
        ::send(fd, " ", 1, MSG_NOSIGNAL);
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            ended = true;
        else
            reply.append(buffer, got);
    }
    const qint64 elapsed = timer.elapsed();
    ::close(fd);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 400")) << reply.left(40).constData();
    EXPECT_GE(elapsed, bodyWait.count() - 100);
    EXPECT_LT(elapsed, bodyWait.count() + 1500);
}
