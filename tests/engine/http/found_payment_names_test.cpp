// The names regular payments are found under, through the engine's routes:
// three months of a statement read by `pdf` or `csv` and committed, then
// `discover-plan`. Each layout prints payees the way its bank does, with
// towns, references, foreign amounts and type columns around them.

#include "drawn_pdf.h"
#include "statement_routes.h"
#include "type_line_statements.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr qint64 bills = 1; // the seeded Bills account
constexpr int year = 2025;
constexpr int firstMonth = 9;
constexpr int months = 3;
constexpr Pence opening = 250'000;

enum class Layout {
    Pdf,            // Date | Description | Money out | Money in | Balance
    PdfTypeColumn,  // Date | Description | Type | Money out | Money in | Balance
    PdfEntryLines,  // as Pdf, each entry on three lines: its type, the payee with the amount, a reference
    StarlingCsv,    // Date, Counter Party, Reference, Type, Amount (GBP), Balance (GBP), …
    HeaderlessCsv,  // date, description, signed amount
};

// One payment made every month. In `text`, "%1" is the day stamp the line
// prints ("03 SEP"), "%2" the month's exchange rate and "%3" the month
// ("SEP").
struct MonthlyPayment {
    int day;
    const char *text;   // the description, or a CSV's counter party
    const char *detail; // a CSV's reference, a PDF's type column or type line
    Pence amount;
    const char *reference = ""; // the line under the payee's, in PdfEntryLines
};

const char *const rates[months] = {"0.7769", "0.7801", "0.7744"};

QDate paymentDate(const MonthlyPayment &payment, int month)
{
    return QDate(year, month, payment.day);
}

QString printed(const MonthlyPayment &payment, int month)
{
    const QString stamp = QLocale::c().toString(paymentDate(payment, month), QStringLiteral("dd MMM")).toUpper();
    return QString::fromUtf8(payment.text)
        .replace(QLatin1String("%1"), stamp)
        .replace(QLatin1String("%2"), QLatin1String(rates[month - firstMonth]))
        .replace(QLatin1String("%3"), stamp.right(3));
}

// Wide enough for a card line abroad on one line.
constexpr double dateX = 25;
constexpr double detailsX = 65;
constexpr double typeX = 330;
constexpr double outX = 485;
constexpr double inX = 535;
constexpr double balanceX = 585;

std::vector<PageLayout> monthPdf(const std::vector<MonthlyPayment> &payments, int month, bool typeColumn, Pence *balance,
                                 bool entryLines = false)
{
    std::vector<CellLayout> header = {{dateX, "Date"}, {detailsX, "Description"}};
    if (typeColumn)
        header.push_back({typeX, "Type"});
    header.insert(header.end(), {{outX, "Money out", true}, {inX, "Money in", true}, {balanceX, "Balance", true}});
    PageLayout page = {
        {40, {{dateX, "Your account statement"}}},
        {150, header},
        {165, {{detailsX, "Balance brought forward"}, {balanceX, keptText(typeLineMoney(*balance)), true}}},
    };
    double y = 180;
    for (const MonthlyPayment &p : payments) {
        *balance += p.amount;
        if (entryLines) {
            // The date and the type on the first line, the payee and the
            // amount on the second, the payer's reference under it.
            page.push_back({y, {{dateX, keptText(QLocale::c().toString(paymentDate(p, month), QStringLiteral("dd MMM")))},
                                {detailsX, p.detail}}});
            page.push_back({y + 12, {{detailsX, keptText(printed(p, month))},
                                     {p.amount < 0 ? outX : inX, keptText(typeLineMoney(p.amount)), true},
                                     {balanceX, keptText(typeLineMoney(*balance)), true}}});
            if (*p.reference)
                page.push_back({y + 24, {{detailsX, p.reference}}});
            y += 39;
            continue;
        }
        std::vector<CellLayout> cells = {
            {dateX, keptText(QLocale::c().toString(paymentDate(p, month), QStringLiteral("dd MMM")))},
            {detailsX, keptText(printed(p, month))}};
        if (typeColumn)
            cells.push_back({typeX, p.detail});
        cells.push_back({p.amount < 0 ? outX : inX, keptText(typeLineMoney(p.amount)), true});
        cells.push_back({balanceX, keptText(typeLineMoney(*balance)), true});
        page.push_back({y, cells});
        y += 15;
    }
    page.push_back({y, {{detailsX, "Balance carried forward"}, {balanceX, keptText(typeLineMoney(*balance)), true}}});
    return {page};
}

QString pounds(Pence amount)
{
    return QString::number(double(amount) / 100, 'f', 2);
}

QByteArray exportCsv(const std::vector<MonthlyPayment> &payments, Layout layout)
{
    QStringList lines;
    if (layout == Layout::StarlingCsv)
        lines.append(QStringLiteral("Date,Counter Party,Reference,Type,Amount (GBP),Balance (GBP),Spending Category,Notes"));
    Pence balance = opening;
    for (int month = firstMonth; month < firstMonth + months; ++month) {
        for (const MonthlyPayment &p : payments) {
            balance += p.amount;
            const QString date = paymentDate(p, month).toString(QStringLiteral("dd/MM/yyyy"));
            if (layout == Layout::StarlingCsv) {
                lines.append(QStringList{date, printed(p, month), QString::fromUtf8(p.detail),
                                         p.amount < 0 ? QStringLiteral("ONLINE PAYMENT") : QStringLiteral("FASTER PAYMENT"),
                                         pounds(p.amount), pounds(balance), QStringLiteral("BILLS"), QString()}
                                 .join(QLatin1Char(',')));
            } else {
                lines.append(QStringList{date, QLatin1Char('"') + printed(p, month) + QLatin1Char('"'), pounds(p.amount)}
                                 .join(QLatin1Char(',')));
            }
        }
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

struct NamesCase {
    const char *name;
    Layout layout;
    std::vector<MonthlyPayment> payments; // in date order
    std::vector<std::string> found;
};

void PrintTo(const NamesCase &c, std::ostream *out)
{
    *out << c.name;
}

class FoundPaymentNames : public ::testing::TestWithParam<NamesCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }

    EngineProcess m_engine;
};

TEST_P(FoundPaymentNames, AreThePayeesTheStatementsName)
{
    const NamesCase &c = GetParam();
    if (c.layout == Layout::Pdf || c.layout == Layout::PdfTypeColumn || c.layout == Layout::PdfEntryLines) {
        Pence balance = opening;
        for (int month = firstMonth; month < firstMonth + months; ++month) {
            const QByteArray pdf = drawnPdf(monthPdf(c.payments, month, c.layout == Layout::PdfTypeColumn, &balance,
                                                     c.layout == Layout::PdfEntryLines));
            importStatementFile(m_engine, {"pdf", pdf, QStringLiteral("statement-%1.pdf").arg(month)}, bills);
        }
    } else {
        importStatementFile(m_engine, {"csv", exportCsv(c.payments, c.layout), QStringLiteral("export.csv")}, bills);
    }
    EXPECT_EQ(discoveredCandidates(m_engine, bills), c.found);
}

const NamesCase namesCases[] = {
    // A town inside a payee's name stays; the town of a card's use goes.
    // A payee named by a digit or by a letter and a digit is found.
    {"DirectDebitsAndCardsInAnExport",
     Layout::HeaderlessCsv,
     {{1, "DD ROYAL LONDON RL00331290", "", -3'150},
      {4, "DIRECT DEBIT PAYMENT TO O2 REF O2-12733019", "", -2'000},
      {6, "CARD PAYMENT TO TRANSPORT FOR LONDON ON %1", "", -16'000},
      {9, "CARD PAYMENT TO PUREGYM LEEDS ON %1", "", -2'499},
      {14, "DIRECT DEBIT PAYMENT TO 3 REF 5521907", "", -1'200}},
     {"bill Transport For London 16000 monthly x3", "bill Royal London 3150 monthly x3",
      "bill Puregym 2499 monthly x3", "bill O2 2000 monthly x3", "bill 3 1200 monthly x3"}},
    {"DirectDebitsAndCardsInAPdf",
     Layout::Pdf,
     {{1, "DD ROYAL LONDON RL00331290", "", -3'150},
      {4, "DIRECT DEBIT PAYMENT TO O2 REF O2-12733019", "", -2'000},
      {7, "JOHN LEWIS MILTON KEYNES GB", "", -4'500}},
     {"bill John Lewis 4500 monthly x3",
      "bill Royal London 3150 monthly x3", "bill O2 2000 monthly x3"}},
    // The foreign amount, its currency and the rate are printed after the
    // payee and the town of use; a payee's own word "RATE" stays.
    {"CardPaymentsAbroadInAPdf",
     Layout::Pdf,
     {{3, "CARD PAYMENT TO MEDIUM.COM SAN FRANCISCO 5.00 USD RATE %2 ON %1", "", -389},
      {8, "CARD PAYMENT TO SPOTIFY STOCKHOLM 119.00 SEK RATE %2 ON %1", "", -1'011},
      {12, "LOW RATE LOANS DUBLIN 12.00 EUR @ %2", "", -1'035}},
     {"bill Low Rate Loans 1035 monthly x3", "bill Spotify 1011 monthly x3", "bill Medium.com 389 monthly x3"}},
    // An app bank's counter party, then the card line in its reference.
    {"AppBankExport",
     Layout::StarlingCsv,
     {{5, "Netflix", "NETFLIX.COM AMSTERDAM NLD", -1'099},
      {18, "EE", "EE LIMITED 7712345678", -2'000},
      {25, "West Herts Hospitals NHS", "SALARY", 215'000}},
     {"income West Herts Hospitals NHS 215000 monthly x3", "bill EE 2000 monthly x3",
      "bill Netflix 1099 monthly x3"}},
    // The payment type printed in a column after the details.
    {"TypeColumnAfterTheDetails",
     Layout::PdfTypeColumn,
     {{1, "ROYAL LONDON", "Direct debit", -3'150},
      {9, "PUREGYM LEEDS", "Visa purchase", -2'499},
      {25, "West Herts Hospitals NHS", "Bank credit", 215'000}},
     {"income West Herts Hospitals NHS 215000 monthly x3", "bill Royal London 3150 monthly x3",
      "bill Puregym 2499 monthly x3"}},
    // The pay word and the month an employer prints after its name; the
    // reference a payer writes on a line under the payee's.
    {"PayWordsAndReferenceLinesInAPdf",
     Layout::PdfEntryLines,
     {{5, "LISBURN ROAD LETTINGS", "Standing Order", -75'000, "RENT RAVENHILL"},
      {12, "HOLMEBRIDGE HOMES", "Standing Order", -2'000, "FLAT 4B SERVICE CHARGE"},
      {25, "HALLAM ENGINEERING LTD SALARY %3", "Automated Credit", 285'000},
      {27, "NORTHERN CARE TRUST PAY %3", "Automated Credit", 96'000}},
     {"income Hallam Engineering 285000 monthly x3", "income Northern Care Trust 96000 monthly x3",
      "bill Lisburn Road Lettings 75000 monthly x3", "bill Holmebridge Homes 2000 monthly x3"}},
    {"PayWordsInAnExport",
     Layout::HeaderlessCsv,
     {{25, "HALLAM ENGINEERING LTD SALARY %3", "", 285'000},
      {26, "ACME LOGISTICS NOV WAGES", "", 150'000},
      {27, "NORTHERN CARE TRUST PAY %3", "", 96'000}},
     {"income Hallam Engineering 285000 monthly x3", "income Acme Logistics 150000 monthly x3",
      "income Northern Care Trust 96000 monthly x3"}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, FoundPaymentNames, ::testing::ValuesIn(namesCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- One payee's months from several files -------------------------------------------

// Two payees of one town, each paid £168.00 on its day every month: the
// bank's PDFs of September and November word each line in full ("DIRECT
// DEBIT TO HOLMEBRIDGE BOROUGH COUNCIL REF CT 30561234"), its CSV export of
// October prints the payee alone.
const MonthlyPayment townPayments[] = {
    {1, "DIRECT DEBIT TO HOLMEBRIDGE BOROUGH COUNCIL REF CT 30561234", "HOLMEBRIDGE BOROUGH COUNCIL", -16'800},
    {3, "DIRECT DEBIT TO HOLMEBRIDGE LEISURE REF 99887766", "HOLMEBRIDGE LEISURE", -16'800},
};

class OnePayeeAcrossFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }

    EngineProcess m_engine;
};

QString fileHashOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Each payee's three months are one monthly bill, whichever file each
// month came from; the two payees, sharing their town's word, day apart
// and amount alike, stay two. Every payment is stored as printed.
TEST_F(OnePayeeAcrossFiles, IsOneMonthlyBill)
{
    const std::vector<MonthlyPayment> payments(std::begin(townPayments), std::end(townPayments));
    Pence balance = opening;
    const QByteArray september = drawnPdf(monthPdf(payments, 9, false, &balance));
    const ImportedFile first = importStatementFile(m_engine, {"pdf", september, QStringLiteral("september.pdf")}, bills);
    // The PDF prints days and months only: the export is of the year the
    // engine gave them.
    const QJsonArray firstRows = first.statement.value("rows").toArray();
    ASSERT_FALSE(firstRows.isEmpty());
    const int printedYear = QDate::fromString(firstRows.first().toObject().value("date").toString(), Qt::ISODate).year();
    const auto dated = [printedYear](const MonthlyPayment &p, int month) { return QDate(printedYear, month, p.day); };
    QStringList october;
    for (const MonthlyPayment &p : payments) {
        balance += p.amount;
        october.append(QStringLiteral("%1,%2,%3").arg(dated(p, 10).toString(QStringLiteral("dd/MM/yyyy")),
                                                      QString::fromUtf8(p.detail), pounds(p.amount)));
    }
    const QByteArray octoberCsv = october.join(QLatin1Char('\n')).toUtf8() + '\n';
    const QByteArray november = drawnPdf(monthPdf(payments, 11, false, &balance));
    importStatementFile(m_engine, {"csv", octoberCsv, QStringLiteral("october.csv")}, bills);
    importStatementFile(m_engine, {"pdf", november, QStringLiteral("november.pdf")}, bills);

    EXPECT_EQ(discoveredCandidates(m_engine, bills),
              (std::vector<std::string>{"bill Holmebridge Borough Council 16800 monthly x3",
                                        "bill Holmebridge Leisure 16800 monthly x3"}));

    QJsonArray expected;
    qint64 id = 0;
    for (const auto &[month, bytes, csv] : {std::tuple{9, september, false}, std::tuple{10, octoberCsv, true},
                                            std::tuple{11, november, false}}) {
        for (const MonthlyPayment &p : payments) {
            expected.append(QJsonObject{{"id", ++id},
                                        {"date", dated(p, month).toString(Qt::ISODate)},
                                        {"description", QString::fromUtf8(csv ? p.detail : p.text)},
                                        {"amount", p.amount},
                                        {"account", bills},
                                        {"file_hash", fileHashOf(bytes)}});
        }
    }
    const QJsonArray stored = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(stored, expected) << QJsonDocument(stored).toJson().toStdString();
}

} // namespace
