#include "plans/household_answer.h"

#include "plans/accounts.h"

#include <algorithm>

namespace {

bool addWithin(Pence &total, Pence amount)
{
    Pence sum = 0;
    if (__builtin_add_overflow(total, amount, &sum) || sum > maxReplyPence || sum < -maxReplyPence)
        return false;
    total = sum;
    return true;
}

struct WalkStep {
    QDate date;
    bool bill = false;
    Pence amount = 0;
};

} // namespace

HouseholdSummary householdNotReady(const QString &account)
{
    HouseholdSummary summary;
    summary.ready = false;
    summary.incomplete = true;
    summary.account = account;
    return summary;
}

HouseholdSummary householdAnswer(const std::vector<MonthRow> &rows, MonthKey month, Pence opening,
                                 const HouseholdInputs &inputs)
{
    const bool balanceMonth = month == MonthKey::of(inputs.balanceDate);
    const QDate walkFrom = balanceMonth ? inputs.balanceDate : month.firstDay();

    bool incomplete = isStale(inputs.balanceDate, inputs.today);
    std::vector<WalkStep> undatedBills;
    std::vector<WalkStep> dated;
    std::vector<WalkStep> undatedIncome;
    Pence income = 0;
    Pence bills = 0;
    bool inRange = true;

    for (const MonthRow &row : rows) {
        if (row.accountUnconfirmed)
            incomplete = true;
        if (!row.billsAccountSet)
            continue;
        if (!row.row.planned)
            incomplete = true;
        for (const RowEvent &event : row.events()) {
            if (!event.date) {
                incomplete = true;
                // Undated bills go at the start of the walk, undated income
                // only counts once the month is over.
                if (row.bill)
                    undatedBills.push_back({walkFrom, true, event.amount});
                else
                    undatedIncome.push_back({month.lastDay(), false, event.amount});
            } else if (!balanceMonth || *event.date > inputs.balanceDate) {
                dated.push_back({*event.date, row.bill, event.amount});
            } else {
                // Money still unpaid on or before the balance date: the
                // balance may or may not include it.
                incomplete = true;
                continue;
            }
            inRange = inRange && addWithin(row.bill ? bills : income, event.amount);
        }
    }

    std::stable_sort(dated.begin(), dated.end(), [](const WalkStep &a, const WalkStep &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.bill && !b.bill; // bills leave before income arrives
    });

    Pence closing = 0;
    inRange = inRange && !__builtin_add_overflow(opening, income, &closing)
        && !__builtin_sub_overflow(closing, bills, &closing) && closing <= maxReplyPence
        && closing >= -maxReplyPence;
    if (!inRange)
        return householdNotReady(inputs.account);

    Pence running = opening;
    Pence lowest = opening;
    std::optional<QDate> by;
    if (opening < 0)
        by = walkFrom;
    const auto step = [&](const WalkStep &event) {
        running += event.bill ? -event.amount : event.amount;
        lowest = std::min(lowest, running);
        if (running < 0 && !by)
            by = event.date;
    };
    for (const WalkStep &event : undatedBills)
        step(event);
    for (const WalkStep &event : dated)
        step(event);
    for (const WalkStep &event : undatedIncome)
        step(event);

    HouseholdSummary summary;
    summary.ready = true;
    summary.opening = opening;
    summary.income = income;
    summary.bills = bills;
    summary.closing = closing;
    if (lowest < 0) {
        summary.top_up = -lowest;
        summary.by = recordDateText(*by);
    }
    summary.incomplete = incomplete;
    summary.account = inputs.account;
    return summary;
}
