#pragma once

// Hands the history's match choices to the Store one at a time, in
// the order they were made, so the match the engine keeps is always the
// user's last choice even when several rows (or one row twice) change before
// the first answer. After the queue runs dry the records are reloaded once.
//
// One queue per Store, shared by every history panel, and owned by the Store:
// a panel closed while its choice is on the way does not lose the choice.

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <deque>

class StoreApi;

class MatchQueue : public QObject
{
    Q_OBJECT

public:
    static MatchQueue &of(StoreApi &store);

    // `choice` 0 takes the transaction off its bill or income. `origin` is
    // told of a failure through `failed`.
    void enqueue(qint64 transactionId, qint64 choice, QObject *origin);

    bool busy() const { return m_running; }
    std::size_t pending() const { return m_queue.size(); }

Q_SIGNALS:
    // A match or the reload after it failed; `origin` made the choice.
    void failed(QObject *origin, const QString &message);
    // The queue ran dry (after its reload).
    void drained();

private:
    explicit MatchQueue(StoreApi &store);
    void drain();
    QCoro::Task<> run();

    struct Choice {
        qint64 transactionId;
        qint64 choice;
        QPointer<QObject> origin;
    };

    StoreApi &m_store;
    std::deque<Choice> m_queue;
    bool m_running = false;
};
