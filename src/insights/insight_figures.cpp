#include "insight_figures.h"

#include "dates.h"
#include "home.h"
#include "month_end.h"
#include "selected_month.h"

FundingRecords homeFundingRecords(const Home &home)
{
    return fundingRecords(home.store(), home.displayedMonth(), home.today());
}

MonthEndProjection insightMonthEnd(const Home &home)
{
    return monthEndPrimary(homeFundingRecords(home));
}

OtherMonthInsights insightOtherMonth(const Home &home)
{
    const FundingRecords records = homeFundingRecords(home);
    const BankCoverage coverage = bankCoverage(records.snapshot);
    const SelectedMonthDeposit deposit = selectedDeposit(records);
    OtherMonthInsights insights;
    insights.coverageBalance = coverage.balance;
    insights.coverageDate = dateFromIso(coverage.date) ? displayRecordDate(coverage.date) : coverage.date;
    insights.depositBills = deposit.bills;
    insights.depositIncome = deposit.income;
    insights.allClosing = selectedAllClosing(records);
    insights.allCarry = selectedAllCarry(records);
    return insights;
}
