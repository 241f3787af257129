#pragma once

// Which saved transactions the history lists and what its summary line says:
// the account, statement, month and category filters, newest first. Plain
// functions over the snapshot's transactions.

#include "records.h"

#include <QString>

#include <optional>
#include <vector>

namespace historyCategory {
inline const QString all = QStringLiteral("All");
inline const QString regular = QStringLiteral("Regular");
inline const QString everyday = QStringLiteral("Everyday & one-off");
} // namespace historyCategory

struct HistoryFilter {
    // 0 lists every account.
    qint64 account = 0;
    // When set, only transactions carrying this statement file's hash.
    std::optional<QString> fileHash;
    // When set, only dates that begin with this "yyyy-MM" text.
    std::optional<QString> month;
    // "All", "Regular"; anything else counts as "Everyday & one-off".
    QString category = historyCategory::all;
};

bool passesHistoryFilter(const Transaction &transaction, const HistoryFilter &filter);

// Positions in `transactions` of the ones listed, newest first by the date
// text; the same date keeps the snapshot's order.
std::vector<int> listedTransactions(const std::vector<Transaction> &transactions, const HistoryFilter &filter);

struct HistoryTotals {
    qint64 count = 0;
    Pence moneyIn = 0;
    // Positive: the money out with its sign turned.
    Pence moneyOut = 0;
};

HistoryTotals historyTotals(const std::vector<Transaction> &transactions, const std::vector<int> &listed);

// "3 transactions · Money in £12.00 · Money out £4.50".
QString historySummary(const HistoryTotals &totals);

// The panel's title for a category.
QString historyTitle(const QString &category);
