/*
 * Pins down which parts of the planner page show for a given state. The tests pass literal values
 * to plannerColumn and read flags from the struct it returns, so they need no widgets and can run
 * in any order.
 */
#include "planner_column.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

TEST(PlannerColumn, FailedStartShowsOnlyTheErrorLine)
{
    const PlannerColumn c = plannerColumn(false, QStringLiteral("Could not load your figures."), false, false, false, 0);
    EXPECT_TRUE(c.errorLine);
    EXPECT_FALSE(c.reconnectingLine);
    EXPECT_FALSE(c.loadingIndicator);
    EXPECT_FALSE(c.planner);
}

TEST(PlannerColumn, ReconnectingHidesTheError)
{
    // The error text is deliberately not empty, so only the reconnecting flag can be what hides
    // the error line.
    const PlannerColumn c = plannerColumn(true, QStringLiteral("x"), false, true, false, 0);
    EXPECT_TRUE(c.reconnectingLine);
    EXPECT_FALSE(c.errorLine);
}

TEST(PlannerColumn, LoadingHidesAnEarlierPlan)
{
    const PlannerColumn c = plannerColumn(false, QString(), true, true, true, 0);
    EXPECT_TRUE(c.loadingIndicator);
    EXPECT_FALSE(c.planner);
    EXPECT_FALSE(c.importBanner);
}

TEST(PlannerColumn, HouseholdAnswerOnlyFromTheCurrentMonthOnAndBannerWithTransactions)
{
    // The last argument counts months from the current one: -1 hides the answer, 0 and 1 show it.
    EXPECT_FALSE(plannerColumn(false, QString(), false, true, false, -1).householdAnswer);
    EXPECT_TRUE(plannerColumn(false, QString(), false, true, false, 0).householdAnswer);
    EXPECT_TRUE(plannerColumn(false, QString(), false, true, false, 1).householdAnswer);
    EXPECT_FALSE(plannerColumn(false, QString(), false, true, false, 0).importBanner);
    EXPECT_TRUE(plannerColumn(false, QString(), false, true, true, 0).importBanner);
}

} // namespace
