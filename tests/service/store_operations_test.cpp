// The operations the views ask the Store for instead of calling the engine
// themselves: building the plan, matching a transaction and saving a moved
// bill. What goes over the wire, and what the Store publishes afterwards.

#include "store_fixture.h"

namespace {

// The bytes \xC2\xB7 are the UTF-8 form of a middle dot, so the tests compare through
// QString::fromUtf8. The space after \xB7 ends the escape; a hex digit there would be read as part
// of it. The counts 2 and 5 match the created and linked values in the faked replies.
const QByteArray planCreatedText = "Plan created: 2 regular bills and income \xC2\xB7 5 past payments linked.\n"
                                   "Check your plan and add anything missing.";

// These values reappear in the request body that BuiltPlanIsAnnouncedAfterTheReviewHasClosed
// expects, so change both together.
PlanChoice rentAndPay()
{
    return PlanChoice{1, {QStringLiteral("c-rent"), QStringLiteral("c-pay")}, 123456, QStringLiteral("2026-11-25")};
}

// Returns null when the endpoint was never asked. The pointer leads into server.requests, so use
// it before that list changes.
const FakeRequest *lastRequestTo(const FakeEngineServer &server, const QString &endpoint)
{
    const FakeRequest *found = nullptr;
    // There is no early exit: a later match replaces an earlier one, which is what makes the
    // result the last request.
    for (const FakeRequest &request : server.requests) {
        if (request.endpoint == endpoint)
            found = &request;
    }
    return found;
}

} // namespace

class StoreOperations : public StoreWithFakeEngine {
protected:
    // `endpoint` answers `reply`; everything else as a healthy engine does.
    void answer(const QString &endpoint, FakeReply reply)
    {
        // Both values are captured by copy because the handler outlives this call. It replaces the
        // whole handler, so an endpoint set by an earlier call goes back to the healthy reply.
        server.handler = [endpoint, reply](const FakeRequest &request) {
            return request.endpoint == endpoint ? reply : healthyEngine(request);
        };
    }

    void holdCandidates()
    {
        // Only c-rent is held although rentAndPay() also selects c-pay, so the selection sent has
        // to come from the choice and not from this list. The refused plan test relies on there
        // being exactly one.
        store().setCandidates({RecurringCandidate{QStringLiteral("c-rent"), QStringLiteral("bill"),
                                                  QStringLiteral("Rent"), 95000, 3, QStringLiteral("monthly"),
                                                  QStringLiteral("2026-11-03"), 3, false}});
    }
};

TEST_F(StoreOperations, BuiltPlanIsAnnouncedAfterTheReviewHasClosed)
{
    answer(QStringLiteral("build-plan"), FakeReply{200, R"({"created":2,"linked":5})"});
    holdCandidates();
    std::optional<Response> seen;
    bool candidatesGoneFirst = false;
    bool noticeStillEmpty = false;
    // The callback records what the Store holds at the moment it runs: the candidates are already
    // gone, the notice not yet set. Checking after the task alone could not show that order.
    awaitTask(store().buildPlan(rentAndPay(), [&](const Response &reply) {
        seen = reply;
        candidatesGoneFirst = store().candidates().empty();
        noticeStillEmpty = store().notice().isEmpty();
    }));

    const FakeRequest *sent = lastRequestTo(server, QStringLiteral("build-plan"));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->method, QByteArray("POST"));
    // The comparison is on raw bytes, so key order and the lack of spaces count too.
    EXPECT_EQ(sent->body, QByteArray(R"({"account":1,"balance":123456,"balance_date":"2026-11-25",)"
                                     R"("selected":["c-rent","c-pay"]})"));
    EXPECT_EQ(server.count(QStringLiteral("state")), 1);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->created, 2);
    EXPECT_TRUE(candidatesGoneFirst);
    EXPECT_TRUE(noticeStillEmpty);
    EXPECT_EQ(store().notice(), QString::fromUtf8(planCreatedText));
    EXPECT_TRUE(store().error().isEmpty());
}

TEST_F(StoreOperations, RefusedPlanChangesNothingAndIsNotReloaded)
{
    answer(QStringLiteral("build-plan"), FakeReply{400, R"({"error":"Choose at least one payment."})"});
    holdCandidates();
    bool built = false;
    // A balance and date that are not given are left out of the body, while an empty selection is
    // still sent as an empty list.
    EXPECT_EQ(failureOf(store().buildPlan(PlanChoice{1, {}, std::nullopt, std::nullopt},
                                          [&built](const Response &) { built = true; })),
              QStringLiteral("Choose at least one payment."));
    EXPECT_EQ(lastRequestTo(server, QStringLiteral("build-plan"))->body, QByteArray(R"({"account":1,"selected":[]})"));
    EXPECT_FALSE(built);
    EXPECT_EQ(store().candidates().size(), 1u);
    EXPECT_TRUE(store().notice().isEmpty());
    EXPECT_EQ(server.count(QStringLiteral("state")), 0);
}

TEST_F(StoreOperations, PlanBuiltButNotReloadedIsAnnouncedWithTheReloadFailure)
{
    server.handler = [](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("build-plan"))
            return FakeReply{200, R"({"created":2,"linked":5})"};
        // The plan itself is built; only the month requests of the reload that follows fail. That
        // failure is read from error() and the task ends normally, since the plan does exist by
        // then.
        if (request.endpoint == QLatin1String("month"))
            return FakeReply{500, R"({"error":"Plans are unavailable."})"};
        return healthyEngine(request);
    };
    holdCandidates();
    bool built = false;
    awaitTask(store().buildPlan(rentAndPay(), [&built](const Response &) { built = true; }));
    EXPECT_TRUE(built);
    EXPECT_TRUE(store().candidates().empty());
    EXPECT_EQ(store().notice(), QString::fromUtf8(planCreatedText));
    EXPECT_EQ(store().error(), QStringLiteral("Plans are unavailable."));
}

TEST_F(StoreOperations, MatchSendsTheChoiceWithNullForUnmatchedAndDoesNotReload)
{
    awaitTask(store().matchTransaction(12, 40));
    // A match of 0 means unmatched and goes out as JSON null. The exact count of two requests
    // below also rules out any reload.
    awaitTask(store().matchTransaction(12, 0));
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(server.requests[0].endpoint, QStringLiteral("transaction-match"));
    EXPECT_EQ(server.requests[0].body, QByteArray(R"({"id":12,"match":40})"));
    EXPECT_EQ(server.requests[1].body, QByteArray(R"({"id":12,"match":null})"));

    answer(QStringLiteral("transaction-match"), FakeReply{404, R"({"error":"That transaction no longer exists."})"});
    EXPECT_EQ(failureOf(store().matchTransaction(13, 40)), QStringLiteral("That transaction no longer exists."));
}

TEST_F(StoreOperations, MovedBillThatCannotBeSavedSaysSoInTheError)
{
    answer(QStringLiteral("item"), FakeReply{500, R"({"error":"The records service stopped."})"});
    Item bill;
    bill.id = 7;
    bill.kind = QStringLiteral("bill");
    // A failed move is told by the false result and a prefixed error text, not by a failing task
    // as with matchTransaction.
    EXPECT_FALSE(awaitTask(store().moveBill(bill)));
    EXPECT_EQ(store().error(), QStringLiteral("Could not move bill: The records service stopped."));

    // The same bill serves the save's reply and the later refresh, so the two agree on what is
    // stored.
    const QJsonArray stored{QJsonObject{{"id", 7}, {"kind", "bill"}, {"active", true}}};
    server.handler = [stored](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("item"))
            return FakeReply{200, snapshotBody(stored)};
        return healthyEngine(request, stored);
    };
    EXPECT_TRUE(awaitTask(store().moveBill(bill)));
    // The refresh after the save clears the earlier failure.
    EXPECT_TRUE(store().error().isEmpty());
}
