/*
 * Checks how a month is cut into weeks and how its planned bills are added up in them. Weeks start
 * on the 1st, 8th, 15th, 22nd and 29th whatever the weekday. The layout tests pass no plan, and
 * the last test passes a plan but no records, so nothing there says which bank pays a bill.
 */
#include "weekly_outgoings.h"

#include "funding_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Prints a week as {week 2 8-14 0+}, where the plus sign means a bill of unknown amount is missing
// from the sum. The attribute prevents a warning if nothing calls it.
[[maybe_unused]] std::ostream &operator<<(std::ostream &out, const WeeklyOutgoing &w)
{
    return out << "{week " << w.id << ' ' << w.first << '-' << w.last << ' ' << w.amount << (w.missing ? "+" : "")
               << '}';
}

struct WeekLayoutCase {
    const char *name;
    QDate month;
    std::vector<std::pair<int, int>> weeks;
};

class WeekLayout : public testing::TestWithParam<WeekLayoutCase> {};

TEST_P(WeekLayout, CutsTheMonthIntoWeeksOfSevenDaysAndARemainder)
{
    const WeekLayoutCase &c = GetParam();
    std::vector<std::pair<int, int>> days;
    for (const WeeklyOutgoing &week : weeklyOutgoings(nullptr, c.month)) {
        // Ids count from 1, so this has to be checked before the week is added to days.
        EXPECT_EQ(week.id, int(days.size()) + 1);
        days.emplace_back(week.first, week.last);
    }
    EXPECT_EQ(days, c.weeks);
}

// A month of 28 days has no empty fifth week, while the 29th of a leap February gets a week of its
// own.
const WeekLayoutCase layoutCases[] = {
    {"CommonFebruaryHasFourWeeks", QDate(2026, 2, 1), {{1, 7}, {8, 14}, {15, 21}, {22, 28}}},
    {"LeapFebruaryEndsWithOneDay", QDate(2028, 2, 1), {{1, 7}, {8, 14}, {15, 21}, {22, 28}, {29, 29}}},
    {"ThirtyDayMonth", QDate(2026, 11, 1), {{1, 7}, {8, 14}, {15, 21}, {22, 28}, {29, 30}}},
    {"ThirtyOneDayMonth", QDate(2026, 12, 1), {{1, 7}, {8, 14}, {15, 21}, {22, 28}, {29, 31}}},
};

INSTANTIATE_TEST_SUITE_P(Months, WeekLayout, testing::ValuesIn(layoutCases),
                         [](const testing::TestParamInfo<WeekLayoutCase> &info) { return info.param.name; });

TEST(WeeklyOutgoings, AddsEveryScheduledBillWhetherPaidOrFromAnotherBank)
{
    const MonthPlan plan = monthPlan(
        "2026-11", {planRow("bill", 1, 3000, 0, {"2026-11-03"}, 3000), // paid already
                    bill(2, 1000, {"2026-11-07", "2026-11-21"}),         // split over two weeks
                    planRow("bill", 3, std::nullopt, std::nullopt, {"2026-11-09"}),
                    bill(4, 999, {}),                                    // no date: no week
                    income(5, 50000, {"2026-11-01"}),                    // income is not deducted
                    bill(6, 700, {"2026-11-31"}),                        // no such day
                    bill(7, 250, {"2026-12-30"})});                      // another month
    // Week 1 is the paid 3000 plus 500, half of bill 2; the other half falls on the 21st, in week
    // 3. Bill 3 has no amount, so week 2 stays at 0 and is marked as missing something.
    const std::vector<WeeklyOutgoing> expected{
        {1, 1, 7, 3500, false}, {2, 8, 14, 0, true}, {3, 15, 21, 500, false}, {4, 22, 28, 0, false},
        {5, 29, 30, 0, false}};
    EXPECT_EQ(weeklyOutgoings(&plan, QDate(2026, 11, 1)), expected);
}

} // namespace
