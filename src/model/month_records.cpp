#include "month_records.h"

#include "counted_noun.h"
#include "dates.h"

std::vector<Transaction> monthRecords(const std::optional<Snapshot> &snapshot, QDate month)
{
    std::vector<Transaction> result;
    if (!snapshot)
        return result;
    const QString key = monthKey(month);
    for (const Transaction &transaction : snapshot->transactions) {
        if (transaction.date.startsWith(key))
            result.push_back(transaction);
    }
    return result;
}

MoneyFlow moneyFlow(const std::vector<Transaction> &transactions)
{
    MoneyFlow flow;
    for (const Transaction &transaction : transactions) {
        if (transaction.amount > 0)
            flow.moneyIn += transaction.amount;
        else if (transaction.amount < 0)
            flow.moneyOut -= transaction.amount;
    }
    return flow;
}

EverydaySpending everydaySpending(const std::optional<Snapshot> &snapshot, QDate displayedMonth)
{
    EverydaySpending spending;
    for (const Transaction &transaction : monthRecords(snapshot, displayedMonth)) {
        if (transaction.amount < 0 && !transaction.match) {
            ++spending.count;
            spending.total -= transaction.amount;
        }
    }
    return spending;
}

QString everydayCountText(qint64 count)
{
    return countedNoun(count, QStringLiteral("payment"));
}
