// Refreshing: which months are fetched, the three publishing stages and
// their guards, the sums carried to a later month, and month moves.

#include "event_waits.h"
#include "store_fixture.h"

#include <QSignalSpy>

namespace {

// Months are listed in the order the requests reached the server, with repeats kept, so callers
// can check both order and count.
QStringList monthsAsked(const FakeEngineServer &server)
{
    QStringList months;
    for (const FakeRequest &request : server.requests) {
        if (request.endpoint == QLatin1String("month"))
            months.append(request.json().value("month").toString());
    }
    return months;
}

// A null paymentAccount leaves the field out of the record instead of writing an empty one.
QJsonObject billRecord(qint64 id, const char *paymentAccount)
{
    QJsonObject bill{{"id", id}, {"kind", "bill"}, {"name", "Bill"}};
    if (paymentAccount)
        bill.insert("payment_account", paymentAccount);
    return bill;
}

} // namespace

TEST_F(StoreWithFakeEngine, FullRefreshOfTheCurrentMonthAsksForFourPlans)
{
    connectOnce();
    EXPECT_EQ(server.count(QStringLiteral("state")), 2); // the probe and the refresh
    // Two plans are for the month shown and the one after it, two are the safety plans for the
    // current month and the next. Here the pairs coincide, so each month is asked for twice.
    // Sorting keeps the check independent of arrival order.
    QStringList months = monthsAsked(server);
    months.sort();
    EXPECT_EQ(months, (QStringList{"2026-11", "2026-11", "2026-12", "2026-12"}));
    ASSERT_TRUE(store().plan());
    EXPECT_EQ(store().plan()->month, QStringLiteral("2026-11"));
    EXPECT_EQ(store().nextPlan()->month, QStringLiteral("2026-12"));
    ASSERT_EQ(store().safetyPlans().size(), 2u);
    EXPECT_EQ(store().safetyPlans()[0].month, QStringLiteral("2026-11"));
    EXPECT_EQ(store().safetyPlans()[1].month, QStringLiteral("2026-12"));
    // No month lies between the current one and the one shown, so the carried sums are zero and
    // complete, not empty.
    EXPECT_EQ(store().priorFundingBills(), 0);
    EXPECT_EQ(store().priorAllFundingBills(), 0);
    EXPECT_EQ(store().priorFundingIncome(), 0);
    EXPECT_FALSE(store().priorFundingIncomplete());
}

// Each month in between holds bills of 1000 and 500 and income of 2000. Over December and January
// the bill paid from the Bills account gives 2 x 1000 = 2000, all bills give 2 x 1500 = 3000, and
// income gives 2 x 2000 = 4000.
TEST_F(StoreWithFakeEngine, LaterMonthSumsTheMonthsInBetweenInOrder)
{
    const QJsonArray items{billRecord(1, "Bills account"), billRecord(2, "Other bank")};
    server.handler = [&items](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("month")) {
            const QString month = request.json().value("month").toString();
            return FakeReply{200, monthPlanBody(month, {planRow(1, "bill", 1000), planRow(2, "bill", 500),
                                                        planRow(3, "income", 2000)})};
        }
        return healthyEngine(request, items);
    };
    connectOnce();
    // Drops the requests made while connecting, so that the count and positions below belong to
    // this refresh alone.
    server.requests.clear();
    store().setMonth(QDate(2027, 2, 1)); // three months ahead: December and January in between
    awaitTask(store().refresh());

    const QStringList months = monthsAsked(server);
    ASSERT_EQ(months.size(), 6);
    // The first four requests are the shown and safety plans, whose order is not checked. The
    // months in between must follow them, earliest first.
    EXPECT_EQ(months.mid(4), (QStringList{"2026-12", "2027-01"}));
    EXPECT_EQ(store().priorFundingBills(), 2000);
    EXPECT_EQ(store().priorAllFundingBills(), 3000);
    EXPECT_EQ(store().priorFundingIncome(), 4000);
    EXPECT_FALSE(store().priorFundingIncomplete());
    EXPECT_EQ(store().plan()->month, QStringLiteral("2027-02"));
}

TEST_F(StoreWithFakeEngine, MonthsBeyondSixtyAheadAreNotFetchedOneByOne)
{
    connectOnce();
    // From 2 to 60 months ahead, the extra requests number ahead - 1: 2 gives 1 and 60 gives 59.
    // One month ahead or a past month has nothing in between. At 61 no extra month is fetched and
    // the bill sums are empty instead of 0, so an unknown sum is not shown as nothing due.
    const struct {
        int ahead;
        int extraMonths;
        std::optional<Pence> bills;
    } cases[] = {{1, 0, 0}, {-2, 0, 0}, {2, 1, 0}, {60, 59, 0}, {61, 0, std::nullopt}};
    for (const auto &c : cases) {
        server.requests.clear();
        store().setMonth(fixedNow.date().addMonths(c.ahead));
        awaitTask(store().refresh());
        EXPECT_EQ(monthsAsked(server).size(), 4 + c.extraMonths) << c.ahead;
        EXPECT_EQ(store().priorFundingBills(), c.bills) << c.ahead;
        EXPECT_EQ(store().priorAllFundingBills(), c.bills) << c.ahead;
        EXPECT_EQ(store().priorFundingIncome(), 0) << c.ahead;
    }
}

// Holding the state reply keeps the refresh under way while the month changes. The safety plans do
// not depend on the month shown and are still published; the sums and the plan were fetched for a
// month no longer shown and are dropped, without counting as a failure.
TEST_F(StoreWithFakeEngine, MonthChangedDuringARefreshPublishesOnlyTheSafetyPlans)
{
    connectOnce();
    store().setError(QStringLiteral("Earlier problem"));
    const std::optional<MonthPlan> planBefore = store().plan();
    server.handler = [](const FakeRequest &request) {
        FakeReply reply = healthyEngine(request);
        reply.hold = request.endpoint == QLatin1String("state");
        return reply;
    };
    // The spies are made after connecting, so they count only the signals of the refresh under
    // test.
    QSignalSpy safety(&store(), &StoreApi::safetyPlansChanged);
    QSignalSpy prior(&store(), &StoreApi::priorFundingChanged);
    QSignalSpy plan(&store(), &StoreApi::planChanged);
    bool done = false;
    std::exception_ptr failure;
    testing_support::captureVoid(store().refresh(), &failure, &done);
    // The month may change only once the refresh is waiting on its held reply; changed earlier,
    // the refresh would simply start with the new month.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    store().setMonth(QDate(2027, 3, 1));
    server.answerHeld(0, healthyEngine(server.held(0)));
    testing_support::waitUntilDone(done);

    EXPECT_FALSE(failure);
    EXPECT_EQ(safety.count(), 1);
    EXPECT_EQ(prior.count(), 0);
    EXPECT_EQ(plan.count(), 0);
    EXPECT_EQ(store().plan()->month, planBefore->month);
    // A refresh that does not publish its plan must not clear an error either.
    EXPECT_EQ(store().error(), QStringLiteral("Earlier problem"));
}

// Each reply names October whatever month was asked for. The mismatch is dropped quietly: the task
// succeeds, no plan is announced and the earlier error stays.
TEST_F(StoreWithFakeEngine, PlanForAnotherMonthIsNotPublished)
{
    connectOnce();
    store().setError(QStringLiteral("Earlier problem"));
    server.handler = [](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("month"))
            return FakeReply{200, monthPlanBody(QStringLiteral("2026-10"))};
        return healthyEngine(request);
    };
    QSignalSpy plan(&store(), &StoreApi::planChanged);
    awaitTask(store().refresh());
    EXPECT_EQ(plan.count(), 0);
    EXPECT_EQ(store().error(), QStringLiteral("Earlier problem"));
}

// Two refreshes overlap and the older one finishes last: the newer figures stay.
TEST_F(StoreWithFakeEngine, OlderRefreshFinishingLateDoesNotOverwriteANewerOne)
{
    connectOnce();
    bool holdMonths = true;
    server.handler = [&holdMonths](const FakeRequest &request) {
        FakeReply reply = healthyEngine(request);
        reply.hold = holdMonths && request.endpoint == QLatin1String("month");
        return reply;
    };
    bool olderDone = false;
    std::exception_ptr failure;
    testing_support::captureVoid(store().refresh(), &failure, &olderDone);
    // Four held requests mean the older refresh has its records and waits for all of its plans, so
    // the newer one can overtake it.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 4; }));

    holdMonths = false;
    server.handler = [](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("month")) {
            const QString month = request.json().value("month").toString();
            // The single row marks plans of the newer refresh; the row counts checked at the end
            // show whose figures were kept.
            return FakeReply{200, monthPlanBody(month, {planRow(7, "bill", 700)})};
        }
        return healthyEngine(request);
    };
    awaitTask(store().refresh());
    ASSERT_EQ(store().plan()->rows.size(), 1u);

    // Answering takes a request off the held list, so index 0 is the next one each time. Each
    // reply is built from its own request to carry the right month; otherwise the check on a
    // plan's month could hide the overlap being tested.
    while (server.heldCount() > 0)
        server.answerHeld(0, healthyEngine(server.held(0)));
    testing_support::waitUntilDone(olderDone);
    EXPECT_FALSE(failure);
    EXPECT_EQ(store().plan()->rows.size(), 1u);
    EXPECT_EQ(store().safetyPlans()[0].rows.size(), 1u);
}

// A save's full refresh and a cached one (the month chooser) overlap: the
// records published are the freshest by the engine's write generation,
// whichever refresh started or ended first.
TEST_F(StoreWithFakeEngine, FresherRecordsArePublishedWhicheverRefreshEndsFirst)
{
    // Builds a handler that stamps every reply with the given write generation and can hold the
    // state reply. Everything is captured by copy, since the handler is used after this lambda has
    // returned.
    const auto atGeneration = [](qint64 generation, QJsonArray items, bool holdState) {
        return [generation, items, holdState](const FakeRequest &request) {
            FakeReply reply = healthyEngine(request, items);
            reply.generation = generation;
            reply.hold = holdState && request.endpoint == QLatin1String("state");
            return reply;
        };
    };
    server.handler = atGeneration(1, {}, false);
    connectOnce();
    const QJsonArray saved{QJsonObject{{"id", 2}, {"kind", "bill"}, {"name", "Water"}}};
    server.handler = atGeneration(2, saved, true);
    bool fullDone = false;
    std::exception_ptr failure;
    testing_support::captureVoid(store().refresh(false), &failure, &fullDone);
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));

    // The cached refresh reuses the snapshot shown and ends first.
    awaitTask(store().refresh(true));
    // The bill exists only in the held reply, so the cached refresh must still show none.
    EXPECT_TRUE(store().items(QStringLiteral("bill")).empty());
    FakeReply late = healthyEngine(server.held(0), saved);
    // The late reply is made here and not by the handler, so it needs its generation set again.
    late.generation = 2;
    server.answerHeld(0, late);
    testing_support::waitUntilDone(fullDone);
    ASSERT_FALSE(failure);
    EXPECT_EQ(store().items(QStringLiteral("bill")).size(), 1u);

    // Records older than those shown never replace them, even from a later
    // refresh.
    server.handler = atGeneration(1, {}, false);
    // This refresh starts last and succeeds, yet its records are of generation 1 against the 2
    // already shown. The bill would vanish if start order decided.
    awaitTask(store().refresh(false));
    EXPECT_EQ(store().items(QStringLiteral("bill")).size(), 1u);
}

TEST_F(StoreWithFakeEngine, FailedMonthInBetweenLeavesTheNewSafetyPlansOnly)
{
    connectOnce();
    server.handler = [](const FakeRequest &request) {
        // With March shown, December to February lie in between, so only the stage that sums those
        // months fails. The safety plans have been published by then; the sums and the plan for
        // March never are, and November's plan stays.
        if (request.endpoint == QLatin1String("month") && request.json().value("month") == QJsonValue("2027-01"))
            return FakeReply{500, R"({"error":"January is unavailable."})"};
        return healthyEngine(request);
    };
    store().setMonth(QDate(2027, 3, 1));
    QSignalSpy safety(&store(), &StoreApi::safetyPlansChanged);
    QSignalSpy prior(&store(), &StoreApi::priorFundingChanged);
    EXPECT_EQ(failureOf(store().refresh()), QStringLiteral("January is unavailable."));
    EXPECT_EQ(safety.count(), 1);
    EXPECT_EQ(prior.count(), 0);
    EXPECT_EQ(store().plan()->month, QStringLiteral("2026-11"));
}

TEST_F(StoreWithFakeEngine, MoveMonthRefreshesFromTheCacheAndStopsAtJanuary2000)
{
    connectOnce();
    server.requests.clear();
    // The move returns at once with the month already changed, while its refresh goes on. Showing
    // December needs December and January, and the safety plans need November and December;
    // connecting has already fetched all of these except January.
    store().moveMonth(1);
    EXPECT_TRUE(store().changingMonth());
    EXPECT_EQ(store().month(), QDate(2026, 12, 1));
    // If this call were not ignored, the month would end at February 2027.
    store().moveMonth(2); // ignored while a move runs
    ASSERT_TRUE(waitUntil([this] { return !store().changingMonth(); }));
    EXPECT_EQ(store().month(), QDate(2026, 12, 1));
    EXPECT_EQ(store().plan()->month, QStringLiteral("2026-12"));
    // December and January were not asked for again; only January came new.
    EXPECT_EQ(monthsAsked(server), QStringList{"2027-01"});
    // The records already shown are reused, so a move costs no state request.
    EXPECT_EQ(server.count(QStringLiteral("state")), 0);

    // The date is set directly to reach the limit without moving step by step. The refused move
    // starts nothing, so changingMonth() is false at once and no wait is needed.
    store().setMonth(QDate(2000, 1, 1));
    store().moveMonth(-1);
    EXPECT_FALSE(store().changingMonth());
    EXPECT_EQ(store().month(), QDate(2000, 1, 1));
}

TEST_F(StoreWithFakeEngine, FailedMoveRestoresTheMonthAndReportsIt)
{
    connectOnce();
    server.handler = [](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("month"))
            return FakeReply{500, R"({"error":"Plans are unavailable."})"};
        return healthyEngine(request);
    };
    // February 2027 is not among the plans fetched while connecting, so the move has to ask the
    // server and meets the failure. moveMonth gives no task to await; its failure shows in error()
    // once changingMonth() turns false.
    store().moveMonth(3);
    ASSERT_TRUE(waitUntil([this] { return !store().changingMonth(); }));
    EXPECT_EQ(store().month(), QDate(2026, 11, 1));
    EXPECT_EQ(store().error(), QStringLiteral("Plans are unavailable."));
}

TEST_F(StoreWithFakeEngine, ForecastAsksFromTodayForTheGivenDays)
{
    // Moves the fixture's clock, so the expected dates are counted from 15 January 2026 and not
    // from the usual November date.
    now = QDateTime(QDate(2026, 1, 15), QTime(9, 0));
    server.handler = [](const FakeRequest &) {
        return FakeReply{200, R"({"closing":0,"opening":0,"warnings":[],"points":[],"spending":{}})"};
    };
    const struct {
        int days;
        Pence extra;
        const char *end;
    } cases[] = {{30, 0, "2026-02-13"}, {1, 0, "2026-01-15"}, {365, 2500, "2027-01-14"}};
    for (const auto &c : cases) {
        server.requests.clear();
        awaitTask(store().forecast(c.days, c.extra));
        ASSERT_EQ(server.requests.size(), 1u);
        // Parsed objects are compared, so key order does not matter here. An extra of 0 must still
        // be sent.
        EXPECT_EQ(server.requests[0].json(),
                  (QJsonObject{{"start", "2026-01-15"}, {"end", c.end}, {"extra", c.extra}}))
            << c.days;
    }
}
