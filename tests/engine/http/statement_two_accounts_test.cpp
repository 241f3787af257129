// Two accounts of one household imported to the Bills account through the
// engine's routes as the application does, where neither file, or only one,
// prints an account number: the payments both accounts make on one day (a
// gym, a phone) are each account's own and every one is stored.

#include "engine_process.h"
#include "posting_day_statements.h"
#include "statement_import.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

QDate day(int month, int dayOfMonth)
{
    return QDate(2026, month, dayOfMonth);
}

// A payment both files date alike: direct debits, standing orders, credits
// and card payments as a statement prints them.
DatedPayment paid(QDate date, const char *pdf, const char *type, const char *csv, Pence amount)
{
    return {date, date, QString::fromLatin1(pdf), type, QString::fromLatin1(csv), amount};
}

// The sole account's September and the joint account's, at one bank whose
// statement prints neither's number. Both pay the gym and the phone by
// direct debit on the 15th, worded alike; nothing else is shared.
std::vector<DatedPayment> soleSeptember()
{
    return {paid(day(9, 1), "DIRECT DEBIT TO OCTOPUS ENERGY", "DD", "OCTOPUS ENERGY", -10'400),
            paid(day(9, 3), "CARD PAYMENT TO TESCO STORES 3297", "POS", "TESCO STORES 3297", -2'340),
            paid(day(9, 8), "CARD PAYMENT TO BOOTS 1130", "POS", "BOOTS 1130", -1'249),
            paid(day(9, 10), "CARD PAYMENT TO GREGGS", "POS", "GREGGS", -350),
            paid(day(9, 12), "CASH ATM NOTEMACHINE LEEDS", "ATM", "CASH NOTEMACHINE 12SEP", -2'000),
            paid(day(9, 15), "DIRECT DEBIT TO FORMFIT", "DD", "FORMFIT", -2'999),
            paid(day(9, 15), "DIRECT DEBIT TO LYNX MOBILE", "DD", "LYNX MOBILE", -1'200),
            paid(day(9, 17), "CARD PAYMENT TO WHSMITH LEEDS", "POS", "WHSMITH LEEDS", -899),
            paid(day(9, 19), "CARD PAYMENT TO ARGOS LTD", "POS", "ARGOS LTD", -1'999),
            paid(day(9, 22), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000),
            paid(day(9, 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING", 215'000),
            paid(day(9, 29), "CARD PAYMENT TO LIDL GB", "POS", "LIDL GB", -1'534)};
}

std::vector<DatedPayment> jointSeptember()
{
    return {paid(day(9, 2), "DIRECT DEBIT TO BRITISH GAS", "DD", "BRITISH GAS", -8'800),
            paid(day(9, 4), "CARD PAYMENT TO SAINSBURYS", "POS", "SAINSBURYS", -4'512),
            paid(day(9, 9), "CARD PAYMENT TO COSTA COFFEE", "POS", "COSTA COFFEE", -320),
            paid(day(9, 11), "CARD PAYMENT TO HOLLAND & BARRETT", "POS", "HOLLAND & BARRETT", -1'150),
            paid(day(9, 14), "CASH ATM LINK KIRKSTALL", "ATM", "CASH LINK 14SEP", -3'000),
            paid(day(9, 15), "DIRECT DEBIT TO FORMFIT", "DD", "FORMFIT", -2'999),
            paid(day(9, 15), "DIRECT DEBIT TO LYNX MOBILE", "DD", "LYNX MOBILE", -1'200),
            paid(day(9, 18), "CARD PAYMENT TO CO-OP FOOD", "POS", "CO-OP FOOD", -850),
            paid(day(9, 20), "DIRECT DEBIT TO LEEDS CITY COUNCIL", "DD", "LEEDS CITY COUNCIL", -16'700),
            paid(day(9, 26), "BANK CREDIT HARTLEY NURSING", "BGC", "HARTLEY NURSING", 180'000),
            paid(day(9, 28), "CARD PAYMENT TO PETS AT HOME", "POS", "PETS AT HOME", -2'799)};
}

// The household's November, on a statement that prints its number, and the
// partner's, exported without one. Both pay the gym on the 5th, each file
// in its own words.
std::vector<DatedPayment> householdNovember()
{
    return {paid(day(11, 2), "DIRECT DEBIT TO OCTOPUS ENERGY", "DD", "OCTOPUS ENERGY", -11'200),
            paid(day(11, 5), "DIRECT DEBIT TO PUREGYM LTD", "DD", "PUREGYM LTD", -2'499),
            paid(day(11, 9), "CARD PAYMENT TO TESCO STORES 3297", "POS", "TESCO STORES 3297", -3'125),
            paid(day(11, 11), "CARD PAYMENT TO BOOTS 1130", "POS", "BOOTS 1130", -749),
            paid(day(11, 13), "CASH ATM NOTEMACHINE LEEDS", "ATM", "CASH NOTEMACHINE 13NOV", -4'000),
            paid(day(11, 14), "CARD PAYMENT TO GREGGS", "POS", "GREGGS", -465),
            paid(day(11, 16), "CARD PAYMENT TO WATERSTONES", "POS", "WATERSTONES", -1'899),
            paid(day(11, 18), "CARD PAYMENT TO SUPERDRUG", "POS", "SUPERDRUG", -1'175),
            paid(day(11, 19), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000),
            paid(day(11, 23), "CARD PAYMENT TO ARGOS LTD", "POS", "ARGOS LTD", -2'450),
            paid(day(11, 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING", 215'000)};
}

std::vector<DatedPayment> partnerNovember()
{
    return {paid(day(11, 3), "DIRECT DEBIT TO THREE UK", "DD", "THREE UK", -1'800),
            paid(day(11, 5), "DIRECT DEBIT TO PUREGYM LTD", "DD", "PUREGYM", -2'499),
            paid(day(11, 8), "CARD PAYMENT TO SAINSBURYS", "POS", "SAINSBURYS", -5'267),
            paid(day(11, 10), "CARD PAYMENT TO COSTA COFFEE", "POS", "COSTA COFFEE", -415),
            paid(day(11, 12), "CARD PAYMENT TO HALFORDS", "POS", "HALFORDS", -3'999),
            paid(day(11, 14), "CARD PAYMENT TO SHELL KIRKSTALL", "POS", "SHELL KIRKSTALL", -6'010),
            paid(day(11, 15), "CARD PAYMENT TO NEXT RETAIL", "POS", "NEXT RETAIL", -3'400),
            paid(day(11, 17), "CARD PAYMENT TO PETS AT HOME", "POS", "PETS AT HOME", -2'215),
            paid(day(11, 20), "CARD PAYMENT TO CO-OP FOOD", "POS", "CO-OP FOOD", -962),
            paid(day(11, 26), "BANK CREDIT HARTLEY NURSING", "BGC", "HARTLEY NURSING", 180'000)};
}

StatementFile pdfOf(const std::vector<DatedPayment> &payments, int month, Pence opening, bool accountNumber,
                    const char *name)
{
    const QDate first = day(month, 1);
    return {"pdf", drawnPdf(postedStatementPdf(payments, first, first.addMonths(1).addDays(-1), opening, accountNumber)),
            QString::fromLatin1(name)};
}

struct TwoAccountsCase {
    const char *name;
    StatementFile (*first)();
    StatementFile (*second)();
    qsizetype payments; // both accounts' together
};

const TwoAccountsCase twoAccountsCases[] = {
    {"TwoUnnumberedStatementsOfOneLayout",
     [] { return pdfOf(soleSeptember(), 9, 180'000, false, "sole-september.pdf"); },
     [] { return pdfOf(jointSeptember(), 9, 52'000, false, "joint-september.pdf"); },
     qsizetype(soleSeptember().size() + jointSeptember().size())},
    {"ANumberedStatementBesideAnUnnumberedExport",
     [] { return pdfOf(householdNovember(), 11, 240'000, true, "household-november.pdf"); },
     [] { return StatementFile{"csv", usedDaysCsv(partnerNovember(), false), QStringLiteral("partner-november.csv")}; },
     qsizetype(householdNovember().size() + partnerNovember().size())},
};

void PrintTo(const TwoAccountsCase &c, std::ostream *out)
{
    *out << c.name;
}

// Each case, and whether its second file is imported first.
class TwoAccounts : public ::testing::TestWithParam<std::tuple<TwoAccountsCase, bool>> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }
    EngineProcess m_engine;
};

} // namespace

// In either order the second account's file adds every row, the shared
// payments too, and leaves the first's as they were, field for field; each
// file imported again adds nothing and changes nothing.
TEST_P(TwoAccounts, EachAccountKeepsEveryPaymentItShares)
{
    const auto &[c, swapped] = GetParam();
    const StatementFile first = swapped ? c.second() : c.first();
    const StatementFile second = swapped ? c.first() : c.second();

    std::vector<std::string> expected;
    const ImportedFile firstImported = importStatementFile(m_engine, first);
    const qsizetype firstRows = firstImported.statement.value("rows").toArray().size();
    EXPECT_EQ(firstImported.counts, (QJsonObject{{"added", firstRows}, {"duplicates", 0}}));
    const std::vector<std::string> firstStored = readRowsAsStored(firstImported);
    expected.insert(expected.end(), firstStored.begin(), firstStored.end());
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();

    const ImportedFile secondImported = importStatementFile(m_engine, second);
    const qsizetype secondRows = secondImported.statement.value("rows").toArray().size();
    EXPECT_EQ(secondImported.counts, (QJsonObject{{"added", secondRows}, {"duplicates", 0}}));
    const std::vector<std::string> secondStored = readRowsAsStored(secondImported);
    expected.insert(expected.end(), secondStored.begin(), secondStored.end());
    std::sort(expected.begin(), expected.end());

    const QJsonArray after = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(after.size(), c.payments);
    EXPECT_EQ(storedFieldsOf(after), expected);
    for (const QJsonValue &saved : before)
        EXPECT_TRUE(after.contains(saved)) << QJsonDocument(saved.toObject()).toJson().toStdString();

    for (const StatementFile &again : {second, first}) {
        const ImportedFile imported = importStatementFile(m_engine, again);
        const qsizetype rows = imported.statement.value("rows").toArray().size();
        EXPECT_EQ(imported.counts, (QJsonObject{{"added", 0}, {"duplicates", rows}})) << again.name.toStdString();
    }
    EXPECT_EQ(m_engine.state().json().value("transactions").toArray(), after);
}

INSTANTIATE_TEST_SUITE_P(Statements, TwoAccounts,
                         ::testing::Combine(::testing::ValuesIn(twoAccountsCases), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) ? "SecondFirst" : "");
                         });
