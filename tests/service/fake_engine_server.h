#pragma once

// A tiny HTTP server on 127.0.0.1 that stands in for the engine where the
// real one cannot produce a case on demand: a wrong identity, JSON null, a
// listener that cannot prove it knows the token, a reply that never comes, a
// dropped connection, replies held back to finish out of order.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <optional>
#include <vector>

struct FakeRequest {
    QByteArray method;
    QString endpoint; // the name after "/api/"
    QByteArray token;
    QByteArray nonce;
    QByteArray contentType;
    QByteArray body;
    QJsonObject json() const;
};

struct FakeReply {
    int status = 200;
    QByteArray body = "{}";
    // Answer the nonce as the real engine does, from the token the request
    // carries, or else from the fake's own.
    bool prove = true;
    // Close the connection without answering.
    bool drop = false;
    // Keep the request unanswered until answerHeld() is called (or forever).
    bool hold = false;
    // The engine's write generation, sent as its header when present.
    std::optional<qint64> generation{};
};

class FakeEngineServer : public QObject {
    Q_OBJECT

public:
    FakeEngineServer();
    quint16 port() const { return m_server.serverPort(); }

    std::function<FakeReply(const FakeRequest &)> handler;
    // The token the fake proves a probe with when the probe carries none
    // (the Store sends the token only after the proof); empty proves nothing.
    std::function<QByteArray()> token;
    std::vector<FakeRequest> requests;
    int count(const QString &endpoint) const;

    // Requests held back, oldest first, and their answers.
    int heldCount() const { return static_cast<int>(m_held.size()); }
    const FakeRequest &held(int index) const { return m_held.at(index).request; }
    void answerHeld(int index, const FakeReply &reply);

private:
    struct Held {
        FakeRequest request;
        QPointer<QTcpSocket> socket;
    };
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const FakeRequest &request, const FakeReply &reply);

    QTcpServer m_server;
    std::vector<Held> m_held;
};

// Reply bodies.
QByteArray snapshotBody(const QJsonArray &items, qint64 apiVersion = 8, const QString &product = "tallowmere");
QByteArray monthPlanBody(const QString &month, const QJsonArray &rows = {});
QJsonObject planRow(qint64 id, const QString &kind, std::optional<qint64> left);
// A handler that answers `state` and `month` like a healthy engine holding
// `items`, and every other endpoint with {}.
FakeReply healthyEngine(const FakeRequest &request, const QJsonArray &items = {});
