/*
 * Gathers the funding records of the month on display and derives the header's values from them.
 * The records are built anew on each call and nothing is cached here, so callers get figures as of
 * the call.
 */
#include "insight_figures.h"

#include "dates.h"
#include "planner_context.h"
#include "month_end.h"
#include "selected_month.h"

FundingRecords homeFundingRecords(const PlannerContext &context)
{
    return fundingRecords(context.store(), context.displayedMonth(), context.today());
}

MonthEndProjection insightMonthEnd(const PlannerContext &context)
{
    return monthEndPrimary(homeFundingRecords(context));
}

OtherMonthInsights insightOtherMonth(const PlannerContext &context)
{
    const FundingRecords records = homeFundingRecords(context);
    const BankCoverage coverage = bankCoverage(records.snapshot);
    const SelectedMonthDeposit deposit = selectedDeposit(records);
    OtherMonthInsights insights;
    insights.coverageBalance = coverage.balance;
    // A coverage date that does not parse as an ISO date is passed on as it stands instead of
    // being formatted.
    insights.coverageDate = dateFromIso(coverage.date) ? displayRecordDate(coverage.date) : coverage.date;
    insights.depositBills = deposit.bills;
    insights.depositIncome = deposit.income;
    insights.allClosing = selectedAllClosing(records);
    insights.allCarry = selectedAllCarry(records);
    return insights;
}
