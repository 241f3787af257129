// Saving statement transactions, finding regular payments, building a plan and
// matching, through the real engine process.

#include "engine_process.h"
#include "qt_print.h"
#include "statement_import.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <random>

namespace {

constexpr qint64 bills = 1; // the seeded Bills account
const QString hashA = QString(64, QLatin1Char('a'));
const QString hashB = QString(64, QLatin1Char('b'));

struct Line {
    QString date;
    QString description;
    qint64 amount;
};

// The rows of one statement file, repeats numbered as the application does:
// 1 for the first row of the file with that date, description and amount.
QJsonArray fileRows(const std::vector<Line> &lines, const QString &hash, qint64 account = bills)
{
    QHash<QString, int> seen;
    QJsonArray rows;
    for (const Line &line : lines) {
        const QString key = line.date + '|' + line.description + '|' + QString::number(line.amount);
        rows.append(QJsonObject{{"account", account},
                                {"date", line.date},
                                {"description", line.description},
                                {"amount", line.amount},
                                {"occurrence", ++seen[key]},
                                {"file_hash", hash},
                                {"file_name", QString("statement-" + hash.left(1) + ".csv")},
                                {"original_path", QString("/home/sam/Downloads/statement-" + hash.left(1) + ".csv")}});
    }
    return rows;
}

QJsonObject commitBody(const QJsonArray &rows)
{
    return QJsonObject{{"rows", rows}};
}

QString day(int year, int month, int dayOfMonth)
{
    return QDate(year, month, dayOfMonth).toString(Qt::ISODate);
}

QString commitRefusal(const char *reason)
{
    return QStringLiteral("These transactions could not be saved: %1. Nothing was saved.").arg(QLatin1String(reason));
}

class StatementEndpoints : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }

    HttpReply post(const char *endpoint, const QJsonObject &body) const { return m_engine.post(endpoint, body); }

    QJsonObject commit(const QJsonArray &rows) const
    {
        const HttpReply reply = post("statement-commit", commitBody(rows));
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return reply.json();
    }

    QJsonObject state() const { return m_engine.state().json(); }
    QJsonArray transactions() const { return state().value("transactions").toArray(); }

    QJsonObject item(qint64 id) const
    {
        for (const QJsonValue &value : state().value("items").toArray()) {
            if (value.toObject().value("id").toInteger() == id)
                return value.toObject();
        }
        return {};
    }

    // Saves a record and gives its id: the largest of its kind in the reply.
    qint64 save(const QJsonObject &record) const
    {
        const HttpReply reply = post("item", record);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        qint64 id = 0;
        for (const QJsonValue &value : reply.json().value("items").toArray()) {
            if (value.toObject().value("kind") == record.value("kind"))
                id = std::max(id, value.toObject().value("id").toInteger());
        }
        return id;
    }

    qint64 transactionId(const QString &date, const QString &description) const
    {
        for (const QJsonValue &value : transactions()) {
            const QJsonObject tx = value.toObject();
            if (tx.value("date") == date && tx.value("description") == description)
                return tx.value("id").toInteger();
        }
        return 0;
    }

    EngineProcess m_engine;
};

QJsonObject counts(qint64 added, qint64 duplicates)
{
    return QJsonObject{{"added", added}, {"duplicates", duplicates}};
}

} // namespace

static void PrintTo(const QJsonObject &object, std::ostream *out)
{
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

static void PrintTo(const QJsonArray &array, std::ostream *out)
{
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

TEST_F(StatementEndpoints, OverlappingStatementsImportedTwiceAreNotDoubled)
{
    // January's statement, with two identical coffees on the 10th.
    const std::vector<Line> january = {
        {day(2026, 1, 2), "DD HOMELET RENT", -95'000},
        {day(2026, 1, 10), "CPT COSTA COFFEE", -320},
        {day(2026, 1, 10), "CPT COSTA COFFEE", -320},
        {day(2026, 1, 20), "NORTHWIND PAYROLL BGC", 182'000},
        {day(2026, 1, 28), "VIS CORNER SHOP", -1'250},
        {day(2026, 1, 1), "VIS CORNER SHOP", -99}, // its dates are not in order
    };
    // A statement from the 20th on repeats the last two lines.
    const std::vector<Line> overlap = {
        {day(2026, 1, 20), "NORTHWIND PAYROLL BGC", 182'000},
        {day(2026, 1, 28), "VIS CORNER SHOP", -1'250},
        {day(2026, 2, 2), "DD HOMELET RENT", -95'000},
        {day(2026, 2, 3), "NORTHWIND PAYROLL BGC", 182'000},
    };

    EXPECT_EQ(commit(fileRows(january, hashA)), counts(6, 0));
    EXPECT_EQ(commit(fileRows(overlap, hashB)), counts(2, 2));
    EXPECT_EQ(commit(fileRows(january, hashA)), counts(0, 6));
    EXPECT_EQ(commit(fileRows(overlap, hashB)), counts(0, 4));

    const QJsonObject snapshot = state();
    EXPECT_EQ(snapshot.value("transactions").toArray().size(), 8);
    QHash<QString, QJsonObject> statements;
    for (const QJsonValue &value : snapshot.value("statements").toArray())
        statements.insert(value.toObject().value("file_hash").toString(), value.toObject());
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements[hashA].value("transaction_count").toInteger(), 6);
    EXPECT_EQ(statements[hashA].value("name").toString(), "statement-a.csv");
    EXPECT_EQ(statements[hashA].value("start").toString(), "2026-01-01");
    EXPECT_EQ(statements[hashA].value("end").toString(), "2026-01-28");
    // Its span counts the repeated lines, so the whole period still shows.
    EXPECT_EQ(statements[hashB].value("transaction_count").toInteger(), 2);
    EXPECT_EQ(statements[hashB].value("start").toString(), "2026-01-20");
    EXPECT_EQ(statements[hashB].value("end").toString(), "2026-02-03");
    EXPECT_EQ(statements[hashB].value("original_path").toString(), "/home/sam/Downloads/statement-b.csv");
}

TEST_F(StatementEndpoints, LargeSnapshotArrivesWholeWithItsHeaders)
{
    // Replies of a megabyte and more are written without copies: the whole
    // body, its length and the usual headers must still arrive.
    std::vector<Line> lines;
    for (int i = 0; i < 12'000; ++i)
        lines.push_back({day(2025, 1 + i % 12, 1 + i % 28), QString("CARD PAYMENT %1").arg(i), -(100 + i)});
    EXPECT_EQ(commit(fileRows(lines, hashA)).value("added").toInteger(), 12'000);

    const HttpReply reply = m_engine.state();
    ASSERT_EQ(reply.status, 200);
    EXPECT_GT(reply.body.size(), 1024 * 1024);
    EXPECT_EQ(reply.header("Content-Length"), std::to_string(reply.body.size()));
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");
    EXPECT_EQ(reply.json().value("transactions").toArray().size(), 12'000);
}

TEST_F(StatementEndpoints, IdenticalRowsOfOneFileAreAllKept)
{
    const std::vector<Line> lines = {
        {day(2026, 3, 5), "CPT COSTA COFFEE", -320},
        {day(2026, 3, 5), "CPT COSTA COFFEE", -320},
        {day(2026, 3, 5), "CPT COSTA COFFEE", -320},
        {day(2026, 3, 5), "CPT COSTA COFFEE", -450}, // differs only in its amount
        {day(2026, 3, 5), " CPT COSTA COFFEE ", -320}, // descriptions compare exactly
    };
    const QJsonArray rows = fileRows(lines, hashA);
    ASSERT_EQ(rows[2].toObject().value("occurrence").toInteger(), 3);
    EXPECT_EQ(commit(rows), counts(5, 0));
    // The next file numbers its own repeats from 1: one of them is already saved.
    EXPECT_EQ(commit(fileRows({{day(2026, 3, 5), "CPT COSTA COFFEE", -320}}, hashB)), counts(0, 1));

    int coffees = 0;
    for (const QJsonValue &value : transactions()) {
        const QJsonObject tx = value.toObject();
        coffees += tx.value("description") == QLatin1String("CPT COSTA COFFEE") && tx.value("amount").toInteger() == -320;
    }
    EXPECT_EQ(coffees, 3);
    EXPECT_NE(transactionId(day(2026, 3, 5), " CPT COSTA COFFEE "), 0);
}

TEST_F(StatementEndpoints, RefusedCommitStoresNothingAndItsRetryIsSavedOnce)
{
    std::vector<Line> lines;
    for (int i = 1; i <= 5; ++i)
        lines.push_back({day(2026, 2, i), "VIS CORNER SHOP", -100 * i});
    QJsonArray rows = fileRows(lines, hashA);
    QJsonObject last = rows.last().toObject();
    last.insert("date", "2026-02-30");
    rows.append(last);
    const QJsonObject anchor{{"account", bills}, {"amount", 150'000}, {"date", "2026-02-05"}, {"file_hash", hashA}};

    HttpReply reply = post("statement-commit", QJsonObject{{"rows", rows}, {"balance_anchors", QJsonArray{anchor}}});
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.json().value("error").toString(),
              commitRefusal("a transaction date is not a real date from 2000 to 2199"));
    EXPECT_TRUE(transactions().isEmpty());
    EXPECT_TRUE(state().value("statements").toArray().isEmpty());

    rows.removeLast();
    const QJsonObject body{{"rows", rows}, {"balance_anchors", QJsonArray{anchor}}};
    reply = post("statement-commit", body);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json(), counts(5, 0));
    // The reply was lost, so the application sends it again.
    reply = post("statement-commit", body);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json(), counts(0, 5));
    EXPECT_EQ(transactions().size(), 5);
    EXPECT_EQ(state().value("statements").toArray().size(), 1);
    // The statement's closing balance now gives the account's balance.
    const QJsonObject account = item(bills);
    EXPECT_EQ(account.value("balance_source").toString(), "statements");
    EXPECT_EQ(account.value("balance").toInteger(), 150'000);
    EXPECT_EQ(account.value("balance_date").toString(), "2026-02-05");
}

TEST_F(StatementEndpoints, RowsKeepOnlyMatchesToBillsOrIncome)
{
    const qint64 bill = save({{"kind", "bill"}, {"name", "Energy"}});
    QJsonArray rows = fileRows({{day(2026, 4, 1), "DD ENERGYCO", -9'000}, {day(2026, 4, 2), "DD WATERCO", -3'000}}, hashA);
    QJsonObject first = rows[0].toObject();
    first.insert("match", bill);
    rows[0] = first;
    QJsonObject second = rows[1].toObject();
    second.insert("match", bills); // an account is no match
    rows[1] = second;
    EXPECT_EQ(commit(rows), counts(2, 0));

    for (const QJsonValue &value : transactions()) {
        const QJsonObject tx = value.toObject();
        if (tx.value("description") == QLatin1String("DD ENERGYCO")) {
            EXPECT_EQ(tx.value("match").toInteger(), bill);
        } else {
            EXPECT_FALSE(tx.contains("match"));
        }
    }
}

namespace {

// Invalid commit bodies, each refused with its reason and nothing stored.
struct BadCommit {
    const char *name;
    std::function<void(QJsonObject &body)> spoil;
    int status;
    QString error;
};

void PrintTo(const BadCommit &c, std::ostream *out)
{
    *out << c.name;
}

class BadCommitBody : public ::testing::TestWithParam<BadCommit> {
protected:
    // One engine for the whole table: nothing a row sends may be stored.
    static void SetUpTestSuite()
    {
        s_engine = std::make_unique<EngineProcess>();
        ASSERT_TRUE(s_engine->start());
    }
    static void TearDownTestSuite() { s_engine.reset(); }

    static std::unique_ptr<EngineProcess> s_engine;
};

std::unique_ptr<EngineProcess> BadCommitBody::s_engine;

void setRowField(QJsonObject &body, const char *key, const QJsonValue &value)
{
    QJsonArray rows = body.value("rows").toArray();
    QJsonObject row = rows.last().toObject();
    if (value.isUndefined())
        row.remove(key);
    else
        row.insert(key, value);
    rows[rows.size() - 1] = row;
    body.insert("rows", rows);
}

std::function<void(QJsonObject &)> rowField(const char *key, QJsonValue value)
{
    return [key, value](QJsonObject &body) { setRowField(body, key, value); };
}

std::function<void(QJsonObject &)> anchors(int count, QJsonObject anchor)
{
    return [count, anchor](QJsonObject &body) {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(anchor);
        body.insert("balance_anchors", list);
    };
}

const QJsonObject goodAnchor{{"account", bills}, {"amount", 150'000}, {"date", "2026-02-05"}, {"file_hash", hashA}};

const BadCommit badCommits[] = {
    {"NoRows", [](QJsonObject &b) { b.remove("rows"); }, 400, commitRefusal("no transactions were sent")},
    {"EmptyRows", [](QJsonObject &b) { b.insert("rows", QJsonArray{}); }, 400, commitRefusal("no transactions were sent")},
    {"RowsNotAList", [](QJsonObject &b) { b.insert("rows", "rows"); }, 400, commitRefusal("no transactions were sent")},
    {"RowNotAnObject", [](QJsonObject &b) { b.insert("rows", QJsonArray{5}); }, 400,
     commitRefusal("a transaction is not readable")},
    {"AccountMissing", rowField("account", QJsonValue::Undefined), 400, commitRefusal("a transaction has no bank account")},
    {"ImpossibleDate", rowField("date", "2024-02-30"), 400,
     commitRefusal("a transaction date is not a real date from 2000 to 2199")},
    {"DateWithoutLeadingZeros", rowField("date", "2024-2-3"), 400,
     commitRefusal("a transaction date is not a real date from 2000 to 2199")},
    {"DateBefore2000", rowField("date", "1999-12-31"), 400,
     commitRefusal("a transaction date is not a real date from 2000 to 2199")},
    {"BlankDescription", rowField("description", "  \t "), 400, commitRefusal("a transaction has no description")},
    {"DescriptionOver2000Characters", rowField("description", QString(2'001, QLatin1Char('x'))), 400,
     commitRefusal("a transaction description is longer than 2,000 characters")},
    {"FractionalAmount", rowField("amount", 1.5), 400, commitRefusal("a transaction amount is not valid")},
    {"AmountOverTheLimit", rowField("amount", qint64(1'000'000'000'001)), 400,
     commitRefusal("a transaction amount is not valid")},
    {"AmountAsText", rowField("amount", "-1.50"), 400, commitRefusal("a transaction amount is not valid")},
    {"OccurrenceZero", rowField("occurrence", 0), 400, commitRefusal("a transaction repeat number is not valid")},
    {"OccurrenceOverTheLimit", rowField("occurrence", 100'001), 400,
     commitRefusal("a transaction repeat number is not valid")},
    {"UpperCaseFileHash", rowField("file_hash", QString(64, QLatin1Char('A'))), 400,
     commitRefusal("the statement file is not identified")},
    {"ShortFileHash", rowField("file_hash", QString(63, QLatin1Char('a'))), 400,
     commitRefusal("the statement file is not identified")},
    {"FileNameWithAFolder", rowField("file_name", "../statement.csv"), 400,
     commitRefusal("the statement file name is not valid")},
    {"EmptyFileName", rowField("file_name", ""), 400, commitRefusal("the statement file name is not valid")},
    {"PathWithNul", rowField("original_path", QString(QStringLiteral("/tmp/a") + QChar(0) + "b")), 400,
     commitRefusal("the statement file location is not valid")},
    {"MatchAsText", rowField("match", "12"), 400, commitRefusal("a transaction match is not valid")},
    {"ElevenAnchors", anchors(11, goodAnchor), 400, commitRefusal("the statement balances are not readable")},
    {"AnchorWithoutDate",
     anchors(1, QJsonObject{{"account", bills}, {"amount", 150'000}, {"file_hash", hashA}}), 400,
     commitRefusal("a statement balance is not valid")},
    {"UnknownAccount", rowField("account", 999), 404,
     "The bank account for these transactions no longer exists. Reload and try again."},
    {"AnchorOfAnUnknownAccount",
     anchors(1, QJsonObject{{"account", 999}, {"amount", 1}, {"date", "2026-02-05"}, {"file_hash", hashA}}), 404,
     "The bank account for these transactions no longer exists. Reload and try again."},
};

} // namespace

TEST_P(BadCommitBody, IsRefusedAndNothingIsStored)
{
    // A valid file whose last row the case spoils.
    QJsonObject body = commitBody(fileRows({{day(2026, 5, 1), "VIS CORNER SHOP", -500},
                                            {day(2026, 5, 2), "VIS CORNER SHOP", -700}}, hashA));
    GetParam().spoil(body);
    const HttpReply reply = s_engine->post("statement-commit", body);
    EXPECT_EQ(reply.status, GetParam().status);
    EXPECT_EQ(reply.json().value("error").toString(), GetParam().error);
    const QJsonObject snapshot = s_engine->state().json();
    EXPECT_TRUE(snapshot.value("transactions").toArray().isEmpty());
    EXPECT_TRUE(snapshot.value("statements").toArray().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Statements, BadCommitBody, ::testing::ValuesIn(badCommits),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// One account's payments as two files of other formats print them: each
// payment with its description in the first file and in the second, or in
// one of them only (nullptr in the other). Each case runs in both orders.
struct Payment {
    QString date;
    const char *first;
    const char *second;
    qint64 amount;
};

struct OtherFileCase {
    const char *name;
    std::vector<Payment> payments;
};

struct OtherFileOrder {
    const OtherFileCase *c;
    bool firstFileFirst;
};

void PrintTo(const OtherFileOrder &order, std::ostream *out)
{
    *out << order.c->name << (order.firstFileFirst ? " first file first" : " second file first");
}

class OtherFileRows : public ::testing::TestWithParam<OtherFileOrder> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }
    EngineProcess m_engine;
};

const QString day1 = QStringLiteral("2026-11-03");
const QString day2 = QStringLiteral("2026-11-04");

const OtherFileCase otherFileCases[] = {
    // The PDF prints the payment type and reference, the CSV the payee.
    {"PdfAndCsvDescriptions",
     {{day1, "Direct Debit VIRGIN MEDIA VM30551234", "VIRGIN MEDIA", -3'500},
      {day2, "Card Payment to Netflix.com On 02 Nov", "NETFLIX.COM", -1'099},
      {day2, "Automated Credit ACME LOGISTICS LTD", "ACME LOGISTICS LTD BGC", 215'000}}},
    {"TwoPayeesWithOneAmountOnOneDayStayTwo",
     {{day1, "Direct Debit VIRGIN MEDIA VM30551234", "VIRGIN MEDIA", -3'500},
      {day1, nullptr, "SKY DIGITAL", -3'500}}},
    {"ASecondPaymentToOnePayeeOnOneDayIsAdded",
     {{day1, "Card Transaction COSTA COFFEE", "COSTA COFFEE", -320}, {day1, nullptr, "COSTA COFFEE", -320}}},
    {"TwoPaymentsInBothFilesAreBothSaved",
     {{day1, "Card Transaction COSTA COFFEE", "COSTA COFFEE", -320},
      {day1, "Card Transaction COSTA COFFEE", "COSTA COFFEE", -320}}},
    {"AnotherDayOrAnotherAmountIsNew",
     {{day1, "Direct Debit VIRGIN MEDIA VM30551234", nullptr, -3'500},
      {day2, nullptr, "VIRGIN MEDIA", -3'500},
      {day1, nullptr, "VIRGIN MEDIA", -3'600},
      {day1, nullptr, "VIRGIN MEDIA", 3'500}}},
    // Without a payee there is nothing to compare: two cheques of one amount
    // on one day are common, and only their numbers tell them apart.
    {"RowsWithoutAPayeeAreNeverTakenForEachOther",
     {{day1, "CHQ 4417", nullptr, -5'000}, {day1, nullptr, "4417", -5'000}}},
    {"ChequesWithOtherNumbersStayTwo",
     {{day1, "CHQ 100234", nullptr, -5'000}, {day1, nullptr, "CHEQUE 100235", -5'000}}},
    {"ChequesSharingTheirPayeeKeyStayTwo",
     {{day1, "CHEQUE 100244", nullptr, -5'000}, {day1, nullptr, "CHEQUE 100245", -5'000}}},
    // One file holds both cheques of the day, the other one of them.
    {"AChequeIsItsNumberWithinOneFileToo",
     {{day1, "CHEQUE 100245", "CHQ 100245", -5'000}, {day1, nullptr, "CHQ 100244", -5'000}}},
    // The pairs one account's PDF statements and CSV export print for one
    // payment: payee words in common, once type words, card numbers, date
    // stamps and card boilerplate are set aside, or an account number.
    {"CardPaymentAbroad",
     {{day1, "Card Transaction 4417 02SEP25 C , NETFLIX.COM , AMSTERDAM GB",
       "4417 02SEP25 , NETFLIX.COM , AMSTERDAM GB POS", -1'099}}},
    {"CardPaymentWithTown",
     {{day1, "Card payment SAINSBURYS S/MKTS BRADFORD GB CARD 4417 03JAN", "SAINSBURYS S/MKTS CD 4417 DEB", -2'340}}},
    {"TransferToSavingsByAccountNumber",
     {{day1, "OnLine Transaction To A/C 87654321 Via Mobile Xfer", "To A/C 87654321 , MONTHLY SAVE", -20'000}}},
    {"Credit", {{day1, "Bank credit NORTHGATE ENGINEERING", "Northgate Engineering SALARY", 215'000}}},
    {"ContactlessPayment", {{day1, "Contactless Payment to Lidl Gb", "LIDL GB, SHIPLEY", -1'875}}},
    {"CardRefundAndCashWithdrawal",
     {{day1, "Card Refund AMAZON.CO.UK 4417 01SEP25", "AMAZON.CO.UK REFUND CD 4417", 1'500},
      {day1, "Cash Withdrawal LLOYDS BANK LEEDS 4417", "LNK LLOYDS BANK 4417 CD", -2'000}}},
    // Two payees paid alike on one day, each file adding a town to both.
    {"TwoPayeesTheSecondFileGivesATown",
     {{day1, "CO-OP FOOD", "CO-OP FOOD CARDIFF", -850}, {day1, "HOLLAND BARRETT", "HOLLAND BARRETT CARDIFF", -850}}},
    {"ThreePayeesWordedDifferentlyInEachFile",
     {{day1, "Card Payment to Co-op Food On 03 Nov", "CO-OP FOOD CARDIFF CD 4417", -850},
      {day1, "Card Payment to Holland & Barrett On 03 Nov", "HOLLAND & BARRETT CARDIFF CD 4417", -850},
      {day1, "Card Payment to Boots On 03 Nov", "BOOTS 1123 CARDIFF CD 4417", -850}}},
    // The row naming the saved payment more closely stands for it, even
    // when a row naming it loosely comes first.
    {"TheLikestRowStandsForTheSavedPayment",
     {{day1, nullptr, "HOLLAND PARK CAFE LONDON", -850}, {day1, "HOLLAND BARRETT", "HOLLAND BARRETT CARDIFF", -850}}},
    // Set-aside words are no payee: a town, a trading word, boilerplate or
    // a masked card number in common keeps two payees apart.
    {"TownInCommon", {{day1, "GREGGS LEEDS GB", nullptr, -450}, {day1, nullptr, "PUREGYM LEEDS GB", -450}}},
    {"ServicesInCommon",
     {{day1, "ANGLIAN WATER SERVICES", nullptr, -4'200}, {day1, nullptr, "CAPITA SERVICES", -4'200}}},
    {"StoresInCommon", {{day1, "TESCO STORES 3341", nullptr, -1'250}, {day1, nullptr, "ALDI STORES 5521", -1'250}}},
    {"MarketLeadingOnePayee", {{day1, "GRAINGER MARKET", nullptr, -600}, {day1, nullptr, "MARKET TAVERN", -600}}},
    {"BoilerplateInCommonKeepsTwoPayees",
     {{day1, "Card Payment TESCO STORES 4417 02SEP25 GB", nullptr, -1'000},
      {day1, "Card Refund AMAZON.COM 543484******5254", nullptr, 500},
      {day1, nullptr, "SHELL ALWOODLEY CD 4417 02SEP25 GB POS", -1'000},
      {day1, nullptr, "EBAY.COM REFUND 543484******5254", 500}}},
    // A word in common with one saved payment stands for one row only.
    {"OneSavedPaymentIsTakenForOneRowOnly",
     {{day1, "Card Payment TESCO LEEDS", "TESCO STORES", -1'000}, {day1, nullptr, "LEEDS CITY COUNCIL", -1'000}}},
};

std::vector<OtherFileOrder> otherFileOrders()
{
    std::vector<OtherFileOrder> orders;
    for (const OtherFileCase &c : otherFileCases) {
        orders.push_back({&c, true});
        orders.push_back({&c, false});
    }
    return orders;
}

} // namespace

// The second file adds exactly the payments the first does not hold, each
// stored as the second file prints it, and leaves every saved row as it
// was, field for field. Committed twice, as a retry after a lost reply
// would, the second time it adds nothing.
TEST_P(OtherFileRows, AreSavedOncePerPaymentWhateverTheFormat)
{
    const OtherFileCase &c = *GetParam().c;
    std::vector<Line> first;
    std::vector<Line> second;
    for (const Payment &p : c.payments) {
        const char *earlier = GetParam().firstFileFirst ? p.first : p.second;
        const char *later = GetParam().firstFileFirst ? p.second : p.first;
        if (earlier)
            first.push_back({p.date, QString::fromUtf8(earlier), p.amount});
        if (later)
            second.push_back({p.date, QString::fromUtf8(later), p.amount});
    }
    std::vector<std::string> expectedNew;
    for (const Payment &p : c.payments) {
        const char *earlier = GetParam().firstFileFirst ? p.first : p.second;
        const char *later = GetParam().firstFileFirst ? p.second : p.first;
        if (!earlier) {
            expectedNew.push_back(storedFields(QJsonObject{{"account", bills}, {"date", p.date},
                                                           {"description", QString::fromUtf8(later)},
                                                           {"amount", p.amount}, {"file_hash", hashB}}));
        }
    }
    std::sort(expectedNew.begin(), expectedNew.end());

    ASSERT_EQ(m_engine.post("statement-commit", commitBody(fileRows(first, hashA))).json(),
              counts(qint64(first.size()), 0));
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    const QJsonObject body = commitBody(fileRows(second, hashB));
    HttpReply reply = m_engine.post("statement-commit", body);
    EXPECT_EQ(reply.status, 200);
    const qint64 added = qint64(expectedNew.size());
    EXPECT_EQ(reply.json(), counts(added, qint64(second.size()) - added));
    reply = m_engine.post("statement-commit", body);
    EXPECT_EQ(reply.json(), counts(0, qint64(second.size())));

    const QJsonObject snapshot = m_engine.state().json();
    QHash<qint64, QJsonObject> saved;
    for (const QJsonValue &value : before)
        saved.insert(value.toObject().value("id").toInteger(), value.toObject());
    std::vector<std::string> stored;
    qsizetype kept = 0;
    for (const QJsonValue &value : snapshot.value("transactions").toArray()) {
        const QJsonObject transaction = value.toObject();
        const auto earlier = saved.constFind(transaction.value("id").toInteger());
        if (earlier == saved.cend()) {
            stored.push_back(storedFields(transaction));
        } else {
            EXPECT_EQ(transaction, *earlier);
            ++kept;
        }
    }
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(kept, before.size());
    EXPECT_EQ(stored, expectedNew);
    // Both files are listed, the second with its whole period.
    EXPECT_EQ(snapshot.value("statements").toArray().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Statements, OtherFileRows, ::testing::ValuesIn(otherFileOrders()),
                         [](const auto &info) {
                             return std::string(info.param.c->name) + (info.param.firstFileFirst ? "" : "Reversed");
                         });

namespace {

// A generated year of the Bills account: four regular payments among daily
// everyday spending.
std::vector<Line> generatedYear()
{
    std::vector<Line> lines;
    std::mt19937 random(4242); // fixed: the same spending every run
    const QDate start(2025, 12, 1);
    for (int i = 0; i < 26; ++i)
        lines.push_back({start.addDays(4 + 14 * i).toString(Qt::ISODate), "NORTHWIND PAYROLL BGC", 182'000});
    for (int i = 0; i < 12; ++i) {
        const QDate first = start.addMonths(i);
        const int moved = first.dayOfWeek() == 6 ? 2 : first.dayOfWeek() == 7 ? 1 : 0;
        lines.push_back({first.addDays(moved).toString(Qt::ISODate), "HOMELET RENT DD", -95'000});
        lines.push_back({start.addMonths(i).addDays(17).toString(Qt::ISODate), "OCTOPUS ENERGY DD",
                         -qint64(12'000 + (i % 4) * 900)});
    }
    for (int i = 0; i < 52; ++i)
        lines.push_back({start.addDays(2 + 7 * i).toString(Qt::ISODate), "VIS RIVERFORD VEG BOX", -2'650});
    for (QDate d = start; d < QDate(2026, 11, 30); d = d.addDays(1 + random() % 3))
        lines.push_back({d.toString(Qt::ISODate), "CPT COSTA COFFEE", -qint64(250 + random() % 600)});
    lines.push_back({"2026-11-30", "VIS CORNER SHOP", -300});
    std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.date < b.date; });
    return lines;
}

QStringList candidateIds(const QJsonArray &candidates)
{
    QStringList ids;
    for (const QJsonValue &value : candidates)
        ids.append(value.toObject().value("id").toString());
    return ids;
}

} // namespace

TEST_F(StatementEndpoints, FoundPaymentsBuildAPlanOnceWithIdsStableAcrossRestarts)
{
    commit(fileRows(generatedYear(), hashA));
    HttpReply reply = post("discover-plan", {{"account", bills}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonArray found = reply.json().value("candidates").toArray();

    struct Expected {
        const char *name;
        const char *kind;
        const char *frequency;
        qint64 count;
        bool variable;
    };
    const Expected expected[] = {
        {"Northwind Payroll", "income", "fortnightly", 26, false},
        {"Homelet Rent", "bill", "monthly", 12, false},
        {"Octopus Energy", "bill", "monthly", 12, true},
        {"Riverford Veg Box", "bill", "weekly", 52, false},
    };
    ASSERT_EQ(found.size(), 4) << QJsonDocument(found).toJson().toStdString();
    for (int i = 0; i < 4; ++i) {
        const QJsonObject c = found[i].toObject();
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(c.value("name").toString(), expected[i].name);
        EXPECT_EQ(c.value("kind").toString(), expected[i].kind);
        EXPECT_EQ(c.value("frequency").toString(), expected[i].frequency);
        EXPECT_EQ(c.value("count").toInteger(), expected[i].count);
        EXPECT_EQ(c.value("variable").toBool(), expected[i].variable);
        EXPECT_TRUE(c.value("id").toString().startsWith("c-"));
        EXPECT_GT(c.value("amount").toInteger(), 0);
        EXPECT_TRUE(c.value("day").isDouble());
        EXPECT_TRUE(c.value("last_date").isString());
    }

    // A restarted engine offers the same candidates under the same ids.
    ASSERT_EQ(m_engine.stop(), 0);
    ASSERT_TRUE(m_engine.start());
    reply = post("discover-plan", {{"account", bills}});
    EXPECT_EQ(reply.json().value("candidates").toArray(), found);

    QJsonArray selected = QJsonArray::fromStringList(candidateIds(found));
    selected.append("c-00000000000000000000"); // unknown ids are ignored
    const QJsonObject build{{"account", bills}, {"selected", selected}, {"balance", 123'456},
                            {"balance_date", "2026-11-30"}};
    reply = post("build-plan", build);
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(reply.json(), (QJsonObject{{"created", 4}, {"linked", 26 + 12 + 12 + 52}}));

    // A re-send after a failed reload creates nothing more.
    reply = post("build-plan", build);
    EXPECT_EQ(reply.json(), (QJsonObject{{"created", 0}, {"linked", 0}}));
    EXPECT_TRUE(post("discover-plan", {{"account", bills}}).json().value("candidates").toArray().isEmpty());

    const QJsonObject snapshot = state();
    QHash<QString, QJsonObject> built;
    for (const QJsonValue &value : snapshot.value("items").toArray()) {
        const QJsonObject record = value.toObject();
        if (record.value("kind") == QLatin1String("bill") || record.value("kind") == QLatin1String("income"))
            built.insert(record.value("name").toString(), record);
    }
    ASSERT_EQ(built.size(), 4);
    const QJsonObject rent = built["Homelet Rent"];
    EXPECT_EQ(rent.value("amount").toInteger(), 95'000);
    EXPECT_EQ(rent.value("frequency").toString(), "monthly");
    EXPECT_EQ(rent.value("start").toString(), "2025-12-01");
    EXPECT_EQ(rent.value("payment_account").toString(), "Bills account");
    EXPECT_EQ(rent.value("payment_method").toString(), "Direct Debit");
    EXPECT_EQ(rent.value("bill_type").toString(), "recurring");
    EXPECT_EQ(rent.value("statement_keys").toArray(), QJsonArray{"HOMELET RENT"});
    EXPECT_EQ(built["Northwind Payroll"].value("frequency").toString(), "fortnightly");
    EXPECT_FALSE(built["Northwind Payroll"].contains("payment_method"));

    for (const QJsonValue &value : snapshot.value("transactions").toArray()) {
        const QJsonObject tx = value.toObject();
        if (tx.value("description") == QLatin1String("HOMELET RENT DD")) {
            EXPECT_EQ(tx.value("match").toInteger(), rent.value("id").toInteger());
        } else if (tx.value("description") == QLatin1String("CPT COSTA COFFEE")) {
            EXPECT_FALSE(tx.contains("match"));
        }
    }
    const QJsonObject account = item(bills);
    EXPECT_EQ(account.value("balance").toInteger(), 123'456);
    EXPECT_EQ(account.value("balance_date").toString(), "2026-11-30");
    EXPECT_EQ(account.value("balance_mode").toString(), "manual");
}

TEST_F(StatementEndpoints, BuildPlanWithNothingSelectedOnlySetsTheBalance)
{
    HttpReply reply = post("build-plan", {{"account", bills}, {"selected", QJsonArray{}}, {"balance_date", "2026-11-30"}});
    EXPECT_EQ(reply.json(), (QJsonObject{{"created", 0}, {"linked", 0}}));
    EXPECT_FALSE(item(bills).contains("balance")); // a date alone changes nothing

    reply = post("build-plan", {{"account", bills}, {"selected", QJsonArray{}}, {"balance", -2'000}});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(item(bills).value("balance").toInteger(), -2'000);
    EXPECT_TRUE(item(bills).value("balance_date").isString()); // today
}

TEST_F(StatementEndpoints, PlanRequestsAreChecked)
{
    const qint64 bill = save({{"kind", "bill"}, {"name", "Energy"}});
    const QString selection = "The selected suggestions could not be read.";
    const QString gone = "That bank account no longer exists. Reload and try again.";
    QJsonArray tooMany;
    for (int i = 0; i < 1'001; ++i)
        tooMany.append("c-1");
    struct Case {
        const char *name;
        const char *endpoint;
        QJsonObject body;
        int status;
        QString error;
    };
    const Case cases[] = {
        {"DiscoverUnknownAccount", "discover-plan", {{"account", 999}}, 404, gone},
        {"DiscoverOnABill", "discover-plan", {{"account", bill}}, 404, gone},
        {"DiscoverWithoutAccount", "discover-plan", {}, 400, "The request could not be read. Please try again."},
        {"BuildUnknownAccount", "build-plan", {{"account", 999}, {"selected", QJsonArray{}}}, 404, gone},
        {"SelectionNotAList", "build-plan", {{"account", bills}, {"selected", "c-1"}}, 400, selection},
        {"SelectionOfNumbers", "build-plan", {{"account", bills}, {"selected", QJsonArray{1}}}, 400, selection},
        {"SelectionTooLong", "build-plan", {{"account", bills}, {"selected", tooMany}}, 400, selection},
        {"SelectedIdTooLong", "build-plan", {{"account", bills}, {"selected", QJsonArray{QString(65, 'c')}}}, 400,
         selection},
        {"BalanceWithPence", "build-plan", {{"account", bills}, {"selected", QJsonArray{}}, {"balance", 12.5}}, 400,
         "The request could not be read. Please try again."},
        {"BalanceTooLarge", "build-plan",
         {{"account", bills}, {"selected", QJsonArray{}}, {"balance", qint64(1'000'000'000'001)}}, 400,
         "That amount is too large."},
        {"BalanceDateNotReal", "build-plan",
         {{"account", bills}, {"selected", QJsonArray{}}, {"balance", 1}, {"balance_date", "2026-02-29"}}, 400,
         "Check the dates: the balance date is not a real date."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = post(c.endpoint, c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.json().value("error").toString(), c.error);
    }
    EXPECT_FALSE(item(bills).contains("balance"));
}

TEST_F(StatementEndpoints, MatchingLearnsAndForgetsPayeeKeys)
{
    const qint64 energy = save({{"kind", "bill"}, {"name", "Energy"}});
    const qint64 water = save({{"kind", "bill"}, {"name", "Water"}});
    commit(fileRows({{day(2026, 1, 4), "DD OCTOPUS ENERGY", -9'000},
                     {day(2026, 2, 4), "OCTOPUS ENERGY DIRECT DEBIT", -9'500},
                     {day(2026, 2, 9), "SO SEVERN WATER", -3'000}},
                    hashA));
    const qint64 january = transactionId(day(2026, 1, 4), "DD OCTOPUS ENERGY");
    const qint64 february = transactionId(day(2026, 2, 4), "OCTOPUS ENERGY DIRECT DEBIT");
    auto match = [&](qint64 transaction, const QJsonValue &target) {
        return post("transaction-match", {{"id", transaction}, {"match", target}});
    };
    auto keysOf = [&](qint64 id) { return item(id).value("statement_keys").toArray(); };
    auto matchOf = [&](qint64 id) {
        for (const QJsonValue &value : transactions()) {
            if (value.toObject().value("id").toInteger() == id)
                return value.toObject().value("match");
        }
        return QJsonValue(QJsonValue::Undefined);
    };
    const QJsonArray octopus{"OCTOPUS ENERGY"};

    HttpReply reply = match(january, energy);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json(), QJsonObject{});
    EXPECT_EQ(matchOf(january).toInteger(), energy);
    EXPECT_EQ(keysOf(energy), octopus);
    EXPECT_EQ(match(february, energy).status, 200);
    EXPECT_EQ(keysOf(energy), octopus); // learnt once

    // Moved to water: energy keeps the key its other payment still carries.
    EXPECT_EQ(match(january, water).status, 200);
    EXPECT_EQ(keysOf(water), octopus);
    EXPECT_EQ(keysOf(energy), octopus);
    // Its last payment cleared: energy forgets it.
    EXPECT_EQ(match(february, QJsonValue::Null).status, 200);
    EXPECT_FALSE(matchOf(february).isDouble());
    EXPECT_FALSE(item(energy).contains("statement_keys"));
    EXPECT_EQ(match(january, QJsonValue::Null).status, 200);
    EXPECT_FALSE(item(water).contains("statement_keys"));

    // Refusals change nothing.
    reply = match(january, bills);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.json().value("error").toString(), "Choose a bill or income to match this payment to.");
    reply = match(january, 999);
    EXPECT_EQ(reply.status, 400);
    reply = match(999'999, energy);
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.json().value("error").toString(), "That transaction no longer exists. Reload and try again.");
    EXPECT_FALSE(matchOf(january).isDouble());

    // A deleted bill is still offered by the picker, so it can be chosen.
    save({{"id", energy}, {"kind", "bill"}, {"name", "Energy"}, {"active", false}});
    EXPECT_EQ(match(january, energy).status, 200);
    EXPECT_EQ(matchOf(january).toInteger(), energy);
}
