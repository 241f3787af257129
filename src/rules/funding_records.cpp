/*
 * Gathers the store's published data into one value and offers small lookups on it. The snapshot,
 * plan and safety plans are borrowed, while the lookups turn a missing snapshot or plan into an
 * empty span, so callers can loop without a null check.
 */
#include "funding_records.h"

#include "dates.h"
#include "store_api.h"

FundingRecords fundingRecords(const StoreApi &store, QDate displayedMonth, QDate today)
{
    FundingRecords records;
    records.snapshot = store.snapshot() ? &*store.snapshot() : nullptr;
    records.plan = store.plan() ? &*store.plan() : nullptr;
    records.safetyPlans = store.safetyPlans();
    records.primary = store.primaryAccount();
    records.bills = store.items(QStringLiteral("bill"));
    records.priorFundingBills = store.priorFundingBills();
    records.priorAllFundingBills = store.priorAllFundingBills();
    records.priorFundingIncome = store.priorFundingIncome();
    records.priorFundingIncomplete = store.priorFundingIncomplete();
    records.displayedMonth = displayedMonth;
    records.today = today;
    return records;
}

int monthRelation(const FundingRecords &records)
{
    // Keys are compared as text, which orders months correctly only while the key puts the year
    // first and pads the month to two digits.
    const QString shown = monthKey(records.displayedMonth);
    const QString now = monthKey(records.today);
    return shown < now ? -1 : (shown > now ? 1 : 0);
}

std::optional<int> dayInMonth(const QString &date, QDate month)
{
    if (!date.startsWith(monthKey(month)) || date.size() < 2)
        return std::nullopt;
    const QStringView tail = QStringView(date).right(2);
    // Checked by hand because toInt also accepts a sign: a tail of "+5" would otherwise pass as
    // day 5.
    const auto asciiDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (!asciiDigit(tail[0]) || !asciiDigit(tail[1]))
        return std::nullopt;
    const int day = tail.toInt();
    // For a 30-day month a date ending in 31 is refused here, even though its prefix matches.
    if (day < 1 || day > month.daysInMonth())
        return std::nullopt;
    return day;
}

std::span<const Item> snapshotItems(const FundingRecords &records)
{
    if (!records.snapshot)
        return {};
    return records.snapshot->items;
}

std::span<const PlanRow> planRows(const MonthPlan *plan)
{
    if (!plan)
        return {};
    return plan->rows;
}
