#include "http/server.h"

#include "http/connection_gate.h"
#include "http/engine_context.h"
#include "http/routes.h"
#include "http/strict_json.h"
#include "process/engine_log.h"

#include <httplib.h>

#include <QRegularExpression>

#include <SQLiteCpp/Exception.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <cstring>

namespace {

// How long a request thread waits for more of a body, or for room to write
// the reply, before it gives up on the connection.
constexpr auto readWait = std::chrono::seconds(10);
constexpr auto writeWait = std::chrono::seconds(30);
// Connections the system queues while the engine is not accepting.
constexpr int connectionBacklog = 64;
// The 413 check for an unknown path or a body-less endpoint.
constexpr qint64 defaultBodyLimit = 64 * 1024;
// Above every endpoint's own limit: a safety net behind the per-route check.
constexpr size_t largestBody = 96 * 1024 * 1024 + 1024;

const char *const tokenHeader = "X-Quillstead-Token";
const char *const nonceHeader = "X-Quillstead-Nonce";
const char *const proofHeader = "X-Quillstead-Proof";
const char *const generationHeader = "X-Quillstead-Generation";

// Hands the heap's free top back to the system after a large request. Under
// AddressSanitizer the C library's heap is never used or set up (the
// sanitizer's allocator and its mallopt stand in), and the library sets it
// up on the first trim without a lock: two request threads trimming at once
// crash there. Its heap holds nothing to trim then anyway.
void trimHeap()
{
#if !defined(__SANITIZE_ADDRESS__)
    malloc_trim(0);
#endif
}

// What an engine says of itself to a probe that carries no token: enough to
// be recognised, nothing of the records.
const QByteArray identityBody = R"({"api_version":8,"product":"tallowmere"})";

// A Content-Length the server will frame the body by: exactly one header of
// plain ASCII digits. Two lengths (even equal ones), a sign or spaces could
// make this server and a proxy or client disagree where the body ends.
std::optional<qint64> singleContentLength(const httplib::Request &req)
{
    if (req.get_header_value_count("Content-Length") != 1)
        return std::nullopt;
    const std::string text = req.get_header_value("Content-Length");
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool tokenMatches(const std::string &sent, const QByteArray &token)
{
    if (sent.size() != std::size_t(token.size()))
        return false;
    return CRYPTO_memcmp(sent.data(), token.constData(), sent.size()) == 0;
}

bool isValidNonce(const std::string &nonce)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{16,128}$"));
    return nonce.size() <= 128 && pattern.match(QString::fromLatin1(nonce.data(), qsizetype(nonce.size()))).hasMatch();
}

std::string proofFor(const std::string &nonce, const QByteArray &token)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), token.constData(), token.size(), reinterpret_cast<const unsigned char *>(nonce.data()),
         nonce.size(), digest, &length);
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex().toStdString();
}

// The endpoint name of "/api/<name>", or empty.
QString endpointOf(const std::string &path)
{
    static const std::string prefix = "/api/";
    if (path.rfind(prefix, 0) != 0)
        return {};
    return QString::fromStdString(path.substr(prefix.size()));
}

bool isJsonContentType(const std::string &value)
{
    const QString type = QString::fromStdString(value).section(QLatin1Char(';'), 0, 0).trimmed();
    return type.compare(QLatin1String("application/json"), Qt::CaseInsensitive) == 0;
}

// Whether a failure came from a full disk or a lock held too long.
int sqliteCode(const std::exception &error)
{
    if (const auto *sqlite = dynamic_cast<const SQLite::Exception *>(&error))
        return sqlite->getErrorCode();
    return 0;
}

using Clock = std::chrono::steady_clock;

// One connection as httplib reads and writes it: first the bytes the gate has
// already read (the head and perhaps the start of the body), then the socket,
// each wait bounded by the request's own deadline.
class GuardedStream final : public httplib::Stream {
public:
    GuardedStream(int socket, QByteArray received, std::chrono::milliseconds bodyWait)
        : m_socket(socket), m_received(std::move(received)), m_bodyDeadline(Clock::now() + bodyWait)
    {
    }

    bool is_readable() const override
    {
        return m_offset < m_received.size() || waitFor(POLLIN, readDeadline());
    }
    bool is_writable() const override { return waitFor(POLLOUT, Clock::now() + writeWait); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_offset < m_received.size()) {
            const std::size_t n = std::min(size, std::size_t(m_received.size() - m_offset));
            std::memcpy(ptr, m_received.constData() + m_offset, n);
            m_offset += qsizetype(n);
            if (m_offset == m_received.size()) {
                m_received = QByteArray();
                m_offset = 0;
            }
            return ssize_t(n);
        }
        // The socket does not block: what has arrived is taken at once, and
        // only an empty socket is waited on.
        for (;;) {
            const ssize_t got = ::recv(m_socket, ptr, size, 0);
            if (got >= 0)
                return got;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return -1;
            if (!waitFor(POLLIN, readDeadline()))
                return -1;
        }
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        std::size_t sent = 0;
        while (sent < size) {
            const ssize_t n = ::send(m_socket, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n >= 0) {
                sent += std::size_t(n);
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return -1;
            if (!waitFor(POLLOUT, Clock::now() + writeWait))
                return -1;
        }
        return ssize_t(size);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (::getpeername(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            describe(address, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            describe(address, ip, port);
    }
    socket_t socket() const override { return m_socket; }

private:
    static void describe(const sockaddr_in &address, std::string &ip, int &port)
    {
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text))
            ip = text;
        port = ntohs(address.sin_port);
    }
    Clock::time_point readDeadline() const { return std::min(Clock::now() + readWait, m_bodyDeadline); }
    bool waitFor(short events, Clock::time_point deadline) const
    {
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd watched{m_socket, events, 0};
            const int ready = ::poll(&watched, 1, int(left));
            if (ready > 0)
                return true;
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

    int m_socket;
    QByteArray m_received;
    qsizetype m_offset = 0;
    Clock::time_point m_bodyDeadline;
};

// httplib parses and routes; the gate accepts the connections and decides
// which get a request thread and when.
class GatedServer final : public httplib::Server {
public:
    explicit GatedServer(std::chrono::milliseconds bodyWait) : m_bodyWait(bodyWait) {}

    // Every reply closes its connection. httplib decides about keeping a
    // connection before the route runs and ignores a reply's "Connection:
    // close", so the only way to keep a write from ever being resent on a
    // reused connection (and an unread refused body from being read as the
    // next request) is one request per connection. Loopback connects cost
    // microseconds.
    void serveConnection(int socket, QByteArray received)
    {
        GuardedStream stream(socket, std::move(received), m_bodyWait);
        bool closed = false;
        process_request(stream, true, closed, nullptr);
    }

    // httplib takes a server without its own listening socket for one that
    // is shutting down, and then writes no streamed reply body: it is shown
    // ours while the gate serves.
    void showListener(int listener) { svr_sock_ = listener; }

private:
    std::chrono::milliseconds m_bodyWait;
};

// A listening socket on 127.0.0.1:port (0: any free port), or -1.
int listenOnLoopback(int port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return -1;
    // Only SO_REUSEADDR, so a restart can bind while the last run's
    // connections linger. SO_REUSEPORT would let any process of this user
    // bind the same port beside the engine and be handed a share of its
    // connections, the token in their headers.
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, connectionBacklog) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}

} // namespace

struct HttpServer::Impl {
    Impl(EngineContext &context, QByteArray token, ConnectionLimits limits)
        : context(context)
        , token(std::move(token))
        , gate(limits, [this](int socket, QByteArray received) { serveConnection(socket, received); })
        , server(limits.bodyWait)
    {
    }
    ~Impl()
    {
        server.showListener(INVALID_SOCKET);
        if (listener >= 0)
            ::close(listener);
    }

    EngineContext &context;
    QByteArray token;
    int port = 0;
    int listener = -1;
    ConnectionGate gate;
    GatedServer server;

    void serveConnection(int socket, QByteArray received);

    // Everything but the body: limit, token, host, route, method, type.
    httplib::Server::HandlerResponse screen(const httplib::Request &req, httplib::Response &res);
    void handle(const httplib::Request &req, httplib::Response &res, const QByteArray &body);
    void receive(const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader);
    void send(const httplib::Request &req, httplib::Response &res, const Reply &reply, bool closeAfter,
              bool authenticated);
};

constexpr std::size_t largeBodyBytes = 1024 * 1024;
// A small body's buffer starts at most this large and grows as bytes arrive.
constexpr std::size_t smallBodyReserve = 64 * 1024;
constexpr std::size_t populateStep = 1024 * 1024;
// Linux 5.14 and later; older kernels refuse it and fault pages one by one.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// A large request body, in pages mapped for it alone and unmapped when the
// request ends. In the heap it could land amid blocks that outlive it (a
// request thread's heap keeps its top however much of it is free), and its
// tens of megabytes would stay with the engine after the request.
//
// The announced length is only reserved: pages are filled in as bytes
// arrive, so a client that announces 96 MiB and then trickles costs what it
// has sent, not what it promised.
class MappedBody {
public:
    explicit MappedBody(std::size_t capacity)
    {
        void *pages = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                             -1, 0);
        if (pages != MAP_FAILED) {
            m_data = static_cast<char *>(pages);
            m_capacity = capacity;
            // On huge pages where the system has them, as the heap is: in a
            // virtual machine a fault of a small page can cost 10
            // microseconds, and filling a 28 MB body page by page took 67 ms
            // (2 ms on huge pages).
            ::madvise(pages, capacity, MADV_HUGEPAGE);
        }
    }
    ~MappedBody()
    {
        if (m_data)
            ::munmap(m_data, m_capacity);
    }
    MappedBody(const MappedBody &) = delete;
    MappedBody &operator=(const MappedBody &) = delete;

    // False past the announced length, or when nothing could be mapped.
    bool append(const char *data, std::size_t size)
    {
        if (size > m_capacity - m_size)
            return false;
        // Every page is written: filling a few megabytes at a time spares a
        // fault for each page without running ahead of what has arrived.
        while (m_size + size > m_populated) {
            const std::size_t step = std::min(populateStep, m_capacity - m_populated);
            ::madvise(m_data + m_populated, step, MADV_POPULATE_WRITE);
            m_populated += step;
        }
        std::memcpy(m_data + m_size, data, size);
        m_size += size;
        return true;
    }
    // A view of the pages: it must not outlive this body.
    QByteArray bytes() const { return QByteArray::fromRawData(m_data, qsizetype(m_size)); }

private:
    char *m_data = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::size_t m_populated = 0;
};

void HttpServer::Impl::send(const httplib::Request &req, httplib::Response &res, const Reply &reply,
                            bool closeAfter, bool authenticated)
{
    res.status = reply.status;
    const char *type = "application/json; charset=utf-8";
    if (std::size_t(reply.body.size()) >= largeBodyBytes) {
        // Written to the socket straight from the reply (for a snapshot, the
        // cached one itself) rather than through two copies of it.
        const QByteArray body = reply.body;
        res.set_content_provider(std::size_t(body.size()), type,
                                 [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                     return sink.write(body.constData() + offset, length);
                                 });
    } else {
        res.set_content(reply.body.constData(), std::size_t(reply.body.size()), type);
    }
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    if (reply.generation)
        res.set_header(generationHeader, std::to_string(*reply.generation));
    // httplib adds "Connection: close" to every reply (one request per
    // connection), writing replies and errors included.
    (void)closeAfter;
    if (authenticated && req.has_header(nonceHeader)) {
        const std::string nonce = req.get_header_value(nonceHeader);
        if (isValidNonce(nonce))
            res.set_header(proofHeader, proofFor(nonce, token));
    }
}

httplib::Server::HandlerResponse HttpServer::Impl::screen(const httplib::Request &req, httplib::Response &res)
{
    using Outcome = httplib::Server::HandlerResponse;
    const QString name = endpointOf(req.path);
    const Route *route = name.isEmpty() ? nullptr : findRoute(name);

    if (req.has_header("Transfer-Encoding")) {
        send(req, res, errorReply(400, QString::fromUtf8(ReplyText::badRequest)), true, false);
        return Outcome::Handled;
    }
    const qint64 limit = route && route->bodyLimit > 0 ? route->bodyLimit : defaultBodyLimit;
    // Without a length the body would be read until the client closes, which
    // a client waiting for its reply never does: the request would hang until
    // the read wait ran out. Every POST carries a body, so it carries one.
    if (req.method == "POST" && !req.has_header("Content-Length")) {
        send(req, res, errorReply(400, QString::fromUtf8(ReplyText::badRequest)), true, false);
        return Outcome::Handled;
    }
    if (req.has_header("Content-Length")) {
        const std::optional<qint64> contentLength = singleContentLength(req);
        if (!contentLength) {
            send(req, res, errorReply(400, QString::fromUtf8(ReplyText::badRequest)), true, false);
            return Outcome::Handled;
        }
        const qint64 length = *contentLength;
        if (length > limit) {
            const bool statement = route && (name == QLatin1String("pdf") || name == QLatin1String("csv"));
            send(req, res,
                 errorReply(413, QString::fromUtf8(statement ? ReplyText::statementTooLarge : ReplyText::tooLarge)),
                 true, false);
            return Outcome::Handled;
        }
    }
    // A probe: "state" with a nonce and no token. It gets the proof and the
    // identity only, so the application can check that this listener holds
    // its token before sending the token (and before any record is sent).
    const std::string host = req.get_header_value("Host");
    const std::string portText = std::to_string(port);
    const bool hostIsOurs = host == "127.0.0.1:" + portText || host == "localhost:" + portText;
    if (!req.has_header(tokenHeader) && name == QLatin1String("state") && req.method == "GET"
        && req.target == req.path && !req.has_header("Origin") && hostIsOurs && req.has_header(nonceHeader)
        && isValidNonce(req.get_header_value(nonceHeader)) && !req.has_header("Content-Length")) {
        send(req, res, Reply{200, identityBody, std::nullopt}, true, true);
        return Outcome::Handled;
    }
    if (!req.has_header(tokenHeader) || !tokenMatches(req.get_header_value(tokenHeader), token)) {
        send(req, res, errorReply(401, QString::fromUtf8(ReplyText::unauthorised)), true, false);
        return Outcome::Handled;
    }
    // A browser page may reach loopback: it always sends Origin, and a DNS
    // rebinding attack shows in Host.
    if (req.has_header("Origin") || !hostIsOurs) {
        send(req, res, errorReply(400, QString::fromUtf8(ReplyText::badRequest)), true, true);
        return Outcome::Handled;
    }
    if (!route || req.target != req.path) {
        send(req, res, errorReply(404, QString::fromUtf8(ReplyText::notAvailable)), true, true);
        return Outcome::Handled;
    }
    if (req.method != route->method) {
        send(req, res, errorReply(405, QString::fromUtf8(ReplyText::notAvailable)), true, true);
        res.set_header("Allow", route->method);
        return Outcome::Handled;
    }
    // httplib never reads a GET body, so a body on "state" is refused here.
    if (req.method == "GET" && req.get_header_value("Content-Length") != "" && req.get_header_value("Content-Length") != "0") {
        send(req, res, errorReply(400, QString::fromUtf8(ReplyText::badRequest)), true, true);
        return Outcome::Handled;
    }
    if (req.method == "POST" && !isJsonContentType(req.get_header_value("Content-Type"))) {
        send(req, res, errorReply(400, QString::fromUtf8(ReplyText::badRequest)), true, true);
        return Outcome::Handled;
    }
    return Outcome::Unhandled;
}

void HttpServer::Impl::handle(const httplib::Request &req, httplib::Response &res, const QByteArray &body)
{
    const QString name = endpointOf(req.path);
    const Route *route = findRoute(name);
    if (!route) {
        send(req, res, errorReply(404, QString::fromUtf8(ReplyText::notAvailable)), true, true);
        return;
    }
    Request request;
    request.endpoint = name;
    request.now = context.clock().now();
    request.today = request.now.toLocalTime().date();
    request.rawBody = body;
    if (req.method == "GET") {
        if (!body.isEmpty()) {
            send(req, res, errorReply(400, QString::fromUtf8(ReplyText::badRequest)), true, true);
            return;
        }
    } else {
        if (!readRequestBody(*route, request)) {
            send(req, res, errorReply(400, QString::fromUtf8(ReplyText::badRequest)), true, true);
            return;
        }
    }

    Reply reply;
    try {
        reply = route->handler(request, context);
    } catch (const RequestError &error) {
        reply = errorReply(error.status, error.userText);
    } catch (const std::exception &error) {
        const int code = sqliteCode(error);
        const int primary = code & 0xFF;
        logLine(QStringLiteral("%1 failed: %2, SQLite code %3")
                    .arg(name, QString::fromLatin1(typeid(error).name()))
                    .arg(code));
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
            reply = errorReply(500, QString::fromUtf8(ReplyText::damaged), QString::fromUtf8(ReplyText::damagedCause));
        } else {
            const char *text = primary == SQLITE_FULL                          ? ReplyText::diskFull
                : (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)         ? ReplyText::busy
                : (primary == SQLITE_READONLY || primary == SQLITE_PERM)       ? ReplyText::readOnly
                                                                               : ReplyText::internal;
            reply = errorReply(500, QString::fromUtf8(text));
        }
    } catch (...) {
        logLine(QStringLiteral("%1 failed: unknown exception").arg(name));
        reply = errorReply(500, QString::fromUtf8(ReplyText::internal));
    }
    send(req, res, reply, route->writing, true);
}

// A POST body is read into one buffer of its announced length, already
// checked against the route's limit: grown bit by bit, a statement of tens
// of megabytes would be copied and its pages touched twice over. Only what
// has arrived takes memory, whatever the length announced.
void HttpServer::Impl::receive(const httplib::Request &req, httplib::Response &res,
                               const httplib::ContentReader &reader)
{
    const std::size_t length = std::size_t(singleContentLength(req).value_or(0));
    const bool large = length >= largeBodyBytes;
    // Parsing a large body leaves many small blocks freed inside the heap:
    // hand those pages back once the request's own data, its body included,
    // is gone.
    struct TrimAfterLargeBody {
        EngineContext &context;
        bool large;
        ~TrimAfterLargeBody()
        {
            if (large) {
                context.storage().releaseCacheMemory();
                trimHeap();
            }
        }
    } trim{context, large};
    std::optional<MappedBody> mapped;
    QByteArray small;
    if (large)
        mapped.emplace(length);
    else
        small.reserve(qsizetype(std::min(length, smallBodyReserve)));
    const bool received = reader([&](const char *data, std::size_t size) {
        if (mapped)
            return mapped->append(data, size);
        small.append(data, qsizetype(size));
        return true;
    });
    if (!received) {
        send(req, res, errorReply(400, QString::fromUtf8(ReplyText::badRequest)), true, true);
        return;
    }
    handle(req, res, mapped ? mapped->bytes() : small);
}

void HttpServer::Impl::serveConnection(int socket, QByteArray received)
{
    const int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    try {
        server.serveConnection(socket, std::move(received));
    } catch (...) {
        logLine(QStringLiteral("request failed: exception outside a handler"));
    }
}

HttpServer::HttpServer(EngineContext &context, QByteArray token, ConnectionLimits limits)
    : d(std::make_unique<Impl>(context, std::move(token), limits))
{
    httplib::Server &server = d->server;
    server.set_payload_max_length(largestBody);
    server.set_pre_routing_handler(
        [this](const httplib::Request &req, httplib::Response &res) { return d->screen(req, res); });
    server.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
        d->handle(req, res, QByteArray::fromRawData(req.body.data(), qsizetype(req.body.size())));
    });
    server.Post(".*", [this](const httplib::Request &req, httplib::Response &res,
                             const httplib::ContentReader &reader) { d->receive(req, res, reader); });
    // Last resort: nothing of an escaped exception reaches the reply.
    server.set_exception_handler([this](const httplib::Request &req, httplib::Response &res, std::exception_ptr) {
        logLine(QStringLiteral("request failed: exception outside a handler"));
        res.headers.clear();
        d->send(req, res, errorReply(500, QString::fromUtf8(ReplyText::internal)), true, false);
    });
    // httplib's own refusals (bad request line, oversized body) get our JSON.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request &req, httplib::Response &res) {
        if (!res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        const char *text = res.status == 413 ? ReplyText::tooLarge
            : res.status == 404              ? ReplyText::notAvailable
                                             : ReplyText::badRequest;
        d->send(req, res, errorReply(res.status, QString::fromUtf8(text)), true, false);
        return httplib::Server::HandlerResponse::Handled;
    }));
}

HttpServer::~HttpServer() = default;

int HttpServer::bind(int port)
{
    if (d->listener >= 0 || port < 0 || port > 65535)
        return -1;
    d->listener = listenOnLoopback(port);
    if (d->listener < 0)
        return -1;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(d->listener, reinterpret_cast<sockaddr *>(&address), &length);
    d->port = ntohs(address.sin_port);
    return d->port;
}

bool HttpServer::serve()
{
    if (d->listener < 0)
        return false;
    d->server.showListener(d->listener);
    const bool served = d->gate.run(d->listener);
    // The requests have all finished. Connections are refused from now on
    // rather than left unanswered in the queue.
    d->server.showListener(INVALID_SOCKET);
    ::close(d->listener);
    d->listener = -1;
    return served;
}

void HttpServer::stop()
{
    d->gate.stop();
}
