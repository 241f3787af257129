/*
 * Works out the payment dates of one item in one month from its frequency, day, start and end, and
 * compares them with a table of calendar cases. Each row becomes a bare bill, then a
 * PaymentSchedule, and is asked both whether it has a schedule at all and which dates fall in the
 * month. A separate test covers asking for dates past the item's end.
 */
#include "household_fixtures.h"
#include "plans/schedule.h"

#include <gtest/gtest.h>

namespace {

// The scheduled flag and the dates are separate expectations: a bill can have a valid schedule and
// still no payment in the month asked for.
struct ScheduleCase {
    const char *name;
    const char *frequency; // nullptr: absent
    int day;               // 0: absent
    const char *start;     // nullptr: absent
    const char *end;       // nullptr: absent
    const char *month;
    bool scheduled;
    // Holds pointers to string literals, which live as long as the program.
    std::vector<const char *> dates;
};

// Sets only the fields the case gives, so an absent value reaches the schedule as an empty
// optional or string and not as a zero day.
Item itemFor(const ScheduleCase &c)
{
    Item item;
    item.kind = QStringLiteral("bill");
    if (c.frequency)
        item.frequency = QString::fromLatin1(c.frequency);
    if (c.day)
        item.day = c.day;
    if (c.start)
        item.start = QString::fromLatin1(c.start);
    if (c.end)
        item.end = QString::fromLatin1(c.end);
    return item;
}

void PrintTo(const ScheduleCase &c, std::ostream *out) { *out << c.name; }

class ScheduleTest : public testing::TestWithParam<ScheduleCase> {};

TEST_P(ScheduleTest, GivesTheDatesOfTheMonth)
{
    const ScheduleCase &c = GetParam();
    const PaymentSchedule schedule(itemFor(c));
    EXPECT_EQ(schedule.scheduled(), c.scheduled);
    // Both sides become text, which makes a failure readable, and comparing whole lists checks the
    // order and number of dates too.
    QStringList actual;
    for (const QDate &date : schedule.datesIn(month(c.month)))
        actual << recordDateText(date);
    QStringList expected;
    for (const char *date : c.dates)
        expected << QString::fromLatin1(date);
    EXPECT_EQ(actual, expected);
}

// Monthly, quarterly and yearly payments move back to the last day of a shorter month, so the 31st
// becomes 30 April. A given day wins over the start's day for monthly and quarterly bills, while
// weekly and one-off ones go by the start alone. Weeks are counted from the start across month and
// year ends: 2025-12-29 leads to 2026-01-05. Fortnights from 2026-01-09 reach 2026-03-06 after
// four steps.
const ScheduleCase scheduleCases[] = {
    {"MonthlyOn31stFallsOnLastDayOfApril", "monthly", 31, nullptr, nullptr, "2026-04", true, {"2026-04-30"}},
    {"MonthlyOn31stFallsOn29FebruaryInLeapYear", nullptr, 31, nullptr, nullptr, "2028-02", true, {"2028-02-29"}},
    {"MonthlyOn30thFallsOn28FebruaryInCommonYear", nullptr, 30, nullptr, nullptr, "2026-02", true, {"2026-02-28"}},
    {"MonthlyTakesItsDayFromStart", nullptr, 0, "2026-01-15", nullptr, "2026-03", true, {"2026-03-15"}},
    {"MonthlyDayBeforeStartInStartMonthIsSkipped", nullptr, 5, "2026-03-20", nullptr, "2026-03", true, {}},
    {"MonthlyBeforeStartMonthHasNoDate", nullptr, 5, "2026-03-20", nullptr, "2026-02", true, {}},
    {"MonthlyAfterEndDateInsideMonthIsSkipped", nullptr, 25, nullptr, "2026-03-20", "2026-03", true, {}},
    {"MonthlyOnOrBeforeEndDateIsKept", nullptr, 20, nullptr, "2026-03-20", "2026-03", true, {"2026-03-20"}},
    {"MonthlyWithoutDayOrStartIsUnscheduled", "monthly", 0, nullptr, nullptr, "2026-03", false, {}},
    {"WeeklyWithFourPayments", "weekly", 0, "2026-02-02", nullptr, "2026-02", true,
     {"2026-02-02", "2026-02-09", "2026-02-16", "2026-02-23"}},
    {"WeeklyWithFivePayments", "weekly", 0, "2026-02-02", nullptr, "2026-03", true,
     {"2026-03-02", "2026-03-09", "2026-03-16", "2026-03-23", "2026-03-30"}},
    {"WeeklyStartingMidMonth", "weekly", 0, "2026-03-18", nullptr, "2026-03", true, {"2026-03-18", "2026-03-25"}},
    {"WeeklyIgnoresDayOfMonth", "weekly", 1, "2026-03-18", nullptr, "2026-04", true,
     {"2026-04-01", "2026-04-08", "2026-04-15", "2026-04-22", "2026-04-29"}},
    {"WeeklyEndingInsideMonth", "weekly", 0, "2026-03-02", "2026-03-20", "2026-03", true,
     {"2026-03-02", "2026-03-09", "2026-03-16"}},
    {"WeeklyAcrossYearEnd", "weekly", 0, "2025-12-29", nullptr, "2026-01", true,
     {"2026-01-05", "2026-01-12", "2026-01-19", "2026-01-26"}},
    {"WeeklyWithoutStartIsUnscheduled", "weekly", 3, nullptr, nullptr, "2026-03", false, {}},
    {"FortnightlyCountsFromStart", "fortnightly", 0, "2026-01-09", nullptr, "2026-03", true,
     {"2026-03-06", "2026-03-20"}},
    {"QuarterlyFromStartMonth", "quarterly", 0, "2026-01-31", nullptr, "2026-04", true, {"2026-04-30"}},
    {"QuarterlyOffMonthHasNoDate", "quarterly", 0, "2026-01-31", nullptr, "2026-05", true, {}},
    {"QuarterlyNotBeforeStart", "quarterly", 0, "2026-01-31", nullptr, "2025-10", true, {}},
    {"QuarterlyUsesDayOverStartDay", "quarterly", 3, "2026-01-31", nullptr, "2026-07", true, {"2026-07-03"}},
    {"YearlyOn29FebruaryFallsOn28thInCommonYear", "yearly", 0, "2024-02-29", nullptr, "2025-02", true,
     {"2025-02-28"}},
    {"YearlyOn29FebruaryInLeapYear", "yearly", 0, "2024-02-29", nullptr, "2028-02", true, {"2028-02-29"}},
    {"YearlyOtherMonthHasNoDate", "yearly", 0, "2024-02-29", nullptr, "2025-03", true, {}},
    {"YearlyAfterEndYearHasNoDate", "yearly", 0, "2024-06-10", "2026-01-01", "2026-06", true, {}},
    {"OnceInItsMonth", "once", 9, "2026-05-07", nullptr, "2026-05", true, {"2026-05-07"}},
    {"OnceElsewhereHasNoDate", "once", 0, "2026-05-07", nullptr, "2026-06", true, {}},
    {"UnknownFrequencyIsUnscheduled", "daily", 4, "2026-05-07", nullptr, "2026-05", false, {}},
    {"UnrealStartDateCountsAsAbsent", "weekly", 0, "2026-02-30", nullptr, "2026-03", false, {}},
};

// The first field of each row becomes part of the test name, so it has to be unique and free of
// spaces and hyphens.
INSTANTIATE_TEST_SUITE_P(Calendars, ScheduleTest, testing::ValuesIn(scheduleCases),
                         [](const testing::TestParamInfo<ScheduleCase> &info) { return info.param.name; });

// The bill falls on the 10th and ends on 1 March, so April has no date unless the second argument
// sets the end aside.
TEST(PaymentSchedule, IgnoringTheEndFindsDatesPastIt)
{
    Item item = bill(1, QStringLiteral("Loan"), 100, 10);
    item.end = QStringLiteral("2026-03-01");
    const PaymentSchedule schedule(item);
    EXPECT_TRUE(schedule.datesIn(month("2026-04")).empty());
    // The size is asserted first because front() on an empty result is undefined.
    ASSERT_EQ(schedule.datesIn(month("2026-04"), true).size(), 1u);
    EXPECT_EQ(schedule.datesIn(month("2026-04"), true).front(), day("2026-04-10"));
}

} // namespace
