// One account's PDF statements and CSV export, imported through the engine's
// routes as the application does, when the two date a payment apart: the
// PDF on the day the bank posted it, the export on the day the card was
// used, the cash taken or the refund made.

#include "engine_process.h"
#include "posting_day_statements.h"
#include "statement_import.h"
#include "stored_fields.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr Pence opening = 180'000;

DatedPayment sameDay(QDate day, const char *pdf, const char *type, const char *csv, Pence amount)
{
    return {day, day, QString::fromLatin1(pdf), type, QString::fromLatin1(csv), amount};
}

DatedPayment apart(QDate posted, QDate used, const char *pdf, const char *type, const char *csv, Pence amount)
{
    return {posted, used, QString::fromLatin1(pdf), type, QString::fromLatin1(csv), amount};
}

QDate day(int month, int dayOfMonth)
{
    return QDate(2026, month, dayOfMonth);
}

// Each month's direct debit, rent and salary, which carry one day in both.
std::vector<DatedPayment> regularPayments(int month, int debitDay)
{
    return {sameDay(day(month, debitDay), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
            sameDay(day(month, 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000),
            sameDay(day(month, 28), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000)};
}

struct PostingCase {
    const char *name;
    std::vector<DatedPayment> payments;
    std::vector<int> months; // a PDF statement for each month of 2026, the export over them all
};

const PostingCase postingCases[] = {
    {"CardPaymentPostedTheNextDay",
     {sameDay(day(9, 1), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
      apart(day(9, 18), day(9, 17), "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", "POS", "BOOTS 1130", -1'249),
      sameDay(day(9, 28), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000)},
     {9}},
    // Two cash withdrawals, a refund and four card payments dated apart,
    // over a Saturday, a weekend and a slow merchant; two coffees on
    // neighbouring days in both files on the same days.
    {"QuarterOfPaymentsDatedApart",
     [] {
         std::vector<DatedPayment> payments;
         for (const auto &[month, debitDay] : {std::pair{7, 1}, std::pair{8, 3}, std::pair{9, 1}}) {
             const std::vector<DatedPayment> regular = regularPayments(month, debitDay);
             payments.insert(payments.end(), regular.begin(), regular.end());
         }
         payments.push_back(apart(day(7, 13), day(7, 11), "CASH ATM NOTEMACHINE LEEDS ON 11 JUL", "ATM",
                                  "CASH NOTEMACHINE 11JUL", -2'000));
         payments.push_back(apart(day(7, 20), day(7, 17), "CARD PAYMENT TO BOOTS 1130 ON 17 JUL", "POS", "BOOTS 1130",
                                  -1'249));
         payments.push_back(apart(day(8, 7), day(8, 6), "CARD PAYMENT TO TESCO STORES 3297", "POS",
                                  "TESCO STORES 3297", -2'340));
         payments.push_back(apart(day(8, 21), day(8, 19), "CARD REFUND JOHN LEWIS LEEDS", "POS", "JOHN LEWIS CD 4417",
                                  4'900));
         payments.push_back(apart(day(9, 8), day(9, 6), "CARD PAYMENT TO CO-OP FOOD ON 06 SEP", "POS",
                                  "CO-OP FOOD CARDIFF", -850));
         payments.push_back(sameDay(day(9, 14), "CARD PAYMENT TO GREGGS LEEDS", "POS", "GREGGS LEEDS", -350));
         payments.push_back(sameDay(day(9, 15), "CARD PAYMENT TO GREGGS LEEDS", "POS", "GREGGS LEEDS", -350));
         payments.push_back(apart(day(9, 18), day(9, 17), "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", "POS", "BOOTS 1130",
                                  -1'249));
         payments.push_back(apart(day(9, 28), day(9, 26), "CASH ATM LINK NOTEMACHINE", "ATM", "CASH LEEDS 26SEP",
                                  -3'000));
         return payments;
     }(),
     {7, 8, 9}},
};

struct PostingOrder {
    const PostingCase *c;
    bool pdfFirst;
};

void PrintTo(const PostingOrder &order, std::ostream *out)
{
    *out << order.c->name << (order.pdfFirst ? " pdf first" : " csv first");
}

std::vector<PostingOrder> postingOrders()
{
    std::vector<PostingOrder> orders;
    for (const PostingCase &c : postingCases) {
        orders.push_back({&c, true});
        orders.push_back({&c, false});
    }
    return orders;
}

// The month's PDF statement, its opening balance brought from the months
// before.
StatementFile monthStatement(const std::vector<DatedPayment> &payments, int month, bool accountNumber)
{
    const QDate first = day(month, 1);
    Pence brought = opening;
    for (const DatedPayment &p : payments) {
        if (p.posted < first)
            brought += p.amount;
    }
    return {"pdf", drawnPdf(postedStatementPdf(payments, first, first.addMonths(1).addDays(-1), brought, accountNumber)),
            QStringLiteral("statement-%1.pdf").arg(month)};
}

class PostingDays : public ::testing::TestWithParam<PostingOrder> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }
    EngineProcess m_engine;
};

} // namespace

// Whichever file comes first is saved as it reads; the other adds nothing
// and leaves every saved transaction as it was, field for field.
TEST_P(PostingDays, EachPaymentIsStoredOnceAsTheFirstFileDatesIt)
{
    const PostingCase &c = *GetParam().c;
    std::vector<StatementFile> pdfs;
    for (int month : c.months)
        pdfs.push_back(monthStatement(c.payments, month, false));
    const std::vector<StatementFile> csv = {{"csv", usedDaysCsv(c.payments, false), QStringLiteral("export.csv")}};
    const std::vector<StatementFile> &first = GetParam().pdfFirst ? pdfs : csv;
    const std::vector<StatementFile> &second = GetParam().pdfFirst ? csv : pdfs;

    std::vector<std::string> expected;
    for (const StatementFile &file : first) {
        const ImportedFile imported = importStatementFile(m_engine, file);
        const QJsonArray rows = imported.statement.value("rows").toArray();
        EXPECT_EQ(imported.counts, (QJsonObject{{"added", rows.size()}, {"duplicates", 0}})) << file.name.toStdString();
        const std::vector<std::string> stored = readRowsAsStored(imported);
        expected.insert(expected.end(), stored.begin(), stored.end());
    }
    std::sort(expected.begin(), expected.end());
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    for (const StatementFile &file : second) {
        const ImportedFile imported = importStatementFile(m_engine, file);
        const qsizetype rows = imported.statement.value("rows").toArray().size();
        EXPECT_EQ(imported.counts, (QJsonObject{{"added", 0}, {"duplicates", rows}})) << file.name.toStdString();
    }
    const QJsonArray after = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(after, before);
    EXPECT_EQ(storedFieldsOf(after), expected);
    EXPECT_EQ(after.size(), qsizetype(c.payments.size()));
}

INSTANTIATE_TEST_SUITE_P(Statements, PostingDays, ::testing::ValuesIn(postingOrders()),
                         [](const auto &info) {
                             return std::string(info.param.c->name) + (info.param.pdfFirst ? "PdfFirst" : "CsvFirst");
                         });

namespace {

struct GeneratedOrder {
    quint32 seed;
    bool pdfFirst;
};

void PrintTo(const GeneratedOrder &order, std::ostream *out)
{
    *out << "seed " << order.seed << (order.pdfFirst ? " pdf first" : " csv first");
}

std::vector<GeneratedOrder> generatedOrders()
{
    std::vector<GeneratedOrder> orders;
    for (quint32 seed = 1; seed <= 6; ++seed) {
        orders.push_back({seed, true});
        orders.push_back({seed, false});
    }
    return orders;
}

// How many payments of each amount.
std::map<Pence, int> amountCounts(const std::vector<DatedPayment> &payments)
{
    std::map<Pence, int> counts;
    for (const DatedPayment &p : payments)
        ++counts[p.amount];
    return counts;
}

std::map<Pence, int> amountCounts(const QJsonArray &transactions)
{
    std::map<Pence, int> counts;
    for (const QJsonValue &value : transactions)
        ++counts[value.toObject().value("amount").toInteger()];
    return counts;
}

class ImportGeneratedHouseholdPostingDays : public ::testing::TestWithParam<GeneratedOrder> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }
    EngineProcess m_engine;
};

} // namespace

// A generated month of one account, both files printing its number: every
// payment is stored once and none is lost, in either order; the export's
// payments posted after the statement's last day are its own.
TEST_P(ImportGeneratedHouseholdPostingDays, EveryPaymentIsStoredOnce)
{
    const PostedMonth month = postedMonth(GetParam().seed);
    const StatementFile pdf{"pdf", drawnPdf(postedStatementPdf(month.payments, month.first, month.statementLast, opening, true)),
                            QStringLiteral("statement.pdf")};
    const StatementFile csv{"csv", usedDaysCsv(month.payments, true), QStringLiteral("export.csv")};
    const qint64 all = qint64(month.payments.size());
    const qint64 exportOnly = std::count_if(month.payments.begin(), month.payments.end(),
                                            [&](const DatedPayment &p) { return p.posted > month.statementLast; });
    const ImportedFile first = importStatementFile(m_engine, GetParam().pdfFirst ? pdf : csv);
    EXPECT_EQ(first.counts.value("added").toInteger(), GetParam().pdfFirst ? all - exportOnly : all);
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    const ImportedFile second = importStatementFile(m_engine, GetParam().pdfFirst ? csv : pdf);
    EXPECT_EQ(second.counts.value("added").toInteger(), GetParam().pdfFirst ? exportOnly : 0);
    const QJsonArray after = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(after.size(), all);
    EXPECT_EQ(amountCounts(after), amountCounts(month.payments));
    for (const QJsonValue &saved : before)
        EXPECT_TRUE(after.contains(saved)) << QJsonDocument(saved.toObject()).toJson().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportGeneratedHouseholdPostingDays, ::testing::ValuesIn(generatedOrders()),
                         [](const auto &info) {
                             return "Seed" + std::to_string(info.param.seed) + (info.param.pdfFirst ? "PdfFirst" : "CsvFirst");
                         });
