#include "month_end_projection.h"

#include "bill_rules.h"
#include "dates.h"
#include "item_words.h"
#include "month_key.h"

#include <algorithm>
#include <iterator>

namespace {

bool accountUnknown(const Item &bill)
{
    return !bill.payment_account || *bill.payment_account == accountWord::unknown;
}

} // namespace

PaymentWalk walkPayments(Pence opening, std::vector<CountedPayment> payments)
{
    // On one day every bill goes before any income, the largest bill first.
    std::sort(payments.begin(), payments.end(), [](const CountedPayment &a, const CountedPayment &b) {
        return a.date != b.date ? a.date < b.date : a.value < b.value;
    });
    PaymentWalk walk{opening, opening, std::nullopt};
    for (const CountedPayment &payment : payments) {
        walk.closing += payment.value;
        walk.lowest = std::min(walk.lowest, walk.closing);
        if (walk.closing < 0 && !walk.by)
            walk.by = payment.date;
    }
    return walk;
}

MonthEndPayments monthEndPayments(std::span<const PlanRow> rows, std::span<const Item> records, QDate today)
{
    const QString todayText = iso(today);
    const QString monthEnd = iso(MonthKey::of(today).lastDay());
    MonthEndPayments counted;
    for (const PlanRow &row : rows) {
        const bool bill = row.kind == itemKind::bill;
        if (!bill && row.kind != itemKind::income)
            continue;
        if (bill && !fundsFromPrimary(itemForRow(row, records)))
            continue;
        if (!row.left) {
            counted.incomplete = true;
            continue;
        }
        if (*row.left <= 0)
            continue;
        if (row.dates.isEmpty()) {
            counted.incomplete = true;
            if (bill)
                counted.payments.push_back({todayText, -*row.left});
            continue;
        }
        if (bill && std::any_of(row.dates.begin(), row.dates.end(), [&](const QString &d) { return d < todayText; }))
            counted.incomplete = true;
        for (const ScheduledPayment &payment : rowSchedule(row, true)) {
            if (payment.amount <= 0 || payment.date > monthEnd || (!bill && payment.date < todayText))
                continue;
            // An unpaid bill from an earlier day of the month falls due today.
            counted.payments.push_back({std::max(payment.date, todayText), bill ? -payment.amount : payment.amount});
        }
    }
    return counted;
}

MonthEndProjection monthEndProjection(const Item *billsAccount, std::span<const Item> currentBills,
                                      std::span<const MonthPlan> plans, std::span<const Item> records, QDate today)
{
    MonthEndProjection projection;
    projection.incomplete = true;
    if (!billsAccount || !billsAccount->balance)
        return projection;
    const QString currentKey = monthKey(today);

    bool incomplete = billsAccount->balance_date.value_or(QString()) != iso(today)
        || std::any_of(currentBills.begin(), currentBills.end(), accountUnknown);

    std::vector<CountedPayment> payments;
    for (const MonthPlan &plan : plans) {
        if (plan.month != currentKey)
            continue;
        MonthEndPayments counted = monthEndPayments(plan.rows, records, today);
        incomplete = incomplete || counted.incomplete;
        payments.insert(payments.end(), std::make_move_iterator(counted.payments.begin()),
                        std::make_move_iterator(counted.payments.end()));
    }
    for (const CountedPayment &payment : payments) {
        if (payment.value < 0)
            projection.bills -= payment.value;
        else
            projection.income += payment.value;
    }
    const PaymentWalk walk = walkPayments(*billsAccount->balance, std::move(payments));
    projection.amount = walk.closing;
    projection.add = std::max<Pence>(0, -walk.lowest);
    projection.by = walk.by;
    projection.incomplete = incomplete;
    return projection;
}

LaterMonthMoney laterMonthMoney(std::span<const PlanRow> rows, std::span<const Item> records, QDate month)
{
    LaterMonthMoney money;
    const QString firstDay = iso(month);
    const QString lastDay = iso(MonthKey::of(month).lastDay());
    for (const PlanRow &row : rows) {
        const bool bill = row.kind == itemKind::bill;
        if (bill) {
            if (!fundsFromPrimary(itemForRow(row, records)))
                continue;
            money.unplanned = money.unplanned || !row.planned;
            money.bills += row.left.value_or(0);
        } else if (row.kind == itemKind::income) {
            money.income += row.left.value_or(0);
        } else {
            continue;
        }
        if (row.left.value_or(0) <= 0)
            continue;
        if (row.dates.isEmpty()) {
            // Nobody said when: a bill may leave as the month opens, income
            // is only sure to have come once the month is over.
            money.payments.push_back({bill ? firstDay : lastDay, bill ? -*row.left : *row.left});
            continue;
        }
        for (const ScheduledPayment &payment : rowSchedule(row, true)) {
            if (payment.amount > 0)
                money.payments.push_back({payment.date, bill ? -payment.amount : payment.amount});
        }
    }
    return money;
}
