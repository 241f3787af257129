/*
 * Checks how transactions are narrowed to one calendar month and summed, on snapshots built in
 * memory. Amounts are signed, with payments negative, while the sums of money going out are
 * reported as positive figures. An absent snapshot behaves like one without transactions.
 */
#include "month_records.h"

#include "record_builders.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

TEST(MonthRecords, TakeOnlyDatesOfThatMonth)
{
    const Snapshot snapshot = snapshotWith({}, {transaction(QStringLiteral("2026-03-31"), -100),
                                                transaction(QStringLiteral("2026-04-01"), -200),
                                                transaction(QStringLiteral("2026-03-01"), 300)});
    // The 17th only picks the month. March 31 and March 1 both belong to it, and they come back in
    // the snapshot's order, not sorted by date.
    const std::vector<Transaction> march = monthRecords(snapshot, QDate(2026, 3, 17));
    ASSERT_EQ(march.size(), 2u);
    EXPECT_EQ(march[0].date, QStringLiteral("2026-03-31"));
    EXPECT_EQ(march[1].date, QStringLiteral("2026-03-01"));
    EXPECT_TRUE(monthRecords(std::nullopt, QDate(2026, 3, 1)).empty());
}

TEST(MoneyFlow, SplitsInAndOutAndIgnoresZero)
{
    const MoneyFlow flow = moneyFlow({transaction(QStringLiteral("2026-03-02"), 1500),
                                      transaction(QStringLiteral("2026-03-03"), -400),
                                      transaction(QStringLiteral("2026-03-04"), 0),
                                      transaction(QStringLiteral("2026-03-05"), -100)});
    EXPECT_EQ(flow.moneyIn, 1500);
    // 400 + 100, with the sign turned. The zero amount adds to neither side.
    EXPECT_EQ(flow.moneyOut, 500);
}

TEST(EverydaySpending, CountsOnlyUnmatchedPaymentsOfTheDisplayedMonth)
{
    const Snapshot snapshot = snapshotWith({}, {
        transaction(QStringLiteral("2026-03-02"), -1250),       // counts
        transaction(QStringLiteral("2026-03-03"), -800, 17),    // matched to a bill
        transaction(QStringLiteral("2026-03-04"), 900),         // a refund
        transaction(QStringLiteral("2026-04-01"), -300),        // another month
        transaction(QStringLiteral("2026-03-31"), -50),         // counts
    });
    const EverydaySpending spending = everydaySpending(snapshot, QDate(2026, 3, 1));
    EXPECT_EQ(spending.count, 2);
    // 1250 + 50. The matched 800, the refund and the April payment stay out of both the total and
    // the count.
    EXPECT_EQ(spending.total, 1300);
    EXPECT_EQ(everydaySpending(std::nullopt, QDate(2026, 3, 1)).count, 0);
    EXPECT_EQ(everydayCountText(1), QStringLiteral("1 payment"));
    // The number is written without a thousands separator.
    EXPECT_EQ(everydayCountText(12345), QStringLiteral("12345 payments"));
}

} // namespace
