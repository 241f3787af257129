/*
 * Accepts loopback connections, cuts the received bytes into HTTP requests and answers each with
 * what the replaceable handler returns. Each complete request is recorded before the handler sees
 * it, and is then either answered at once or put in a held list until the test answers it by
 * index. Both ways end in the same writing step, which adds the proof and generation headers or
 * drops the connection. The free functions at the end build the JSON bodies the default handler
 * answers with.
 */
#include "fake_engine_server.h"

#include "json_text.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

// A body that is not a JSON object reads as an empty object, so handlers can look up keys without
// checking first.
QJsonObject FakeRequest::json() const
{
    // The exact parser, as the engine reads bodies: money never passes through double.
    return parseJsonText(body, nullptr).toObject();
}

FakeEngineServer::FakeEngineServer()
{
    // Wrapped in a lambda because healthyEngine takes a second, defaulted parameter, and a
    // std::function of one argument cannot use that default.
    handler = [](const FakeRequest &request) { return healthyEngine(request); };
    connect(&m_server, &QTcpServer::newConnection, this, &FakeEngineServer::onConnection);
    // Port 0 lets the system choose a free port, so servers in parallel tests do not collide;
    // port() tells which one it was.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("The fake engine could not listen on 127.0.0.1");
}

// Counts held and dropped requests too, since a request is recorded before its reply is decided.
int FakeEngineServer::count(const QString &endpoint) const
{
    int n = 0;
    for (const FakeRequest &request : requests)
        n += request.endpoint == endpoint ? 1 : 0;
    return n;
}

void FakeEngineServer::onConnection()
{
    // Takes all waiting connections, as several may be pending when the signal is handled.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        // Deletion is deferred, so a socket aborted while onReadable is still working on it stays
        // valid until that call has returned. Once it is deleted, the QPointer of a held request
        // becomes null.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeEngineServer::onReadable(QTcpSocket *socket)
{
    // A request may arrive in pieces, so unfinished bytes are kept on the socket itself and joined
    // with the new ones here.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            break;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        FakeRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        // "/api/before-payday" gives "before-payday"; a path without "/api/" gives an empty
        // endpoint.
        request.endpoint = QString::fromLatin1(first.value(1)).section(QStringLiteral("/api/"), 1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            else if (name == "x-quillstead-token")
                request.token = value;
            else if (name == "x-quillstead-nonce")
                request.nonce = value;
            else if (name == "content-type")
                request.contentType = value;
        }
        // The body is still on its way. Nothing has been recorded or removed yet, so the headers
        // are simply parsed again when more bytes come.
        if (buffer.size() < headerEnd + 4 + length)
            break;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        // Recorded before the handler runs, so a handler that calls count() already finds the
        // current request included.
        requests.push_back(request);
        const FakeReply reply = handler(request);
        if (reply.hold)
            m_held.push_back(Held{request, socket});
        else
            respond(socket, request, reply);
    }
    socket->setProperty("buffer", buffer);
}

void FakeEngineServer::answerHeld(int index, const FakeReply &reply)
{
    // Copied out before the erase, which destroys the entry. Later entries move down by one: after
    // answering index 0, the former index 1 is index 0. An index out of range throws.
    Held held = m_held.at(index);
    m_held.erase(m_held.begin() + index);
    if (held.socket)
        respond(held.socket, held.request, reply);
}

void FakeEngineServer::respond(QTcpSocket *socket, const FakeRequest &request, const FakeReply &reply)
{
    if (reply.drop) {
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Reply\r\n"
        + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    // Tests for presence and not for value, so a generation of 0 is sent as well.
    if (reply.generation)
        head += "X-Quillstead-Generation: " + QByteArray::number(*reply.generation) + "\r\n";
    if (reply.prove && !request.nonce.isEmpty()) {
        // The token is asked for at each reply, so a test may change it while the server runs.
        const QByteArray key = !request.token.isEmpty() ? request.token : token ? token() : QByteArray();
        head += "X-Quillstead-Proof: "
            + QMessageAuthenticationCode::hash(request.nonce, key, QCryptographicHash::Sha256).toHex() + "\r\n";
    }
    socket->write(head + "\r\n" + reply.body);
    socket->flush();
}

QByteArray snapshotBody(const QJsonArray &items, qint64 apiVersion, const QString &product)
{
    const QJsonObject snapshot{
        {"items", items},
        {"transactions", QJsonArray()},
        {"statements", QJsonArray()},
        {"today", "2026-11-25"},
        {"api_version", apiVersion},
        {"product", product},
    };
    return QJsonDocument(snapshot).toJson(QJsonDocument::Compact);
}

QByteArray monthPlanBody(const QString &month, const QJsonArray &rows)
{
    // The totals stay 0 whatever rows are passed; they are not summed from them.
    const QJsonObject totals{{"known", 0}, {"missing", 0}, {"paid", 0}, {"left", 0}};
    const QJsonObject plan{{"month", month}, {"rows", rows}, {"income", totals}, {"bills", totals}};
    return QJsonDocument(plan).toJson(QJsonDocument::Compact);
}

QJsonObject planRow(qint64 id, const QString &kind, std::optional<qint64> left)
{
    QJsonObject row{{"id", id}, {"kind", kind}, {"name", QStringLiteral("Row %1").arg(id)}, {"dates", QJsonArray()}};
    // Without an amount the key is left out altogether, not sent as null.
    if (left)
        row.insert("left", *left);
    return row;
}

FakeReply healthyEngine(const FakeRequest &request, const QJsonArray &items)
{
    if (request.endpoint == QLatin1String("state"))
        return FakeReply{200, snapshotBody(items)};
    if (request.endpoint == QLatin1String("month"))
        return FakeReply{200, monthPlanBody(request.json().value("month").toString())};
    return FakeReply{};
}
