// Importing statement files as the application does, through the engine's
// routes: each file read by `pdf` or `csv`, its rows committed with their
// repeat numbers, then the regular payments found in what was saved.

#include "engine_process.h"
#include "statement_routes.h"

#include "app_bank_statements.h"
#include "drawn_pdf.h"
#include "passbook_statements.h"
#include "reference_line_statements.h"
#include "sort_code_statements.h"
#include "statement_import.h"
#include "type_column_statements.h"
#include "type_line_statements.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr qint64 bills = seededBillsAccount;

// The three monthly PDF statements, or the CSV export of the same months.
std::vector<StatementFile> typeLineFiles(const std::string &format)
{
    if (format == "csv")
        return {{"csv", typeLineCsv(typeLineFirstMonth, typeLineFirstMonth + 2), "export.csv"}};
    std::vector<StatementFile> files;
    for (int month = typeLineFirstMonth; month < typeLineFirstMonth + 3; ++month)
        files.push_back({"pdf", drawnPdf(typeLineStatement(month)), QStringLiteral("statement-%1.pdf").arg(month)});
    return files;
}

class StatementImport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }

    // Reads the file and commits its rows as the application does; the
    // commit reply's counts.
    QJsonObject import(const StatementFile &file) const { return importStatementFile(m_engine, file).counts; }

    // Added and already saved over all the files.
    std::pair<qint64, qint64> importAll(const std::vector<StatementFile> &files) const
    {
        std::pair<qint64, qint64> total;
        for (const StatementFile &file : files) {
            const QJsonObject counts = import(file);
            total.first += counts.value("added").toInteger();
            total.second += counts.value("duplicates").toInteger();
        }
        return total;
    }

    // The candidates "discover-plan" finds in the saved payments, each as
    // "kind name amount frequency xcount".
    std::vector<std::string> discovered() const { return discoveredCandidates(m_engine, bills); }

    EngineProcess m_engine;
};

qint64 typeLineRowCount()
{
    qint64 count = 0;
    for (int month = typeLineFirstMonth; month < typeLineFirstMonth + 3; ++month)
        count += qint64(typeLineEntries(month).size());
    return count;
}

class DiscoverFromFormat : public StatementImport, public ::testing::WithParamInterface<const char *> {};

} // namespace

// Three months of statements hold nine payments that recur monthly; the
// everyday shop (its amount swings) and the cafe (now and then) are not
// regular. Either format finds the same nine, named by their payee as
// printed: the PDF prints "EE Limited" where the CSV prints capitals only.
TEST_P(DiscoverFromFormat, FindsEveryMonthlyPaymentByItsPayee)
{
    importAll(typeLineFiles(GetParam()));
    const std::string ee = std::string(GetParam()) == "pdf" ? "EE Limited" : "Ee Limited";
    EXPECT_EQ(discovered(), (std::vector<std::string>{
                         "income Acme Logistics 215000 monthly x3",
                         "bill J Harris Lettings 65000 monthly x3",
                         "bill Leeds City Council 15800 monthly x3",
                         "bill Octopus Energy 10400 monthly x3",
                         "bill Yorkshire Water 3850 monthly x3",
                         "bill Virgin Media 3500 monthly x3",
                         "bill " + ee + " 2000 monthly x3",
                         "bill Spotify 1199 monthly x3",
                         "bill Netflix.com 1099 monthly x3",
                     }));
}

INSTANTIATE_TEST_SUITE_P(Statements, DiscoverFromFormat, ::testing::Values("pdf", "csv"),
                         [](const auto &info) { return std::string(info.param); });

namespace {

// One payment as a bank prints it in its monthly PDF statement and in its
// CSV export of the same days.
struct PrintedPayment {
    int day;
    const char *pdf;
    const char *csv;     // the description cell
    const char *csvType; // the type cell, where the layout has one
    Pence amount;
};

constexpr int bankYear = 2025;
constexpr int bankMonth = 9;
constexpr Pence bankOpening = 100'000;

QString bankDate(const PrintedPayment &payment, const char *format)
{
    return QLocale::c().toString(QDate(bankYear, bankMonth, payment.day), QString::fromLatin1(format));
}

QString quoted(const QString &cell)
{
    return QLatin1Char('"') + QString(cell).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The CSV layouts the banks publish, each written as it downloads.
QByteArray barclaysCsv(const std::vector<PrintedPayment> &payments)
{
    QStringList lines = {QStringLiteral("Number,Date,Account,Amount,Subcategory,Memo")};
    for (const PrintedPayment &p : payments) {
        lines.append(QStringLiteral(",%1,20-00-00 12345678,%2,%3,%4")
                         .arg(bankDate(p, "dd/MM/yyyy"), QString::number(double(p.amount) / 100, 'f', 2),
                              QString::fromUtf8(p.csvType), quoted(QString::fromUtf8(p.csv))));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// Newest first, with the running balance, sort code and account number.
QByteArray lloydsCsv(const std::vector<PrintedPayment> &payments)
{
    QStringList lines;
    Pence balance = bankOpening;
    for (const PrintedPayment &p : payments) {
        balance += p.amount;
        const QString money = QString::number(double(std::abs(p.amount)) / 100, 'f', 2);
        lines.prepend(QStringLiteral("%1,%2,'11-22-33,12345678,%3,%4,%5,%6,")
                          .arg(bankDate(p, "dd/MM/yyyy"), QString::fromUtf8(p.csvType), quoted(QString::fromUtf8(p.csv)),
                               p.amount < 0 ? money : QString(), p.amount > 0 ? money : QString(),
                               QString::number(double(balance) / 100, 'f', 2)));
    }
    lines.prepend(QStringLiteral("Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,"
                                 "Debit Amount,Credit Amount,Balance,"));
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Rows as a building society's export prints them: every cell quoted, "£"
// amounts and "21 Sep 2025" dates, under `preamble`, from `opening` on.
QByteArray quotedPoundsCsv(QStringList preamble, const std::vector<PrintedPayment> &payments, Pence opening)
{
    QStringList lines = std::move(preamble);
    lines.append(QStringLiteral("\"Date\",\"Transaction type\",\"Description\",\"Paid out\",\"Paid in\",\"Balance\""));
    Pence balance = opening;
    for (const PrintedPayment &p : payments) {
        balance += p.amount;
        const QString money = QStringLiteral("\u00A3") + QString::number(double(std::abs(p.amount)) / 100, 'f', 2);
        lines.append(QStringList{quoted(bankDate(p, "dd MMM yyyy")), quoted(QString::fromUtf8(p.csvType)),
                                 quoted(QString::fromUtf8(p.csv)), quoted(p.amount < 0 ? money : QString()),
                                 quoted(p.amount > 0 ? money : QString()),
                                 quoted(QStringLiteral("\u00A3") + QString::number(double(balance) / 100, 'f', 2))}
                         .join(QLatin1Char(',')));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// A preamble naming the current account, then the rows as above.
QByteArray nationwideCsv(const std::vector<PrintedPayment> &payments)
{
    return quotedPoundsCsv({QStringLiteral("\"Account Name:\",\"FlexAccount ****12345\""), QString()}, payments,
                           bankOpening);
}

// No header: date, description, signed amount.
QByteArray hsbcCsv(const std::vector<PrintedPayment> &payments)
{
    QStringList lines;
    for (const PrintedPayment &p : payments) {
        lines.append(QStringLiteral("%1,%2,%3").arg(bankDate(p, "dd/MM/yyyy"), quoted(QString::fromUtf8(p.csv)),
                                                    QString::number(double(p.amount) / 100, 'f', 2)));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// The month's PDF statement: one line a payment, dated "02 Sep", with the
// balance after each.
std::vector<PageLayout> bankPdf(const std::vector<PrintedPayment> &payments)
{
    PageLayout page = {
        {40, {{40, "Your account statement"}}},
        {55, {{40, "1 September 2025 to 30 September 2025"}}},
        {150, {{40, "Date"}, {100, "Description"}, {420, "Money out", true}, {490, "Money in", true},
               {560, "Balance", true}}},
        {165, {{100, "Balance brought forward"}, {560, keptText(typeLineMoney(bankOpening)), true}}},
    };
    double y = 180;
    Pence balance = bankOpening;
    for (const PrintedPayment &p : payments) {
        balance += p.amount;
        page.push_back({y, {{40, keptText(bankDate(p, "dd MMM"))}, {100, p.pdf},
                            {p.amount < 0 ? 420.0 : 490.0, keptText(typeLineMoney(p.amount)), true},
                            {560, keptText(typeLineMoney(balance)), true}}});
        y += 15;
    }
    page.push_back({y, {{100, "Balance carried forward"}, {560, keptText(typeLineMoney(balance)), true}}});
    return {page};
}

std::vector<PrintedPayment> unlikeWordings()
{
    return {{1, "Direct Debit VIRGIN MEDIA VM30551234", "VIRGIN MEDIA", "DD", -3'500},
            {2, "Card payment SAINSBURYS S/MKTS BRADFORD GB CARD 4417 01SEP", "SAINSBURYS S/MKTS CD 4417", "DEB",
             -2'340},
            {3, "Online payment to Savings Account Ref: Monthly Save",
             "SAVINGS ACCOUNT MONTHLY SAVE MOBILE-CHANNEL FT BP", "FPO", -20'000},
            {4, "ATM CASH NOTEMACHINE LEEDS", "CASH LEEDS 04SEP", "CPT", -2'000},
            {5, "Card payment PUREGYM LEEDS GB CARD 4417 05SEP", "PUREGYM@15:42", "DEB", -2'499},
            {15, "Contactless BOOTS BRADFORD GB CARD 4417 15SEP", "BOOTS@14:52", "DEB", -450},
            {15, "Direct Debit EE LIMITED 7712345678", "EE LIMITED 7712345678", "DD", -2'000},
            {18, "Standing Order J HARRIS LETTINGS", "J HARRIS LETTINGS", "SO", -65'000},
            {20, "Direct Debit OCTOPUS ENERGY 5012345678", "OCTOPUS ENERGY", "DD", -10'400},
            {25, "Bank credit NORTHGATE ENGINEERING", "NORTHGATE ENGINEERING SALARY", "BGC", 215'000},
            {26, "Card refund JOHN LEWIS LEEDS GB CARD 4417 25SEP", "JOHN LEWIS CD 4417", "DEB", 4'900}};
}

struct BankLayout {
    const char *name;
    std::vector<PrintedPayment> payments; // in date order
    QByteArray (*csv)(const std::vector<PrintedPayment> &);
};

// Card payments, a card refund, cash, a transfer to savings, a credit and a
// regular payment of each bank, as its PDF and its CSV print them.
const BankLayout bankLayouts[] = {
    {"Barclays",
     {{2, "Card Transaction 4417 02SEP25 C , NETFLIX.COM , AMSTERDAM GB", "4417 02SEP25 , NETFLIX.COM , AMSTERDAM GB",
       "POS", -1'099},
      {5, "Card Refund 4417 04SEP25 C , AMAZON.CO.UK , LUXEMBOURG LU", "4417 04SEP25 , AMAZON.CO.UK , LUXEMBOURG LU",
       "Refund", 1'500},
      {8, "Cash Withdrawal 4417 08SEP25 , BARCLAYS LEEDS BRIGGATE", "BARCLAYS LEEDS BRIGGATE 4417 08SEP25",
       "Cash Machine", -2'000},
      {12, "OnLine Transaction To A/C 87654321 Via Mobile Xfer", "To A/C 87654321 , MONTHLY SAVE", "Transfer",
       -20'000},
      {15, "Direct Debit to EE Limited Ref: 7712345678", "EE LIMITED 7712345678", "Direct Debit", -2'000},
      {25, "Bank credit NORTHGATE ENGINEERING", "Northgate Engineering SALARY", "Counter Credit", 215'000}},
     barclaysCsv},
    {"Lloyds",
     {{1, "Direct Debit BRADFORD MDC CTAX 40012345", "BRADFORD MDC CTAX 40012345", "DD", -15'800},
      {3, "Card payment SAINSBURYS S/MKTS BRADFORD GB CARD 4417 02SEP", "SAINSBURYS S/MKTS CD 4417", "DEB", -2'340},
      {6, "Card refund JOHN LEWIS LEEDS GB CARD 4417 05SEP", "JOHN LEWIS CD 4417", "DEB", 4'900},
      {9, "Cash withdrawal LLOYDS BANK LEEDS GB CARD 4417 09SEP", "LNK LLOYDS BANK CD 4417", "CPT", -3'000},
      {13, "Transfer to 30-94-57 12345678 HOLIDAY POT", "HOLIDAY POT 12345678", "TFR", -5'000},
      {28, "Faster Payment from K PATEL RENT SHARE", "K PATEL RENT SHARE", "FPI", 40'000}},
     lloydsCsv},
    {"Nationwide",
     {{4, "Contactless Payment to Lidl Gb", "LIDL GB, SHIPLEY", "Contactless Payment", -1'875},
      {7, "Visa Refund NEXT RETAIL LTD", "NEXT RETAIL LTD, ENDERBY", "Visa credit", 2'500},
      {10, "Cash Withdrawal NATIONWIDE BS HALIFAX", "NATIONWIDE BS, HALIFAX", "ATM Withdrawal", -4'000},
      {14, "Transfer to 07-04-36 87651234 SAVINGS", "87651234 SAVINGS", "Transfer", -10'000},
      {20, "Standing Order J HARRIS LETTINGS", "J HARRIS LETTINGS", "Standing order", -65'000},
      {26, "Bank credit NORTHGATE ENGINEERING", "NORTHGATE ENGINEERING", "Bank credit", 215'000}},
     nationwideCsv},
    {"Hsbc",
     {{5, "VIS AMAZON PRIME*2K4LM1 AMZN.CO.UK/PM", "AMAZON PRIME*2K4LM1", "", -899},
      {8, "CR ASOS.COM LONDON", "ASOS.COM REFUND", "", 3'000},
      {11, "ATM HSBC LEEDS BRIGGATE 11SEP", "CASH HSBC SEP11 LEEDS BRIGGATE", "", -5'000},
      {15, "TFR 40-11-22 91234567 INTERNET TRANSFER", "91234567 INTERNET TRANSFER", "", -30'000},
      {18, "DD YORKSHIRE WATER", "YORKSHIRE WATER DD", "", -3'850},
      {27, "BGC NORTHGATE ENG LTD PAYROLL", "NORTHGATE ENG PAYROLL", "", 215'000}},
     hsbcCsv},
    // Most of one account's payments name their payee alike in both files;
    // the savings transfer, the cash and the card payments stamped with a
    // time share no payee word with the PDF's lines, and are the same
    // payments all the same.
    {"UnlikeWordingsLloyds", unlikeWordings(), lloydsCsv},
    {"UnlikeWordingsHsbc", unlikeWordings(), hsbcCsv},
};

struct FoundCandidate {
    std::string kind;
    Pence amount;
    std::string frequency;
    qint64 count;
    std::string payee; // a word of the payee the name must hold
};

bool operator==(const FoundCandidate &a, const FoundCandidate &b)
{
    return a.kind == b.kind && a.amount == b.amount && a.frequency == b.frequency && a.count == b.count
        && a.payee == b.payee;
}

void PrintTo(const FoundCandidate &c, std::ostream *out)
{
    *out << c.kind << ' ' << c.amount << ' ' << c.frequency << " x" << c.count << " (" << c.payee << ')';
}

// A credit card's export as the card issuer publishes it: purchases
// positive, payments to the card negative, a card member column.
QByteArray cardMemberCsv(const std::vector<PrintedPayment> &payments)
{
    QStringList lines = {QStringLiteral("Date,Description,Card Member,Account #,Amount")};
    for (const PrintedPayment &p : payments) {
        lines.append(QStringLiteral("%1,%2,MRS P RAMAN,-71004,%3")
                         .arg(bankDate(p, "dd/MM/yyyy"), quoted(QString::fromUtf8(p.csv)),
                              QString::number(double(-p.amount) / 100, 'f', 2)));
    }
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The card's month beside the current account's: on four days the card
// paid another payee the amount the account paid.
const std::vector<PrintedPayment> cardPayments = {
    {3, "", "TRAINLINE.COM LONDON", "", -20'000},
    {4, "", "ODEON CINEMAS LEEDS", "", -2'000},
    {5, "", "GREGGS LEEDS", "", -2'499},
    {15, "", "AMAZON.CO.UK*2K4LM1", "", -450},
    {22, "", "PAYMENT RECEIVED - THANK YOU", "", 20'000},
};

struct CardOrder {
    const char *name;
    std::vector<int> files; // 0 the account's PDF, 1 its CSV export, 2 the card's export
};

void PrintTo(const CardOrder &order, std::ostream *out)
{
    *out << order.name;
}

const CardOrder cardOrders[] = {
    {"PdfCardCsv", {0, 2, 1}}, {"CsvCardPdf", {1, 2, 0}}, {"CardPdfCsv", {2, 0, 1}},
    {"CardCsvPdf", {2, 1, 0}}, {"PdfCsvCard", {0, 1, 2}}, {"CsvPdfCard", {1, 0, 2}},
};

class ImportCardBesideAccount : public StatementImport, public ::testing::WithParamInterface<CardOrder> {};

// "date|description|amount|file_hash" of each row a file reads as.
std::vector<std::string> readRows(const QJsonObject &statement)
{
    std::vector<std::string> rows;
    for (const QJsonValue &value : statement.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        rows.push_back(QString(row.value("date").toString() + '|' + row.value("description").toString() + '|'
                               + QString::number(row.value("amount").toInteger()) + '|'
                               + statement.value("file_hash").toString())
                           .toStdString());
    }
    return rows;
}

std::vector<std::string> storedRows(const QJsonArray &transactions)
{
    std::vector<std::string> rows;
    for (const QJsonValue &value : transactions) {
        const QJsonObject t = value.toObject();
        EXPECT_EQ(t.value("account").toInteger(), bills);
        rows.push_back(QString(t.value("date").toString() + '|' + t.value("description").toString() + '|'
                               + QString::number(t.value("amount").toInteger()) + '|' + t.value("file_hash").toString())
                           .toStdString());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// A card statement lands in the one bank account beside the current
// account's two formats: each payment is stored once, as the PDF statement
// reads it, and the card's payments of the account's days and amounts stay
// beside the account's, in every order.
TEST_P(ImportCardBesideAccount, EveryPaymentIsStoredOnce)
{
    const std::vector<PrintedPayment> account = unlikeWordings();
    const StatementFile files[] = {{"pdf", drawnPdf(bankPdf(account)), QStringLiteral("statement.pdf")},
                                   {"csv", lloydsCsv(account), QStringLiteral("export.csv")},
                                   {"csv", cardMemberCsv(cardPayments), QStringLiteral("card.csv")}};
    std::vector<QJsonObject> read;
    for (const StatementFile &file : files) {
        const HttpReply reply = m_engine.post(file.endpoint, QJsonObject{{"file", QString::fromLatin1(file.bytes.toBase64())}});
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
        read.push_back(reply.json());
    }
    std::vector<std::string> expected = readRows(read[0]);
    const std::vector<std::string> card = readRows(read[2]);
    ASSERT_EQ(card.size(), cardPayments.size());
    expected.insert(expected.end(), card.begin(), card.end());
    std::sort(expected.begin(), expected.end());

    const qint64 all = qint64(account.size() + cardPayments.size());
    std::vector<StatementFile> ordered;
    for (int file : GetParam().files)
        ordered.push_back(files[file]);
    EXPECT_EQ(importAll(ordered), std::make_pair(all, qint64(account.size())));
    EXPECT_EQ(storedRows(m_engine.state().json().value("transactions").toArray()), expected);
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportCardBesideAccount, ::testing::ValuesIn(cardOrders),
                         [](const auto &info) { return std::string(info.param.name); });
namespace {

// A generated household's month at one bank: its PDF statement prints each
// payment in mixed case after its type phrase ("Card Payment to Holland &
// Barrett On 03 Sep", "Direct Debit to Octopus Energy Ref: 5012345678"); its
// CSV export prints the same payment in capitals, the payee cut to 18
// characters, a card payment with the town and the card ending ("HOLLAND &
// BARRETT CARDIFF CD 4417") or stamped with its time ("BOOTS@14:52"), cash,
// the transfer to savings and the salary in words of their own. Several
// payees are paid the same amount on one day, among them payees that share a
// town or a trading word. The household's credit card pays other payees the
// amounts the account pays, on the same days.
enum class PaymentKind { Card, TimedCard, DirectDebit, StandingOrder, Cash, Savings, Salary, Refund };

struct HouseholdPayee {
    const char *name;
    PaymentKind kind;
};

const HouseholdPayee householdPayees[] = {
    {"Holland & Barrett", PaymentKind::Card},   {"Co-op Food", PaymentKind::Card},
    {"Boots", PaymentKind::TimedCard},          {"Greggs", PaymentKind::Card},
    {"Puregym", PaymentKind::TimedCard},        {"Tesco Stores", PaymentKind::Card},
    {"Aldi Stores", PaymentKind::Card},         {"Grainger Market", PaymentKind::Card},
    {"Market Tavern", PaymentKind::Card},       {"Sainsburys S/mkts", PaymentKind::Card},
    {"Costa Coffee", PaymentKind::Card},        {"Caffe Nero", PaymentKind::TimedCard},
    {"Farmfoods Food", PaymentKind::Card},      {"Lidl", PaymentKind::Card},
    {"Anglian Water Services", PaymentKind::DirectDebit}, {"Capita Services", PaymentKind::DirectDebit},
    {"Leeds City Council", PaymentKind::DirectDebit},     {"Octopus Energy", PaymentKind::DirectDebit},
    {"Virgin Media", PaymentKind::DirectDebit}, {"Northern Gas Networks", PaymentKind::DirectDebit},
    {"J Harris Lettings", PaymentKind::StandingOrder}, {"Notemachine", PaymentKind::Cash},
    {"Savings", PaymentKind::Savings},          {"Northgate Engineering", PaymentKind::Salary},
    {"John Lewis", PaymentKind::Refund},
};

const char *const householdTowns[] = {"LEEDS", "CARDIFF", "BRADFORD", "YORK"};

// The card's own payees: none of them is the account's.
const char *const cardPayees[] = {"TRAINLINE.COM LONDON", "SHELL ALWOODLEY", "AMAZON.CO.UK*2K4LM1",
                                  "WATERSTONES LEEDS", "ODEON CINEMAS"};

constexpr int csvPayeeWidth = 18;
// The export runs on past the statement's last day: those payments are in
// the CSV only.
constexpr int statementLastDay = 27;

struct HouseholdMonth {
    std::vector<PrintedPayment> payments; // by day
    qint64 statementRows = 0;             // those up to the statement's last day
    std::vector<PrintedPayment> card;     // the credit card's, by day
};

// The payment's two wordings, PDF and CSV, and the type the CSV prints.
struct Wording {
    QString pdf;
    QString csv;
    const char *type;
};

Wording householdWording(const HouseholdPayee &p, int payee, int day, QRandomGenerator &random)
{
    const QString name = QString::fromUtf8(p.name);
    const QDate date(bankYear, bankMonth, day);
    const QString onDay = QLocale::c().toString(date, QStringLiteral("dd MMM"));
    const QString stamp = QLocale::c().toString(date, QStringLiteral("ddMMM")).toUpper();
    const QString town = QLatin1String(householdTowns[random.bounded(int(std::size(householdTowns)))]);
    const QString capitals = name.toUpper().left(csvPayeeWidth).trimmed();
    switch (p.kind) {
    case PaymentKind::Card: {
        // Mostly the household's own town, now and then another or none.
        const int place = random.bounded(8);
        const QString where = place == 0 ? QString() : QLatin1Char(' ') + QLatin1String(householdTowns[place < 6 ? 0 : place - 5]);
        return {QStringLiteral("Card Payment to %1 On %2").arg(name, onDay), capitals + where + QStringLiteral(" CD 4417"),
                "DEB"};
    }
    case PaymentKind::TimedCard:
        return {QStringLiteral("Contactless %1 %2 GB CARD 4417 %3").arg(name.toUpper(), town, stamp),
                QStringLiteral("%1@%2:%3").arg(name.toUpper().remove(QLatin1Char(' ')))
                    .arg(8 + random.bounded(12), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(60), 2, 10, QLatin1Char('0')),
                "DEB"};
    case PaymentKind::DirectDebit:
        return {QStringLiteral("Direct Debit to %1 Ref: %2").arg(name).arg(50'012'345 + payee), capitals, "DD"};
    case PaymentKind::StandingOrder:
        return {QStringLiteral("Standing Order to %1 Ref: Flat 2 Rent").arg(name), capitals + QStringLiteral(" FLAT 2"),
                "SO"};
    case PaymentKind::Cash:
        return {QStringLiteral("ATM CASH NOTEMACHINE %1").arg(town), QStringLiteral("CASH %1 %2").arg(town, stamp),
                "CPT"};
    case PaymentKind::Savings:
        return {QStringLiteral("Online payment to Savings Account Ref: Monthly Save"),
                QStringLiteral("SAVINGS ACCOUNT MONTHLY SAVE MOBILE-CHANNEL FT"), "FPO"};
    case PaymentKind::Salary:
        return {QStringLiteral("Bank credit %1").arg(name.toUpper()), capitals + QStringLiteral(" SALARY"), "BGC"};
    case PaymentKind::Refund:
        return {QStringLiteral("Card refund %1 %2 GB CARD 4417 %3").arg(name.toUpper(), town, stamp),
                capitals + QStringLiteral(" CD 4417"), "DEB"};
    }
    return {};
}

HouseholdMonth householdMonth(quint32 seed)
{
    QRandomGenerator random(seed);
    const int payees = int(std::size(householdPayees));
    std::vector<PrintedPayment> payments;
    const auto add = [&](int day, int payee, Pence amount) {
        const HouseholdPayee &p = householdPayees[payee];
        const Wording wording = householdWording(p, payee, day, random);
        const bool moneyIn = p.kind == PaymentKind::Salary || p.kind == PaymentKind::Refund;
        payments.push_back({day, keptText(wording.pdf), keptText(wording.csv), wording.type, moneyIn ? -amount : amount});
    };
    // Days with two or three payees paid one amount.
    for (int clash = 0; clash < 3; ++clash) {
        const int day = 1 + random.bounded(30);
        const Pence amount = -(100 + random.bounded(3'000));
        const int first = random.bounded(payees);
        const int step = 1 + random.bounded(3);
        const int count = 2 + random.bounded(2);
        for (int i = 0; i < count; ++i)
            add(day, (first + i * step) % payees, amount);
    }
    for (int i = 0; i < 18; ++i)
        add(1 + random.bounded(30), random.bounded(payees), -(100 + random.bounded(8'000)));
    // Every kind of payment at least once.
    for (int payee = payees - 5; payee < payees; ++payee)
        add(1 + random.bounded(30), payee, -(100 + random.bounded(8'000)));
    std::stable_sort(payments.begin(), payments.end(),
                     [](const PrintedPayment &a, const PrintedPayment &b) { return a.day < b.day; });
    HouseholdMonth month;
    month.payments = payments;
    month.statementRows = std::count_if(payments.begin(), payments.end(),
                                        [](const PrintedPayment &p) { return p.day <= statementLastDay; });
    // The card pays another payee the day's amount of four of the account's
    // payments, and a few payments of its own.
    for (int i = 0; i < 4; ++i) {
        const PrintedPayment &clash = payments[std::size_t(random.bounded(int(payments.size())))];
        month.card.push_back({clash.day, "", cardPayees[random.bounded(int(std::size(cardPayees)))], "", clash.amount});
    }
    for (int i = 0; i < 4; ++i) {
        month.card.push_back({1 + random.bounded(30), "", cardPayees[random.bounded(int(std::size(cardPayees)))], "",
                              -(100 + random.bounded(8'000))});
    }
    std::stable_sort(month.card.begin(), month.card.end(),
                     [](const PrintedPayment &a, const PrintedPayment &b) { return a.day < b.day; });
    return month;
}

constexpr const char *bankFoot = "Harbour Bank plc. Registered in England and Wales No. 1234567.";

// The account's statement over two pages, the bank's legal line and the
// page number at the foot of each, the table's headings again on the second.
std::vector<PageLayout> householdPdf(const std::vector<PrintedPayment> &payments)
{
    const LineLayout headings = {150, {{40, "Date"}, {100, "Description"}, {420, "Money out", true},
                                       {490, "Money in", true}, {560, "Balance", true}}};
    std::vector<PageLayout> pages = {{
        {40, {{40, "Your account statement"}}},
        {55, {{40, "1 September 2025 to 30 September 2025"}}},
        headings,
        {165, {{100, "Balance brought forward"}, {560, keptText(typeLineMoney(bankOpening)), true}}},
    }};
    double y = 180;
    Pence balance = bankOpening;
    const std::size_t firstPage = payments.size() / 2;
    for (std::size_t i = 0; i < payments.size(); ++i) {
        if (i == firstPage) {
            pages.back().push_back({800, {{150, bankFoot}, {480, "Page 1 of 2"}}});
            pages.push_back({{40, {{40, "Your account statement (continued)"}}}, headings});
            y = 165;
        }
        const PrintedPayment &p = payments[i];
        balance += p.amount;
        pages.back().push_back({y, {{40, keptText(bankDate(p, "dd MMM"))}, {100, p.pdf},
                                    {p.amount < 0 ? 420.0 : 490.0, keptText(typeLineMoney(p.amount)), true},
                                    {560, keptText(typeLineMoney(balance)), true}}});
        y += 15;
    }
    pages.back().push_back({y, {{100, "Balance carried forward"}, {560, keptText(typeLineMoney(balance)), true}}});
    pages.back().push_back({800, {{150, bankFoot}, {480, "Page 2 of 2"}}});
    return pages;
}

// The credit card's statement as issuers print it: the balance box, then
// "Transaction date | Posting date | Description | Amount (£)" with payments
// and refunds marked "CR", each cardholder's rows under a heading of their
// own, the legal line and page number at the foot.
std::vector<PageLayout> householdCardPdf(const std::vector<PrintedPayment> &payments)
{
    const auto pounds = [](Pence value) { return keptText(QStringLiteral("\u00A3") + typeLineMoney(value)); };
    constexpr Pence previous = 61'240; // owed
    Pence owed = previous;
    for (const PrintedPayment &p : payments)
        owed -= p.amount;
    PageLayout page = {
        {40, {{40, "Harbour Card"}}},
        {55, {{40, "Statement period 1 September 2025 to 30 September 2025"}}},
        {75, {{40, "Previous balance"}, {250, pounds(previous), true}}},
        {87, {{40, "New balance"}, {250, pounds(owed), true}}},
        {99, {{40, "Minimum payment"}, {250, "\u00A325.00", true}}},
        {111, {{40, "Credit limit"}, {250, "\u00A35,000.00", true}}},
        {123, {{40, "Available credit"}, {250, pounds(500'000 - owed), true}}},
        {150, {{40, "Transaction date"}, {130, "Posting date"}, {220, "Description"}, {540, "Amount (\u00A3)", true}}},
    };
    double y = 165;
    const char *const holders[] = {"MRS P RAMAN - CARD ENDING 4417", "MR J RAMAN - CARD ENDING 9921"};
    for (std::size_t i = 0; i < payments.size(); ++i) {
        // The main cardholder's rows, then the additional one's.
        if (i == 0 || i == payments.size() / 2) {
            page.push_back({y, {{40, holders[i == 0 ? 0 : 1]}}});
            y += 13;
        }
        const PrintedPayment &p = payments[i];
        const QString amount = typeLineMoney(p.amount) + (p.amount > 0 ? QStringLiteral(" CR") : QString());
        const PrintedPayment posted{std::min(p.day + 1, 30), "", "", "", 0};
        page.push_back({y, {{40, keptText(bankDate(p, "dd MMM"))}, {130, keptText(bankDate(posted, "dd MMM"))},
                            {220, p.csv}, {540, keptText(amount), true}}});
        y += 13;
    }
    page.push_back({800, {{150, bankFoot}, {480, "Page 1 of 1"}}});
    return {page};
}

struct HouseholdOrder {
    quint32 seed;
    bool pdfFirst;
    bool cardFirst; // else between the account's two files
};

void PrintTo(const HouseholdOrder &order, std::ostream *out)
{
    *out << "seed " << order.seed << (order.pdfFirst ? " pdf first" : " csv first")
         << (order.cardFirst ? ", card first" : ", card between");
}

class ImportGeneratedHousehold : public StatementImport, public ::testing::WithParamInterface<HouseholdOrder> {};

std::vector<HouseholdOrder> householdOrders()
{
    std::vector<HouseholdOrder> orders;
    for (quint32 seed = 1; seed <= 5; ++seed) {
        for (const bool pdfFirst : {true, false}) {
            for (const bool cardFirst : {true, false})
                orders.push_back({seed, pdfFirst, cardFirst});
        }
    }
    return orders;
}

// "date|amount" of each payment, or of each stored transaction.
std::vector<std::string> paymentDays(const std::vector<PrintedPayment> &payments)
{
    std::vector<std::string> days;
    for (const PrintedPayment &p : payments)
        days.push_back(bankDate(p, "yyyy-MM-dd").toStdString() + '|' + std::to_string(p.amount));
    std::sort(days.begin(), days.end());
    return days;
}

std::vector<std::string> storedDays(const QJsonArray &transactions)
{
    std::vector<std::string> days;
    for (const QJsonValue &value : transactions) {
        const QJsonObject t = value.toObject();
        days.push_back(t.value("date").toString().toStdString() + '|' + std::to_string(t.value("amount").toInteger()));
    }
    std::sort(days.begin(), days.end());
    return days;
}

} // namespace

// Imported in either order, with the credit card's statement first or
// between them, every payment of the household is stored once: the
// account's second file adds only the days its first does not cover, the
// card's payments all stay, every payment the PDF statement prints is
// stored as it prints it, and every transaction saved before keeps its id,
// account, amount and match.
TEST_P(ImportGeneratedHousehold, EveryPaymentIsSavedOnce)
{
    const HouseholdMonth month = householdMonth(GetParam().seed);
    const std::vector<PrintedPayment> statementPayments(month.payments.begin(),
                                                        month.payments.begin() + month.statementRows);
    const StatementFile pdf{"pdf", drawnPdf(householdPdf(statementPayments)), QStringLiteral("statement.pdf")};
    const StatementFile csv{"csv", lloydsCsv(month.payments), QStringLiteral("export.csv")};
    // The card's PDF statement or its export, seed by seed.
    const StatementFile card = GetParam().seed % 2 != 0
        ? StatementFile{"pdf", drawnPdf(householdCardPdf(month.card)), QStringLiteral("card.pdf")}
        : StatementFile{"csv", cardMemberCsv(month.card), QStringLiteral("card.csv")};
    const qint64 all = qint64(month.payments.size());
    const qint64 cards = qint64(month.card.size());
    const qint64 firstRows = GetParam().pdfFirst ? month.statementRows : all;
    std::vector<StatementFile> first = {GetParam().pdfFirst ? pdf : csv, card};
    if (GetParam().cardFirst)
        std::swap(first[0], first[1]);
    EXPECT_EQ(importAll(first), std::make_pair(firstRows + cards, qint64(0)));
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    const qint64 secondRows = GetParam().pdfFirst ? all : month.statementRows;
    EXPECT_EQ(importAll({GetParam().pdfFirst ? csv : pdf}), std::make_pair(all - firstRows, secondRows - (all - firstRows)));
    const QJsonArray after = m_engine.state().json().value("transactions").toArray();
    std::vector<PrintedPayment> everything = month.payments;
    everything.insert(everything.end(), month.card.begin(), month.card.end());
    EXPECT_EQ(storedDays(after), paymentDays(everything));
    const HttpReply read = m_engine.post("pdf", QJsonObject{{"file", QString::fromLatin1(pdf.bytes.toBase64())}});
    ASSERT_EQ(read.status, 200);
    std::vector<std::string> printed = readRows(read.json());
    std::sort(printed.begin(), printed.end());
    const std::vector<std::string> stored = storedRows(after);
    EXPECT_TRUE(std::includes(stored.begin(), stored.end(), printed.begin(), printed.end()));
    for (const QJsonValue &saved : before) {
        const auto kept = std::find_if(after.begin(), after.end(), [&](const QJsonValue &value) {
            return value.toObject().value("id") == saved.toObject().value("id");
        });
        ASSERT_NE(kept, after.end()) << QJsonDocument(saved.toObject()).toJson().toStdString();
        for (const char *field : {"account", "amount", "match"})
            EXPECT_EQ(kept->toObject().value(field), saved.toObject().value(field)) << field;
    }
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportGeneratedHousehold, ::testing::ValuesIn(householdOrders()),
                         [](const auto &info) {
                             return "Seed" + std::to_string(info.param.seed) + (info.param.pdfFirst ? "PdfFirst" : "CsvFirst")
                                 + (info.param.cardFirst ? "CardFirst" : "CardBetween");
                         });

namespace {

// A layout whose three monthly PDF statements and CSV export of the same
// months hold the same payments, and the regular payments among them.
struct PublishedLayout {
    const char *name;
    std::vector<PageLayout> (*statement)(int month);
    qint64 (*rows)();
    QByteArray (*csv)(int firstMonth, int lastMonth);
    std::vector<FoundCandidate> regular; // payee: a word the found name holds
};

template <class Entry>
qint64 rowsOfMonths(std::vector<Entry> (*entries)(int), int firstMonth = typeLineFirstMonth)
{
    qint64 count = 0;
    for (int month = firstMonth; month < firstMonth + 3; ++month)
        count += qint64(entries(month).size());
    return count;
}

const PublishedLayout publishedLayouts[] = {
    {"AppBank", appBankStatement, [] { return rowsOfMonths(appBankEntries); }, appBankCsv,
     {{"income", 215000, "monthly", 3, "Northgate"},
      {"bill", 72500, "monthly", 3, "Holbeck"},
      {"bill", 15800, "monthly", 3, "Leeds"},
      {"bill", 8800, "monthly", 3, "Octopus"},
      {"bill", 2499, "monthly", 3, "Puregym"},
      {"bill", 1199, "monthly", 3, "Spotify"},
      {"bill", 1000, "monthly", 3, "Giffgaff"}}},
    {"Passbook", passbookStatement, [] { return rowsOfMonths(passbookEntries); }, passbookCsv,
     {{"income", 198000, "monthly", 3, "Northgate"},
      {"bill", 65000, "monthly", 3, "Harris"},
      {"bill", 14200, "monthly", 3, "Bradford"},
      {"bill", 4120, "monthly", 3, "Yorkshire"},
      {"bill", 3500, "monthly", 3, "Virgin"},
      {"bill", 1825, "monthly", 3, "Legal"},
      {"bill", 1099, "monthly", 3, "Netflix"}}},
};

std::vector<StatementFile> publishedFiles(const PublishedLayout &layout, bool pdf)
{
    if (!pdf)
        return {{"csv", layout.csv(typeLineFirstMonth, typeLineFirstMonth + 2), QStringLiteral("export.csv")}};
    std::vector<StatementFile> files;
    for (int month = typeLineFirstMonth; month < typeLineFirstMonth + 3; ++month)
        files.push_back({"pdf", drawnPdf(layout.statement(month)), QStringLiteral("statement-%1.pdf").arg(month)});
    return files;
}


// A layout's statement files: the first format, the second of the same days
// (none where the layout has only one), and what each case checks beside
// the rows added.
struct LayoutCase {
    std::string name;
    std::function<std::vector<StatementFile>()> first;
    std::function<std::vector<StatementFile>()> second;
    qint64 rows;
    bool storedRowsChecked = false;
    // The candidates as "kind name amount frequency xcount".
    std::optional<std::vector<std::string>> discovered;
    // The candidates by a word of their payee.
    std::optional<std::vector<FoundCandidate>> regular;
    // The statements listed as saved after both formats.
    std::optional<qsizetype> statements;
};

void PrintTo(const LayoutCase &c, std::ostream *out)
{
    *out << c.name;
}

std::vector<StatementFile> monthlyPdfs(std::vector<PageLayout> (*statement)(int month), int firstMonth,
                                       const QString &name)
{
    std::vector<StatementFile> files;
    for (int month = firstMonth; month < firstMonth + 3; ++month)
        files.push_back({"pdf", drawnPdf(statement(month)), name.arg(month)});
    return files;
}

std::vector<LayoutCase> layoutCases()
{
    std::vector<LayoutCase> cases;
    // The PDF statements and the CSV export of the same days hold the same
    // payments under other descriptions; all four files are listed as saved
    // statements.
    for (const bool pdfFirst : {true, false}) {
        const std::string first = pdfFirst ? "pdf" : "csv";
        const std::string second = pdfFirst ? "csv" : "pdf";
        cases.push_back({pdfFirst ? "TypeLinePdfThenCsv" : "TypeLineCsvThenPdf", [first] { return typeLineFiles(first); },
                         [second] { return typeLineFiles(second); }, typeLineRowCount(), false, std::nullopt,
                         std::nullopt, 4});
    }
    // The same account's PDF statement and CSV export, as each bank prints
    // them.
    for (const BankLayout &bank : bankLayouts) {
        const auto pdf = [&bank] {
            return std::vector<StatementFile>{{"pdf", drawnPdf(bankPdf(bank.payments)), QStringLiteral("statement.pdf")}};
        };
        const auto csv = [&bank] {
            return std::vector<StatementFile>{{"csv", bank.csv(bank.payments), QStringLiteral("export.csv")}};
        };
        cases.push_back({std::string(bank.name) + "PdfFirst", pdf, csv, qint64(bank.payments.size())});
        cases.push_back({std::string(bank.name) + "CsvFirst", csv, pdf, qint64(bank.payments.size())});
    }
    // Three months as PDF statements and as the CSV export; the regular
    // payments are found from the months either way.
    for (const PublishedLayout &layout : publishedLayouts) {
        for (const bool pdfFirst : {true, false}) {
            cases.push_back({std::string(layout.name) + (pdfFirst ? "PdfFirst" : "CsvFirst"),
                             [&layout, pdfFirst] { return publishedFiles(layout, pdfFirst); },
                             [&layout, pdfFirst] { return publishedFiles(layout, !pdfFirst); }, layout.rows(), true,
                             std::nullopt, layout.regular});
        }
    }
    // A big bank's PDFs open each description with the payment's whole type
    // phrase and wrap its reference and mandate number onto the line below
    // the amount. The payments are found as in any layout, each named by its
    // payee alone: no type phrase, reference, mandate, card, town or pay word.
    cases.push_back({"ReferenceLinePdf",
                     [] {
                         return monthlyPdfs(referenceLineStatement, referenceLineFirstMonth,
                                            QStringLiteral("statement-%1.pdf"));
                     },
                     nullptr, rowsOfMonths(referenceLineEntries, referenceLineFirstMonth), false,
                     std::vector<std::string>{
                         "income Acme Logistics 215000 monthly x3",
                         "bill J Harris Lettings 65000 monthly x3",
                         "bill Leeds City Council 15800 monthly x3",
                         "bill Octopus Energy 10400 monthly x3",
                         "bill Virgin Media 3500 monthly x3",
                         "bill D Chapman 2500 monthly x3",
                         "bill Spotify 1199 monthly x3",
                     }});
    // Three months in the layout with a payment type column in words, several
    // entries to a date: every row is saved and the eleven regular payments
    // are found among the everyday spending.
    cases.push_back({"TypeColumnPdf",
                     [] { return monthlyPdfs(typeColumnStatement, typeLineFirstMonth, QStringLiteral("classic-%1.pdf")); },
                     nullptr, rowsOfMonths(typeColumnEntries), false, std::nullopt,
                     std::vector<FoundCandidate>{
                         {"income", 215000, "monthly", 3, "Northgate"},
                         {"bill", 65000, "monthly", 3, "Harris"},
                         {"bill", 20000, "monthly", 3, "Save"},
                         {"bill", 15800, "monthly", 3, "Leeds"},
                         {"bill", 10400, "monthly", 3, "Octopus"},
                         {"bill", 4275, "monthly", 3, "Line"},
                         {"bill", 3850, "monthly", 3, "Yorkshire"},
                         {"bill", 3500, "monthly", 3, "Virgin"},
                         {"bill", 2499, "monthly", 3, "Puregym"},
                         {"bill", 2000, "monthly", 3, "Ee"},
                         {"bill", 1199, "monthly", 3, "Spotify"},
                         {"bill", 1099, "monthly", 3, "Netflix"},
                     }});
    return cases;
}

class ImportLayouts : public StatementImport, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // The candidates "discover-plan" finds, each named by the word of the
    // expected payees its name holds, else by its whole name.
    std::vector<FoundCandidate> foundByPayee(const std::vector<FoundCandidate> &expected) const
    {
        const HttpReply reply = m_engine.post("discover-plan", QJsonObject{{"account", bills}});
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        std::vector<FoundCandidate> found;
        for (const QJsonValue &value : reply.json().value("candidates").toArray()) {
            const QJsonObject candidate = value.toObject();
            const QString name = candidate.value("name").toString();
            std::string payee = name.toStdString();
            for (const FoundCandidate &regular : expected) {
                const QString word = QString::fromStdString(regular.payee);
                if (name.startsWith(word, Qt::CaseInsensitive)
                    || name.contains(QLatin1Char(' ') + word, Qt::CaseInsensitive))
                    payee = regular.payee;
            }
            found.push_back({candidate.value("kind").toString().toStdString(), candidate.value("amount").toInteger(),
                             candidate.value("frequency").toString().toStdString(),
                             candidate.value("count").toInteger(), payee});
        }
        return found;
    }
};

} // namespace

// Every row of a layout's statements is saved and its regular payments are
// found. Where the layout has two formats of the same days, they hold the
// same payments under other descriptions: whichever comes second adds
// nothing, and the stored history is the PDF statements', field for field,
// the transactions saved first keeping their ids.
TEST_P(ImportLayouts, EveryRowIsSavedOnceAndTheRegularPaymentsAreFound)
{
    const LayoutCase &c = GetParam();
    EXPECT_EQ(importAll(c.first()), std::make_pair(c.rows, qint64(0)));
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    if (c.storedRowsChecked) {
        EXPECT_EQ(before.size(), c.rows);
    }
    if (c.discovered) {
        EXPECT_EQ(discovered(), *c.discovered);
    }
    if (c.regular) {
        EXPECT_EQ(foundByPayee(*c.regular), *c.regular);
    }
    if (!c.second)
        return;
    std::pair<qint64, qint64> counts;
    std::vector<std::string> printed; // the PDF statements' rows as stored, when they come second
    for (const StatementFile &file : c.second()) {
        const ImportedFile imported = importStatementFile(m_engine, file);
        counts.first += imported.counts.value("added").toInteger();
        counts.second += imported.counts.value("duplicates").toInteger();
        if (qstrcmp(file.endpoint, "pdf") == 0)
            appendRowsAsStored(printed, imported);
    }
    EXPECT_EQ(counts, std::make_pair(qint64(0), c.rows));
    const QJsonObject after = m_engine.state().json();
    if (printed.empty()) {
        EXPECT_EQ(after.value("transactions").toArray(), before);
    } else {
        std::sort(printed.begin(), printed.end());
        EXPECT_EQ(storedFieldsOf(after.value("transactions").toArray()), printed);
        EXPECT_EQ(storedIds(after.value("transactions").toArray()), storedIds(before));
    }
    if (c.statements) {
        EXPECT_EQ(after.value("statements").toArray().size(), *c.statements);
    }
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportLayouts, ::testing::ValuesIn(layoutCases()),
                         [](const auto &info) { return info.param.name; });

namespace {

// ---- Files of several real accounts, all dropped into the Bills account --------

// A current account's export as the household's bank writes it (newest
// first, sort code and account number on every row), closing at `closing`.
QByteArray currentAccountCsv(const std::vector<PrintedPayment> &payments, const char *number, Pence closing)
{
    std::vector<SortCodeRow> rows;
    for (const PrintedPayment &p : payments)
        rows.push_back({QDate(bankYear, bankMonth, p.day), QString::fromUtf8(p.csvType), QString::fromUtf8(p.csv),
                        p.amount});
    return sortCodeColumnsCsv(rows, QStringLiteral("11-22-33"), QString::fromLatin1(number), closing);
}

// An easy-access savings account's export as a building society writes it:
// the account's name in the preamble, "£" amounts, closing at `closing`.
QByteArray easyAccessSaverCsv(const std::vector<PrintedPayment> &payments, Pence closing)
{
    Pence opening = closing;
    for (const PrintedPayment &p : payments)
        opening -= p.amount;
    return quotedPoundsCsv({QStringLiteral("\"Account Name:\",\"Easy Access Saver ****9012\""),
                            QStringLiteral("\"Account Balance:\",\"\u00A3%1\"").arg(double(closing) / 100, 0, 'f', 2),
                            QString()},
                           payments, opening);
}

constexpr Pence householdClosing = 523'187; // £5,231.87
constexpr Pence partnerClosing = 184'012;
constexpr Pence savingsClosing = 337'842; // £3,378.42

// The household's current account (ending 1234): the gym by direct debit on
// the 5th, the debit card at Tesco on the 14th, the month's bills.
const std::vector<PrintedPayment> householdAccount = {
    {1, "", "NORTHGATE ENGINEERING", "BGC", 215'000}, {3, "", "OCTOPUS ENERGY", "DD", -10'400},
    {5, "", "PUREGYM LTD", "DD", -2'499},             {9, "", "LEEDS CITY COUNCIL", "DD", -16'800},
    {14, "", "TESCO STORES 3297", "DEB", -2'340},     {18, "", "J HARRIS LETTINGS", "SO", -65'000},
    {25, "", "SAVINGS ACCOUNT MONTHLY SAVE", "FPO", -20'000}, {30, "", "VIRGIN MEDIA", "DD", -3'500},
};

// The partner's current account at the same bank (ending 5678): the same
// gym, the same amount, the same day, printed alike.
const std::vector<PrintedPayment> partnerAccount = {
    {2, "", "HALLAM CARE TRUST", "BGC", 140'000},
    {5, "", "PUREGYM LTD", "DD", -2'499},
    {30, "", "EE LIMITED", "DD", -2'000},
};

// The savings account takes the monthly save and pays interest on the day
// the current account's statement closes.
const std::vector<PrintedPayment> savingsAccount = {
    {25, "", "TRANSFER FROM 40121234", "Transfer", 20'000},
    {30, "", "INTEREST", "Interest", 412},
};

// The credit card paid the shop the debit card paid, that day, that amount.
const std::vector<PrintedPayment> creditCard = {
    {14, "", "TESCO STORES 3297", "", -2'340},
    {20, "", "TRAINLINE.COM LONDON", "", -4'550},
};

std::vector<StatementFile> accountFiles()
{
    return {{"csv", currentAccountCsv(householdAccount, "40121234", householdClosing), QStringLiteral("ours.csv")},
            {"csv", currentAccountCsv(partnerAccount, "70345678", partnerClosing), QStringLiteral("partner.csv")},
            {"csv", easyAccessSaverCsv(savingsAccount, savingsClosing), QStringLiteral("saver.csv")},
            {"csv", cardMemberCsv(creditCard), QStringLiteral("card.csv")}};
}

// Every order of four files.
std::vector<std::vector<int>> ordersOfFour()
{
    std::vector<int> order = {0, 1, 2, 3};
    std::vector<std::vector<int>> orders;
    do
        orders.push_back(order);
    while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

std::string orderName(const std::vector<int> &order)
{
    static const char *const names[] = {"Ours", "Partner", "Saver", "Card"};
    std::string name;
    for (int file : order)
        name += names[file];
    return name;
}

QJsonObject billsAccount(const EngineProcess &engine) { return accountRecord(engine, bills); }

class ImportSeveralAccounts : public StatementImport, public ::testing::WithParamInterface<std::vector<int>> {};

} // namespace

// The household's account, the partner's, the savings account and the
// credit card, dropped into the Bills account in every order: no payment of
// one account is taken for another's (the gym of both partners, the shop
// both cards paid), and the Bills account, balance and all, is the record
// the household's own statement alone makes.
TEST_P(ImportSeveralAccounts, EveryPaymentIsStoredAndTheBalanceIsTheAccountsOwn)
{
    const std::vector<StatementFile> files = accountFiles();
    EngineProcess alone;
    ASSERT_TRUE(alone.start()) << alone.log().toStdString();
    const ImportedFile ours = importStatementFile(alone, files[0]);
    ASSERT_TRUE(ours.statement.value("reconciled").toBool());
    const QJsonObject ownRecord = billsAccount(alone);
    ASSERT_EQ(ownRecord.value("balance").toInteger(), householdClosing);

    std::vector<std::string> expected;
    for (const int file : GetParam()) {
        const ImportedFile imported = importStatementFile(m_engine, files[std::size_t(file)]);
        EXPECT_EQ(imported.counts.value("duplicates").toInteger(), 0) << files[std::size_t(file)].name.toStdString();
        appendRowsAsStored(expected, imported, bills);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(storedTransactions(m_engine), expected);
    EXPECT_EQ(billsAccount(m_engine), ownRecord);

    // Imported again, nothing is added and nothing changes.
    std::vector<StatementFile> again;
    for (const int file : GetParam())
        again.push_back(files[std::size_t(file)]);
    EXPECT_EQ(importAll(again).first, 0);
    EXPECT_EQ(storedTransactions(m_engine), expected);
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportSeveralAccounts, ::testing::ValuesIn(ordersOfFour()),
                         [](const auto &info) { return orderName(info.param); });

// A card statement read, the engine restarted before its commit: the
// commit still says it is a card's, and its closing balance (what the card
// owes) never becomes the Bills account's.
TEST_F(StatementImport, ACardsBalanceIsDroppedAfterARestartBetweenReadAndCommit)
{
    ASSERT_EQ(import(accountFiles()[0]).value("added").toInteger(), qint64(householdAccount.size()));
    const QJsonObject before = billsAccount(m_engine);
    ASSERT_EQ(before.value("balance").toInteger(), householdClosing);

    std::vector<PrintedPayment> card = creditCard;
    card.push_back({30, "", "WATERSTONES LEEDS", "", -1'299});
    const QByteArray pdf = drawnPdf(householdCardPdf(card));
    const HttpReply read = m_engine.post("pdf", QJsonObject{{"file", QString::fromLatin1(pdf.toBase64())}});
    ASSERT_EQ(read.status, 200) << read.body.toStdString();
    const QJsonObject statement = read.json();
    ASSERT_TRUE(statement.value("reconciled").toBool());
    ASSERT_EQ(statement.value("closing_date").toString(), QStringLiteral("2025-09-30"));
    EXPECT_EQ(statement.value("account_kind").toString(), QStringLiteral("card"));

    ASSERT_EQ(m_engine.stop(), 0);
    ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString();
    QJsonArray rows;
    QHash<QString, int> seen;
    for (const QJsonValue &value : statement.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        rows.append(QJsonObject{{"account", bills}, {"date", row.value("date")},
                                {"description", row.value("description")}, {"amount", row.value("amount")},
                                {"occurrence", ++seen[row.value("date").toString() + row.value("description").toString()]},
                                {"file_hash", statement.value("file_hash")}, {"file_name", "card.pdf"},
                                {"original_path", "/home/sam/Downloads/card.pdf"}});
    }
    const QJsonObject body{{"rows", rows},
                           {"account_kind", statement.value("account_kind")},
                           {"balance_anchors", QJsonArray{QJsonObject{{"account", bills},
                                                                      {"amount", statement.value("closing")},
                                                                      {"date", statement.value("closing_date")},
                                                                      {"file_hash", statement.value("file_hash")}}}}};
    const HttpReply commit = m_engine.post("statement-commit", body);
    ASSERT_EQ(commit.status, 200) << commit.body.toStdString();
    EXPECT_EQ(commit.json().value("added").toInteger(), qint64(card.size()));
    const QJsonObject after = billsAccount(m_engine);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(m_engine.log().contains("closing balance(s) of card or savings statements not applied"))
        << m_engine.log().toStdString();
}

// A kind the engine does not know is refused, and nothing is saved.
TEST_F(StatementImport, AnUnknownKindOfAccountIsRefused)
{
    const QJsonObject row{{"account", bills}, {"date", "2025-09-05"}, {"description", "PUREGYM LTD"},
                          {"amount", -2'499}, {"occurrence", 1}, {"file_hash", QString(64, QLatin1Char('a'))},
                          {"file_name", "ours.csv"}, {"original_path", ""}};
    for (const QJsonValue &kind : {QJsonValue("mortgage"), QJsonValue(3), QJsonValue("")}) {
        const HttpReply reply = m_engine.post("statement-commit", QJsonObject{{"rows", QJsonArray{row}}, {"account_kind", kind}});
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json().value("error").toString(),
                  QStringLiteral("These transactions could not be saved: the statement's kind of account is not "
                                 "readable. Nothing was saved."));
    }
    EXPECT_TRUE(m_engine.state().json().value("transactions").toArray().isEmpty());
}

namespace {

// A generated household's month beside the other accounts that land in its
// Bills account: the partner's current account paying one of the
// household's payees that day and amount, printed alike; the credit card
// paying a shop the debit card paid that day, that amount; the savings
// account taking the monthly save and closing on the day the household's
// account does.
struct HouseholdAccounts {
    std::vector<PrintedPayment> ours;
    std::vector<PrintedPayment> partner;
    std::vector<PrintedPayment> card;
    std::vector<PrintedPayment> savings;
};

HouseholdAccounts householdAccounts(quint32 seed)
{
    const HouseholdMonth month = householdMonth(seed);
    HouseholdAccounts accounts;
    accounts.ours = month.payments;
    const PrintedPayment &shared = month.payments[month.payments.size() / 3];
    accounts.partner = {{shared.day, "", shared.csv, shared.csvType, shared.amount},
                        {2, "", "HALLAM CARE TRUST", "BGC", 140'000},
                        {28, "", "EE LIMITED", "DD", -2'000}};
    std::stable_sort(accounts.partner.begin(), accounts.partner.end(),
                     [](const PrintedPayment &a, const PrintedPayment &b) { return a.day < b.day; });
    accounts.card = month.card;
    const auto shop = std::find_if(month.payments.begin(), month.payments.end(), [](const PrintedPayment &p) {
        return QByteArray(p.csv).endsWith(" CD 4417") && p.amount < 0;
    });
    if (shop != month.payments.end()) {
        const QString name = QString::fromUtf8(shop->csv).chopped(int(qstrlen(" CD 4417")));
        accounts.card.push_back({shop->day, "", keptText(name), "", shop->amount});
    }
    std::stable_sort(accounts.card.begin(), accounts.card.end(),
                     [](const PrintedPayment &a, const PrintedPayment &b) { return a.day < b.day; });
    for (const PrintedPayment &p : month.payments) {
        if (QByteArray(p.csv).startsWith("SAVINGS ACCOUNT"))
            accounts.savings.push_back({p.day, "", "TRANSFER FROM 40121234", "Transfer", -p.amount});
    }
    accounts.savings.push_back({month.payments.back().day, "", "INTEREST", "Interest", 412});
    std::stable_sort(accounts.savings.begin(), accounts.savings.end(),
                     [](const PrintedPayment &a, const PrintedPayment &b) { return a.day < b.day; });
    return accounts;
}

struct AccountsOrder {
    quint32 seed;
    std::vector<int> files; // 0 ours, 1 the partner's, 2 the savings account's, 3 the card's
};

void PrintTo(const AccountsOrder &order, std::ostream *out)
{
    *out << "seed " << order.seed << ' ' << orderName(order.files);
}

std::vector<AccountsOrder> accountsOrders()
{
    std::vector<AccountsOrder> orders;
    for (quint32 seed = 1; seed <= 2; ++seed) {
        for (const std::vector<int> &files : ordersOfFour())
            orders.push_back({seed, files});
    }
    return orders;
}

class ImportGeneratedHouseholdAccounts : public StatementImport,
                                         public ::testing::WithParamInterface<AccountsOrder> {};

} // namespace

// Every payment of the four accounts is stored once and none is lost, in
// every order, and the Bills account's balance is its own account's.
TEST_P(ImportGeneratedHouseholdAccounts, EveryPaymentIsStoredOnceAndTheBalanceIsItsOwn)
{
    const HouseholdAccounts accounts = householdAccounts(GetParam().seed);
    ASSERT_EQ(accounts.card.size(), householdMonth(GetParam().seed).card.size() + 1) << "no card payment to share";
    const StatementFile files[] = {
        {"csv", currentAccountCsv(accounts.ours, "40121234", householdClosing), QStringLiteral("ours.csv")},
        {"csv", currentAccountCsv(accounts.partner, "70345678", partnerClosing), QStringLiteral("partner.csv")},
        {"csv", easyAccessSaverCsv(accounts.savings, savingsClosing), QStringLiteral("saver.csv")},
        {"csv", cardMemberCsv(accounts.card), QStringLiteral("card.csv")}};
    std::vector<StatementFile> ordered;
    for (const int file : GetParam().files)
        ordered.push_back(files[file]);
    const qint64 all = qint64(accounts.ours.size() + accounts.partner.size() + accounts.card.size()
                              + accounts.savings.size());
    EXPECT_EQ(importAll(ordered), std::make_pair(all, qint64(0)));

    std::vector<PrintedPayment> everything;
    for (const auto *payments : {&accounts.ours, &accounts.partner, &accounts.card, &accounts.savings})
        everything.insert(everything.end(), payments->begin(), payments->end());
    EXPECT_EQ(storedDays(m_engine.state().json().value("transactions").toArray()), paymentDays(everything));
    const QJsonObject account = billsAccount(m_engine);
    EXPECT_EQ(account.value("balance").toInteger(), householdClosing);
    EXPECT_EQ(account.value("balance_anchor_amount").toInteger(), householdClosing);
    EXPECT_EQ(importAll(ordered).first, 0);
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportGeneratedHouseholdAccounts, ::testing::ValuesIn(accountsOrders()),
                         [](const auto &info) {
                             return "Seed" + std::to_string(info.param.seed) + orderName(info.param.files);
                         });
