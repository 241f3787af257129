// A file of another account dropped into the Bills account beside the Bills
// account's own, through the engine's routes as the application imports
// them, in every order: the partner's statement closing the same day, a
// Cash ISA's export, a saver's export as short as the Bills export. Every
// row of every file is stored as its file printed it, and the Bills
// account's balance fields are those its own file's commit gave, field for
// field: never another account's closing, and never none while the Bills
// account's file prints one.

#include "engine_process.h"
#include "posting_day_statements.h"
#include "sort_code_statements.h"
#include "statement_import.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

QDate day(int year, int month, int dayOfMonth)
{
    return QDate(year, month, dayOfMonth);
}

DatedPayment posted(QDate date, const char *text, Pence amount)
{
    return {date, date, QString::fromLatin1(text), "DEB", QString::fromLatin1(text), amount};
}

// The joint Bills account's March at a Scottish bank: the household's
// bills, its shopping, its salary, and a transfer to the Cash ISA.
std::vector<DatedPayment> billsMarch()
{
    return {posted(day(2026, 3, 2), "DIRECT DEBIT TO FIFE COUNCIL", -21'400),
            posted(day(2026, 3, 2), "DIRECT DEBIT TO SKIPTON BS MORTGAGE", -68'250),
            posted(day(2026, 3, 3), "DIRECT DEBIT TO OVO ENERGY", -13'800),
            posted(day(2026, 3, 4), "CARD PAYMENT TO TESCO STORES GLENROTHES", -8'742),
            posted(day(2026, 3, 6), "FASTER PAYMENT TO CASH ISA 40216638", -50'000),
            posted(day(2026, 3, 9), "CARD PAYMENT TO ALDI DUNFERMLINE", -6'215),
            posted(day(2026, 3, 11), "STANDING ORDER TO KIRKCALDY NURSERY", -42'000),
            posted(day(2026, 3, 13), "CARD PAYMENT TO SCOTMID KIRKCALDY", -1'860),
            posted(day(2026, 3, 16), "DIRECT DEBIT TO AVIVA INSURANCE", -3'912),
            posted(day(2026, 3, 18), "CARD PAYMENT TO TESCO STORES GLENROTHES", -9'104),
            posted(day(2026, 3, 23), "CARD PAYMENT TO STAGECOACH FIFE", -1'250),
            posted(day(2026, 3, 25), "BANK CREDIT KINGDOM ENGINEERING", 265'000),
            posted(day(2026, 3, 27), "CARD PAYMENT TO ALDI DUNFERMLINE", -5'533),
            posted(day(2026, 3, 30), "DIRECT DEBIT TO VIRGIN MEDIA", -5'400)};
}

// The partner's sole account's March at the same bank: her first `rows`
// payments of the month.
std::vector<DatedPayment> partnerMarch(std::size_t rows)
{
    std::vector<DatedPayment> paid = {
        posted(day(2026, 3, 2), "DIRECT DEBIT TO PUREGYM", -2'499),
        posted(day(2026, 3, 5), "CARD PAYMENT TO SAINSBURYS KIRKCALDY", -4'318),
        posted(day(2026, 3, 9), "DIRECT DEBIT TO EE LIMITED", -2'200),
        posted(day(2026, 3, 10), "CARD PAYMENT TO BOOTS KIRKCALDY", -1'299),
        posted(day(2026, 3, 12), "CARD PAYMENT TO COSTA COFFEE", -395),
        posted(day(2026, 3, 16), "CARD PAYMENT TO NEXT KIRKCALDY", -3'600),
        posted(day(2026, 3, 17), "CARD PAYMENT TO PRIMARK", -2'350),
        posted(day(2026, 3, 19), "CARD PAYMENT TO SAINSBURYS KIRKCALDY", -5'126),
        posted(day(2026, 3, 20), "CARD PAYMENT TO ASDA", -3'999),
        posted(day(2026, 3, 24), "CARD PAYMENT TO WATERSTONES", -1'499),
        posted(day(2026, 3, 26), "BANK CREDIT NHS FIFE", 198'000),
        posted(day(2026, 3, 27), "CARD PAYMENT TO SHELL GLENROTHES", -6'020),
        posted(day(2026, 3, 30), "STANDING ORDER TO R MCKAY", -20'000),
        posted(day(2026, 3, 31), "CARD PAYMENT TO GREGGS", -445)};
    paid.resize(std::min(rows, paid.size()));
    return paid;
}

// The statement of March closing at `closing`.
QByteArray marchStatement(const std::vector<DatedPayment> &paid, Pence closing, const char *accountLine)
{
    const Pence opening = closing - std::accumulate(paid.begin(), paid.end(), Pence(0),
                                                    [](Pence sum, const DatedPayment &p) { return sum + p.amount; });
    return drawnPdf(postedStatementPdf(paid, day(2026, 3, 1), day(2026, 3, 31), opening,
                                       QString::fromLatin1(accountLine)));
}

constexpr Pence billsMarchClosing = 412'675;
constexpr Pence partnerMarchClosing = 292'675;
const char *const billsNumber = "Sort code 81-47-22 Account number 30571946";

StatementFile billsStatement()
{
    return {"pdf", marchStatement(billsMarch(), billsMarchClosing, billsNumber), QStringLiteral("joint-march.pdf")};
}

StatementFile partnerStatement(std::size_t rows, bool numbered)
{
    return {"pdf",
            marchStatement(partnerMarch(rows), partnerMarchClosing,
                           numbered ? "Sort code 81-47-22 Account number 30588120" : "Classic Account"),
            QStringLiteral("partner-march.pdf")};
}

// The Cash ISA's export of its year under a title line naming its number
// (and the product, or only its holder): a transfer in from the Bills
// account each month and the interest each quarter, closing on 31 March,
// after the Bills statement's last payment, at £12,384.05.
StatementFile isaExport(const QString &title)
{
    QStringList lines = {title, QString(),
                         QStringLiteral("Date,Description,Paid out,Paid in,Balance")};
    Pence balance = 1'238'405;
    struct Line {
        QDate date;
        const char *text;
        Pence amount;
    };
    std::vector<Line> rows;
    for (int month = 0; month < 12; ++month)
        rows.push_back({day(2025, 4, 6).addMonths(month), "TRANSFER FROM 30571946", 50'000});
    for (const QDate quarterEnd : {day(2025, 6, 30), day(2025, 9, 30), day(2025, 12, 31), day(2026, 3, 31)})
        rows.push_back({quarterEnd, "INTEREST", 4'211});
    std::stable_sort(rows.begin(), rows.end(), [](const Line &a, const Line &b) { return a.date < b.date; });
    for (const Line &row : rows)
        balance -= row.amount;
    for (const Line &row : rows) {
        balance += row.amount;
        lines.append(QStringLiteral("%1,%2,,%3,%4")
                         .arg(row.date.toString(QStringLiteral("dd/MM/yyyy")), QLatin1String(row.text),
                              QString::number(double(row.amount) / 100, 'f', 2),
                              QString::number(double(balance) / 100, 'f', 2)));
    }
    return {"csv", lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", QStringLiteral("cash-isa.csv")};
}

// The Christmas set: the Bills export of two rows, printing no number, one
// of them paying the saver; the saver's export of two rows, printing its
// number, closing after the Bills export at £3,353.96.
StatementFile billsChristmasExport()
{
    return {"csv",
            "Date,Description,Amount,Balance\r\n"
            "22/12/2025,TO SAVER 88214411,-200.00,642.10\r\n"
            "24/12/2025,CARD PAYMENT TESCO STORES 3297,-45.12,596.98\r\n",
            QStringLiteral("bills-christmas.csv")};
}

StatementFile saverChristmasExport()
{
    return {"csv",
            sortCodeColumnsCsv({{day(2025, 12, 22), "FPI", "J SMITH BILLS", 20'000},
                                {day(2025, 12, 31), "INT", "INTEREST", 1'396}},
                               QStringLiteral("77-31-09"), QStringLiteral("88214411"), 335'396),
            QStringLiteral("saver-christmas.csv")};
}

struct BalanceCase {
    const char *name;
    std::vector<StatementFile> (*files)(); // the Bills account's first
    bool billsSetsTheBalance;               // else nothing does
};

void PrintTo(const BalanceCase &c, std::ostream *out)
{
    *out << c.name;
}

const BalanceCase balanceCases[] = {
    // The partner's statement of fewer payments, printing her number or
    // none, closes the same day on another balance.
    {"PartnersNumberedStatementOfTheSameDay",
     [] { return std::vector<StatementFile>{billsStatement(), partnerStatement(10, true)}; }, true},
    {"PartnersUnnumberedStatementOfTheSameDay",
     [] { return std::vector<StatementFile>{billsStatement(), partnerStatement(10, false)}; }, true},
    // As many payments on each side: the joint account pays more of the
    // household's bills by direct debit and standing order (the council,
    // the mortgage, the energy, the nursery, the insurance, the broadband
    // against the gym, the phone and a transfer), so its closing is the
    // balance, in either order.
    {"PartnersStatementOfAsManyPayments",
     [] { return std::vector<StatementFile>{billsStatement(), partnerStatement(14, true)}; }, true},
    {"PartnersUnnumberedStatementOfAsManyPayments",
     [] { return std::vector<StatementFile>{billsStatement(), partnerStatement(14, false)}; }, true},
    // The ISA's export prints more rows than the Bills statement, which
    // names its number as the ISA's: whether or not its title names the
    // product, it is never the Bills account.
    {"CashIsaExportTitledAsOne",
     [] { return std::vector<StatementFile>{billsStatement(), isaExport(QStringLiteral("Cash ISA \u2013 Account 40216638"))}; },
     true},
    {"CashIsaExportNamedOnlyByTheBillsTransfer",
     [] { return std::vector<StatementFile>{billsStatement(), isaExport(QStringLiteral("R McKay \u2013 Account 40216638"))}; },
     true},
    // Two rows a side: the Bills row names the saver's number as a saver's.
    {"SaverExportOfAsManyRows",
     [] { return std::vector<StatementFile>{billsChristmasExport(), saverChristmasExport()}; }, true},
};

class OtherAccountBeside : public ::testing::TestWithParam<BalanceCase> {};

} // namespace

// In every order: each file's rows are stored as it printed them, each
// file imported again adds nothing, and the Bills account's balance fields
// are those of its own file's closing as its commit sent it, or none.
TEST_P(OtherAccountBeside, NeverSetsTheBillsBalanceInAnyOrder)
{
    const std::vector<StatementFile> files = GetParam().files();
    std::vector<int> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    do {
        std::string orderText = "order:";
        for (int f : order)
            orderText += " " + files[std::size_t(f)].name.toStdString();
        SCOPED_TRACE(orderText);
        EngineProcess engine;
        ASSERT_TRUE(engine.start()) << engine.log().toStdString();
        std::vector<std::string> sent;
        std::string expected = "{}";
        for (int f : order) {
            const ImportedFile imported = importStatementFile(engine, files[std::size_t(f)]);
            EXPECT_EQ(imported.counts.value("added").toInteger(), imported.statement.value("rows").toArray().size());
            appendRowsAsStored(sent, imported);
            if (f == 0 && GetParam().billsSetsTheBalance)
                expected = balanceFieldsOfClosing(imported);
        }
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(storedTransactions(engine), sent);
        EXPECT_EQ(balanceFields(accountRecord(engine)), expected);
        for (int f : order) {
            const ImportedFile again = importStatementFile(engine, files[std::size_t(f)]);
            EXPECT_EQ(again.counts.value("added").toInteger(), 0) << files[std::size_t(f)].name.toStdString();
        }
        EXPECT_EQ(storedTransactions(engine), sent);
        EXPECT_EQ(balanceFields(accountRecord(engine)), expected);
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Statements, OtherAccountBeside, ::testing::ValuesIn(balanceCases),
                         [](const auto &info) { return std::string(info.param.name); });
