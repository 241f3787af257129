/*
 * Runs real widgets against a fake store to check that followStore joins them in both directions.
 * A test publishes a state and reads the widget, or works the widget and reads the month moves the
 * fake recorded. Motion settings and the animation time scale are global, so tests that change
 * them put them back at the end.
 */
#include "fake_store.h"
#include "motion.h"
#include "qt_print.h"
#include "store_bindings.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

MonthPlan planFor(const QString &month)
{
    MonthPlan plan;
    plan.month = month;
    return plan;
}

TEST(StoreBindings, NavigatorShowsThePublishedMonthAndAsksTheStoreToMove)
{
    FakeStore store;
    store.publishMonth(QDate(2026, 3, 1));
    PeriodNavigator navigator(true);
    followStore(navigator, store);
    auto *month = navigator.findChild<QAbstractButton *>(QStringLiteral("monthButton"));
    EXPECT_EQ(month->text(), QStringLiteral("March 2026"));

    navigator.show();
    QTest::mouseClick(navigator.findChild<QAbstractButton *>(QStringLiteral("nextMonthButton")), Qt::LeftButton);
    // Moves are recorded as steps relative to the current month, so one click forward is 1, not a
    // date.
    EXPECT_EQ(store.monthMoves, std::vector<int>{1});
    // The plan on screen is still March's until the refresh publishes April's.
    store.publishPlan(planFor(QStringLiteral("2026-03")));
    EXPECT_EQ(month->text(), QStringLiteral("March 2026"));
    store.publishChangingMonth(true);
    EXPECT_FALSE(month->isEnabled());
    store.publishPlan(planFor(QStringLiteral("2026-04")));
    store.publishChangingMonth(false);
    EXPECT_EQ(month->text(), QStringLiteral("April 2026"));
    EXPECT_TRUE(month->isEnabled());
}

TEST(StoreBindings, WheelReanchorsOnTheStoresMonthAfterATurn)
{
    // The anchor is read straight after spin() with no wait, so motion is reduced first.
    setReduceMotion(true);
    FakeStore store;
    store.publishMonth(QDate(2026, 12, 1));
    MonthWheel wheel(true);
    followStore(wheel, store);
    EXPECT_EQ(wheel.anchor(), QDate(2026, 12, 1));
    wheel.spin(1);
    EXPECT_EQ(store.monthMoves, std::vector<int>{1});
    // One step on from December 2026 must also carry the year.
    EXPECT_EQ(wheel.anchor(), QDate(2027, 1, 1));
    store.publishMonth(QDate(2025, 5, 1)); // the month chooser moved it
    EXPECT_EQ(wheel.anchor(), QDate(2025, 5, 1));
    setReduceMotion(false);
}

TEST(StoreBindings, FigureRollsWhenTheImportFeedbackIsReleased)
{
    // Small but not zero: the roll must still be running at the first check, yet end within the
    // default five seconds of qWaitFor.
    setAnimationTimeScale(0.02);
    FakeStore store;
    ImportFigure figure(QStringLiteral("£10.00"));
    followStore(figure, store);
    figure.show();
    store.publishImportFeedbackPending(true);
    figure.setValue(QStringLiteral("£12.00"));
    store.publishImportFeedbackPending(false);
    EXPECT_TRUE(figure.rolling());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !figure.rolling(); }));
    setAnimationTimeScale(1.0);
}

TEST(StoreBindings, OpeningAsksWhetherTheStoreIsLoading)
{
    FakeStore store;
    const auto loading = storeLoading(store);
    // The same callable answers true and then false, so it has to ask the store at each call and
    // not keep its first answer.
    EXPECT_TRUE(loading());
    store.publishLoading(false);
    EXPECT_FALSE(loading());
}

} // namespace
