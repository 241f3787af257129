// The Store's transport: one HTTP exchange with the engine, the token and
// the reply's proof, and which calls may be repeated after a lost connection.

#include "store.h"

#include "json_text.h"
#include "store_detail.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

using namespace store_detail;

namespace {

const QString interruptedMessage = QStringLiteral(
    "The connection to your local records service was interrupted. Reload before trying that change again, "
    "to avoid saving it twice.");
const QString couldNotLoadMessage = QStringLiteral("Could not load your figures.");

// The endpoints that only read: a call to one of them may be repeated after
// the engine has been brought back. A writing call is never sent twice.
bool isReadingEndpoint(const QString &endpoint)
{
    return endpoint == QLatin1String("state") || endpoint == QLatin1String("month")
        || endpoint == QLatin1String("forecast") || endpoint == QLatin1String("before-payday");
}

std::optional<qint64> generationOf(const QByteArray &header)
{
    bool ok = false;
    const qint64 value = header.toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QCoro::Task<Store::HttpReply> Store::send(QString endpoint, std::optional<QByteArray> body, QByteArray nonce,
                                          bool withToken, std::chrono::milliseconds timeout)
{
    HttpCall request;
    request.port = static_cast<quint16>(m_port);
    request.method = body ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET");
    request.path = QByteArrayLiteral("/api/") + endpoint.toLatin1();
    if (withToken)
        request.headers.append({QByteArrayLiteral("X-Quillstead-Token"), m_sessionToken.toLatin1()});
    if (!nonce.isEmpty())
        request.headers.append({QByteArrayLiteral("X-Quillstead-Nonce"), nonce});
    if (body)
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    request.body = std::move(body);
    request.timeout = timeout;

    std::optional<TransportError> failure;
    HttpExchange reply;
    try {
        OwnedFuture<HttpExchange> exchange(this, startHttpCall(std::move(request)));
        reply = co_await exchange;
    } catch (const TransportError &error) {
        failure = error;
    }
    if (failure) {
        switch (failure->kind()) {
        case TransportError::Kind::CannotConnect:
            throw ConnectionFailure(QStringLiteral("Could not connect to your local records service."),
                                    failure->kind());
        case TransportError::Kind::ConnectionLost:
            throw ConnectionFailure(QStringLiteral("The connection to your local records service was lost."),
                                    failure->kind());
        case TransportError::Kind::TimedOut:
            throw ConnectionFailure(QStringLiteral("Your local records service did not answer in time."),
                                    failure->kind());
        case TransportError::Kind::Other:
            break;
        }
        throw AppError(failure->detail());
    }
    co_return HttpReply{reply.status, std::move(reply.body), reply.header("x-quillstead-proof"),
                        generationOf(reply.header("x-quillstead-generation"))};
}

QCoro::Task<Store::HttpReply> Store::requestOnce(QString endpoint, std::optional<QByteArray> body)
{
    // A request left unanswered for a while sets the probes going beside it:
    // a hung engine is then replaced within seconds (its connections close
    // and this request fails as interrupted), not after the request's own
    // time-out. An engine that answers a probe is merely busy, and the
    // request goes on waiting up to its time-out.
    struct UnansweredWatch {
        QPointer<QTimer> timer;
        ~UnansweredWatch() { delete timer.data(); }
    } watch{new QTimer(this)};
    watch.timer->setSingleShot(true);
    connect(watch.timer, &QTimer::timeout, this, [this] { recoverInBackground(); });
    watch.timer->start(m_options.unansweredBeforeProbing);

    HttpReply reply;
    try {
        reply = co_await send(std::move(endpoint), std::move(body), QByteArray(), true, m_options.requestTimeout);
    } catch (const ConnectionFailure &) {
        // Whoever answers next must prove itself before it sees the token.
        m_peerProven = false;
        throw;
    }
    if (reply.status == 200)
        co_return reply;
    // Read with the exact parser, as every other reply body is.
    const QJsonValue document = parseJsonText(reply.body, nullptr);
    if (document.isObject()) {
        const QJsonObject object = document.toObject();
        if (object.value(QStringLiteral("cause")).toString() == QLatin1String("records-damaged"))
            throw AppError(damagedRecordsMessage(engineSetting(), true));
        const QJsonValue message = object.value(QStringLiteral("error"));
        if (message.isString())
            throw AppError(message.toString());
    }
    throw AppError(couldNotLoadMessage);
}

QCoro::Task<QByteArray> Store::call(QString endpoint, std::optional<QByteArray> body)
{
    const HttpReply reply = co_await exchange(std::move(endpoint), std::move(body));
    co_return reply.body;
}

QCoro::Task<Store::HttpReply> Store::exchange(QString endpoint, std::optional<QByteArray> body)
{
    // The token goes only to a listener that has proved it holds it; nothing
    // has been sent yet, so a write may go out after this.
    if (!m_peerProven)
        co_await ensureLocalService();
    bool interrupted = false;
    try {
        co_return co_await requestOnce(endpoint, body);
    } catch (const ConnectionFailure &) {
        if (!isReadingEndpoint(endpoint))
            interrupted = true;
    }
    if (interrupted) {
        // A write is never sent twice, but the engine is brought back at
        // once, so the next action (or Reload) finds it running.
        recoverInBackground();
        throw AppError(interruptedMessage);
    }
    // A reading call brings the engine back and is repeated once; whatever
    // the repeat gives goes to the caller.
    co_await ensureLocalService();
    co_return co_await requestOnce(std::move(endpoint), std::move(body));
}
