// The home guide's two calls against the real engine: the before-payday
// answer for a household that is covered, one that falls short, and one with
// no income known; and checklist marks that survive a restart.

#include "../service/task_wait.h"
#include "bill_checklist.h"
#include "dates.h"
#include "event_waits.h"
#include "real_engine_store.h"
#include "store.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#ifdef TALLOWMERE_ENGINE_PATH

namespace {

// Saves records through a Store joined to the real engine and checks the answers and settings that
// come back. The constructor calls `start` and the destructor `stop`, so each test has an engine
// and a temporary folder of its own; a test may also call the pair itself to restart over the same
// data. Each save is awaited before the next question is asked, and records are dated from the
// pinned `today`. The code is compiled only where the engine's path is defined.
class GuideWithEngine : public testing::Test {
protected:
    GuideWithEngine() { start(); }
    ~GuideWithEngine() override { stop(); }

    void start()
    {
        StoreOptions options = realEngineStoreOptions(QStringLiteral(TALLOWMERE_ENGINE_PATH), dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("app")));
        QDir(dir.path()).mkpath(QStringLiteral("app"));
        // Changes the options, so it has to come before the Store is made from them.
        pinEngineClock(options);
        store = connectedRealEngineStore(options);
        ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    }

    void stop()
    {
        if (!store)
            return;
        store->shutdown();
        // The engine is given up to ten seconds to exit before the Store is dropped, so that a
        // following `start` does not meet the old one on the same data folder.
        EXPECT_TRUE(waitUntil([this] { return !store->launchedEngineRunning(); }, 10'000));
        store.reset();
    }

    // The seeded bills account with today's balance.
    void confirmBalance(Pence balance)
    {
        Item account = *store->primaryAccount();
        account.balance = balance;
        account.balance_date = iso(today);
        awaitTask(store->save(account));
    }

    // Returns the day it falls on.
    QDate addOnce(const QString &kind, const QString &name, Pence amount, int daysAhead)
    {
        const QDate day = today.addDays(daysAhead);
        Item record;
        record.kind = kind;
        record.name = name;
        record.amount = amount;
        record.frequency = QStringLiteral("once");
        record.start = iso(day);
        awaitTask(store->save(record));
        return day;
    }

    // The day the engine and the Store are pinned to.
    const QDate today = engineTestMoment().date();
    // Declared before `store` so that it is destroyed after it: the folder has to outlast the
    // Store working in it.
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
};

TEST_F(GuideWithEngine, NoIncomeKnownGivesReasonsInsteadOfAFigure)
{
    const std::optional<BeforePaydayResult> answer = awaitTask(store->beforePayday());
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ready);
    EXPECT_FALSE(answer->next_date);
    EXPECT_TRUE(answer->reasons.contains(QStringLiteral("Add the income you expect next, with its date.")))
        << answer->reasons.join(" | ").toStdString();
}

TEST_F(GuideWithEngine, CoveredAndShortAnswersCountBillsUpToTheNextIncome)
{
    confirmBalance(100000);
    const QDate payday = addOnce(QStringLiteral("income"), QStringLiteral("Salary"), 250000, 5);
    // Two days ahead, so before the payday five days ahead, and therefore part of what is
    // reserved.
    addOnce(QStringLiteral("bill"), QStringLiteral("Council tax"), 30000, 2);

    std::optional<BeforePaydayResult> covered = awaitTask(store->beforePayday());
    ASSERT_TRUE(covered);
    ASSERT_TRUE(covered->ready) << covered->reasons.join(" | ").toStdString();
    EXPECT_EQ(covered->next_date, iso(payday));
    EXPECT_EQ(covered->payer, QStringLiteral("Salary"));
    EXPECT_EQ(covered->balance, 100000);
    EXPECT_EQ(covered->reserved, 30000);
    // A covered household may have no shortfall or one of zero; both pass.
    EXPECT_EQ(covered->shortfall.value_or(0), 0);
    EXPECT_EQ(covered->safe, 100000 - 30000 - covered->buffer);

    addOnce(QStringLiteral("bill"), QStringLiteral("Car repair"), 120000, 3);
    std::optional<BeforePaydayResult> shortAnswer = awaitTask(store->beforePayday());
    ASSERT_TRUE(shortAnswer && shortAnswer->ready);
    EXPECT_EQ(shortAnswer->reserved, 150000);
    // Reserved is now 30000 + 120000 = 150000 against a balance of 100000: 50000 short, plus the
    // buffer, which is read from the answer rather than fixed here.
    EXPECT_EQ(shortAnswer->shortfall, 50000 + shortAnswer->buffer);
    EXPECT_TRUE(shortAnswer->next_date);
}

TEST_F(GuideWithEngine, ChecklistMarksSurviveARestartInOneSettingsRecord)
{
    Item first = awaitTask(store->save(settingsWithMark(std::nullopt, QStringLiteral("water"), notNeededMark)));
    const std::vector<Item> settings = store->items(QStringLiteral("settings"));
    ASSERT_EQ(settings.size(), 1u);
    awaitTask(store->save(settingsWithMark(settings.front(), QStringLiteral("licence"), notNeededMark)));
    // The settings are read again so that this mark builds on the record already holding
    // "licence". Starting from an older copy would save the marks without it.
    awaitTask(store->save(settingsWithMark(store->items(QStringLiteral("settings")).front(), QStringLiteral("water"),
                                           includedMark)));

    stop();
    start();
    const std::vector<Item> after = store->items(QStringLiteral("settings"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().id, first.id);
    // Water's later mark replaces its first one instead of adding a second entry.
    EXPECT_EQ(checklistMarks(after), (QMap<QString, QString>{{"water", "check"}, {"licence", "not_needed"}}));
}

} // namespace

#endif
