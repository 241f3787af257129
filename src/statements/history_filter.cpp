/*
 * Picks, orders and sums the transactions a history shows. Each filter test can only rule a
 * transaction out, and the positions that remain are sorted and then handed back, with the same
 * vector, to be totalled. Positions rather than copies pass between the steps, so a list holds
 * good only for the vector it was made from.
 */
#include "history_filter.h"

#include "counted_noun.h"
#include "money.h"

#include <algorithm>

bool passesHistoryFilter(const Transaction &transaction, const HistoryFilter &filter)
{
    if (filter.account != 0 && transaction.account != filter.account)
        return false;
    if (filter.fileHash && (!transaction.file_hash || *transaction.file_hash != *filter.fileHash))
        return false;
    if (filter.month && !transaction.date.startsWith(*filter.month))
        return false;
    if (filter.category == historyCategory::all)
        return true;
    if (filter.category == historyCategory::regular)
        return transaction.match.has_value();
    // A payment in without a match belongs to neither group: an unmatched +500 is listed under
    // "All" alone.
    return transaction.amount < 0 && !transaction.match;
}

std::vector<int> listedTransactions(const std::vector<Transaction> &transactions, const HistoryFilter &filter)
{
    std::vector<int> listed;
    listed.reserve(transactions.size());
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        if (passesHistoryFilter(transactions[i], filter))
            listed.push_back(int(i));
    }
    // The operands are swapped to sort downwards; comparing text works because the year comes
    // first.
    std::stable_sort(listed.begin(), listed.end(), [&transactions](int a, int b) {
        return transactions[std::size_t(b)].date < transactions[std::size_t(a)].date;
    });
    return listed;
}

HistoryTotals historyTotals(const std::vector<Transaction> &transactions, const std::vector<int> &listed)
{
    HistoryTotals totals;
    totals.count = qint64(listed.size());
    for (const int index : listed) {
        // Amounts of 1200 and -450 give 1200 in and 450 out; a zero amount adds to the count
        // alone.
        const Pence amount = transactions[std::size_t(index)].amount;
        if (amount > 0)
            totals.moneyIn += amount;
        else if (amount < 0)
            totals.moneyOut -= amount;
    }
    return totals;
}

QString historySummary(const HistoryTotals &totals)
{
    return countedNoun(totals.count, QStringLiteral("transaction"))
        + QStringLiteral(" \u00B7 Money in %1 \u00B7 Money out %2").arg(currency(totals.moneyIn), currency(totals.moneyOut));
}

QString historyTitle(const QString &category)
{
    return category == historyCategory::everyday ? QStringLiteral("Everyday & one-off spending")
                                                 : QStringLiteral("All money in & out");
}
