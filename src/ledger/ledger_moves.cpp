#include "ledger_moves.h"

#include "home.h"
#include "store_api.h"

#include <QPointer>

#include <QCoroTask>

namespace {

const QString movesName = QStringLiteral("ledgerMoves");

QCoro::Task<> saveMovedBill(QPointer<Home> home, QPointer<LedgerMoves> moves, StoreApi *store, Item record,
                            QList<qint64> order)
{
    const bool stored = co_await store->moveBill(std::move(record));
    if (moves)
        moves->settle(home.data(), order, stored);
}

} // namespace

LedgerMoves &LedgerMoves::of(Home &home)
{
    if (auto *existing = home.findChild<LedgerMoves *>(movesName, Qt::FindDirectChildrenOnly))
        return *existing;
    auto *moves = new LedgerMoves(&home);
    moves->setObjectName(movesName);
    return *moves;
}

QList<qint64> LedgerMoves::baseOrder(const Home &home) const
{
    return m_pending ? *m_pending : home.manualBillOrder;
}

void LedgerMoves::save(Home &home, Item record, QList<qint64> order)
{
    ++m_saving;
    m_pending = order;
    saveMovedBill(QPointer<Home>(&home), QPointer<LedgerMoves>(this), &home.store(), std::move(record),
                  std::move(order));
}

void LedgerMoves::settle(Home *home, const QList<qint64> &order, bool stored)
{
    --m_saving;
    if (home && stored) {
        home->manualBillOrder = order;
        home->preferences().setBillDisplayOrder(order);
    }
    if (m_saving == 0)
        m_pending.reset();
    Q_EMIT finished();
}
