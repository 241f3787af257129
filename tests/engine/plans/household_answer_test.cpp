#include "household_fixtures.h"
#include "plans/plan_book.h"

#include <gtest/gtest.h>

namespace {

const QDate today = day("2026-03-18");

Item otherBank(Item item)
{
    item.payment_account = QStringLiteral("Other bank");
    return item;
}

Item from(Item item, const char *start)
{
    item.frequency = QStringLiteral("monthly");
    item.start = QString::fromLatin1(start);
    return item;
}

Household withBillsAccount(Pence balance, std::vector<Item> plan, const QString &balanceDate = QStringLiteral("2026-03-15"))
{
    Household household;
    household.items.push_back(account(1, "Joint account", balance, balanceDate, true));
    for (Item &item : plan)
        household.items.push_back(std::move(item));
    return household;
}

TEST(HouseholdAnswer, CurrentMonthStartsFromTheBalanceAsItStandsAndLaterMonthsCarryItsClosing)
{
    const Household household = withBillsAccount(
        100000, {bill(2, "Rent", 90000, 1), bill(3, "Energy", 8000, 20), otherBank(bill(4, "Phone", 2500, 28)),
                 income(5, "Salary", 250000, 25)});
    const PlanBook book(household, today);

    const HouseholdSummary march = *book.monthPlan(month("2026-03")).household;
    EXPECT_TRUE(march.ready);
    EXPECT_EQ(march.opening, 100000);
    // The rent of the 1st is still unpaid: it falls due today, so it counts.
    EXPECT_EQ(march.bills, 98000);
    EXPECT_EQ(march.income, 250000);
    EXPECT_EQ(march.closing, 252000);
    EXPECT_FALSE(march.top_up.has_value());
    EXPECT_TRUE(march.incomplete);
    EXPECT_EQ(march.account, QStringLiteral("Joint account"));

    const HouseholdSummary april = *book.monthPlan(month("2026-04")).household;
    EXPECT_EQ(april.opening, march.closing);
    EXPECT_EQ(april.bills, 98000);
    EXPECT_EQ(april.closing, 404000);
    // Carried in from an estimate, it is one itself.
    EXPECT_TRUE(april.incomplete);
    EXPECT_FALSE(april.top_up.has_value());
    EXPECT_FALSE(april.by.has_value());
}

TEST(HouseholdAnswer, MonthsBeforeTheCurrentOneCountFromTheBalanceDateButTodaysMonthDoesNot)
{
    // The balance was confirmed in January; January and February are read
    // forward from it, while March starts again from the balance as it stands.
    const Household household = withBillsAccount(
        100000, {bill(2, "Rent", 90000, 1), income(3, "Salary", 250000, 25)}, QStringLiteral("2026-01-15"));
    const PlanBook book(household, today);

    const HouseholdSummary january = *book.monthPlan(month("2026-01")).household;
    EXPECT_EQ(january.opening, 100000);
    EXPECT_EQ(january.bills, 0) << "the rent of the 1st is before the balance date";
    EXPECT_EQ(january.closing, 350000);
    const HouseholdSummary february = *book.monthPlan(month("2026-02")).household;
    EXPECT_EQ(february.opening, 350000);
    EXPECT_EQ(february.closing, 510000);

    const HouseholdSummary march = *book.monthPlan(month("2026-03")).household;
    EXPECT_EQ(march.opening, 100000);
    EXPECT_EQ(march.bills, 90000);
    EXPECT_EQ(march.closing, 260000);
    EXPECT_TRUE(march.incomplete);
    EXPECT_EQ(book.monthPlan(month("2026-04")).household->opening, 260000);
}

TEST(HouseholdAnswer, FarMonthAskedFirstMatchesTheMonthByMonthChain)
{
    const Household household = withBillsAccount(
        5000, {bill(2, "Rent", 90000, 1), bill(3, "Water", 3000, 31, QStringLiteral("quarterly"),
                                             QStringLiteral("2026-01-31")),
               income(4, "Salary", 95000, 28)});
    const PlanBook farFirst(household, today);
    const PlanBook inOrder(household, today);
    for (MonthKey m = month("2026-03"); m <= month("2028-12"); m = m.plus(1))
        inOrder.monthPlan(m);
    const HouseholdSummary far = *farFirst.monthPlan(month("2028-12")).household;
    const HouseholdSummary walked = *inOrder.monthPlan(month("2028-12")).household;
    EXPECT_EQ(far.opening, walked.opening);
    EXPECT_EQ(far.closing, walked.closing);
    EXPECT_EQ(far.top_up, walked.top_up);
}

struct WalkCase {
    const char *name;
    Pence balance;
    std::vector<Item> plan;
    const char *month;
    Pence bills;
    Pence income;
    std::optional<Pence> topUp;
    std::optional<QString> by;
    bool incomplete;
};

void PrintTo(const WalkCase &c, std::ostream *out) { *out << c.name; }

class TopUpWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(TopUpWalkTest, FindsTheLowestPointOfTheMonth)
{
    const WalkCase &c = GetParam();
    // Confirmed today, so only the records make an answer an estimate.
    const PlanBook book(withBillsAccount(c.balance, c.plan, recordDateText(today)), today);
    const HouseholdSummary summary = *book.monthPlan(month(c.month)).household;
    ASSERT_TRUE(summary.ready);
    EXPECT_EQ(summary.bills, c.bills);
    EXPECT_EQ(summary.income, c.income);
    EXPECT_EQ(summary.closing, *summary.opening + c.income - c.bills);
    EXPECT_EQ(summary.top_up, c.topUp);
    EXPECT_EQ(summary.by, c.by);
    EXPECT_EQ(summary.incomplete, c.incomplete);
}

const WalkCase walkCases[] = {
    {"CoveredNeedsNoTopUp", 100000, {bill(2, "Energy", 8000, 20)}, "2026-03", 8000, 0, std::nullopt, std::nullopt,
     false},
    {"BillBeforePayday", 1000, {bill(2, "Energy", 5000, 20), income(3, "Salary", 10000, 25)}, "2026-03", 5000, 10000,
     4000, QStringLiteral("2026-03-20"), false},
    {"SameDayBillsLeaveBeforeIncome", 1000, {income(3, "Salary", 10000, 20), bill(2, "Energy", 5000, 20)}, "2026-03",
     5000, 10000, 4000, QStringLiteral("2026-03-20"), false},
    {"UnpaidBillOfAnEarlierDayFallsDueToday", 120000,
     {bill(2, "Rent", 95000, 3), bill(3, "Council tax", 46354, 10), income(4, "Salary", 274567, 25)}, "2026-03",
     141354, 274567, 21354, QStringLiteral("2026-03-18"), true},
    // Dated on the balance date, which is today: both are counted, so the
    // answer is no estimate (the header shows no star either).
    {"BillAndIncomeOfTodayBothCount", 150000, {income(3, "Salary", 240000, 18), bill(2, "Energy", 12000, 18)},
     "2026-03", 12000, 240000, std::nullopt, std::nullopt, false},
    {"IncomeOfAnEarlierDayIsNotCounted", 1000, {income(3, "Salary", 10000, 10)}, "2026-03", 0, 0, std::nullopt,
     std::nullopt, false},
    {"OverdrawnBalanceNeedsTopUpWhateverArrivesLater", -2000, {income(3, "Salary", 10000, 25)}, "2026-03", 0, 10000,
     2000, std::nullopt, false},
    {"OverdrawnBalanceIsDueByTheFirstBill", -2000, {bill(2, "Energy", 1000, 20), income(3, "Salary", 10000, 25)},
     "2026-03", 1000, 10000, 3000, QStringLiteral("2026-03-20"), false},
    {"UndatedBillFallsDueToday", 1000, {bill(2, "Window cleaner", 3000, std::nullopt)}, "2026-03", 3000, 0, 2000,
     QStringLiteral("2026-03-18"), true},
    {"UndatedIncomeCountsNothingThisMonth", 1000,
     {income(3, "Lodger", 10000, std::nullopt), bill(2, "Energy", 5000, 30)}, "2026-03", 5000, 0, 4000,
     QStringLiteral("2026-03-30"), true},
    {"LaterMonthWalksFromTheFirst", 0,
     {from(bill(2, "Rent", 15000, 2), "2026-04-01"), from(income(3, "Salary", 10000, 25), "2026-04-01")}, "2026-04",
     15000, 10000, 15000, QStringLiteral("2026-04-02"), false},
    {"LaterMonthUndatedIncomeArrivesAtItsEnd", 1000,
     {income(3, "Lodger", 10000, std::nullopt), from(bill(2, "Energy", 5000, 30), "2026-04-01")},
     "2026-04", 5000, 10000, 4000, QStringLiteral("2026-04-30"), true},
    {"OtherBankBillsAreLeftOut", 1000, {otherBank(bill(2, "Phone", 5000, 20))}, "2026-03", 0, 0, std::nullopt,
     std::nullopt, false},
    {"UnconfirmedPayingAccountMakesAnEstimate", 100000,
     {[] { Item b = bill(2, "Gym", 3000, 20); b.payment_account.reset(); return b; }()}, "2026-03", 3000, 0,
     std::nullopt, std::nullopt, true},
    {"MissingAmountMakesAnEstimate", 100000, {bill(2, "Council tax", std::nullopt, 20)}, "2026-03", 0, 0,
     std::nullopt, std::nullopt, true},
};

INSTANTIATE_TEST_SUITE_P(Walks, TopUpWalkTest, testing::ValuesIn(walkCases),
                         [](const testing::TestParamInfo<WalkCase> &info) { return info.param.name; });

TEST(HouseholdAnswer, NotReadyBeforeTheBalanceMonthOrWithoutABalance)
{
    const PlanBook book(withBillsAccount(1000, {bill(2, "Energy", 5000, 20)}), today);
    const HouseholdSummary before = *book.monthPlan(month("2026-02")).household;
    EXPECT_FALSE(before.ready);
    EXPECT_TRUE(before.incomplete);
    EXPECT_EQ(before.income, 0);
    EXPECT_EQ(before.bills, 0);
    EXPECT_FALSE(before.opening || before.closing || before.top_up || before.by);
    EXPECT_EQ(before.account, QStringLiteral("Joint account"));

    Household noDate = withBillsAccount(1000, {});
    noDate.items[0].balance_date.reset();
    EXPECT_FALSE(PlanBook(noDate, today).monthPlan(month("2026-03")).household->ready);
}

TEST(HouseholdAnswer, ChainLeavingTheMoneyRangeIsNotReadyFromThenOn)
{
    // Four billion pounds a month: the third month's closing would
    // pass the largest amount a reply may carry.
    const PlanBook book(withBillsAccount(0, {income(2, "Windfall", 400'000'000'000, 20)}), today);
    EXPECT_TRUE(book.monthPlan(month("2026-04")).household->ready);
    const HouseholdSummary may = *book.monthPlan(month("2026-05")).household;
    EXPECT_FALSE(may.ready);
    EXPECT_FALSE(may.closing.has_value());
    EXPECT_FALSE(book.monthPlan(month("2027-01")).household->ready);
}

TEST(HouseholdAnswer, BalanceNotConfirmedTodayMakesAnEstimate)
{
    const PlanBook book(withBillsAccount(1000, {}), day("2026-03-16"));
    EXPECT_TRUE(book.monthPlan(month("2026-03")).household->incomplete);
    EXPECT_TRUE(book.monthPlan(month("2026-04")).household->incomplete);
    const PlanBook fresh(withBillsAccount(1000, {}), day("2026-03-15"));
    EXPECT_FALSE(fresh.monthPlan(month("2026-03")).household->incomplete);
    EXPECT_FALSE(fresh.monthPlan(month("2026-04")).household->incomplete);
}

TEST(HouseholdAnswer, AbsentWithoutAPrimaryAccount)
{
    Household household;
    household.items = {account(1, "Current", 100, QStringLiteral("2026-03-15")),
                       account(2, "Joint", 100, QStringLiteral("2026-03-15")), bill(3, "Energy", 5000, 20)};
    const MonthPlan plan = PlanBook(household, today).monthPlan(month("2026-03"));
    EXPECT_FALSE(plan.household.has_value());
    EXPECT_EQ(plan.rows.size(), 1u);
    EXPECT_FALSE(plan.remaining.has_value());
}

TEST(HouseholdAnswer, TheOnlyBankAccountIsPrimaryAndPotsAreNot)
{
    Household household;
    Item pot = account(1, "Holiday pot", 100, QStringLiteral("2026-03-15"), true);
    pot.funding_bill = 0;
    household.items = {pot, account(2, "Current", 700, QStringLiteral("2026-03-15"))};
    const HouseholdSummary summary = *PlanBook(household, today).monthPlan(month("2026-03")).household;
    EXPECT_EQ(summary.account, QStringLiteral("Current"));
    EXPECT_EQ(summary.opening, 700);
}

} // namespace
