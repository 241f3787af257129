// One account's statements and export, imported through the engine's routes
// in every order: the same payments are stored whichever file comes first,
// where one shop's price is paid on neighbouring days and the statements
// post them across a month's end, a bank holiday and New Year.

#include "engine_process.h"
#include "posting_day_statements.h"
#include "statement_import.h"
#include "stored_fields.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr Pence opening = 150'000;

struct FileDays {
    QDate first;
    QDate last;
    bool statement; // a PDF statement of posting days; else the export of days of use
};

struct OrdersCase {
    const char *name;
    std::vector<DatedPayment> payments;
    std::vector<FileDays> files;
    Pence shopAmount; // the price paid on neighbouring days
};

DatedPayment sameDay(QDate day, const char *pdf, const char *type, const char *csv, Pence amount)
{
    return {day, day, QString::fromLatin1(pdf), type, QString::fromLatin1(csv), amount};
}

DatedPayment card(QDate posted, QDate used, const char *pdf, const char *csv, Pence amount)
{
    return {posted, used, QString::fromLatin1(pdf), "POS", QString::fromLatin1(csv), amount};
}

std::vector<OrdersCase> ordersCases()
{
    return {
        // Used Tuesday 30 and Wednesday 31 December: the December statement
        // posts one on the 31st and prints no day of use, the January one
        // posts the other on Friday 2 January (New Year's Day between)
        // printing "ON 31 DEC"; the export of days of use ends on the 31st.
        {"BakeryOverNewYear",
         {sameDay({2025, 12, 1}, "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
          sameDay({2025, 12, 19}, "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000),
          card({2025, 12, 22}, {2025, 12, 20}, "CARD PAYMENT TO BOOTS 1130", "BOOTS 1130", -1'249),
          card({2025, 12, 31}, {2025, 12, 30}, "CARD PAYMENT TO MALLOWS BAKERY", "MALLOWS BAKERY", -340),
          card({2026, 1, 2}, {2025, 12, 31}, "CARD PAYMENT TO MALLOWS BAKERY ON 31 DEC", "MALLOWS BAKERY", -340),
          sameDay({2026, 1, 5}, "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -11'200)},
         {{{2025, 12, 1}, {2025, 12, 31}, true}, {{2026, 1, 1}, {2026, 1, 31}, true}, {{2025, 12, 1}, {2025, 12, 31}, false}},
         -340},
        // Used Thursday 27, Friday 28 and Saturday 29 August 2026, posted on
        // the 28th and on Tuesday 1 September (Monday 31 August a bank
        // holiday), each posting printing its day of use; the export of
        // days of use runs across the month's end.
        {"BakeryOverTheAugustBankHoliday",
         {sameDay({2026, 8, 3}, "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
          sameDay({2026, 8, 25}, "BANK CREDIT NORTHGATE ENGINEERING", "BGC", "NORTHGATE ENGINEERING SALARY", 215'000),
          card({2026, 8, 28}, {2026, 8, 27}, "HARBOUR BAKERY Card purchase 27 Aug", "HARBOUR BAKERY", -460),
          card({2026, 9, 1}, {2026, 8, 28}, "HARBOUR BAKERY Card purchase 28 Aug", "HARBOUR BAKERY", -460),
          card({2026, 9, 1}, {2026, 8, 29}, "HARBOUR BAKERY Card purchase 29 Aug", "HARBOUR BAKERY", -460),
          sameDay({2026, 9, 1}, "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", "DD", "OCTOPUS ENERGY", -10'400),
          sameDay({2026, 9, 10}, "STANDING ORDER TO J HARRIS LETTINGS", "SO", "J HARRIS LETTINGS", -65'000)},
         {{{2026, 8, 1}, {2026, 8, 31}, true}, {{2026, 9, 1}, {2026, 9, 30}, true}, {{2026, 8, 3}, {2026, 9, 10}, false}},
         -460},
    };
}

struct FilesOrder {
    OrdersCase c;
    std::vector<int> order;
};

void PrintTo(const FilesOrder &order, std::ostream *out)
{
    *out << order.c.name;
    for (int file : order.order)
        *out << ' ' << file;
}

std::vector<FilesOrder> filesOrders()
{
    std::vector<FilesOrder> orders;
    for (const OrdersCase &c : ordersCases()) {
        std::vector<int> order(c.files.size());
        std::iota(order.begin(), order.end(), 0);
        do
            orders.push_back({c, order});
        while (std::next_permutation(order.begin(), order.end()));
    }
    return orders;
}

StatementFile fileOf(const OrdersCase &c, const FileDays &days)
{
    std::vector<DatedPayment> held;
    for (const DatedPayment &p : c.payments) {
        const QDate dated = days.statement ? p.posted : p.used;
        if (days.first <= dated && dated <= days.last)
            held.push_back(p);
    }
    if (!days.statement)
        return {"csv", usedDaysCsv(held, true), QStringLiteral("export.csv")};
    Pence brought = opening;
    for (const DatedPayment &p : c.payments) {
        if (p.posted < days.first)
            brought += p.amount;
    }
    return {"pdf", drawnPdf(postedStatementPdf(c.payments, days.first, days.last, brought, true)),
            QStringLiteral("statement-%1.pdf").arg(days.first.toString(Qt::ISODate))};
}

class FileOrders : public ::testing::TestWithParam<FilesOrder> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }
    EngineProcess m_engine;
};

} // namespace

// Every payment the files hold is stored once, in every order, as the
// statements print it (each holds every payment of these days): the shop's
// payments on neighbouring days each stand for a day of their own, every
// transaction saved keeps its id whatever file comes later, and importing
// every file again adds nothing.
TEST_P(FileOrders, StoreEachPaymentOnce)
{
    const OrdersCase &c = GetParam().c;
    std::vector<std::string> printed; // the statements' rows as stored
    std::vector<qint64> before;
    for (int index : GetParam().order) {
        const FileDays &days = c.files[std::size_t(index)];
        const StatementFile file = fileOf(c, days);
        const ImportedFile imported = importStatementFile(m_engine, file);
        if (days.statement)
            appendRowsAsStored(printed, imported);
        const std::vector<qint64> after = storedIds(m_engine.state().json().value("transactions").toArray());
        EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end())) << file.name.toStdString();
        before = after;
    }
    std::sort(printed.begin(), printed.end());
    const std::vector<std::string> stored = storedTransactions(m_engine);
    EXPECT_EQ(stored, printed);
    ASSERT_EQ(stored.size(), c.payments.size());

    // The shop's payments: one stored for each day of use, each dated on its
    // day of use or its posting day, never two for one payment.
    std::vector<const DatedPayment *> shop;
    for (const DatedPayment &p : c.payments) {
        if (p.amount == c.shopAmount)
            shop.push_back(&p);
    }
    std::vector<QDate> storedDays;
    for (const QJsonValue &value : m_engine.state().json().value("transactions").toArray()) {
        if (value.toObject().value("amount").toInteger() == c.shopAmount)
            storedDays.push_back(QDate::fromString(value.toObject().value("date").toString(), Qt::ISODate));
    }
    ASSERT_EQ(storedDays.size(), shop.size());
    std::sort(storedDays.begin(), storedDays.end());
    // Some assignment of stored days to payments, each its used or posted day.
    std::vector<int> assignment(shop.size());
    std::iota(assignment.begin(), assignment.end(), 0);
    bool assigned = false;
    do {
        assigned = true;
        for (std::size_t i = 0; i < shop.size(); ++i) {
            const DatedPayment &p = *shop[std::size_t(assignment[i])];
            assigned = assigned && (storedDays[i] == p.used || storedDays[i] == p.posted);
        }
    } while (!assigned && std::next_permutation(assignment.begin(), assignment.end()));
    EXPECT_TRUE(assigned);

    for (const FileDays &days : c.files) {
        const StatementFile file = fileOf(c, days);
        const ImportedFile again = importStatementFile(m_engine, file);
        EXPECT_EQ(again.counts.value("added").toInteger(), 0) << file.name.toStdString();
    }
    EXPECT_EQ(storedTransactions(m_engine), stored);
}

INSTANTIATE_TEST_SUITE_P(Statements, FileOrders, ::testing::ValuesIn(filesOrders()), [](const auto &info) {
    std::string name = info.param.c.name;
    for (int file : info.param.order)
        name += std::to_string(file);
    return name;
});
