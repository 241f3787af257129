// The statement views as the home screen opens them: the routed history
// panels and the plan review bound to the Store's discovery flag.

#include "fake_store.h"
#include "history_model.h"
#include "history_panel.h"
#include "home.h"
#include "plain_header_parts.h"
#include "plan_review.h"
#include "sheet_host.h"
#include "statement_panels.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Opens the statement views through Home itself, over a FakeStore holding one primary account and
// three transactions. Home receives statementPanel and planReviewSheet as its hooks, so openPanel
// and the store's discovery flag lead to the real sheets, which the tests then reach through the
// sheet host. The constructor publishes the snapshot, month and plan before it builds Home, so
// Home starts on loaded data.
class StatementsFromHome : public testing::Test {
protected:
    StatementsFromHome()
    {
        Snapshot snapshot;
        Item bills;
        bills.id = 1;
        bills.kind = QStringLiteral("account");
        bills.is_primary = true;
        snapshot.items = {bills};
        // March has one payment out and one in, February one payment out, and none is matched.
        // Everyday spending in March is thus one row, all of March two, and the whole history
        // three.
        for (const auto &[id, date, amount] : {std::tuple{1, "2026-03-02", -500}, std::tuple{2, "2026-02-02", -700},
                                               std::tuple{3, "2026-03-09", 900}}) {
            Transaction t;
            t.id = id;
            t.date = QString::fromLatin1(date);
            t.amount = amount;
            t.account = 1;
            snapshot.transactions.push_back(t);
        }
        snapshot.today = QStringLiteral("2026-03-18");
        store.publishSnapshot(snapshot);
        store.publishMonth(QDate(2026, 3, 1));
        MonthPlan plan;
        plan.month = QStringLiteral("2026-03");
        store.publishPlan(plan);
        store.publishLoading(false);

        HomeOptions options;
        addPlainHeaderParts(options.parts);
        options.settings = &settings;
        // The same day as the snapshot's today, inside the published month.
        options.today = [] { return QDate(2026, 3, 18); };
        options.parts.panel = statementPanel;
        options.parts.planReview = planReviewSheet;
        home = std::make_unique<Home>(store, std::move(options));
        home->resize(1280, 900);
    }

    QTemporaryDir dir;
    // An ini file in the temporary folder keeps the test away from the user's own settings; dir is
    // declared first because its path is needed here.
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    // Declared last so that it is destroyed first, while the store and settings it uses still
    // exist.
    std::unique_ptr<Home> home;
};

TEST_F(StatementsFromHome, EverydayOpensOnTheDisplayedMonthsUnmatchedSpending)
{
    home->openPanel(QStringLiteral("everyday"));
    QWidget *sheet = home->sheetHost()->topContent();
    ASSERT_NE(sheet, nullptr);
    auto *history = sheet->findChild<HistoryPanel *>();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->category(), QStringLiteral("Everyday & one-off"));
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("panelTitle"))->text(), QStringLiteral("Everyday & one-off spending"));
    ASSERT_EQ(history->model().rowCount(), 1);
    // Transaction 2 falls in February and 3 is money in, which leaves 1.
    EXPECT_EQ(history->model().index(0).data(HistoryModel::TransactionIdRole).toLongLong(), 1);

    history->findChild<QPushButton *>(QStringLiteral("allSegment"))->click();
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("panelTitle"))->text(), QStringLiteral("All money in & out"));
    // Changing the segment keeps the month filter: February's payment stays out.
    EXPECT_EQ(history->model().rowCount(), 2);
}

TEST_F(StatementsFromHome, HistoryListsEveryTransactionAndOtherIdsAreNotClaimed)
{
    home->openPanel(QStringLiteral("history"));
    auto *history = home->sheetHost()->topContent()->findChild<HistoryPanel *>();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->model().rowCount(), 3);
    // Null is the answer for an id that statementPanel has no panel for.
    EXPECT_EQ(statementPanel(home->context(), QStringLiteral("accounts"), PanelRoute{}), nullptr);
}

TEST_F(StatementsFromHome, ReviewFollowsTheDiscoveryFlagAndMarksSetupComplete)
{
    // Set before the flag, so the review has a payment to list when it opens.
    store.setCandidates({RecurringCandidate{QStringLiteral("c1"), QStringLiteral("bill"), QStringLiteral("Rent"),
                                            95000, 3, QStringLiteral("monthly"), QStringLiteral("2026-03-03"), 3, false}});
    // The flag alone brings up the review; no panel is asked for by name.
    store.setShowingDiscovery(true);
    auto *review = qobject_cast<PlanReview *>(home->sheetHost()->topContent());
    ASSERT_NE(review, nullptr);
    // Stored before the click, because the whole build completes within it and the results are
    // checked at once.
    store.callReplies.insert(QStringLiteral("build-plan"), R"({"created":1,"linked":2})");
    QTest::mouseClick(review->findChild<QPushButton *>(QStringLiteral("createPlanButton")), Qt::LeftButton);
    EXPECT_TRUE(home->setupComplete());
    EXPECT_FALSE(store.showingDiscovery());
    EXPECT_EQ(home->sheetHost()->count(), 0);
}

} // namespace
