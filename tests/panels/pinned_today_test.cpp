// One day for the whole window: the home screen's today, pinned far from the
// real date, is the day every view below it goes by. The records carry no
// date of the engine's, so each view falls back on the device's day.

#include "fake_store.h"
#include "event_waits.h"
#include "home.h"
#include "item_editor_sheet.h"
#include "item_of.h"
#include "month_overview_page.h"
#include "month_wheel.h"
#include "period_navigator.h"
#include "plain_header_parts.h"
#include "plan_review.h"
#include "planning_panels.h"
#include "sheet_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Years from the real date, and not the first of a month.
const QDate pinnedToday(2030, 5, 20);
// The month on screen, two before the pinned one.
const QDate shownMonth(2030, 3, 1);

class PinnedToday : public testing::Test {
protected:
    PinnedToday()
    {
        Snapshot snapshot;
        Item bills = itemOf("account", 1, "Bills account");
        bills.is_primary = true;
        bills.balance = 50000;
        snapshot.items = {bills};
        Transaction spent;
        spent.id = 1;
        spent.date = QStringLiteral("2030-03-02");
        spent.amount = -500;
        spent.account = 1;
        snapshot.transactions = {spent};
        // No engine date: the views go by the device's.
        snapshot.today.clear();
        store.publishSnapshot(snapshot);
        store.publishMonth(shownMonth);
        MonthPlan plan;
        plan.month = QStringLiteral("2030-03");
        store.publishPlan(plan);
        store.publishLoading(false);
        store.forecastReply.points = {{QStringLiteral("2030-05-20"), 50000}, {QStringLiteral("2030-06-18"), 40000}};

        // The home screen as the entry builds it, with the day pinned.
        HomeOptions options;
        addPlainHeaderParts(options.parts);
        options.settings = &settings;
        options.today = [] { return pinnedToday; };
        options.parts.editor = itemEditorSheet;
        options.parts.panel = planningPanel;
        options.parts.planReview = planReviewSheet;
        options.parts.overview = monthOverview;
        home = std::make_unique<Home>(store, std::move(options));
        home->resize(1280, 900);
        home->show();
        QApplication::processEvents();
    }

    template <class T>
    T *find(QWidget *inside, const char *name) const
    {
        auto *found = inside->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QWidget *topSheet() const { return home->sheetHost()->topContent(); }

    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    std::unique_ptr<Home> home;
};

TEST_F(PinnedToday, EveryViewGoesByTheHomeScreensDay)
{
    // The month chooser opens on the year on screen.
    home->openPanel(QStringLiteral("year"));
    EXPECT_EQ(find<QLabel>(topSheet(), "yearLabel")->text(), QStringLiteral("2030"));
    home->sheetHost()->dismissTop();

    // The forecast runs from the pinned day.
    home->openPanel(QStringLiteral("forecast"));
    ASSERT_TRUE(waitUntil([this] { return !find<QLabel>(topSheet(), "rangeCaption")->text().isEmpty(); }));
    EXPECT_EQ(find<QLabel>(topSheet(), "rangeCaption")->text(), QStringLiteral("2030-05-20 to 2030-06-18"));
    home->sheetHost()->dismissTop();

    // A new account's balance is checked on the pinned day.
    Item account;
    account.kind = QStringLiteral("account");
    home->openEditor(EditTarget{account});
    EXPECT_EQ(find<QLineEdit>(topSheet(), "dateField")->text(), QStringLiteral("20/05/2030"));
    home->sheetHost()->dismissTop();

    // The plan review dates the typed balance on the pinned day.
    store.setCandidates({RecurringCandidate{QStringLiteral("c1"), QStringLiteral("bill"), QStringLiteral("Rent"),
                                            95000, 3, QStringLiteral("monthly"), QStringLiteral("2030-03-03"), 3,
                                            false}});
    store.setShowingDiscovery(true);
    auto *review = qobject_cast<PlanReview *>(topSheet());
    ASSERT_NE(review, nullptr);
    find<QLineEdit>(review, "balanceField")->setText(QStringLiteral("120"));
    QTest::mouseClick(find<QAbstractButton>(review, "createPlanButton"), Qt::LeftButton);
    ASSERT_EQ(store.calls.size(), 1u);
    const QJsonObject body = QJsonDocument::fromJson(store.calls[0].second.value_or(QByteArray())).object();
    EXPECT_EQ(body.value(QStringLiteral("balance_date")).toString(), QStringLiteral("2030-05-20"));

    // The overview's wheel turns about the month on screen.
    home->setShowingOverview(true);
    auto *wheel = find<MonthWheel>(home->page(), "overviewMonthWheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->anchor(), shownMonth);
    home->setShowingOverview(false);

    // The header's month control: "This month" is the pinned month.
    auto *navigator = find<PeriodNavigator>(home.get(), "periodNavigator");
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->shown(), shownMonth);
    EXPECT_EQ(find<QAbstractButton>(home.get(), "returnMonthButton")->toolTip(), QStringLiteral("Return to May 2030"));
    QTest::mouseClick(find<QAbstractButton>(navigator, "monthButton"), Qt::LeftButton);
    ASSERT_NE(navigator->chooser(), nullptr);
    QTest::mouseClick(find<QAbstractButton>(navigator->chooser(), "thisMonthButton"), Qt::LeftButton);
    EXPECT_EQ(store.monthMoves, std::vector<int>{2});
}

} // namespace
