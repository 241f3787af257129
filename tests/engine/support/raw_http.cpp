#include "raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int replyDeadlineMs = 10000;

QByteArray exchange(int port, const QByteArray &request, bool *closed, int silenceMs, bool *closedWhileSilent)
{
    if (closed)
        *closed = false;
    const int fd = loopbackConnect(port);
    if (fd < 0)
        return {};
    QByteArray reply;
    if (silenceMs > 0) {
        // Waiting for the server to say or close anything is the silence:
        // a server that gives up on the connection ends it early.
        pollfd watched{fd, POLLIN, 0};
        const bool heard = ::poll(&watched, 1, silenceMs) != 0;
        if (closedWhileSilent)
            *closedWhileSilent = heard;
    }
    if (::send(fd, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        char buffer[65536];
        for (;;) {
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, replyDeadlineMs) <= 0)
                break;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                if (closed)
                    *closed = true;
                break;
            }
            reply.append(buffer, got);
        }
    }
    ::close(fd);
    return reply;
}

} // namespace

int loopbackConnect(int port, int waitMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (waitMs >= 0 ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        pollfd watched{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (waitMs < 0 || errno != EINPROGRESS || ::poll(&watched, 1, waitMs) != 1
            || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

QByteArray rawExchange(int port, const QByteArray &request, bool *closed)
{
    return exchange(port, request, closed, 0, nullptr);
}

QByteArray rawExchangeAfterSilence(int port, const QByteArray &request, int silenceMs, bool *closedWhileSilent)
{
    return exchange(port, request, nullptr, silenceMs, closedWhileSilent);
}

int rawStatus(const QByteArray &reply)
{
    if (!reply.startsWith("HTTP/1.1 "))
        return 0;
    return reply.mid(9, 3).toInt();
}
