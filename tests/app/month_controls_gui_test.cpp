/*
 * Tests the two month controls, PeriodNavigator and MonthWheel, through clicks, drags and
 * accessibility actions. Neither control is taken to own the month: it emits moveRequested with a
 * signed number of months, and MonthHost records that number and sets the new month back into the
 * control. Tests therefore compare the recorded moves with what the control shows afterwards.
 * Wheel turns are animated, so those tests either wait for turning() to end or reduce motion to
 * get the result at once.
 */
#include "month_wheel.h"
#include "motion.h"
#include "period_navigator.h"
#include "qt_print.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QScrollBar>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the Store's month: accepts moves unless told to refuse, and
// mirrors the new month into the control at once, as the Store publishes it.
template <typename Control>
struct MonthHost {
    Control &control;
    QDate month;
    bool refuse = false;
    // Requested moves in order of arrival, refused ones included.
    std::vector<int> moves;

    MonthHost(Control &c, QDate start) : control(c), month(start)
    {
        set(start);
        // The lambda keeps this, so the host has to stay where it was built for as long as the
        // control can emit.
        QObject::connect(&control, &Control::moveRequested, &control, [this](int n) {
            moves.push_back(n);
            // A refused move is recorded but nothing is set back, so the control hears no answer
            // at all.
            if (!refuse)
                set(month.addMonths(n));
        });
    }

    // Also called directly by tests to play a month change that did not come from the control.
    void set(QDate m)
    {
        month = m;
        // The controls name their setters differently; the choice is made at compile time, so the
        // branch for the other type is not instantiated.
        if constexpr (std::is_same_v<Control, MonthWheel>)
            control.setMonth(m);
        else
            control.setDisplayedMonth(m);
    }
};

// Returns null when no child has that name.
QAbstractButton *button(QWidget &parent, const char *name)
{
    return parent.findChild<QAbstractButton *>(QString::fromLatin1(name));
}

TEST(PeriodNavigator, January2000CannotGoBack)
{
    PeriodNavigator navigator(true);
    navigator.setDisplayedMonth(QDate(2000, 1, 1));
    QAbstractButton *previous = button(navigator, "previousMonthButton");
    // The step back is disabled at the lower limit, yet its label and accessible name still give
    // December 1999.
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_EQ(previous->text(), QStringLiteral("Dec"));
    EXPECT_EQ(previous->accessibleName(), QStringLiteral("Previous month, December 1999"));
    EXPECT_TRUE(button(navigator, "nextMonthButton")->isEnabled());
    EXPECT_EQ(button(navigator, "monthButton")->text(), QStringLiteral("January 2000"));
}

TEST(PeriodNavigator, StepsMoveAndEverythingWaitsWhileAMonthLoads)
{
    PeriodNavigator navigator;
    MonthHost host(navigator, QDate(2026, 3, 1));
    navigator.show();
    QTest::mouseClick(button(navigator, "nextMonthButton"), Qt::LeftButton);
    QTest::mouseClick(button(navigator, "previousMonthButton"), Qt::LeftButton);
    // The host applied the first step, so the second starts from April 2026 and returns to March.
    EXPECT_EQ(host.moves, (std::vector<int>{1, -1}));

    // While a month loads, the two steps and the chooser's button are all blocked; clearing the
    // flag brings them back.
    navigator.setChangingMonth(true);
    for (const char *name : {"previousMonthButton", "monthButton", "nextMonthButton"})
        EXPECT_FALSE(button(navigator, name)->isEnabled()) << name;
    navigator.setChangingMonth(false);
    EXPECT_TRUE(button(navigator, "monthButton")->isEnabled());
}

TEST(PeriodNavigator, ShowsThePlansMonthWhileAChangeLoads)
{
    PeriodNavigator navigator;
    navigator.setDisplayedMonth(QDate(2026, 4, 1));
    // The plan's month overrides the displayed April, and the neighbours count from it: March in
    // the middle makes the next label "Apr".
    navigator.setPlanMonth(QStringLiteral("2026-03"));
    EXPECT_EQ(button(navigator, "monthButton")->text(), QStringLiteral("March 2026"));
    EXPECT_EQ(button(navigator, "nextMonthButton")->text(), QStringLiteral("Apr"));
}

TEST(PeriodNavigator, ChooserPicksAMonthOfAnotherYear)
{
    PeriodNavigator navigator;
    MonthHost host(navigator, QDate(2026, 5, 1));
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    QTest::mouseClick(button(navigator, "monthButton"), Qt::LeftButton);
    QWidget *chooser = navigator.chooser();
    ASSERT_NE(chooser, nullptr);
    auto *years = chooser->findChild<QComboBox *>(QStringLiteral("yearPicker"));
    EXPECT_EQ(years->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(years->itemText(0), QStringLiteral("2000"));
    EXPECT_EQ(years->itemText(years->count() - 1), QStringLiteral("2031"));
    // Cells are numbered from 1, so cell 5 is May, the displayed month.
    EXPECT_TRUE(button(*chooser, "monthCell5")->property("marked").toBool());

    // Another year in the list moves nothing yet; it only clears the mark, which needs both year
    // and month to match.
    years->setCurrentIndex(years->findText(QStringLiteral("2024")));
    for (int m = 1; m <= 12; ++m)
        EXPECT_FALSE(button(*chooser, qPrintable(QStringLiteral("monthCell%1").arg(m)))->property("marked").toBool());
    QTest::mouseClick(button(*chooser, "monthCell5"), Qt::LeftButton);
    // May 2026 to May 2024 is two years of twelve months back, sent as a single move of -24.
    EXPECT_EQ(host.moves, (std::vector<int>{-24}));
    // The chooser may go a little after the click, so its absence is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return navigator.chooser() == nullptr; }));
}

TEST(PeriodNavigator, YearListShowsAtMostADozenRowsAndScrolls)
{
    PeriodNavigator navigator;
    navigator.setDisplayedMonth(QDate(2026, 3, 1));
    navigator.show();
    QTest::mouseClick(button(navigator, "monthButton"), Qt::LeftButton);
    ASSERT_NE(navigator.chooser(), nullptr);
    auto *years = navigator.chooser()->findChild<QComboBox *>(QStringLiteral("yearPicker"));
    ASSERT_NE(years, nullptr);
    // With a dozen years or fewer there would be nothing to scroll and the checks below would
    // prove nothing.
    ASSERT_GT(years->count(), 12);
    years->showPopup();
    QAbstractItemView *list = years->view();
    const int row = list->sizeHintForRow(0);
    // Two pixels of slack are allowed over twelve rows; a scroll bar maximum above 0 shows that
    // further rows exist out of view.
    EXPECT_LE(list->viewport()->height(), 12 * row + 2) << "rows of " << row << " pixels";
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    years->hidePopup();
}

TEST(PeriodNavigator, ThisMonthMovesBackToThePresent)
{
    PeriodNavigator navigator;
    // The day does not count: from March 2027 back to December 2026 is -3.
    navigator.setPresentMonth(QDate(2026, 12, 14));
    MonthHost host(navigator, QDate(2027, 3, 1));
    navigator.show();
    QTest::mouseClick(button(navigator, "monthButton"), Qt::LeftButton);
    QTest::mouseClick(button(*navigator.chooser(), "thisMonthButton"), Qt::LeftButton);
    QTest::mouseClick(button(navigator, "monthButton"), Qt::LeftButton);
    QTest::mouseClick(button(*navigator.chooser(), "thisMonthButton"), Qt::LeftButton);
    // The second press happens in the present month already and still asks for a move, of 0.
    EXPECT_EQ(host.moves, (std::vector<int>{-3, 0}));
}

// Shortens the wheel's roll and puts both global motion settings back afterwards, so a test that
// reduces motion does not affect later ones.
class MonthWheelTest : public testing::Test {
protected:
    void SetUp() override { setAnimationTimeScale(0.02); }
    void TearDown() override
    {
        setAnimationTimeScale(1.0);
        setReduceMotion(false);
    }

    // Slot 0 is the middle month, 1 the next and -1 the previous; the slot must be drawn, since an
    // absent one has an empty rectangle.
    static void click(MonthWheel &wheel, int k)
    {
        QTest::mouseClick(&wheel, Qt::LeftButton, {}, wheel.slotRect(k).center().toPoint());
    }

    // Presses at a fixed point, moves halfway and releases at the full distance. A negative dx
    // drags to the left, which asks for the next month.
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
    MonthWheel wheel(true);
    MonthHost host(wheel, QDate(2026, 12, 1));
    wheel.show();
    click(wheel, 1);
    EXPECT_TRUE(wheel.turning());
    click(wheel, 1); // ignored mid-turn
    wheel.spin(-1);  // ignored too
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wheel.turning(); }));
    // Three inputs give one move, because a turn under way drops further clicks and spins instead
    // of queueing them.
    EXPECT_EQ(host.moves, (std::vector<int>{1}));
    // The turn crosses the year's end, and a phase of 0 means the wheel rests squarely on its new
    // month.
    EXPECT_EQ(wheel.anchor(), QDate(2027, 1, 1));
    EXPECT_EQ(wheel.phase(), 0);
}

TEST_F(MonthWheelTest, MiddleChoosesOuterSlotsIgnoreClicks)
{
    MonthWheel wheel(true);
    MonthHost host(wheel, QDate(2026, 6, 1));
    QSignalSpy choose(&wheel, &MonthWheel::chooseMonth);
    wheel.show();
    // A click on the middle slot asks for the chooser and must not start a turn.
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
    MonthWheel wheel(true);
    MonthHost host(wheel, QDate(2026, 6, 1));
    wheel.show();
    // Pins the threshold: 25 pixels to the left fall short while 26 turn. To the right, 15 fall
    // short and 40 turn.
    drag(wheel, -25);
    drag(wheel, 15);
    EXPECT_TRUE(host.moves.empty());
    drag(wheel, -26);
    drag(wheel, 40);
    EXPECT_EQ(host.moves, (std::vector<int>{1, -1}));
    // One turn forward and one back cancel out, so the wheel is on June again.
    EXPECT_EQ(wheel.anchor(), QDate(2026, 6, 1));
}

TEST_F(MonthWheelTest, January2000RefusesToGoBack)
{
    setReduceMotion(true);
    MonthWheel wheel(true);
    MonthHost host(wheel, QDate(2000, 1, 1));
    wheel.show();
    // Both ways back are tried, a long drag to the right and a direct spin, and neither may even
    // ask for a move.
    drag(wheel, 60);
    wheel.spin(-1);
    EXPECT_TRUE(host.moves.empty());
    // The slots for December and November 1999 have empty rectangles, so there is nothing to draw
    // or hit there.
    EXPECT_TRUE(wheel.slotRect(-1).isEmpty());
    EXPECT_TRUE(wheel.slotRect(-2).isEmpty());
    EXPECT_FALSE(wheel.slotRect(1).isEmpty());
}

TEST_F(MonthWheelTest, RefusedMoveJumpsBackAndOutsideChangesRecentre)
{
    MonthWheel wheel(true);
    MonthHost host(wheel, QDate(2026, 6, 1));
    host.refuse = true; // the Store is still loading another change
    wheel.show();
    wheel.spin(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wheel.turning(); }));
    // The wheel did ask once; with no new month set by the host, it returns to June when the turn
    // ends.
    EXPECT_EQ(host.moves, (std::vector<int>{1}));
    EXPECT_EQ(wheel.anchor(), QDate(2026, 6, 1));

    // A change made elsewhere mid-turn waits for the turn's end.
    host.refuse = false;
    wheel.spin(1);
    // Arrives while the wheel turns: the host holds February 2030 at once, but the wheel keeps
    // June as its anchor until the turn is over.
    host.set(QDate(2030, 2, 1));
    EXPECT_EQ(wheel.anchor(), QDate(2026, 6, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wheel.turning(); }));
    // The request is sent at the end of the turn, when the host already holds February 2030, so
    // adding 1 gives March 2030.
    EXPECT_EQ(wheel.anchor(), QDate(2030, 3, 1)) << "the move applies on top of the outside change";
    // With no turn under way, an outside change takes effect immediately.
    host.set(QDate(2031, 1, 1));
    EXPECT_EQ(wheel.anchor(), QDate(2031, 1, 1));
}

TEST_F(MonthWheelTest, AssistiveTechnologyNamesTheMonthsAndTurnsTheWheel)
{
    setReduceMotion(true);
    MonthWheel wheel(true);
    MonthHost host(wheel, QDate(2026, 1, 1));
    wheel.show();
    // Qt's accessibility cache owns the interface, so the test does not delete it.
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(&wheel);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Value), QStringLiteral("January 2026"));
    // The children stand for the previous, middle and next month, in that order, and tests address
    // them by index.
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
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    // From January 2026, one forward and two back end at December 2025. Reduced motion completes
    // each turn inside doAction(), so none is dropped as mid-turn.
    EXPECT_EQ(host.moves, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(access->child(1)->text(QAccessible::Name), QStringLiteral("Choose month, December 2025"))
        << "the names follow the turns";

    QSignalSpy choose(&wheel, &MonthWheel::chooseMonth);
    // Pressing the middle child has the same effect as clicking the middle slot.
    access->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(choose.count(), 1);
}

TEST_F(MonthWheelTest, January2000OffersNoEarlierMonthToAssistiveTechnology)
{
    setReduceMotion(true);
    MonthWheel wheel(true);
    MonthHost host(wheel, QDate(2000, 1, 1));
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(&wheel);
    // The previous month's child stays at index 0 without a name and disabled, so the indexes of
    // the others do not shift.
    EXPECT_TRUE(access->child(0)->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(access->child(0)->state().disabled);
    access->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_TRUE(host.moves.empty());
}

} // namespace
