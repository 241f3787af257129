// The statement views against the real engine on a temporary data folder: two
// imported statements reviewed into a plan, the history matching and
// unmatching payments, and the figures following.

#include "history_model.h"
#include "event_waits.h"
#include "history_panel.h"
#include "match_queue.h"
#include "plan_review.h"
#include "saved_statements_panel.h"
#include "sheet_host.h"
#include "statement_fixtures.h"
#include "real_engine_store.h"
#include "store.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

#ifdef TALLOWMERE_ENGINE_PATH

namespace {

// Gives each test a fresh Store on a temporary data folder, imports two CSV statements into it,
// and then shows the views on it, driving them by clicks, key presses and picker signals. Engine
// work is asynchronous, so the tests wait on the event loop for a definite end: a finished task, a
// review that has been deleted, or a match queue no longer busy. Results are read back from the
// Store's snapshot, plan and items. importTwoStatements replaces the Store, so it must come before
// any view or queue is made on it. Without TALLOWMERE_ENGINE_PATH nothing here is compiled.
constexpr int deadlineMs = 60'000;

// Runs a Store operation to its end; failures are the test's to check.
void run(QCoro::Task<> task)
{
    bool done = false;
    // The lambda captures nothing and takes the task and the flag as parameters: those live in the
    // coroutine's frame, while captures would go with the temporary lambda at the first
    // suspension.
    [](QCoro::Task<> inner, bool *finished) -> QCoro::Task<> {
        try {
            co_await inner;
        } catch (const AppError &error) {
            ADD_FAILURE() << error.what();
        }
        *finished = true;
    }(std::move(task), &done);
    // Turning the event loop lets the engine's replies arrive and the task resume. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_TRUE(waitUntil([&done] { return done; }, deadlineMs));
}

class StatementsWithEngine : public testing::Test {
protected:
    StatementsWithEngine()
    {
        options = realEngineStoreOptions(QStringLiteral(TALLOWMERE_ENGINE_PATH), dir.filePath(QStringLiteral("data")));
        options.preferences = [] { return QVariantMap{}; };
        // The options must be complete before the Store is built from them. They stay a member
        // because importTwoStatements connects its new Store with the same folder and pinned
        // clock.
        pinEngineClock(options);
        store = std::make_unique<Store>(options);
        window.resize(1280, 900);
        host = new SheetHost(&window);
        window.show();
    }
    ~StatementsWithEngine() override
    {
        // The host goes first, while the Store is still there for the sheets it holds. Deleting it
        // also removes it from window's children, so window does not delete it again.
        delete host;
        store->shutdown();
    }

    QUrl writeStatement(const QString &name, int firstMonth, qint64 opening)
    {
        QFile file(dir.filePath(name));
        // EXPECT, because ASSERT needs a function that returns void. The text is flushed when
        // `file` closes on return, before the caller imports the URL.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(statementCsv(firstMonth, opening));
        return QUrl::fromLocalFile(file.fileName());
    }

    // Imports both statements and asks for the regular payments.
    void importTwoStatements()
    {
        // Started again on another port should another program take this one first.
        store = connectedRealEngineStore(options);
        ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();
        run(store->importStatements({writeStatement(QStringLiteral("Jan-Mar.csv"), 1, 100000)}));
        store->dismissNotice();
        // The second statement opens at the closing balance of the first, so the two run on from
        // one another.
        run(store->importStatements({writeStatement(QStringLiteral("Apr-Jun.csv"), 4, statementClosing(1, 100000))}));
        store->dismissNotice();
        // Twelve transactions from each file, 2 x 12 = 24, so none was dropped or taken for a
        // duplicate.
        ASSERT_EQ(store->snapshot()->transactions.size(), 24u);
        run(store->reviewImportedPlan());
        ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    }

    int plannedRecords() const
    {
        // Counts what the last load left in the Store, so after a change of month a refresh has to
        // come first.
        return int(store->items(QStringLiteral("bill")).size() + store->items(QStringLiteral("income")).size());
    }

    // Gives the first exact match, or null when there is none. The pointer leads into the current
    // snapshot, so look the payment up again after anything that reloads the Store.
    const Transaction *transactionNamed(const QString &description) const
    {
        for (const Transaction &t : store->snapshot()->transactions) {
            if (t.description == description)
                return &t;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order: declared first, the folder outlives the Store whose
    // data it holds.
    QTemporaryDir dir;
    StoreOptions options;
    std::unique_ptr<Store> store;
    QWidget window;
    SheetHost *host;
};

TEST_F(StatementsWithEngine, ReviewBuildsThePlanOnceEvenWhenTheReloadFails)
{
    importTwoStatements();
    const std::size_t found = store->candidates().size();
    ASSERT_GE(found, 3u); // salary, rent and water
    ASSERT_EQ(plannedRecords(), 0);

    // QPointer turns null when the review is deleted, which the wait below takes as the end of the
    // build. The fixed date keeps the result independent of the day the test runs.
    QPointer<PlanReview> review = new PlanReview(*store, [] {}, [] { return QStringLiteral("2026-06-30"); });
    host->present(review);
    // A month the engine refuses makes the reload after the build fail.
    store->setMonth(QDate(2300, 1, 1));
    QTest::mouseClick(review->findChild<QPushButton *>(QStringLiteral("createPlanButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&review] { return review.isNull(); }, deadlineMs));

    EXPECT_TRUE(store->candidates().empty());
    EXPECT_TRUE(store->notice().startsWith(QStringLiteral("Plan created: %1 regular bills and income").arg(found)))
        << store->notice().toStdString();
    // Notice and error stand together: the build succeeded and only the reload failed. The review
    // must close all the same, or it would go on offering payments already built.
    EXPECT_FALSE(store->error().isEmpty());
    EXPECT_EQ(host->count(), 0);

    store->setMonth(QDate(2026, 6, 1));
    run(store->refresh());
    // One record for each candidate: with 3 found, bills and income together make 3.
    EXPECT_EQ(plannedRecords(), int(found));
    // The built payments are no longer suggested, so nothing can be built twice.
    run(store->reviewImportedPlan());
    EXPECT_TRUE(store->candidates().empty());
}

TEST_F(StatementsWithEngine, MatchingAndUnmatchingMoveThePlansFigures)
{
    importTwoStatements();
    QPointer<PlanReview> review = new PlanReview(*store, [] {}, [] { return QStringLiteral("2026-06-30"); });
    host->present(review);
    QTest::mouseClick(review->findChild<QPushButton *>(QStringLiteral("createPlanButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&review] { return review.isNull(); }, deadlineMs));
    ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();

    store->setMonth(QDate(2026, 5, 1));
    run(store->refresh());
    const std::vector<Item> bills = store->items(QStringLiteral("bill"));
    // The iterator points into the local copy `bills`, so it stays valid through the reloads that
    // follow.
    const auto water = std::find_if(bills.begin(), bills.end(),
                                    [](const Item &b) { return b.title().contains(QStringLiteral("WATER"), Qt::CaseInsensitive); });
    ASSERT_NE(water, bills.end());
    // Reads the plan afresh on each call. A row without a paid figure counts as 0, while -1 means
    // the bill has no row at all, so the two cannot be confused.
    const auto paidOfWater = [&] {
        for (const PlanRow &row : store->plan()->rows) {
            if (row.id == *water->id)
                return row.paid.value_or(0);
        }
        return Pence(-1);
    };
    const Pence paidBefore = paidOfWater();
    const Transaction *shop = transactionNamed(QStringLiteral("CORNER SHOP 5"));
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->match, water->id);
    // Copied now, because the match below reloads the snapshot and `shop` may then dangle.
    const qint64 shopId = shop->id;

    HistoryPanelOptions options;
    options.monthFilter = QStringLiteral("2026-05");
    HistoryPanel panel(*store, options);
    panel.resize(620, 800);
    panel.show();
    int row = -1;
    for (int r = 0; r < panel.model().rowCount(); ++r) {
        if (panel.model().index(r).data(HistoryModel::TransactionIdRole).toLongLong() == shopId)
            row = r;
    }
    ASSERT_GE(row, 0);
    MatchQueue &queue = MatchQueue::of(*store);
    const auto choose = [&](const QString &title) {
        panel.list().edit(panel.model().index(row));
        auto *picker = panel.list().findChild<QComboBox *>(QStringLiteral("matchPicker"));
        ASSERT_NE(picker, nullptr);
        const int position = picker->findText(title);
        ASSERT_GE(position, 0);
        picker->setCurrentIndex(position);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
        // emits it. The zero wait then gives posted events a turn before the queue is looked at.
        Q_EMIT picker->activated(position);
        QTest::qWait(0);
    };

    choose(water->title());
    ASSERT_TRUE(waitUntil([&queue] { return !queue.busy(); }, deadlineMs));
    EXPECT_TRUE(panel.issue().isEmpty()) << panel.issue().toStdString();
    EXPECT_EQ(transactionNamed(QStringLiteral("CORNER SHOP 5"))->match, water->id);
    // The payment is £3.45, so a bill with 0 paid goes to 345. Were the water row missing, both
    // readings would be -1 and this check would fail, as 344 is expected.
    EXPECT_EQ(paidOfWater(), paidBefore + 345);

    // Two quick changes of mind: the last one is what stays.
    queue.enqueue(shopId, *water->id, &panel);
    // Id 0 asks for no match. Both requests are queued before the event loop runs again, so the
    // second must win whatever became of the first.
    queue.enqueue(shopId, 0, &panel);
    ASSERT_TRUE(waitUntil([&queue] { return !queue.busy(); }, deadlineMs));
    EXPECT_FALSE(transactionNamed(QStringLiteral("CORNER SHOP 5"))->match);
    EXPECT_EQ(paidOfWater(), paidBefore);
}

// Every stored field of a transaction, for comparing records before and after.
auto fieldsOf(const Transaction &t)
{
    // A field added to Transaction has to be added here too, or a change to it would go unnoticed
    // by the comparisons.
    return std::make_tuple(t.id, t.date, t.description, t.amount, t.account, t.match, t.planner, t.file_hash);
}

TEST_F(StatementsWithEngine, MatchingFromTheKeyboardChangesOnlyTheRowsChosen)
{
    importTwoStatements();
    QPointer<PlanReview> review = new PlanReview(*store, [] {}, [] { return QStringLiteral("2026-06-30"); });
    host->present(review);
    QTest::mouseClick(review->findChild<QPushButton *>(QStringLiteral("createPlanButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&review] { return review.isNull(); }, deadlineMs));
    store->setMonth(QDate(2026, 5, 1));
    run(store->refresh());
    ASSERT_GE(plannedRecords(), 2) << "bills to match payments to";
    // Keys go to the application's focus widget, and there is none until a window of the
    // application is active.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    HistoryPanelOptions options;
    options.monthFilter = QStringLiteral("2026-05");
    QWidget *sheet = historyPanelSheet(*store, options);
    host->present(sheet);
    auto *panel = sheet->findChild<HistoryPanel *>();
    QListView &list = panel->list();
    ASSERT_GE(panel->model().rowCount(), 3);
    // A copy, not a reference, since the matches below replace the snapshot's records.
    const std::vector<Transaction> before = store->snapshot()->transactions;
    const auto idAt = [&](int row) { return panel->model().index(row).data(HistoryModel::TransactionIdRole).toLongLong(); };
    const qint64 first = idAt(0);
    const qint64 second = idAt(1);
    MatchQueue &queue = MatchQueue::of(*store);
    const auto key = [](Qt::Key k) {
        // The focus widget is looked up for each key, because the focus moves between the list and
        // the picker.
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    };
    // Return opens the row's list; one step to another entry, Return saves it.
    const auto matchCurrentRow = [&] {
        key(Qt::Key_Return);
        auto *picker = list.findChild<QComboBox *>(QStringLiteral("matchPicker"));
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(waitUntil([picker] { return picker->view()->isVisible(); }));
        // Steps up only from the last entry, so the choice really changes: with 4 entries, index 0
        // goes to 1 and index 3 to 2.
        key(picker->currentIndex() + 1 < picker->count() ? Qt::Key_Down : Qt::Key_Up);
        key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&queue] { return !queue.busy(); }, deadlineMs));
    };

    list.setFocus(Qt::TabFocusReason);
    list.setCurrentIndex(panel->model().index(0));
    matchCurrentRow();
    ASSERT_TRUE(panel->issue().isEmpty()) << panel->issue().toStdString();
    // The saved match reloaded the rows; Down goes on to the next payment.
    key(Qt::Key_Down);
    // Row 1 shows that the current row was still 0 after the reload.
    ASSERT_EQ(list.currentIndex().row(), 1);
    matchCurrentRow();
    ASSERT_TRUE(panel->issue().isEmpty()) << panel->issue().toStdString();

    const std::vector<Transaction> &after = store->snapshot()->transactions;
    ASSERT_EQ(after.size(), before.size());
    for (const Transaction &was : before) {
        // Paired by id, so a different order after the reload does not matter.
        const auto now = std::find_if(after.begin(), after.end(), [&](const Transaction &t) { return t.id == was.id; });
        ASSERT_NE(now, after.end());
        if (was.id == first || was.id == second) {
            EXPECT_NE(now->match, was.match) << "the chosen payment " << was.id << " has its new match";
            // With the old match put back into a copy, any difference left is a field that should
            // not have changed.
            Transaction rest = *now;
            rest.match = was.match;
            EXPECT_EQ(fieldsOf(rest), fieldsOf(was)) << "nothing but its match changed";
        } else {
            EXPECT_EQ(fieldsOf(*now), fieldsOf(was)) << "payment " << was.id << " was not chosen";
        }
    }
    EXPECT_EQ(host->count(), 1);
}

TEST_F(StatementsWithEngine, SavedStatementsListBothFilesWithTheirUploadDates)
{
    importTwoStatements();
    SavedStatementsPanel panel(*store, SavedStatementsActions{});
    panel.show();
    const QList<QWidget *> rows = panel.findChildren<QWidget *>(QStringLiteral("statementRow"));
    ASSERT_EQ(rows.size(), 2);
    for (QWidget *row : rows) {
        EXPECT_NE(row->findChild<QLabel *>(QStringLiteral("uploadDate"))->text(), QStringLiteral("Not recorded"));
        // The 24 imported transactions split evenly, 12 to a file. Only the end of the line is
        // compared, as other text comes before the count.
        EXPECT_TRUE(row->findChild<QLabel *>(QStringLiteral("accountLine"))->text().endsWith(
            QStringLiteral("12 saved transactions")));
    }
}

} // namespace

#endif
