/*
 * Holds the reading and writing of JSON records to exact values and exact fault messages. Text is
 * read either into a QJsonObject tree that is then decoded, or straight into the record, and
 * records are written either through a tree or directly as text. The earlier tests pin the tree
 * route and both writers with tables of small cases. The last part takes samples made by the
 * direct writer, changes them one key at a time and demands that straight decoding and the tree
 * give the same outcome.
 */
#include "records_json.h"
#include "qt_print.h"
#include "reply_decoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The ends of the signed 64-bit range show at once when a number has passed through a double: the
// double nearest to int64Max is one higher, 9223372036854775808, which no longer fits.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

// The reading half of the tree route: tests pass the result to itemFromJson or compare it with
// what toJson builds.
QJsonObject object(const char *json)
{
    return parseJsonObject(QByteArray(json), QStringLiteral("fixture"));
}

// The DecodeError message of a call, or "" when it succeeds.
QString failureOf(const std::function<void()> &call)
{
    // Only a DecodeError becomes a message. Another exception passes through, so it fails the test
    // instead of being taken for an expected refusal.
    try {
        call();
    } catch (const DecodeError &error) {
        return error.message();
    }
    return {};
}

// QJsonObject keeps its keys sorted, so the texts compared with this result must list their keys
// alphabetically, whatever order the record declares them in.
QString compact(const QJsonObject &json) { return QString::fromUtf8(toJsonBytes(json)); }

// Table rows print as their names in failures and test listings.
template <class Case>
    requires requires(const Case &c) { c.name; }
// GoogleTest finds this by argument-dependent lookup, because the row types live in this same
// unnamed namespace. The constraint limits it to types with a name member, and other types print
// in the default way.
void PrintTo(const Case &row, std::ostream *out)
{
    *out << row.name;
}

// ---- Numbers ----

struct NumberCase {
    const char *name;
    const char *literal;
    std::optional<qint64> exact; // nothing: not an exact integer
};

class JsonNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberTest, ReadsIntegersExactlyAndNothingElseAsInteger)
{
    // The literal is pasted in unquoted because its spelling is what is tested. Building the value
    // from a C++ number would lose the digits before the parser saw them.
    const QByteArray text = QByteArray("{\"n\":") + GetParam().literal + '}';
    QString error;
    const QJsonValue value = parseJsonText(text, &error);
    // A number that is no exact integer is still valid JSON, so the document has to parse for each
    // row, even for 1e400. The refusal belongs to exactJsonInteger alone.
    ASSERT_TRUE(value.isObject()) << error.toStdString();
    EXPECT_EQ(exactJsonInteger(value.toObject().value(QLatin1String("n"))), GetParam().exact);
}

// The decimal value decides, not the spelling: 12.5e1 is 125 and passes, while 125e-1 is 12.5 and
// does not. Zero stays zero under a huge exponent, but 1e-400 is not zero, although a double would
// round it to that.
const NumberCase numberCases[] = {
    {"int64Max", "9223372036854775807", int64Max},
    {"int64Min", "-9223372036854775808", int64Min},
    // One more than a double's 53 bits can hold.
    {"beyondDoublePrecision", "9007199254740993", 9007199254740993},
    {"negativeZero", "-0", 0},
    {"zeroWithFraction", "0.000", 0},
    {"wholeWithZeroFraction", "1.0", 1},
    {"exponent", "1e3", 1000},
    {"capitalExponent", "1E2", 100},
    {"fractionMovedByExponent", "12.5e1", 125},
    {"zeroWithHugeExponent", "0e999999999", 0},
    {"int64MaxSpelledWithExponent", "922337203685477580.7e1", int64Max},
    {"int64MinWithZeroFraction", "-9223372036854775808.0", int64Min},
    // Qt's own parser turns this into 9007199254740992.
    {"longWholeWithFraction", "9007199254740993.0", 9007199254740993},
    {"fraction", "1.5", std::nullopt},
    {"fractionAfterExponent", "125e-1", std::nullopt},
    {"oneBeyondMax", "9223372036854775808", std::nullopt},
    // Qt's own parser clamps this to the minimum without a word.
    {"oneBelowMin", "-9223372036854775809", std::nullopt},
    // Its nearest double is a whole number; the literal is not.
    {"fractionLostInDouble", "1.00000000000000001", std::nullopt},
    {"largeFractionLostInDouble", "9007199254740993.5", std::nullopt},
    {"tinyUnderflow", "1e-400", std::nullopt},
    {"hugeOverflow", "1e400", std::nullopt},
    {"farBeyondRange", "12345678901234567890123", std::nullopt},
};

// The row's name becomes part of the test's name, so it must be unique within its table and hold
// only letters, digits and underscores. The other tables here follow the same rule.
INSTANTIATE_TEST_SUITE_P(JsonText, JsonNumberTest, testing::ValuesIn(numberCases),
    [](const auto &info) { return std::string(info.param.name); });

// The amount is raw JSON, which lets a row hold quoted text, a flag or a list as well as a number.
// The decoded value is compared only when decoding succeeds, so refused rows leave it empty.
struct IntegerFieldCase {
    const char *name;
    const char *amount;
    std::optional<qint64> decoded;
    const char *error;
};

class IntegerFieldTest : public testing::TestWithParam<IntegerFieldCase> {};

TEST_P(IntegerFieldTest, DecodesOrNamesTheProblem)
{
    const QByteArray text = QByteArray("{\"kind\":\"bill\",\"amount\":") + GetParam().amount + '}';
    Item item;
    // Parsing and field reading both run inside the call, so a fault from either step ends up in
    // the message. When one is thrown, the assignment does not happen and the item keeps its
    // defaults, which is why the amount is compared only after a success.
    const QString failure = failureOf([&] { item = itemFromJson(parseJsonObject(text, QStringLiteral("Item"))); });
    EXPECT_EQ(failure, QString::fromUtf8(GetParam().error));
    if (failure.isEmpty()) {
        EXPECT_EQ(item.amount, GetParam().decoded);
    }
}

const IntegerFieldCase integerFieldCases[] = {
    {"max", "9223372036854775807", int64Max, ""},
    {"min", "-9223372036854775808", int64Min, ""},
    {"negativePence", "-1250", -1250, ""},
    {"fraction", "12.5", {}, "Item.amount: expected a whole number"},
    {"oneBeyondMax", "9223372036854775808", {}, "Item.amount: whole number outside the signed 64-bit range"},
    {"oneBelowMin", "-9223372036854775809", {}, "Item.amount: expected a whole number"},
    {"text", "\"12\"", {}, "Item.amount: expected a whole number"},
    {"flag", "true", {}, "Item.amount: expected a whole number"},
    {"list", "[12]", {}, "Item.amount: expected a whole number"},
};

INSTANTIATE_TEST_SUITE_P(RecordsJson, IntegerFieldTest, testing::ValuesIn(integerFieldCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordsJson, LimitsSurviveEncodingToText)
{
    Transaction transaction;
    transaction.id = int64Max;
    transaction.amount = int64Min;
    // This is 2^53 + 1, the smallest positive whole number that a double cannot hold; it would
    // come back as 9007199254740992.
    transaction.account = 9007199254740993;
    transaction.date = QStringLiteral("2026-01-31");
    transaction.description = QStringLiteral("ACME");
    const QByteArray text = toJsonBytes(toJson(transaction));
    // The written digits are checked before the text is read back. A writer and a reader that
    // altered a number in matching ways would pass the round trip alone.
    EXPECT_TRUE(text.contains("\"id\":9223372036854775807")) << text.constData();
    EXPECT_TRUE(text.contains("\"amount\":-9223372036854775808")) << text.constData();

    const Transaction back = transactionFromJson(parseJsonObject(text, QStringLiteral("Transaction")));
    EXPECT_EQ(back.id, int64Max);
    EXPECT_EQ(back.amount, int64Min);
    EXPECT_EQ(back.account, 9007199254740993);
}

// Objects from Qt's own parser still decode; its exact integers stay exact and
// its doubles are refused.
TEST(RecordsJson, DecodesObjectsFromQtsParser)
{
    const QJsonObject exact = QJsonDocument::fromJson(R"({"kind":"bill","amount":9007199254740993})").object();
    EXPECT_EQ(itemFromJson(exact).amount, 9007199254740993);
    const QJsonObject fraction = QJsonDocument::fromJson(R"({"kind":"bill","amount":0.5})").object();
    EXPECT_EQ(failureOf([&] { itemFromJson(fraction); }), QStringLiteral("Item.amount: expected a whole number"));
}

// ---- JSON text ----

// Well-formed documents read the same as with Qt's parser, whatever their
// strings, escapes and nesting.
TEST(JsonText, AgreesWithQtOnOrdinaryDocuments)
{
    // Covers white space around tokens, nested and empty containers, raw UTF-8, each short escape
    // and a surrogate pair written as two escapes. The repeated key must resolve the same way as
    // it does in QJsonDocument.
    const QByteArray text = QByteArray(
        " {\"a\" : [1, -2, 3.25, true, false, null, {}, []],\n"
        "  \"text\": \"caf\xc3\xa9 \\u00a3 \\ud83d\\ude00 \\\"q\\\" \\\\ \\/ \\b\\f\\n\\r\\t\",\n"
        "  \"nested\": {\"deep\": {\"deeper\": [[\"x\"]]}}, \"dup\": 1, \"dup\": 2 }\r\n");
    QString error;
    const QJsonValue mine = parseJsonText(text, &error);
    ASSERT_TRUE(mine.isObject()) << error.toStdString();
    EXPECT_EQ(mine.toObject(), QJsonDocument::fromJson(text).object());
    EXPECT_EQ(mine.toObject().value(QLatin1String("text")).toString(),
              QString::fromUtf8("caf\xc3\xa9 \xc2\xa3 \xf0\x9f\x98\x80 \"q\" \\ / \b\f\n\r\t"));
}

struct BadTextCase {
    const char *name;
    // A QByteArray, not a literal, so that a row can be built by repetition, as the one with
    // 100000 brackets is.
    QByteArray text;
};

class BadJsonTextTest : public testing::TestWithParam<BadTextCase> {};

TEST_P(BadJsonTextTest, FailsTheReplyWithAClearMessage)
{
    // Going through decodeReply also checks that the record's name leads the message. Only the
    // beginning is compared, which leaves the parser's own description of the problem free to
    // change.
    const QString failure = failureOf([&] { decodeReply<Snapshot>(GetParam().text); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Snapshot: not valid JSON: "))) << failure.toStdString();
}

// Several rows hold numbers that C's strtod would take in whole, such as 01, +1, .5, 1. and NaN.
// JSON's grammar allows none of them, so number reading must not be handed to such a function
// unchecked.
const BadTextCase badTextCases[] = {
    {"empty", ""},
    {"whitespaceOnly", "  \n"},
    {"unterminatedObject", "{\"items\":[]"},
    {"trailingText", "{} x"},
    {"trailingComma", "{\"a\":1,}"},
    {"singleQuotes", "{'a':1}"},
    {"unquotedKey", "{a:1}"},
    {"leadingZero", "{\"a\":01}"},
    {"leadingPlus", "{\"a\":+1}"},
    {"bareFraction", "{\"a\":.5}"},
    {"emptyFraction", "{\"a\":1.}"},
    {"emptyExponent", "{\"a\":1e}"},
    {"nanWord", "{\"a\":NaN}"},
    {"rawNewlineInText", "{\"a\":\"x\ny\"}"},
    {"badEscape", "{\"a\":\"\\x\"}"},
    {"shortUnicodeEscape", "{\"a\":\"\\u12\"}"},
    {"invalidUtf8", "{\"a\":\"\xff\"}"},
    {"unterminatedText", "{\"a\":\"abc"},
    {"misspelledLiteral", "{\"a\":tru}"},
    // Hostile nesting must end in an error, not a stack overflow.
    {"deepNesting", QByteArray(100000, '[')},
};

INSTANTIATE_TEST_SUITE_P(JsonText, BadJsonTextTest, testing::ValuesIn(badTextCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordsJson, RefusesATopLevelThatIsNotAnObject)
{
    // All four texts are valid JSON, so the message has to speak of the shape and not of bad
    // syntax.
    for (const char *text : {"[]", "1", "\"x\"", "null"}) {
        const QString failure = failureOf([&] { decodeReply<Forecast>(QByteArray(text)); });
        EXPECT_EQ(failure, QStringLiteral("Forecast: expected a JSON object at the top level")) << text;
    }
}

TEST(RecordsJson, BeforePaydayNullIsNoAnswerButOtherNonObjectsFail)
{
    // A lone null is an answer of its own here and gives nothing back, while decodeReply refuses
    // the same text, as the test before this one shows. White space around it does not matter.
    EXPECT_EQ(decodeBeforePaydayReply(" null "), std::nullopt);
    const auto answer = decodeBeforePaydayReply(R"({"ready":false,"reserved":0,"buffer":0,"reasons":["No balance"]})");
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ready);
    EXPECT_EQ(answer->reasons, QStringList{QStringLiteral("No balance")});
    // The reply has no "safe" key, and that must stay distinct from a safe amount of 0.
    EXPECT_EQ(answer->safe, std::nullopt);
    EXPECT_EQ(failureOf([] { decodeBeforePaydayReply("[]"); }),
              QStringLiteral("BeforePaydayResult: expected a JSON object at the top level"));
    // A cut-off null must not pass for null. The 38 characters are the 36 of the fixed beginning
    // plus the first two letters of the parser's description, so the rest of its wording is not
    // pinned.
    EXPECT_EQ(failureOf([] { decodeBeforePaydayReply("nul"); }).left(38),
              QStringLiteral("BeforePaydayResult: not valid JSON: un"));
}

// ---- Item: absent, null and present values ----

struct PresenceCase {
    const char *name;
    const char *json;    // the record as received
    const char *encoded; // the record as sent back
};

class ItemPresenceTest : public testing::TestWithParam<PresenceCase> {};

TEST_P(ItemPresenceTest, KeepsAbsentApartFromFalseZeroAndEmpty)
{
    const Item item = itemFromJson(object(GetParam().json));
    // Writing the item out again reveals what was read, because an absent member writes no key. If
    // a null amount were read as 0, the result would gain "amount":0 and differ from the expected
    // text.
    EXPECT_EQ(compact(toJson(item)), QString::fromUtf8(GetParam().encoded));
}

// An optional value that is present is kept even when it is 0, false or empty, whereas null counts
// as absent. Unknown keys are dropped on reading, inside the nested obligation as well as at the
// top, so they do not come back when the item is written.
const PresenceCase presenceCases[] = {
    {"onlyKind", R"({"kind":"bill"})", R"({"kind":"bill"})"},
    {"nullIsAbsent", R"({"kind":"bill","name":null,"active":null,"amount":null,"obligation":null})",
     R"({"kind":"bill"})"},
    {"emptyName", R"({"kind":"bill","name":""})", R"({"kind":"bill","name":""})"},
    {"falseFlag", R"({"kind":"bill","essential":false})", R"({"essential":false,"kind":"bill"})"},
    {"zeroAmount", R"({"kind":"bill","amount":0})", R"({"amount":0,"kind":"bill"})"},
    {"zeroFundingBill", R"({"funding_bill":0,"kind":"account"})", R"({"funding_bill":0,"kind":"account"})"},
    {"emptyList", R"({"kind":"bill","statement_keys":[]})", R"({"kind":"bill","statement_keys":[]})"},
    {"emptyMap", R"({"kind":"bill","monthly_paid":{}})", R"({"kind":"bill","monthly_paid":{}})"},
    {"emptyKind", R"({"kind":""})", R"({"kind":""})"},
    {"unknownKeysDropped", R"({"kind":"bill","colour":"red","obligation":{"total":1,"recorded_paid":0,"alerts":[],"needs_baseline_date":false,"extra":[1]}})",
     R"({"kind":"bill","obligation":{"alerts":[],"needs_baseline_date":false,"recorded_paid":0,"total":1}})"},
};

INSTANTIATE_TEST_SUITE_P(RecordsJson, ItemPresenceTest, testing::ValuesIn(presenceCases),
    [](const auto &info) { return std::string(info.param.name); });

// The fallbacks depend on presence and not on content. "Untitled" stands in for an absent name but
// not for an empty one, and an item without an "active" key counts as current.
TEST(RecordsJson, TitleAndCurrentFollowPresence)
{
    const Item bare = itemFromJson(object(R"({"kind":"bill"})"));
    EXPECT_EQ(bare.title(), QStringLiteral("Untitled"));
    EXPECT_TRUE(bare.current());
    const Item emptyName = itemFromJson(object(R"({"kind":"bill","name":"","active":false})"));
    EXPECT_EQ(emptyName.title(), QString());
    EXPECT_FALSE(emptyName.current());
}

// ---- Item: refusals ----

struct RefusalCase {
    const char *name;
    const char *json;
    // The record that directly holds the faulty key. For a nested value this is the inner one: a
    // payment_progress without as_of is reported as BillProgress, not as Item.
    const char *record;
    const char *key;
    const char *message;
};

class ItemRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ItemRefusalTest, NamesRecordKeyAndProblem)
{
    // failureOf would give the message alone. The exception is caught here because its record and
    // key are checked as separate values too.
    try {
        itemFromJson(object(GetParam().json));
        // FAIL records the failure and returns from the test, so an item that decodes by mistake
        // does not go unnoticed.
        FAIL() << "decoded";
    } catch (const DecodeError &error) {
        EXPECT_EQ(error.record(), QString::fromUtf8(GetParam().record));
        EXPECT_EQ(error.key(), QString::fromUtf8(GetParam().key));
        EXPECT_EQ(error.message(), QString::fromUtf8(GetParam().message));
        EXPECT_EQ(QString::fromUtf8(error.what()), error.message());
    }
}

// A required value gives one message when its key is absent and another when it is null. Entries
// inside a map are named by their key and those inside a list by a position counted from 0, so
// ["A",1] fails at entry 1. A null map entry is refused, not treated as absent.
const RefusalCase refusalCases[] = {
    {"kindMissing", R"({"name":"Rent"})", "Item", "kind", "Item.kind: required value missing"},
    {"kindNull", R"({"kind":null})", "Item", "kind", "Item.kind: required value is null"},
    {"kindNumber", R"({"kind":1})", "Item", "kind", "Item.kind: expected text"},
    {"nameNumber", R"({"kind":"bill","name":5})", "Item", "name", "Item.name: expected text"},
    {"flagAsNumber", R"({"kind":"bill","active":1})", "Item", "active", "Item.active: expected true or false"},
    {"flagAsText", R"({"kind":"bill","essential":"true"})", "Item", "essential", "Item.essential: expected true or false"},
    {"mapAsList", R"({"kind":"bill","monthly_paid":[]})", "Item", "monthly_paid", "Item.monthly_paid: expected an object"},
    {"mapEntryFraction", R"({"kind":"bill","monthly_paid":{"2026-01":1.5}})", "Item", "monthly_paid",
     "Item.monthly_paid: entry \"2026-01\": expected a whole number"},
    {"mapEntryNull", R"({"kind":"bill","monthly_amounts":{"2026-01":null}})", "Item", "monthly_amounts",
     "Item.monthly_amounts: entry \"2026-01\": expected a whole number"},
    {"noteMapEntryNumber", R"({"kind":"bill","monthly_payment_notes":{"2026-01":3}})", "Item", "monthly_payment_notes",
     "Item.monthly_payment_notes: entry \"2026-01\": expected text"},
    {"checklistEntryNumber", R"({"kind":"settings","home_checklist":{"boiler":1}})", "Item", "home_checklist",
     "Item.home_checklist: entry \"boiler\": expected text"},
    {"textListEntryNumber", R"({"kind":"bill","statement_keys":["A",1]})", "Item", "statement_keys",
     "Item.statement_keys: entry 1: expected text"},
    {"textListAsText", R"({"kind":"bill","document_paths":"bill-documents/a.pdf"})", "Item", "document_paths",
     "Item.document_paths: expected a list of text"},
    {"nestedAsList", R"({"kind":"bill","obligation":[]})", "Item", "obligation", "Item.obligation: expected an object"},
    {"nestedRequiredMissing", R"({"kind":"bill","payment_progress":{"opening_complete":true}})", "BillProgress",
     "as_of", "BillProgress.as_of: required value missing"},
};

INSTANTIATE_TEST_SUITE_P(RecordsJson, ItemRefusalTest, testing::ValuesIn(refusalCases),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Item: every field ----

Item everyField()
{
    // Sets a value for each of the 52 keys an item can write. Some are 0 or false on purpose, such
    // as contribution_for and essential, so a writer that took those for absent would drop them.
    // The writing tests and the snapshot sample further down share this item, and everyFieldJson
    // must be changed together with it.
    Item item;
    item.id = 41;
    item.kind = QStringLiteral("bill");
    item.name = QStringLiteral("Council tax");
    item.amount = 15800;
    item.day = 28;
    item.active = true;
    item.essential = false;
    item.frequency = QStringLiteral("monthly");
    item.total = 189600;
    item.paid = 31600;
    item.balance = -250;
    item.target = 500000;
    item.buffer = 20000;
    item.start = QStringLiteral("2026-04-01");
    item.end = QStringLiteral("2027-01-28");
    item.date = QStringLiteral("2026-03-30");
    item.balance_date = QStringLiteral("2026-11-30");
    item.subscription = false;
    // There is no month 13. Month keys in these maps are plain text to the decoder, so an odd one
    // must travel through unchanged and not be refused or corrected.
    item.monthly_paid = QMap<QString, Pence>{{QStringLiteral("2026-04"), 15800}, {QStringLiteral("2025-13"), 1}};
    item.monthly_payment_notes = QMap<QString, QString>{{QStringLiteral("2026-05"), QStringLiteral("paid late")}};
    item.monthly_amounts = QMap<QString, Pence>{{QStringLiteral("2026-06"), int64Max}};
    item.statement_paid = QMap<QString, Pence>{{QStringLiteral("2026-07"), int64Min}};
    item.paid_through = QStringLiteral("2026-05-31");
    Obligation obligation;
    obligation.total = 189600;
    obligation.recorded_paid = 31600;
    obligation.remaining = 158000;
    obligation.finished = QStringLiteral("2027-01-28");
    obligation.alerts = {QStringLiteral("Check the amount")};
    obligation.payments_left = 10;
    obligation.expected_final = QStringLiteral("2027-01-28");
    obligation.needs_baseline_date = true;
    item.obligation = obligation;
    BillProgress progress;
    progress.paid_to_date = 31600;
    progress.remaining = 158000;
    progress.initial_total = 189600;
    progress.opening_complete = true;
    progress.as_of = QStringLiteral("2026-06-01");
    item.payment_progress = progress;
    item.amount_from = QStringLiteral("statement");
    item.supplier_reference = QStringLiteral("CT-123");
    item.supplier_contact = QStringLiteral("0300 000 0000");
    item.supplier_notes = QString::fromUtf8("Band C — ask about the discount’s end");
    item.balance_source = QStringLiteral("statements");
    item.balance_anchor_date = QStringLiteral("2026-10-31");
    item.balance_anchor_amount = 123456;
    item.balance_transaction_count = 77;
    item.balance_mode = QStringLiteral("manual");
    item.payment_account = QStringLiteral("Bills account");
    item.payment_method = QStringLiteral("Direct Debit");
    item.bill_type = QStringLiteral("instalments");
    item.switch_to_primary = false;
    item.statement_keys = QStringList{QStringLiteral("COUNCIL TAX")};
    item.is_primary = false;
    item.pot_bank = QStringLiteral("Pot bank");
    item.checklist_key = QStringLiteral("council-tax");
    item.home_checklist = QMap<QString, QString>{{QStringLiteral("boiler"), QStringLiteral("not_needed")}};
    item.contribution_for = 0;
    item.document_paths = QStringList{QStringLiteral("bill-documents/a.pdf"), QStringLiteral("bill-documents/b.pdf")};
    item.future_amount = 16200;
    item.future_from = QStringLiteral("2027-04-01");
    item.review_date = QStringLiteral("2027-03-01");
    item.bill_date = QStringLiteral("2026-03-10");
    item.deadline = QStringLiteral("2026-04-15");
    item.funding_bill = 0;
    item.category = QStringLiteral("Household");
    return item;
}

// Each key carries its own member's value: a swapped pair would show here.
const char everyFieldJson[] = R"({
 "id":41,"kind":"bill","name":"Council tax","amount":15800,"day":28,"active":true,"essential":false,
 "frequency":"monthly","total":189600,"paid":31600,"balance":-250,"target":500000,"buffer":20000,
 "start":"2026-04-01","end":"2027-01-28","date":"2026-03-30","balance_date":"2026-11-30","subscription":false,
 "monthly_paid":{"2026-04":15800,"2025-13":1},"monthly_payment_notes":{"2026-05":"paid late"},
 "monthly_amounts":{"2026-06":9223372036854775807},"statement_paid":{"2026-07":-9223372036854775808},
 "paid_through":"2026-05-31",
 "obligation":{"total":189600,"recorded_paid":31600,"remaining":158000,"finished":"2027-01-28",
   "alerts":["Check the amount"],"payments_left":10,"expected_final":"2027-01-28","needs_baseline_date":true},
 "payment_progress":{"paid_to_date":31600,"remaining":158000,"initial_total":189600,"opening_complete":true,
   "as_of":"2026-06-01"},
 "amount_from":"statement","supplier_reference":"CT-123","supplier_contact":"0300 000 0000",
 "supplier_notes":"Band C — ask about the discount’s end","balance_source":"statements",
 "balance_anchor_date":"2026-10-31","balance_anchor_amount":123456,"balance_transaction_count":77,
 "balance_mode":"manual","payment_account":"Bills account","payment_method":"Direct Debit",
 "bill_type":"instalments","switch_to_primary":false,"statement_keys":["COUNCIL TAX"],"is_primary":false,
 "pot_bank":"Pot bank","checklist_key":"council-tax","home_checklist":{"boiler":"not_needed"},
 "contribution_for":0,"document_paths":["bill-documents/a.pdf","bill-documents/b.pdf"],"future_amount":16200,
 "future_from":"2027-04-01","review_date":"2027-03-01","bill_date":"2026-03-10","deadline":"2026-04-15",
 "funding_bill":0,"category":"Household"})";

TEST(RecordsJson, ItemWritesAll52FieldsUnderTheirOwnKeys)
{
    const QJsonObject encoded = toJson(everyField());
    // A new member of Item needs a value in everyField, its key in everyFieldJson and a higher
    // count here. An optional member left unset writes no key, so these checks would not notice
    // that it was forgotten.
    EXPECT_EQ(encoded.size(), 52);
    // QJsonObject comparison ignores the order of keys, so the fixture can follow the order of the
    // members.
    EXPECT_EQ(encoded, object(everyFieldJson)) << toJsonBytes(encoded).constData();
}

TEST(RecordsJson, ItemWithAll52FieldsRoundTrips)
{
    const QJsonObject received = object(everyFieldJson);
    const Item item = itemFromJson(received);
    EXPECT_EQ(toJson(item), received);
    // The service's own fields and odd month keys come back unchanged.
    ASSERT_TRUE(item.monthly_paid.has_value());
    // QMap sorts its keys, so 2025-13 comes first although the text lists it second.
    EXPECT_EQ(item.monthly_paid->keys(), (QStringList{QStringLiteral("2025-13"), QStringLiteral("2026-04")}));
    EXPECT_EQ(item.statement_paid->value(QStringLiteral("2026-07")), int64Min);
    EXPECT_EQ(item.obligation->payments_left, 10);
}

// ---- Encoding of the nested and reply records ----

TEST(RecordsJson, ObligationWithNothingOptionalWritesOnlyItsRequiredKeys)
{
    Item item;
    item.kind = QStringLiteral("bill");
    // The optional is filled with a default Obligation, so the object itself must be written. Its
    // four required keys appear with their default values because a reader refuses an obligation
    // that lacks one of them.
    item.obligation = Obligation{};
    const QJsonObject obligation = toJson(item).value(QLatin1String("obligation")).toObject();
    EXPECT_EQ(obligation.keys(), (QStringList{QStringLiteral("alerts"), QStringLiteral("needs_baseline_date"),
                                              QStringLiteral("recorded_paid"), QStringLiteral("total")}));
}

TEST(RecordsJson, ParsedRowWithNothingOptionalWritesOnlyItsRequiredKeys)
{
    ParsedRow row;
    row.description = QStringLiteral("  CARD PAYMENT ");
    row.source = QStringLiteral("csv");
    // Absent values leave no key behind, not even a null. The spaces around the description are
    // kept, since the text is passed on as it was received.
    EXPECT_EQ(compact(toJson(row)), QStringLiteral(R"({"description":"  CARD PAYMENT ","notes":[],"source":"csv"})"));
}

TEST(RecordsJson, RequiredFieldsAreAlwaysWritten)
{
    // Zeros and empty lists are written for required members, so the result can be decoded again.
    // Response has no required member, which is why its default is an empty object.
    EXPECT_EQ(compact(toJson(Totals{})), QStringLiteral(R"({"known":0,"left":0,"missing":0,"paid":0})"));
    EXPECT_EQ(compact(toJson(Response{})), QStringLiteral("{}"));
    EXPECT_EQ(compact(toJson(Forecast{})),
              QStringLiteral(R"({"closing":0,"opening":0,"points":[],"spending":{},"warnings":[]})"));
}

// ---- Writing text directly ----

struct TextCase {
    const char *name;
    QString text;
};

class DirectTextTest : public testing::TestWithParam<TextCase> {};

// The direct writer must say exactly what the QJsonObject route says, and in
// valid UTF-8, whatever the text holds.
TEST_P(DirectTextTest, MatchesTheObjectRoute)
{
    // The same text goes into two plain fields and a list entry, so a writer that escaped list
    // entries differently would be caught.
    ParsedRow row;
    row.description = GetParam().text;
    row.source = GetParam().text;
    row.notes = QStringList{GetParam().text};
    const QByteArray text = toJsonText(row);
    QString error;
    const QJsonValue parsed = parseJsonText(text, &error);
    // Parsing is also the check for valid UTF-8, because parseJsonText refuses stray bytes, as the
    // invalidUtf8 row of the bad texts shows.
    ASSERT_TRUE(parsed.isObject()) << error.toStdString() << " in " << text.constData();
    // The two routes are compared as trees because they may order their keys differently.
    EXPECT_EQ(parsed.toObject(), toJson(row));
    // Compared with the input as well, since both routes could change the text in the same way and
    // still agree.
    EXPECT_EQ(parsed.toObject().value(QLatin1String("description")).toString(), GetParam().text);
}

const TextCase textCases[] = {
    {"plain", QStringLiteral("CARD PAYMENT")},
    {"empty", QString()},
    {"quoteAndBackslash", QStringLiteral("say \"hi\" \\ C:\\x /")},
    {"controlCharacters", QString::fromUtf16(u"a\u0001b\u001fc\bd\fe\nf\rg\th\u007f")},
    {"nonAscii", QString::fromUtf8("caf\xc3\xa9 \xc2\xa3 \xe2\x80\x94 \xe2\x80\x99")},
    {"surrogatePair", QString::fromUtf8("\xf0\x9f\x98\x80")},
    // No UTF-8 form: kept as an escape, as Qt writes it.
    {"loneHighSurrogate", QString(QChar(0xd800))},
    {"loneLowSurrogate", QString(QChar(0xdc00)) + QLatin1Char('x')},
};

INSTANTIATE_TEST_SUITE_P(RecordsJson, DirectTextTest, testing::ValuesIn(textCases),
    [](const auto &info) { return std::string(info.param.name); });

// A read statement: quotes, control characters and text beyond Latin-1
// in every kind of field, rows with and without their optional values.
ParsedStatement readStatement()
{
    // This statement serves the direct writer's test and is also a sample for the straight
    // decoding at the end, so a change here reaches both.
    ParsedStatement statement;
    ParsedRow full;
    full.date = QStringLiteral("2026-01-31");
    full.description = QStringLiteral("CAF\u00c9 \"ROMA\"\t\\ \u20ac5 \U0001F600");
    full.amount = int64Min;
    full.match = int64Max;
    full.source = QStringLiteral("31/01/2026,CAF\u00c9");
    full.notes = {QStringLiteral("line 4\n"), QString()};
    // The default row after the full one shows that optional keys are decided row by row. A value
    // carried over from the first row would appear in the second.
    statement.rows = {full, ParsedRow{}};
    statement.text = QStringLiteral("\u0001 raw");
    statement.opening = -1;
    statement.closing = int64Max;
    statement.net = int64Min;
    statement.reconciled = true;
    statement.notes = {QStringLiteral("Opening balance missing")};
    statement.file_hash = QString(64, QLatin1Char('a'));
    statement.closing_date = QStringLiteral("2026-01-31");
    statement.account_ending = QStringLiteral("4321");
    statement.account_kind = QStringLiteral("card");
    statement.unread_amounts = 2;
    return statement;
}

TEST(RecordsJson, DirectTextOfWholeRecordsMatchesTheObjectRoute)
{
    // Parsing the direct text again removes the difference in key order between the two writers,
    // so that only content is compared.
    const auto reparsed = [](const QByteArray &text) { return parseJsonObject(text, QStringLiteral("text")); };
    const Item item = everyField();
    EXPECT_EQ(reparsed(toJsonText(item)), toJson(item));
    // One exact text is pinned here: the required kind is written although it is empty, and no
    // other key appears.
    EXPECT_EQ(toJsonText(Item{}), QByteArray(R"({"kind":""})"));

    Snapshot snapshot;
    snapshot.items = {item, Item{}};
    Transaction transaction;
    transaction.amount = int64Min;
    // A match of 0 is present and must be written, unlike an absent one.
    transaction.match = 0;
    snapshot.transactions = {transaction};
    // Present but empty, so the text must hold an empty list instead of leaving the key out.
    snapshot.statements = std::vector<SavedStatement>{};
    snapshot.today = QStringLiteral("2026-12-14");
    EXPECT_EQ(reparsed(toJsonText(snapshot)), toJson(snapshot));

    MonthPlan plan;
    PlanRow row;
    row.scheduled = std::vector<Pence>{1, -2, int64Max};
    plan.rows = {row};
    plan.household = HouseholdSummary{};
    EXPECT_EQ(reparsed(toJsonText(plan)), toJson(plan));

    const ParsedStatement statement = readStatement();
    EXPECT_EQ(reparsed(toJsonText(statement)), toJson(statement));
    EXPECT_EQ(reparsed(toJsonText(ParsedStatement{})), toJson(ParsedStatement{}));
}

// ---- Whole replies ----

using Decode = void (*)(const QByteArray &);

// decodeReply returns a different type for each record. Dropping the result gives these functions
// one common signature, so a single table can point to the decoder of each reply type.
template <class T>
void decodeAs(const QByteArray &body)
{
    (void)decodeReply<T>(body);
}

struct ReplyCase {
    const char *name;
    Decode decode;
    const char *body;
    const char *error; // "" when the reply decodes
};

class ReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyTest, DecodesWholeOrFailsWhole)
{
    // One fault anywhere in a reply must fail all of it, for instance a bad third item after two
    // good ones. No partly filled record is returned.
    EXPECT_EQ(failureOf([&] { GetParam().decode(QByteArray(GetParam().body)); }), QString::fromUtf8(GetParam().error));
}

// The three required obligation keys besides total. Neighbouring string literals are joined by the
// compiler, so a row can place this between its own pieces and vary only total or remaining.
#define OBLIGATION_REST R"("recorded_paid":0,"alerts":[],"needs_baseline_date":false)"
// The message names the innermost record, so a bad day in the third item reads "Item.day" without
// a position. An entry that is not an object has no record of its own, so the list's key and the
// position are named instead. Null is refused for required keys such as items, but reads as absent
// for optional ones such as household, safe and remaining.
const ReplyCase replyCases[] = {
    {"snapshotMinimal", &decodeAs<Snapshot>, R"({"items":[],"transactions":[],"today":"2026-12-14"})", ""},
    {"snapshotUnknownKeysEverywhere", &decodeAs<Snapshot>,
     R"({"items":[{"kind":"bill","x":1}],"transactions":[{"id":1,"date":"2026-01-02","description":"A","amount":-5,"account":2,"match":null,"y":[]}],"today":"2026-12-14","z":{}})",
     ""},
    {"snapshotWithoutToday", &decodeAs<Snapshot>, R"({"items":[],"transactions":[]})",
     "Snapshot.today: required value missing"},
    {"snapshotItemsNull", &decodeAs<Snapshot>, R"({"items":null,"transactions":[],"today":"2026-12-14"})",
     "Snapshot.items: required value is null"},
    {"snapshotOneBadItem", &decodeAs<Snapshot>,
     R"({"items":[{"kind":"bill"},{"kind":"bill"},{"kind":"bill","day":"1"}],"transactions":[],"today":"2026-12-14"})",
     "Item.day: expected a whole number"},
    {"snapshotItemListEntryNotObject", &decodeAs<Snapshot>,
     R"({"items":[{"kind":"bill"},7],"transactions":[],"today":"2026-12-14"})",
     "Snapshot.items: entry 1: expected an object"},
    {"obligationWithoutAlerts", &decodeAs<Snapshot>,
     R"({"items":[{"kind":"bill","obligation":{"total":1,"recorded_paid":0,"needs_baseline_date":false}}],"transactions":[],"today":"2026-12-14"})",
     "Obligation.alerts: required value missing"},
    {"obligationWithoutTotal", &decodeAs<Snapshot>,
     R"({"items":[{"kind":"bill","obligation":{)" OBLIGATION_REST R"(}}],"transactions":[],"today":"2026-12-14"})",
     "Obligation.total: required value missing"},
    {"obligationRemainingNull", &decodeAs<Snapshot>,
     R"({"items":[{"kind":"bill","obligation":{"total":1,"remaining":null,)" OBLIGATION_REST R"(}}],"transactions":[],"today":"2026-12-14"})",
     ""},
    {"transactionWithoutAccount", &decodeAs<Snapshot>,
     R"({"items":[],"transactions":[{"id":1,"date":"2026-01-02","description":"A","amount":-5}],"today":"2026-12-14"})",
     "Transaction.account: required value missing"},
    {"statementWithoutCount", &decodeAs<Snapshot>,
     R"({"items":[],"transactions":[],"statements":[{"id":"s","file_hash":"h","name":"n","account":1}],"today":"2026-12-14"})",
     "SavedStatement.transaction_count: required value missing"},
    {"monthHouseholdNull", &decodeAs<MonthPlan>,
     R"({"household":null,"month":"2026-12","rows":[],"income":{"known":0,"missing":0,"paid":0,"left":0},"bills":{"known":0,"missing":0,"paid":0,"left":0}})",
     ""},
    {"monthRowWithoutDates", &decodeAs<MonthPlan>,
     R"({"month":"2026-12","rows":[{"id":1,"kind":"bill","name":"Rent"}],"income":{"known":0,"missing":0,"paid":0,"left":0},"bills":{"known":0,"missing":0,"paid":0,"left":0}})",
     "PlanRow.dates: required value missing"},
    {"monthTotalsWithoutPaid", &decodeAs<MonthPlan>,
     R"({"month":"2026-12","rows":[],"income":{"known":0,"missing":0,"paid":0,"left":0},"bills":{"known":0,"missing":0,"left":0}})",
     "Totals.paid: required value missing"},
    {"monthScheduledFraction", &decodeAs<MonthPlan>,
     R"({"month":"2026-12","rows":[{"id":1,"kind":"bill","name":"Rent","dates":["2026-12-01"],"scheduled":[0.5]}],"income":{"known":0,"missing":0,"paid":0,"left":0},"bills":{"known":0,"missing":0,"paid":0,"left":0}})",
     "PlanRow.scheduled: entry 0: expected a whole number"},
    {"monthHouseholdWithoutAccount", &decodeAs<MonthPlan>,
     R"({"household":{"ready":false,"income":0,"bills":0,"incomplete":true},"month":"2026-12","rows":[],"income":{"known":0,"missing":0,"paid":0,"left":0},"bills":{"known":0,"missing":0,"paid":0,"left":0}})",
     "HouseholdSummary.account: required value missing"},
    {"forecastSafeNull", &decodeAs<Forecast>,
     R"({"closing":5,"safe":null,"opening":5,"warnings":[],"points":[],"spending":{}})", ""},
    {"forecastWithoutOpening", &decodeAs<Forecast>, R"({"closing":5,"warnings":[],"points":[],"spending":{}})",
     "Forecast.opening: required value missing"},
    {"forecastWithoutSpending", &decodeAs<Forecast>, R"({"closing":5,"opening":5,"warnings":[],"points":[]})",
     "Forecast.spending: required value missing"},
    {"forecastPointWithoutBalance", &decodeAs<Forecast>,
     R"({"closing":5,"opening":5,"warnings":[],"points":[{"date":"2026-12-14"}],"spending":{}})",
     "Point.balance: required value missing"},
    {"discoveryEmpty", &decodeAs<DiscoveredPlan>, R"({"candidates":[]})", ""},
    {"discoveryCandidateWithoutLastDate", &decodeAs<DiscoveredPlan>,
     R"({"candidates":[{"id":"c-1","kind":"bill","name":"A","amount":5,"day":1,"frequency":"monthly","last_date":"2026-11-01","count":2,"variable":false},{"id":"c-2","kind":"bill","name":"B","amount":5,"day":1,"frequency":"monthly","count":2,"variable":false}]})",
     "RecurringCandidate.last_date: required value missing"},
    {"responseEmpty", &decodeAs<Response>, "{}", ""},
    {"responseAddedAsText", &decodeAs<Response>, R"({"added":"3"})", "Response.added: expected a whole number"},
    {"statementWithoutOptionals", &decodeAs<ParsedStatement>,
     R"({"rows":[],"text":"","net":0,"reconciled":false,"notes":[],"file_hash":"ab"})", ""},
    {"statementWithoutNet", &decodeAs<ParsedStatement>,
     R"({"rows":[],"text":"","reconciled":false,"notes":[],"file_hash":"ab"})", "ParsedStatement.net: required value missing"},
    {"statementRowWithoutSource", &decodeAs<ParsedStatement>,
     R"({"rows":[{"date":null,"description":"A","amount":null,"notes":[]}],"text":"","net":0,"reconciled":false,"notes":[],"file_hash":"ab"})",
     "ParsedRow.source: required value missing"},
    {"paydayWithoutReasons", &decodeAs<BeforePaydayResult>, R"({"ready":true,"reserved":0,"buffer":0})",
     "BeforePaydayResult.reasons: required value missing"},
    {"paydayReasonNotText", &decodeAs<BeforePaydayResult>,
     R"({"ready":true,"reserved":0,"buffer":0,"reasons":[null]})", "BeforePaydayResult.reasons: entry 0: expected text"},
};
#undef OBLIGATION_REST

INSTANTIATE_TEST_SUITE_P(RecordsJson, ReplyTest, testing::ValuesIn(replyCases),
    [](const auto &info) { return std::string(info.param.name); });

// An absent statements key stays distinct from an empty list, which the direct writer's test above
// writes out as such. A null match reads as absent too.
TEST(RecordsJson, SnapshotOptionalsReadAsAbsent)
{
    const Snapshot snapshot = decodeReply<Snapshot>(
        R"({"items":[{"kind":"account","balance":-120}],"transactions":[{"id":3,"date":"2026-01-02","description":" A ","amount":-5,"account":2,"match":null}],"today":"2026-12-14","api_version":8,"product":"tallowmere"})");
    EXPECT_EQ(snapshot.statements, std::nullopt);
    // The sizes are asserted before indexing, because reading past the end of a vector would be
    // undefined behaviour and not a failed check.
    ASSERT_EQ(snapshot.items.size(), 1u);
    EXPECT_EQ(snapshot.items[0].balance, -120);
    ASSERT_EQ(snapshot.transactions.size(), 1u);
    EXPECT_EQ(snapshot.transactions[0].match, std::nullopt);
    EXPECT_EQ(snapshot.transactions[0].description, QStringLiteral(" A "));
    EXPECT_EQ(snapshot.api_version, 8);
}

TEST(RecordsJson, ParsedRowDateNullAndMissingBothReadAsAbsent)
{
    const ParsedStatement statement = decodeReply<ParsedStatement>(
        R"({"rows":[{"date":null,"description":"A","source":"pdf","notes":[]},{"description":"B","amount":-250,"match":7,"source":"pdf","notes":["n"]}],"text":"","net":-250,"reconciled":false,"notes":[],"file_hash":"ab"})");
    // The first row gives its date as null and the second has no date key. Both must end up the
    // same, while the values beside them are still read.
    ASSERT_EQ(statement.rows.size(), 2u);
    EXPECT_EQ(statement.rows[0].date, std::nullopt);
    EXPECT_EQ(statement.rows[1].date, std::nullopt);
    EXPECT_EQ(statement.rows[1].amount, -250);
    EXPECT_EQ(statement.rows[1].match, 7);
    EXPECT_EQ(statement.closing_date, std::nullopt);
}

TEST(RecordsJson, ListsKeepTheReplysOrder)
{
    // The dates run backwards and the unpaid amounts are 3 and 1, so sorting either list would
    // show. The totals hold 1 to 8, each once, so a value put under the wrong name would show as
    // well.
    const MonthPlan plan = decodeReply<MonthPlan>(
        R"({"month":"2026-12","rows":[{"id":9,"kind":"income","name":"Pay","dates":["2026-12-20","2026-12-05"],"unpaid":[3,1]},{"id":2,"kind":"bill","name":"Rent","dates":[]}],"income":{"known":1,"missing":2,"paid":3,"left":4},"bills":{"known":5,"missing":6,"paid":7,"left":8},"remaining":-1})");
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_EQ(plan.rows[0].id, 9);
    EXPECT_EQ(plan.rows[0].dates, (QStringList{QStringLiteral("2026-12-20"), QStringLiteral("2026-12-05")}));
    EXPECT_EQ(plan.rows[0].unpaid, (std::vector<Pence>{3, 1}));
    EXPECT_EQ(plan.rows[1].id, 2);
    EXPECT_EQ(plan.household, std::nullopt);
    EXPECT_EQ(plan.bills.paid, 7);
    EXPECT_EQ(plan.remaining, -1);
}

} // namespace

// ---- Straight decoding agrees with the tree ----
//
// Every reply type's samples, and texts made from them by changing one key at
// a time (left out, null, of each other type, a large or inexact number,
// repeated before or after, its name escaped, an unknown key beside it) or
// the text as a whole (cut short, followed by more, not an object): decoding
// straight from the text must give what the tree gives, value or fault.

namespace {

// Which change is made to the chosen key.
enum class Change { LeaveOut, Replace, RepeatFirst, RepeatAfter, EscapeName, UnknownBeside };

struct Edit {
    int member = -1; // counted over every object's keys, depth first; -1: none
    Change change = Change::Replace;
    // The raw JSON text to put in. It has no effect for LeaveOut and EscapeName, which need no
    // other value.
    QByteArray raw;
};

// A scalar value's text, as QJsonDocument writes it.
QByteArray scalarText(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects, so the scalar is wrapped in an array and the
    // brackets are cut off again: 5 is written as [5], and the middle gives 5.
    const QByteArray inArray = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return inArray.mid(1, inArray.size() - 2);
}

QByteArray quoted(QByteArrayView key)
{
    QByteArray out;
    // An unchanged copy must equal the sample byte for byte, so the key has to be escaped here
    // exactly as it is in the sample.
    appendJsonString(out, QString::fromUtf8(key));
    return out;
}

// Copies the next value of `reader` to `out`, making `edit` when its key
// comes; `counter` counts the keys met.
void copyValue(JsonPullReader &reader, QByteArray &out, const Edit &edit, int &counter)
{
    // Each begin call doubles as a question: it returns false when the next value is of another
    // kind, and the chain then falls through to the array and finally to a scalar.
    if (reader.beginObject()) {
        out += '{';
        bool first = true;
        QByteArrayView key;
        while (reader.nextKey(key)) {
            // The view owns no bytes, so the key is copied before the reader moves on to the
            // value.
            const QByteArray keyBytes = key.toByteArray();
            const QByteArray name = quoted(keyBytes);
            // The key takes its number before its value is visited, so numbering runs depth first:
            // in {"a":{"b":1},"c":2}, a is 0, b is 1 and c is 2. With -1 no key matches and the
            // copy is unchanged.
            const bool here = counter++ == edit.member;
            QByteArray value;
            // The value is copied even if it will be left out or replaced. The reader must get
            // past it, and the keys inside it must be counted, or a later number would mean a
            // different key from one edit to the next.
            copyValue(reader, value, edit, counter);
            QList<QByteArray> members;
            if (!here) {
                members = {name + ':' + value};
            } else {
                switch (edit.change) {
                // The list stays empty, so nothing is written for this key.
                case Change::LeaveOut: break;
                case Change::Replace: members = {name + ':' + edit.raw}; break;
                // The original value comes last here and first in the next case. The two together
                // show which of the repeated values is taken, whichever way that goes.
                case Change::RepeatFirst: members = {name + ':' + edit.raw, name + ':' + value}; break;
                case Change::RepeatAfter: members = {name + ':' + value, name + ':' + edit.raw}; break;
                case Change::EscapeName:
                    members = {"\"\\u00" + QByteArray::number(uchar(keyBytes.at(0)), 16) + keyBytes.sliced(1) + "\":"
                               + value};
                    break;
                // The unknown key comes before the real one, so the decoder has to skip a value of
                // whatever type was put in and still find the key behind it.
                case Change::UnknownBeside: members = {"\"zz_unknown\":" + edit.raw, name + ':' + value}; break;
                }
            }
            for (const QByteArray &member : std::as_const(members)) {
                // The flag changes only when a member is really written. If it changed once for
                // each key read, leaving out the first key would put a comma right after the
                // opening brace.
                if (!first)
                    out += ',';
                first = false;
                out += member;
            }
        }
        out += '}';
    } else if (reader.beginArray()) {
        out += '[';
        bool first = true;
        while (reader.nextElement()) {
            if (!first)
                out += ',';
            first = false;
            // Elements are written straight to the output and have no number of their own; only
            // keys of objects inside them are counted and can be edited.
            copyValue(reader, out, edit, counter);
        }
        out += ']';
    } else {
        out += scalarText(reader.readValue());
    }
}

// With a default Edit this is a plain copy that also reports how many keys there are, which gives
// the caller the range of numbers it can edit.
QByteArray edited(const QByteArray &text, const Edit &edit, int *members = nullptr)
{
    JsonPullReader reader(text);
    QByteArray out;
    int counter = 0;
    copyValue(reader, out, edit, counter);
    if (members)
        *members = counter;
    return out;
}

// Each value a key is given in turn: every JSON type, numbers QJsonDocument
// would change or that lie outside the 64-bit range, escaped and lone
// surrogate text.
const char *const rawValues[] = {
    "null", "\"x\"", "\"caf\\u00e9 \\ud800\"", "\"caf\xc3\xa9\"", "1.5", "1.0", "1e3", "-0",
    "9223372036854775807", "-9223372036854775808", "9223372036854775808", "-9223372036854775809",
    "9007199254740993", "9007199254740993.0", "1e400", "true", "[]", "{}", "[\"a\"]", "[1]", "{\"a\":1}",
};

// The outcome of a decoding: the value's text, or the fault's message.
template <class T>
std::string outcome(const std::function<T()> &decode)
{
    try {
        // The leading word keeps a value from ever equalling a fault. Comparing written text means
        // that the record types need no comparison operator, and a mismatch prints in full.
        return "value " + toJsonText(decode()).toStdString();
    } catch (const DecodeError &error) {
        return "fault " + error.message().toStdString();
    }
}

// Whether the straight decoding must read this text itself: it leaves a
// repeated key, and a map key beyond ASCII, to the tree.
template <class T>
void expectAgreement(const QByteArray &text, bool straightReads)
{
    // The tree's outcome is the yardstick, whether it is a value or a fault.
    const std::string tree = outcome<T>([&] { return decodeReplyThroughTree<T>(text); });
    EXPECT_EQ(outcome<T>([&] { return decodeReply<T>(text); }), tree) << text.constData();
    // decodeReply can fall back on the tree, so its agreement alone would hide a straight decoder
    // that gave up on each text. The straight result is therefore examined by itself as well.
    const std::optional<T> straight = decodeReplyStraight<T>(text);
    // An empty result is accepted when the tree reports a fault or when the caller has said that
    // straight decoding may decline. Otherwise it means that a readable text was left to the tree
    // without need.
    if (straight)
        EXPECT_EQ("value " + toJsonText(*straight).toStdString(), tree) << text.constData();
    else
        EXPECT_FALSE(straightReads && tree.starts_with("value ")) << text.constData();
}

template <class T>
void agreeOnEveryEdit(const QByteArray &sample)
{
    int members = 0;
    // This also tests the copying: if an unchanged copy differed from the sample, the later texts
    // would carry more than the one intended change.
    ASSERT_EQ(edited(sample, Edit{}, &members), sample) << "samples are written compact, as the engine writes";
    // Straight decoding must manage the unchanged sample, or the comparisons after it would mostly
    // exercise the tree.
    ASSERT_TRUE(decodeReplyStraight<T>(sample).has_value());
    expectAgreement<T>(sample, true);
    for (int member = 0; member < members; ++member) {
        // Leaving out a required key makes the tree report a fault, and an optional one gives a
        // value. Both are covered, because the tree's own answer decides what is expected.
        expectAgreement<T>(edited(sample, Edit{member, Change::LeaveOut, {}}), true);
        expectAgreement<T>(edited(sample, Edit{member, Change::EscapeName, {}}), true);
        for (const char *raw : rawValues) {
            expectAgreement<T>(edited(sample, Edit{member, Change::Replace, raw}), true);
            expectAgreement<T>(edited(sample, Edit{member, Change::UnknownBeside, raw}), true);
        }
        // Straight decoding may decline repeated keys, hence the false. decodeReply must still
        // give the tree's outcome for them, so a few values are enough here.
        for (const char *raw : {"null", "\"x\"", "1.5"}) {
            expectAgreement<T>(edited(sample, Edit{member, Change::RepeatFirst, raw}), false);
            expectAgreement<T>(edited(sample, Edit{member, Change::RepeatAfter, raw}), false);
        }
    }
    // The text as a whole: cut short anywhere, followed by more, or white
    // space and a byte order mark around it.
    for (qsizetype cut = 0; cut < sample.size(); cut += 7)
        expectAgreement<T>(sample.first(cut), true);
    // White space may follow a document but other text may not, and the routes must agree on both.
    for (const char *after : {" ", " \n", ",", " {}", "x"})
        expectAgreement<T>(sample + after, true);
    // No outcome is written down for a byte order mark. The check only demands that both routes
    // treat it alike, so it would not notice if both changed together.
    expectAgreement<T>("\xef\xbb\xbf" + sample, true);
    expectAgreement<T>(" \t\r\n" + sample, true);
    for (const char *other : {"[]", "null", "1", "\"x\"", "[" "{}" "]"})
        expectAgreement<T>(other, true);
}

struct Sample {
    const char *name;
    // The record type is fixed inside the function pointer, which lets one plain test run samples
    // of different types.
    void (*check)(const QByteArray &);
    QByteArray text;
};

class StraightDecodingTest : public testing::TestWithParam<Sample> {};

TEST_P(StraightDecodingTest, AgreesWithTheTreeOnEveryEdit)
{
    GetParam().check(GetParam().text);
}

Snapshot snapshotSample()
{
    Snapshot snapshot;
    // A full record stands before a default one, here and in the transactions, so that an optional
    // value leaking from one list entry into the next would change the written text.
    snapshot.items = {everyField(), Item{}};
    Transaction full;
    full.id = 7;
    full.date = QStringLiteral("2026-01-02");
    full.description = QString::fromUtf8("CAF\u00c9 \"ROMA\"\t\\ \u20ac5 \U0001F600");
    full.amount = int64Min;
    full.account = 2;
    full.match = int64Max;
    full.planner = false;
    full.file_hash = QString(64, QLatin1Char('a'));
    snapshot.transactions = {full, Transaction{}};
    SavedStatement statement;
    statement.id = QStringLiteral("s-1");
    statement.file_hash = QString(64, QLatin1Char('b'));
    statement.name = QStringLiteral("March.csv");
    statement.account = 2;
    statement.transaction_count = 100000;
    statement.start = QStringLiteral("2026-03-01");
    statement.end = QStringLiteral("2026-03-31");
    statement.saved_at = QStringLiteral("2026-04-01T09:00:00Z");
    statement.original_path = QStringLiteral("/home/a/March.csv");
    statement.account_ending = QStringLiteral("4321");
    statement.account_kind = QStringLiteral("current");
    snapshot.statements = std::vector<SavedStatement>{statement};
    snapshot.today = QStringLiteral("2026-12-14");
    snapshot.api_version = 8;
    snapshot.product = QStringLiteral("tallowmere");
    return snapshot;
}

MonthPlan monthPlanSample()
{
    MonthPlan plan;
    HouseholdSummary household;
    household.ready = true;
    household.opening = -5;
    household.income = 250000;
    household.bills = 180000;
    household.closing = 70000;
    household.top_up = 0;
    household.by = QStringLiteral("2026-12-01");
    household.account = QStringLiteral("Bills account");
    plan.household = household;
    plan.month = QStringLiteral("2026-12");
    PlanRow row;
    row.id = 4;
    row.kind = QStringLiteral("bill");
    row.name = QStringLiteral("Rent");
    row.planned = 95000;
    row.paid = 0;
    row.left = 95000;
    row.day = 1;
    row.dates = {QStringLiteral("2026-12-01")};
    row.status = QStringLiteral("due");
    row.scheduled = std::vector<Pence>{95000, int64Min};
    // Present but empty, beside a filled scheduled list, so the key appears in the sample and can
    // be edited like the others.
    row.unpaid = std::vector<Pence>{};
    plan.rows = {row, PlanRow{}};
    // Eight different numbers across the two totals, so that reading one under another's name
    // changes the outcome.
    plan.income = Totals{1, 2, 3, 4};
    plan.bills = Totals{5, 6, 7, 8};
    plan.remaining = int64Max;
    return plan;
}

Forecast forecastSample()
{
    Forecast forecast;
    forecast.closing = 5;
    forecast.safe = -1;
    forecast.opening = 6;
    forecast.warnings = {QStringLiteral("Low in March")};
    forecast.points = {Point{QStringLiteral("2026-12-14"), 5}, Point{}};
    forecast.shortfall = QStringLiteral("2027-03-01");
    // Keys of a map are numbered and edited like those of a record, but the effect differs:
    // without "2026-12" the reply is still valid, whereas without "opening" it is refused.
    forecast.spending = {{QStringLiteral("2026-12"), 7}, {QStringLiteral("2027-01"), int64Max}};
    return forecast;
}

DiscoveredPlan discoveredSample()
{
    // The members are filled by position. Reordering members of the same type in
    // RecurringCandidate would change what this sample holds without an error from the compiler;
    // the response and payday samples below work the same way.
    RecurringCandidate candidate{QStringLiteral("c-1"), QStringLiteral("bill"), QStringLiteral("Water"), 3200, 15,
                                 QStringLiteral("monthly"), QStringLiteral("2026-11-15"), 6, true};
    return DiscoveredPlan{{candidate, RecurringCandidate{}}};
}

Response responseSample()
{
    return Response{1, 2, QStringLiteral("f"), QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("w"), 3, 4};
}

BeforePaydayResult paydaySample()
{
    return BeforePaydayResult{true, 1, 2, QStringLiteral("2026-12-20"), QStringLiteral("Pay"), 3, 4, 5,
                              {QStringLiteral("a"), QStringLiteral("b")}};
}

template <class T>
Sample sample(const char *name, const T &value)
{
    // The text comes from the direct writer, which gives the compact form that agreeOnEveryEdit
    // requires. Naming T here ties the check to the type of the value, so a sample cannot be
    // decoded as another record.
    return Sample{name, &agreeOnEveryEdit<T>, toJsonText(value)};
}

// The default records sit beside the full ones to exercise texts with few keys. For the empty
// response there is no key to edit at all, so only the changes to the whole text apply.
INSTANTIATE_TEST_SUITE_P(RecordsJson, StraightDecodingTest,
                         testing::Values(sample("snapshot", snapshotSample()), sample("emptySnapshot", Snapshot{}),
                                         sample("monthPlan", monthPlanSample()), sample("emptyMonthPlan", MonthPlan{}),
                                         sample("forecast", forecastSample()), sample("discovered", discoveredSample()),
                                         sample("response", responseSample()), sample("emptyResponse", Response{}),
                                         sample("parsedStatement", readStatement()),
                                         sample("beforePayday", paydaySample())),
                         [](const auto &info) { return std::string(info.param.name); });

// Key order is the writer's choice: the straight decoding reads any order.
TEST(RecordsJson, StraightDecodingReadsKeysInAnyOrder)
{
    const QByteArray reordered = toJsonBytes(toJson(snapshotSample())); // QJsonObject sorts its keys
    // Makes sure that sorting really moved some keys; with equal texts the test would prove
    // nothing about order.
    ASSERT_NE(reordered, toJsonText(snapshotSample()));
    const std::optional<Snapshot> straight = decodeReplyStraight<Snapshot>(reordered);
    ASSERT_TRUE(straight.has_value());
    // Both sides come from the same writer and so share its key order, which leaves a difference
    // in content as the one thing that can fail here.
    EXPECT_EQ(toJsonText(*straight), toJsonText(snapshotSample()));
}

} // namespace
