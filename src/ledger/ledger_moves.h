#pragma once

// The saves of moved bills, kept with the ledger's state so a move outlives
// the card it started in. A move's new order is kept only once its save
// succeeded; until then a further move builds on the order still saving, so
// a quick second drop does not undo the first.

#include "records.h"

#include <QList>
#include <QObject>

#include <optional>

class LedgerState;
class StoreApi;

class LedgerMoves : public QObject
{
    Q_OBJECT

public:
    explicit LedgerMoves(LedgerState &ledger) : m_ledger(ledger) {}

    // What a new move starts from.
    QList<qint64> baseOrder() const;
    bool saving() const { return m_saving > 0; }

    // Saves the moved record (every field as the records held it, with the
    // new category), then keeps `order` as the user's order. A failure shows
    // "Could not move bill: " and the reason, and keeps the old order.
    void save(StoreApi &store, Item record, QList<qint64> order);

    // The end of one save: keeps the order when it was stored.
    void settle(const QList<qint64> &order, bool stored);

Q_SIGNALS:
    void finished();

private:
    LedgerState &m_ledger;
    int m_saving = 0;
    std::optional<QList<qint64>> m_pending;
};
