// Another account's files beside the Bills account's, imported through the
// engine's routes as the application does, in every order: every payment
// of both accounts is stored as its file printed it, each statement keeps
// the account ending and kind the application sent with it, and only the
// Bills account's own files set its balance.

#include "engine_process.h"
#include "posting_day_statements.h"
#include "sort_code_statements.h"
#include "statement_import.h"
#include "statements/file_hash.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What the application sent for a file: each row as stored, and the
// statement's account fields as its commit body gave them.
struct Sent {
    std::vector<std::string> rows;
    std::vector<std::string> statements;
};

std::string statementFields(const ImportedFile &imported)
{
    const QJsonObject &read = imported.statement;
    QJsonObject fields{{"file_hash", read.value("file_hash")}};
    for (const char *key : {"account_ending", "account_kind"}) {
        if (read.value(key).isString())
            fields.insert(key, read.value(key));
    }
    return QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString();
}

std::vector<std::string> storedStatements(const EngineProcess &engine)
{
    std::vector<std::string> fields;
    for (const QJsonValue &value : engine.state().json().value("statements").toArray()) {
        const QJsonObject statement = value.toObject();
        QJsonObject kept{{"file_hash", statement.value("file_hash")}};
        for (const char *key : {"account_ending", "account_kind"}) {
            if (statement.contains(key))
                kept.insert(key, statement.value(key));
        }
        fields.push_back(QJsonDocument(kept).toJson(QJsonDocument::Compact).toStdString());
    }
    std::sort(fields.begin(), fields.end());
    return fields;
}

// The Bills account's September export: no account number, a running
// balance, and a monthly transfer to the saver naming its number.
QByteArray billsExport()
{
    struct Line {
        const char *date;
        const char *description;
        Pence amount;
    };
    const Line lines[] = {
        {"01/09/2026", "STANDING ORDER J HARRIS LETTINGS", -65'000},
        {"03/09/2026", "DIRECT DEBIT OCTOPUS ENERGY", -10'400},
        {"05/09/2026", "TO SAVER 88214411", -20'000},
        {"08/09/2026", "CARD PAYMENT TESCO STORES 3297", -4'512},
        {"12/09/2026", "CARD PAYMENT BOOTS 1130", -1'249},
        {"15/09/2026", "DIRECT DEBIT COUNCIL TAX", -16'700},
        {"18/09/2026", "CARD PAYMENT GREGGS", -350},
        {"22/09/2026", "CARD PAYMENT ARGOS LTD", -1'999},
        {"25/09/2026", "BANK CREDIT NORTHGATE ENGINEERING", 215'000},
    };
    Pence balance = 84'210;
    QStringList out = {QStringLiteral("Date,Description,Amount,Balance")};
    for (const Line &line : lines) {
        balance += line.amount;
        out.append(QStringLiteral("%1,%2,%3,%4")
                       .arg(QLatin1String(line.date), QLatin1String(line.description),
                            QString::number(double(line.amount) / 100, 'f', 2),
                            QString::number(double(balance) / 100, 'f', 2)));
    }
    return out.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The Bills closing above: £842.10 + the month's rows.
constexpr Pence billsClosing = 84'210 - 65'000 - 10'400 - 20'000 - 4'512 - 1'249 - 16'700 - 350 - 1'999 + 215'000;

// The saver's export, in the sort code and account number columns and
// no word of its kind, closing later than the Bills export at £3,353.96.
QByteArray saverExport()
{
    return sortCodeColumnsCsv({{QDate(2026, 9, 5), "FPI", "J SMITH BILLS", 20'000},
                               {QDate(2026, 9, 28), "INT", "INTEREST", 1'396}},
                              QStringLiteral("77-31-09"), QStringLiteral("88214411"), 335'396);
}

class EngineRoutes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }

    // Imports the files in `order`, each once and then each again, and
    // checks what is stored against what the application sent.
    void importInOrder(const std::vector<StatementFile> &files, const std::vector<int> &order, qsizetype payments)
    {
        Sent sent;
        for (int f : order) {
            const ImportedFile imported = importStatementFile(m_engine, files[std::size_t(f)]);
            const qsizetype rows = imported.statement.value("rows").toArray().size();
            EXPECT_EQ(imported.counts, (QJsonObject{{"added", rows}, {"duplicates", 0}}))
                << files[std::size_t(f)].name.toStdString();
            appendRowsAsStored(sent.rows, imported);
            sent.statements.push_back(statementFields(imported));
        }
        std::sort(sent.rows.begin(), sent.rows.end());
        std::sort(sent.statements.begin(), sent.statements.end());
        const std::vector<std::string> stored = storedTransactions(m_engine);
        EXPECT_EQ(qsizetype(stored.size()), payments);
        EXPECT_EQ(stored, sent.rows);
        EXPECT_EQ(storedStatements(m_engine), sent.statements);
        for (int f : order) {
            const ImportedFile again = importStatementFile(m_engine, files[std::size_t(f)]);
            const qsizetype rows = again.statement.value("rows").toArray().size();
            EXPECT_EQ(again.counts, (QJsonObject{{"added", 0}, {"duplicates", rows}}))
                << files[std::size_t(f)].name.toStdString();
        }
        EXPECT_EQ(storedTransactions(m_engine), stored);
    }

    EngineProcess m_engine;
};

struct OrderCase {
    const char *name;
    std::vector<int> order;
    // Where two statements date alike and cover the same days, their files'
    // hashes decide which pairs first: the sole account's August file's
    // after the joint account's.
    bool soleAugustLast = true;
};

void PrintTo(const OrderCase &c, std::ostream *out)
{
    *out << c.name;
}

class SaverBesideBills : public EngineRoutes, public ::testing::WithParamInterface<OrderCase> {};

QDate day(int month, int dayOfMonth)
{
    return QDate(2026, month, dayOfMonth);
}

DatedPayment paid(QDate date, const char *pdf, Pence amount)
{
    return {date, date, QString::fromLatin1(pdf), "DD", QString::fromLatin1(pdf), amount};
}

// A joint and a sole account at one bank, in one layout, printing neither
// number: rent, salary and shopping of their own, and the gym and the
// phone paid from both on the same days for the same amounts.
std::vector<DatedPayment> jointMonth(int month)
{
    return {paid(day(month, 1), "STANDING ORDER TO J HARRIS LETTINGS", -65'000),
            paid(day(month, 2), "DIRECT DEBIT TO BRITISH GAS", -8'800),
            paid(day(month, 3), "DIRECT DEBIT TO FORMFIT", -2'999),
            paid(day(month, 6), "CARD PAYMENT TO SAINSBURYS", -4'512),
            paid(day(month, 9), "CARD PAYMENT TO COSTA COFFEE", -320),
            paid(day(month, 11), "CARD PAYMENT TO HOLLAND & BARRETT", -1'150),
            paid(day(month, 14), "CASH ATM LINK KIRKSTALL", -3'000),
            paid(day(month, 18), "CARD PAYMENT TO CO-OP FOOD", -850),
            paid(day(month, 20), "DIRECT DEBIT TO LYNX MOBILE", -1'200),
            paid(day(month, 21), "DIRECT DEBIT TO LEEDS CITY COUNCIL", -16'700),
            paid(day(month, 26), "BANK CREDIT HARTLEY NURSING", 180'000),
            paid(day(month, 27), "CARD PAYMENT TO PETS AT HOME", -2'799),
            paid(day(month, 28), "DIRECT DEBIT TO NATIONWIDE MORTGAGE", -72'500)};
}

std::vector<DatedPayment> soleMonth(int month)
{
    return {paid(day(month, 1), "DIRECT DEBIT TO OCTOPUS ENERGY", -10'400),
            paid(day(month, 3), "DIRECT DEBIT TO FORMFIT", -2'999),
            paid(day(month, 4), "CARD PAYMENT TO TESCO STORES 3297", -2'340),
            paid(day(month, 7), "CARD PAYMENT TO BOOTS 1130", -1'249),
            paid(day(month, 10), "CARD PAYMENT TO GREGGS", -350),
            paid(day(month, 12), "CASH ATM NOTEMACHINE LEEDS", -2'000),
            paid(day(month, 17), "CARD PAYMENT TO WHSMITH LEEDS", -899),
            paid(day(month, 20), "DIRECT DEBIT TO LYNX MOBILE", -1'200),
            paid(day(month, 24), "CARD PAYMENT TO ARGOS LTD", -1'999),
            paid(day(month, 25), "BANK CREDIT NORTHGATE ENGINEERING", 215'000),
            paid(day(month, 29), "CARD PAYMENT TO LIDL GB", -1'534),
            paid(day(month, 30), "STANDING ORDER TO SAVINGS POT", -20'000)};
}

// Whole months from July, each opening on the one before's closing.
std::vector<StatementFile> monthsOf(std::vector<DatedPayment> (*payments)(int), Pence opening, int months,
                                    const char *name, Pence *closing = nullptr)
{
    std::vector<StatementFile> files;
    for (int month = 7; month < 7 + months; ++month) {
        const std::vector<DatedPayment> paid = payments(month);
        const QDate first = day(month, 1);
        files.push_back({"pdf", drawnPdf(postedStatementPdf(paid, first, first.addMonths(1).addDays(-1), opening, false)),
                         QStringLiteral("%1-%2.pdf").arg(QLatin1String(name)).arg(month)});
        for (const DatedPayment &p : paid)
            opening += p.amount;
    }
    if (closing)
        *closing = opening;
    return files;
}

class WholeMonths : public EngineRoutes, public ::testing::WithParamInterface<OrderCase> {};

} // namespace

// The Bills export prints no number, the saver's prints 88214411 and no
// kind; the Bills rows name that number as a transfer's other side, so the
// saver's closing, later than the Bills closing, never sets the balance.
TEST_P(SaverBesideBills, TheSaversExportNeverSetsTheBillsBalance)
{
    const std::vector<StatementFile> files = {{"csv", billsExport(), QStringLiteral("bills-september.csv")},
                                              {"csv", saverExport(), QStringLiteral("saver-september.csv")}};
    importInOrder(files, GetParam().order, 11);
    const QJsonObject bills = accountRecord(m_engine);
    EXPECT_EQ(bills.value("balance").toInteger(), billsClosing);
    EXPECT_EQ(bills.value("balance_anchor_date"), QJsonValue("2026-09-25"));
    EXPECT_EQ(bills.value("balance_source"), QJsonValue("statements"));
}

INSTANTIATE_TEST_SUITE_P(Orders, SaverBesideBills,
                         ::testing::Values(OrderCase{"BillsFirst", {0, 1}}, OrderCase{"SaverFirst", {1, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The joint and the sole account's statements of whole months: month-end
// closings that differ, and the payments each holds alone, keep every one of
// both accounts' payments, the shared gym and phone included; the joint
// account, the busier, keeps the Bills balance.
TEST_P(WholeMonths, TwoAccountsOfOneLayoutKeepEveryPayment)
{
    const int months = GetParam().order.size() == 2 ? 1 : 3;
    Pence jointClosing = 0;
    std::vector<StatementFile> files = monthsOf(jointMonth, 152'000, months, "joint", &jointClosing);
    const std::vector<StatementFile> sole = monthsOf(soleMonth, 180'000, months, "sole");
    files.insert(files.end(), sole.begin(), sole.end());
    importInOrder(files, GetParam().order, qsizetype(months * (jointMonth(7).size() + soleMonth(7).size())));
    const QJsonObject bills = accountRecord(m_engine);
    EXPECT_EQ(bills.value("balance").toInteger(), jointClosing);
    EXPECT_EQ(bills.value("balance_anchor_date"), QJsonValue(day(7 + months - 1, 1).addMonths(1).addDays(-1).toString(Qt::ISODate)));
}

// Joint July, August, September are files 0-2, the sole account's 3-5.
INSTANTIATE_TEST_SUITE_P(Orders, WholeMonths,
                         ::testing::Values(OrderCase{"OneMonthJointFirst", {0, 1}},
                                           OrderCase{"OneMonthSoleFirst", {1, 0}},
                                           OrderCase{"JointThenSole", {0, 1, 2, 3, 4, 5}},
                                           OrderCase{"SoleThenJoint", {3, 4, 5, 0, 1, 2}},
                                           OrderCase{"MonthByMonth", {0, 3, 1, 4, 2, 5}},
                                           OrderCase{"SoleFirstMonthByMonth", {3, 0, 4, 1, 5, 2}},
                                           OrderCase{"Backwards", {5, 4, 3, 2, 1, 0}},
                                           OrderCase{"Scattered", {4, 1, 5, 0, 3, 2}}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

class BillsExportBesideTheirs : public EngineRoutes, public ::testing::WithParamInterface<OrderCase> {};

} // namespace

// The joint account's export of July and August by day of use (no number,
// no balance) beside its own August statement and the sole account's July
// and August statements, none printing a number. Imported first, the export
// saves every joint payment and leaves the joint statement none of its own,
// yet the statement printed them all: it, not the sole account's heavier
// run of statements, is the Bills account's, and its closing is the
// balance, in every order.
TEST_P(BillsExportBesideTheirs, TheStatementOfTheExportsPaymentsSetsTheBalance)
{
    std::vector<DatedPayment> joint = jointMonth(7);
    const std::vector<DatedPayment> august = jointMonth(8);
    joint.insert(joint.end(), august.begin(), august.end());
    Pence augustOpening = 152'000;
    for (const DatedPayment &p : jointMonth(7))
        augustOpening += p.amount;
    Pence jointClosing = augustOpening;
    for (const DatedPayment &p : august)
        jointClosing += p.amount;
    std::vector<StatementFile> files = {{"csv", usedDaysCsv(joint, false), QStringLiteral("joint-export.csv")},
                                        {"pdf", {}, QStringLiteral("joint-8.pdf")}};
    std::vector<StatementFile> sole = monthsOf(soleMonth, 180'000, 2, "sole");
    // Both August statements are drawn under one title after another until
    // the sole account's hash falls on the case's side of the joint
    // account's. Each title draws both anew, so each falls on either side
    // as often as on the other, whatever the hashes before it (redrawing one
    // beside the other's fixed hash can miss for as long as that hash lies
    // near an end); and a drawing is the same bytes every time, so each
    // case runs on the same two files in every run.
    Pence soleAugustOpening = 180'000;
    for (const DatedPayment &p : soleMonth(7))
        soleAugustOpening += p.amount;
    for (int title = 0; files[1].bytes.isEmpty()
         || (fileHash(sole[1].bytes) > fileHash(files[1].bytes)) != GetParam().soleAugustLast;
         ++title) {
        ASSERT_LT(title, 64);
        const QString titled = QStringLiteral("August %1").arg(title);
        files[1].bytes = drawnPdf(postedStatementPdf(august, day(8, 1), day(8, 31), augustOpening, false), titled);
        sole[1].bytes = drawnPdf(postedStatementPdf(soleMonth(8), day(8, 1), day(8, 31), soleAugustOpening, false),
                                 titled);
    }
    files.insert(files.end(), sole.begin(), sole.end());
    // The joint statement's rows and the export's stand for one set of
    // payments, stored once as whichever file came first printed them.
    std::vector<std::string> sent;
    for (int f : GetParam().order)
        appendRowsAsStored(sent, importStatementFile(m_engine, files[std::size_t(f)]));
    std::sort(sent.begin(), sent.end());
    std::vector<std::string> stored = storedTransactions(m_engine);
    EXPECT_EQ(stored.size(), joint.size() + 2 * soleMonth(7).size());
    EXPECT_TRUE(std::includes(sent.begin(), sent.end(), stored.begin(), stored.end()));
    for (int f : GetParam().order) {
        const ImportedFile again = importStatementFile(m_engine, files[std::size_t(f)]);
        EXPECT_EQ(again.counts.value("added").toInteger(), 0) << files[std::size_t(f)].name.toStdString();
    }
    EXPECT_EQ(storedTransactions(m_engine), stored);
    const QJsonObject bills = accountRecord(m_engine);
    EXPECT_EQ(bills.value("balance").toInteger(), jointClosing);
    EXPECT_EQ(bills.value("balance_anchor_date"), QJsonValue("2026-08-31"));
    EXPECT_EQ(bills.value("balance_source"), QJsonValue("statements"));
}

// The joint export is file 0, its August statement 1, the sole July and
// August statements 2 and 3.
INSTANTIATE_TEST_SUITE_P(Orders, BillsExportBesideTheirs,
                         ::testing::Values(OrderCase{"ExportFirst", {0, 1, 2, 3}},
                                           OrderCase{"ExportFirstSoleAugustFirst", {0, 1, 2, 3}, false},
                                           OrderCase{"StatementFirst", {1, 0, 2, 3}, false},
                                           OrderCase{"TheirsBetween", {0, 2, 3, 1}},
                                           OrderCase{"TheirsFirst", {2, 3, 0, 1}, false},
                                           OrderCase{"ExportLast", {2, 3, 1, 0}},
                                           OrderCase{"Interleaved", {2, 0, 3, 1}, false}),
                         [](const auto &info) { return std::string(info.param.name); });
