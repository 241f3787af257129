#include "plans/accounts.h"

#include "item_words.h"

#include <algorithm>

bool isBankAccount(const Item &item)
{
    return item.kind == itemKind::account && !item.funding_bill;
}

bool fundsFromPrimary(const Item &item)
{
    return !item.payment_account || *item.payment_account == accountWord::unknown
        || *item.payment_account == accountWord::billsAccount;
}

std::optional<std::size_t> primaryAccountIndex(const std::vector<Item> &items)
{
    std::vector<std::size_t> current;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (isBankAccount(items[i]) && items[i].current())
            current.push_back(i);
    }
    std::stable_sort(current.begin(), current.end(), [&](std::size_t a, std::size_t b) {
        return items[a].id.value_or(0) < items[b].id.value_or(0);
    });
    for (std::size_t i : current) {
        if (items[i].is_primary.value_or(false))
            return i;
    }
    if (current.size() == 1)
        return current.front();
    return std::nullopt;
}

Pence keptBack(const std::vector<Item> &items)
{
    Pence total = 0;
    bool settingsSeen = false;
    for (const Item &item : items) {
        if (item.kind == itemKind::settings && !settingsSeen) {
            // There is one settings record; should an old database hold more,
            // the first one is the one every view reads.
            settingsSeen = true;
            total += item.buffer.value_or(0);
        } else if (item.kind == itemKind::allocation && item.current()) {
            total += item.amount.value_or(0);
        }
    }
    return total;
}

bool isStale(const QDate &balanceDate, const QDate &today)
{
    return balanceDate < today.addDays(-staleAfterDays);
}
