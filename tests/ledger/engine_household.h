/*
 * Builds a list of unsaved records in memory, the account first, then the incomes, then the bills,
 * and saves them through a Store in that same order. The incomes and bills name their payment
 * account by text, not by id. Building needs no Store, so a caller can alter the list before
 * handing it to saveHousehold().
 */
#pragma once

// A household saved through the real records engine: a bills account, two
// incomes and a dozen bills across every category, some already paid this
// month. Used by the engine-backed ledger test and the screenshot tool.

#include "dates.h"
#include "real_engine_store.h"
#include "store.h"

#include <QDate>

#include <QCoroTask>

#include <vector>

struct HouseholdBill {
    const char *name;
    Pence amount;
    int day;
    const char *account;
    bool paidThisMonth;
    const char *billType;
};

// The given day decides only the month key of the paid bills and the date of the balance. The
// start dates are fixed at 2026-01-01, so a day before that would put the paid month ahead of the
// bills' start.
inline std::vector<Item> engineHousehold(QDate today)
{
    const QString month = monthKey(today);
    std::vector<Item> items;
    Item account;
    account.kind = QStringLiteral("account");
    account.name = QStringLiteral("Bills account");
    account.is_primary = true;
    account.balance = 15000; // a tight month: some payments find the account short
    account.balance_date = iso(today.addDays(-2));
    account.active = true;
    items.push_back(account);

    const auto income = [&](const char *name, Pence amount, int day) {
        Item item;
        item.kind = QStringLiteral("income");
        item.name = QString::fromUtf8(name);
        item.amount = amount;
        item.day = day;
        item.frequency = QStringLiteral("monthly");
        item.start = QStringLiteral("2026-01-01");
        item.active = true;
        item.payment_account = QStringLiteral("Bills account");
        items.push_back(item);
    };
    income("Salary", 245000, 25);
    income("Child Benefit", 10240, 15);

    // The shortfall comes from the dates: water on the 12th and energy on the 14th take 4200 +
    // 11800 = 16000 pence, more than the balance of 15000, before the first income arrives on the
    // 15th.
    static const HouseholdBill bills[] = {
        {"Rent", 95000, 1, "Bills account", true, nullptr},
        {"Council Tax", 16200, 3, "Bills account", true, nullptr},
        {"Mobile giffgaff", 1000, 5, "Bills account", true, nullptr},
        {"Car Insurance", 5400, 9, "Bills account", true, nullptr},
        {"Water Rates", 4200, 12, "Bills account", false, nullptr},
        {"Energy Supply", 11800, 14, "Bills account", false, nullptr},
        {"Netflix", 1099, 17, "Bills account", false, nullptr},
        {"zzoom broadband", 3500, 20, "Bills account", false, nullptr},
        {"Spotify", 1199, 22, "Other bank", false, nullptr},
        {"Credit Card", 5000, 26, "Other bank", false, nullptr},
        {"Car Loan", 22000, 28, "Bills account", false, "debt"},
        {"Window Cleaner", 1500, 30, "Unknown", false, nullptr},
    };
    for (const HouseholdBill &bill : bills) {
        Item item;
        item.kind = QStringLiteral("bill");
        item.name = QString::fromUtf8(bill.name);
        item.amount = bill.amount;
        item.day = bill.day;
        item.frequency = QStringLiteral("monthly");
        item.start = QStringLiteral("2026-01-01");
        item.active = true;
        item.essential = true;
        item.payment_account = QString::fromUtf8(bill.account);
        item.payment_method = QStringLiteral("Direct Debit");
        if (bill.paidThisMonth)
            item.monthly_paid = QMap<QString, Pence>{{month, bill.amount}};
        // A null type leaves both fields unset. The total of 528000 is 24 payments of the loan's
        // 22000.
        if (bill.billType) {
            item.bill_type = QString::fromUtf8(bill.billType);
            item.total = 528000;
        }
        items.push_back(item);
    }
    return items;
}

// Saves the records one after another; each save refreshes the Store.
inline QCoro::Task<> saveHousehold(Store *store, std::vector<Item> items)
{
    // The list was taken by value, so it lives in the coroutine's frame across each wait. The
    // Store is a plain pointer and must outlive the task.
    for (Item &item : items)
        co_await store->save(std::move(item));
}
