/*
 * Checks the month wheel from the bottom up: first the plain functions that place, name and gate a
 * slot and turn a drag distance into a step, then the widget itself. Slots are counted from the
 * middle, with 0 for the displayed month, negative numbers for earlier months and positive ones
 * for later. In the widget tests a MonthHost records the requested moves and feeds the resulting
 * month back, so a turn is a round trip from wheel to host to wheel. Animation speed and reduced
 * motion are shared settings, which the fixture puts back after each test.
 */
#include "focus_ring_table.h"
#include "event_waits.h"
#include "month_host.h"
#include "month_wheel.h"
#include "month_wheel_slots.h"
#include "motion.h"
#include "qt_print.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// The wheel's day before a host sets the displayed month.
const QDate today(2026, 12, 14);

// p is the slot's distance from the middle and may be a fraction while the wheel turns.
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
    // The small tolerance allows for binary rounding in sums such as 1 - 0.19.
    EXPECT_NEAR(look.scale, want.scale, 1e-9);
    EXPECT_NEAR(look.rotationDegrees, want.rotationDegrees, 1e-9);
    EXPECT_NEAR(look.dx, want.dx, 1e-9);
    EXPECT_NEAR(look.dy, want.dy, 1e-9);
    EXPECT_NEAR(look.opacity, want.opacity, 1e-9);
    EXPECT_NEAR(look.fontPixelSize, want.fontPixelSize, 1e-9);
    EXPECT_NEAR(look.z, want.z, 1e-9);
}

// The rows fit simple steps per slot of distance: scale drops by 0.19 to a floor of 0.62, opacity
// by 0.48 to a floor of 0, and the font by 5 pixels from 24 to a floor of 17. Compact fonts drop
// by 10 from 34 to a floor of 22. At p = 0.5 this gives 0.905, 0.76 and 21.5. Rotation and dx keep
// their sign, while dy depends on the distance alone.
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
    // Two months before February 2000 is December 1999, which is out of range and leaves the slot
    // empty.
    EXPECT_EQ(wheelSlotMonth(february2000, -2), std::nullopt);
    const QDate january2000(2000, 1, 1);
    EXPECT_EQ(wheelSlotMonth(january2000, -1), std::nullopt);
    EXPECT_EQ(wheelSlotMonth(january2000, 2), QDate(2000, 3, 1));
}

// The anchor is the displayed month. From December 2026, one step forward is January 2027 and
// needs its year, while two steps back is October 2026 and does not. Dereferencing is fine because
// these months are all after 1999.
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
    // The second argument blocks even a neighbour that would otherwise take the click.
    EXPECT_FALSE(wheelSlotTakesClicks(1, true));
    EXPECT_EQ(wheelSlotAccessibleName(0, QDate(2026, 3, 1)), QStringLiteral("Choose month, March 2026"));
    EXPECT_EQ(wheelSlotAccessibleName(-1, QDate(2026, 2, 1)), QStringLiteral("Previous month, February 2026"));
    EXPECT_EQ(wheelSlotAccessibleName(1, QDate(2026, 4, 1)), QStringLiteral("Next month, April 2026"));
}

// The sign flips between pixels and months: a drag of -26 pixels gives +1. The limit itself does
// not count, so 25 pixels in either direction gives 0.
TEST(WheelDrag, TurnsOnlyPastTwentyFivePixels)
{
    EXPECT_EQ(wheelDragStep(true, -26), 1) << "leftward goes to the next month";
    EXPECT_EQ(wheelDragStep(true, 26), -1);
    EXPECT_EQ(wheelDragStep(true, -25), 0);
    EXPECT_EQ(wheelDragStep(true, 25), 0);
    EXPECT_EQ(wheelDragStep(false, -80), 0) << "a drag that never started does nothing";
}

class MonthWheelTest : public testing::Test {
protected:
    // A small scale keeps the turn animated, so turning() can still be observed, but makes it
    // finish soon.
    void SetUp() override { setAnimationTimeScale(0.02); }
    // Both settings outlive the wheel, so without this reset they would carry over into later
    // tests.
    void TearDown() override
    {
        setAnimationTimeScale(1.0);
        setReduceMotion(false);
    }

    static void click(MonthWheel &wheel, int k)
    {
        QTest::mouseClick(&wheel, Qt::LeftButton, {}, wheel.slotRect(k).center().toPoint());
    }

    // The halfway move is what starts the drag, since a drag that has not started gives no step.
    // The release then sets the full distance, so dx is the number the 25 pixel limit is tested
    // against.
    static void drag(MonthWheel &wheel, int dx)
    {
        const QPoint start(245, 38);
        QTest::mousePress(&wheel, Qt::LeftButton, {}, start);
        QTest::mouseMove(&wheel, start + QPoint(dx / 2, 0));
        QTest::mouseRelease(&wheel, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }
};

TEST_F(MonthWheelTest, ClickingTheRightNeighbourTurnsOnceAfterTheRoll)
{
    MonthWheel wheel(today, true);
    MonthHost host(wheel, QDate(2026, 12, 1));
    wheel.show();
    click(wheel, 1);
    EXPECT_TRUE(wheel.turning());
    // Input during a turn is dropped and not queued, which is why the host sees a single move
    // below.
    click(wheel, 1); // ignored mid-turn
    wheel.spin(-1);  // ignored too
    ASSERT_TRUE(waitUntil([&] { return !wheel.turning(); }));
    EXPECT_EQ(host.moves, (std::vector<int>{1}));
    EXPECT_EQ(wheel.anchor(), QDate(2027, 1, 1));
    EXPECT_EQ(wheel.phase(), 0);
}

TEST_F(MonthWheelTest, MiddleChoosesOuterSlotsIgnoreClicks)
{
    MonthWheel wheel(today, true);
    MonthHost host(wheel, QDate(2026, 6, 1));
    // The middle slot asks for the chooser through this signal and leaves the month as it is.
    QSignalSpy choose(&wheel, &MonthWheel::chooseMonth);
    wheel.show();
    click(wheel, 0);
    EXPECT_EQ(choose.count(), 1);
    EXPECT_FALSE(wheel.turning());
    // Far left, where only the outer slot is drawn.
    QTest::mouseClick(&wheel, Qt::LeftButton, {}, QPoint(8, 40));
    EXPECT_FALSE(wheel.turning());
    EXPECT_TRUE(host.moves.empty());
}

TEST_F(MonthWheelTest, DragsTurnOnlyWhenLongEnough)
{
    setReduceMotion(true); // turns happen at once
    MonthWheel wheel(today, true);
    MonthHost host(wheel, QDate(2026, 6, 1));
    wheel.show();
    drag(wheel, -25);
    drag(wheel, 15);
    EXPECT_TRUE(host.moves.empty());
    // One pixel past the limit is enough. The two drags give +1 and then -1, so the wheel ends on
    // June again.
    drag(wheel, -26);
    drag(wheel, 40);
    EXPECT_EQ(host.moves, (std::vector<int>{1, -1}));
    EXPECT_EQ(wheel.anchor(), QDate(2026, 6, 1));
}

TEST_F(MonthWheelTest, January2000RefusesToGoBack)
{
    setReduceMotion(true);
    MonthWheel wheel(today, true);
    MonthHost host(wheel, QDate(2000, 1, 1));
    wheel.show();
    // Sixty pixels is well past the drag limit, so it is the January 2000 boundary that stops this
    // turn.
    drag(wheel, 60);
    wheel.spin(-1);
    EXPECT_TRUE(host.moves.empty());
    // Slots for December and November 1999 have no month, and their rectangles are empty.
    EXPECT_TRUE(wheel.slotRect(-1).isEmpty());
    EXPECT_TRUE(wheel.slotRect(-2).isEmpty());
    EXPECT_FALSE(wheel.slotRect(1).isEmpty());
}

TEST_F(MonthWheelTest, RefusedMoveJumpsBackAndOutsideChangesRecentre)
{
    MonthWheel wheel(today, true);
    MonthHost host(wheel, QDate(2026, 6, 1));
    host.refuse = true; // the Store is still loading another change
    wheel.show();
    wheel.spin(1);
    ASSERT_TRUE(waitUntil([&] { return !wheel.turning(); }));
    // The host is asked even though it refuses. The wheel learns the outcome from the host's
    // month, which is still June.
    EXPECT_EQ(host.moves, (std::vector<int>{1}));
    EXPECT_EQ(wheel.anchor(), QDate(2026, 6, 1));

    // A change made elsewhere mid-turn waits for the turn's end.
    host.refuse = false;
    wheel.spin(1);
    // The host now holds February 2030 while the wheel still shows June 2026. When the turn ends
    // its one step is added to the host's month, giving March 2030 and not July 2026.
    host.set(QDate(2030, 2, 1));
    EXPECT_EQ(wheel.anchor(), QDate(2026, 6, 1));
    ASSERT_TRUE(waitUntil([&] { return !wheel.turning(); }));
    EXPECT_EQ(wheel.anchor(), QDate(2030, 3, 1)) << "the move applies on top of the outside change";
    // With no turn running, an outside change is taken over at once.
    host.set(QDate(2031, 1, 1));
    EXPECT_EQ(wheel.anchor(), QDate(2031, 1, 1));
}

TEST_F(MonthWheelTest, AssistiveTechnologyNamesTheMonthsAndTurnsTheWheel)
{
    setReduceMotion(true);
    MonthWheel wheel(today, true);
    MonthHost host(wheel, QDate(2026, 1, 1));
    wheel.show();
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(&wheel);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Value), QStringLiteral("January 2026"));
    // The middle month and its two neighbours are exposed, in the order previous, middle, next.
    // The outer slots are left out.
    ASSERT_EQ(access->childCount(), 3);
    QStringList names;
    for (int i = 0; i < access->childCount(); ++i)
        names.append(access->child(i)->text(QAccessible::Name));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Previous month, December 2025"),
                                  QStringLiteral("Choose month, January 2026"),
                                  QStringLiteral("Next month, February 2026")}));

    QAccessibleActionInterface *actions = access->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    // Increase means the next month. From January 2026 the steps +1, -1 and -1 end on December
    // 2025.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(host.moves, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(access->child(1)->text(QAccessible::Name), QStringLiteral("Choose month, December 2025"))
        << "the names follow the turns";

    QSignalSpy choose(&wheel, &MonthWheel::chooseMonth);
    // Pressing the middle child sends the same signal as clicking the middle slot.
    access->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(choose.count(), 1);
}

TEST_F(MonthWheelTest, January2000OffersNoEarlierMonthToAssistiveTechnology)
{
    setReduceMotion(true);
    MonthWheel wheel(today, true);
    MonthHost host(wheel, QDate(2000, 1, 1));
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(&wheel);
    // The child for the earlier month still exists at index 0, but it is disabled and has no name.
    EXPECT_TRUE(access->child(0)->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(access->child(0)->state().disabled);
    access->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_TRUE(host.moves.empty());
}

// Adds the wheel to the shared focus ring tests. The factory makes a fresh wheel on each call.
INSTANTIATE_TEST_SUITE_P(
    PanelControls, FocusRing,
    testing::Values(RingCase{"MonthWheel", Surface::Light, Surface::Light, [] { return new MonthWheel(today, true); }}),
    [](const testing::TestParamInfo<RingCase> &info) { return std::string(info.param.name); });

} // namespace
