#include "plans/derived_fields.h"

#include "item_words.h"
#include "plans/calendar.h"
#include "plans/month_rows.h"
#include "plans/schedule.h"
#include "statements/statement_pairing.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <map>

namespace {

// Expected-final search limits: enough for fifty years of monthly payments,
// and never past the last month a record date may name.
constexpr int maxDatesSearched = 600;
const MonthKey lastPlannableMonth{2199, 12};

bool isPlanKind(const Item &item)
{
    return item.kind == itemKind::bill || item.kind == itemKind::income;
}

// A stored "yyyy-MM-dd" as the number yyyyMMdd, which orders like the text,
// without building a string; -1 when unreadable. 50,000 transactions are read
// on every write, so this stays cheap.
int dayNumberOf(const QString &date)
{
    if (date.size() != 10 || date.at(4) != QLatin1Char('-') || date.at(7) != QLatin1Char('-'))
        return -1;
    int number = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = date.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    const int month = number / 100 % 100;
    return month >= 1 && month <= 12 ? number : -1;
}

int monthIndexOfDayNumber(int dayNumber)
{
    return dayNumber / 10000 * 12 + dayNumber / 100 % 100 - 1;
}

// Sums by month index. Transactions come in date order, so adding is almost
// always to the last entry or a new one at the end.
class MonthSums {
public:
    void add(int month, Pence amount)
    {
        if (m_sums.empty() || m_sums.back().first < month) {
            m_sums.emplace_back(month, amount);
        } else if (m_sums.back().first == month) {
            m_sums.back().second += amount;
        } else {
            const auto at = std::lower_bound(m_sums.begin(), m_sums.end(), std::pair<int, Pence>(month, 0),
                                             [](const auto &a, const auto &b) { return a.first < b.first; });
            if (at != m_sums.end() && at->first == month)
                at->second += amount;
            else
                m_sums.insert(at, {month, amount});
        }
    }
    bool empty() const { return m_sums.empty(); }
    const std::vector<std::pair<int, Pence>> &sums() const { return m_sums; }

private:
    std::vector<std::pair<int, Pence>> m_sums;
};

// A matched payment as it counts towards its record: out of the account for a
// bill (a refund reduces it), into it for income.
struct Contribution {
    QString date;
    Pence amount = 0;
    int day = 0; // dayNumberOf(date)
};

struct ItemWork {
    MonthSums statementPaid;
    // Bills with a total only: each matched payment, by month index.
    std::map<int, std::vector<Contribution>> payments;
};

// The latest of the account's anchors set by its own account's statements.
const BalanceAnchor *latestAnchor(const Household &household, qint64 account)
{
    const BalanceAnchor *best = nullptr;
    for (const BalanceAnchor &anchor : household.anchors) {
        if (anchor.account != account || !parseRecordDate(anchor.date)
            || household.otherAccountFiles.contains(anchor.file_hash))
            continue;
        if (!best || anchor.date > best->date || (anchor.date == best->date && anchor.id > best->id))
            best = &anchor;
    }
    return best;
}

struct StatementBalance {
    const BalanceAnchor *anchor = nullptr;
    int anchorDay = 0;    // dayNumberOf(anchor->date)
    Pence sinceAnchor = 0;
    qint64 count = 0;
    int newestDay = 0;
    QString newest;
    // What the anchor's statement printed: the payments another file saved
    // that its rows stand for, and the first day it printed a row on.
    QSet<qint64> printedElsewhere;
    int firstPrinted = std::numeric_limits<int>::max();

    bool prints(const Transaction &transaction) const
    {
        return (transaction.file_hash && *transaction.file_hash == anchor->file_hash)
            || printedElsewhere.contains(transaction.id);
    }
};

// What each anchor's statement printed, for rolling its closing forward by
// what it did not.
void readWhatStatementsPrinted(const Household &household, const QHash<qint64, std::size_t> &balanceOf,
                               std::vector<StatementBalance> &balances)
{
    for (const PairedRow &row : household.pairedRows) {
        for (StatementBalance &balance : balances) {
            if (row.file_hash != balance.anchor->file_hash)
                continue;
            balance.printedElsewhere.insert(row.payment);
            balance.firstPrinted = std::min(balance.firstPrinted, dayNumberOf(row.date));
        }
    }
    for (const Transaction &transaction : household.transactions) {
        const auto found = balanceOf.constFind(transaction.account);
        if (found == balanceOf.constEnd() || !transaction.file_hash)
            continue;
        StatementBalance &balance = balances[*found];
        if (*transaction.file_hash == balance.anchor->file_hash)
            balance.firstPrinted = std::min(balance.firstPrinted, dayNumberOf(transaction.date));
    }
}

// Whether a payment moves the balance on from its account's statement
// closing: every payment dated after the closing day, and one of another
// file dated inside the statement's last days that the statement does not
// print. A card payment used on the closing day and posted the next is no
// part of that closing, whatever day the export that saved it dates it; a
// fortnight is further than any payment waits.
bool movesBalanceOn(const StatementBalance &balance, const Transaction &transaction, int dayNumber)
{
    if (dayNumber > balance.anchorDay)
        return true;
    return transaction.file_hash && dayNumber >= balance.firstPrinted
        && dayNumber > balance.anchorDay - maxPairingDaysApart && !balance.prints(transaction);
}

void applyBalance(Item &account, const StatementBalance &statement)
{
    if (!statement.anchor)
        return;
    const QString date = std::max(statement.anchor->date, statement.newest);
    const std::optional<QDate> manualDate = parseRecordDate(account.balance_date);
    const bool manual = account.balance && manualDate;
    // A manual balance dated after the statement's is newer news; anything
    // older (or an echo of the statement figure) gives way to the statement.
    if (manual && recordDateText(*manualDate) > date)
        return;
    account.balance = statement.anchor->amount + statement.sinceAnchor;
    account.balance_date = date;
    account.balance_source = QStringLiteral("statements");
    account.balance_anchor_date = statement.anchor->date;
    account.balance_anchor_amount = statement.anchor->amount;
    account.balance_transaction_count = statement.count;
}

std::optional<QDate> expectedFinal(const Item &bill, qint64 paymentsLeft, const QDate &today)
{
    const PaymentSchedule schedule(bill);
    if (!schedule.scheduled())
        return std::nullopt;
    const MonthKey thisMonth = MonthKey::of(today);
    // Payments of this month already made in full are not still to come.
    std::vector<QDate> paidThisMonth;
    if (const std::optional<MonthRow> row = monthRow(bill, schedule, thisMonth); row && row->row.unpaid) {
        for (std::size_t i = 0; i < row->dates.size(); ++i) {
            if ((*row->row.unpaid)[i] == 0)
                paidThisMonth.push_back(row->dates[i]);
        }
    }
    qint64 counted = 0;
    int searched = 0;
    for (MonthKey month = thisMonth; month <= lastPlannableMonth; month = month.plus(1)) {
        for (const QDate &date : schedule.datesIn(month, true)) {
            if (date < today)
                continue;
            if (++searched > maxDatesSearched)
                return std::nullopt;
            if (month == thisMonth && std::find(paidThisMonth.begin(), paidThisMonth.end(), date) != paidThisMonth.end())
                continue;
            if (++counted == paymentsLeft)
                return date;
        }
    }
    return std::nullopt;
}

void applyObligation(Item &bill, const ItemWork &work, const QDate &today)
{
    const Pence total = *bill.total;
    const Pence opening = bill.paid.value_or(0);
    const std::optional<QDate> paidThrough = parseRecordDate(bill.paid_through);
    const int throughMonth = paidThrough ? MonthKey::of(*paidThrough).index() : -1;
    const QString throughText = paidThrough ? recordDateText(*paidThrough) : QString();

    // Every payment counted, at the date it happened, for the running total.
    std::vector<Contribution> counted;
    if (paidThrough)
        counted.push_back({throughText, opening, dayNumberOf(throughText)});
    const int throughDay = paidThrough ? dayNumberOf(throughText) : 0;

    std::map<int, bool> months; // month index → has a hand entry
    if (bill.monthly_paid) {
        for (auto it = bill.monthly_paid->cbegin(); it != bill.monthly_paid->cend(); ++it) {
            if (const std::optional<MonthKey> key = MonthKey::parse(it.key()))
                months[key->index()] = true;
        }
    }
    for (const auto &[month, amount] : work.statementPaid.sums())
        months.try_emplace(month, false);

    for (const auto &[month, handEntered] : months) {
        if (paidThrough && month < throughMonth)
            continue;
        const auto payments = work.payments.find(month);
        if (paidThrough && month == throughMonth) {
            // A hand entry in the baseline month lies inside the opening
            // figure; only statement payments after the baseline date add.
            if (payments != work.payments.end()) {
                for (const Contribution &payment : payments->second) {
                    if (payment.day > throughDay)
                        counted.push_back(payment);
                }
            }
            continue;
        }
        if (handEntered) {
            const MonthKey key = MonthKey::fromIndex(month);
            const QString monthEnd = recordDateText(key.lastDay());
            counted.push_back({monthEnd, bill.monthly_paid->value(key.text()), dayNumberOf(monthEnd)});
        } else if (payments != work.payments.end()) {
            counted.insert(counted.end(), payments->second.begin(), payments->second.end());
        }
    }
    std::stable_sort(counted.begin(), counted.end(),
                     [](const Contribution &a, const Contribution &b) { return a.day < b.day; });

    Pence recorded = paidThrough ? 0 : opening;
    std::optional<QString> reachedOn;
    for (const Contribution &payment : counted) {
        recorded += payment.amount;
        if (recorded >= total) {
            if (!reachedOn)
                reachedOn = payment.date;
        } else {
            reachedOn.reset(); // a refund took it back under the total
        }
    }

    Obligation obligation;
    obligation.total = total;
    obligation.recorded_paid = recorded;
    const bool complete = bill.paid && (opening == 0 || paidThrough);
    obligation.needs_baseline_date = opening > 0 && !paidThrough;
    if (complete) {
        obligation.remaining = std::max<Pence>(0, total - recorded);
        if (recorded >= total)
            obligation.finished = reachedOn;
        if (*obligation.remaining == 0)
            obligation.payments_left = 0;
        else if (bill.amount && *bill.amount > 0)
            obligation.payments_left = (*obligation.remaining + *bill.amount - 1) / *bill.amount;
    }
    std::optional<QDate> final;
    if (obligation.payments_left && *obligation.payments_left > 0)
        final = expectedFinal(bill, *obligation.payments_left, today);
    if (final)
        obligation.expected_final = recordDateText(*final);

    if (recorded > total) {
        obligation.alerts << QStringLiteral("Recorded payments are %1 more than the total. Check the total and the linked payments.")
                                 .arg(poundsText(recorded - total));
    }
    if (obligation.needs_baseline_date)
        obligation.alerts << QStringLiteral("Add the date your opening paid amount runs up to.");
    if (!bill.paid)
        obligation.alerts << QStringLiteral("Enter the amount paid before your saved statements, or 0 if none.");
    if (obligation.remaining && *obligation.remaining > 0 && !(bill.amount && *bill.amount > 0))
        obligation.alerts << QStringLiteral("Add the regular payment amount to estimate the payments left.");
    if (final) {
        if (const std::optional<QDate> end = parseRecordDate(bill.end); end && *final > *end) {
            obligation.alerts << QStringLiteral("At the current amount the last payment falls after the end date %1.")
                                     .arg(slashDateText(*end));
        }
    }

    BillProgress progress;
    progress.paid_to_date = recorded;
    progress.remaining = obligation.remaining;
    progress.initial_total = total;
    progress.opening_complete = complete;
    progress.as_of = recordDateText(today);

    bill.obligation = std::move(obligation);
    bill.payment_progress = std::move(progress);
}

void clearEngineOwned(Item &item)
{
    item.statement_paid.reset();
    item.obligation.reset();
    item.payment_progress.reset();
    item.balance_source.reset();
    item.balance_anchor_date.reset();
    item.balance_anchor_amount.reset();
    item.balance_transaction_count.reset();
    item.date.reset();
    item.amount_from.reset();
    if (item.statement_keys && item.statement_keys->isEmpty())
        item.statement_keys.reset();
}

} // namespace

QString poundsText(Pence pence)
{
    const bool negative = pence < 0;
    // Through unsigned so the most negative value cannot overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(pence) : quint64(pence);
    QString pounds = QString::number(magnitude / 100);
    for (qsizetype at = pounds.size() - 3; at > 0; at -= 3)
        pounds.insert(at, QLatin1Char(','));
    const QString text = QStringLiteral("£%1.%2").arg(pounds).arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

std::vector<Item> itemsWithDerivedFields(const Household &household, const QDate &today)
{
    std::vector<Item> items = household.items;
    QHash<qint64, std::size_t> byId;
    byId.reserve(qsizetype(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        clearEngineOwned(items[i]);
        if (items[i].id)
            byId.insert(*items[i].id, i);
    }

    std::vector<ItemWork> work(items.size());
    // What each item is, worked out once rather than per transaction.
    enum class Role : char { Other, Bill, TrackedBill, Income };
    std::vector<Role> roles(items.size(), Role::Other);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == itemKind::bill)
            roles[i] = items[i].total ? Role::TrackedBill : Role::Bill;
        else if (items[i].kind == itemKind::income)
            roles[i] = Role::Income;
    }
    // Statement balances of the accounts that have an anchor, by account id.
    QHash<qint64, std::size_t> balanceOf;
    std::vector<StatementBalance> balances;
    for (const Item &item : items) {
        if (item.kind == itemKind::account && item.id) {
            if (const BalanceAnchor *anchor = latestAnchor(household, *item.id)) {
                balanceOf.insert(*item.id, balances.size());
                StatementBalance balance;
                balance.anchor = anchor;
                balance.anchorDay = dayNumberOf(anchor->date);
                balances.push_back(std::move(balance));
            }
        }
    }
    if (!balances.empty())
        readWhatStatementsPrinted(household, balanceOf, balances);

    for (const Transaction &transaction : household.transactions) {
        const int dayNumber = dayNumberOf(transaction.date);
        if (dayNumber < 0)
            continue;
        if (transaction.match) {
            const auto found = byId.constFind(*transaction.match);
            const Role role = found != byId.constEnd() ? roles[*found] : Role::Other;
            if (role != Role::Other) {
                const int month = monthIndexOfDayNumber(dayNumber);
                const Pence amount = role == Role::Income ? transaction.amount : -transaction.amount;
                work[*found].statementPaid.add(month, amount);
                if (role == Role::TrackedBill)
                    work[*found].payments[month].push_back({transaction.date, amount, dayNumber});
            }
        }
        if (!balances.empty()) {
            const auto found = balanceOf.constFind(transaction.account);
            if (found != balanceOf.constEnd()) {
                StatementBalance &balance = balances[*found];
                // Rows of another account's statement saved here (the card's,
                // the savings account's, the partner's) never move this one.
                // A row of no known file (typed in, or saved before files
                // were kept) is the account's own, as it always was.
                if (movesBalanceOn(balance, transaction, dayNumber)
                    && !(transaction.file_hash && household.otherAccountFiles.contains(*transaction.file_hash))) {
                    balance.sinceAnchor += transaction.amount;
                    balance.count += 1;
                    if (dayNumber > balance.newestDay) {
                        balance.newestDay = dayNumber;
                        balance.newest = transaction.date;
                    }
                }
            }
        }
    }

    for (std::size_t i = 0; i < items.size(); ++i) {
        Item &item = items[i];
        if (!work[i].statementPaid.empty()) {
            QMap<QString, Pence> paid;
            for (const auto &[month, amount] : work[i].statementPaid.sums())
                paid.insert(MonthKey::fromIndex(month).text(), amount);
            item.statement_paid = std::move(paid);
        }
        if (item.kind == itemKind::account && item.id) {
            if (const auto found = balanceOf.constFind(*item.id); found != balanceOf.constEnd())
                applyBalance(item, balances[*found]);
        }
    }
    // Obligations read `statement_paid` of this month's row, so they come last.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == itemKind::bill && items[i].total)
            applyObligation(items[i], work[i], today);
    }
    return items;
}

std::vector<Transaction> transactionsWithPlannerMarks(const Household &household)
{
    QHash<qint64, bool> planKinds;
    for (const Item &item : household.items) {
        if (item.id)
            planKinds.insert(*item.id, isPlanKind(item));
    }
    std::vector<Transaction> transactions = household.transactions;
    for (Transaction &transaction : transactions) {
        transaction.planner.reset();
        if (transaction.match && planKinds.value(*transaction.match, false))
            transaction.planner = true;
    }
    return transactions;
}
