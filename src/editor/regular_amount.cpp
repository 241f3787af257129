#include "regular_amount.h"

#include "dates.h"
#include "item_words.h"
#include "month_bounds.h"
#include "month_key.h"

#include <QMap>

#include <algorithm>

namespace {

// The announced new price, when both its amount and its date are there (the
// engine ignores either one alone).
struct PriceChange {
    Pence amount = 0;
    QDate from;
};

std::optional<PriceChange> priceChangeOf(const Item &item)
{
    const std::optional<QDate> from = item.future_from ? dateFromIso(*item.future_from) : std::nullopt;
    if (!item.future_amount || !from)
        return std::nullopt;
    return PriceChange{*item.future_amount, *from};
}

int payDay(const Item &item)
{
    if (item.day && *item.day >= 1 && *item.day <= 31)
        return int(*item.day);
    if (const std::optional<QDate> start = item.start ? dateFromIso(*item.start) : std::nullopt)
        return start->day();
    return 0;
}

} // namespace

std::optional<QDate> monthlyPaymentDate(const Item &item, const QString &month)
{
    const QDate first = firstDayOfMonthKey(month);
    const int day = payDay(item);
    if (!first.isValid() || day == 0)
        return std::nullopt;
    const QDate date(first.year(), first.month(), std::min(day, first.daysInMonth()));
    const std::optional<QDate> start = item.start ? dateFromIso(*item.start) : std::nullopt;
    const std::optional<QDate> end = item.end ? dateFromIso(*item.end) : std::nullopt;
    if ((start && date < *start) || (end && date > *end))
        return std::nullopt;
    return date;
}

std::optional<Pence> regularAmountIn(const Item &item, const QString &month)
{
    // Other frequencies hold the amount of each payment, not of the month.
    const bool monthly = !item.frequency || *item.frequency == frequencyWord::monthly;
    if (const std::optional<PriceChange> change = monthly ? priceChangeOf(item) : std::nullopt) {
        const std::optional<QDate> date = monthlyPaymentDate(item, month);
        if (date && *date >= change->from)
            return change->amount;
    }
    return item.amount;
}

std::optional<Pence> plannedAmountIn(const Item &item, const QString &month)
{
    if (item.monthly_amounts && item.monthly_amounts->contains(month))
        return item.monthly_amounts->value(month);
    return regularAmountIn(item, month);
}

void setRegularAmountFrom(Item &record, const Item &item, const QString &month, Pence amount)
{
    const QDate first = firstDayOfMonthKey(month);
    // Nothing earlier was planned at a figure (no amount), or the engine
    // plans every month alike (no payment day): the amount simply changes.
    if (!item.amount || payDay(item) == 0 || !first.isValid()) {
        record.amount = amount;
        return;
    }
    if (regularAmountIn(item, month) == amount)
        return;

    QMap<QString, Pence> amounts = record.monthly_amounts.value_or(QMap<QString, Pence>());
    // Pins a month at `value` where it has a payment and no amount of its own.
    const auto pin = [&](const QString &key, Pence value, bool wanted) {
        if (!wanted || amounts.contains(key))
            return;
        amounts.insert(key, value);
    };
    const std::optional<PriceChange> change = priceChangeOf(item);
    const bool laterChange = change && monthKey(change->from) > month;
    if (laterChange) {
        // The announced price still comes; until it does, the new amount.
        for (QDate m = first; monthKey(m) <= monthKey(change->from); m = m.addMonths(1)) {
            const QString key = monthKey(m);
            const std::optional<QDate> date = monthlyPaymentDate(item, key);
            pin(key, amount, date && *date < change->from);
        }
    } else {
        if (change) {
            // Months the old announced price covered keep it.
            for (QDate m = firstOfMonth(change->from); m < first; m = m.addMonths(1)) {
                const QString key = monthKey(m);
                const std::optional<QDate> date = monthlyPaymentDate(item, key);
                pin(key, change->amount, date && *date >= change->from);
            }
        }
        record.future_amount = amount;
        record.future_from = iso(first);
    }
    record.amount = item.amount;
    record.monthly_amounts = amounts;
}
