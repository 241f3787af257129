/*
 * Checks the figures for a displayed month later than the current one: the deposit the Bills
 * account needs, and the carry-over and closing balance across all banks. The balance is taken
 * through the rest of November, then through the sums for the months between, and reaches the
 * displayed month's plan last. The deposit counts bills paid from the Bills account, whereas the
 * carry-over and closing count those of other banks too. Most tests start from twoMonthsAhead and
 * change one thing before calling household.at().
 */
#include "selected_month.h"

#include "month_end.h"
#include "funding_fixtures.h"

#include <gtest/gtest.h>

namespace {

const QDate today(2026, 11, 10);
const QDate january(2027, 1, 1);

// The current month: 300 from the Bills account and 200 from another bank
// still to pay, 500 of income still to come. January, two months ahead, plans
// the same bills plus one whose amount is still unknown.
void twoMonthsAhead(Household &household)
{
    // Keep the Bills account first: noFigureCases removes or edits it through begin() and front().
    household.items = {billsAccount(1000, QStringLiteral("2026-11-10")), billRecord(1),
                       billRecord(2, QStringLiteral("Other bank"))};
    household.safetyPlans = {monthPlan("2026-11", {bill(1, 300, {"2026-11-20"}), bill(2, 200, {"2026-11-21"}),
                                                    income(3, 500, {"2026-11-25"})})};
    // Bill 4 has no amount, so it adds nothing to the expected bills of 300 and is what leaves the
    // deposit incomplete.
    household.plan = monthPlan("2027-01", {bill(1, 300, {"2027-01-20"}), bill(2, 200, {"2027-01-21"}),
                                           planRow("bill", 4, std::nullopt, std::nullopt, {"2027-01-22"}),
                                           income(3, 500, {"2027-01-25"})});
    // These sums stand for December, the one month between. The first covers the Bills account's
    // bills, the second the bills of all banks, so the deposit subtracts 400 where the carry-over
    // subtracts 600.
    household.priorBills = 400;
    household.priorAllBills = 600;
    household.priorIncome = 700;
}

TEST(SelectedMonth, CarriesTheRestOfThisMonthAndTheMonthsBetween)
{
    Household household;
    twoMonthsAhead(household);
    const FundingRecords records = household.at(january, today);

    const SelectedMonthDeposit deposit = selectedDeposit(records);
    // Comes to 1500. Bill 2's 200 is left out because its record names another bank.
    EXPECT_EQ(deposit.available, 1000 - 300 + 500 - 400 + 700);
    EXPECT_EQ(deposit.bills, 300) << "another bank's bill is not the Bills account's";
    EXPECT_EQ(deposit.income, 500);
    EXPECT_EQ(deposit.amount, 0) << "never negative";
    EXPECT_TRUE(deposit.incomplete) << "a Bills-account bill has no planned amount";

    EXPECT_EQ(currentAllBills(records), 500);
    // Comes to 1100, the opening figure used in the closing below.
    EXPECT_EQ(selectedAllCarry(records), 1000 - 500 + 500 - 600 + 700);
    // Another bank's bill lowers the closing through the plan's total.
    EXPECT_EQ(selectedAllClosing(records), 1100 + 500 - 500);
}

TEST(SelectedMonth, NextMonthNeedsADepositWhenTheMoneyRunsOut)
{
    Household household;
    household.items = {billsAccount(100, QStringLiteral("2026-11-10")), billRecord(1)};
    household.safetyPlans = {monthPlan("2026-11", {bill(1, 300, {"2026-11-20"})})};
    household.plan = monthPlan("2026-12", {bill(1, 400, {"2026-12-20"})});
    const FundingRecords records = household.at(QDate(2026, 12, 1), today);

    const SelectedMonthDeposit deposit = selectedDeposit(records);
    // December follows November directly, so the start is just 100 - 300. The deposit has to clear
    // that -200 and pay the 400 due, which makes 600; without a deposit the month closes at -600.
    EXPECT_EQ(deposit.available, -200);
    EXPECT_EQ(deposit.amount, 600);
    EXPECT_FALSE(deposit.incomplete);
    EXPECT_EQ(selectedAllCarry(records), -200);
    EXPECT_EQ(selectedAllClosing(records), -600);
}

TEST(SelectedMonth, WithoutASnapshotEveryBillCountsAsTheBillsAccounts)
{
    Household household;
    twoMonthsAhead(household);
    household.loaded = false;
    const FundingRecords records = household.at(january, today);
    // No snapshot: no Bills account either, so only the month's own sums remain.
    EXPECT_EQ(selectedDeposit(records).amount, std::nullopt);
    // Gives a copy of the records a balance while the snapshot stays absent. With no records to
    // tell the banks apart, the 200 from the other bank joins the 300 and bills becomes 500.
    FundingRecords withBalance = records;
    withBalance.primary = billsAccount(1000, QStringLiteral("2026-11-10"));
    EXPECT_EQ(selectedDeposit(withBalance).bills, 500);
}

struct NoFigureCase {
    const char *name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*change)(Household &);
    // The carry-over ends where the displayed month begins, so it survives the loss of that
    // month's plan; the closing balance and the deposit do not.
    bool carryKnown;
};

class SelectedMonthWithout : public testing::TestWithParam<NoFigureCase> {};

TEST_P(SelectedMonthWithout, GivesNoFigures)
{
    Household household;
    twoMonthsAhead(household);
    // Has to run before household.at(), so that the records are made from the changed household.
    GetParam().change(household);
    const FundingRecords records = household.at(january, today);
    const SelectedMonthDeposit deposit = selectedDeposit(records);
    EXPECT_EQ(deposit.amount, std::nullopt);
    EXPECT_EQ(deposit.available, std::nullopt);
    EXPECT_EQ(deposit.bills, 0);
    EXPECT_EQ(deposit.income, 0);
    EXPECT_TRUE(deposit.incomplete);
    EXPECT_EQ(selectedAllCarry(records).has_value(), GetParam().carryKnown);
    EXPECT_EQ(selectedAllClosing(records), std::nullopt);
}

// InBetweenSums clears both sums because the deposit depends on priorBills and the carry-over on
// priorAllBills; clearing one would leave the other figure known.
const NoFigureCase noFigureCases[] = {
    {"BillsAccount", [](Household &h) { h.items.erase(h.items.begin()); }, false},
    {"Balance", [](Household &h) { h.items.front().balance.reset(); }, false},
    {"InBetweenSums", [](Household &h) { h.priorBills.reset(), h.priorAllBills.reset(); }, false},
    {"Plan", [](Household &h) { h.plan.reset(); }, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SelectedMonthWithout, testing::ValuesIn(noFigureCases),
                         [](const testing::TestParamInfo<NoFigureCase> &info) { return info.param.name; });

TEST(CurrentAllBills, NothingWithoutTheCurrentMonthsPlan)
{
    Household household;
    twoMonthsAhead(household);
    // Replaces the list, so November's plan is gone and December's must not be used instead. The
    // result is 0, not an empty value.
    household.safetyPlans = {monthPlan("2026-12", {bill(1, 300, {"2026-12-20"})})};
    EXPECT_EQ(currentAllBills(household.at(january, today)), 0);
}

} // namespace
