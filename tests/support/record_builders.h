#pragma once

// Small builders for the records a household is read from: a transaction, the
// bills account, a month plan, a snapshot and a deleted bill.

#include "item_of.h"
#include "records.h"

#include <QString>

#include <optional>
#include <vector>

inline Transaction transaction(const QString &date, Pence amount, std::optional<qint64> match = std::nullopt)
{
    Transaction t;
    t.date = date;
    t.amount = amount;
    t.match = match;
    return t;
}

inline Item bankAccount(qint64 id, std::optional<Pence> balance = std::nullopt,
                        std::optional<QString> balanceDate = std::nullopt, std::optional<bool> primary = true)
{
    Item account = itemOf(QStringLiteral("account"), id, QStringLiteral("Bills account"));
    account.balance = balance;
    account.balance_date = balanceDate;
    account.is_primary = primary;
    return account;
}

inline MonthPlan planFor(const QString &month)
{
    MonthPlan plan;
    plan.month = month;
    return plan;
}

inline Snapshot snapshotWith(std::vector<Item> items, std::vector<Transaction> transactions = {})
{
    Snapshot snapshot;
    snapshot.items = std::move(items);
    snapshot.transactions = std::move(transactions);
    return snapshot;
}

// A bill the user deleted: the records keep it, no longer active.
inline Item deletedBill()
{
    Item bill = itemOf(QStringLiteral("bill"), 4);
    bill.active = false;
    return bill;
}
