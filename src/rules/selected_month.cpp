/*
 * Works out what a later month starts with, needs and ends with. The deposit counts Bills-account
 * bills, while the carry and closing figures count the bills of every bank; both start from the
 * primary account's balance. An absent input gives absent amounts, not zero.
 */
#include "selected_month.h"

#include "dates.h"
#include "item_words.h"
#include "month_end.h"

SelectedMonthDeposit selectedDeposit(const FundingRecords &records)
{
    SelectedMonthDeposit deposit;
    if (!records.primary || !records.primary->balance || !records.priorFundingBills || !records.plan)
        return deposit;
    const MonthEndProjection current = monthEndPrimary(records);
    // With a balance of 1000, 300 of bills and 200 of income left this month, then 400 of bills
    // and 100 of income in the months between, 600 is available. A month with 900 of bills and 100
    // of income then needs 200.
    const Pence available = *records.primary->balance - current.bills + current.income - *records.priorFundingBills
        + records.priorFundingIncome;
    const LaterMonthMoney month = laterMonthMoney(records.plan->rows, snapshotItems(records), records.displayedMonth);
    deposit.bills = month.bills;
    deposit.income = month.income;
    deposit.available = available;
    deposit.amount = std::max<Pence>(0, deposit.bills - available - deposit.income);
    deposit.incomplete = current.incomplete || records.priorFundingIncomplete || month.unplanned;
    return deposit;
}

Pence currentAllBills(const FundingRecords &records)
{
    const QString currentKey = monthKey(records.today);
    Pence sum = 0;
    for (const MonthPlan &plan : records.safetyPlans) {
        // The safety plans also hold the next month, which must not be counted here.
        if (plan.month != currentKey)
            continue;
        for (const PlanRow &row : plan.rows) {
            if (row.kind == itemKind::bill)
                sum += row.left.value_or(0);
        }
    }
    return sum;
}

std::optional<Pence> selectedAllCarry(const FundingRecords &records)
{
    if (!records.primary || !records.primary->balance || !records.priorAllFundingBills)
        return std::nullopt;
    return *records.primary->balance - currentAllBills(records) + monthEndPrimary(records).income
        - *records.priorAllFundingBills + records.priorFundingIncome;
}

std::optional<Pence> selectedAllClosing(const FundingRecords &records)
{
    const std::optional<Pence> carry = selectedAllCarry(records);
    if (!carry || !records.plan)
        return std::nullopt;
    // A carry of 500 with 200 of income and 650 of bills leaves 50; a negative result is kept, as
    // this is not a deposit.
    return *carry + selectedDeposit(records).income - records.plan->bills.left;
}
