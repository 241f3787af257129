/*
 * Checks the signed count of whole months between two dates and the January 2000 floor; invalid
 * dates count as 0 and are not allowed.
 */
#include "month_bounds.h"
#include "qt_print.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

TEST(MonthBounds, WholeMonthsAndTheJanuary2000Floor)
{
    EXPECT_EQ(monthsBetween(QDate(2026, 5, 1), QDate(2024, 5, 1)), -24);
    EXPECT_EQ(monthsBetween(QDate(2026, 5, 1), QDate(2026, 5, 1)), 0);
    // From 20 January to 10 February no full month has passed, hence 0.
    EXPECT_EQ(monthsBetween(QDate(2026, 1, 20), QDate(2026, 2, 10)), 0);
    EXPECT_EQ(monthsBetween(QDate(2026, 12, 1), QDate(2027, 2, 1)), 2);
    EXPECT_EQ(monthsBetween(QDate(), QDate(2027, 2, 1)), 0);
    EXPECT_TRUE(monthAllowed(QDate(2000, 1, 1)));
    EXPECT_FALSE(monthAllowed(QDate(1999, 12, 1)));
    EXPECT_FALSE(monthAllowed(QDate()));
}

} // namespace
