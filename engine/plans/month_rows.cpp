#include "plans/month_rows.h"

#include "item_words.h"
#include "plans/accounts.h"

#include <algorithm>

namespace {

bool isPlanned(const Item &item)
{
    return item.current() && (item.kind == itemKind::bill || item.kind == itemKind::income);
}

template <class Map>
bool hasKey(const std::optional<Map> &map, const QString &key)
{
    return map && map->contains(key);
}

// The amount of one dated payment: the new price from its date on, else the
// regular amount.
std::optional<Pence> amountOn(const Item &item, const std::optional<QDate> &futureFrom, const QDate &date)
{
    if (item.future_amount && futureFrom && date >= *futureFrom)
        return item.future_amount;
    return item.amount;
}

} // namespace

std::vector<Pence> evenSplit(Pence total, std::size_t count)
{
    std::vector<Pence> entries;
    if (count == 0)
        return entries;
    const Pence n = Pence(count);
    const Pence base = total / n;
    const Pence rest = total - base * n; // the sign of total
    entries.reserve(count);
    for (Pence i = 0; i < n; ++i) {
        Pence entry = base;
        if (rest > 0 && i < rest)
            entry += 1;
        else if (rest < 0 && i < -rest)
            entry -= 1;
        entries.push_back(entry);
    }
    return entries;
}

std::vector<RowEvent> MonthRow::events() const
{
    std::vector<RowEvent> result;
    if (dates.empty()) {
        if (row.left && *row.left > 0)
            result.push_back({std::nullopt, *row.left});
        return result;
    }
    if (!row.unpaid)
        return result;
    for (std::size_t i = 0; i < dates.size() && i < row.unpaid->size(); ++i) {
        if ((*row.unpaid)[i] > 0)
            result.push_back({dates[i], (*row.unpaid)[i]});
    }
    return result;
}

std::optional<MonthRow> monthRow(const Item &item, const PaymentSchedule &schedule, MonthKey month)
{
    if (!isPlanned(item))
        return std::nullopt;
    const QString key = month.text();
    std::vector<QDate> dates = schedule.datesIn(month);
    const bool keyed = hasKey(item.monthly_amounts, key) || hasKey(item.monthly_paid, key)
        || hasKey(item.statement_paid, key);
    const bool unscheduled = !schedule.scheduled();
    if (dates.empty() && !keyed && !(unscheduled && schedule.overlaps(month)))
        return std::nullopt;

    MonthRow result;
    result.dates = std::move(dates);
    result.unscheduled = unscheduled;
    result.bill = item.kind == itemKind::bill;
    result.billsAccountSet = !result.bill || fundsFromPrimary(item);
    result.accountUnconfirmed = result.bill
        && (!item.payment_account || *item.payment_account == accountWord::unknown);

    PlanRow &row = result.row;
    row.id = item.id.value_or(0);
    row.kind = item.kind;
    row.name = item.title();
    row.day = item.day;
    for (const QDate &date : result.dates)
        row.dates.push_back(recordDateText(date));

    std::optional<std::vector<Pence>> scheduled;
    if (hasKey(item.monthly_amounts, key)) {
        row.planned = item.monthly_amounts->value(key);
        scheduled = evenSplit(*row.planned, result.dates.size());
    } else if (unscheduled) {
        if (frequencyOf(item) == Frequency::Monthly && item.amount) {
            row.planned = item.amount;
            scheduled = std::vector<Pence>{};
        }
    } else {
        const std::optional<QDate> futureFrom = parseRecordDate(item.future_from);
        std::vector<Pence> amounts;
        bool known = true;
        for (const QDate &date : result.dates) {
            const std::optional<Pence> amount = amountOn(item, futureFrom, date);
            if (!amount) {
                known = false;
                break;
            }
            amounts.push_back(*amount);
        }
        if (known) {
            Pence sum = 0;
            for (Pence amount : amounts)
                sum += amount;
            row.planned = sum;
            scheduled = std::move(amounts);
        }
    }

    // A hand-entered figure wins, even 0: it deliberately hides what the
    // statements say for that month.
    if (hasKey(item.monthly_paid, key))
        row.paid = item.monthly_paid->value(key);
    else if (hasKey(item.statement_paid, key))
        row.paid = item.statement_paid->value(key);

    if (row.planned) {
        const Pence paid = std::max<Pence>(0, row.paid.value_or(0));
        row.left = std::max<Pence>(0, *row.planned - paid);
        std::vector<Pence> unpaid;
        Pence toTake = paid;
        for (Pence entry : *scheduled) {
            const Pence taken = std::min(toTake, std::max<Pence>(0, entry));
            toTake -= taken;
            unpaid.push_back(entry - taken);
        }
        row.scheduled = std::move(scheduled);
        row.unpaid = std::move(unpaid);
    }
    return result;
}

std::vector<MonthRow> monthRows(const std::vector<Item> &items, const std::vector<PaymentSchedule> &schedules,
                                MonthKey month)
{
    std::vector<MonthRow> rows;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::optional<MonthRow> row = monthRow(items[i], schedules[i], month);
        if (!row)
            continue;
        row->item = i;
        rows.push_back(std::move(*row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const MonthRow &a, const MonthRow &b) {
        if (a.dates.empty() != b.dates.empty())
            return b.dates.empty();
        if (!a.dates.empty() && a.dates.front() != b.dates.front())
            return a.dates.front() < b.dates.front();
        return a.row.id < b.row.id;
    });
    return rows;
}

Totals totalsOf(const std::vector<MonthRow> &rows, bool bills)
{
    Totals totals;
    for (const MonthRow &row : rows) {
        if (row.bill != bills)
            continue;
        if (row.row.planned)
            totals.known += *row.row.planned;
        else
            totals.missing += 1;
        totals.paid += row.row.paid.value_or(0);
        totals.left += row.row.left.value_or(0);
    }
    return totals;
}
