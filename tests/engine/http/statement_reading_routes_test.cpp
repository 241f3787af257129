// Files read as a household exports them, through the engine's routes (`pdf`
// or `csv`, then `statement-commit` with the ending and kind the read gave):
// a card's statement and export printing both dates as "WED31DEC" and its
// number as "Card number ending 7731", a current account's printing
// "Account 41558820 | Sort code 77-31-09", each export ending with a count
// of its rows and their sums. Every payment is stored once in either order,
// field for field as read, and both files of one account give one ending.

#include "engine_process.h"

#include "drawn_pdf.h"
#include "statement_import.h"
#include "type_line_statements.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The engine's day: the exports print no year, so it places them.
constexpr const char *pinnedNow = "2026-01-10T09:00:00Z";

// One payment as the household sees it, with money spent negative and money received positive.
// Each file builder turns the same value into its own layout's sign or column, so a pair of files
// describes identical payments.
struct Payment {
    QDate used;
    QDate posted;
    const char *description;
    Pence amount; // the household's sign
};

// A card's December: the same bakery on two days, a refund and a repayment
// across the year's turn.
const std::vector<Payment> cardPayments = {
    {QDate(2025, 12, 30), QDate(2025, 12, 31), "MALLOWS BAKERY", -340},
    {QDate(2025, 12, 31), QDate(2026, 1, 2), "MALLOWS BAKERY", -340},
    {QDate(2025, 12, 29), QDate(2025, 12, 31), "HARBOUR BAKERY", -460},
    {QDate(2025, 12, 22), QDate(2025, 12, 23), "AMAZON.CO.UK REFUND", 1'500},
    {QDate(2025, 12, 19), QDate(2025, 12, 19), "PAYMENT RECEIVED - THANK YOU", 20'000},
    {QDate(2025, 12, 24), QDate(2025, 12, 29), "JOHN LEWIS SHEFFIELD", -4'500},
};

// Gives 2025-12-31 as "WED31DEC" and 2026-01-02 as "FRI02JAN". The date is formatted in two pieces
// because "ddd" and "dd" written together would be taken as "dddd" and "d", giving the full day
// name. The C locale keeps the names English whatever the machine's settings.
QString runInDate(QDate date)
{
    const QLocale c = QLocale::c();
    return (c.toString(date, QStringLiteral("ddd")) + c.toString(date, QStringLiteral("ddMMM"))).toUpper();
}

// Drops the sign, so -340 gives "3.40" and each caller must show the direction itself. No
// thousands separator is printed: 215'000 gives "2150.00", which fits in one CSV cell without
// quotes.
QString pounds(Pence value) { return QString::number(double(std::abs(value)) / 100, 'f', 2); }

// Works on a copy, since cardPayments is shared by both card builders and is listed out of date
// order.
std::vector<Payment> byDayOfUse(std::vector<Payment> payments)
{
    std::stable_sort(payments.begin(), payments.end(), [](const Payment &a, const Payment &b) { return a.used < b.used; });
    return payments;
}

StatementFile cardPdf()
{
    PageLayout page = {
        {40, {{40, "Harbour Card"}}},
        {55, {{40, "Card number ending 7731"}}},
        {70, {{40, "Statement period 19 December 2025 to 2 January 2026"}}},
        {85, {{40, "Credit limit"}, {250, "\u00A33,000.00", true}}},
        {150, {{40, "Trans date"}, {130, "Posted"}, {220, "Description"}, {540, "Amount (\u00A3)", true}}},
    };
    double y = 165;
    // Rows run from 19 to 31 December by day of use, while the posted dates run on to 2 January.
    for (const Payment &p : byDayOfUse(cardPayments)) {
        page.push_back({y, {{40, keptText(runInDate(p.used))}, {130, keptText(runInDate(p.posted))},
                            {220, p.description},
                            {540, keptText(pounds(p.amount) + (p.amount > 0 ? QStringLiteral(" CR") : QString())), true}}});
        // Steps y down the page so that each payment has a line of its own; the first sits 15
        // below the headings at 150.
        y += 13;
    }
    return {"pdf", drawnPdf({page}), QStringLiteral("card-december.pdf")};
}

// The export prints purchases positive and names the card above its
// columns; its foot counts the rows and sums them.
StatementFile cardCsv()
{
    QStringList lines = {QStringLiteral("Harbour Card,Card number ending 7731"), QString(),
                         QStringLiteral("Trans date,Posted,Description,Amount")};
    Pence sum = 0;
    for (const Payment &p : byDayOfUse(cardPayments)) {
        // The sign is the reverse of Payment's: the bakery's -340 prints as "3.40" and the
        // refund's 1'500 as "-15.00", where the PDF marks it "15.00 CR".
        lines.append(QStringLiteral("%1,%2,%3,%4%5")
                         .arg(runInDate(p.used), runInDate(p.posted), QString::fromLatin1(p.description),
                              p.amount > 0 ? QStringLiteral("-") : QString(), pounds(p.amount)));
        // Subtracting keeps the sum in the export's sign. The payments add up to 15'860 for the
        // household, so the foot reads "6 transactions,,,-158.60".
        sum -= p.amount;
    }
    lines.append(QString());
    lines.append(QStringLiteral("%1 transactions,,,%2%3")
                     .arg(cardPayments.size())
                     .arg(sum < 0 ? QStringLiteral("-") : QString(), pounds(sum)));
    return {"csv", lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", QStringLiteral("card-december.csv")};
}

// Kept in date order, because neither builder sorts it and both print a balance that runs from row
// to row. Both dates are equal in each entry, as these layouts show a single date.
const std::vector<Payment> billsPayments = {
    {QDate(2025, 12, 1), QDate(2025, 12, 1), "NORTHGATE ENGINEERING", 215'000},
    {QDate(2025, 12, 2), QDate(2025, 12, 2), "OCTOPUS ENERGY", -10'400},
    {QDate(2025, 12, 8), QDate(2025, 12, 8), "LEEDS CITY COUNCIL", -16'800},
    {QDate(2025, 12, 18), QDate(2025, 12, 18), "J HARRIS LETTINGS", -65'000},
    {QDate(2025, 12, 24), QDate(2025, 12, 24), "TOTAL FITNESS", -2'999},
};

// Both builders start from this figure, so their balance columns agree: 412.50 before the first
// payment and 1610.51 after the last.
constexpr Pence billsOpening = 41'250;

StatementFile billsPdf()
{
    PageLayout page = {
        {40, {{40, "Fernhill Bank"}}},
        {55, {{40, "Bills joint account"}}},
        {70, {{40, "Account 41558820"}, {160, "|"}, {175, "Sort code 77-31-09"}}},
        {85, {{40, "1 December 2025 to 31 December 2025"}}},
        {150, {{40, "Date"}, {100, "Description"}, {420, "Money out", true}, {490, "Money in", true},
               {560, "Balance", true}}},
        {165, {{100, "Balance brought forward"}, {560, keptText(pounds(billsOpening)), true}}},
    };
    Pence balance = billsOpening;
    double y = 180;
    for (const Payment &p : billsPayments) {
        balance += p.amount;
        // The day and month stand without a year here; the period line above the table is what
        // supplies 2025.
        page.push_back({y, {{40, keptText(QLocale::c().toString(p.used, QStringLiteral("dd MMM")))},
                            {100, p.description},
                            {p.amount < 0 ? 420.0 : 490.0, keptText(pounds(p.amount)), true},
                            {560, keptText(pounds(balance)), true}}});
        y += 15;
    }
    page.push_back({y, {{100, "Balance carried forward"}, {560, keptText(pounds(balance)), true}}});
    return {"pdf", drawnPdf({page}), QStringLiteral("bills-december.pdf")};
}

// Paid out and paid in columns, a running balance, and a totals line
// under each money column after a blank line.
StatementFile billsCsv()
{
    QStringList lines = {QStringLiteral("Account 41558820 | Sort code 77-31-09"), QString(),
                         QStringLiteral("Date,Description,Paid out,Paid in,Balance")};
    Pence balance = billsOpening;
    Pence out = 0;
    Pence in = 0;
    for (const Payment &p : billsPayments) {
        balance += p.amount;
        (p.amount < 0 ? out : in) += std::abs(p.amount);
        // One of the two money cells is always left empty, as in "01/12/2025,NORTHGATE
        // ENGINEERING,,2150.00,2562.50".
        lines.append(QStringLiteral("%1,%2,%3,%4,%5")
                         .arg(p.used.toString(QStringLiteral("dd/MM/yyyy")), QString::fromLatin1(p.description),
                              p.amount < 0 ? pounds(p.amount) : QString(), p.amount > 0 ? pounds(p.amount) : QString(),
                              pounds(balance)));
    }
    lines.append(QString());
    // For these payments the line reads "5 transactions,Total,951.99,2150.00,", its last cell
    // empty under Balance.
    lines.append(QStringLiteral("%1 transactions,Total,%2,%3,").arg(billsPayments.size()).arg(pounds(out), pounds(in)));
    return {"csv", lines.join(QLatin1Char('\n')).toUtf8() + '\n', QStringLiteral("bills-december.csv")};
}

// Holds the builders as functions, so a file is only drawn when its test runs. The ending is the
// last four digits of the printed number: 41558820 gives "8820".
struct ReadingCase {
    const char *name;
    StatementFile (*first)();
    StatementFile (*second)();
    const char *ending;
    const char *kind; // nullptr: none stated
    size_t payments;
};

// GoogleTest finds this by argument lookup, so it must stay in ReadingCase's namespace; otherwise
// a failing case would be shown as raw bytes.
void PrintTo(const ReadingCase &c, std::ostream *out) { *out << c.name; }

class StatementReadingRoutes : public ::testing::TestWithParam<ReadingCase> {
protected:
    void SetUp() override
    {
        // Set before the start so the engine runs on the pinned day from the outset. Seen from 10
        // January 2026, "WED31DEC" belongs to 2025 and "FRI02JAN" to 2026.
        m_engine.setEnv("TALLOWMERE_TEST_NOW", QString::fromLatin1(pinnedNow));
        // A fatal failure here makes GoogleTest skip the test body, and the engine's log goes into
        // the message.
        ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString();
    }

    // GoogleTest builds a new fixture for every case, so each has its own EngineProcess, shared by
    // the two imports within it.
    EngineProcess m_engine;
};

} // namespace

TEST_P(StatementReadingRoutes, StoreEachPaymentOnceWithTheAccountsEnding)
{
    const ReadingCase &c = GetParam();
    // The order matters: the first import fills the store and the second must find its payments
    // already there.
    const ImportedFile first = importStatementFile(m_engine, c.first());
    const ImportedFile second = importStatementFile(m_engine, c.second());
    for (const ImportedFile *file : {&first, &second}) {
        // An exact count also shows that balance lines and the totals foot were not taken as
        // payments.
        EXPECT_EQ(file->statement.value("rows").toArray().size(), qsizetype(c.payments));
        EXPECT_EQ(file->statement.value("account_ending"), QJsonValue(QString::fromLatin1(c.ending)));
        if (c.kind)
            EXPECT_EQ(file->statement.value("account_kind"), QJsonValue(QString::fromLatin1(c.kind)));
        else
            EXPECT_FALSE(file->statement.contains("account_kind"));
        for (const QJsonValue &row : file->statement.value("rows").toArray())
            EXPECT_TRUE(row.toObject().value("date").isString()) << QJsonDocument(row.toObject()).toJson().toStdString();
    }
    // All six card payments must be added, including the two bakery ones that differ only in their
    // dates.
    EXPECT_EQ(first.counts.value("added").toInteger(), qint64(c.payments));
    EXPECT_EQ(second.counts.value("added").toInteger(), 0);
    // An absent count would read as 0, so this check is what shows the second file's rows were
    // recognised.
    EXPECT_EQ(second.counts.value("duplicates").toInteger(), qint64(c.payments));
    // Only the first file's rows are expected, since the second adds none. The vectors are
    // compared in order, hence the sort, and an extra or altered row fails too.
    std::vector<std::string> expected;
    appendRowsAsStored(expected, first);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(storedTransactions(m_engine), expected);
}

// Each pair of files runs in both orders. The sizes come from the payment lists, so a payment
// added there changes the expected counts too. The names become part of the test names, so they
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Statements, StatementReadingRoutes,
    ::testing::Values(ReadingCase{"CardPdfFirst", cardPdf, cardCsv, "7731", "card", cardPayments.size()},
                      ReadingCase{"CardCsvFirst", cardCsv, cardPdf, "7731", "card", cardPayments.size()},
                      ReadingCase{"BillsPdfFirst", billsPdf, billsCsv, "8820", nullptr, billsPayments.size()},
                      ReadingCase{"BillsCsvFirst", billsCsv, billsPdf, "8820", nullptr, billsPayments.size()}),
    [](const auto &info) { return std::string(info.param.name); });
