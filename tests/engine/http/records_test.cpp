// "state" and "item": what a save keeps, what it refuses, and the rules that
// make a save more than a plain replacement.

#include "engine_process.h"
#include "every_field_item.h"
#include "item_fields.h"
#include "qt_print.h"
#include "records_json.h"
#include "storage/item_document.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

namespace {

QJsonArray itemsOf(const HttpReply &reply)
{
    return reply.json().value("items").toArray();
}

QJsonObject itemWithId(const QJsonArray &items, qint64 id)
{
    for (const QJsonValue &value : items) {
        if (value.toObject().value("id").toInteger() == id)
            return value.toObject();
    }
    return {};
}

qint64 largestId(const QJsonArray &items, const QString &kind = {})
{
    qint64 largest = 0;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        if (kind.isEmpty() || item.value("kind").toString() == kind)
            largest = std::max(largest, item.value("id").toInteger());
    }
    return largest;
}

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

class EngineRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test here runs on the one day, a leap day, whatever the
        // machine's date.
        engine.setEnv(QStringLiteral("TALLOWMERE_TEST_NOW"), QStringLiteral("2028-02-29T12:00:00Z"));
        ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    }
    void TearDown() override { EXPECT_EQ(engine.stop(), 0); }

    // Saves and returns the saved record as the reply holds it.
    QJsonObject save(const QJsonObject &item)
    {
        const HttpReply reply = engine.post("item", item);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        const QJsonArray items = itemsOf(reply);
        const qint64 id = item.contains("id") ? item.value("id").toInteger() : largestId(items, item.value("kind").toString());
        return itemWithId(items, id);
    }

    EngineProcess engine;
};

TEST_F(EngineRecords, FreshDataFolderHoldsExactlyTheSeededBillsAccount)
{
    const HttpReply reply = engine.state();
    ASSERT_EQ(reply.status, 200);
    const QJsonObject snapshot = reply.json();
    EXPECT_EQ(QJsonDocument(snapshot.value("items").toArray()).toJson(QJsonDocument::Compact),
              QByteArray(R"([{"active":true,"id":1,"is_primary":true,"kind":"account","name":"Bills account"}])"));
    EXPECT_EQ(snapshot.value("transactions").toArray().size(), 0);
    EXPECT_TRUE(snapshot.value("statements").isArray());
    EXPECT_EQ(snapshot.value("today").toString(), QStringLiteral("2028-02-29"));
}

TEST_F(EngineRecords, PinnedClockDatesWhatTheEngineWrites)
{
    save(parse(R"({"kind":"bill","name":"Water","amount":3000,"day":31,"frequency":"monthly"})"));
    // The save is stamped with the pinned moment, and the log says the
    // clock is not the machine's.
    SQLite::Database db(QString(engine.dataDir() + "/records.sqlite3").toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT updated_at FROM items WHERE kind = 'bill'");
    ASSERT_TRUE(query.executeStep());
    EXPECT_EQ(QString::fromStdString(query.getColumn(0).getString()).left(11), QStringLiteral("2028-02-29T"));
    EXPECT_TRUE(engine.log().contains("the clock is pinned for a test: today is 2028-02-29"));
}

TEST_F(EngineRecords, SaveKeepsAbsentZeroFalseEmptyTextEmptyMapAndEmptyListApart)
{
    // Every value an "empty" of its own type; absence is the other record.
    const QJsonObject empties = parse(R"({"kind":"bill","name":"","amount":0,"day":1,"active":false,
        "essential":false,"frequency":"monthly","total":0,"paid":0,"balance":0,"target":0,"buffer":0,
        "start":"2026-01-31","end":"2199-12-31","balance_date":"1900-01-01","subscription":false,
        "monthly_paid":{},"monthly_payment_notes":{"2026-01":""},"monthly_amounts":{"2026-02":0},
        "paid_through":"2026-01-01","supplier_reference":"","supplier_contact":"","supplier_notes":"",
        "balance_mode":"","payment_account":"Unknown","payment_method":"Unknown","bill_type":"debt",
        "switch_to_primary":false,"is_primary":false,"pot_bank":"","checklist_key":"","home_checklist":{},
        "contribution_for":0,"document_paths":[],"future_amount":0,"future_from":"2026-03-01",
        "review_date":"2026-04-01","bill_date":"2026-05-01","deadline":"2026-06-01","funding_bill":0,
        "category":""})");
    const QJsonObject saved = save(empties);
    for (auto it = empties.begin(); it != empties.end(); ++it)
        EXPECT_EQ(saved.value(it.key()), it.value()) << it.key().toStdString();

    const QJsonObject bare = save(parse(R"({"kind":"bill"})"));
    for (auto it = empties.begin(); it != empties.end(); ++it) {
        if (it.key() != "kind") {
            EXPECT_FALSE(bare.contains(it.key())) << it.key().toStdString();
        }
    }
}

TEST_F(EngineRecords, ResaveReplacesTheWholeRecordAndKeepsUnknownKeys)
{
    QJsonObject first = save(parse(R"({"kind":"income","name":"Pay","amount":250000,"day":25,
        "future_field":{"nested":[1,2,3]},"Bad-Key":1,"future_flag\n":2})"));
    EXPECT_EQ(first.value("future_field").toObject().value("nested").toArray().size(), 3);
    // Not keys a future record could have (the second ends in a newline): not kept.
    EXPECT_FALSE(first.contains("Bad-Key"));
    EXPECT_FALSE(first.contains("future_flag\n"));

    QJsonObject resave = parse(R"({"kind":"income","name":"Pay","future_field":"v2"})");
    resave.insert("id", first.value("id"));
    const QJsonObject second = save(resave);
    EXPECT_FALSE(second.contains("amount"));
    EXPECT_FALSE(second.contains("day"));
    EXPECT_EQ(second.value("future_field").toString(), "v2");
}

TEST_F(EngineRecords, EngineOwnedFieldsOnInputAreIgnoredEvenWhenMistyped)
{
    const QJsonObject saved = save(parse(R"({"kind":"bill","name":"Water","amount":3000,"day":2,
        "statement_paid":{"2026-01":999},"obligation":"garbage","payment_progress":7,"balance_source":"statements",
        "balance_anchor_date":"2026-01-01","balance_anchor_amount":5,"balance_transaction_count":3,
        "statement_keys":["WATER"],"date":"2026-01-01","amount_from":"x"})"));
    for (const char *key : {"statement_paid", "obligation", "payment_progress", "balance_source",
                            "balance_anchor_date", "balance_anchor_amount", "balance_transaction_count",
                            "statement_keys", "date", "amount_from"})
        EXPECT_FALSE(saved.contains(key)) << key;
    EXPECT_EQ(saved.value("amount").toInteger(), 3000);
}

// Every field the user fills, as the field table lists them, is kept by a
// save and comes back after a restart, from the stored record; none is
// mistaken for an unknown key or for one the engine computes.
TEST_F(EngineRecords, EveryUserFieldOfAFullRecordIsStoredAndReadBack)
{
    Item full = everyFieldItem();
    full.id.reset();
    const QJsonObject sent = toJson(full);
    const qint64 id = save(sent).value("id").toInteger();
    ASSERT_GT(id, 1);
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start());
    const QJsonObject stored = itemWithId(itemsOf(engine.state()), id);
    ASSERT_FALSE(stored.isEmpty());
    int compared = 0;
    forEachItemField([&](const auto &field) {
        const QString key = QString::fromLatin1(field.key);
        if (field.owner != FieldOwner::User || key == QLatin1String("id"))
            return;
        ++compared;
        EXPECT_EQ(QJsonDocument(QJsonArray{stored.value(key)}).toJson(QJsonDocument::Compact),
                  QJsonDocument(QJsonArray{sent.value(key)}).toJson(QJsonDocument::Compact))
            << field.key;
    });
    EXPECT_GT(compared, 0);
}

// A key the engine did not know would be kept as an unknown key and still
// come back, so the test above alone would not see it.
TEST(ItemDocument, EveryKeyOfAFullRecordIsKnownAndOnlyTheUsersOwnAreStored)
{
    const Item full = everyFieldItem();
    EXPECT_EQ(unknownKeysOf(toJson(full)).keys(), QStringList{});
    QStringList userKeys;
    forEachItemField([&userKeys](const auto &field) {
        const QString key = QString::fromLatin1(field.key);
        // The id and kind have columns of their own.
        if (field.owner == FieldOwner::User && key != QLatin1String("id") && key != QLatin1String("kind"))
            userKeys.append(key);
    });
    userKeys.sort();
    EXPECT_EQ(itemDocument(full, {}).keys(), userKeys);
}

TEST_F(EngineRecords, IdsGrowAcrossKindsDeletionsAndRestartsAndAreNeverReused)
{
    const qint64 bill = save(parse(R"({"kind":"bill","name":"A"})")).value("id").toInteger();
    const qint64 goal = save(parse(R"({"kind":"goal","name":"B"})")).value("id").toInteger();
    EXPECT_GT(bill, 1);
    EXPECT_GT(goal, bill);
    QJsonObject deleted = parse(R"({"kind":"goal","name":"B","active":false})");
    deleted.insert("id", goal);
    save(deleted);
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start());
    const qint64 after = save(parse(R"({"kind":"goal","name":"C"})")).value("id").toInteger();
    EXPECT_GT(after, goal);
    // The deleted record is still there, deleted.
    const QJsonObject kept = itemWithId(itemsOf(engine.state()), goal);
    EXPECT_EQ(kept.value("active"), QJsonValue(false));
}

TEST_F(EngineRecords, IdlessSettingsMergeIntoTheOneSettingsRecord)
{
    const QJsonObject first = save(parse(R"({"kind":"settings","buffer":5000,"home_checklist":{"energy":"check"}})"));
    save(parse(R"({"kind":"settings","home_checklist":{"broadband":"not_needed"},"active":false})"));
    const QJsonArray items = itemsOf(engine.state());
    int settingsCount = 0;
    for (const QJsonValue &value : items)
        settingsCount += value.toObject().value("kind") == QJsonValue("settings") ? 1 : 0;
    EXPECT_EQ(settingsCount, 1);
    const QJsonObject merged = itemWithId(items, first.value("id").toInteger());
    EXPECT_EQ(merged.value("buffer").toInteger(), 5000);
    EXPECT_EQ(merged.value("home_checklist").toObject(),
              parse(R"({"energy":"check","broadband":"not_needed"})"));
    EXPECT_FALSE(merged.contains("active"));

    // With its id a settings save replaces.
    QJsonObject replace = parse(R"({"kind":"settings","home_checklist":{}})");
    replace.insert("id", first.value("id"));
    const QJsonObject replaced = save(replace);
    EXPECT_FALSE(replaced.contains("buffer"));
    EXPECT_EQ(replaced.value("home_checklist").toObject(), QJsonObject());
}

TEST_F(EngineRecords, MarkingACurrentBankAccountPrimaryClearsTheOthers)
{
    // A pot or a deleted account marked primary takes nothing from the bills account.
    save(parse(R"({"kind":"account","name":"Pot","funding_bill":0,"is_primary":true})"));
    save(parse(R"({"kind":"account","name":"Old","active":false,"is_primary":true})"));
    EXPECT_EQ(itemWithId(itemsOf(engine.state()), 1).value("is_primary"), QJsonValue(true));

    const qint64 second = save(parse(R"({"kind":"account","name":"Joint","is_primary":true})")).value("id").toInteger();
    const QJsonArray items = itemsOf(engine.state());
    EXPECT_EQ(itemWithId(items, 1).value("is_primary"), QJsonValue(false));
    EXPECT_EQ(itemWithId(items, second).value("is_primary"), QJsonValue(true));
    int primaries = 0;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        primaries += item.value("kind") == QJsonValue("account") && !item.contains("funding_bill")
                && item.value("active") != QJsonValue(false) && item.value("is_primary") == QJsonValue(true);
    }
    EXPECT_EQ(primaries, 1);
}

TEST_F(EngineRecords, NewRecordHasTheLargestIdOfItsKindInTheReply)
{
    save(parse(R"({"kind":"bill","name":"First"})"));
    const HttpReply reply = engine.post("item", parse(R"({"kind":"bill","name":"Second"})"));
    const QJsonArray items = itemsOf(reply);
    EXPECT_EQ(itemWithId(items, largestId(items, "bill")).value("name").toString(), "Second");
}

TEST_F(EngineRecords, BalanceEchoNeverTurnsAStatementBalanceIntoAManualOne)
{
    // A statement closing of £1,000.00 on 1 Nov, then £250.00 spent on 3 Nov.
    ASSERT_EQ(engine.stop(), 0);
    {
        SQLite::Database db(QString(engine.dataDir() + "/records.sqlite3").toStdString(), SQLite::OPEN_READWRITE);
        const std::string hash(64, 'c');
        db.exec("INSERT INTO balance_anchors(account, date, amount, file_hash) VALUES (1, '2026-11-01', 100000, '"
                + hash + "')");
        db.exec("INSERT INTO statement_files(file_hash) VALUES ('" + hash + "')");
        SQLite::Statement insert(db, "INSERT INTO transactions(account, date, description, amount, occurrence, "
                                     "file, payee_key) VALUES (1, '2026-11-03', ?, -25000, 1, "
                                     "(SELECT id FROM statement_files WHERE file_hash = ?), 'SHOP')");
        // Text that needs escaping in JSON, and a pound sign.
        insert.bind(1, "CARD \"SHOP\" \\ £5\n\x01");
        insert.bind(2, hash);
        insert.exec();
    }
    ASSERT_TRUE(engine.start());
    const QJsonArray transactions = engine.state().json().value("transactions").toArray();
    ASSERT_EQ(transactions.size(), 1);
    const QJsonObject transaction = transactions.at(0).toObject();
    EXPECT_EQ(transaction.value("description").toString(), QString::fromUtf8("CARD \"SHOP\" \\ £5\n\x01"));
    EXPECT_EQ(transaction.value("amount").toInteger(), -25000);
    EXPECT_EQ(transaction.value("account").toInteger(), 1);
    EXPECT_EQ(transaction.value("date").toString(), "2026-11-03");
    EXPECT_EQ(transaction.value("file_hash").toString(), QString(64, QChar(u'c')));
    EXPECT_FALSE(transaction.contains("match"));
    QJsonObject account = itemWithId(itemsOf(engine.state()), 1);
    ASSERT_EQ(account.value("balance_source").toString(), "statements");
    ASSERT_EQ(account.value("balance").toInteger(), 75000);
    ASSERT_EQ(account.value("balance_date").toString(), "2026-11-03");

    // The editor saves the whole record back, echoing the statement balance.
    account.insert("name", "Current account");
    QJsonObject saved = save(account);
    EXPECT_EQ(saved.value("balance_source").toString(), "statements");
    EXPECT_EQ(saved.value("name").toString(), "Current account");

    // An older manual balance does not beat the statement…
    account.insert("balance", 5);
    account.insert("balance_date", "2026-10-01");
    saved = save(account);
    EXPECT_EQ(saved.value("balance_source").toString(), "statements");
    EXPECT_EQ(saved.value("balance").toInteger(), 75000);

    // …a later one does, and shows without a source.
    account.insert("balance", 60000);
    account.insert("balance_date", "2026-11-10");
    saved = save(account);
    EXPECT_FALSE(saved.contains("balance_source"));
    EXPECT_EQ(saved.value("balance").toInteger(), 60000);
    EXPECT_EQ(saved.value("balance_date").toString(), "2026-11-10");
}

struct RefusedItem {
    const char *name;
    const char *body;
    int status;
    const char *text;
};

void PrintTo(const RefusedItem &c, std::ostream *out)
{
    *out << c.name;
}

class RefusedItems : public EngineRecords, public ::testing::WithParamInterface<RefusedItem> {};

TEST_P(RefusedItems, AnswerTheirTextAndStoreNothing)
{
    const QByteArray before = engine.state().body;
    const HttpReply reply = engine.post("item", QByteArray(GetParam().body));
    EXPECT_EQ(reply.status, GetParam().status);
    EXPECT_EQ(reply.json().value("error").toString().toStdString(), GetParam().text);
    EXPECT_EQ(engine.state().body, before);
}

INSTANTIATE_TEST_SUITE_P(
    Item, RefusedItems,
    ::testing::Values(
        RefusedItem{"noKind", R"({"name":"x"})", 400, "This record has an unknown kind."},
        RefusedItem{"unknownKind", R"({"kind":"pet"})", 400, "This record has an unknown kind."},
        RefusedItem{"kindNotText", R"({"kind":1})", 400, "This record has an unknown kind."},
        RefusedItem{"amountAsText", R"({"kind":"bill","amount":"5"})", 400,
                    "This record could not be saved: amount is not valid."},
        RefusedItem{"amountWithFraction", R"({"kind":"bill","amount":1.5})", 400,
                    "This record could not be saved: amount is not valid."},
        RefusedItem{"amountBeyondInt64", R"({"kind":"bill","amount":9223372036854775808})", 400,
                    "This record could not be saved: amount is not valid."},
        RefusedItem{"activeAsNumber", R"({"kind":"bill","active":1})", 400,
                    "This record could not be saved: active is not valid."},
        RefusedItem{"mapOfText", R"({"kind":"bill","monthly_paid":{"2026-01":"1"}})", 400,
                    "This record could not be saved: monthly_paid is not valid."},
        RefusedItem{"missingId", R"({"kind":"bill","id":999})", 404, "That record no longer exists. Reload and try again."},
        RefusedItem{"zeroId", R"({"kind":"bill","id":0})", 404, "That record no longer exists. Reload and try again."},
        RefusedItem{"changedKind", R"({"kind":"bill","id":1})", 400, "A saved record cannot change its kind."},
        RefusedItem{"thirtiethOfFebruary", R"({"kind":"bill","start":"2026-02-30"})", 400,
                    "Check the dates: the start date is not a real date."},
        RefusedItem{"endBefore1900", R"({"kind":"bill","end":"1899-12-31"})", 400,
                    "Check the dates: the end date is not a real date."},
        RefusedItem{"startWithTrailingNewline", R"({"kind":"bill","start":"2026-01-05\n"})", 400,
                    "Check the dates: the start date is not a real date."},
        RefusedItem{"balanceDateNotPadded", R"({"kind":"account","balance_date":"2026-1-05"})", 400,
                    "Check the dates: the balance date is not a real date."},
        RefusedItem{"monthKey13", R"({"kind":"bill","monthly_amounts":{"2026-13":1}})", 400,
                    "Check the month entries of this record."},
        RefusedItem{"day32", R"({"kind":"bill","day":32})", 400, "Enter a day from 1 to 31."},
        RefusedItem{"day0", R"({"kind":"bill","day":0})", 400, "Enter a day from 1 to 31."},
        RefusedItem{"frequency", R"({"kind":"bill","frequency":"daily"})", 400, "Choose how often this payment repeats."},
        RefusedItem{"paymentAccount", R"({"kind":"bill","payment_account":"Savings"})", 400,
                    "Choose which account pays this bill."},
        RefusedItem{"paymentMethod", R"({"kind":"bill","payment_method":"Cash"})", 400, "Choose how this bill is paid."},
        RefusedItem{"billType", R"({"kind":"bill","bill_type":"loan"})", 400, "Choose the type of bill."},
        RefusedItem{"amountTooLarge", R"({"kind":"bill","amount":1000000000001})", 400, "That amount is too large."},
        RefusedItem{"balanceTooSmall", R"({"kind":"account","balance":-1000000000001})", 400, "That amount is too large."},
        RefusedItem{"negativeAmount", R"({"kind":"bill","amount":-1})", 400,
                    "Use a positive amount for this bill or income."},
        RefusedItem{"negativeMonthlyAmount", R"({"kind":"bill","monthly_amounts":{"2026-01":-1}})", 400,
                    "Use a positive amount for this bill or income."},
        RefusedItem{"negativeMonthlyPaid", R"({"kind":"bill","monthly_paid":{"2026-01":-1}})", 400,
                    "Use a positive paid or received amount."},
        RefusedItem{"negativeTotal", R"({"kind":"bill","total":-1})", 400, "Amounts cannot be negative."},
        RefusedItem{"negativeFundingBill", R"({"kind":"account","funding_bill":-1})", 400, "Amounts cannot be negative."},
        RefusedItem{"documentOutsideFolder", R"({"kind":"bill","document_paths":["bill-documents/../records.sqlite3"]})",
                    400, "A document link of this bill is not valid."},
        RefusedItem{"documentWithTrailingNewline", R"({"kind":"bill","document_paths":["bill-documents/a.pdf\n"]})",
                    400, "A document link of this bill is not valid."},
        RefusedItem{"absoluteDocument", R"({"kind":"bill","document_paths":["/etc/passwd"]})", 400,
                    "A document link of this bill is not valid."},
        RefusedItem{"checklistMark", R"({"kind":"settings","home_checklist":{"a":"done"}})", 400,
                    "This record could not be saved: home_checklist is not valid."},
        RefusedItem{"nulInName", R"({"kind":"bill","name":"a\u0000b"})", 400,
                    "This record could not be saved: name is not valid."}),
    [](const ::testing::TestParamInfo<RefusedItem> &info) { return std::string(info.param.name); });

TEST_F(EngineRecords, TextLimitsAre2000AndNotes20000Characters)
{
    QJsonObject item = parse(R"({"kind":"bill"})");
    item.insert("name", QString(2000, QChar(u'é')));
    item.insert("supplier_notes", QString(20000, QChar(u'x')));
    EXPECT_EQ(engine.post("item", item).status, 200);
    item.insert("name", QString(2001, QChar(u'x')));
    const HttpReply tooLong = engine.post("item", item);
    EXPECT_EQ(tooLong.status, 400);
    EXPECT_EQ(tooLong.json().value("error").toString(), "A text in this record is too long.");
}

TEST_F(EngineRecords, NullMeansAbsent)
{
    const QJsonObject saved = save(parse(R"({"kind":"bill","name":null,"amount":null,"future_key":null})"));
    EXPECT_FALSE(saved.contains("name"));
    EXPECT_FALSE(saved.contains("amount"));
    EXPECT_FALSE(saved.contains("future_key"));
}

} // namespace

// A household of many transactions has its state written in parts: every
// transaction comes once, in (date, id) order, as one valid list, whether the
// reply was built after a write or while the records were checked at start.
TEST_F(EngineRecords, StateOfManyTransactionsListsEachOnceInDateOrder)
{
    static constexpr int rows = 10'001;
    QJsonArray sent;
    for (int i = 0; i < rows; ++i) {
        // Dates run backwards, so the order by date is not the order of ids.
        sent.append(QJsonObject{{"account", 1},
                                {"date", QDate(2026, 1, 1).addDays(-(i / 3)).toString(Qt::ISODate)},
                                {"description", QStringLiteral("CARD PAYMENT %1").arg(i)},
                                {"amount", -100 - i},
                                {"occurrence", 1},
                                {"file_hash", QString(64, QLatin1Char('d'))},
                                {"file_name", "statement.csv"},
                                {"original_path", "/home/sam/statement.csv"}});
    }
    ASSERT_EQ(engine.post("statement-commit", QJsonObject{{"rows", sent}}).status, 200);
    const auto expectWhole = [](const HttpReply &reply) {
        ASSERT_EQ(reply.status, 200);
        const QJsonArray listed = reply.json().value("transactions").toArray();
        ASSERT_EQ(listed.size(), rows);
        QSet<QString> descriptions;
        for (qsizetype i = 0; i < listed.size(); ++i) {
            const QJsonObject row = listed.at(i).toObject();
            descriptions.insert(row.value("description").toString());
            if (i == 0)
                continue;
            const QJsonObject before = listed.at(i - 1).toObject();
            const auto key = [](const QJsonObject &r) {
                return std::pair(r.value("date").toString(), r.value("id").toInteger());
            };
            ASSERT_LT(key(before), key(row)) << "at " << i;
        }
        EXPECT_EQ(descriptions.size(), rows);
    };
    expectWhole(engine.state());
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    expectWhole(engine.state());
}
