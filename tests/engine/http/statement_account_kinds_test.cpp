// The Bills account's balance and the kinds of the accounts whose files are
// dropped into it, through the engine's routes as the application imports
// them (`pdf` or `csv`, then `statement-commit` with the ending and kind the
// read gave): every file lands in the Bills account, and only the Bills
// account's own statements set its balance, by their closing balances and by
// the rows they add after one.

#include "engine_process.h"

#include "drawn_pdf.h"
#include "sort_code_statements.h"
#include "statement_import.h"
#include "type_line_statements.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Payment {
    const char *date; // "yyyy-MM-dd"
    const char *description;
    Pence amount;
};

QDate dateOf(const char *text) { return QDate::fromString(QString::fromLatin1(text), Qt::ISODate); }

QString money(Pence value) { return QString::number(double(std::abs(value)) / 100, 'f', 2); }

// A bank's or building society's monthly PDF statement: its heading lines,
// the period it covers, the balance brought forward, a running balance on
// every row and the balance carried forward (`closing`).
StatementFile statementPdf(const char *name, const std::vector<const char *> &heading, const char *first,
                           const char *last, Pence closing, const std::vector<Payment> &payments)
{
    Pence balance = closing;
    for (const Payment &p : payments)
        balance -= p.amount;
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    PageLayout page;
    double y = 40;
    for (const char *line : heading) {
        page.push_back({y, {{40, line}}});
        y += 15;
    }
    page.push_back({y, {{40, keptText(english.toString(dateOf(first), QStringLiteral("d MMMM yyyy")) + " to "
                                      + english.toString(dateOf(last), QStringLiteral("d MMMM yyyy")))}}});
    page.push_back({150, {{40, "Date"}, {100, "Description"}, {420, "Money out", true}, {490, "Money in", true},
                          {560, "Balance", true}}});
    page.push_back({165, {{100, "Balance brought forward"}, {560, keptText(money(balance)), true}}});
    y = 180;
    for (const Payment &p : payments) {
        balance += p.amount;
        page.push_back({y, {{40, keptText(english.toString(dateOf(p.date), QStringLiteral("dd MMM")))},
                            {100, p.description},
                            {p.amount < 0 ? 420.0 : 490.0, keptText(money(p.amount)), true},
                            {560, keptText(money(balance)), true}}});
        y += 15;
    }
    page.push_back({y, {{100, "Balance carried forward"}, {560, keptText(money(balance)), true}}});
    return {"pdf", drawnPdf({page}), QString::fromLatin1(name)};
}

QString csvDate(const Payment &p) { return dateOf(p.date).toString(QStringLiteral("dd/MM/yyyy")); }

// An export with the sort code and the account number on every row, as
// current and savings accounts alike are exported.
StatementFile sortCodeCsv(const char *name, const char *sortCode, const char *number, Pence closing,
                          const std::vector<Payment> &payments)
{
    std::vector<SortCodeRow> rows;
    for (const Payment &p : payments) {
        rows.push_back({dateOf(p.date), p.amount < 0 ? QStringLiteral("DEB") : QStringLiteral("FPI"),
                        QString::fromUtf8(p.description), p.amount});
    }
    return {"csv", sortCodeColumnsCsv(rows, QString::fromLatin1(sortCode), QString::fromLatin1(number), closing),
            QString::fromLatin1(name)};
}

// An export with sort code and number in one "Account" cell and no running
// balance, so it gives no closing balance.
StatementFile accountCellCsv(const char *name, const char *account, const std::vector<Payment> &payments)
{
    QStringList lines = {QStringLiteral("Number,Date,Account,Amount,Subcategory,Memo")};
    for (const Payment &p : payments) {
        lines.append(QStringLiteral(",%1,%2,%3,%4,%5")
                         .arg(csvDate(p), QString::fromLatin1(account),
                              QString::number(double(p.amount) / 100, 'f', 2),
                              p.amount < 0 ? QStringLiteral("Direct Debit") : QStringLiteral("Counter Credit"),
                              QString::fromUtf8(p.description)));
    }
    return {"csv", lines.join(QLatin1Char('\n')).toUtf8() + '\n', QString::fromLatin1(name)};
}

// A credit card's export: purchases positive, a card member column.
StatementFile cardMemberCsv(const char *name, const std::vector<Payment> &payments)
{
    QStringList lines = {QStringLiteral("Date,Description,Card Member,Account #,Amount")};
    for (const Payment &p : payments) {
        lines.append(QStringLiteral("%1,%2,MR T ASHWORTH,-71004,%3")
                         .arg(csvDate(p), QString::fromUtf8(p.description),
                              QString::number(double(-p.amount) / 100, 'f', 2)));
    }
    return {"csv", lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", QString::fromLatin1(name)};
}

// ---- The household's files -------------------------------------------------

constexpr Pence billsClosing = 136'369; // £1,363.69 on 31 August

// The Bills account's August statement (ending 1234), closing on the 31st.
StatementFile billsAugustPdf()
{
    return statementPdf("bills-august.pdf",
                        {"Fernhill Bank", "Current Account", "MR T ASHWORTH AND MRS J ASHWORTH",
                         "Sort code 40-12-21 Account number 40121234"},
                        "2025-08-01", "2025-08-31", billsClosing,
                        {{"2025-08-01", "NORTHGATE ENGINEERING", 215'000},
                         {"2025-08-04", "OCTOPUS ENERGY", -10'400},
                         {"2025-08-05", "PUREGYM LTD", -2'499},
                         {"2025-08-09", "LEEDS CITY COUNCIL", -16'800},
                         {"2025-08-14", "TESCO STORES 3297", -2'340},
                         {"2025-08-18", "J HARRIS LETTINGS", -65'000},
                         {"2025-08-25", "SAVINGS MONTHLY SAVE", -20'000},
                         {"2025-08-29", "VIRGIN MEDIA", -3'500}});
}

// Its own rows after the statement, from an export that gives no balance.
const std::vector<Payment> billsSeptember = {
    {"2025-09-01", "OCTOPUS ENERGY", -10'400},
    {"2025-09-05", "PUREGYM LTD", -2'499},
    {"2025-09-09", "LEEDS CITY COUNCIL", -16'800},
};

StatementFile billsSeptemberCsv() { return accountCellCsv("bills-september.csv", "40-12-21 40121234", billsSeptember); }

// The credit card, running on to 3 December.
StatementFile cardCsv()
{
    return cardMemberCsv("card.csv", {{"2025-08-20", "TRAINLINE.COM LONDON", -4'550},
                                      {"2025-09-14", "WATERSTONES LEEDS", -1'299},
                                      {"2025-10-02", "PAYMENT RECEIVED - THANK YOU", 5'849},
                                      {"2025-12-03", "ODEON CINEMAS LEEDS", -2'000}});
}

// The savings account (ending 3456), to 30 September with its interest.
const std::vector<Payment> saverSeptember = {
    {"2025-09-01", "TRANSFER FROM 40121234", 20'000},
    {"2025-09-03", "TRANSFER TO 40121234", -5'000},
    {"2025-09-10", "TRANSFER FROM 70345678", 10'000},
    {"2025-09-15", "TRANSFER FROM 40121234", 2'500},
    {"2025-09-19", "TRANSFER TO 40121234", -12'000},
    {"2025-09-26", "TRANSFER FROM 40121234", 2'500},
    {"2025-09-30", "INTEREST", 4'980},
};
constexpr Pence saverClosing = 338'422;

StatementFile saverPdf()
{
    return statementPdf("saver-september.pdf",
                        {"Fernhill Building Society", "Easy Access Saver", "MR T ASHWORTH",
                         "Sort code 60-83-71 Account number 29013456"},
                        "2025-09-01", "2025-09-30", saverClosing, saverSeptember);
}

// The savings account's export: sort code and account number, no name.
StatementFile saverCsv() { return sortCodeCsv("saver-september.csv", "60-83-71", "29013456", saverClosing, saverSeptember); }

// The partner's current account (ending 5678) at the same bank, into
// September; its gym payment is the household's, that day, that amount.
StatementFile partnerCsv()
{
    return sortCodeCsv("partner.csv", "40-12-21", "70345678", 184'012,
                       {{"2025-08-15", "HALLAM CARE TRUST", 140'000},
                        {"2025-08-29", "EE LIMITED", -2'000},
                        {"2025-09-05", "PUREGYM LTD", -2'499},
                        {"2025-09-30", "EE LIMITED", -2'000}});
}

// A bond, interest paid out to a current account it names.
StatementFile bondPdf()
{
    return statementPdf("bond.pdf",
                        {"Fernhill Building Society", "2 Year Fixed Rate Bond", "MR T ASHWORTH",
                         "Sort code 60-83-71 Account number 31207890",
                         "Interest is paid to your nominated current account"},
                        "2025-10-01", "2025-10-31", 1'520'376, {{"2025-10-31", "GROSS INTEREST", 5'168}});
}

StatementFile juniorIsaPdf()
{
    return statementPdf("junior-isa.pdf",
                        {"Fernhill Building Society", "Junior ISA", "MISS E ASHWORTH",
                         "Sort code 60-83-71 Account number 52104410", "Interest rate 3.10% AER"},
                        "2025-10-01", "2025-10-31", 90'412,
                        {{"2025-10-01", "STANDING ORDER T ASHWORTH", 5'000}, {"2025-10-31", "INTEREST", 412}});
}

// ---- Tests -------------------------------------------------------------------

class AccountKindImport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }

    // The Bills account's record after its own two files alone.
    static QJsonObject billsRecordOfItsOwnFiles()
    {
        EngineProcess alone;
        EXPECT_TRUE(alone.start()) << alone.log().toStdString();
        importStatementFile(alone, billsAugustPdf());
        importStatementFile(alone, billsSeptemberCsv());
        return accountRecord(alone);
    }

    EngineProcess m_engine;
};

struct FilesOrder {
    const char *name;
    std::vector<StatementFile (*)()> files;
};

void PrintTo(const FilesOrder &order, std::ostream *out) { *out << order.name; }

class BillsBalanceBesideOtherAccounts : public AccountKindImport, public ::testing::WithParamInterface<FilesOrder> {};

} // namespace

// The card, the savings account and the partner's account run past the
// Bills statement's closing on 31 August: the balance stays that closing
// plus the Bills account's own later rows, in every order, and every file's
// rows are stored once.
TEST_P(BillsBalanceBesideOtherAccounts, CountsOnlyItsOwnRowsAfterItsClosing)
{
    const QJsonObject own = billsRecordOfItsOwnFiles();
    Pence later = 0;
    for (const Payment &p : billsSeptember)
        later += p.amount;
    ASSERT_EQ(own.value("balance").toInteger(), billsClosing + later);
    EXPECT_EQ(own.value("balance_anchor_amount").toInteger(), billsClosing);
    EXPECT_EQ(own.value("balance_anchor_date").toString(), QStringLiteral("2025-08-31"));
    EXPECT_EQ(own.value("balance_transaction_count").toInteger(), qint64(billsSeptember.size()));
    EXPECT_EQ(own.value("balance_date").toString(), QStringLiteral("2025-09-09"));

    std::vector<std::string> expected;
    for (StatementFile (*file)() : GetParam().files) {
        const ImportedFile imported = importStatementFile(m_engine, file());
        EXPECT_EQ(imported.counts.value("duplicates").toInteger(), 0) << file().name.toStdString();
        appendRowsAsStored(expected, imported);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(storedTransactions(m_engine), expected);
    EXPECT_EQ(accountRecord(m_engine), own);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, BillsBalanceBesideOtherAccounts,
    ::testing::Values(
        FilesOrder{"BillsFirst", {billsAugustPdf, billsSeptemberCsv, cardCsv, saverPdf, partnerCsv}},
        FilesOrder{"BillsLast", {cardCsv, saverPdf, partnerCsv, billsAugustPdf, billsSeptemberCsv}},
        FilesOrder{"Reversed", {partnerCsv, saverPdf, cardCsv, billsSeptemberCsv, billsAugustPdf}}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

class SavingsStatementBesideItsExport : public AccountKindImport, public ::testing::WithParamInterface<bool> {};

} // namespace

// The savings account's PDF names it ("Easy Access Saver"); its export
// prints the sort code and account number only. Both end 3456: one account,
// each payment stored once in either order, as the statement prints it, and
// neither moves the Bills account.
TEST_P(SavingsStatementBesideItsExport, StoresEachPaymentOnce)
{
    const QJsonObject before = accountRecord(m_engine);
    const bool pdfFirst = GetParam();
    const ImportedFile first = importStatementFile(m_engine, pdfFirst ? saverPdf() : saverCsv());
    const ImportedFile second = importStatementFile(m_engine, pdfFirst ? saverCsv() : saverPdf());
    const QJsonObject &pdf = pdfFirst ? first.statement : second.statement;
    const QJsonObject &csv = pdfFirst ? second.statement : first.statement;
    EXPECT_EQ(pdf.value("account_kind").toString(), QStringLiteral("savings"));
    EXPECT_FALSE(csv.contains("account_kind")) << "a sort code says nothing of the kind";
    EXPECT_TRUE(pdf.value("reconciled").toBool() && csv.value("reconciled").toBool());
    EXPECT_EQ(pdf.value("account_ending"), QJsonValue("3456"));
    EXPECT_EQ(csv.value("account_ending"), QJsonValue("3456"));

    EXPECT_EQ(first.counts.value("added").toInteger(), qint64(saverSeptember.size()));
    EXPECT_EQ(second.counts.value("added").toInteger(), 0);
    EXPECT_EQ(second.counts.value("duplicates").toInteger(), qint64(saverSeptember.size()));
    std::vector<std::string> expected;
    appendRowsAsStored(expected, pdfFirst ? first : second);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(storedTransactions(m_engine), expected);
    EXPECT_EQ(accountRecord(m_engine), before);
}

INSTANTIATE_TEST_SUITE_P(Statements, SavingsStatementBesideItsExport, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "PdfFirst" : "CsvFirst"); });

namespace {

class BondAndIsaBesideBills : public AccountKindImport, public ::testing::WithParamInterface<bool> {};

} // namespace

// A bond and a Junior ISA print a sort code as the Bills account does: they
// are savings, their closing balances never become the Bills balance and
// their later interest never moves it, whichever comes first.
TEST_P(BondAndIsaBesideBills, AreSavingsAndNeverTheBillsBalance)
{
    const QJsonObject seeded = accountRecord(m_engine);
    const bool savingsFirst = GetParam();
    std::vector<std::string> expected;
    const auto importSavings = [&] {
        for (StatementFile (*file)() : {bondPdf, juniorIsaPdf}) {
            const QJsonObject before = accountRecord(m_engine);
            const ImportedFile imported = importStatementFile(m_engine, file());
            EXPECT_EQ(imported.statement.value("account_kind").toString(), QStringLiteral("savings"))
                << file().name.toStdString();
            EXPECT_TRUE(imported.statement.value("reconciled").toBool()) << file().name.toStdString();
            EXPECT_EQ(accountRecord(m_engine), before) << file().name.toStdString();
            appendRowsAsStored(expected, imported);
        }
    };
    if (savingsFirst) {
        importSavings();
        EXPECT_EQ(accountRecord(m_engine), seeded);
    }
    for (StatementFile (*file)() : {billsAugustPdf, billsSeptemberCsv})
        appendRowsAsStored(expected, importStatementFile(m_engine, file()));
    if (!savingsFirst)
        importSavings();

    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(storedTransactions(m_engine), expected);
    EXPECT_EQ(accountRecord(m_engine), billsRecordOfItsOwnFiles());
}

INSTANTIATE_TEST_SUITE_P(Statements, BondAndIsaBesideBills, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "SavingsFirst" : "BillsFirst"); });
