#include "month_end.h"

#include "bill_rules.h"
#include "dates.h"

#include <algorithm>
#include <vector>

namespace {

const QString unknownAccount = QStringLiteral("Unknown");

bool accountUnknown(const Item &bill)
{
    return !bill.payment_account || *bill.payment_account == unknownAccount;
}

struct CountedPayment {
    QString date;
    Pence value = 0; // negative for a bill
};

} // namespace

BankCoverage bankCoverage(const Snapshot *snapshot)
{
    BankCoverage coverage{std::nullopt, QStringLiteral("Not set")};
    if (!snapshot)
        return coverage;
    bool anyAccount = false;
    bool anyMissing = false;
    Pence sum = 0;
    std::optional<QString> earliest;
    for (const Item &item : snapshot->items) {
        if (item.kind != u"account" || !item.current() || item.funding_bill)
            continue;
        anyAccount = true;
        if (item.balance)
            sum += *item.balance;
        else
            anyMissing = true;
        if (item.balance_date && (!earliest || *item.balance_date < *earliest))
            earliest = *item.balance_date;
    }
    if (anyAccount && !anyMissing)
        coverage.balance = sum;
    if (earliest)
        coverage.date = *earliest;
    return coverage;
}

bool rowFundsFromPrimary(const PlanRow &row, const Snapshot *snapshot)
{
    return fundsFromPrimary(itemForRow(row, snapshot));
}

MonthEndProjection monthEndPrimary(const FundingRecords &records)
{
    MonthEndProjection projection;
    projection.incomplete = true;
    if (!records.primary || !records.primary->balance)
        return projection;
    const Pence balance = *records.primary->balance;
    const QString today = iso(records.today);
    const QString monthEnd = iso(QDate(records.today.year(), records.today.month(), 1).addMonths(1).addDays(-1));
    const QString currentKey = monthKey(records.today);

    bool incomplete = records.primary->balance_date.value_or(QString()) != today
        || std::any_of(records.bills.begin(), records.bills.end(), accountUnknown);

    std::vector<CountedPayment> payments;
    for (const MonthPlan &plan : records.safetyPlans) {
        if (plan.month != currentKey)
            continue;
        for (const PlanRow &row : plan.rows) {
            const bool bill = row.kind == u"bill";
            if (!bill && row.kind != u"income")
                continue;
            if (bill && !rowFundsFromPrimary(row, records.snapshot))
                continue;
            if (!row.left) {
                incomplete = true;
                continue;
            }
            if (*row.left <= 0)
                continue;
            if (row.dates.isEmpty()) {
                incomplete = true;
                if (bill)
                    payments.push_back({today, -*row.left});
                continue;
            }
            if (bill && std::any_of(row.dates.begin(), row.dates.end(), [&](const QString &d) { return d < today; }))
                incomplete = true;
            for (const ScheduledPayment &payment : rowSchedule(row, true)) {
                if (payment.amount <= 0 || payment.date > monthEnd || (!bill && payment.date < today))
                    continue;
                // An unpaid bill from an earlier day of the month falls due today.
                payments.push_back({std::max(payment.date, today), bill ? -payment.amount : payment.amount});
            }
        }
    }
    // On one day every bill goes before any income, the largest bill first.
    std::sort(payments.begin(), payments.end(), [](const CountedPayment &a, const CountedPayment &b) {
        return a.date != b.date ? a.date < b.date : a.value < b.value;
    });

    Pence running = balance;
    Pence lowest = balance;
    for (const CountedPayment &payment : payments) {
        running += payment.value;
        lowest = std::min(lowest, running);
        if (running < 0 && !projection.by)
            projection.by = payment.date;
        if (payment.value < 0)
            projection.bills -= payment.value;
        else
            projection.income += payment.value;
    }
    projection.amount = running;
    projection.add = std::max<Pence>(0, -lowest);
    projection.incomplete = incomplete;
    return projection;
}
