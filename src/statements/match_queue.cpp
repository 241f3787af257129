#include "match_queue.h"

#include "store_api.h"

#include <QCoroTask>

MatchQueue::MatchQueue(StoreApi &store) : QObject(&store), m_store(store)
{
    setObjectName(QStringLiteral("matchQueue"));
}

MatchQueue &MatchQueue::of(StoreApi &store)
{
    if (auto *queue = store.findChild<MatchQueue *>(QStringLiteral("matchQueue"), Qt::FindDirectChildrenOnly))
        return *queue;
    return *new MatchQueue(store);
}

void MatchQueue::enqueue(qint64 transactionId, qint64 choice, QObject *origin)
{
    m_queue.push_back({transactionId, choice, origin});
    if (!m_running)
        drain();
}

void MatchQueue::drain()
{
    run();
}

QCoro::Task<> MatchQueue::run()
{
    // The queue belongs to the Store, which outlives every view, so this runs
    // to the end even when the panel that made a choice has closed.
    m_running = true;
    QPointer<QObject> reloadFor;
    bool reload = false;
    while (!m_queue.empty()) {
        const Choice next = m_queue.front();
        m_queue.pop_front();
        try {
            co_await m_store.matchTransaction(next.transactionId, next.choice);
            reload = true;
            reloadFor = next.origin;
        } catch (const AppError &error) {
            Q_EMIT failed(next.origin, error.message());
        }
    }
    if (reload) {
        try {
            co_await m_store.refresh(false);
        } catch (const AppError &error) {
            Q_EMIT failed(reloadFor, error.message());
        }
    }
    m_running = false;
    // Choices made during the reload start a new round.
    if (!m_queue.empty())
        drain();
    else
        Q_EMIT drained();
}
