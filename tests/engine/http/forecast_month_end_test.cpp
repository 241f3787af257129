// The cash forecast and the header answer "will the Bills account cover this
// month?" alike: through the real engine with its clock pinned, each day's
// point of the current month follows a walk worked out by hand, and the
// month's last point is the month-end projection the header works out from
// the engine's records (and the household card's closing).

#include "dates.h"
#include "engine_process.h"
#include "item_of.h"
#include "month_end_projection.h"
#include "records_json.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// An account of std::nullopt leaves the paying account unconfirmed, which still counts against the
// Bills account (the Gym case); another bank's name takes the bill out of the sums. No amount or
// no day leaves that field unset rather than zero.
Item bill(const char *name, std::optional<Pence> amount, std::optional<int> day,
          std::optional<QString> account = QStringLiteral("Bills account"))
{
    Item item = itemOf(QStringLiteral("bill"), std::nullopt, QString::fromUtf8(name));
    item.active = true;
    item.amount = amount;
    if (day)
        item.day = *day;
    item.payment_account = std::move(account);
    return item;
}

// Unlike a bill, an income sets no paying account. Without a day it adds nothing to the month,
// where an undated bill falls due today.
Item income(const char *name, Pence amount, std::optional<int> day)
{
    Item item = itemOf(QStringLiteral("income"), std::nullopt, QString::fromUtf8(name));
    item.active = true;
    item.amount = amount;
    if (day)
        item.day = *day;
    return item;
}

// The seeded Bills account (id 1) with its balance, and the household's
// other records.
struct Household {
    Pence balance = 0;
    const char *balanceDate = nullptr;
    std::vector<Item> records;
};

// End-of-day balance from a day of the month on, until the next change.
struct Change {
    // Days must ascend, since the test steps through the walk once and stops at the first entry
    // still ahead of the point's date.
    int day;
    Pence balance;
};

struct MonthEndCase {
    const char *name;
    const char *now; // the engine's local clock
    Household household;
    std::vector<Change> walk; // from today to the month's last day
    // Bills leaving the account from today to the month's end, with earlier unpaid ones brought
    // forward to today: 95000 + 46354 = 141354 in UnpaidBillsOfEarlierDaysFallDueToday.
    Pence bills;
    // Only income dated today or later this month; a payday already past gives 0, as the balance
    // is taken to include it.
    Pence income;
    // The lowest the balance gets with each day's bills taken before its income, and 0 if that is
    // negative. For the issue household it is 65000 - 3299 = 61701 on the 14th, although that day
    // ends at 301701.
    Pence safe;
    // The first day the balance is below zero once its bills have left, even if income lifts it
    // again by the evening: 1000 - 5000 = -4000 on the 20th, which still ends at 6000. Unset when
    // the month is covered.
    std::optional<QString> shortfall;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of
// MonthEndCase; without it a failure would print the case as raw bytes.
void PrintTo(const MonthEndCase &c, std::ostream *out) { *out << c.name; }

// Broadband and the salary due on the day the balance was confirmed, six
// more bills later in the month.
Household issueHousehold(const char *balanceDate)
{
    // On the 14th, 65000 - 3299 + 240000 = 301701; the six later bills bring that down to 195213,
    // and all seven add up to 109787.
    return {65000, balanceDate,
            {bill("Broadband", 3299, 14), income("Salary", 240000, 14), bill("Rent", 75000, 15),
             bill("Council tax", 14800, 18), bill("Energy", 9500, 20), bill("Water", 3488, 22),
             bill("Mobile", 1500, 25), bill("Home insurance", 2200, 28)}};
}

// Defined ahead of the case table, which copies it while being initialised; within one file such
// objects are initialised in order of definition.
const std::vector<Change> issueWalk{{14, 301701}, {15, 226701}, {18, 211901}, {20, 202401},
                                    {22, 198913}, {25, 197413}, {28, 195213}};

const MonthEndCase monthEndCases[] = {
    {"BillAndSalaryOfTheBalanceDayBothCount", "2027-01-14T12:00:00", issueHousehold("2027-01-14"), issueWalk, 109787,
     240000, 61701, std::nullopt},
    {"FirstNightOfTheNextMonth", "2027-02-01T00:00:30", issueHousehold("2027-01-31"),
     {{1, 65000}, {14, 301701}, {15, 226701}, {18, 211901}, {20, 202401}, {22, 198913}, {25, 197413}, {28, 195213}},
     109787, 240000, 61701, std::nullopt},
    {"RentOfTheFirstStillUnpaidFallsDueToday", "2026-03-18T12:00:00",
     {100000, "2026-03-15",
      {bill("Rent", 90000, 1), bill("Energy", 8000, 20), bill("Phone", 2500, 28, QStringLiteral("Other bank")),
       income("Salary", 250000, 25)}},
     {{18, 10000}, {20, 2000}, {25, 252000}}, 98000, 250000, 2000, std::nullopt},
    {"BalanceOfAnEarlierMonth", "2026-03-18T12:00:00",
     {100000, "2026-01-15", {bill("Rent", 90000, 1), income("Salary", 250000, 25)}}, {{18, 10000}, {25, 260000}},
     90000, 250000, 10000, std::nullopt},
    {"Covered", "2026-03-18T12:00:00", {100000, "2026-03-18", {bill("Energy", 8000, 20)}},
     {{18, 100000}, {20, 92000}}, 8000, 0, 92000, std::nullopt},
    {"BillBeforePayday", "2026-03-18T12:00:00",
     {1000, "2026-03-18", {bill("Energy", 5000, 20), income("Salary", 10000, 25)}}, {{18, 1000}, {20, -4000}, {25, 6000}},
     5000, 10000, 0, QStringLiteral("2026-03-20")},
    {"SameDayBillsLeaveBeforeIncome", "2026-03-18T12:00:00",
     {1000, "2026-03-18", {income("Salary", 10000, 20), bill("Energy", 5000, 20)}}, {{18, 1000}, {20, 6000}}, 5000,
     10000, 0, QStringLiteral("2026-03-20")},
    {"UnpaidBillsOfEarlierDaysFallDueToday", "2026-03-18T12:00:00",
     {120000, "2026-03-18",
      {bill("Rent", 95000, 3), bill("Council tax", 46354, 10), income("Salary", 274567, 25)}},
     {{18, -21354}, {25, 253213}}, 141354, 274567, 0, QStringLiteral("2026-03-18")},
    {"BillAndIncomeOfTodayBothCount", "2026-03-18T12:00:00",
     {150000, "2026-03-18", {income("Salary", 240000, 18), bill("Energy", 12000, 18)}}, {{18, 378000}}, 12000, 240000,
     138000, std::nullopt},
    {"IncomeOfAnEarlierDayIsNotCounted", "2026-03-18T12:00:00", {1000, "2026-03-18", {income("Salary", 10000, 10)}},
     {{18, 1000}}, 0, 0, 1000, std::nullopt},
    {"OverdrawnUntilPayday", "2026-03-18T12:00:00", {-2000, "2026-03-18", {income("Salary", 10000, 25)}},
     {{18, -2000}, {25, 8000}}, 0, 10000, 0, QStringLiteral("2026-03-18")},
    {"UndatedBillFallsDueToday", "2026-03-18T12:00:00", {1000, "2026-03-18", {bill("Window cleaner", 3000, std::nullopt)}},
     {{18, -2000}}, 3000, 0, 0, QStringLiteral("2026-03-18")},
    {"UndatedIncomeCountsNothingThisMonth", "2026-03-18T12:00:00",
     {1000, "2026-03-18", {income("Lodger", 10000, std::nullopt), bill("Energy", 5000, 30)}},
     {{18, 1000}, {30, -4000}}, 5000, 0, 0, QStringLiteral("2026-03-30")},
    {"OtherBankBillsAreLeftOut", "2026-03-18T12:00:00",
     {1000, "2026-03-18", {bill("Phone", 5000, 20, QStringLiteral("Other bank"))}}, {{18, 1000}}, 0, 0, 1000,
     std::nullopt},
    {"UnconfirmedPayingAccountCounts", "2026-03-18T12:00:00",
     {100000, "2026-03-18", {bill("Gym", 3000, 20, std::nullopt)}}, {{18, 100000}, {20, 97000}}, 3000, 0, 97000,
     std::nullopt},
    {"BillWithoutAmountCountsNothing", "2026-03-18T12:00:00",
     {100000, "2026-03-18", {bill("Council tax", std::nullopt, 20)}}, {{18, 100000}}, 0, 0, 100000, std::nullopt},
};

// Each case gets an engine of its own, so no records carry over. It is started in the test body,
// not in a SetUp, because the clock has to be pinned first.
class ForecastMonthEnd : public testing::TestWithParam<MonthEndCase> {
protected:
    void save(const QJsonObject &item)
    {
        // A fatal assertion needs a function returning void; it leaves this helper only, not the
        // test that called it.
        const HttpReply reply = engine.post("item", item);
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    }

    template <typename T>
    T ask(const std::string &endpoint, const QJsonObject &body)
    {
        // Returning a value rules out a fatal assertion here, so a bad status is recorded and the
        // body is still decoded.
        const HttpReply reply = engine.post(endpoint, body);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return decodeReply<T>(reply.body);
    }

    EngineProcess engine;
};

TEST_P(ForecastMonthEnd, CurrentMonthIsTheHeadersProjection)
{
    const MonthEndCase &c = GetParam();
    // Set before the start, as a process takes its environment when it is launched.
    engine.setEnv(QStringLiteral("TALLOWMERE_TEST_NOW"), QString::fromLatin1(c.now));
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();

    save(QJsonObject{{"id", 1},
                     {"kind", "account"},
                     {"name", "Joint current"},
                     {"active", true},
                     {"is_primary", true},
                     {"balance", c.household.balance},
                     {"balance_date", QString::fromLatin1(c.household.balanceDate)}});
    for (const Item &record : c.household.records)
        save(toJson(record));

    const QDate today = QDateTime::fromString(QString::fromLatin1(c.now), Qt::ISODate).date();
    // Going by way of the next month's first day gives the right length for any month: 2027-02-01
    // becomes 2027-03-01, then 2027-02-28.
    const QDate monthEnd = QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
    const Forecast forecast = ask<Forecast>(
        "forecast", QJsonObject{{"start", iso(today)}, {"end", iso(monthEnd)}, {"extra", 0}});

    // The header's tile 3, from the engine's records as the Store holds them.
    const Snapshot snapshot = decodeReply<Snapshot>(engine.state().body);
    const MonthPlan plan = ask<MonthPlan>("month", QJsonObject{{"month", monthKey(today)}});
    std::vector<Item> currentBills;
    const Item *billsAccount = nullptr;
    // Bills paid from another bank are kept in the list, so leaving them out is up to the
    // projection under test. The account is a pointer into the snapshot, which must stay unchanged
    // until the projection is made.
    for (const Item &item : snapshot.items) {
        if (item.kind == u"bill" && item.current())
            currentBills.push_back(item);
        if (item.is_primary.value_or(false))
            billsAccount = &item;
    }
    const MonthEndProjection projection
        = monthEndProjection(billsAccount, currentBills, std::span<const MonthPlan>(&plan, 1), snapshot.items, today);

    // Both ends count: 18 to 31 March is 13 days apart and 14 points. Fatal, because the checks on
    // the last point below need at least one.
    ASSERT_EQ(forecast.points.size(), std::size_t(today.daysTo(monthEnd) + 1));
    std::size_t change = 0;
    Pence expected = c.household.balance;
    for (const Point &point : forecast.points) {
        const QDate date = QDate::fromString(point.date, Qt::ISODate);
        // Carries the last change forward over days without one: in BillBeforePayday the 18th and
        // 19th expect 1000, the 20th to the 24th -4000, and the 25th onwards 6000.
        while (change < c.walk.size() && c.walk[change].day <= date.day())
            expected = c.walk[change++].balance;
        EXPECT_EQ(point.balance, expected) << point.date.toStdString();
    }
    EXPECT_EQ(forecast.points.back().balance, projection.amount);
    // Must hold before the closing is read through the optional.
    ASSERT_TRUE(plan.household.has_value());
    EXPECT_EQ(forecast.points.back().balance, plan.household->closing);

    EXPECT_EQ(forecast.spending.value(QStringLiteral("bills")), c.bills);
    EXPECT_EQ(forecast.spending.value(QStringLiteral("income")), c.income);
    EXPECT_EQ(projection.bills, c.bills);
    EXPECT_EQ(projection.income, c.income);
    EXPECT_EQ(forecast.safe, c.safe);
    EXPECT_EQ(forecast.shortfall, c.shortfall);
    // Checked both ways: the warning must appear when nothing is counted, even if an income record
    // exists but is past or undated, and must be absent otherwise.
    EXPECT_EQ(forecast.warnings.contains(QStringLiteral("No income is expected in this period.")), c.income == 0);
    EXPECT_EQ(engine.stop(), 0);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Households, ForecastMonthEnd, testing::ValuesIn(monthEndCases),
                         [](const testing::TestParamInfo<MonthEndCase> &info) { return info.param.name; });

} // namespace
