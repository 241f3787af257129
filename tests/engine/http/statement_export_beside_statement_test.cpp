// The joint Bills account's export by day of use beside the partner's
// statement of one of its months, through the engine's routes as the
// application imports them, in both orders: the partner's gym, phone and a
// grocer's payment share a day and an amount with the joint account's, and
// each is stored as its own file printed it. The export's days of use and
// the statement's posting days are never held to one another's exactly, so
// what tells the two accounts apart is what each prints that the other
// lacks, and the running balances an export may print.

#include "engine_process.h"
#include "posting_day_statements.h"
#include "statement_import.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

QDate day(int month, int dayOfMonth)
{
    return QDate(2026, month, dayOfMonth);
}

// A payment the bank takes on its day: a direct debit, a standing order, a
// credit.
DatedPayment onItsDay(QDate date, const char *pdf, const char *type, const char *csv, Pence amount)
{
    return {date, date, QString::fromLatin1(pdf), type, QString::fromLatin1(csv), amount};
}

// A card payment, posted the next working day (Good Friday and Easter
// Monday are no working days in 2026).
DatedPayment byCard(QDate used, const char *shop, Pence amount)
{
    const std::vector<QDate> holidays = {day(4, 3), day(4, 6), day(5, 4), day(5, 25)};
    return {postingDay(used, false, holidays), used, QStringLiteral("CARD PAYMENT TO ") + QLatin1String(shop), "POS",
            QString::fromLatin1(shop), amount};
}

// The joint account's payments from January to `last`: its bills, his gym
// and phone, the nursery, the salary, and the shopping, one amount of it
// (5 March at the grocer's) the same as the partner's that day.
std::vector<DatedPayment> jointMonths(QDate last)
{
    std::vector<DatedPayment> paid;
    static const char *const shops[] = {"TESCO STORES GLENROTHES", "ALDI DUNFERMLINE", "SCOTMID KIRKCALDY",
                                        "STAGECOACH FIFE", "B&M KIRKCALDY"};
    for (int month = 1; month <= 5; ++month) {
        const Pence step = month * 7;
        paid.push_back(onItsDay(day(month, 2), "DIRECT DEBIT TO PUREGYM", "DD", "PUREGYM", -2'499));
        paid.push_back(onItsDay(day(month, 2), "DIRECT DEBIT TO FIFE COUNCIL", "DD", "FIFE COUNCIL", -21'400));
        paid.push_back(onItsDay(day(month, 3), "DIRECT DEBIT TO SKIPTON BS MORTGAGE", "DD", "SKIPTON BS", -68'250));
        paid.push_back(onItsDay(day(month, 9), "DIRECT DEBIT TO EE LIMITED", "DD", "EE LIMITED", -2'200));
        paid.push_back(onItsDay(day(month, 11), "STANDING ORDER TO KIRKCALDY NURSERY", "SO", "KIRKCALDY NURSERY",
                                -42'000));
        paid.push_back(onItsDay(day(month, 20), "DIRECT DEBIT TO OVO ENERGY", "DD", "OVO ENERGY", -13'800 - step));
        paid.push_back(onItsDay(day(month, 26), "BANK CREDIT KINGDOM ENGINEERING", "BGC", "KINGDOM ENGINEERING",
                                265'000));
        for (int i = 0; i < 6; ++i)
            paid.push_back(byCard(day(month, 4 + 4 * i), shops[(month + i) % 5], -(1'180 + 611 * i + step)));
    }
    paid.push_back(byCard(day(3, 5), "SAINSBURYS KIRKCALDY", -4'318));
    std::erase_if(paid, [last](const DatedPayment &p) { return p.used > last; });
    return paid;
}

// The partner's March on her sole account's statement, by posting day:
// her gym and phone the joint account pays for him too, the grocer's, and
// five payments of her own.
std::vector<DatedPayment> partnerMarch()
{
    return {onItsDay(day(3, 2), "DIRECT DEBIT TO PUREGYM", "DD", "PUREGYM", -2'499),
            onItsDay(day(3, 5), "CARD PAYMENT TO SAINSBURYS KIRKCALDY", "POS", "SAINSBURYS KIRKCALDY", -4'318),
            onItsDay(day(3, 9), "DIRECT DEBIT TO EE LIMITED", "DD", "EE LIMITED", -2'200),
            onItsDay(day(3, 10), "CARD PAYMENT TO BOOTS KIRKCALDY", "POS", "BOOTS KIRKCALDY", -1'299),
            onItsDay(day(3, 12), "CARD PAYMENT TO COSTA COFFEE", "POS", "COSTA COFFEE", -395),
            onItsDay(day(3, 16), "CARD PAYMENT TO NEXT KIRKCALDY", "POS", "NEXT KIRKCALDY", -3'600),
            onItsDay(day(3, 26), "BANK CREDIT NHS FIFE", "BGC", "NHS FIFE", 198'000),
            onItsDay(day(3, 27), "CARD PAYMENT TO SHELL GLENROTHES", "POS", "SHELL GLENROTHES", -6'020)};
}

// The export with a running balance after each row, in the order of its
// days of use, opening at `opening`.
QByteArray usedDaysCsvWithBalances(std::vector<DatedPayment> payments, Pence opening)
{
    std::stable_sort(payments.begin(), payments.end(),
                     [](const DatedPayment &a, const DatedPayment &b) { return a.used < b.used; });
    QStringList lines = {QStringLiteral("Date,Account Number,Type,Description,Amount,Balance")};
    Pence balance = opening;
    for (const DatedPayment &p : payments) {
        balance += p.amount;
        lines.append(QStringLiteral("%1,30571946,%2,%3,%4,%5")
                         .arg(QLocale::c().toString(p.used, QStringLiteral("dd MMM yyyy")), QLatin1String(p.csvType),
                              p.csv, QString::number(double(p.amount) / 100, 'f', 2),
                              QString::number(double(balance) / 100, 'f', 2)));
    }
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

StatementFile jointExport(QDate last, bool balances)
{
    return {"csv",
            balances ? usedDaysCsvWithBalances(jointMonths(last), 310'000)
                     : usedDaysCsv(jointMonths(last), true, QStringLiteral("30571946")),
            QStringLiteral("joint-export.csv")};
}

StatementFile partnerStatement(bool numbered)
{
    return {"pdf",
            drawnPdf(postedStatementPdf(partnerMarch(), day(3, 1), day(3, 31), 120'000,
                                        numbered ? QStringLiteral("Sort code 81-47-22 Account number 30588120")
                                                 : QStringLiteral("Classic Account"))),
            QStringLiteral("partner-march.pdf")};
}

struct ExportCase {
    const char *name;
    QDate exportLast;     // the last day of use the export holds
    bool balances;        // the export prints a running balance
    bool partnerNumbered; // her statement prints her number
};

void PrintTo(const ExportCase &c, std::ostream *out)
{
    *out << c.name;
}

const ExportCase exportCases[] = {
    // Exported on 21 March: on the days both cover she paid as many
    // payments the export shares (the gym, the phone, the grocer's) as it
    // lacks, and the export lacks them though it holds every day they
    // could have been used on; the export prints many she lacks.
    {"UnnumberedStatementBesideAnExportToThe20th", day(3, 20), false, false},
    // Exported on 9 March: the days both cover hold only her shared gym
    // and grocer's, but the export's balance on the 8th is far from hers
    // that day, further than any payment near it could move it.
    {"UnnumberedStatementBesideAnExportOfBalancesToThe8th", day(3, 8), true, false},
    {"UnnumberedStatementBesideTheExportOfFiveMonths", day(5, 31), false, false},
    {"NumberedStatementBesideAnExportToThe20th", day(3, 20), false, true},
};

// Each case, and whether the partner's statement is imported first.
class PartnerStatementBesideJointExport : public ::testing::TestWithParam<std::tuple<ExportCase, bool>> {};

} // namespace

// In either order every row of both files is stored as its file printed it
// (each shared payment twice, once for each account), importing either
// again adds nothing, and the Bills balance is the export's closing where
// it prints one, as its commit sent it, never the partner's.
TEST_P(PartnerStatementBesideJointExport, KeepsEveryPaymentOfBothAccounts)
{
    const auto &[c, statementFirst] = GetParam();
    std::vector<StatementFile> files = {jointExport(c.exportLast, c.balances), partnerStatement(c.partnerNumbered)};
    if (statementFirst)
        std::swap(files[0], files[1]);
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    std::vector<std::string> sent;
    std::string expected = "{}";
    for (const StatementFile &file : files) {
        const ImportedFile imported = importStatementFile(engine, file);
        const qsizetype rows = imported.statement.value("rows").toArray().size();
        EXPECT_EQ(imported.counts.value("added").toInteger(), rows) << file.name.toStdString();
        appendRowsAsStored(sent, imported);
        if (file.name == QLatin1String("joint-export.csv") && c.balances)
            expected = balanceFieldsOfClosing(imported);
    }
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent.size(), jointMonths(c.exportLast).size() + partnerMarch().size());
    EXPECT_EQ(storedTransactions(engine), sent);
    EXPECT_EQ(balanceFields(accountRecord(engine)), expected);
    for (const StatementFile &file : files) {
        const ImportedFile again = importStatementFile(engine, file);
        EXPECT_EQ(again.counts.value("added").toInteger(), 0) << file.name.toStdString();
    }
    EXPECT_EQ(storedTransactions(engine), sent);
    EXPECT_EQ(balanceFields(accountRecord(engine)), expected);
}

INSTANTIATE_TEST_SUITE_P(Statements, PartnerStatementBesideJointExport,
                         ::testing::Combine(::testing::ValuesIn(exportCases), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) ? "StatementFirst" : "ExportFirst");
                         });
