/*
 * Checks the rules that choose the month on screen, place it before, at or after the present
 * month, and count the steps between the two. The dates are passed in as arguments, so no expected
 * value depends on the day the tests run. The last test covers finding a record in a snapshot by
 * its id.
 */
#include "displayed_month.h"
#include "planner_context.h"

#include "record_builders.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// ---- month helpers ---------------------------------------------------------

struct PlanMonthCase {
    const char *name;
    QString text;
    QDate expected; // invalid: falls back to the Store's month
};

// GoogleTest finds this by argument lookup and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const PlanMonthCase &c, std::ostream *out) { *out << c.name; }

class PlanMonth : public ::testing::TestWithParam<PlanMonthCase> {};

TEST_P(PlanMonth, ReadsExactlyTwoNumbersElseFallsBackToTheStoreMonth)
{
    // No case's text names July 2031, so a fallback cannot be mistaken for a month that was read
    // from the plan.
    const QDate storeMonth(2031, 7, 1);
    const QDate expected = GetParam().expected.isValid() ? GetParam().expected : storeMonth;
    EXPECT_EQ(displayedMonth(planFor(GetParam().text), storeMonth), expected);
}

// Pieces between hyphens that are empty or not numbers are dropped before counting. "2026-May-05"
// leaves 2026 and 5 and is accepted, while "2026-05-01" leaves three numbers and falls back. Two
// numbers must still form a real date, which rules out month 13 and year 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanMonth,
    ::testing::Values(PlanMonthCase{"ZeroPadded", QStringLiteral("2026-05"), QDate(2026, 5, 1)},
                      PlanMonthCase{"Unpadded", QStringLiteral("2026-5"), QDate(2026, 5, 1)},
                      PlanMonthCase{"EmptyPiecesDropped", QStringLiteral("2026--05-"), QDate(2026, 5, 1)},
                      PlanMonthCase{"WordPieceDropped", QStringLiteral("2026-May-05"), QDate(2026, 5, 1)},
                      PlanMonthCase{"FullDate", QStringLiteral("2026-05-01"), QDate()},
                      PlanMonthCase{"Words", QStringLiteral("May 2026"), QDate()},
                      PlanMonthCase{"Empty", QString(), QDate()},
                      PlanMonthCase{"MonthThirteen", QStringLiteral("2026-13"), QDate()},
                      PlanMonthCase{"YearZero", QStringLiteral("0-05"), QDate()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DisplayedMonth, WithoutAPlanIsTheStoreMonth)
{
    EXPECT_EQ(displayedMonth(std::nullopt, QDate(2026, 3, 1)), QDate(2026, 3, 1));
}

TEST(PeriodRelation, ComparesMonthKeysAcrossAYearEnd)
{
    const QDate january2026(2026, 1, 1);
    // The month number alone would put December after January, so the year has to weigh first.
    EXPECT_EQ(periodRelation(QDate(2025, 12, 1), january2026), -1);
    EXPECT_EQ(periodRelation(QDate(2026, 1, 1), presentMonth(QDate(2026, 1, 31))), 0);
    EXPECT_EQ(periodRelation(QDate(2026, 2, 1), january2026), 1);
    EXPECT_EQ(periodDetail(-1),
              QStringLiteral("Paid figures are recorded entries. Due amounts are plans; missing statements may leave gaps."));
}

TEST(MonthsToPresent, CountsWholeMonthsFromTheStoreMonth)
{
    EXPECT_EQ(monthsToPresent(QDate(2026, 1, 1), QDate(2026, 1, 1)), 0);
    // One year on and nine months back: 12 - 9 = 3.
    EXPECT_EQ(monthsToPresent(QDate(2025, 11, 1), QDate(2026, 2, 1)), 3);
    // A store month ahead of the present gives a negative count: -12 - 2 = -14.
    EXPECT_EQ(monthsToPresent(QDate(2027, 4, 1), QDate(2026, 2, 1)), -14);
    // An invalid store month gives no steps.
    EXPECT_EQ(monthsToPresent(QDate(), QDate(2026, 2, 1)), 0);
}

// ---- opening a record by id ------------------------------------------------

TEST(RecordWithId, FindsTheFirstMatchDeletedOnesIncluded)
{
    Item noId = itemOf(QStringLiteral("bill"));
    Item deleted = deletedBill();
    deleted.name = QStringLiteral("Old gym");
    Item duplicate = itemOf(QStringLiteral("income"), 4);
    // Order matters here: the deleted record stands before the later one with id 4, and the first
    // match has to win.
    const Snapshot snapshot = snapshotWith({noId, deleted, duplicate});

    const std::optional<Item> found = recordWithId(snapshot, 4);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, QStringLiteral("Old gym"));
    EXPECT_FALSE(recordWithId(snapshot, 99).has_value());
    EXPECT_FALSE(recordWithId(std::nullopt, 4).has_value());
}

} // namespace
