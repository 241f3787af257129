// The month-end figures from records saved through the real engine: the plan
// it computes for the current month feeds the projection and the week
// buckets. Amounts are chosen so the figures do not depend on the day of the
// month the test runs on (a bill before today counts on today; income on the
// month's last day is always still to come).

#include "month_end.h"
#include "event_waits.h"
#include "selected_month.h"
#include "shortfalls.h"
#include "weekly_outgoings.h"

#include "../service/task_wait.h"
#include "dates.h"
#include "item_of.h"
#include "real_engine_store.h"
#include "store.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef TALLOWMERE_ENGINE_PATH

namespace {

Item monthly(const char *kind, const QString &name, Pence amount, int day, const char *account = nullptr)
{
    Item item = itemOf(QString::fromLatin1(kind), std::nullopt, name);
    item.amount = amount;
    item.day = day;
    item.frequency = QStringLiteral("monthly");
    item.start = QStringLiteral("2020-01-01");
    if (account)
        item.payment_account = QString::fromLatin1(account);
    return item;
}

TEST(InsightsWithEngine, CurrentMonthFiguresFollowTheEnginesPlan)
{
    QTemporaryDir dir;
    StoreOptions options = realEngineStoreOptions(QStringLiteral(TALLOWMERE_ENGINE_PATH), dir.filePath(QStringLiteral("data")), dir.path());
    pinEngineClock(options);
    const QDate today = engineTestMoment().date();
    const std::unique_ptr<Store> opened = connectedRealEngineStore(options);
    Store &store = *opened;
    ASSERT_TRUE(store.error().isEmpty()) << store.error().toStdString();

    // The engine starts every household with its Bills account.
    ASSERT_TRUE(store.primaryAccount().has_value());
    Item account = *store.primaryAccount();
    account.name = QStringLiteral("Joint current");
    account.balance = 100000;
    account.balance_date = iso(today);
    awaitTask(store.save(account));
    awaitTask(store.save(monthly("bill", QStringLiteral("Rent"), 30000, 1, "Bills account")));
    awaitTask(store.save(monthly("bill", QStringLiteral("Car insurance"), 20000, 31, "Other bank")));
    awaitTask(store.save(monthly("income", QStringLiteral("Salary"), 50000, 31)));

    const QDate month(today.year(), today.month(), 1);
    const FundingRecords records = fundingRecords(store, month, today);
    ASSERT_NE(records.plan, nullptr);
    const MonthEndProjection projection = monthEndPrimary(records);
    EXPECT_EQ(projection.bills, 30000) << "another bank's bill is not the Bills account's";
    EXPECT_EQ(projection.income, 50000);
    EXPECT_EQ(projection.amount, 100000 - 30000 + 50000);
    EXPECT_EQ(projection.add, 0);

    Pence weekly = 0;
    for (const WeeklyOutgoing &week : weeklyOutgoings(records.plan, month))
        weekly += week.amount;
    EXPECT_EQ(weekly, 50000) << "every bank's bills";
    EXPECT_TRUE(paymentFundingShortfalls(records).empty());

    // The month after: nothing lies between, so the carry-over is this
    // month's balance less every bank's bills plus the income still to come.
    store.moveMonth(1);
    const QDate next = month.addMonths(1);
    ASSERT_TRUE(waitUntil([&] { return store.plan() && store.plan()->month == monthKey(next); }, 30000));
    const FundingRecords later = fundingRecords(store, next, today);
    EXPECT_EQ(selectedAllCarry(later), 100000 - 50000 + 50000);
    EXPECT_EQ(selectedAllClosing(later), 100000 + 50000 - 50000);
    EXPECT_EQ(selectedDeposit(later).bills, 30000);
    EXPECT_EQ(bankCoverage(later.snapshot).balance, 100000);
    store.shutdown();
}

} // namespace

#endif
