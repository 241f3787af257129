// One account's PDF statements and CSV export, imported through the engine's
// routes as the application does, when the two date a payment apart: the
// PDF on the day the bank posted it, the export on the day the card was
// used, the cash taken or the refund made.

#include "bank_days.h"
#include "engine_process.h"
#include "posting_day_statements.h"
#include "statement_import.h"
#include "stored_fields.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <initializer_list>
#include <iterator>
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

// A PDF statement's period, printed on its first page.
struct StatementDays {
    QDate first;
    QDate last;
};

// A statement for each of the months of 2026.
std::vector<StatementDays> monthly(std::initializer_list<int> months)
{
    std::vector<StatementDays> statements;
    for (int month : months)
        statements.push_back({day(month, 1), day(month, 1).addMonths(1).addDays(-1)});
    return statements;
}

struct PostingCase {
    const char *name;
    std::vector<DatedPayment> payments;
    std::vector<StatementDays> statements; // a PDF statement for each, the export over them all
    bool numbered = false;                 // whether the files print the account number
};

const PostingCase postingCases[] = {
    {"CardPaymentPostedTheNextDay",
     {sameDay(day(9, 1), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
      apart(day(9, 18), day(9, 17), "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", "POS", "BOOTS 1130", -1'249),
      sameDay(day(9, 28), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000)},
     monthly({9})},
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
     monthly({7, 8, 9})},
    // Monday 31 August is a bank holiday: what was used from Friday 28
    // August on is posted on Tuesday 1 September, the first day of the
    // statement of 1 to 18 September, which closes the account at the bank.
    // The same payments a week later are posted on the Monday.
    {"MonthEndAcrossABankHolidayWeekend",
     {sameDay(day(8, 3), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
      sameDay(day(8, 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000),
      sameDay(day(8, 27), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000),
      apart(day(9, 1), day(8, 28), "CARD PAYMENT TO MORFA CAFE", "POS", "MORFA CAFE", -6'218),
      apart(day(9, 1), day(8, 29), "CARD PAYMENT TO HARBOUR BAKERY", "POS", "HARBOUR BAKERY", -460),
      apart(day(9, 1), day(8, 30), "CARD PAYMENT TO HARBOUR BAKERY", "POS", "HARBOUR BAKERY", -460),
      sameDay(day(9, 1), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
      apart(day(9, 7), day(9, 4), "CARD PAYMENT TO MORFA CAFE", "POS", "MORFA CAFE", -6'218),
      apart(day(9, 7), day(9, 5), "CARD PAYMENT TO HARBOUR BAKERY", "POS", "HARBOUR BAKERY", -460),
      apart(day(9, 7), day(9, 6), "CARD PAYMENT TO HARBOUR BAKERY", "POS", "HARBOUR BAKERY", -460),
      sameDay(day(9, 10), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000),
      sameDay(day(9, 15), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000)},
     {{day(8, 1), day(8, 31)}, {day(9, 1), day(9, 18)}},
     true},
    // The export ends on 17 September, the day BOOTS was used; the
    // statement posts it on the 18th, its last day.
    {"ExportEndingOnADayOfUse",
     {sameDay(day(9, 1), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
      sameDay(day(9, 10), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000),
      sameDay(day(9, 15), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000),
      apart(day(9, 18), day(9, 17), "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", "POS", "BOOTS 1130", -1'249)},
     {{day(9, 1), day(9, 18)}},
     true},
    // Two loaves on Saturday 17 and Sunday 18 October, both posted on the
    // Monday, which prints no day of use; the export covers the Monday and
    // holds no loaf on it. Two coffees on neighbouring weekdays stay two.
    {"WeekendTwinsPostedOnMonday",
     {sameDay(day(10, 1), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
      sameDay(day(10, 9), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000),
      apart(day(10, 14), day(10, 13), "CARD PAYMENT TO COSTA COFFEE", "POS", "COSTA COFFEE", -320),
      apart(day(10, 15), day(10, 14), "CARD PAYMENT TO COSTA COFFEE", "POS", "COSTA COFFEE", -320),
      apart(day(10, 19), day(10, 17), "CARD PAYMENT TO HARBOUR BAKERY", "POS", "HARBOUR BAKERY", -460),
      apart(day(10, 19), day(10, 18), "CARD PAYMENT TO HARBOUR BAKERY", "POS", "HARBOUR BAKERY", -460),
      sameDay(day(10, 23), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000)},
     monthly({10}),
     true},
    // The same loaves where the new bank's statement runs from Monday 19
    // October: they are posted on its first day.
    {"WeekendTwinsPostedOnTheStatementsFirstDay",
     {sameDay(day(10, 9), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000),
      apart(day(10, 19), day(10, 17), "CARD PAYMENT TO HARBOUR BAKERY", "POS", "HARBOUR BAKERY", -460),
      apart(day(10, 19), day(10, 18), "CARD PAYMENT TO HARBOUR BAKERY", "POS", "HARBOUR BAKERY", -460),
      sameDay(day(10, 23), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000),
      sameDay(day(11, 2), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400)},
     {{day(9, 19), day(10, 18)}, {day(10, 19), day(11, 18)}},
     true},
    // The statement of 1 to 18 September holds one payment, posted on the
    // 2nd; the export ends on the 1st, the day it was used. The days the
    // statement covers are those it prints, not its one row's.
    {"StatementWithNoRowOnItsFirstDay",
     {sameDay(day(8, 3), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
      sameDay(day(8, 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000),
      sameDay(day(8, 27), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000),
      apart(day(9, 2), day(9, 1), "CARD PAYMENT TO BOOTS 1130", "POS", "BOOTS 1130", -1'249)},
     {{day(8, 1), day(8, 31)}, {day(9, 1), day(9, 18)}},
     true},
};

// A test with the engine running as a child process.
template <class Base>
class WithEngine : public Base {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }
    EngineProcess m_engine;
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

// The PDF statement of the days, its opening balance brought from the days
// before.
StatementFile periodStatement(const std::vector<DatedPayment> &payments, StatementDays days, bool accountNumber)
{
    Pence brought = opening;
    for (const DatedPayment &p : payments) {
        if (p.posted < days.first)
            brought += p.amount;
    }
    return {"pdf", drawnPdf(postedStatementPdf(payments, days.first, days.last, brought, accountNumber)),
            QStringLiteral("statement-%1.pdf").arg(days.first.toString(Qt::ISODate))};
}

class PostingDays : public WithEngine<::testing::TestWithParam<PostingOrder>> {};

} // namespace

// The days each file's statement is saved with: a PDF's printed period, the
// export's first and last days of use, by file name.
std::map<std::string, std::pair<std::string, std::string>> statementDays(const PostingCase &c)
{
    std::map<std::string, std::pair<std::string, std::string>> days;
    for (const StatementDays &statement : c.statements) {
        days[QStringLiteral("statement-%1.pdf").arg(statement.first.toString(Qt::ISODate)).toStdString()] = {
            statement.first.toString(Qt::ISODate).toStdString(), statement.last.toString(Qt::ISODate).toStdString()};
    }
    const auto [first, last] = std::minmax_element(
        c.payments.begin(), c.payments.end(), [](const DatedPayment &a, const DatedPayment &b) { return a.used < b.used; });
    days["export.csv"] = {first->used.toString(Qt::ISODate).toStdString(), last->used.toString(Qt::ISODate).toStdString()};
    return days;
}

std::map<std::string, std::pair<std::string, std::string>> savedStatementDays(const QJsonArray &statements)
{
    std::map<std::string, std::pair<std::string, std::string>> days;
    for (const QJsonValue &value : statements) {
        const QJsonObject statement = value.toObject();
        days[statement.value("name").toString().toStdString()] = {statement.value("start").toString().toStdString(),
                                                                  statement.value("end").toString().toStdString()};
    }
    return days;
}

// Whichever file comes first, each payment is stored as the PDF statement
// dates and words it; the file that comes second adds nothing, and the
// transactions saved first keep their ids. Each statement is saved with the
// days it covers.
TEST_P(PostingDays, EachPaymentIsStoredOnceAsTheStatementDatesIt)
{
    const PostingCase &c = *GetParam().c;
    std::vector<StatementFile> pdfs;
    for (const StatementDays &days : c.statements)
        pdfs.push_back(periodStatement(c.payments, days, c.numbered));
    const std::vector<StatementFile> csv = {{"csv", usedDaysCsv(c.payments, c.numbered), QStringLiteral("export.csv")}};
    const std::vector<StatementFile> &first = GetParam().pdfFirst ? pdfs : csv;
    const std::vector<StatementFile> &second = GetParam().pdfFirst ? csv : pdfs;

    std::vector<std::string> expected; // the statements' rows as stored
    for (const StatementFile &file : first) {
        const ImportedFile imported = importStatementFile(m_engine, file);
        const QJsonArray rows = imported.statement.value("rows").toArray();
        EXPECT_EQ(imported.counts, (QJsonObject{{"added", rows.size()}, {"duplicates", 0}})) << file.name.toStdString();
        if (GetParam().pdfFirst)
            appendRowsAsStored(expected, imported);
    }
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    for (const StatementFile &file : second) {
        const ImportedFile imported = importStatementFile(m_engine, file);
        const qsizetype rows = imported.statement.value("rows").toArray().size();
        EXPECT_EQ(imported.counts, (QJsonObject{{"added", 0}, {"duplicates", rows}})) << file.name.toStdString();
        if (!GetParam().pdfFirst)
            appendRowsAsStored(expected, imported);
    }
    std::sort(expected.begin(), expected.end());
    const QJsonArray after = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(storedFieldsOf(after), expected);
    EXPECT_EQ(storedIds(after), storedIds(before));
    EXPECT_EQ(after.size(), qsizetype(c.payments.size()));
    EXPECT_EQ(savedStatementDays(m_engine.state().json().value("statements").toArray()), statementDays(c));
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

class ImportGeneratedHouseholdPostingDays : public WithEngine<::testing::TestWithParam<GeneratedOrder>> {};

} // namespace

// A generated month of one account, both files printing its number: every
// payment is stored once and none is lost, in either order; the export's
// payments posted after the statement's last day are its own, the rest are
// stored as the statement prints them, and the transactions saved first
// keep their ids.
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
    std::vector<std::string> printed = readRowsAsStored(GetParam().pdfFirst ? first : second);
    std::sort(printed.begin(), printed.end());
    const std::vector<std::string> stored = storedFieldsOf(after);
    EXPECT_TRUE(std::includes(stored.begin(), stored.end(), printed.begin(), printed.end()));
    const std::vector<qint64> ids = storedIds(after);
    const std::vector<qint64> savedFirst = storedIds(before);
    EXPECT_TRUE(std::includes(ids.begin(), ids.end(), savedFirst.begin(), savedFirst.end()));
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportGeneratedHouseholdPostingDays, ::testing::ValuesIn(generatedOrders()),
                         [](const auto &info) {
                             return "Seed" + std::to_string(info.param.seed) + (info.param.pdfFirst ? "PdfFirst" : "CsvFirst");
                         });

namespace {

class PrintedPeriod : public WithEngine<::testing::Test> {};

} // namespace

// A period the statement's rows run past is not the days it covers (a date
// range printed for something else): it is saved with its rows' days.
TEST_F(PrintedPeriod, RowsRunningPastItKeepTheirOwnDays)
{
    const std::vector<DatedPayment> payments = {
        apart(day(9, 2), day(9, 1), "CARD PAYMENT TO BOOTS 1130", "POS", "BOOTS 1130", -1'249),
        sameDay(day(9, 21), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400)};
    std::vector<PageLayout> pages = postedStatementPdf(payments, day(9, 1), day(9, 30), opening, true);
    pages[0][1] = {55, {{40, "1 September 2026 to 18 September 2026"}}};
    const ImportedFile imported = importStatementFile(m_engine, {"pdf", drawnPdf(pages), QStringLiteral("statement.pdf")});
    EXPECT_EQ(imported.counts.value("added").toInteger(), 2);
    const QJsonArray statements = m_engine.state().json().value("statements").toArray();
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements[0].toObject().value("start").toString(), QStringLiteral("2026-09-02"));
    EXPECT_EQ(statements[0].toObject().value("end").toString(), QStringLiteral("2026-09-21"));
}

namespace {

class ImportGeneratedMonthEnd : public WithEngine<::testing::TestWithParam<GeneratedOrder>> {};

} // namespace

// Generated payments around a month's end over a bank holiday, in two
// statements and one export: a payment used before the month's end and
// posted after it pairs with the export's across the statement's first day,
// and payments of one amount at the two statements' edges stay apart.
// Every payment is stored once, as the statements print it, none is lost,
// and the second format adds nothing; the transactions saved first keep
// their ids.
TEST_P(ImportGeneratedMonthEnd, EveryPaymentIsStoredOnce)
{
    const PostedMonthEnd end = postedMonthEnd(GetParam().seed);
    std::vector<StatementFile> pdfs;
    for (const auto &[first, last] : end.statements)
        pdfs.push_back(periodStatement(end.payments, {first, last}, true));
    const std::vector<StatementFile> csv = {{"csv", usedDaysCsv(end.payments, true), QStringLiteral("export.csv")}};
    const std::vector<StatementFile> &firstFiles = GetParam().pdfFirst ? pdfs : csv;
    const std::vector<StatementFile> &secondFiles = GetParam().pdfFirst ? csv : pdfs;
    std::vector<std::string> printed; // the statements' rows as stored
    for (const StatementFile &file : firstFiles) {
        const ImportedFile imported = importStatementFile(m_engine, file);
        if (GetParam().pdfFirst)
            appendRowsAsStored(printed, imported);
    }
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(before.size(), qsizetype(end.payments.size()));
    for (const StatementFile &file : secondFiles) {
        const ImportedFile imported = importStatementFile(m_engine, file);
        EXPECT_EQ(imported.counts.value("added").toInteger(), 0) << file.name.toStdString();
        if (!GetParam().pdfFirst)
            appendRowsAsStored(printed, imported);
    }
    std::sort(printed.begin(), printed.end());
    const QJsonArray after = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(storedFieldsOf(after), printed);
    EXPECT_EQ(storedIds(after), storedIds(before));
    EXPECT_EQ(amountCounts(after), amountCounts(end.payments));
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportGeneratedMonthEnd, ::testing::ValuesIn(generatedOrders()),
                         [](const auto &info) {
                             return "Seed" + std::to_string(info.param.seed) + (info.param.pdfFirst ? "PdfFirst" : "CsvFirst");
                         });

namespace {

// The export's rows of payments posted before `statementFirst` (each found
// among `payments` by its day of use and amount), as stored: no statement
// prints them, so the export's own rows save them.
void appendExportRowsPostedBefore(std::vector<std::string> &expected, const ImportedFile &exported,
                                  const std::vector<DatedPayment> &payments, QDate statementFirst)
{
    for (const QJsonValue &value : exported.statement.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        const auto payment = std::find_if(payments.begin(), payments.end(), [&](const DatedPayment &p) {
            return p.used.toString(Qt::ISODate) == row.value("date").toString() && p.amount == row.value("amount").toInteger();
        });
        ASSERT_NE(payment, payments.end()) << QJsonDocument(row).toJson().toStdString();
        if (payment->posted < statementFirst)
            expected.push_back(storedFields(QJsonObject{{"account", seededBillsAccount}, {"date", row.value("date")},
                                                        {"description", row.value("description")},
                                                        {"amount", row.value("amount")},
                                                        {"file_hash", exported.statement.value("file_hash")}}));
    }
}

} // namespace

namespace {

// Five months of a Fife couple's joint account, January to June 2026: a
// direct debit, the rent and the salary each month on one day in both
// files; a card payment most days, posted the next bank working day (over
// Good Friday, Easter Monday and the May holidays), the statement printing
// the day of use for some; and 18 card payments used from Sunday 29 to
// Tuesday 31 March, all posted on Wednesday 1 April.
std::vector<DatedPayment> fifeHalfYear()
{
    std::vector<DatedPayment> payments;
    for (int month = 1; month <= 6; ++month) {
        const QDate debit = addBankWorkingDays(QDate(2026, month, 1), 0);
        payments.push_back(sameDay(debit, "DIRECT DEBIT TO SCOTTISH POWER REF 7712400", "DD", "SCOTTISH POWER", -9'800));
        payments.push_back(sameDay(addBankWorkingDays(QDate(2026, month, 25), 0), "BANK CREDIT FIFE COUNCIL",
                                   "BGC", "FIFE COUNCIL SALARY", 248'000));
        payments.push_back(sameDay(addBankWorkingDays(QDate(2026, month, 28), 0),
                                   "STANDING ORDER TO KINGDOM HOUSING", "SO", "KINGDOM HOUSING", -72'500));
    }
    static const char *const shops[] = {"TESCO STORES 2614", "BOOTS 0417", "CO-OP FOOD", "GREGGS", "DUNFERMLINE BAKERY"};
    const QLocale c = QLocale::c();
    int n = 0;
    const auto card = [&](QDate used, QDate posted) {
        const QString shop = QString::fromLatin1(shops[n % 5]);
        const bool printsDay = n % 3 == 0;
        payments.push_back({posted, used,
                            QStringLiteral("CARD PAYMENT TO %1%2")
                                .arg(shop, printsDay ? QStringLiteral(" ON ") + c.toString(used, "dd MMM").toUpper() : QString()),
                            "POS", shop, -Pence(215 + 37 * n)});
        ++n;
    };
    for (QDate used(2026, 1, 2); used <= QDate(2026, 6, 25); used = used.addDays(1)) {
        if (used.day() % 3 != 0 && !(used.month() == 3 && used.day() >= 29))
            card(used, addBankWorkingDays(used, 1));
    }
    for (int d = 29; d <= 31; ++d) {
        for (int i = 0; i < 6; ++i)
            card(QDate(2026, 3, d), QDate(2026, 4, 1));
    }
    return payments;
}

struct MonthOrder {
    bool exportFirst;
};

void PrintTo(const MonthOrder &order, std::ostream *out)
{
    *out << (order.exportFirst ? "export first" : "statement first");
}

class PaymentsDatedApartAcrossMonths : public WithEngine<::testing::TestWithParam<MonthOrder>> {};

} // namespace

// The export by day of use of January to May and the statement of posting
// days of April to June, in either order: every payment the statement
// prints is stored on its posting day under its text, the rest as the
// export prints them, so the 18 payments used at the end of March and
// posted on 1 April are April's in both orders. A payment the household
// matched to a bill before the second file keeps its id and its match
// wherever that file moves it, and importing either file again adds and
// changes nothing.
TEST_P(PaymentsDatedApartAcrossMonths, EachPaymentIsStoredOnItsPostingDayWhereAStatementPrintsIt)
{
    const std::vector<DatedPayment> payments = fifeHalfYear();
    std::vector<DatedPayment> used;
    std::copy_if(payments.begin(), payments.end(), std::back_inserter(used),
                 [](const DatedPayment &p) { return p.used <= QDate(2026, 5, 31); });
    const StatementFile csv{"csv", usedDaysCsv(used, true), QStringLiteral("export.csv")};
    const StatementFile pdf = periodStatement(payments, {QDate(2026, 4, 1), QDate(2026, 6, 30)}, true);
    const bool exportFirst = GetParam().exportFirst;

    // A saved record has the largest id of its kind.
    qint64 chemist = 0;
    const HttpReply saved = m_engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Chemist"}});
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    for (const QJsonValue &item : saved.json().value("items").toArray()) {
        if (item.toObject().value("kind") == QLatin1String("bill"))
            chemist = std::max(chemist, item.toObject().value("id").toInteger());
    }
    ASSERT_NE(chemist, 0);
    const ImportedFile first = importStatementFile(m_engine, exportFirst ? csv : pdf);
    // The household matches the chemist's payment used on Monday 30 March.
    const DatedPayment &chemistPayment = *std::find_if(payments.begin(), payments.end(), [](const DatedPayment &p) {
        return p.used == QDate(2026, 3, 30) && p.csv.startsWith(QLatin1String("BOOTS"));
    });
    qint64 matched = 0;
    for (const QJsonValue &value : m_engine.state().json().value("transactions").toArray()) {
        if (value.toObject().value("amount").toInteger() == chemistPayment.amount)
            matched = value.toObject().value("id").toInteger();
    }
    ASSERT_NE(matched, 0);
    ASSERT_EQ(m_engine.post("transaction-match", QJsonObject{{"id", matched}, {"match", chemist}}).status, 200);
    const ImportedFile second = importStatementFile(m_engine, exportFirst ? pdf : csv);
    const ImportedFile &exported = exportFirst ? first : second;
    const ImportedFile &statement = exportFirst ? second : first;

    // The statement's rows as stored, then the export's of payments posted
    // before the statement's first day (each found by its day and amount).
    std::vector<std::string> expected;
    for (const QJsonValue &value : statement.statement.value("rows").toArray()) {
        QJsonObject row{{"account", seededBillsAccount}, {"date", value.toObject().value("date")},
                        {"description", value.toObject().value("description")}, {"amount", value.toObject().value("amount")},
                        {"file_hash", statement.statement.value("file_hash")}};
        if (row.value("amount").toInteger() == chemistPayment.amount) {
            row.insert("match", chemist);
            row.insert("planner", true);
        }
        expected.push_back(storedFields(row));
    }
    appendExportRowsPostedBefore(expected, exported, payments, QDate(2026, 4, 1));
    std::sort(expected.begin(), expected.end());
    const QJsonArray stored = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(storedFieldsOf(stored), expected);
    EXPECT_EQ(stored.size(), qsizetype(payments.size()));

    // The match stays on the payment's record, now dated 1 April.
    const auto kept = std::find_if(stored.begin(), stored.end(), [&](const QJsonValue &value) {
        return value.toObject().value("id").toInteger() == matched;
    });
    ASSERT_NE(kept, stored.end());
    EXPECT_EQ(kept->toObject().value("date").toString(), QStringLiteral("2026-04-01"));
    EXPECT_EQ(kept->toObject().value("match").toInteger(), chemist);
    // April holds the 18 payments posted on its first day.
    const auto onFirstOfApril = std::count_if(stored.begin(), stored.end(), [](const QJsonValue &value) {
        return value.toObject().value("date").toString() == QLatin1String("2026-04-01")
            && value.toObject().value("description").toString().startsWith(QLatin1String("CARD PAYMENT TO"));
    });
    EXPECT_EQ(onFirstOfApril, 18);

    for (const StatementFile &file : {csv, pdf})
        EXPECT_EQ(importStatementFile(m_engine, file).counts.value("added").toInteger(), 0) << file.name.toStdString();
    EXPECT_EQ(m_engine.state().json().value("transactions").toArray(), stored);
}

INSTANTIATE_TEST_SUITE_P(Statements, PaymentsDatedApartAcrossMonths, ::testing::Values(MonthOrder{true}, MonthOrder{false}),
                         [](const auto &info) { return std::string(info.param.exportFirst ? "ExportFirst" : "StatementFirst"); });

namespace {

class WeeklyWageAcrossAnEdge : public WithEngine<::testing::TestWithParam<MonthOrder>> {};

} // namespace

// One amount every week across a file's edge: the export by day of use of
// 27 July to 17 August and the statement of August by posting day both
// print a wage of 512.36 every Friday (31 July, 7 and 14 August in the
// export; 7, 14 and 21 August in the statement), beside a gym paid by
// card each Friday at one price and posted the next working day, and a
// direct debit. A wage is credited the day it is paid: each pairs with its
// own Friday, and the four are stored, in either order, never paired each
// with the next week's along the run. Every payment the statement prints
// is stored as it dates and words it, the export's others as it does.
TEST_P(WeeklyWageAcrossAnEdge, EachWeeksWageIsStoredOnce)
{
    std::vector<DatedPayment> payments;
    for (const QDate friday : {day(7, 31), day(8, 7), day(8, 14), day(8, 21)}) {
        payments.push_back(sameDay(friday, "BANK CREDIT HARBOURSIDE CARE", "BGC", "HARBOURSIDE CARE WAGES", 51'236));
        payments.push_back(apart(addBankWorkingDays(friday, 1), friday, "CARD PAYMENT TO PUREGYM", "POS",
                                 "PUREGYM LEEDS GB", -3'200));
    }
    payments.push_back(sameDay(day(8, 3), "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY",
                               -10'400));
    payments.push_back(apart(day(8, 11), day(8, 10), "CARD PAYMENT TO GREGGS", "POS", "GREGGS", -345));
    const QDate exportFirst = day(7, 27);
    const QDate exportLast = day(8, 17);
    std::vector<DatedPayment> used;
    std::copy_if(payments.begin(), payments.end(), std::back_inserter(used),
                 [&](const DatedPayment &p) { return exportFirst <= p.used && p.used <= exportLast; });
    const StatementFile csv{"csv", usedDaysCsv(used, true), QStringLiteral("export.csv")};
    const StatementFile pdf = periodStatement(payments, {day(8, 1), day(8, 31)}, true);
    const bool csvFirst = GetParam().exportFirst;

    const ImportedFile first = importStatementFile(m_engine, csvFirst ? csv : pdf);
    const ImportedFile second = importStatementFile(m_engine, csvFirst ? pdf : csv);
    const ImportedFile &exported = csvFirst ? first : second;
    const ImportedFile &statement = csvFirst ? second : first;

    std::vector<std::string> expected;
    appendRowsAsStored(expected, statement);
    appendExportRowsPostedBefore(expected, exported, payments, day(8, 1));
    std::sort(expected.begin(), expected.end());
    const QJsonArray stored = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(storedFieldsOf(stored), expected);
    EXPECT_EQ(stored.size(), qsizetype(payments.size()));
    const auto wages = std::count_if(stored.begin(), stored.end(), [](const QJsonValue &value) {
        return value.toObject().value("amount").toInteger() == 51'236;
    });
    EXPECT_EQ(wages, 4);
    const auto commitAdded = [](const ImportedFile &file) { return file.counts.value("added").toInteger(); };
    EXPECT_EQ(commitAdded(first) + commitAdded(second), qint64(payments.size()));

    for (const StatementFile &file : {csv, pdf})
        EXPECT_EQ(importStatementFile(m_engine, file).counts.value("added").toInteger(), 0) << file.name.toStdString();
    EXPECT_EQ(m_engine.state().json().value("transactions").toArray(), stored);
}

INSTANTIATE_TEST_SUITE_P(Statements, WeeklyWageAcrossAnEdge, ::testing::Values(MonthOrder{true}, MonthOrder{false}),
                         [](const auto &info) { return std::string(info.param.exportFirst ? "ExportFirst" : "StatementFirst"); });
