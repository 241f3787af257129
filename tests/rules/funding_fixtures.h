/*
 * Lets a test of the money figures state just the values it cares about. The small builders fill
 * single records and plan rows, and monthPlan gathers rows into a month with its total still to
 * pay. Household holds the results as plain fields; its at() publishes them to its own FakeStore
 * and returns what fundingRecords reads back, so fields are set first and at() is called last.
 */
#pragma once

// Builders for the records the money figures read, and a fake Store that
// publishes them the way the real one does.

#include "dates.h"
#include "fake_store.h"
#include "funding_records.h"
#include "item_of.h"
#include "qt_print.h"
#include "records.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <vector>

inline Item billsAccount(std::optional<Pence> balance, std::optional<QString> balanceDate = std::nullopt, qint64 id = 100)
{
    Item account = itemOf(QStringLiteral("account"), id, QStringLiteral("Joint current"));
    account.balance = balance;
    account.balance_date = balanceDate;
    account.is_primary = true;
    return account;
}

// The default is the text "Bills account", which is not the name billsAccount gives its item.
inline Item billRecord(qint64 id, std::optional<QString> paymentAccount = QStringLiteral("Bills account"))
{
    Item bill = itemOf(QStringLiteral("bill"), id);
    bill.name = QStringLiteral("Bill ") + QString::number(id);
    bill.payment_account = paymentAccount;
    return bill;
}

inline PlanRow planRow(const QString &kind, qint64 id, std::optional<Pence> planned, std::optional<Pence> left,
                       QStringList dates, std::optional<Pence> paid = std::nullopt)
{
    PlanRow row;
    row.id = id;
    row.kind = kind;
    // Any kind other than "bill" is named as income.
    row.name = (kind == u"bill" ? QStringLiteral("Bill ") : QStringLiteral("Income ")) + QString::number(id);
    row.planned = planned;
    row.left = left;
    row.paid = paid;
    row.dates = std::move(dates);
    return row;
}

// A bill of `amount` still to pay in full on the given dates.
inline PlanRow bill(qint64 id, Pence amount, QStringList dates)
{
    return planRow(QStringLiteral("bill"), id, amount, amount, std::move(dates));
}

inline PlanRow income(qint64 id, Pence amount, QStringList dates)
{
    return planRow(QStringLiteral("income"), id, amount, amount, std::move(dates));
}

inline MonthPlan monthPlan(const QString &month, std::vector<PlanRow> rows)
{
    MonthPlan plan;
    plan.month = month;
    plan.rows = std::move(rows);
    // Only bills.left is totalled: bills with 500 and no value left, beside an income of 900, give
    // 500.
    for (const PlanRow &row : plan.rows) {
        if (row.kind == u"bill")
            plan.bills.left += row.left.value_or(0);
    }
    return plan;
}

// What the Store would publish, set field by field, then read back through
// the same gathering the views use.
struct Household {
    std::vector<Item> items;
    std::optional<MonthPlan> plan;
    std::vector<MonthPlan> safetyPlans;
    // Starts as a present zero; a test that needs the figure absent assigns nullopt.
    std::optional<Pence> priorBills = 0;
    std::optional<Pence> priorAllBills = 0;
    Pence priorIncome = 0;
    bool priorIncomplete = false;
    bool loaded = true;

    FakeStore store;

    FundingRecords at(QDate displayedMonth, QDate today)
    {
        if (loaded) {
            Snapshot snapshot;
            snapshot.items = items;
            snapshot.today = today.toString(Qt::ISODate);
            store.publishSnapshot(snapshot);
        } else {
            // Items are not published in this case, but the plans and prior figures below still
            // are.
            store.publishSnapshot(std::nullopt);
        }
        store.publishPlan(plan);
        store.publishSafetyPlans(safetyPlans);
        store.publishPriorFunding(priorBills, priorAllBills, priorIncome, priorIncomplete);
        return fundingRecords(store, displayedMonth, today);
    }
};
