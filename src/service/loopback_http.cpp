#include "loopback_http.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QPromise>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

QByteArray HttpExchange::header(const QByteArray &lowerCaseName) const
{
    for (const auto &[name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return QByteArray();
}

QByteArray httpRequestHead(const HttpCall &call)
{
    QByteArray bytes = call.method + ' ' + call.path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(call.port)
        + "\r\nConnection: close\r\n";
    for (const auto &[name, value] : call.headers)
        bytes += name + ": " + value + "\r\n";
    if (call.body)
        bytes += "Content-Length: " + QByteArray::number(call.body->size()) + "\r\n";
    bytes += "\r\n";
    return bytes;
}

QByteArray httpRequestBytes(const HttpCall &call)
{
    QByteArray bytes = httpRequestHead(call);
    if (call.body)
        bytes += *call.body;
    return bytes;
}

namespace {

[[noreturn]] void notHttp()
{
    throw TransportError(TransportError::Kind::Other,
                         QStringLiteral("The local records service did not answer in HTTP."));
}

// Decodes a chunked body; absent while incomplete.
std::optional<QByteArray> dechunk(const QByteArray &data)
{
    QByteArray body;
    qsizetype at = 0;
    for (;;) {
        const qsizetype lineEnd = data.indexOf("\r\n", at);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        const qint64 size = data.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            notHttp();
        at = lineEnd + 2;
        if (size == 0)
            return body;
        if (data.size() < at + size + 2)
            return std::nullopt;
        body += data.mid(at, size);
        at += size + 2;
    }
}

struct HttpHead {
    HttpExchange reply; // status and headers
    qsizetype bodyStart = 0;
    bool chunked = false;
    std::optional<qint64> length;
};

std::optional<HttpHead> parseHttpHead(const QByteArray &received, bool closed)
{
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (closed && !received.isEmpty())
            notHttp();
        return std::nullopt;
    }
    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    if (statusLine.size() < 2 || !statusLine.at(0).startsWith("HTTP/1."))
        notHttp();
    bool ok = false;
    HttpHead head;
    head.bodyStart = headerEnd + 4;
    head.reply.status = statusLine.at(1).toInt(&ok);
    if (!ok || head.reply.status < 100 || head.reply.status > 999)
        notHttp();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            notHttp();
        head.reply.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    head.chunked = head.reply.header("transfer-encoding").toLower().contains("chunked");
    const QByteArray lengthText = head.reply.header("content-length");
    if (!head.chunked && !lengthText.isEmpty()) {
        const qint64 length = lengthText.toLongLong(&ok);
        if (!ok || length < 0)
            notHttp();
        head.length = length;
    }
    return head;
}

} // namespace

std::optional<HttpExchange> parseHttpReply(QByteArray received, bool closed)
{
    std::optional<HttpHead> head = parseHttpHead(received, closed);
    if (!head)
        return std::nullopt;
    HttpExchange reply = std::move(head->reply);
    if (head->chunked) {
        std::optional<QByteArray> body = dechunk(received.mid(head->bodyStart));
        if (!body)
            return std::nullopt;
        reply.body = std::move(*body);
        return reply;
    }
    // No length: the body runs to the end of the connection.
    if (!head->length && !closed)
        return std::nullopt;
    if (head->length && received.size() - head->bodyStart < *head->length)
        return std::nullopt;
    // Cut in place: dropping the front of an unshared array only moves its
    // start, so a reply of many megabytes is not copied.
    received.remove(0, head->bodyStart);
    if (head->length)
        received.truncate(qsizetype(*head->length));
    reply.body = std::move(received);
    return reply;
}

std::optional<qsizetype> expectedHttpReplySize(const QByteArray &received)
{
    const std::optional<HttpHead> head = parseHttpHead(received, false);
    if (!head || !head->length)
        return std::nullopt;
    return head->bodyStart + qsizetype(*head->length);
}

namespace {

// How much of a large body goes to or comes from the system per event.
constexpr qint64 ioSlice = 256 * 1024;

// Drives one exchange through the socket's signals and settles the promise
// once; it deletes itself when done.
class HttpCallRunner : public QObject {
public:
    explicit HttpCallRunner(HttpCall call) : m_call(std::move(call))
    {
        m_promise.start();
        m_socket.setProxy(QNetworkProxy::NoProxy);
        // The socket takes a large reply from the system a slice at a time,
        // so that no single read holds up the thread's other events.
        m_socket.setReadBufferSize(ioSlice);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            fail(TransportError(TransportError::Kind::TimedOut, QString()));
        });
        QObject::connect(&m_socket, &QTcpSocket::connected, this, [this] {
            m_timer.start(m_call.timeout);
            m_socket.write(httpRequestHead(m_call));
            writeBody();
        });
        QObject::connect(&m_socket, &QTcpSocket::bytesWritten, this, [this] {
            m_timer.start(m_call.timeout);
            writeBody();
        });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, this, [this] { receive(false); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, this, [this] { receive(true); });
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError) {
                receive(true);
            } else if (error == QAbstractSocket::ConnectionRefusedError) {
                fail(TransportError(TransportError::Kind::CannotConnect, m_socket.errorString()));
            } else {
                fail(TransportError(TransportError::Kind::Other, m_socket.errorString()));
            }
        });
    }

    QFuture<HttpExchange> start()
    {
        QFuture<HttpExchange> future = m_promise.future();
        m_timer.start(m_call.timeout);
        m_socket.connectToHost(QHostAddress::LocalHost, m_call.port);
        return future;
    }

private:
    void receive(bool closed)
    {
        if (m_settled)
            return;
        m_timer.start(m_call.timeout);
        readAvailable();
        try {
            // Once the length is known the reply is read only when all of
            // it is in: parsing at every read would copy a large body again
            // and again.
            if (!m_expectedSize) {
                m_expectedSize = expectedHttpReplySize(m_received);
                if (m_expectedSize && *m_expectedSize <= maxReplyBytes)
                    m_received.reserve(*m_expectedSize);
            }
            if (m_received.size() > maxReplyBytes || m_expectedSize.value_or(0) > maxReplyBytes) {
                fail(TransportError(TransportError::Kind::Other,
                                    QStringLiteral("The local records service sent an oversized reply.")));
                return;
            }
            if (m_expectedSize && m_received.size() < *m_expectedSize && !closed)
                return;
            std::optional<HttpExchange> reply =
                parseHttpReply(m_expectedSize ? std::exchange(m_received, QByteArray()) : m_received, closed);
            if (reply) {
                settle();
                m_promise.addResult(std::move(*reply));
                m_promise.finish();
                return;
            }
        } catch (const TransportError &error) {
            fail(error);
            return;
        }
        if (closed)
            fail(TransportError(TransportError::Kind::ConnectionLost, QString()));
    }

    // Hands the socket the body a slice at a time, as the system takes it:
    // a body of many megabytes given at once would go to the system in one
    // long write, and be copied behind the head first.
    void writeBody()
    {
        if (!m_call.body)
            return;
        const QByteArray &body = *m_call.body;
        while (m_bodySent < body.size() && m_socket.bytesToWrite() < ioSlice) {
            const qsizetype slice = std::min<qsizetype>(ioSlice, body.size() - m_bodySent);
            m_socket.write(body.constData() + m_bodySent, slice);
            m_bodySent += slice;
        }
    }

    // Appends what the socket holds, straight into the reply's buffer.
    void readAvailable()
    {
        const qint64 available = m_socket.bytesAvailable();
        if (available <= 0)
            return;
        const qsizetype at = m_received.size();
        m_received.resize(at + qsizetype(available));
        const qint64 read = m_socket.read(m_received.data() + at, available);
        m_received.resize(at + qsizetype(std::max<qint64>(read, 0)));
    }

    void fail(const TransportError &error)
    {
        if (m_settled)
            return;
        settle();
        m_promise.setException(std::make_exception_ptr(error));
        m_promise.finish();
    }

    void settle()
    {
        m_settled = true;
        m_timer.stop();
        m_socket.abort();
        deleteLater();
    }

    HttpCall m_call;
    QPromise<HttpExchange> m_promise;
    QTcpSocket m_socket;
    QTimer m_timer;
    QByteArray m_received;
    qsizetype m_bodySent = 0;
    // The size of the whole reply, once its headers have given it.
    std::optional<qsizetype> m_expectedSize;
    bool m_settled = false;
};

} // namespace

QFuture<HttpExchange> startHttpCall(HttpCall call)
{
    auto *runner = new HttpCallRunner(std::move(call));
    return runner->start();
}
