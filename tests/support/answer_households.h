#pragma once

// Households that ask "Do I need to put money in?" in the ways that once got
// two different answers on one page (a balance confirmed today with the rent
// of an earlier day unmatched, a bill and income both dated today, a balance
// read from a statement a year old), and two plain ones beside them. Each is
// built around the day it is given, the day the test pins the engine and the
// Store to.

#include "item_of.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <vector>

namespace answer_households {

inline Item monthly(const char *kind, const QString &name, Pence amount, int day)
{
    Item item = itemOf(QString::fromLatin1(kind), std::nullopt, name);
    item.active = true;
    item.amount = amount;
    item.day = day;
    item.frequency = QStringLiteral("monthly");
    item.start = QStringLiteral("2020-01-01");
    if (item.kind == u"bill") {
        item.payment_account = QStringLiteral("Bills account");
        item.payment_method = QStringLiteral("Direct Debit");
    }
    return item;
}

inline Item confirmed(Item account, Pence balance, QDate on)
{
    account.name = QStringLiteral("Joint current");
    account.balance = balance;
    account.balance_date = on.toString(Qt::ISODate);
    return account;
}

// The rent of the 3rd still unmatched, with the council tax and energy of
// earlier days: on the 14th these leave the account £213.54 short today,
// while the later bills and the salary alone would look covered.
inline std::vector<Item> rentUnmatched(const Item &billsAccount, QDate today)
{
    return {confirmed(billsAccount, 120000, today),
            monthly("bill", QStringLiteral("Rent"), 95000, 3),
            monthly("bill", QStringLiteral("Council tax"), 18354, 1),
            monthly("bill", QStringLiteral("Octopus energy"), 28000, 10),
            monthly("bill", QStringLiteral("Broadband and phone"), 56163, 28),
            monthly("income", QStringLiteral("Salary"), 274567, 28)};
}

// Set up by hand today: the salary and a bill are both dated today.
inline std::vector<Item> setUpToday(const Item &billsAccount, QDate today)
{
    return {confirmed(billsAccount, 150000, today), monthly("income", QStringLiteral("Salary"), 240000, today.day()),
            monthly("bill", QStringLiteral("Thames water"), 12000, today.day())};
}

// The newest balance is from a statement that ended more than a year ago.
inline std::vector<Item> yearOldStatement(const Item &billsAccount, QDate today)
{
    const QDate statementEnd = QDate(today.year(), today.month(), 1).addMonths(-12).addDays(-1);
    return {confirmed(billsAccount, 50000, statementEnd), monthly("bill", QStringLiteral("Rent"), 95000, 16),
            monthly("bill", QStringLiteral("Octopus energy"), 12000, 20),
            monthly("income", QStringLiteral("Salary"), 150000, 25)};
}

// This month's rent is already paid: nothing is left to pay this month.
inline std::vector<Item> nothingUnpaid(const Item &billsAccount, QDate today)
{
    Item rent = monthly("bill", QStringLiteral("Rent"), 95000, 1);
    rent.monthly_paid = QMap<QString, Pence>{{today.toString(QStringLiteral("yyyy-MM")), 95000}};
    return {confirmed(billsAccount, 100000, today), rent, monthly("income", QStringLiteral("Salary"), 200000, 28)};
}

inline std::vector<Item> overdrawn(const Item &billsAccount, QDate today)
{
    return {confirmed(billsAccount, -20000, today), monthly("bill", QStringLiteral("Octopus energy"), 5000, 20),
            monthly("income", QStringLiteral("Salary"), 100000, 26)};
}

// The balance was last confirmed ten days ago; the bills and income are all
// still to come.
inline std::vector<Item> staleBalance(const Item &billsAccount, QDate today)
{
    return {confirmed(billsAccount, 80000, today.addDays(-10)),
            monthly("bill", QStringLiteral("Octopus energy"), 9000, today.addDays(2).day()),
            monthly("income", QStringLiteral("Salary"), 150000, today.addDays(5).day())};
}

// The council tax has no amount yet; the balance is confirmed today.
inline std::vector<Item> billWithoutAmount(const Item &billsAccount, QDate today)
{
    Item councilTax = monthly("bill", QStringLiteral("Council tax"), 0, today.addDays(2).day());
    councilTax.amount.reset();
    return {confirmed(billsAccount, 80000, today), councilTax,
            monthly("income", QStringLiteral("Salary"), 150000, today.addDays(5).day())};
}

} // namespace answer_households
