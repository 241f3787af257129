#include "plans/household_answer.h"

#include "item_words.h"
#include "plans/accounts.h"

#include "month_end_projection.h"

#include <algorithm>
#include <optional>

namespace {

bool addWithin(Pence &total, Pence amount)
{
    Pence sum = 0;
    if (__builtin_add_overflow(total, amount, &sum) || sum > maxReplyPence || sum < -maxReplyPence)
        return false;
    total = sum;
    return true;
}

// Whether the rows leave the answer of a month other than the current one an
// estimate: the balance is stale, a bill's paying account is unconfirmed, a
// Bills-account row has no planned amount or no date, or, in the balance
// date's month before the current one, money still unpaid falls on or before
// the balance date (the balance may or may not include it).
bool rowsMakeAnEstimate(const std::vector<MonthRow> &rows, MonthKey month, const HouseholdInputs &inputs)
{
    if (isStale(inputs.balanceDate, inputs.today))
        return true;
    const bool balanceMonth = month == MonthKey::of(inputs.balanceDate);
    for (const MonthRow &row : rows) {
        if (row.accountUnconfirmed)
            return true;
        if (!row.billsAccountSet)
            continue;
        if (!row.row.planned)
            return true;
        for (const RowEvent &event : row.events()) {
            if (!event.date || (balanceMonth && *event.date <= inputs.balanceDate))
                return true;
        }
    }
    return false;
}

bool withinReply(Pence amount)
{
    return amount <= maxReplyPence && amount >= -maxReplyPence;
}

// The walks below add up at most a few dated payments of each of a bounded
// number of records, each amount within the reply bound, so an opening
// within the bound keeps every sum far from overflowing; what leaves the
// bound makes the answer not ready.
HouseholdSummary readyWithin(HouseholdSummary summary)
{
    const bool inRange = withinReply(summary.opening.value_or(0)) && withinReply(summary.bills)
        && withinReply(summary.income) && withinReply(summary.closing.value_or(0))
        && withinReply(summary.top_up.value_or(0));
    return inRange ? summary : householdNotReady(summary.account);
}

std::vector<PlanRow> planRowsOf(const std::vector<MonthRow> &rows)
{
    std::vector<PlanRow> plain;
    plain.reserve(rows.size());
    for (const MonthRow &row : rows)
        plain.push_back(row.row);
    return plain;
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

HouseholdSummary householdThisMonth(const std::vector<MonthRow> &rows, MonthKey month, const Item &billsAccount,
                                    std::span<const Item> items, const HouseholdInputs &inputs)
{
    if (!billsAccount.balance || !withinReply(*billsAccount.balance))
        return householdNotReady(inputs.account);
    std::vector<Item> currentBills;
    for (const Item &item : items) {
        if (item.kind == itemKind::bill && item.current())
            currentBills.push_back(item);
    }
    const MonthPlan plan{.month = month.text(), .rows = planRowsOf(rows)};
    const MonthEndProjection projection
        = monthEndProjection(&billsAccount, currentBills, std::span<const MonthPlan>(&plan, 1), items, inputs.today);

    HouseholdSummary summary;
    summary.ready = true;
    summary.opening = billsAccount.balance;
    summary.income = projection.income;
    summary.bills = projection.bills;
    summary.closing = projection.amount;
    if (projection.add.value_or(0) > 0)
        summary.top_up = projection.add;
    summary.by = projection.by;
    // Exactly the projection's own flag: the card's estimate line and the
    // header's starred figure answer for the same month from the same rule,
    // so one cannot warn while the other does not. (Money dated on the
    // balance date with the balance confirmed today is counted by the
    // projection, not guessed at.)
    summary.incomplete = projection.incomplete;
    summary.account = inputs.account;
    return readyWithin(summary);
}

HouseholdSummary householdLaterMonth(const std::vector<MonthRow> &rows, MonthKey month,
                                     const HouseholdSummary &previous, std::span<const Item> items,
                                     const HouseholdInputs &inputs)
{
    if (!previous.ready || !previous.closing)
        return householdNotReady(inputs.account);
    const Pence opening = *previous.closing;
    const std::vector<PlanRow> plain = planRowsOf(rows);
    LaterMonthMoney money = laterMonthMoney(plain, items, month.firstDay());
    const PaymentWalk walk = walkPayments(opening, std::move(money.payments));

    HouseholdSummary summary;
    summary.ready = true;
    summary.opening = opening;
    summary.income = money.income;
    summary.bills = money.bills;
    summary.closing = opening + money.income - money.bills;
    if (walk.lowest < 0)
        summary.top_up = -walk.lowest;
    summary.by = walk.by;
    summary.incomplete = previous.incomplete || rowsMakeAnEstimate(rows, month, inputs);
    summary.account = inputs.account;
    return readyWithin(summary);
}

HouseholdSummary householdAnswer(const std::vector<MonthRow> &rows, MonthKey month, Pence opening,
                                 const HouseholdInputs &inputs)
{
    const bool balanceMonth = month == MonthKey::of(inputs.balanceDate);
    const QDate walkFrom = balanceMonth ? inputs.balanceDate : month.firstDay();

    const bool incomplete = rowsMakeAnEstimate(rows, month, inputs);
    std::vector<WalkStep> undatedBills;
    std::vector<WalkStep> dated;
    std::vector<WalkStep> undatedIncome;
    Pence income = 0;
    Pence bills = 0;
    bool inRange = true;

    for (const MonthRow &row : rows) {
        if (!row.billsAccountSet)
            continue;
        for (const RowEvent &event : row.events()) {
            if (!event.date) {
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
