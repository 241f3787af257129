/*
 * Saves a moved bill in a coroutine and adopts its new order only when the save succeeded,
 * counting the saves under way in between.
 */
#include "ledger_moves.h"

#include "ledger_state.h"
#include "store_api.h"

#include <QPointer>

#include <QCoroTask>

namespace {

QCoro::Task<> saveMovedBill(QPointer<LedgerMoves> moves, StoreApi *store, Item record, QList<qint64> order)
{
    const bool stored = co_await store->moveBill(std::move(record));
    if (moves)
        moves->settle(order, stored);
}

} // namespace

QList<qint64> LedgerMoves::baseOrder() const
{
    return m_pending ? *m_pending : m_ledger.manualBillOrder;
}

void LedgerMoves::save(StoreApi &store, Item record, QList<qint64> order)
{
    // Count and pending order are set first, because the coroutine starts at once and may settle
    // before this call returns.
    ++m_saving;
    m_pending = order;
    saveMovedBill(QPointer<LedgerMoves>(this), &store, std::move(record), std::move(order));
}

void LedgerMoves::settle(const QList<qint64> &order, bool stored)
{
    --m_saving;
    if (stored) {
        m_ledger.manualBillOrder = order;
        m_ledger.preferences.setBillDisplayOrder(order);
    }
    // With two saves under way the first to end leaves the count at 1, so the pending order stays
    // the base for a further move.
    if (m_saving == 0)
        m_pending.reset();
    Q_EMIT finished();
}
