/*
 * Checks how far the Bills account falls below zero in the displayed month, by week and by bill. A
 * case's rows become the month's plan, and the same records go to weeklyShortfalls and
 * paymentFundingShortfalls, which may disagree on a part-paid bill. The last test checks the
 * starting balance both would build on for a later month.
 */
#include "shortfalls.h"

#include "funding_fixtures.h"

#include <gtest/gtest.h>

namespace {

const QDate today(2026, 11, 10);
const QDate november(2026, 11, 1);
const QDate december(2026, 12, 1);

struct ShortfallCase {
    const char *name;
    QDate displayed;
    std::optional<Pence> balance;
    std::vector<PlanRow> rows;
    // Week number to deepest shortfall, counting the balance the week opens with. A week that
    // stays at zero or above has no entry, and neither do weeks before today's.
    std::map<int, Pence> weekly;
    // Bill id to the largest deficit on any of its dates. Bills due on one day share that day's
    // deficit: 100 less 80 and 50 is -30, so both get 30.
    std::map<qint64, Pence> payments;
    std::optional<Pence> priorAllBills = 0;
};

class Shortfalls : public testing::TestWithParam<ShortfallCase> {};

TEST_P(Shortfalls, FollowTheBillsAccountThroughTheMonth)
{
    const ShortfallCase &c = GetParam();
    Household household;
    household.items = {billsAccount(c.balance, QStringLiteral("2026-11-10"))};
    // Gives each row a record, so that its bill counts as paid from the Bills account. Income rows
    // get one as well, and must still have no payment entry.
    for (const PlanRow &row : c.rows)
        household.items.push_back(billRecord(row.id));
    const MonthPlan plan = monthPlan(monthKey(c.displayed), c.rows);
    household.plan = plan;
    // November is the current month, so its plan has to be found among the safety plans too. For
    // other months the list stays empty, and a December case starts from the bare balance.
    if (c.displayed == november)
        household.safetyPlans = {plan};
    household.priorAllBills = c.priorAllBills;
    const FundingRecords records = household.at(c.displayed, today);
    EXPECT_EQ(weeklyShortfalls(records), c.weekly);
    EXPECT_EQ(paymentFundingShortfalls(records), c.payments);
}

// A shortfall carries on into later weeks until income clears it. With 50 in hand, a bill of 100
// overdue since the 2nd counts on the 10th and leaves weeks 2 to 5 short by 50. A December bill of
// 150 with 100 paid, against a balance of 100, is 50 short by week but not by payment, since the
// unpaid 50 is covered. December 2031 is 61 months after November 2026, one past the limit.
const ShortfallCase shortfallCases[] = {
    // Same-day income never covers that day's bills.
    {"BillsOfOneDayShareTheDeficitBeforeThatDaysIncome", november, 100,
     {bill(1, 80, {"2026-11-12"}), bill(2, 50, {"2026-11-12"}), income(3, 500, {"2026-11-12"})},
     {{2, 30}},
     {{1, 30}, {2, 30}}},
    {"LaterMonthWeekOpeningBelowZeroIsShortBeforeItsIncome", december, 0,
     {bill(1, 100, {"2026-12-03"}), income(2, 300, {"2026-12-10"})},
     {{1, 100}, {2, 100}},
     {{1, 100}}},
    {"PastMonthHasNoShortfalls", QDate(2026, 10, 1), 0, {bill(1, 100, {"2026-10-03"})}, {}, {}},
    {"UnpaidBillFromEarlierInTheMonthFallsDueToday", november, 50, {bill(1, 100, {"2026-11-02"})},
     {{2, 50}, {3, 50}, {4, 50}, {5, 50}},
     {{1, 50}}},
    {"OverdrawnBalanceMakesEveryRemainingWeekShort", november, -20, {}, {{2, 20}, {3, 20}, {4, 20}, {5, 20}}, {}},
    // Weekly figures take the full plan of a later month; payment figures only
    // what is still unpaid.
    {"LaterMonthPartPaidBillCountsInFullWeeklyButUnpaidPartPerPayment", december, 100,
     {planRow("bill", 1, 150, 50, {"2026-12-05"}, 100)},
     {{1, 50}, {2, 50}, {3, 50}, {4, 50}, {5, 50}},
     {}},
    {"CurrentMonthBillWithNothingLeftTakesNoPart", november, 0, {planRow("bill", 1, 100, 0, {"2026-11-20"}, 100)}, {}, {}},
    {"NoBalanceGivesNoShortfalls", november, std::nullopt, {bill(1, 100, {"2026-11-20"})}, {}, {}},
    {"MoreThanSixtyMonthsAheadGivesNoShortfalls", QDate(2031, 12, 1), 0, {bill(1, 100, {"2031-12-03"})}, {}, {},
     std::nullopt},
    {"BillOnSeveralDatesKeepsItsLargestDeficit", december, 0,
     {bill(1, 300, {"2026-12-01", "2026-12-08", "2026-12-15"})},
     {{1, 100}, {2, 200}, {3, 300}, {4, 300}, {5, 300}},
     {{1, 300}}},
    // A 31st in a 30-day month is no day of the month: it belongs to no week.
    {"DayBeyondTheMonthTakesNoPart", november, 0, {bill(1, 100, {"2026-11-31"}), bill(2, 40, {"2026-11-99"})}, {}, {}},
    {"IncomeNeverGetsAPaymentEntry", december, -10, {income(1, 5, {"2026-12-02"})},
     {{1, 10}, {2, 5}, {3, 5}, {4, 5}, {5, 5}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Shortfalls, testing::ValuesIn(shortfallCases),
                         [](const testing::TestParamInfo<ShortfallCase> &info) { return info.param.name; });

TEST(ShortfallStart, LaterMonthStartsFromTheCarryOverAfterThisMonthsBills)
{
    Household household;
    household.items = {billsAccount(1000, QStringLiteral("2026-11-10")), billRecord(1), billRecord(2)};
    household.safetyPlans = {monthPlan("2026-11", {bill(1, 700, {"2026-11-20"}), income(3, 200, {"2026-11-25"}),
                                                    bill(2, 50, {"2026-11-28"})})};
    household.plan = monthPlan("2026-12", {bill(1, 600, {"2026-12-20"})});
    const FundingRecords records = household.at(december, today);
    // Comes to 450, the balance after all of November and not its lowest point, which is 300 on
    // the 20th.
    EXPECT_EQ(shortfallStart(records), 1000 - 750 + 200);
    // December's bill of 600 against 450 leaves 150 short. The parentheses around the map are
    // needed: without them the macro would split its arguments at the commas inside.
    EXPECT_EQ(paymentFundingShortfalls(records), (std::map<qint64, Pence>{{1, 150}}));
}

} // namespace
