// The records the engine keeps between requests: after a write they must be
// exactly what a fresh read of the database gives, whether the write patched
// the cached copy or the next read loaded them again, and requests that
// arrive together after a write share one load.

#include "http/engine_context.h"
#include "http/record_routes.h"
#include "http/statement_routes.h"
#include "http/strict_json.h"
#include "records/record_snapshot.h"
#include "records_json.h"
#include "storage/storage.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

const QDate today(2026, 3, 18);

Request requestFor(const char *endpoint, const QByteArray &body)
{
    Request request;
    request.endpoint = QString::fromLatin1(endpoint);
    request.rawBody = body;
    request.body = parseStrictJsonObject(body).value();
    request.today = today;
    return request;
}

// What a reply shows of the records: items with their statement keys, and
// every transaction with its match.
QByteArray shown(const StoredRecords &records)
{
    // Arrays keep their order, so two reads match only when their rows come in the same order too.
    // The generation is left out here and compared separately.
    QJsonArray items;
    for (const Item &item : records.household.items)
        items.append(toJson(item));
    QJsonArray transactions;
    for (const Transaction &row : records.household.transactions)
        transactions.append(toJson(row));
    return toJsonBytes(QJsonObject{{"items", items}, {"transactions", transactions}});
}

class CachedRecords : public testing::Test {
protected:
    CachedRecords()
    {
        QDir(dir.path()).mkpath("backups");
        storage = std::make_unique<Storage>(dir.filePath("records.sqlite3"), dir.filePath("backups"));
        context = std::make_unique<EngineContext>(*storage);
        energy = addBill("Energy");
        water = addBill("Water");
        const QByteArray hash(64, 'a');
        QByteArray rows;
        int day = 1;
        for (const char *description : {"DD OCTOPUS ENERGY", "OCTOPUS ENERGY DIRECT DEBIT", "SO SEVERN WATER"}) {
            if (!rows.isEmpty())
                rows += ',';
            // The day is appended to a fixed 0, which gives a valid date for up to nine rows.
            // Descriptions go in unescaped, so they must hold no quotes or backslashes.
            rows += "{\"account\":1,\"date\":\"2026-02-0" + QByteArray::number(day++) + "\",\"description\":\""
                + description + "\",\"amount\":-4200,\"occurrence\":1,\"file_hash\":\"" + hash
                + "\",\"file_name\":\"feb.csv\",\"original_path\":\"/home/user/feb.csv\"}";
        }
        statementCommitRoute(requestFor("statement-commit", "{\"rows\":[" + rows + "]}"), *context);
    }

    // The route's reply is ignored; the new id is taken to be the highest one now in the records,
    // which holds as long as ids rise.
    qint64 addBill(const char *name)
    {
        itemRoute(requestFor("item", QByteArray("{\"kind\":\"bill\",\"name\":\"") + name
                                         + "\",\"amount\":4200,\"day\":3,\"frequency\":\"monthly\"}"),
                  *context);
        qint64 newest = 0;
        for (const Item &item : context->records()->household.items)
            newest = std::max(newest, item.id.value_or(0));
        return newest;
    }

    void match(qint64 transaction, std::optional<qint64> target)
    {
        const QByteArray value = target ? QByteArray::number(*target) : QByteArray("null");
        transactionMatchRoute(
            requestFor("transaction-match", "{\"id\":" + QByteArray::number(transaction) + ",\"match\":" + value + "}"),
            *context);
    }

    // Members are destroyed in reverse order: the context goes before the storage it was given,
    // and the storage before the directory that holds its database.
    QTemporaryDir dir;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<EngineContext> context;
    qint64 energy = 0;
    qint64 water = 0;
};

struct MatchStep {
    qint64 transaction; // 1-based, in commit order
    int target;         // 0 none, 1 energy, 2 water
};

// Energy is carried by payment 1, then 1 and 2, then 2 alone, then none. Water goes from 1 to 1
// and 3, then 3 alone, then none. All three payments end unmatched, so the second pass begins with
// no matches.
TEST_F(CachedRecords, MatchesLeaveTheCacheAndSnapshotEqualToAFreshRead)
{
    // Keys learnt, kept while another payment carries them, moved, forgotten.
    const MatchStep steps[] = {{1, 1}, {2, 1}, {1, 2}, {2, 0}, {3, 2}, {1, 0}, {3, 0}};
    for (const bool warm : {true, false}) {
        SCOPED_TRACE(warm ? "cache warm before each write" : "cache cold");
        for (const MatchStep &step : steps) {
            if (warm)
                context->records();
            // The bill ids exist only once the fixture has added the bills, so the table holds
            // codes that are turned into ids here.
            const std::optional<qint64> target =
                step.target == 0 ? std::nullopt : std::optional<qint64>(step.target == 1 ? energy : water);
            match(step.transaction, target);
            const std::shared_ptr<const StoredRecords> cached = context->records();
            // This read goes straight to the storage and bypasses the context, so a wrong patch
            // cannot hide on both sides of the comparison.
            const StoredRecords fresh = storage->loadRecords();
            EXPECT_EQ(cached->generation, fresh.generation);
            EXPECT_EQ(shown(*cached), shown(fresh)) << "after matching " << step.transaction;
            // The snapshot built with the match is the one fresh records give.
            EXPECT_EQ(stateRoute(requestFor("state", "{}"), *context).body, snapshotJson(fresh, today));
        }
    }
}

TEST_F(CachedRecords, RequestsAfterAWriteShareOneLoad)
{
    for (int round = 0; round < 5; ++round) {
        // The empty callback changes no row, and writing through the storage means no route has
        // patched the context's copy.
        storage->write([](SQLite::Database &) {});
        // Sized up front and never resized, so the references taken by the threads stay valid;
        // each thread writes just its own slot and needs no lock.
        std::vector<std::shared_ptr<const StoredRecords>> seen(6);
        std::vector<std::thread> readers;
        for (auto &slot : seen)
            readers.emplace_back([&slot, this] { slot = context->records(); });
        for (std::thread &reader : readers)
            reader.join();
        // The slots are read only after every join. The pointers in seen keep each loaded copy
        // alive, so equal addresses mean one shared object, not reused memory.
        for (const auto &records : seen) {
            EXPECT_EQ(records->generation, storage->generation());
            EXPECT_EQ(records.get(), seen.front().get()) << "two loads of the same generation";
        }
    }
}

} // namespace
