/*
 * Adds up the bank accounts' balances and feeds the gathered records into the month-end
 * projection. The projection takes the primary account as a pointer, null when there is none.
 */
#include "month_end.h"

#include "bill_rules.h"
#include "item_words.h"

BankCoverage bankCoverage(const Snapshot *snapshot)
{
    BankCoverage coverage{std::nullopt, QStringLiteral("Not set")};
    if (!snapshot)
        return coverage;
    bool anyAccount = false;
    bool anyMissing = false;
    Pence sum = 0;
    std::optional<QString> earliest;
    for (const Item &item : snapshot->items) {
        if (item.kind != itemKind::account || !item.current() || item.funding_bill)
            continue;
        anyAccount = true;
        if (item.balance)
            sum += *item.balance;
        else
            anyMissing = true;
        // Dates are compared as text, which finds the earliest because ISO dates sort in calendar
        // order.
        if (item.balance_date && (!earliest || *item.balance_date < *earliest))
            earliest = *item.balance_date;
    }
    // One account without a balance withholds the whole sum, since a partial total would look
    // complete. Accounts of 100 and an unknown amount give no balance, yet the date is still
    // filled in.
    if (anyAccount && !anyMissing)
        coverage.balance = sum;
    if (earliest)
        coverage.date = *earliest;
    return coverage;
}

bool rowFundsFromPrimary(const PlanRow &row, const Snapshot *snapshot)
{
    return fundsFromPrimary(itemForRow(row, snapshot));
}

MonthEndProjection monthEndPrimary(const FundingRecords &records)
{
    return monthEndProjection(records.primary ? &*records.primary : nullptr, records.bills, records.safetyPlans,
                              snapshotItems(records), records.today);
}
