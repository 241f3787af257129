#pragma once

// One HTTP/1.1 exchange with the engine on 127.0.0.1: a fresh connection per
// call, closed after the reply.
//
// Qt's network access manager silently sends a request again when a
// connection closes before the reply starts, and offers no way to turn that
// off; a saved record could then be stored twice. Here a request goes out
// exactly once, and what happened is reported as it is.

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

struct HttpExchange {
    int status = 0;
    QByteArray body;
    // Header names in lower case.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray &lowerCaseName) const;
};

// The transport failed: no HTTP reply was read.
class TransportError : public std::exception {
public:
    enum class Kind {
        CannotConnect,  // nothing listens on the port
        ConnectionLost, // the connection closed before the whole reply arrived
        TimedOut,       // nothing came for the idle time-out
        Other,
    };
    TransportError(Kind kind, QString detail) : m_kind(kind), m_detail(std::move(detail)) {}
    Kind kind() const noexcept { return m_kind; }
    // The socket's own description, for Other.
    const QString &detail() const noexcept { return m_detail; }
    const char *what() const noexcept override { return "transport error"; }

private:
    Kind m_kind;
    QString m_detail;
};

struct HttpCall {
    quint16 port = 0;
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    // An idle time-out: it restarts whenever bytes arrive or leave.
    std::chrono::milliseconds timeout{30'000};
};

// Starts the exchange on the calling thread's event loop. The future fails
// with TransportError, or gives the reply whatever its status.
QFuture<HttpExchange> startHttpCall(HttpCall call);

// The request line and headers of a call, through the blank line.
QByteArray httpRequestHead(const HttpCall &call);
// The request bytes of a call: the head, then the body.
QByteArray httpRequestBytes(const HttpCall &call);

// Reads a reply from the bytes received so far: absent while incomplete;
// `closed` says the peer has finished sending. Throws TransportError (Other)
// for a reply that is not HTTP. Given the only reference to the bytes of a
// complete reply with a length, the body is cut from them without a copy.
std::optional<HttpExchange> parseHttpReply(QByteArray received, bool closed);

// The size of the whole reply once its headers have arrived and give its
// length (not chunked); absent until then or for other replies. Throws
// TransportError (Other) for a reply that is not HTTP.
std::optional<qsizetype> expectedHttpReplySize(const QByteArray &received);

// Replies larger than this are refused rather than held in memory.
inline constexpr qsizetype maxReplyBytes = 512LL * 1024 * 1024;
