// The ledger card over records kept by the real engine: it lists the plan
// the engine computed, and a bill moved into another category is stored
// there, with the user's order, across a restart.

#include "category_heading.h"
#include "engine_household.h"
#include "event_waits.h"
#include "home.h"
#include "ledger_card.h"
#include "ledger_state.h"
#include "plain_header_parts.h"
#include "task_wait.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef TALLOWMERE_ENGINE_PATH

namespace {

const Item *named(const Store &store, const QString &name)
{
    for (const Item &item : store.snapshot()->items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

std::vector<qint64> listedBills(const QWidget &card)
{
    std::vector<qint64> ids;
    for (const BillRow *row : card.findChildren<BillRow *>()) {
        if (row->isVisible() && row->model().bill)
            ids.push_back(row->billId());
    }
    return ids;
}

TEST(LedgerWithEngine, AMovedBillAndTheOrderSurviveARestart)
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    const QString data = dir.filePath(QStringLiteral("data"));
    // The engine, the Store and the home screen live on the pinned day. Each
    // start moves to another free port should another program take its own.
    StoreOptions storeOptions = realEngineStoreOptions(QStringLiteral(TALLOWMERE_ENGINE_PATH), data, data);
    pinEngineClock(storeOptions);
    const QDate today = engineTestMoment().date();
    auto store = connectedRealEngineStore(storeOptions);
    ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    awaitTask(saveHousehold(store.get(), engineHousehold(today)));
    ASSERT_TRUE(store->plan());

    qint64 netflix = 0;
    {
        HomeOptions options;
        addPlainHeaderParts(options.parts);
        options.settings = &settings;
        options.clock = storeOptions.clock;
        Home home(*store, std::move(options));
        auto ledgerState = std::make_shared<LedgerState>(settings);
        std::unique_ptr<QWidget> card(ledgerBillCards(ledgerState)(home.context(), *store->plan()));
        card->resize(1240, 2400);
        card->show();
        // The engine drops a connection that stays silent for a second, and
        // the first paint of a window can hold the event loop that long.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
        const auto billRows = std::count_if(store->plan()->rows.cbegin(), store->plan()->rows.cend(),
                                            [](const PlanRow &row) { return row.kind == "bill"; });
        EXPECT_TRUE(waitUntil([&] { return qsizetype(listedBills(*card).size()) == billRows; }))
            << listedBills(*card).size() << " of " << billRows << " bills listed";

        netflix = *named(*store, QStringLiteral("Netflix"))->id;
        auto *ledger = static_cast<LedgerCard *>(card.get());
        ledger->beginDrag(netflix);
        ledger->render();
        CategoryHeading *finance = nullptr;
        for (CategoryHeading *heading : card->findChildren<CategoryHeading *>()) {
            if (heading->isVisible() && heading->category() == QStringLiteral("Finance"))
                finance = heading;
        }
        ASSERT_NE(finance, nullptr);
        QMimeData payload;
        payload.setText(QStringLiteral("money-bill:%1").arg(netflix));
        // Qt hands a drop to the widget that took the drag's entry.
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(finance, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(finance, &drop);
        ASSERT_TRUE(waitUntil([&] { return !ledgerState->manualBillOrder.isEmpty(); }, 20'000))
            << store->error().toStdString() << " saving " << ledgerState->moves.saving();
        EXPECT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    }
    store->shutdown();
    ASSERT_TRUE(waitUntil([&] { return !store->launchedEngineRunning(); }, 10'000));
    store.reset();

    auto again = connectedRealEngineStore(storeOptions);
    ASSERT_TRUE(again->error().isEmpty()) << again->error().toStdString();
    const Item *moved = named(*again, QStringLiteral("Netflix"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->category, QStringLiteral("Finance"));
    EXPECT_EQ(moved->amount, 1099); // the rest of the record is kept

    HomeOptions options;
    addPlainHeaderParts(options.parts);
    options.settings = &settings;
    options.clock = storeOptions.clock;
    Home home(*again, std::move(options));
    auto ledgerState = std::make_shared<LedgerState>(settings);
    EXPECT_EQ(ledgerState->preferences.billSortMode(), QStringLiteral("My order"));
    ASSERT_FALSE(ledgerState->manualBillOrder.isEmpty());
    std::unique_ptr<QWidget> card(ledgerBillCards(ledgerState)(home.context(), *again->plan()));
    card->show();
    // Netflix now ends the Finance bills, before every later category.
    const BillRow *row = nullptr;
    for (BillRow *candidate : card->findChildren<BillRow *>()) {
        if (candidate->isVisible() && candidate->billId() == netflix)
            row = candidate;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->model().category, QStringLiteral("Finance"));
    again->shutdown();
    EXPECT_TRUE(waitUntil([&] { return !again->launchedEngineRunning(); }, 10'000));
}

} // namespace

#endif
