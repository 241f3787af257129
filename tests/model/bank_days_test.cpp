#include "bank_days.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

QDate day(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Every bank holiday of a year in one calendar, as the government publishes
// them.
struct YearCase {
    const char *name;
    UkRegion region;
    int year;
    std::vector<const char *> holidays;
};

class BankHolidayYearTest : public testing::TestWithParam<YearCase> {};

TEST_P(BankHolidayYearTest, HolidaysAreExactlyThePublishedOnes)
{
    const YearCase &c = GetParam();
    std::set<QDate> expected;
    for (const char *iso : c.holidays)
        expected.insert(day(iso));
    std::set<QDate> found;
    for (QDate d(c.year, 1, 1); d.year() == c.year; d = d.addDays(1)) {
        if (isBankHoliday(d, c.region))
            found.insert(d);
    }
    EXPECT_EQ(std::vector<QDate>(found.begin(), found.end()), std::vector<QDate>(expected.begin(), expected.end()));
}

const YearCase yearCases[] = {
    {"England2020VeDayFriday", UkRegion::EnglandAndWales, 2020,
     {"2020-01-01", "2020-04-10", "2020-04-13", "2020-05-08", "2020-05-25", "2020-08-31", "2020-12-25",
      "2020-12-28"}},
    // New Year's Day on a Saturday, the Platinum Jubilee's moved spring
    // holiday, the state funeral, and Christmas on a Sunday (Tuesday 27th).
    {"England2022Jubilee", UkRegion::EnglandAndWales, 2022,
     {"2022-01-03", "2022-04-15", "2022-04-18", "2022-05-02", "2022-06-02", "2022-06-03", "2022-08-29",
      "2022-09-19", "2022-12-26", "2022-12-27"}},
    {"England2023Coronation", UkRegion::EnglandAndWales, 2023,
     {"2023-01-02", "2023-04-07", "2023-04-10", "2023-05-01", "2023-05-08", "2023-05-29", "2023-08-28",
      "2023-12-25", "2023-12-26"}},
    {"England2025", UkRegion::EnglandAndWales, 2025,
     {"2025-01-01", "2025-04-18", "2025-04-21", "2025-05-05", "2025-05-26", "2025-08-25", "2025-12-25",
      "2025-12-26"}},
    // Boxing Day on a Saturday gives Monday 28th.
    {"England2026", UkRegion::EnglandAndWales, 2026,
     {"2026-01-01", "2026-04-03", "2026-04-06", "2026-05-04", "2026-05-25", "2026-08-31", "2026-12-25",
      "2026-12-28"}},
    // Christmas on a Saturday: Monday 27th and Tuesday 28th.
    {"England2027", UkRegion::EnglandAndWales, 2027,
     {"2027-01-01", "2027-03-26", "2027-03-29", "2027-05-03", "2027-05-31", "2027-08-30", "2027-12-27",
      "2027-12-28"}},
    // 2 January, no Easter Monday, August's first Monday, St Andrew's Day
    // on a Sunday given the Monday.
    {"Scotland2025", UkRegion::Scotland, 2025,
     {"2025-01-01", "2025-01-02", "2025-04-18", "2025-05-05", "2025-05-26", "2025-08-04", "2025-12-01",
      "2025-12-25", "2025-12-26"}},
    // New Year on a Friday: 2 January, a Saturday, gives Monday 4th.
    {"Scotland2021", UkRegion::Scotland, 2021,
     {"2021-01-01", "2021-01-04", "2021-04-02", "2021-05-03", "2021-05-31", "2021-08-02", "2021-11-30",
      "2021-12-27", "2021-12-28"}},
    // New Year on a Saturday: Monday 3rd and Tuesday 4th.
    {"Scotland2022", UkRegion::Scotland, 2022,
     {"2022-01-03", "2022-01-04", "2022-04-15", "2022-05-02", "2022-06-02", "2022-06-03", "2022-08-01",
      "2022-09-19", "2022-11-30", "2022-12-26", "2022-12-27"}},
    // St Patrick's Day and the Twelfth on a Saturday, given the Monday.
    {"NorthernIreland2025", UkRegion::NorthernIreland, 2025,
     {"2025-01-01", "2025-03-17", "2025-04-18", "2025-04-21", "2025-05-05", "2025-05-26", "2025-07-14",
      "2025-08-25", "2025-12-25", "2025-12-26"}},
};

INSTANTIATE_TEST_SUITE_P(Calendars, BankHolidayYearTest, testing::ValuesIn(yearCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ApartCase {
    const char *name;
    const char *from;
    const char *to;
    int workingDays;
};

class WorkingDaysApartTest : public testing::TestWithParam<ApartCase> {};

TEST_P(WorkingDaysApartTest, CountsWorkingDaysAfterTheEarlierUpToTheLater)
{
    const ApartCase &c = GetParam();
    EXPECT_EQ(bankWorkingDaysApart(day(c.from), day(c.to)), c.workingDays);
    EXPECT_EQ(bankWorkingDaysApart(day(c.to), day(c.from)), c.workingDays);
}

const ApartCase apartCases[] = {
    {"SameDay", "2025-06-11", "2025-06-11", 0},
    {"NextDay", "2025-06-11", "2025-06-12", 1},
    {"FridayToMonday", "2025-06-13", "2025-06-16", 1},
    {"ChristmasEveToTheMondayAfter", "2025-12-24", "2025-12-29", 1},
    {"BoxingDayToTheMondayAfter", "2025-12-26", "2025-12-29", 1},
    // 2 January is a Scottish holiday.
    {"NewYearsEveToSecondJanuary", "2025-12-31", "2026-01-02", 0},
    {"MaundyThursdayToEasterTuesday", "2026-04-02", "2026-04-07", 1},
    {"FridayOverABankHolidayMonday", "2026-08-28", "2026-09-01", 1},
    {"AWholeWeek", "2026-06-01", "2026-06-08", 5},
    {"BeforeTheCalendarWeekdaysAlone", "1850-06-01", "1850-06-08", 5},
};

INSTANTIATE_TEST_SUITE_P(Spans, WorkingDaysApartTest, testing::ValuesIn(apartCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BankDays, AddingWorkingDaysSkipsWeekendsAndHolidays)
{
    EXPECT_EQ(addBankWorkingDays(day("2025-12-24"), 1), day("2025-12-29"));
    EXPECT_EQ(addBankWorkingDays(day("2025-12-29"), -1), day("2025-12-24"));
    EXPECT_EQ(addBankWorkingDays(day("2026-04-04"), 0), day("2026-04-07"));
    EXPECT_EQ(addBankWorkingDays(day("2026-06-10"), 0), day("2026-06-10"));
    EXPECT_EQ(addBankWorkingDays(day("2026-06-10"), 5), day("2026-06-17"));
    EXPECT_FALSE(addBankWorkingDays(QDate(), 3).isValid());
}

TEST(BankDays, LastWorkingDayOfAMonthStepsBackOverWeekendsAndHolidays)
{
    EXPECT_EQ(lastBankWorkingDay(2025, 12), day("2025-12-31"));
    EXPECT_EQ(lastBankWorkingDay(2026, 5), day("2026-05-29"));
    EXPECT_EQ(lastBankWorkingDay(2026, 8), day("2026-08-28"));
    EXPECT_EQ(lastBankWorkingDay(2027, 12), day("2027-12-31"));
    EXPECT_FALSE(lastBankWorkingDay(2026, 13).isValid());
}

TEST(BankDays, WorkingDaysAreWeekdaysWithNoHolidayAnywhere)
{
    EXPECT_TRUE(isBankWorkingDay(day("2026-06-10")));
    EXPECT_FALSE(isBankWorkingDay(day("2026-06-13")));
    EXPECT_FALSE(isBankWorkingDay(day("2026-07-13"))); // the Twelfth, moved from Sunday
    EXPECT_TRUE(isUkBankHoliday(day("2026-07-13")));
    EXPECT_FALSE(isBankHoliday(day("2026-07-13"), UkRegion::EnglandAndWales));
    EXPECT_FALSE(isBankWorkingDay(QDate()));
}

} // namespace
