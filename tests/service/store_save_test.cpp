// Saving a record: which record of the reply is the saved one, and what a
// failed refresh afterwards means.

#include "item_of.h"
#include "store_fixture.h"

namespace {

QJsonObject record(qint64 id, const char *kind, bool active = true)
{
    return QJsonObject{{"id", id}, {"kind", kind}, {"active", active}};
}

} // namespace

class StoreSave : public StoreWithFakeEngine {
protected:
    // The `item` endpoint answers with these records.
    void replyWith(QJsonArray items)
    {
        server.handler = [items](const FakeRequest &request) {
            if (request.endpoint == QLatin1String("item"))
                return FakeReply{200, snapshotBody(items)};
            return healthyEngine(request, items);
        };
    }
};

TEST_F(StoreSave, NewRecordIsTheLargestIdOfItsKindAndTheFiguresAreRefreshed)
{
    replyWith({record(3, "bill"), record(9, "bill"), record(12, "account"), record(5, "bill")});
    const Item saved = awaitTask(store().save(itemOf("bill")));
    EXPECT_EQ(saved.id, 9);
    EXPECT_EQ(server.count(QStringLiteral("state")), 1);
    EXPECT_EQ(server.count(QStringLiteral("month")), 4);
    ASSERT_TRUE(store().snapshot());
    EXPECT_EQ(store().snapshot()->items.size(), 4u);
    // The whole record is sent, absent fields left out.
    EXPECT_EQ(server.requests.front().json(), (QJsonObject{{"kind", "bill"}}));
}

TEST_F(StoreSave, SavedRecordIsFoundByIdEvenWhenNoLongerCurrent)
{
    replyWith({record(2, "bill"), record(7, "bill", false), record(8, "bill")});
    EXPECT_EQ(awaitTask(store().save(itemOf("bill", 7))).id, 7);
}

// The engine never drops a saved id from its reply; if a reply did, another
// record of the kind must not stand in for it, or the editor would go on
// editing, and then overwrite, the wrong record.
TEST_F(StoreSave, MissingRecordFailsWithoutRefreshing)
{
    replyWith({record(2, "account"), record(4, "account")});
    EXPECT_EQ(failureOf(store().save(itemOf("account", 7))), QStringLiteral("Could not find the saved record."));
    EXPECT_EQ(failureOf(store().save(itemOf("goal"))), QStringLiteral("Could not find the saved record."));
    EXPECT_EQ(server.count(QStringLiteral("state")), 0);
}

TEST_F(StoreSave, StoredRecordIsHandedBackWhenOnlyTheRefreshFails)
{
    const QJsonArray items{record(11, "income")};
    server.handler = [items](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("item"))
            return FakeReply{200, snapshotBody(items)};
        if (request.endpoint == QLatin1String("month"))
            return FakeReply{500, R"({"error":"Plans are unavailable."})"};
        return healthyEngine(request, items);
    };
    try {
        awaitTask(store().save(itemOf("income")));
        ADD_FAILURE() << "the save should report the failed refresh";
    } catch (const SavedButNotRefreshed &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Plans are unavailable."));
        EXPECT_EQ(error.savedRecord().id, 11);
    }
    EXPECT_EQ(server.count(QStringLiteral("item")), 1);
}

TEST_F(StoreSave, ItemsAndPrimaryAccountReadTheCurrentRecords)
{
    EXPECT_TRUE(store().items(QStringLiteral("bill")).empty());
    EXPECT_FALSE(store().primaryAccount());
    const struct {
        const char *name;
        QJsonArray items;
        std::optional<qint64> primary;
    } cases[] = {
        {"one marked of two", {record(1, "account"), QJsonObject{{"id", 2}, {"kind", "account"}, {"is_primary", true}}}, 2},
        {"two unmarked", {record(1, "account"), record(2, "account")}, std::nullopt},
        {"one bank and two pots",
         {QJsonObject{{"id", 1}, {"kind", "account"}, {"funding_bill", 0}}, record(2, "account"),
          QJsonObject{{"id", 3}, {"kind", "account"}, {"funding_bill", 4}}},
         2},
        {"deleted primary",
         {QJsonObject{{"id", 1}, {"kind", "account"}, {"is_primary", true}, {"active", false}}, record(2, "account")},
         2},
    };
    for (const auto &c : cases) {
        server.handler = [items = c.items](const FakeRequest &request) { return healthyEngine(request, items); };
        awaitTask(store().refresh());
        const std::optional<Item> primary = store().primaryAccount();
        EXPECT_EQ(primary ? primary->id : std::nullopt, c.primary) << c.name;
    }
    // A record without `active` counts as current; a deleted one does not.
    server.handler = [](const FakeRequest &request) {
        return healthyEngine(request, {QJsonObject{{"id", 1}, {"kind", "bill"}}, record(2, "bill", false)});
    };
    awaitTask(store().refresh());
    ASSERT_EQ(store().items(QStringLiteral("bill")).size(), 1u);
    EXPECT_EQ(store().items(QStringLiteral("bill"))[0].id, 1);
}
