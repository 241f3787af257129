/*
 * Looks up paid amounts by month key in a record's entered and statement maps, with paidForKey()
 * settling which map wins for both the single month and the yearly sum.
 */
#include "paid_figures.h"

#include "dates.h"

#include <QSet>

namespace {

std::optional<Pence> paidForKey(const Item &record, const QString &key)
{
    if (record.monthly_paid && record.monthly_paid->contains(key))
        return record.monthly_paid->value(key);
    if (record.statement_paid && record.statement_paid->contains(key))
        return record.statement_paid->value(key);
    return std::nullopt;
}

} // namespace

std::optional<Pence> paidFor(const Item *record, QDate month)
{
    if (!record)
        return std::nullopt;
    return paidForKey(*record, monthKey(month));
}

std::optional<Pence> yearPaid(const Item *record, QDate displayedMonth)
{
    if (!record)
        return std::nullopt;
    const QString end = monthKey(displayedMonth);
    const QString year = end.left(4);
    // A set, so that a month present in both maps is added once.
    QSet<QString> keys;
    const auto collect = [&](const auto &map) {
        if (!map)
            return;
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            // Keys are compared as text: with an end of "2025-04", "2025-02" is kept, while
            // "2025-05" and "2024-12" are not.
            if (it.key().startsWith(year) && it.key() <= end)
                keys.insert(it.key());
        }
    };
    collect(record->monthly_paid);
    collect(record->statement_paid);
    if (keys.isEmpty())
        return std::nullopt;
    Pence sum = 0;
    for (const QString &key : keys)
        sum += paidForKey(*record, key).value_or(0);
    return sum;
}
