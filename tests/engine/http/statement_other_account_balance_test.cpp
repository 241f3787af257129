// A file of another account dropped into the Bills account beside the Bills
// account's own, through the engine's routes as the application imports
// them, in every order: the partner's statement closing the same day, a
// Cash ISA's export, a saver's export as short as the Bills export. Every
// row of every file is stored as its file printed it, and the Bills
// account's balance fields are those its own file's commit gave, field for
// field: never another account's closing, and never none while the Bills
// account's file prints one. And where a few days of the joint Bills
// account's export share most of their payments with the partner's
// statement, each account's payments are stored apart after every file.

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

// A few days of the joint Bills account's export beside the partner's
// September statement, where most of the payments on the days both cover
// are shared: the gym, the phone and the grocer's, or the mobile and a
// coffee, paid from both accounts the same day for the same amount. The
// joint account's September statement, busier than the partner's, is
// dropped too.
DatedPayment paidOn(QDate posted, QDate used, const char *pdf, const char *type, const char *csv, Pence amount)
{
    return {posted, used, QString::fromLatin1(pdf), type, QString::fromLatin1(csv), amount};
}

// A September statement of `paid`, printing no number, or the partner's
// printing hers.
StatementFile septemberStatement(const std::vector<DatedPayment> &paid, Pence opening, const char *accountLine,
                                 const char *name)
{
    return {"pdf",
            drawnPdf(postedStatementPdf(paid, day(2026, 9, 1), day(2026, 9, 30), opening,
                                        QString::fromLatin1(accountLine))),
            QString::fromLatin1(name)};
}

// The joint export by day of use of the payments used from `from` to `to`,
// printing no number.
StatementFile jointExportOfDays(std::vector<DatedPayment> paid, QDate from, QDate to)
{
    std::erase_if(paid, [&](const DatedPayment &p) { return p.used < from || to < p.used; });
    return {"csv", usedDaysCsv(paid, false), QStringLiteral("joint-export.csv")};
}

constexpr Pence jointSeptemberOpening = 120'000;

// The joint account's September: the rent, a shop, the gym, the phone, the
// grocer's and the energy in the first days, the salary and a shop later.
std::vector<DatedPayment> jointSharingTheGymPhoneAndGrocer()
{
    return {paidOn(day(2026, 9, 1), day(2026, 9, 1), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS",
                   -65'000),
            paidOn(day(2026, 9, 2), day(2026, 9, 1), "CARD PAYMENT TO TESCO STORES 3297 ON 01 SEP", "POS",
                   "TESCO STORES 3297", -2'340),
            paidOn(day(2026, 9, 3), day(2026, 9, 3), "DIRECT DEBIT TO FORMFIT", "DD", "FORMFIT", -3'200),
            paidOn(day(2026, 9, 7), day(2026, 9, 7), "DIRECT DEBIT TO LYNX MOBILE", "DD", "LYNX MOBILE", -1'800),
            paidOn(day(2026, 9, 8), day(2026, 9, 8), "CARD PAYMENT TO GRANGE GROCERS", "POS", "GRANGE GROCERS", -1'260),
            paidOn(day(2026, 9, 9), day(2026, 9, 9), "DIRECT DEBIT TO OCTOPUS ENERGY", "DD", "OCTOPUS ENERGY", -10'400),
            paidOn(day(2026, 9, 25), day(2026, 9, 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC",
                   "NORTHGATE ENGINEERING", 215'000),
            paidOn(day(2026, 9, 29), day(2026, 9, 28), "CARD PAYMENT TO BOOTS 1130 ON 28 SEP", "POS", "BOOTS 1130",
                   -1'249)};
}

StatementFile partnerSharingTheGymPhoneAndGrocer()
{
    return septemberStatement({posted(day(2026, 9, 3), "DIRECT DEBIT TO FORMFIT", -3'200),
                               posted(day(2026, 9, 7), "DIRECT DEBIT TO LYNX MOBILE", -1'800),
                               posted(day(2026, 9, 8), "CARD PAYMENT TO GRANGE GROCERS", -1'260),
                               posted(day(2026, 9, 21), "CARD PAYMENT TO PETS AT HOME ON 19 SEP", -1'599),
                               posted(day(2026, 9, 25), "BANK CREDIT HARTLEY NURSING", 180'000)},
                              30'000, "Classic Account", "partner-september.pdf");
}

// The joint account's September with a transfer to the partner's account
// on the 12th, naming its number, and the mobile and a coffee she pays too.
std::vector<DatedPayment> jointPayingThePartner()
{
    return {paidOn(day(2026, 9, 1), day(2026, 9, 1), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS",
                   -65'000),
            paidOn(day(2026, 9, 2), day(2026, 9, 2), "DIRECT DEBIT TO OCTOPUS ENERGY", "DD", "OCTOPUS ENERGY", -10'400),
            paidOn(day(2026, 9, 12), day(2026, 9, 12), "FASTER PAYMENT TO B TREHARNE 30588120", "FPO",
                   "TO B TREHARNE 30588120", -5'000),
            paidOn(day(2026, 9, 14), day(2026, 9, 14), "DIRECT DEBIT TO LYNX MOBILE", "DD", "LYNX MOBILE", -1'400),
            paidOn(day(2026, 9, 16), day(2026, 9, 16), "CARD PAYMENT TO COSTA COFFEE", "POS", "COSTA COFFEE", -320),
            paidOn(day(2026, 9, 22), day(2026, 9, 20), "CARD PAYMENT TO BOOTS 1130 ON 20 SEP", "POS", "BOOTS 1130",
                   -1'249),
            paidOn(day(2026, 9, 25), day(2026, 9, 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC",
                   "NORTHGATE ENGINEERING", 215'000)};
}

StatementFile partnerNumberedSharingTheMobileAndCoffee()
{
    return septemberStatement({posted(day(2026, 9, 2), "DIRECT DEBIT TO BRITISH GAS", -7'650),
                               posted(day(2026, 9, 12), "FASTER PAYMENT FROM J TREHARNE", 5'000),
                               posted(day(2026, 9, 14), "DIRECT DEBIT TO LYNX MOBILE", -1'400),
                               posted(day(2026, 9, 16), "CARD PAYMENT TO COSTA COFFEE", -320),
                               posted(day(2026, 9, 25), "BANK CREDIT HARTLEY NURSING", 180'000)},
                              30'000, "Sort code 81-47-22 Account number 30588120", "partner-september.pdf");
}

// The joint account's September sharing only the mobile and the coffee,
// and its export by posting day with a running balance from the 14th to
// the 16th, closing at £428.80 as its statement does that day. The
// partner's statement that day stands at £700.00.
std::vector<DatedPayment> jointSharingTheMobileAndCoffee()
{
    return {paidOn(day(2026, 9, 1), day(2026, 9, 1), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS",
                   -65'000),
            paidOn(day(2026, 9, 2), day(2026, 9, 2), "DIRECT DEBIT TO OCTOPUS ENERGY", "DD", "OCTOPUS ENERGY", -10'400),
            paidOn(day(2026, 9, 14), day(2026, 9, 14), "DIRECT DEBIT TO LYNX MOBILE", "DD", "LYNX MOBILE", -1'400),
            paidOn(day(2026, 9, 16), day(2026, 9, 16), "CARD PAYMENT TO COSTA COFFEE", "POS", "COSTA COFFEE", -320),
            paidOn(day(2026, 9, 22), day(2026, 9, 20), "CARD PAYMENT TO BOOTS 1130 ON 20 SEP", "POS", "BOOTS 1130",
                   -1'249),
            paidOn(day(2026, 9, 25), day(2026, 9, 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC",
                   "NORTHGATE ENGINEERING", 215'000)};
}

StatementFile jointBalanceExport()
{
    return {"csv",
            "Date posted,Description,Amount,Balance\r\n"
            "14/09/2026,LYNX MOBILE,-14.00,432.00\r\n"
            "16/09/2026,COSTA COFFEE,-3.20,428.80\r\n",
            QStringLiteral("joint-export.csv")};
}

StatementFile partnerAtAnotherBalance()
{
    return septemberStatement({posted(day(2026, 9, 2), "DIRECT DEBIT TO BRITISH GAS", -7'650),
                               posted(day(2026, 9, 14), "DIRECT DEBIT TO LYNX MOBILE", -1'400),
                               posted(day(2026, 9, 16), "CARD PAYMENT TO COSTA COFFEE", -320),
                               posted(day(2026, 9, 25), "BANK CREDIT HARTLEY NURSING", 180'000)},
                              79'370, "Classic Account", "partner-september.pdf");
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

namespace {

// The joint account's September statement, a few days of its export, and
// the partner's September statement.
struct FewDaysCase {
    const char *name;
    std::vector<StatementFile> (*files)();
};

void PrintTo(const FewDaysCase &c, std::ostream *out)
{
    *out << c.name;
}

const FewDaysCase fewDaysCases[] = {
    // The export prints two payments the partner's statement would have
    // to print and does not.
    {"PartnersStatementSharingMostOfAFewDays",
     [] {
         const std::vector<DatedPayment> joint = jointSharingTheGymPhoneAndGrocer();
         return std::vector<StatementFile>{
             septemberStatement(joint, jointSeptemberOpening, "Classic Account", "joint-september.pdf"),
             jointExportOfDays(joint, day(2026, 9, 1), day(2026, 9, 9)), partnerSharingTheGymPhoneAndGrocer()};
     },
    },
    // The export pays the account whose number the statement prints.
    {"PartnersNumberedStatementBesideAnExportPayingIt",
     [] {
         const std::vector<DatedPayment> joint = jointPayingThePartner();
         return std::vector<StatementFile>{
             septemberStatement(joint, jointSeptemberOpening, "Classic Account", "joint-september.pdf"),
             jointExportOfDays(joint, day(2026, 9, 12), day(2026, 9, 16)), partnerNumberedSharingTheMobileAndCoffee()};
     },
    },
    // The export's balance is not the partner's statement's that day.
    {"PartnersStatementBesideAFewDaysOfAnotherBalance",
     [] {
         return std::vector<StatementFile>{septemberStatement(jointSharingTheMobileAndCoffee(), jointSeptemberOpening,
                                                              "Classic Account", "joint-september.pdf"),
                                           jointBalanceExport(), partnerAtAnotherBalance()};
     }},
};

class FewDaysOfTheJointExport : public ::testing::TestWithParam<FewDaysCase> {};

} // namespace

// In every order, after each file: the joint account's payments stored once,
// as its statement prints them once it is in (else as the export does), the
// partner's as her statement does, the shared ones on both sides; the Bills
// balance that of the joint statement's closing, once it is in.
TEST_P(FewDaysOfTheJointExport, EachAccountsPaymentsAreStoredAfterEveryFile)
{
    const std::vector<StatementFile> files = GetParam().files();
    std::vector<int> order = {0, 1, 2};
    do {
        std::string orderText = "order:";
        for (int f : order)
            orderText += " " + files[std::size_t(f)].name.toStdString();
        SCOPED_TRACE(orderText);
        EngineProcess engine;
        ASSERT_TRUE(engine.start()) << engine.log().toStdString();
        std::optional<ImportedFile> imported[3];
        for (int f : order) {
            imported[f] = importStatementFile(engine, files[std::size_t(f)]);
            SCOPED_TRACE("after " + files[std::size_t(f)].name.toStdString());
            std::vector<std::string> expected;
            if (imported[0])
                appendRowsAsStored(expected, *imported[0]);
            else if (imported[1])
                appendRowsAsStored(expected, *imported[1]);
            if (imported[2])
                appendRowsAsStored(expected, *imported[2]);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(storedTransactions(engine), expected);
            if (imported[0]) {
                EXPECT_EQ(balanceFields(accountRecord(engine)), balanceFieldsOfClosing(*imported[0]));
            }
        }
        const std::vector<std::string> stored = storedTransactions(engine);
        for (int f : order) {
            const ImportedFile again = importStatementFile(engine, files[std::size_t(f)]);
            EXPECT_EQ(again.counts.value("added").toInteger(), 0) << files[std::size_t(f)].name.toStdString();
        }
        EXPECT_EQ(storedTransactions(engine), stored);
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Statements, FewDaysOfTheJointExport, ::testing::ValuesIn(fewDaysCases),
                         [](const auto &info) { return std::string(info.param.name); });
