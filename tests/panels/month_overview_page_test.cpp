// The month overview page against the fake Store: it shows the month the
// Store publishes, follows later months and plans by itself, and its two
// actions.

#include "fake_store.h"
#include "event_waits.h"
#include "month_overview_page.h"
#include "month_overview_ring.h"
#include "month_wheel.h"

#include <QLabel>
#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Builds one bill row due on a single date. The paid amount is fixed at 4500 pence, which the past
// month shows as £45.00, and an empty planned amount stands for a bill whose size is not known.
PlanRow bill(qint64 id, const char *name, std::optional<Pence> planned, const char *date)
{
    PlanRow row;
    row.id = id;
    row.kind = QStringLiteral("bill");
    row.name = QString::fromLatin1(name);
    row.planned = planned;
    row.paid = 4500;
    row.dates = {QString::fromLatin1(date)};
    return row;
}

// Income of 200000 pence covers bills of 150000, so the position card is expected at zero. Both
// rows fall on the same day, and Water has no planned amount, which gives the page an unknown bill
// to name.
MonthPlan planFor(const char *month, const char *day)
{
    MonthPlan plan;
    plan.month = QString::fromLatin1(month);
    plan.income.known = 200000;
    plan.bills.known = 150000;
    const QString date = plan.month + QStringLiteral("-") + QString::fromLatin1(day);
    // The temporary byte arrays live until the end of this full statement, so the pointers stay
    // valid while bill() copies them into strings.
    plan.rows = {bill(1, "Rent", 150000, date.toLatin1().constData()), bill(2, "Water", std::nullopt, date.toLatin1().constData())};
    return plan;
}

// Returns a marker text for a missing label, so a failed comparison names the widget instead of
// crashing on a null pointer.
QString textOf(const QWidget &page, const char *name)
{
    const auto *label = page.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// The expected texts are UTF-8 bytes, which is why the test compares them with toStdString().
// firstAmount is checked against the second amount label, the one for Water, because its text
// depends on whether the paid or the planned amount is used.
struct MonthCase {
    const char *name;
    const char *month;
    const char *title;
    const char *caption;
    const char *firstAmount;
};

class OverviewMonths : public testing::TestWithParam<MonthCase> {};

TEST_P(OverviewMonths, ShowsEveryCardForTheMonth)
{
    const MonthCase &c = GetParam();
    FakeStore store;
    Snapshot snapshot;
    snapshot.today = QStringLiteral("2026-03-18");
    store.publishSnapshot(snapshot);
    // An ISO date needs a day, so "2026-02" becomes "2026-02-01" before it is parsed.
    store.publishMonth(QDate::fromString(QString::fromLatin1(c.month) + QStringLiteral("-01"), Qt::ISODate));
    store.publishPlan(planFor(c.month, "25"));
    // The page takes its date from this function, so the three cases stay past, current and future
    // whatever day the test runs on.
    MonthOverviewPage page(store, [] { return QDate(2026, 3, 18); });
    page.resize(1280, 900);
    page.show();

    for (const char *card : {"coverageCard", "positionCard", "recordedCard", "upcomingCard", "yearCard", "recordsCard",
                             "attentionCard"})
        EXPECT_NE(page.findChild<QWidget *>(QLatin1String(card)), nullptr) << card;
    EXPECT_EQ(textOf(page, "upcomingTitle").toStdString(), c.title);
    EXPECT_EQ(textOf(page, "upcomingCaption").toStdString(), c.caption);
    const QList<QLabel *> amounts = page.findChildren<QLabel *>(QStringLiteral("upcomingAmount"));
    // This has to stop the test on failure, because the next check indexes the second label.
    ASSERT_EQ(amounts.size(), 2);
    EXPECT_EQ(amounts[1]->text().toStdString(), c.firstAmount);
    EXPECT_EQ(textOf(page, "positionAmount"), QStringLiteral("\u00A30.00+"));
    EXPECT_EQ(page.findChild<MonthOverviewRing *>()->percent(), QStringLiteral("100%"));
    EXPECT_EQ(textOf(page, "billAmountsLine"), QStringLiteral("Bill amounts: Water"));
}

// The pound sign and "45.00" are two literals on purpose: a hex escape takes in every hex digit
// that follows, so "\xA3" joined to "45" would be read as one oversized character. The same fixed
// day of 18 March gives February its recorded amount of £45.00, and March and April a dash for
// Water.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewMonths,
    testing::Values(MonthCase{"Past", "2026-02", "Payments this month",
                              "February \xC2\xB7 recorded amounts where available", "\xC2\xA3" "45.00"},
                    MonthCase{"Current", "2026-03", "Payments coming up",
                              "March \xC2\xB7 scheduled dates, amounts estimated", "\xE2\x80\x94"},
                    MonthCase{"Future", "2026-04", "Payments coming up",
                              "April \xC2\xB7 scheduled dates, amounts estimated", "\xE2\x80\x94"}),
    [](const testing::TestParamInfo<MonthCase> &info) { return std::string(info.param.name); });

TEST(OverviewPage, FollowsTheStoresMonthAndPlanAfterBeingBuilt)
{
    FakeStore store;
    store.publishMonth(QDate(2026, 3, 1));
    store.publishPlan(planFor("2026-03", "25"));
    MonthOverviewPage page(store, [] { return QDate(2026, 3, 18); });
    page.show();
    EXPECT_EQ(page.monthKeyShown(), QStringLiteral("2026-03"));

    // While the next month loads, the old plan keeps its month on screen.
    store.moveMonth(1);
    EXPECT_EQ(page.monthKeyShown(), QStringLiteral("2026-03"));
    MonthPlan april = planFor("2026-04", "02");
    // With no known income the 150000 pence of bills is uncovered, and the position title has to
    // say so.
    april.income.known = 0;
    store.publishPlan(april);
    EXPECT_EQ(page.monthKeyShown(), QStringLiteral("2026-04"));
    EXPECT_EQ(textOf(page, "positionTitle"), QStringLiteral("To cover the month"));
    EXPECT_EQ(textOf(page, "upcomingCaption"), QStringLiteral("April \u00B7 scheduled dates, amounts estimated"));

    // Without a plan the Store's month is shown at once, with the no-plan texts.
    store.publishPlan(std::nullopt);
    // The plan is cleared before the month moves. With April's plan still published, the page
    // would hold on to April, as it held on to March above.
    store.publishMonth(QDate(2026, 7, 1));
    EXPECT_EQ(page.monthKeyShown(), QStringLiteral("2026-07"));
    EXPECT_EQ(textOf(page, "billsLine"), QStringLiteral("No bill plan for this month"));
    EXPECT_NE(page.findChild<QLabel *>(QStringLiteral("upcomingEmpty")), nullptr);
}

TEST(OverviewPage, NamesThisDesktopsComputer)
{
    FakeStore store;
    store.publishMonth(QDate(2026, 3, 1));
    store.publishPlan(planFor("2026-03", "25"));
    MonthOverviewPage page(store, [] { return QDate(2026, 3, 18); });
    page.show();
    // The search covers every label below the page, so a label added later is checked without
    // being listed here.
    for (QLabel *label : page.findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QLatin1String("Mac"))) << label->text().toStdString();
#if !defined(Q_OS_MACOS)
    // The exact wording is checked off macOS, and one matching label anywhere on the page is
    // enough.
    bool privacyShown = false;
    for (QLabel *label : page.findChildren<QLabel *>())
        privacyShown = privacyShown || label->text() == QStringLiteral("Private on this computer");
    EXPECT_TRUE(privacyShown);
#endif
}

TEST(OverviewPage, BackAndTheWheelsCentreAskTheHome)
{
    FakeStore store;
    store.publishMonth(QDate(2026, 3, 1));
    MonthOverviewPage page(store, [] { return QDate(2026, 3, 18); });
    page.resize(1140, 780);
    page.show();
    // The page reports both actions as signals and does not close itself, so the wheel can still
    // be clicked after the back button.
    QSignalSpy closes(&page, &MonthOverviewPage::closeRequested);
    QSignalSpy chooses(&page, &MonthOverviewPage::chooseMonthRequested);
    QTest::mouseClick(page.findChild<QAbstractButton *>(QStringLiteral("backToBillsButton")), Qt::LeftButton);
    EXPECT_EQ(closes.size(), 1);
    auto *wheel = page.findChild<MonthWheel *>(QStringLiteral("overviewMonthWheel"));
    ASSERT_NE(wheel, nullptr);
    QTest::mouseClick(wheel, Qt::LeftButton, {}, wheel->slotRect(0).center().toPoint());
    EXPECT_EQ(chooses.size(), 1);
}

TEST(MonthOverviewPage, WheelIsDrawnAtSeventyPercentWithItsHitAreas)
{
    FakeStore store;
    store.publishMonth(QDate(2026, 3, 1));
    MonthOverviewPage page(store, [] { return QDate(2026, 3, 18); });
    page.resize(1140, 780);
    page.show();
    auto *wheel = page.findChild<MonthWheel *>(QStringLiteral("overviewMonthWheel"));
    ASSERT_NE(wheel, nullptr);
    // The size is exact because the hit areas below are compared with this rectangle.
    EXPECT_EQ(wheel->size(), QSize(343, 54));
    // The middle month and its right neighbour are inside the smaller wheel,
    // and a click on the neighbour where it is drawn turns to the next month.
    EXPECT_TRUE(QRectF(wheel->rect()).contains(wheel->slotRect(0)));
    // For the neighbour just the centre has to lie inside the wheel, since that is the point
    // clicked.
    const QPoint next = wheel->slotRect(1).center().toPoint();
    EXPECT_TRUE(wheel->rect().contains(next));
    QTest::mouseClick(wheel, Qt::LeftButton, {}, next);
    // The turn is animated here, so the Store's month is waited for instead of being read right
    // after the click.
    EXPECT_TRUE(waitUntil([&] { return store.month() == QDate(2026, 4, 1); }));
}

} // namespace
