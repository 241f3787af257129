/*
 * Works out how far the bank balance could fall short by replaying dated payments against it and
 * the pots. addPayments() turns each plan row into dated amounts; coverageFigures() collects them,
 * sorts them and walks through them with a running balance. The pots are a local map that the walk
 * draws down, so the stored records stay unchanged.
 */
#include "coverage_figures.h"

#include "dates.h"
#include "item_words.h"

#include <QMap>

#include <algorithm>

namespace {

// Dates are compared as text, which gives calendar order only while they all share one
// year-month-day form.
struct Payment {
    QString date;
    bool income = false;
    qint64 bill = 0;
    Pence amount = 0;
};

// The row's unpaid money on each date of the window. The engine gives the
// unpaid part per date; a row without it has what is left split over its
// dates still to come, in whole pence, the last date taking the remainder.
void addPayments(const PlanRow &row, const QString &from, const QString &to, std::vector<Payment> &payments)
{
    const bool income = row.kind == itemKind::income;
    // The two lists are matched by position, so a list of another length is ignored and the split
    // below is used.
    if (row.unpaid && row.unpaid->size() == std::size_t(row.dates.size())) {
        for (qsizetype i = 0; i < row.dates.size(); ++i) {
            const Pence amount = (*row.unpaid)[std::size_t(i)];
            if (amount > 0 && row.dates[i] >= from && row.dates[i] <= to)
                payments.push_back({row.dates[i], income, row.id, amount});
        }
        return;
    }
    std::vector<QString> upcoming;
    for (const QString &date : row.dates) {
        if (date >= from)
            upcoming.push_back(date);
    }
    // Also keeps the division below from dividing by zero.
    if (upcoming.empty() || !row.left || *row.left <= 0)
        return;
    const Pence each = *row.left / Pence(upcoming.size());
    Pence given = 0;
    for (std::size_t i = 0; i < upcoming.size(); ++i) {
        // 1000 pence over three dates gives 333, 333 and 334. Dates past the window take their
        // share too, so if the third lies beyond `to`, only 666 is counted.
        const Pence amount = i + 1 == upcoming.size() ? *row.left - given : each;
        given += amount;
        if (upcoming[i] <= to)
            payments.push_back({upcoming[i], income, row.id, amount});
    }
}

} // namespace

CoverageFigures coverageFigures(const std::vector<Item> &accounts, const std::vector<MonthPlan> &plans,
                                bool currentMonthShown, QDate today)
{
    CoverageFigures figures;
    std::optional<QString> earliest;
    Pence bankTotal = 0;
    bool anyBank = false;
    bool allKnown = true;
    QMap<qint64, Pence> pots; // funding bill (0 = any bill) → money left in its pots
    for (const Item &account : accounts) {
        if (account.funding_bill) {
            // An unknown or overdrawn pot counts as empty and cannot reduce what other pots cover.
            pots[*account.funding_bill] += std::max<Pence>(0, account.balance.value_or(0));
            continue;
        }
        anyBank = true;
        // One bank account without a balance leaves the whole total unset, and with it the amount
        // needed.
        if (account.balance)
            bankTotal += *account.balance;
        else
            allKnown = false;
        if (account.balance_date && (!earliest || *account.balance_date < *earliest))
            earliest = account.balance_date;
    }
    if (anyBank && allKnown)
        figures.balance = bankTotal;
    figures.balanceDate = earliest.value_or(QStringLiteral("Not set"));
    if (!currentMonthShown || !figures.balance)
        return figures;

    const QString from = iso(today);
    // Both ends count, hence the minus one: from 1 June the window ends on 30 June.
    const QString to = iso(today.addDays(coverageWindowDays - 1));
    std::vector<Payment> payments;
    bool incomplete = false;
    for (const MonthPlan &plan : plans) {
        for (const PlanRow &row : plan.rows) {
            // A bill without an amount or a date cannot be placed in the walk.
            if (row.kind == itemKind::bill && (!row.planned || (row.dates.isEmpty() && row.left.value_or(0) > 0)))
                incomplete = true;
            addPayments(row, from, to, payments);
        }
    }
    // The stable sort keeps plan order among bills of one day, which settles who draws on a shared
    // pot first.
    std::stable_sort(payments.begin(), payments.end(), [](const Payment &a, const Payment &b) {
        return a.date != b.date ? a.date < b.date : (!a.income && b.income);
    });

    Pence running = *figures.balance;
    Pence lowest = 0;
    for (const Payment &payment : payments) {
        if (payment.income) {
            running += payment.amount;
            continue;
        }
        Pence owed = payment.amount;
        for (const qint64 key : {payment.bill, qint64(0)}) {
            auto pot = pots.find(key);
            if (pot == pots.end() || owed == 0)
                continue;
            // A bill of 5000 with 3000 in its own pot and 1000 in the any-bill pot leaves 1000 for
            // the bank.
            const Pence used = std::min(owed, pot.value());
            pot.value() -= used;
            owed -= used;
        }
        running -= owed;
        if (running < 0 && !figures.due)
            figures.due = payment.date;
        lowest = std::min(lowest, running);
    }
    // From 10000, a bill of 15000, income of 8000 and a bill of 4000 give -5000, 3000 and -1000:
    // the amount is 5000, due at the first bill.
    figures.amount = -lowest;
    figures.incomplete = incomplete;
    return figures;
}
