#include "month_bounds.h"
#include "month_wheel_slots.h"
#include "period_months.h"
#include "qt_print.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

struct LookCase {
    const char *name;
    double p;
    bool compact;
    WheelSlotLook expected;
};

class WheelSlotLookTable : public testing::TestWithParam<LookCase> {};

TEST_P(WheelSlotLookTable, FollowsTheDepthFormulas)
{
    const WheelSlotLook look = wheelSlotLook(GetParam().p, GetParam().compact);
    const WheelSlotLook &want = GetParam().expected;
    EXPECT_NEAR(look.scale, want.scale, 1e-9);
    EXPECT_NEAR(look.rotationDegrees, want.rotationDegrees, 1e-9);
    EXPECT_NEAR(look.dx, want.dx, 1e-9);
    EXPECT_NEAR(look.dy, want.dy, 1e-9);
    EXPECT_NEAR(look.opacity, want.opacity, 1e-9);
    EXPECT_NEAR(look.fontPixelSize, want.fontPixelSize, 1e-9);
    EXPECT_NEAR(look.z, want.z, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, WheelSlotLookTable,
    testing::Values(LookCase{"centre", 0, false, {1.0, 0, 0, 0, 1.0, 24, 4}},
                    LookCase{"right_neighbour", 1, false, {0.81, -32, 155, 4, 0.52, 19, 3}},
                    LookCase{"left_neighbour", -1, false, {0.81, 32, -155, 4, 0.52, 19, 3}},
                    // Scale, opacity and the compact font size reach their floors.
                    LookCase{"outer_right", 2, false, {0.62, -64, 310, 8, 0.04, 17, 2}},
                    LookCase{"outer_left_compact", -2, true, {0.62, 64, -310, 8, 0.04, 22, 2}},
                    LookCase{"centre_compact", 0, true, {1.0, 0, 0, 0, 1.0, 34, 4}},
                    LookCase{"neighbour_compact", 1, true, {0.81, -32, 155, 4, 0.52, 24, 3}},
                    // Mid-turn, a slot half way out; far out, opacity stops at 0.
                    LookCase{"half_turn", 0.5, false, {0.905, -16, 77.5, 2, 0.76, 21.5, 3.5}},
                    LookCase{"beyond_edge", 3, false, {0.62, -96, 465, 12, 0, 17, 1}}),
    [](const testing::TestParamInfo<LookCase> &info) { return std::string(info.param.name); });

TEST(WheelSlotMonth, MonthsBeforeJanuary2000AreEmpty)
{
    const QDate february2000(2000, 2, 1);
    EXPECT_EQ(wheelSlotMonth(february2000, -1), QDate(2000, 1, 1));
    EXPECT_EQ(wheelSlotMonth(february2000, -2), std::nullopt);
    const QDate january2000(2000, 1, 1);
    EXPECT_EQ(wheelSlotMonth(january2000, -1), std::nullopt);
    EXPECT_EQ(wheelSlotMonth(january2000, 2), QDate(2000, 3, 1));
}

TEST(WheelSlot, YearShownOnlyWhenItDiffersFromTheAnchor)
{
    const QDate december2026(2026, 12, 1);
    EXPECT_FALSE(wheelSlotShowsYear(*wheelSlotMonth(december2026, -2), december2026));
    EXPECT_FALSE(wheelSlotShowsYear(*wheelSlotMonth(december2026, 0), december2026));
    EXPECT_TRUE(wheelSlotShowsYear(*wheelSlotMonth(december2026, 1), december2026));
    EXPECT_TRUE(wheelSlotShowsYear(*wheelSlotMonth(december2026, 2), december2026));
}

TEST(WheelSlot, ClicksAndAccessibleNames)
{
    EXPECT_TRUE(wheelSlotTakesClicks(0, false));
    EXPECT_TRUE(wheelSlotTakesClicks(-1, false));
    EXPECT_FALSE(wheelSlotTakesClicks(2, false));
    EXPECT_FALSE(wheelSlotTakesClicks(1, true));
    EXPECT_EQ(wheelSlotAccessibleName(0, QDate(2026, 3, 1)), QStringLiteral("Choose month, March 2026"));
    EXPECT_EQ(wheelSlotAccessibleName(-1, QDate(2026, 2, 1)), QStringLiteral("Previous month, February 2026"));
    EXPECT_EQ(wheelSlotAccessibleName(1, QDate(2026, 4, 1)), QStringLiteral("Next month, April 2026"));
}

TEST(WheelDrag, TurnsOnlyPastTwentyFivePixels)
{
    EXPECT_EQ(wheelDragStep(true, -26), 1) << "leftward goes to the next month";
    EXPECT_EQ(wheelDragStep(true, 26), -1);
    EXPECT_EQ(wheelDragStep(true, -25), 0);
    EXPECT_EQ(wheelDragStep(true, 25), 0);
    EXPECT_EQ(wheelDragStep(false, -80), 0) << "a drag that never started does nothing";
}

struct ShownCase {
    const char *name;
    std::optional<QString> plan;
    QDate displayed;
    QDate expected;
};

class ShownMonthTable : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownMonthTable, PlanMonthWinsOverDisplayedMonth)
{
    EXPECT_EQ(shownMonth(GetParam().plan, GetParam().displayed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, ShownMonthTable,
    testing::Values(ShownCase{"no_plan", std::nullopt, QDate(2026, 4, 1), QDate(2026, 4, 1)},
                    // While April loads, March's plan is still on screen.
                    ShownCase{"plan_lags_a_change", QStringLiteral("2026-03"), QDate(2026, 4, 1), QDate(2026, 3, 1)},
                    ShownCase{"no_number", QStringLiteral("soon"), QDate(2026, 4, 1), QDate(2026, 1, 1)},
                    // One number is both the year and the month: month 2030 of 2030
                    // rolls over 169 years, as the lenient calendar does.
                    ShownCase{"one_number", QStringLiteral("2030"), QDate(2026, 4, 1), QDate(2199, 2, 1)},
                    ShownCase{"month_thirteen_rolls_over", QStringLiteral("2026-13"), QDate(2026, 4, 1),
                              QDate(2027, 1, 1)},
                    ShownCase{"month_zero_rolls_back", QStringLiteral("2026-00"), QDate(2026, 4, 1),
                              QDate(2025, 12, 1)},
                    ShownCase{"first_and_last_numbers", QStringLiteral("2026-x-07"), QDate(2026, 4, 1),
                              QDate(2026, 7, 1)},
                    ShownCase{"out_of_range_falls_back", QStringLiteral("99999999999-01"), QDate(2026, 4, 1),
                              QDate(2026, 4, 1)}),
    [](const testing::TestParamInfo<ShownCase> &info) { return std::string(info.param.name); });

TEST(NavigatorYears, RunFrom2000ToAtLeast2031)
{
    const auto march2026 = navigatorYears(2026);
    EXPECT_EQ(march2026.front(), 2000);
    EXPECT_EQ(march2026.back(), 2031);
    EXPECT_EQ(navigatorYears(2035).back(), 2037);
}

TEST(NavigatorLabels, StepButtonsNameTheirTarget)
{
    EXPECT_EQ(navigatorStepAccessibleName(-1, QDate(1999, 12, 1)), QStringLiteral("Previous month, December 1999"));
    EXPECT_EQ(navigatorStepAccessibleName(1, QDate(2000, 2, 1)), QStringLiteral("Next month, February 2000"));
    EXPECT_EQ(shortMonthName(QDate(1999, 12, 1)), QStringLiteral("Dec"));
}

TEST(MonthBounds, WholeMonthsAndTheJanuary2000Floor)
{
    EXPECT_EQ(monthsBetween(QDate(2026, 5, 1), QDate(2024, 5, 1)), -24);
    EXPECT_EQ(monthsBetween(QDate(2026, 5, 1), QDate(2026, 5, 1)), 0);
    EXPECT_EQ(monthsBetween(QDate(2026, 1, 20), QDate(2026, 2, 10)), 0);
    EXPECT_EQ(monthsBetween(QDate(2026, 12, 1), QDate(2027, 2, 1)), 2);
    EXPECT_EQ(monthsBetween(QDate(), QDate(2027, 2, 1)), 0);
    EXPECT_TRUE(monthAllowed(QDate(2000, 1, 1)));
    EXPECT_FALSE(monthAllowed(QDate(1999, 12, 1)));
    EXPECT_FALSE(monthAllowed(QDate()));
}

} // namespace
