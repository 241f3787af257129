/*
 * Checks the yearly totals and the helpers that label and scale their chart. yearHistory takes an
 * optional snapshot and a date, keeps the transactions of that date's year and groups them by
 * month, with amounts in whole pence. chartScale works separately, in pounds held as doubles.
 */
#include "year_history.h"

#include "qt_print.h"
#include "record_builders.h"

#include <gtest/gtest.h>

namespace {

TEST(YearHistory, SumsTheDisplayedYearMonthByMonth)
{
    // Income is 10,000 + 5,000 = 15,000 and spending 4,000 + 2,000 + 5,000 = 11,000, leaving
    // 4,000. The rows are out of date order on purpose, since the months must still come back as
    // March, then October.
    const Snapshot snapshot = snapshotWith({}, {
        transaction(QStringLiteral("2025-12-31"), 99'999), // the year before
        transaction(QStringLiteral("2026-10-01"), -2'000),
        transaction(QStringLiteral("2026-03-10"), 10'000),
        transaction(QStringLiteral("2026-03-11"), -4'000),
        // One transfer seen from both sides raises income and spending alike.
        transaction(QStringLiteral("2026-10-20"), 5'000),
        transaction(QStringLiteral("2026-10-20"), -5'000),
    });
    // August has no transactions here: the date chooses the year and adds no month of its own.
    const YearHistory history = yearHistory(snapshot, QDate(2026, 8, 1));
    EXPECT_EQ(history.year, QStringLiteral("2026"));
    EXPECT_EQ(history.income, 15'000);
    EXPECT_EQ(history.spending, 11'000);
    EXPECT_EQ(history.net(), 4'000);
    EXPECT_EQ(history.records.size(), 5u);
    ASSERT_EQ(history.months.size(), 2u);
    EXPECT_EQ(history.months[0].month, 3);
    EXPECT_EQ(history.months[0].net(), 6'000);
    EXPECT_EQ(history.months[1].month, 10);
    EXPECT_EQ(history.months[1].moneyIn, 5'000);
    EXPECT_EQ(history.months[1].moneyOut, 7'000);
    EXPECT_EQ(history.months[1].net(), -2'000);
}

TEST(YearHistory, AMonthOfZeroAmountsStillShows)
{
    // A month is listed because it has a record, even when both of its sums are zero.
    const YearHistory history = yearHistory(snapshotWith({}, {transaction(QStringLiteral("2026-02-14"), 0)}),
                                            QDate(2026, 1, 1));
    ASSERT_EQ(history.months.size(), 1u);
    EXPECT_EQ(history.months[0].month, 2);
    EXPECT_EQ(history.months[0].moneyIn, 0);
    EXPECT_EQ(history.months[0].moneyOut, 0);
}

TEST(YearHistory, NothingRecordedGivesZerosAndNoMonths)
{
    // With no snapshot the year still comes from the date, so the title can be built.
    const YearHistory none = yearHistory(std::nullopt, QDate(2025, 6, 1));
    EXPECT_EQ(none.year, QStringLiteral("2025"));
    EXPECT_EQ(none.income, 0);
    EXPECT_EQ(none.spending, 0);
    EXPECT_TRUE(none.months.empty());
    EXPECT_EQ(yearHistoryTitle(none.year), QStringLiteral("2025 · the bigger picture"));
    EXPECT_EQ(chartMonthCategory(3), QStringLiteral("03"));
    EXPECT_EQ(fullMonthName(9), QStringLiteral("September"));
}

struct ScaleCase {
    const char *name;
    double largestPounds;
    double top;
};

void PrintTo(const ScaleCase &c, std::ostream *out) { *out << c.name; }

class ChartScaleOf : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ChartScaleOf, FourWholePoundStepsCoverTheLargestBar)
{
    const ScaleCase &c = GetParam();
    const ChartScale scale = chartScale(c.largestPounds);
    EXPECT_EQ(scale.steps, 4);
    EXPECT_DOUBLE_EQ(scale.top, c.top);
    EXPECT_GE(scale.top, c.largestPounds);
}

// The top is four equal whole-pound steps, at least £1 each. For 4.01 a step of 1 reaches only 4,
// so the step becomes 2 and the top 8. For 2650 a quarter is 662.50, which goes up to a step of
// 1000 and a top of 4000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartScaleOf,
    ::testing::Values(ScaleCase{"NothingRecorded", 0, 4}, ScaleCase{"PenniesOnly", 0.5, 4},
                      ScaleCase{"ExactlyFourPounds", 4, 4}, ScaleCase{"JustOverFourPounds", 4.01, 8},
                      ScaleCase{"ASalaryMonth", 2650, 4000}, ScaleCase{"ALargeYear", 123456.78, 200000}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
