// Statement layouts read through the engine's routes as the application
// imports them (`pdf` or `csv`, then `statement-commit`): the transactions
// stored are compared field for field with what the statement prints.

#include "card_statements.h"
#include "drawn_pdf.h"
#include "other_documents.h"
#include "statement_import.h"
#include "statements/read_result.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A transaction as the statement prints it, in the household's signs.
struct Printed {
    QString date;
    QString description;
    Pence amount;
};

struct LayoutCase {
    const char *name;
    StatementFile (*file)();
    std::vector<Printed> (*printed)();
    // The balances the reply states, where the statement prints them.
    std::optional<Pence> opening;
    std::optional<Pence> closing;
};

void PrintTo(const LayoutCase &c, std::ostream *out)
{
    *out << c.name;
}

// The transactions `state` should hold after the file alone was imported:
// ids in commit order, listed by date, then id.
QJsonArray expectedTransactions(const StatementFile &file, std::vector<Printed> printed)
{
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256).toHex());
    std::vector<std::pair<Printed, qint64>> numbered;
    for (size_t i = 0; i < printed.size(); ++i)
        numbered.emplace_back(printed[i], qint64(i) + 1);
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto &a, const auto &b) { return a.first.date < b.first.date; });
    QJsonArray transactions;
    for (const auto &[row, id] : numbered) {
        transactions.append(QJsonObject{{"id", id},
                                        {"date", row.date},
                                        {"description", row.description},
                                        {"amount", row.amount},
                                        {"account", seededBillsAccount},
                                        {"file_hash", hash}});
    }
    return transactions;
}

class ImportLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }

    void importAndCompare()
    {
        const StatementFile file = GetParam().file();
        const ImportedFile imported = importStatementFile(m_engine, file);
        const QJsonArray stored = m_engine.state().json().value("transactions").toArray();
        const QJsonArray expected = expectedTransactions(file, GetParam().printed());
        EXPECT_EQ(stored, expected) << QJsonDocument(stored).toJson().toStdString();
        if (GetParam().opening) {
            EXPECT_EQ(imported.statement.value("opening").toInteger(), *GetParam().opening);
            EXPECT_EQ(imported.statement.value("closing").toInteger(), *GetParam().closing);
            EXPECT_TRUE(imported.statement.value("reconciled").toBool());
        }
    }

    EngineProcess m_engine;
};

std::string caseName(const ::testing::TestParamInfo<LayoutCase> &info)
{
    return info.param.name;
}

// ---- A card statement ---------------------------------------------------------

// The card's rows in the order the statement prints them, on their
// transaction dates.
std::vector<Printed> cardRows()
{
    std::vector<Printed> rows;
    for (const CardEntry &entry : cardEntries())
        rows.push_back({cardDate(entry.day, "yyyy-MM-dd"), QString::fromUtf8(entry.description), entry.amount});
    return rows;
}

std::vector<Printed> cardRowsByDate()
{
    std::vector<Printed> rows = cardRows();
    std::stable_sort(rows.begin(), rows.end(), [](const Printed &a, const Printed &b) { return a.date < b.date; });
    return rows;
}

class ImportCardStatement : public ImportLayout {};

const LayoutCase cardCases[] = {
    {"Pdf", [] { return StatementFile{"pdf", drawnPdf(cardStatement(false)), "card.pdf"}; }, cardRows,
     -cardPreviousBalance, -cardNewBalance()},
    {"CsvExport", [] { return StatementFile{"csv", cardCsv(), "card.csv"}; }, cardRowsByDate, std::nullopt,
     std::nullopt},
};

} // namespace

// Purchases are plain, payments and refunds carry "CR": every purchase is
// spending, whichever format; the debt the box states opens and closes the
// statement below zero; each row takes its transaction date.
TEST_P(ImportCardStatement, ReadsTheRightWayRound)
{
    importAndCompare();
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportCardStatement, ::testing::ValuesIn(cardCases), caseName);

namespace {

// ---- A card's two dates under any headings ------------------------------------------

class ImportCardHeadings : public ImportLayout {};

StatementFile headedPdf(const CardHeadings &headings)
{
    return StatementFile{"pdf", drawnPdf(cardStatementHeaded(headings)), "card.pdf"};
}

const LayoutCase cardHeadingCases[] = {
    {"PdfDateOfTransactionDatePosted",
     [] { return headedPdf({"Date of transaction", "Date posted", "Transaction details", "Amount \u00A3"}); },
     cardRows, -cardPreviousBalance, -cardNewBalance()},
    {"PdfDatePostedDescription", [] { return headedPdf({"Date", "Posted", "Description", "Amount"}); }, cardRows,
     -cardPreviousBalance, -cardNewBalance()},
    {"PdfTransDatePostingDate", [] { return headedPdf({"Trans. date", "Posting date", "Details", "Amount (GBP)"}); },
     cardRows, -cardPreviousBalance, -cardNewBalance()},
    {"PdfDateOfTransactionAlone", [] { return headedPdf({"Date of transaction", "", "Transaction details", "Amount"}); },
     cardRows, -cardPreviousBalance, -cardNewBalance()},
    {"CsvDateOfTransactionDatePosted",
     [] {
         return StatementFile{"csv", cardCsvHeaded("Date of transaction,Date posted,Transaction details,Amount \u00A3", false),
                              "card.csv"};
     },
     cardRowsByDate, std::nullopt, std::nullopt},
    {"CsvDatePostedDescription",
     [] { return StatementFile{"csv", cardCsvHeaded("Date,Posted,Description,Amount", false), "card.csv"}; },
     cardRowsByDate, std::nullopt, std::nullopt},
    {"CsvPostedBeforeTransDate",
     [] { return StatementFile{"csv", cardCsvHeaded("Date Posted,Trans. Date,Merchant,Amount (GBP)", true), "card.csv"}; },
     cardRowsByDate, std::nullopt, std::nullopt},
};

} // namespace

// However the issuer words its date columns, each row takes its transaction
// date and its own description: the posting date is never part of one.
TEST_P(ImportCardHeadings, ReadsTheTransactionDateAndDescription)
{
    importAndCompare();
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportCardHeadings, ::testing::ValuesIn(cardHeadingCases), caseName);

namespace {

// ---- Page furniture and headings ------------------------------------------------

// A current account over two pages: an entry's first line ends page 1
// above the bank's foot, its payee and amount open page 2. Payees that
// share words with the furniture ("J PAGE", "LLOYDS BANK PLC") keep them.
std::vector<PageLayout> acrossPagesStatement()
{
    const PageLayout header = {{150, {{40, "Date"}, {110, "Description"}, {400, "Paid out", true}, {470, "Paid in", true},
                                      {560, "Balance", true}}}};
    PageLayout first = {
        {40, {{40, "Harbour Bank current account"}}},
        {55, {{40, "1 March 2026 to 31 March 2026"}}},
        header[0],
        {165, {{110, "Balance brought forward"}, {560, "500.00", true}}},
        {180, {{40, "02 Mar"}, {110, "Card payment to J PAGE"}, {400, "12.00", true}, {560, "488.00", true}}},
        {195, {{40, "04 Mar"}, {110, "Direct Debit to LLOYDS BANK PLC LOAN"}, {400, "150.00", true}, {560, "338.00", true}}},
        {210, {{40, "09 Mar"}, {110, "Card payment to"}}},
        {780, {{200, "Continued on next page"}}},
        {795, {{110, "Harbour Bank plc. Registered in England and Wales No. 1234567. Registered office: 1 Quay Street,"}}},
        {807, {{110, "Leeds LS1 4AB. Authorised by the Prudential Regulation Authority. Page 1 of 2"}}},
    };
    PageLayout second = {
        {40, {{450, "Page 2 of 2"}}},
        header[0],
        {165, {{110, "FIRST BUS LEEDS"}, {400, "2.50", true}, {560, "335.50", true}}},
        {180, {{40, "12 Mar"}, {110, "Faster payment from PAGE & MOY TRAVEL"}, {470, "80.00", true}, {560, "415.50", true}}},
        {195, {{110, "Balance carried forward"}, {560, "415.50", true}}},
        {807, {{110, "Harbour Bank plc. Registered in England and Wales No. 1234567. Page 2 of 2"}}},
    };
    return {first, second};
}

std::vector<Printed> acrossPagesRows()
{
    return {{"2026-03-02", "Card payment to J PAGE", -1'200},
            {"2026-03-04", "Direct Debit to LLOYDS BANK PLC LOAN", -15'000},
            {"2026-03-09", "Card payment to FIRST BUS LEEDS", -250},
            {"2026-03-12", "Faster payment from PAGE & MOY TRAVEL", 8'000}};
}

class ImportWithoutFurniture : public ImportLayout {};

const LayoutCase furnitureCases[] = {
    {"EntryAcrossPages", [] { return StatementFile{"pdf", drawnPdf(acrossPagesStatement()), "march.pdf"}; },
     acrossPagesRows, 50'000, 41'550},
    {"CardholderHeadings", [] { return StatementFile{"pdf", drawnPdf(cardStatement(true)), "card.pdf"}; }, cardRows,
     -cardPreviousBalance, -cardNewBalance()},
};

} // namespace

// The foot of a page, its number, "continued" and a cardholder's heading
// are never part of an entry, also of one broken across pages.
TEST_P(ImportWithoutFurniture, EntriesHoldOnlyTheirOwnText)
{
    importAndCompare();
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportWithoutFurniture, ::testing::ValuesIn(furnitureCases), caseName);

namespace {

// ---- Published layouts that were refused ----------------------------------------

std::vector<PageLayout> paymentsOutInStatement()
{
    PageLayout page = {
        {55, {{40, "1 April 2026 to 30 April 2026"}}},
        {150, {{40, "Date"}, {110, "Details"}, {400, "Payments - out", true}, {480, "Payments - in", true},
               {560, "Balance", true}}},
        {165, {{110, "Balance brought forward"}, {560, "1,000.00", true}}},
        {180, {{40, "01 Apr"}, {110, "DD OCTOPUS ENERGY"}, {400, "96.00", true}, {560, "904.00", true}}},
        {195, {{40, "03 Apr"}, {110, "BGC NORTHGATE ENGINEERING"}, {480, "2,150.00", true}, {560, "3,054.00", true}}},
        {210, {{40, "07 Apr"}, {110, "CARD TESCO STORES"}, {400, "23.40", true}, {560, "3,030.60", true}}},
        {225, {{40, "09 Apr"}, {110, "FPI K PATEL"}, {480, "15.00", true}, {560, "3,045.60", true}}},
        {240, {{110, "Balance carried forward"}, {560, "3,045.60", true}}},
    };
    return {page};
}

std::vector<Printed> paymentsOutInRows()
{
    return {{"2026-04-01", "DD OCTOPUS ENERGY", -9'600},
            {"2026-04-03", "BGC NORTHGATE ENGINEERING", 215'000},
            {"2026-04-07", "CARD TESCO STORES", -2'340},
            {"2026-04-09", "FPI K PATEL", 1'500}};
}

// Descriptions split over three columns; the type column says only which
// way the money went.
QByteArray splitDescriptionsCsv()
{
    return QByteArrayLiteral(
        "Posted Account, Posted Transactions Date, Description1, Description2, Description3, Debit Amount, "
        "Credit Amount, Balance, Posted Currency, Transaction Type\r\n"
        "\"93-12-34 - 12345678\",01/04/2026,VDP-TESCO STORES,LEEDS,,23.40,,976.60,GBP,Debit\r\n"
        "\"93-12-34 - 12345678\",02/04/2026,D/D OCTOPUS ENERGY,A-1B2C3D4E,,96.00,,880.60,GBP,Debit\r\n"
        "\"93-12-34 - 12345678\",03/04/2026,NORTHGATE ENG,SALARY,APR,,\"2,150.00\",\"3,030.60\",GBP,Credit\r\n");
}

std::vector<Printed> splitDescriptionsRows()
{
    return {{"2026-04-01", "VDP-TESCO STORES LEEDS", -2'340},
            {"2026-04-02", "D/D OCTOPUS ENERGY A-1B2C3D4E", -9'600},
            {"2026-04-03", "NORTHGATE ENG SALARY APR", 215'000}};
}

class ImportPublishedLayout : public ImportLayout {};

const LayoutCase publishedCases[] = {
    {"PaymentsOutAndInPdf", [] { return StatementFile{"pdf", drawnPdf(paymentsOutInStatement()), "april.pdf"}; },
     paymentsOutInRows, 100'000, 304'560},
    {"SplitDescriptionsCsv", [] { return StatementFile{"csv", splitDescriptionsCsv(), "april.csv"}; },
     splitDescriptionsRows, std::nullopt, std::nullopt},
};

} // namespace

TEST_P(ImportPublishedLayout, ReadsEveryRow)
{
    importAndCompare();
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportPublishedLayout, ::testing::ValuesIn(publishedCases), caseName);

namespace {

// ---- A card statement beside the account's own ------------------------------------

// The current account's export for the card's month, with its running
// balance: it reconciles, so its closing balance on the month's last day is
// the account's. `opening` in credit or overdrawn.
QByteArray currentAccountCsv(Pence opening)
{
    const std::pair<int, Pence> payments[] = {{5, -4'275}, {12, 215'000}, {20, -65'000}, {31, -1'099}};
    QStringList lines = {QStringLiteral("Date,Description,Amount,Balance")};
    Pence balance = opening;
    for (const auto &[day, amount] : payments) {
        balance += amount;
        lines.append(QStringLiteral("%1,PAYEE %2,%3,%4")
                         .arg(cardDate(day, "dd/MM/yyyy"))
                         .arg(day)
                         .arg(QString::number(double(amount) / 100, 'f', 2), QString::number(double(balance) / 100, 'f', 2)));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

Pence currentAccountClosing(Pence opening)
{
    return opening - 4'275 + 215'000 - 65'000 - 1'099;
}

struct CardBesideCase {
    const char *name;
    StatementFile (*card)();
    bool cardFirst;
    Pence opening; // the current account's
};

void PrintTo(const CardBesideCase &c, std::ostream *out)
{
    *out << c.name;
}

StatementFile cardPdfFile()
{
    return {"pdf", drawnPdf(cardStatement(true)), "card.pdf"};
}

StatementFile cardCsvFile()
{
    return {"csv", cardCsv(), "card.csv"};
}

const CardBesideCase cardBesideCases[] = {
    {"PdfAfterAccount", cardPdfFile, false, 120'000},
    {"PdfBeforeAccount", cardPdfFile, true, 120'000},
    {"PdfAfterOverdrawnAccount", cardPdfFile, false, -30'000},
    {"PdfBeforeOverdrawnAccount", cardPdfFile, true, -30'000},
    {"CsvAfterAccount", cardCsvFile, false, 120'000},
    {"CsvBeforeOverdrawnAccount", cardCsvFile, true, -30'000},
};

class CardBesideAccount : public ::testing::TestWithParam<CardBesideCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }

    QJsonObject billsAccount() const
    {
        for (const QJsonValue &value : m_engine.state().json().value("items").toArray()) {
            if (value.toObject().value("id").toInteger() == seededBillsAccount)
                return value.toObject();
        }
        ADD_FAILURE() << "no Bills account";
        return {};
    }

    // Imports the card's statement: its rows are saved, the account's
    // record is as it was.
    void importCard()
    {
        const QJsonObject before = billsAccount();
        const StatementFile card = GetParam().card();
        const ImportedFile imported = importStatementFile(m_engine, card);
        EXPECT_EQ(imported.counts.value("added").toInteger(), qint64(cardEntries().size()));
        EXPECT_EQ(billsAccount(), before) << QJsonDocument(billsAccount()).toJson().toStdString();
    }

    EngineProcess m_engine;
};

} // namespace

// A card's closing balance is what the card owes: imported into the one
// bank account beside the account's own statement, in either order, it never
// becomes the account's balance, while the account's reconciled statement
// still sets it, in credit or overdrawn.
TEST_P(CardBesideAccount, CardNeverSetsTheAccountBalance)
{
    const CardBesideCase &c = GetParam();
    const StatementFile account{"csv", currentAccountCsv(c.opening), "current.csv"};
    if (c.cardFirst)
        importCard();
    const ImportedFile current = importStatementFile(m_engine, account);
    ASSERT_TRUE(current.statement.value("reconciled").toBool());
    if (!c.cardFirst)
        importCard();

    const QJsonObject bills = billsAccount();
    EXPECT_EQ(bills.value("balance_source").toString(), "statements");
    EXPECT_EQ(bills.value("balance_anchor_date").toString(), "2026-01-31");
    EXPECT_EQ(bills.value("balance_anchor_amount").toInteger(), currentAccountClosing(c.opening));
    EXPECT_EQ(bills.value("balance").toInteger(), currentAccountClosing(c.opening));
}

INSTANTIATE_TEST_SUITE_P(Statements, CardBesideAccount, ::testing::ValuesIn(cardBesideCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// ---- Documents that are no statements -------------------------------------------

class RefuseOtherDocument : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }

    EngineProcess m_engine;
};

} // namespace

// A bill's dated lines never reach the records: the route refuses the file
// with the user's text and stores nothing.
TEST_F(RefuseOtherDocument, AnEnergyBillIsRefusedAndNothingIsStored)
{
    const std::vector<OtherDocument> documents = otherDocuments();
    const auto bill = std::find_if(documents.begin(), documents.end(), [](const OtherDocument &document) {
        return std::string(document.name) == "EnergyBill";
    });
    ASSERT_NE(bill, documents.end());
    const HttpReply reply =
        m_engine.post("pdf", QJsonObject{{"file", QString::fromLatin1(drawnPdf(bill->pages).toBase64())}});
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.json().value("error").toString().toStdString(), StatementText::notStatement);
    EXPECT_TRUE(m_engine.state().json().value("transactions").toArray().isEmpty());
}
