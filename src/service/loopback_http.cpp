#include "loopback_http.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QPromise>
#include <QTcpSocket>
#include <QTimer>

QByteArray HttpExchange::header(const QByteArray &lowerCaseName) const
{
    for (const auto &[name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return QByteArray();
}

QByteArray httpRequestBytes(const HttpCall &call)
{
    QByteArray bytes = call.method + ' ' + call.path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(call.port)
        + "\r\nConnection: close\r\n";
    for (const auto &[name, value] : call.headers)
        bytes += name + ": " + value + "\r\n";
    if (call.body)
        bytes += "Content-Length: " + QByteArray::number(call.body->size()) + "\r\n";
    bytes += "\r\n";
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

} // namespace

std::optional<HttpExchange> parseHttpReply(const QByteArray &received, bool closed)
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
    HttpExchange reply;
    reply.status = statusLine.at(1).toInt(&ok);
    if (!ok || reply.status < 100 || reply.status > 999)
        notHttp();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            notHttp();
        reply.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    const QByteArray rest = received.mid(headerEnd + 4);
    if (reply.header("transfer-encoding").toLower().contains("chunked")) {
        std::optional<QByteArray> body = dechunk(rest);
        if (!body)
            return std::nullopt;
        reply.body = std::move(*body);
        return reply;
    }
    const QByteArray lengthText = reply.header("content-length");
    if (!lengthText.isEmpty()) {
        const qint64 length = lengthText.toLongLong(&ok);
        if (!ok || length < 0)
            notHttp();
        if (rest.size() < length)
            return std::nullopt;
        reply.body = rest.left(length);
        return reply;
    }
    // No length: the body runs to the end of the connection.
    if (!closed)
        return std::nullopt;
    reply.body = rest;
    return reply;
}

namespace {

// Drives one exchange through the socket's signals and settles the promise
// once; it deletes itself when done.
class HttpCallRunner : public QObject {
public:
    explicit HttpCallRunner(HttpCall call) : m_call(std::move(call))
    {
        m_promise.start();
        m_socket.setProxy(QNetworkProxy::NoProxy);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            fail(TransportError(TransportError::Kind::TimedOut, QString()));
        });
        QObject::connect(&m_socket, &QTcpSocket::connected, this, [this] {
            m_timer.start(m_call.timeout);
            m_socket.write(httpRequestBytes(m_call));
        });
        QObject::connect(&m_socket, &QTcpSocket::bytesWritten, this, [this] { m_timer.start(m_call.timeout); });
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
        m_received += m_socket.readAll();
        if (m_received.size() > maxReplyBytes) {
            fail(TransportError(TransportError::Kind::Other,
                                QStringLiteral("The local records service sent an oversized reply.")));
            return;
        }
        try {
            std::optional<HttpExchange> reply = parseHttpReply(m_received, closed);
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
    bool m_settled = false;
};

} // namespace

QFuture<HttpExchange> startHttpCall(HttpCall call)
{
    auto *runner = new HttpCallRunner(std::move(call));
    return runner->start();
}
