/*
 * Checks the Bills account's projected balance at the end of the current month, and the combined
 * balance and date of the bank accounts. In the first group a case's account, bill records and
 * plan rows go into a Household, household.at() turns that into records, and monthEndPrimary
 * computes the figures from them. The second group hands bankCoverage a Snapshot holding nothing
 * but items. Both groups are tables with one named test per entry.
 */
#include "month_end.h"

#include "funding_fixtures.h"

#include <gtest/gtest.h>

namespace {

const QDate today(2026, 11, 10);
// Must stay the same day as today: a balance dated even one day earlier is expected to make the
// projection incomplete. It also has to be defined above projectionCases, whose initialisers read
// it.
const QString confirmedToday = QStringLiteral("2026-11-10");

struct Projected {
    std::optional<Pence> amount;
    bool incomplete;
    Pence bills;
    Pence income;
    std::optional<Pence> add;
    // Date of the deepest shortfall. It stays empty when add is 0, and also when the opening
    // balance is itself the lowest point, as there is then no later date to meet.
    std::optional<QString> by;
};

// Without a Bills account or a balance the bill and income sums are 0 too, even if the plan has a
// bill of 100 in it.
const Projected noFigure{std::nullopt, true, 0, 0, std::nullopt, std::nullopt};

struct ProjectionCase {
    const char *name;
    std::optional<Item> account;
    std::vector<Item> records;
    std::vector<PlanRow> rows;
    Projected expected;
    bool currentPlan = true;
};

class MonthEndPrimary : public testing::TestWithParam<ProjectionCase> {};

TEST_P(MonthEndPrimary, ProjectsTheBillsAccountToMonthEnd)
{
    const ProjectionCase &c = GetParam();
    Household household;
    if (c.account)
        household.items.push_back(*c.account);
    household.items.insert(household.items.end(), c.records.begin(), c.records.end());
    // The December bill of 99999 is there to be ignored: it would swamp the expected totals if the
    // projection ran past the end of November. With currentPlan false, the February plan set below
    // is the one plan left, and it must not stand in for November's.
    if (c.currentPlan)
        household.safetyPlans = {monthPlan("2026-11", c.rows), monthPlan("2026-12", {bill(1, 99999, {"2026-12-01"})})};
    // Whatever month is displayed, the projection covers the current one.
    household.plan = monthPlan("2027-02", {bill(1, 5000, {"2027-02-01"})});
    const MonthEndProjection p = monthEndPrimary(household.at(QDate(2027, 2, 1), today));
    EXPECT_EQ(p.amount, c.expected.amount);
    EXPECT_EQ(p.incomplete, c.expected.incomplete);
    EXPECT_EQ(p.bills, c.expected.bills);
    EXPECT_EQ(p.income, c.expected.income);
    EXPECT_EQ(p.add, c.expected.add);
    EXPECT_EQ(p.by, c.expected.by);
}

Item account(Pence balance, const QString &date = confirmedToday)
{
    return billsAccount(balance, date);
}

// Builds a bill whose dates have different amounts still unpaid. The entries of unpaid pair up
// with dates by position, so both lists need the same length; {0, 300} on the 12th and 20th means
// the 12th is settled and 300 is left for the 20th.
PlanRow unpaidOnDates(qint64 id, QStringList dates, std::vector<Pence> unpaid)
{
    Pence left = 0;
    for (Pence amount : unpaid)
        left += amount;
    PlanRow row = planRow(QStringLiteral("bill"), id, left, left, std::move(dates));
    row.unpaid = unpaid;
    row.scheduled = unpaid;
    return row;
}

// The amount is the balance less bills and plus income from today to the 30th, while add is the
// deepest point below zero on the way. From 100, a bill of 150 on the 20th gives -50 before that
// day's income of 1000 lifts it to 950, so add is 50. From -100, income of 200 comes first and the
// opening overdraft stays the lowest point: add is 100 with no date. A figure can be known and
// still be incomplete.
const ProjectionCase projectionCases[] = {
    {"NoBillsAccount", std::nullopt, {billRecord(1)}, {bill(1, 100, {"2026-11-20"})}, noFigure},
    {"BalanceNeverEntered", billsAccount(std::nullopt, confirmedToday), {}, {}, noFigure},
    {"NoCurrentPlanKeepsTheBalance", account(500), {}, {}, {500, false, 0, 0, 0, std::nullopt}, false},
    {"OverdrawnWithNothingDueStillNeedsMoney", account(-300), {}, {}, {-300, false, 0, 0, 300, std::nullopt}, false},
    {"BalanceConfirmedEarlierIsIncomplete", account(1000, "2026-11-09"), {billRecord(1)},
     {bill(1, 200, {"2026-11-20"})}, {800, true, 200, 0, 0, std::nullopt}},
    {"UnknownAccountIsIncompleteEvenWithNothingLeft", account(1000), {billRecord(1, QStringLiteral("Unknown"))},
     {planRow("bill", 1, 200, 0, {"2026-11-20"}, 200)}, {1000, true, 0, 0, 0, std::nullopt}},
    {"UnknownAccountStillPaysFromBillsAccount", account(1000), {billRecord(1, std::nullopt)},
     {bill(1, 300, {"2026-11-20"})}, {700, true, 300, 0, 0, std::nullopt}},
    {"OtherBankBillIsLeftOut", account(1000), {billRecord(1, QStringLiteral("Other bank"))},
     {bill(1, 3000, {"2026-11-20"})}, {1000, false, 0, 0, 0, std::nullopt}},
    {"IncomeCountsFromTodayOnly", account(1000), {},
     {income(1, 100, {"2026-11-05"}), income(2, 200, {"2026-11-10"}), income(3, 400, {"2026-11-30"})},
     {1600, false, 0, 600, 0, std::nullopt}},
    {"UnpaidBillFromEarlierFallsDueToday", account(50), {billRecord(1)}, {bill(1, 100, {"2026-11-05"})},
     {-50, true, 100, 0, 50, "2026-11-10"}},
    {"UndatedBillCountsToday", account(1000), {billRecord(1)}, {bill(1, 500, {})}, {500, true, 500, 0, 0, std::nullopt}},
    {"UndatedIncomeCountsNothing", account(1000), {}, {income(1, 500, {})}, {1000, true, 0, 0, 0, std::nullopt}},
    {"NothingLeftIsIgnoredEvenInThePast", account(1000), {billRecord(1)},
     {planRow("bill", 1, 200, 0, {"2026-11-02"}, 200)}, {1000, false, 0, 0, 0, std::nullopt}},
    {"UnknownLeftIsIncomplete", account(1000), {billRecord(1)},
     {planRow("bill", 1, std::nullopt, std::nullopt, {"2026-11-20"})}, {1000, true, 0, 0, 0, std::nullopt}},
    {"BillsGoBeforeIncomeOnOneDay", account(100), {billRecord(1)},
     {income(2, 1000, {"2026-11-20"}), bill(1, 150, {"2026-11-20"})}, {950, false, 150, 1000, 50, "2026-11-20"}},
    {"OverdraftClearedByFirstIncome", account(-100), {billRecord(1)},
     {income(2, 200, {"2026-11-12"}), bill(1, 50, {"2026-11-15"})}, {50, false, 50, 200, 100, std::nullopt}},
    {"OverdraftDeepenedByFirstBill", account(-100), {billRecord(1)}, {bill(1, 50, {"2026-11-12"})},
     {-150, false, 50, 0, 150, "2026-11-12"}},
    {"DateAlreadyPaidCountsNothing", account(200), {billRecord(1)},
     {unpaidOnDates(1, {"2026-11-12", "2026-11-20"}, {0, 300})}, {-100, false, 300, 0, 100, "2026-11-20"}},
    {"BillsAfterMonthEndAreLeftOut", account(200), {billRecord(1)},
     {unpaidOnDates(1, {"2026-11-20", "2026-12-02"}, {100, 300})}, {100, false, 100, 0, 0, std::nullopt}},
};

// The name field becomes part of the test's name, so GoogleTest needs it unique within the table
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MonthEndPrimary, testing::ValuesIn(projectionCases),
                         [](const testing::TestParamInfo<ProjectionCase> &info) { return info.param.name; });

struct CoverageCase {
    const char *name;
    std::vector<Item> accounts;
    std::optional<Pence> balance;
    QString date;
};

class BankCoverageOf : public testing::TestWithParam<CoverageCase> {};

TEST_P(BankCoverageOf, SumsBankAccountsOnly)
{
    const CoverageCase &c = GetParam();
    Snapshot snapshot;
    snapshot.items = c.accounts;
    const BankCoverage coverage = bankCoverage(&snapshot);
    EXPECT_EQ(coverage.balance, c.balance);
    EXPECT_EQ(coverage.date, c.date);
}

// A non-empty funding_bill is what sets a savings pot apart from a bank account here. The January
// date is older than those of the accounts it is listed with, so a pot counted by mistake would
// show in the date as well as in the sum.
Item pot(Pence held)
{
    Item item = billsAccount(held, QStringLiteral("2026-01-01"), 9);
    item.funding_bill = 4;
    return item;
}

Item deleted(Item item)
{
    item.active = false;
    return item;
}

// One account without a balance leaves the whole sum unknown, yet its date still competes for the
// earliest. A balance of 0 is a known amount and gives 0, not an empty sum. For two accounts, 100
// and -30 make 70, dated by the older of the two.
const CoverageCase coverageCases[] = {
    {"NoAccounts", {}, std::nullopt, "Not set"},
    {"OnlySavingsPots", {pot(5000)}, std::nullopt, "Not set"},
    {"OneWithoutBalance", {billsAccount(100, "2026-11-08", 1), billsAccount(std::nullopt, "2026-11-03", 2)},
     std::nullopt, "2026-11-03"},
    {"TwoAccountsSumToTheEarlierDate", {billsAccount(100, "2026-11-08", 1), billsAccount(-30, "2026-11-05", 2), pot(9)},
     70, "2026-11-05"},
    {"DeletedAccountIgnored", {billsAccount(100, "2026-11-08", 1), deleted(billsAccount(50, "2026-01-01", 2))}, 100,
     "2026-11-08"},
    {"ZeroBalanceCounts", {billsAccount(0, std::nullopt, 1)}, 0, "Not set"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BankCoverageOf, testing::ValuesIn(coverageCases),
                         [](const testing::TestParamInfo<CoverageCase> &info) { return info.param.name; });

TEST(BankCoverage, NothingBeforeTheFirstSnapshot)
{
    const BankCoverage coverage = bankCoverage(nullptr);
    EXPECT_EQ(coverage.balance, std::nullopt);
    EXPECT_EQ(coverage.date, QStringLiteral("Not set"));
}

} // namespace
