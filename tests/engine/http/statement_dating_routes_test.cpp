// Which day a file dates its payments by is read from the file itself, its
// headings and layout, never its name or format: a card statement printing
// the day of use beside an export printing the posting day stores each
// payment once, in either order. And the Bills balance rolls on from a
// statement's closing by every payment the statement does not print, also
// one another file dates on or before the closing day.

#include "engine_process.h"

#include "card_statements.h"
#include "drawn_pdf.h"
#include "posting_day_statements.h"
#include "statement_import.h"
#include "stored_fields.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr qint64 bills = seededBillsAccount;

// The card's export with one date column, the posting day or the day of
// use as `header` names it ("Date posted,Description,Amount"), purchases
// positive as the card's own export prints them.
QByteArray cardCsvOfOneDay(const char *header, bool postedDays)
{
    std::vector<CardEntry> entries = cardEntries();
    const auto day = [postedDays](const CardEntry &entry) { return postedDays ? entry.postedDay : entry.day; };
    std::stable_sort(entries.begin(), entries.end(),
                     [&day](const CardEntry &a, const CardEntry &b) { return day(a) < day(b); });
    QStringList lines = {QString::fromUtf8(header)};
    for (const CardEntry &entry : entries) {
        lines.append(QStringLiteral("%1,%2,%3")
                         .arg(cardDate(day(entry), "dd/MM/yyyy"), QString::fromUtf8(entry.description),
                              (entry.amount > 0 ? QStringLiteral("-") : QString()) + typeLineMoney(entry.amount)));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

struct DatingCase {
    const char *name;
    std::function<StatementFile()> statement;
    std::function<StatementFile()> export_;
    const char *statementDates; // as the read says
    const char *exportDates;
};

const DatingCase datingCases[] = {
    {"StatementByDayOfUseExportByPostingDay",
     [] {
         return StatementFile{"pdf", drawnPdf(cardStatementHeaded({"Date of transaction", "", "Details", "Amount"})),
                              "card-august.pdf"};
     },
     [] { return StatementFile{"csv", cardCsvOfOneDay("Date posted,Description,Amount", true), "card.csv"}; }, "use",
     "posting"},
    {"StatementByPostingDayExportByDayOfUse",
     [] {
         return StatementFile{"pdf", drawnPdf(cardStatementHeaded({"Posting date", "", "Details", "Amount"}, true)),
                              "card-august.pdf"};
     },
     [] { return StatementFile{"csv", cardCsvOfOneDay("Transaction date,Description,Amount", false), "card.csv"}; },
     "posting", "use"},
    {"BothPrintBothDays", [] { return StatementFile{"pdf", drawnPdf(cardStatement(false)), "card-august.pdf"}; },
     [] { return StatementFile{"csv", cardCsv(), "card.csv"}; }, "use", "use"},
    {"PlainDateBesidePosted",
     [] { return StatementFile{"pdf", drawnPdf(cardStatementHeaded({"Date", "Posted", "Description", "Amount"})),
                               "card-august.pdf"}; },
     [] { return StatementFile{"csv", cardCsvOfOneDay("Processed,Description,Amount", true), "card.csv"}; }, "use",
     "posting"},
};

class FileDatingRoutes : public ::testing::TestWithParam<DatingCase> {};

// The stored payments' days, texts and amounts, without the file that
// saved each: of two files dated alike, the one saved first keeps the
// payments both print.
std::vector<std::string> storedPaymentsAnyFile(const EngineProcess &engine)
{
    QJsonArray payments = engine.state().json().value("transactions").toArray();
    for (qsizetype i = 0; i < payments.size(); ++i) {
        QJsonObject payment = payments[i].toObject();
        payment.remove("file_hash");
        payments[i] = payment;
    }
    return storedFieldsOf(payments);
}

} // namespace

// Each order of the two files stores every card payment once, and the same
// records (a payment under the file of posting days, where one file prints
// them); each read says which day its file prints, from its headings, and
// its statement keeps it.
TEST_P(FileDatingRoutes, EachPaymentStoredOnceInEitherOrder)
{
    const DatingCase &c = GetParam();
    std::vector<std::string> stored[2];
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "statement first" : "export first");
        EngineProcess engine;
        ASSERT_TRUE(engine.start()) << engine.log().toStdString();
        const std::vector<StatementFile> files = order == 0 ? std::vector{c.statement(), c.export_()}
                                                            : std::vector{c.export_(), c.statement()};
        for (const StatementFile &file : files) {
            const ImportedFile imported = importStatementFile(engine, file, bills);
            EXPECT_EQ(imported.statement.value("dates").toString().toStdString(),
                      file.endpoint == std::string("pdf") ? c.statementDates : c.exportDates)
                << file.name.toStdString();
        }
        const bool datedAlike = std::string(c.statementDates) == c.exportDates;
        stored[order] = datedAlike ? storedPaymentsAnyFile(engine) : storedTransactions(engine);
        EXPECT_EQ(stored[order].size(), cardEntries().size());
        for (const QJsonValue &statement : engine.state().json().value("statements").toArray()) {
            const QString name = statement.toObject().value("name").toString();
            EXPECT_EQ(statement.toObject().value("dates").toString().toStdString(),
                      name.endsWith(".pdf") ? c.statementDates : c.exportDates)
                << name.toStdString();
        }
        EXPECT_EQ(engine.stop(), 0);
    }
    EXPECT_EQ(stored[0], stored[1]);
}

INSTANTIATE_TEST_SUITE_P(Statements, FileDatingRoutes, ::testing::ValuesIn(datingCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// September's statement by posting day, closing on Wednesday 30 September,
// and the export by day of use to 5 October. A coffee used on the 30th is
// posted on Thursday 1 October: the export dates it the 30th, the
// statement does not print it.
std::vector<DatedPayment> closingWeekPayments()
{
    const auto on = [](int month, int day) { return QDate(2026, month, day); };
    return {
        {on(9, 1), on(9, 1), "DIRECT DEBIT TO OCTOPUS ENERGY", "DD", "OCTOPUS ENERGY", -10'400},
        {on(9, 25), on(9, 25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING", 215'000},
        {on(9, 28), on(9, 26), "CARD PAYMENT TO GREGGS ON 26 SEP", "POS", "GREGGS", -350},
        {on(9, 30), on(9, 29), "CARD PAYMENT TO BOOTS 1130 ON 29 SEP", "POS", "BOOTS 1130", -1'249},
        {on(10, 1), on(9, 30), "CARD PAYMENT TO COSTA COFFEE ON 30 SEP", "POS", "COSTA COFFEE", -640},
        {on(10, 2), on(10, 1), "CARD PAYMENT TO TESCO STORES ON 01 OCT", "POS", "TESCO STORES", -2'315},
        {on(10, 5), on(10, 5), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000},
    };
}

constexpr Pence septemberOpening = 120'000;

} // namespace

// The balance after both files is the statement's closing less every
// payment it does not print (the coffee of the 30th among them), in either
// order, and stays on the statement's closing day.
TEST(StatementEdgeBalance, RollsOnByWhatTheStatementDoesNotPrint)
{
    const std::vector<DatedPayment> payments = closingWeekPayments();
    const StatementFile statement{
        "pdf", drawnPdf(postedStatementPdf(payments, QDate(2026, 9, 1), QDate(2026, 9, 30), septemberOpening, true)),
        "september.pdf"};
    const StatementFile export_{"csv", usedDaysCsv(payments, true), "export.csv"};
    Pence closing = septemberOpening;
    Pence after = septemberOpening;
    for (const DatedPayment &p : payments) {
        after += p.amount;
        if (p.posted <= QDate(2026, 9, 30))
            closing += p.amount;
    }
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "statement first" : "export first");
        EngineProcess engine;
        ASSERT_TRUE(engine.start()) << engine.log().toStdString();
        for (const StatementFile &file : order == 0 ? std::vector{statement, export_} : std::vector{export_, statement})
            importStatementFile(engine, file, bills);
        const QJsonObject state = engine.state().json();
        EXPECT_EQ(state.value("transactions").toArray().size(), qsizetype(payments.size()));
        QJsonObject account;
        for (const QJsonValue &item : state.value("items").toArray()) {
            if (item.toObject().value("id").toInteger() == bills)
                account = item.toObject();
        }
        EXPECT_EQ(account.value("balance_anchor_date").toString(), QStringLiteral("2026-09-30"));
        EXPECT_EQ(account.value("balance_anchor_amount").toInteger(), closing);
        EXPECT_EQ(account.value("balance").toInteger(), after);
        EXPECT_EQ(account.value("balance_date").toString(), QStringLiteral("2026-10-05"));
        EXPECT_EQ(engine.stop(), 0);
    }
}

namespace {

// A month's statement of each of two current accounts at one bank, neither
// printing a number, as many rows apiece: the joint account pays the
// household's rent, energy and phone by standing order and direct debit,
// the partner's account pays a gym by direct debit and the rest by card.
std::vector<DatedPayment> jointMonth()
{
    const auto on = [](int day) { return QDate(2026, 9, day); };
    return {
        {on(1), on(1), "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000},
        {on(2), on(2), "DIRECT DEBIT TO OCTOPUS ENERGY", "DD", "OCTOPUS ENERGY", -10'400},
        {on(8), on(7), "CARD PAYMENT TO TESCO STORES ON 07 SEP", "POS", "TESCO STORES", -4'210},
        {on(15), on(15), "DIRECT DEBIT TO LYNX MOBILE", "DD", "LYNX MOBILE", -1'800},
        {on(25), on(25), "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING", 215'000},
    };
}

std::vector<DatedPayment> partnerMonth()
{
    const auto on = [](int day) { return QDate(2026, 9, day); };
    return {
        {on(3), on(3), "DIRECT DEBIT TO FORMFIT", "DD", "FORMFIT", -3'200},
        {on(9), on(8), "CARD PAYMENT TO COSTA COFFEE ON 08 SEP", "POS", "COSTA COFFEE", -640},
        {on(14), on(12), "CARD PAYMENT TO SAINSBURYS ON 12 SEP", "POS", "SAINSBURYS", -2'260},
        {on(21), on(19), "CARD PAYMENT TO PETS AT HOME ON 19 SEP", "POS", "PETS AT HOME", -1'599},
        {on(28), on(28), "BANK CREDIT HARTLEY NURSING", "BGC", "HARTLEY NURSING", 180'000},
    };
}

constexpr Pence jointOpening = 150'000;

Pence closingOf(const std::vector<DatedPayment> &payments, Pence opening)
{
    for (const DatedPayment &p : payments)
        opening += p.amount;
    return opening;
}

} // namespace

// The partner's statement imported beside the joint account's by mistake:
// the Bills balance is the joint account's closing, in either order, and
// never none.
TEST(StatementEdgeBalance, TheAccountPayingTheBillsKeepsTheBalance)
{
    const QDate first(2026, 9, 1);
    const QDate last(2026, 9, 30);
    const StatementFile joint{"pdf", drawnPdf(postedStatementPdf(jointMonth(), first, last, jointOpening, false)),
                              "joint-september.pdf"};
    const StatementFile partner{"pdf", drawnPdf(postedStatementPdf(partnerMonth(), first, last, 30'000, false)),
                                "partner-september.pdf"};
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "joint first" : "partner first");
        EngineProcess engine;
        ASSERT_TRUE(engine.start()) << engine.log().toStdString();
        for (const StatementFile &file : order == 0 ? std::vector{joint, partner} : std::vector{partner, joint})
            EXPECT_TRUE(importStatementFile(engine, file, bills).statement.value("reconciled").toBool());
        QJsonObject account;
        for (const QJsonValue &item : engine.state().json().value("items").toArray()) {
            if (item.toObject().value("id").toInteger() == bills)
                account = item.toObject();
        }
        EXPECT_EQ(account.value("balance_anchor_amount").toInteger(), closingOf(jointMonth(), jointOpening));
        EXPECT_EQ(account.value("balance").toInteger(), closingOf(jointMonth(), jointOpening));
        EXPECT_EQ(account.value("balance_source").toString(), QStringLiteral("statements"));
        EXPECT_EQ(engine.stop(), 0);
    }
}
