// Importing statement files as the application does, through the engine's
// routes: each file read by `pdf` or `csv`, its rows committed with their
// repeat numbers, then the regular payments found in what was saved.

#include "engine_process.h"

#include "../statements/drawn_pdf.h"
#include "../statements/reference_line_statements.h"
#include "../statements/type_column_statements.h"
#include "../statements/type_line_statements.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr qint64 bills = 1; // the seeded Bills account

struct StatementFile {
    const char *endpoint;
    QByteArray bytes;
    QString name;
};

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
    QJsonObject import(const StatementFile &file) const
    {
        const HttpReply read = m_engine.post(file.endpoint, QJsonObject{{"file", QString::fromLatin1(file.bytes.toBase64())}});
        EXPECT_EQ(read.status, 200) << read.body.toStdString();
        const QJsonObject statement = read.json();
        QHash<QString, int> seen;
        QJsonArray rows;
        for (const QJsonValue &value : statement.value("rows").toArray()) {
            const QJsonObject row = value.toObject();
            EXPECT_TRUE(row.contains("date") && row.contains("amount")) << file.name.toStdString();
            const QString key = row.value("date").toString() + '|' + row.value("description").toString() + '|'
                + QString::number(row.value("amount").toInteger());
            rows.append(QJsonObject{{"account", bills},
                                    {"date", row.value("date")},
                                    {"description", row.value("description")},
                                    {"amount", row.value("amount")},
                                    {"occurrence", ++seen[key]},
                                    {"file_hash", statement.value("file_hash")},
                                    {"file_name", file.name},
                                    {"original_path", QString("/home/sam/Downloads/" + file.name)}});
        }
        const HttpReply commit = m_engine.post("statement-commit", QJsonObject{{"rows", rows}});
        EXPECT_EQ(commit.status, 200) << commit.body.toStdString();
        return commit.json();
    }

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
    std::vector<std::string> discovered() const
    {
        const HttpReply reply = m_engine.post("discover-plan", QJsonObject{{"account", bills}});
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        std::vector<std::string> found;
        for (const QJsonValue &value : reply.json().value("candidates").toArray()) {
            const QJsonObject candidate = value.toObject();
            found.push_back(candidate.value("kind").toString().toStdString() + ' '
                            + candidate.value("name").toString().toStdString() + ' '
                            + std::to_string(candidate.value("amount").toInteger()) + ' '
                            + candidate.value("frequency").toString().toStdString() + " x"
                            + std::to_string(candidate.value("count").toInteger()));
        }
        return found;
    }

    EngineProcess m_engine;
};

qint64 typeLineRowCount()
{
    qint64 count = 0;
    for (int month = typeLineFirstMonth; month < typeLineFirstMonth + 3; ++month)
        count += qint64(typeLineEntries(month).size());
    return count;
}

struct FormatOrder {
    const char *name;
    const char *first;
    const char *second;
};

void PrintTo(const FormatOrder &order, std::ostream *out)
{
    *out << order.name;
}

class ImportBothFormats : public StatementImport, public ::testing::WithParamInterface<FormatOrder> {};

} // namespace

// The PDF statements and the CSV export of the same days hold the same
// payments under other descriptions: the second format adds nothing, and
// the stored history is the first one's, field for field.
TEST_P(ImportBothFormats, TheSecondFormatAddsNothing)
{
    const qint64 rows = typeLineRowCount();
    EXPECT_EQ(importAll(typeLineFiles(GetParam().first)), std::make_pair(rows, qint64(0)));
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(importAll(typeLineFiles(GetParam().second)), std::make_pair(qint64(0), rows));
    const QJsonObject after = m_engine.state().json();
    EXPECT_EQ(after.value("transactions").toArray(), before);
    // All four files are listed as saved statements.
    EXPECT_EQ(after.value("statements").toArray().size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportBothFormats,
                         ::testing::Values(FormatOrder{"PdfThenCsv", "pdf", "csv"},
                                           FormatOrder{"CsvThenPdf", "csv", "pdf"}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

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
                         "bill J Harris Lettings Flat Rent 65000 monthly x3",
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

// A big bank's PDFs open each description with the payment's whole type
// phrase and wrap its reference and mandate number onto the line below the
// amount. The payments are found as in any layout, each named by its payee
// alone: no type phrase, reference, mandate, card, town or pay word.
TEST_F(StatementImport, NamesPaymentsFoundInALayoutWithWrappedReferences)
{
    std::vector<StatementFile> files;
    qint64 rows = 0;
    for (int month = referenceLineFirstMonth; month < referenceLineFirstMonth + 3; ++month) {
        files.push_back({"pdf", drawnPdf(referenceLineStatement(month)), QStringLiteral("statement-%1.pdf").arg(month)});
        rows += qint64(referenceLineEntries(month).size());
    }
    EXPECT_EQ(importAll(files), std::make_pair(rows, qint64(0)));
    EXPECT_EQ(discovered(), (std::vector<std::string>{
                                "income Acme Logistics 215000 monthly x3",
                                "bill J Harris Lettings 65000 monthly x3",
                                "bill Leeds City Council 15800 monthly x3",
                                "bill Octopus Energy 10400 monthly x3",
                                "bill Virgin Media 3500 monthly x3",
                                "bill D Chapman 2500 monthly x3",
                                "bill Spotify 1199 monthly x3",
                            }));
}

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

// A preamble, every cell quoted, "£" amounts and "21 Sep 2025" dates.
QByteArray nationwideCsv(const std::vector<PrintedPayment> &payments)
{
    QStringList lines = {QStringLiteral("\"Account Name:\",\"FlexAccount ****12345\""), QString(),
                         QStringLiteral("\"Date\",\"Transaction type\",\"Description\",\"Paid out\",\"Paid in\",\"Balance\"")};
    Pence balance = bankOpening;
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
};

struct BankOrder {
    const BankLayout *bank;
    bool pdfFirst;
};

void PrintTo(const BankOrder &order, std::ostream *out)
{
    *out << order.bank->name << (order.pdfFirst ? " pdf first" : " csv first");
}

class ImportBankFormats : public StatementImport, public ::testing::WithParamInterface<BankOrder> {};

std::vector<BankOrder> bankOrders()
{
    std::vector<BankOrder> orders;
    for (const BankLayout &bank : bankLayouts) {
        orders.push_back({&bank, true});
        orders.push_back({&bank, false});
    }
    return orders;
}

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

} // namespace

// The same account's PDF statement and CSV export hold the same payments
// under other descriptions: whichever comes second adds nothing, and the
// stored history is the first one's, field for field.
TEST_P(ImportBankFormats, TheSecondFormatAddsNothing)
{
    const BankLayout &bank = *GetParam().bank;
    const StatementFile pdf{"pdf", drawnPdf(bankPdf(bank.payments)), QStringLiteral("statement.pdf")};
    const StatementFile csv{"csv", bank.csv(bank.payments), QStringLiteral("export.csv")};
    const StatementFile &first = GetParam().pdfFirst ? pdf : csv;
    const StatementFile &second = GetParam().pdfFirst ? csv : pdf;
    const qint64 rows = qint64(bank.payments.size());
    EXPECT_EQ(importAll({first}), std::make_pair(rows, qint64(0)));
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(importAll({second}), std::make_pair(qint64(0), rows));
    EXPECT_EQ(m_engine.state().json().value("transactions").toArray(), before);
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportBankFormats, ::testing::ValuesIn(bankOrders()),
                         [](const auto &info) {
                             return std::string(info.param.bank->name) + (info.param.pdfFirst ? "PdfFirst" : "CsvFirst");
                         });
// Three months in the layout with a payment type column in words, several
// entries to a date: every row is saved and the eleven regular payments are
// found among the everyday spending.
TEST_F(StatementImport, TypeColumnStatementsGiveEveryRegularPayment)
{
    std::vector<StatementFile> files;
    qint64 rows = 0;
    for (int month = typeLineFirstMonth; month < typeLineFirstMonth + 3; ++month) {
        files.push_back({"pdf", drawnPdf(typeColumnStatement(month)), QStringLiteral("classic-%1.pdf").arg(month)});
        rows += qint64(typeColumnEntries(month).size());
    }
    EXPECT_EQ(importAll(files), std::make_pair(rows, qint64(0)));

    const HttpReply reply = m_engine.post("discover-plan", QJsonObject{{"account", bills}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const std::vector<std::string> payees = {"Northgate", "Harris", "Save", "Leeds", "Octopus", "Line",
                                             "Yorkshire", "Virgin", "Puregym", "Ee", "Spotify", "Netflix"};
    std::vector<FoundCandidate> found;
    for (const QJsonValue &value : reply.json().value("candidates").toArray()) {
        const QJsonObject candidate = value.toObject();
        const QString name = candidate.value("name").toString();
        std::string payee = name.toStdString();
        for (const std::string &word : payees) {
            if (name.startsWith(QString::fromStdString(word), Qt::CaseInsensitive)
                || name.contains(QLatin1Char(' ') + QString::fromStdString(word), Qt::CaseInsensitive))
                payee = word;
        }
        found.push_back({candidate.value("kind").toString().toStdString(), candidate.value("amount").toInteger(),
                         candidate.value("frequency").toString().toStdString(), candidate.value("count").toInteger(),
                         payee});
    }
    EXPECT_EQ(found, (std::vector<FoundCandidate>{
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
                     }));
}
