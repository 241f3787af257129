#include "forecast/cash_forecast.h"

#include "plans/accounts.h"
#include "plans/calendar.h"

#include "month_end_projection.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace {

std::optional<QDate> balanceDateOf(const Item &account)
{
    return parseRecordDate(account.balance_date);
}

struct Opening {
    std::vector<std::size_t> accounts;
    bool known = false;
};

// Every current bank account's balance.
Opening openingBalance(const std::vector<Item> &items, Forecast &forecast)
{
    bool anyAccount = false;
    bool allBalances = true;
    std::vector<std::size_t> accounts;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        if (!isBankAccount(item) || !item.current())
            continue;
        accounts.push_back(i);
        anyAccount = true;
        if (item.balance)
            forecast.opening += *item.balance;
        else
            allBalances = false;
    }
    const bool openingKnown = anyAccount && allBalances;
    return {std::move(accounts), openingKnown};
}

struct Cutoffs {
    std::optional<std::size_t> primary;
    std::optional<QDate> primaryDate;
    std::optional<QDate> otherDate;
};

// Payments are counted from the balance date of the account that pays
// them: the bills account's for income and its own bills, the earliest of
// the other accounts' for bills paid elsewhere.
Cutoffs paymentCutoffs(const PlanBook &book, const std::vector<std::size_t> &accounts)
{
    const std::vector<Item> &items = book.items();
    const std::optional<std::size_t> primary = book.primaryAccount();
    const std::optional<QDate> primaryDate = primary ? balanceDateOf(items[*primary]) : std::nullopt;
    std::optional<QDate> otherDate;
    for (std::size_t i : accounts) {
        if (primary && i == *primary)
            continue;
        if (const std::optional<QDate> date = balanceDateOf(items[i]); date && (!otherDate || *date < *otherDate))
            otherDate = date;
    }
    if (!otherDate)
        otherDate = primaryDate;
    return {primary, primaryDate, otherDate};
}

// The money of each day of the range, and the records that cannot be counted.
struct DayMoney {
    std::vector<Pence> billsOn;
    std::vector<Pence> incomeOn;
    Pence billTotal = 0;
    Pence incomeTotal = 0;
    qint64 incomeEvents = 0;
    std::vector<std::size_t> missingAmount;
    std::vector<std::size_t> missingDate;
};

DayMoney dayMoney(const PlanBook &book, const QDate &start, const QDate &end, const std::vector<std::size_t> &accounts,
                  const Cutoffs &cutoffs)
{
    const std::vector<Item> &items = book.items();
    const QDate &today = book.today();
    const std::optional<std::size_t> &primary = cutoffs.primary;
    const std::optional<QDate> &primaryDate = cutoffs.primaryDate;
    const std::optional<QDate> &otherDate = cutoffs.otherDate;
    const qint64 days = start.daysTo(end) + 1;
    DayMoney money;
    std::vector<Pence> &billsOn = money.billsOn;
    std::vector<Pence> &incomeOn = money.incomeOn;
    billsOn.assign(std::size_t(days), 0);
    incomeOn.assign(std::size_t(days), 0);
    Pence &billTotal = money.billTotal;
    Pence &incomeTotal = money.incomeTotal;
    qint64 &incomeEvents = money.incomeEvents;
    // Money dated after `end` is left out; earlier money lands on the first day.
    const auto count = [&](const QDate &date, bool bill, Pence amount) {
        if (date > end)
            return;
        const std::size_t day = std::size_t(start.daysTo(std::max(date, start)));
        if (bill) {
            billsOn[day] += amount;
            billTotal += amount;
        } else {
            incomeOn[day] += amount;
            incomeTotal += amount;
            ++incomeEvents;
        }
    };

    std::vector<std::size_t> &missingAmount = money.missingAmount;
    std::vector<std::size_t> &missingDate = money.missingDate;
    QSet<std::size_t> seenAmount;
    QSet<std::size_t> seenDate;

    // Bills paid from another bank come out of the other accounts' balances;
    // with none recorded, this month leaves them out as the header's
    // projection does.
    const bool otherAccounts = std::any_of(accounts.begin(), accounts.end(),
                                           [&](std::size_t i) { return !primary || i != *primary; });
    const MonthKey current = MonthKey::of(today);
    for (MonthKey month = MonthKey::of(start); month <= MonthKey::of(end); month = month.plus(1)) {
        const std::vector<MonthRow> &rows = *book.rows(month);
        for (const MonthRow &row : rows) {
            if (!row.row.planned && !seenAmount.contains(row.item)) {
                seenAmount.insert(row.item);
                missingAmount.push_back(row.item);
            }
            if (row.unscheduled && !seenDate.contains(row.item)) {
                seenDate.insert(row.item);
                missingDate.push_back(row.item);
            }
        }
        // This month's Bills-account money is what the header's month-end
        // projection walks, whatever the balance date: a bill still unpaid
        // from an earlier day (or the balance's own day) falls due today, and
        // income counts from today, so the month's last point is the
        // projection's figure.
        const bool projected = primary && month == current;
        if (projected) {
            std::vector<PlanRow> plain;
            plain.reserve(rows.size());
            for (const MonthRow &row : rows)
                plain.push_back(row.row);
            for (const CountedPayment &payment : monthEndPayments(plain, items, today).payments) {
                if (const std::optional<QDate> date = parseRecordDate(payment.date))
                    count(*date, payment.value < 0, payment.value < 0 ? -payment.value : payment.value);
            }
        }
        for (const MonthRow &row : rows) {
            if (projected && (row.billsAccountSet || !otherAccounts))
                continue;
            const std::optional<QDate> &cutoff = row.billsAccountSet ? primaryDate : otherDate;
            for (const RowEvent &event : row.events()) {
                if (!event.date)
                    count(std::clamp(row.bill ? month.firstDay() : month.lastDay(), start, end), row.bill,
                          event.amount);
                else if (!cutoff || *event.date > *cutoff)
                    count(*event.date, row.bill, event.amount);
            }
        }
    }
    return money;
}

// The balance at the end of each day, the first shortfall and what is safe
// to spend.
void walkDays(Forecast &forecast, const DayMoney &money, const QDate &start, Pence extra, Pence reserved,
              bool openingKnown)
{
    const std::vector<Pence> &billsOn = money.billsOn;
    const std::vector<Pence> &incomeOn = money.incomeOn;
    const qint64 days = qint64(billsOn.size());
    Pence balance = forecast.opening;
    Pence lowest = std::numeric_limits<Pence>::max();
    forecast.points.reserve(std::size_t(days));
    for (qint64 i = 0; i < days; ++i) {
        const QDate date = start.addDays(i);
        balance -= billsOn[std::size_t(i)];
        if (i == 0)
            balance -= extra;
        // A day's low: its bills have left and its income not yet arrived.
        lowest = std::min(lowest, balance);
        if (openingKnown && balance < reserved && !forecast.shortfall)
            forecast.shortfall = recordDateText(date);
        balance += incomeOn[std::size_t(i)];
        forecast.points.push_back({recordDateText(date), balance});
    }
    forecast.closing = balance;
    if (openingKnown)
        forecast.safe = std::max<Pence>(0, lowest - reserved);
}

void addWarnings(Forecast &forecast, const std::vector<Item> &items, const QDate &today,
                 const std::vector<std::size_t> &accounts, const DayMoney &money)
{
    const auto warn = [&](const QString &text) {
        if (forecast.warnings.size() < maxForecastWarnings)
            forecast.warnings << text;
    };
    for (std::size_t i : accounts) {
        if (!items[i].balance)
            warn(QStringLiteral("Add a balance for %1.").arg(items[i].title()));
    }
    for (std::size_t i : accounts) {
        const std::optional<QDate> date = balanceDateOf(items[i]);
        if (items[i].balance && date && isStale(*date, today)) {
            warn(QStringLiteral("The balance of %1 is from %2. Confirm a newer one.")
                     .arg(items[i].title(), longDateText(*date)));
        }
    }
    for (std::size_t i : money.missingAmount)
        warn(QStringLiteral("%1: add the amount.").arg(items[i].title()));
    for (std::size_t i : money.missingDate)
        warn(QStringLiteral("%1: add the payment date.").arg(items[i].title()));
    if (money.incomeEvents == 0)
        warn(QStringLiteral("No income is expected in this period."));
}

} // namespace

Forecast cashForecast(const PlanBook &book, const QDate &start, const QDate &end, Pence extra)
{
    Forecast forecast;
    const Opening opening = openingBalance(book.items(), forecast);
    const Cutoffs cutoffs = paymentCutoffs(book, opening.accounts);
    const DayMoney money = dayMoney(book, start, end, opening.accounts, cutoffs);
    walkDays(forecast, money, start, extra, book.keptBack(), opening.known);
    addWarnings(forecast, book.items(), book.today(), opening.accounts, money);

    forecast.spending.insert(QStringLiteral("bills"), money.billTotal);
    forecast.spending.insert(QStringLiteral("income"), money.incomeTotal);
    forecast.spending.insert(QStringLiteral("extra"), extra);
    return forecast;
}
