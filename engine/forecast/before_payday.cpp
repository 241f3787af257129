#include "forecast/before_payday.h"

#include "item_words.h"
#include "plans/accounts.h"
#include "plans/calendar.h"

#include <QSet>

#include <algorithm>

namespace {

bool hasCurrentPlanRecord(const std::vector<Item> &items)
{
    return std::any_of(items.begin(), items.end(), [](const Item &item) {
        return item.current()
            && (item.kind == itemKind::account || item.kind == itemKind::bill
                || item.kind == itemKind::income);
    });
}

struct NextIncome {
    QDate date;
    Pence amount = 0;
    qint64 id = 0;
    std::size_t item = 0;

    // Earliest first; on one day the larger payment, then the older record.
    bool before(const NextIncome &other) const
    {
        if (date != other.date)
            return date < other.date;
        if (amount != other.amount)
            return amount > other.amount;
        return id < other.id;
    }
};

} // namespace

std::optional<BeforePaydayResult> beforePayday(const PlanBook &book)
{
    const std::vector<Item> &items = book.items();
    if (!hasCurrentPlanRecord(items))
        return std::nullopt;
    const QDate &today = book.today();
    const MonthKey thisMonth = MonthKey::of(today);

    BeforePaydayResult result;
    result.buffer = book.keptBack();

    const std::optional<std::size_t> primary = book.primaryAccount();
    std::optional<QDate> balanceDate;
    if (primary) {
        result.balance = items[*primary].balance;
        balanceDate = parseRecordDate(items[*primary].balance_date);
    }

    std::optional<NextIncome> next;
    const QDate searchEnd = today.addDays(nextIncomeSearchDays);
    for (MonthKey month = thisMonth; month <= MonthKey::of(searchEnd); month = month.plus(1)) {
        for (const MonthRow &row : *book.rows(month)) {
            if (row.bill)
                continue;
            for (const RowEvent &event : row.events()) {
                if (!event.date || *event.date < today || *event.date > searchEnd)
                    continue;
                const NextIncome candidate{*event.date, event.amount, row.row.id, row.item};
                if (!next || candidate.before(*next))
                    next = candidate;
            }
        }
        if (next)
            break; // later months only hold later dates
    }
    if (next) {
        result.next_date = recordDateText(next->date);
        result.payer = items[next->item].title();
    }

    // Months looked at for bills: from the balance month (payments since the
    // balance may be overdue but are still unpaid) or this month, up to the
    // month of the next income.
    MonthKey from = thisMonth;
    if (balanceDate)
        from = std::min(from, MonthKey::of(*balanceDate));
    const MonthKey to = next ? std::max(thisMonth, MonthKey::of(next->date)) : thisMonth;

    QSet<std::size_t> missingAmount;
    QSet<std::size_t> undated;
    for (MonthKey month = from; month <= to; month = month.plus(1)) {
        for (const MonthRow &row : *book.rows(month)) {
            if (!row.bill || !row.billsAccountSet)
                continue;
            if (!row.row.planned)
                missingAmount.insert(row.item);
            if (row.unscheduled)
                undated.insert(row.item);
            if (!next)
                continue;
            for (const RowEvent &event : row.events()) {
                if (!event.date || *event.date > next->date || (balanceDate && *event.date <= *balanceDate))
                    continue;
                result.reserved += event.amount;
            }
        }
    }

    if (!primary) {
        result.reasons << QStringLiteral("Choose which bank account your bills are paid from.");
    } else {
        const QString title = items[*primary].title();
        if (!result.balance || !balanceDate) {
            result.reasons << QStringLiteral("Confirm today’s balance of %1.").arg(title);
        } else if (isStale(*balanceDate, today)) {
            result.reasons << QStringLiteral("The balance of %1 is from %2. Confirm today’s balance.")
                                  .arg(title, longDateText(*balanceDate));
        } else if (*balanceDate > today) {
            result.reasons << QStringLiteral("The balance date of %1 is in the future.").arg(title);
        }
    }
    if (!next)
        result.reasons << QStringLiteral("Add the income you expect next, with its date.");

    // Bills paid from the bills account that stop an answer, by name.
    std::vector<std::size_t> bills;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        if (item.kind == itemKind::bill && item.current() && fundsFromPrimary(item))
            bills.push_back(i);
    }
    std::stable_sort(bills.begin(), bills.end(), [&](std::size_t a, std::size_t b) {
        return items[a].title() < items[b].title();
    });
    for (std::size_t i : bills) {
        if (missingAmount.contains(i))
            result.reasons << QStringLiteral("Add the amount for %1.").arg(items[i].title());
        if (undated.contains(i))
            result.reasons << QStringLiteral("Add the payment date for %1.").arg(items[i].title());
    }

    result.ready = result.reasons.isEmpty();
    if (result.ready) {
        const Pence kept = result.reserved + result.buffer;
        result.shortfall = std::max<Pence>(0, kept - *result.balance);
        if (*result.balance - kept >= 0)
            result.safe = *result.balance - kept;
    }
    return result;
}
