// The fake Store that view tests use: it must stay a faithful StoreApi.

#include "fake_store.h"
#include "task_wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// The bill has no id, so the fake gives it the first one, 100. Setting failure afterwards makes
// refresh throw, and the one saved record stays as it was.
TEST(FakeStore, PublishesFieldsWithTheirSignalsAndRecordsOperations)
{
    FakeStore store;
    QSignalSpy plans(&store, &StoreApi::planChanged);
    MonthPlan plan;
    plan.month = QStringLiteral("2026-11");
    store.publishPlan(plan);
    store.publishPlan(plan); // every assignment notifies, even an equal one
    EXPECT_EQ(plans.count(), 2);

    Item bill;
    bill.kind = QStringLiteral("bill");
    EXPECT_EQ(awaitTask(store.save(bill)).id, 100);
    store.failure = QStringLiteral("Plans are unavailable.");
    EXPECT_EQ(failureOf(store.refresh()), QStringLiteral("Plans are unavailable."));
    EXPECT_EQ(store.saved.size(), 1u);
}

TEST(FakeStore, BeforePaydayReadsNullAsNoAnswer)
{
    FakeStore store;
    // The reply is the JSON word null, which must become an empty optional, not a result with
    // default fields.
    store.callReplies.insert(QStringLiteral("before-payday"), "null");
    EXPECT_FALSE(awaitTask(store.beforePayday()));
    store.callReplies.insert(QStringLiteral("before-payday"), R"({"ready":true,"reserved":0,"buffer":0,"reasons":[]})");
    const std::optional<BeforePaydayResult> answer = awaitTask(store.beforePayday());
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ready);
    // beforePayday goes through call(), so the fake has its request: an empty JSON object as the
    // body.
    EXPECT_EQ(store.calls.back().second, QByteArray("{}"));
}
