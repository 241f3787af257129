#include "regular_payments.h"

#include "item_words.h"
#include "plans/accounts.h"
#include "statements/payee_key.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Older payments say little about what the household pays now.
constexpr qint64 historyWindowDays = 800;
// A single Direct Debit or standing order counts as a monthly bill only on a
// statement that starts shortly before it: a first one-month import should
// still suggest bills, a long history with one payment should not.
constexpr qint64 singlePaymentHistoryDays = 40;
// Amounts further than this from the median are everyday spending at one shop.
constexpr qint64 amountSpreadPercent = 35;
// Monthly payments move by a few days around weekends and bank holidays.
constexpr int monthlyDaySlack = 3;

struct Band {
    const char *frequency;
    qint64 shortest;   // interval band, days
    qint64 longest;
    qint64 minPayments;
    qint64 period;     // days, for the recency rule
    bool sameDay;      // every payment near the median day of the month
};

// Tried in order; the first band holding every interval wins.
constexpr Band bands[] = {
    {"weekly", 6, 8, 3, 7, false},
    {"fortnightly", 12, 16, 3, 14, false},
    {"monthly", 26, 35, 2, 31, true},
    {"quarterly", 84, 98, 2, 92, false},
    {"yearly", 350, 380, 2, 366, false},
};
constexpr const Band &monthlyBand = bands[2];

struct Payment {
    QDate date;
    Pence amount = 0;    // positive; same-date payments summed
    int lastIndex = 0;   // the day's last transaction, for the payment type
};

struct Group {
    QString key;              // fixes the candidate's id
    QStringList keys;         // every key of its payments, sorted
    bool income = false;
    std::vector<int> indices; // into household.transactions, by (date, id)
    std::vector<Group> parts; // the groups of one key it was joined from, if any
};

QString titleCase(const QString &key)
{
    QStringList words = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

int capitals(const QString &text)
{
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isUpper(); }));
}

// The payee as the group's descriptions print it: the name most of them
// give (the latest on a tie), in the form with the most capitals, as a
// PDF's "EE Limited" says more than a CSV's "EE LIMITED" read as "Ee
// Limited". Empty when no description names a payee.
using PayeeNames = QHash<QString, QString>; // description -> payee name

QString printedName(const Group &group, const Household &household, PayeeNames &names)
{
    struct Form {
        int count = 0;
        int latest = 0; // place of its latest transaction in the group
        QString shown;
    };
    QHash<QString, Form> forms;
    for (int place = 0; place < int(group.indices.size()); ++place) {
        const QString &description = household.transactions[group.indices[place]].description;
        auto name = names.constFind(description);
        if (name == names.constEnd())
            name = names.insert(description, payeeName(description));
        if (name->isEmpty())
            continue;
        Form &form = forms[name->toLower()];
        ++form.count;
        form.latest = place;
        if (form.shown.isEmpty() || capitals(*name) > capitals(form.shown))
            form.shown = *name;
    }
    const Form *best = nullptr;
    for (const Form &form : std::as_const(forms)) {
        if (!best || form.count > best->count || (form.count == best->count && form.latest > best->latest))
            best = &form;
    }
    return best ? best->shown : QString();
}

// The key in title case when no description names a payee.
QString groupName(const Group &group, const Household &household, PayeeNames &names)
{
    const QString name = printedName(group, household, names);
    return name.isEmpty() ? titleCase(group.key) : name;
}

// The day of the month's distance to the median day, counted round the month
// end: a payment due on the 31st that lands on the 30th of a short month, or
// moves to the 1st, is still on time.
int dayDistance(const QDate &date, int medianDay)
{
    const int length = date.daysInMonth();
    const int target = std::min(medianDay, length);
    const int gap = std::abs(date.day() - target);
    return std::min(gap, length - gap);
}

bool sameDayOfMonth(const std::vector<Payment> &payments)
{
    std::vector<int> days;
    days.reserve(payments.size());
    for (const Payment &p : payments)
        days.push_back(p.date.day());
    std::sort(days.begin(), days.end());
    const int median = days[(days.size() - 1) / 2];
    return std::all_of(payments.begin(), payments.end(), [median](const Payment &p) {
        return dayDistance(p.date, median) <= monthlyDaySlack;
    });
}

const Band *bandOf(const std::vector<Payment> &payments)
{
    if (payments.size() < 2)
        return nullptr;
    for (const Band &band : bands) {
        bool fits = true;
        for (size_t i = 1; i < payments.size() && fits; ++i) {
            const qint64 gap = payments[i - 1].date.daysTo(payments[i].date);
            fits = gap >= band.shortest && gap <= band.longest;
        }
        if (fits && band.sameDay)
            fits = sameDayOfMonth(payments);
        if (fits)
            return &band;
    }
    return nullptr;
}

// Every amount within the spread of the median; exact in integers (twice the
// median keeps an even count's middle pair whole).
bool amountsSteady(const std::vector<Payment> &payments)
{
    std::vector<Pence> amounts;
    amounts.reserve(payments.size());
    for (const Payment &p : payments)
        amounts.push_back(p.amount);
    std::sort(amounts.begin(), amounts.end());
    const size_t n = amounts.size();
    const Pence twiceMedian = n % 2 ? 2 * amounts[n / 2] : amounts[n / 2 - 1] + amounts[n / 2];
    return std::all_of(amounts.begin(), amounts.end(), [twiceMedian](Pence a) {
        return std::abs(2 * a - twiceMedian) * 100 <= amountSpreadPercent * twiceMedian;
    });
}

bool isCurrentPlanItem(const Item &item)
{
    return item.current() && (item.kind == itemKind::bill || item.kind == itemKind::income);
}

struct Coverage {
    QSet<QString> billKeys;
    QSet<QString> incomeKeys;
    QSet<qint64> planItems; // current bills and income
};

Coverage coverageOf(const Household &household)
{
    Coverage coverage;
    for (const Item &item : household.items) {
        if (!isCurrentPlanItem(item) || !item.id)
            continue;
        coverage.planItems.insert(*item.id);
        if (!item.statement_keys)
            continue;
        QSet<QString> &keys = item.kind == itemKind::income ? coverage.incomeKeys : coverage.billKeys;
        for (const QString &key : *item.statement_keys)
            keys.insert(key);
    }
    return coverage;
}

bool covered(const Group &group, const Household &household, const Coverage &coverage)
{
    const QSet<QString> &keys = group.income ? coverage.incomeKeys : coverage.billKeys;
    if (std::any_of(group.keys.cbegin(), group.keys.cend(), [&keys](const QString &key) { return keys.contains(key); }))
        return true;
    size_t matched = 0;
    for (int index : group.indices) {
        const auto &match = household.transactions[index].match;
        if (match && coverage.planItems.contains(*match))
            ++matched;
    }
    return matched * 2 >= group.indices.size();
}

std::vector<Payment> paymentsOf(const Group &group, const Household &household)
{
    std::vector<Payment> payments;
    for (int index : group.indices) {
        const Transaction &tx = household.transactions[index];
        const QDate date = QDate::fromString(tx.date, Qt::ISODate);
        const Pence amount = tx.amount < 0 ? -tx.amount : tx.amount;
        if (!payments.empty() && payments.back().date == date) {
            payments.back().amount += amount;
            payments.back().lastIndex = index;
        } else {
            payments.push_back({date, amount, index});
        }
    }
    return payments;
}

bool isStandingPayment(const QString &type)
{
    return type == methodWord::directDebit || type == methodWord::standingOrder;
}

std::vector<Group> groupsOf(const Household &household, qint64 account, QDate *newest, QDate *oldest)
{
    std::vector<int> own;
    for (int i = 0; i < int(household.transactions.size()); ++i) {
        if (household.transactions[i].account == account)
            own.push_back(i);
    }
    if (own.empty())
        return {};
    *oldest = QDate::fromString(household.transactions[own.front()].date, Qt::ISODate);
    *newest = QDate::fromString(household.transactions[own.back()].date, Qt::ISODate);
    const QString cutoff = newest->addDays(-historyWindowDays).toString(Qt::ISODate);

    // Statements repeat the same few descriptions many times.
    QHash<QString, QString> keys;
    std::map<std::pair<QString, bool>, std::vector<int>> byKey;
    for (int i : own) {
        const Transaction &tx = household.transactions[i];
        if (tx.amount == 0 || tx.date < cutoff)
            continue;
        auto found = keys.constFind(tx.description);
        if (found == keys.constEnd())
            found = keys.insert(tx.description, payeeKey(tx.description));
        if (found->isEmpty())
            continue;
        byKey[{*found, tx.amount > 0}].push_back(i);
    }
    std::vector<Group> groups;
    groups.reserve(byKey.size());
    for (auto &[id, indices] : byKey)
        groups.push_back({id.first, QStringList{id.first}, id.second, std::move(indices)});
    return groups;
}

Pence medianAmount(const Group &group, const Household &household)
{
    std::vector<Pence> amounts;
    amounts.reserve(group.indices.size());
    for (int index : group.indices)
        amounts.push_back(std::abs(household.transactions[index].amount));
    std::nth_element(amounts.begin(), amounts.begin() + amounts.size() / 2, amounts.end());
    return amounts[amounts.size() / 2];
}

// Whether two amounts lie within the spread of the larger.
bool alikeAmounts(Pence a, Pence b)
{
    return std::abs(a - b) * 100 <= amountSpreadPercent * std::max(a, b);
}

// One payee's payments fall into several keys when its files word them
// differently: a PDF's "DIRECT DEBIT TO HOLMEBRIDGE BOROUGH COUNCIL REF CT
// 30561234" beside its CSV's "HOLMEBRIDGE BOROUGH COUNCIL", a month's
// "SALARY NOV" beside the next month's. Groups whose descriptions name the
// same payee (whatever their punctuation, spacing and company form: "E.ON
// NEXT" in a PDF, "EON NEXT LTD" in a CSV), of the same kind and of alike
// amounts, are one group; two payments to one payee of unlike amounts (rent
// and a loan to one landlord) stay two, and payees sharing a word are not
// one ("SKY", "SKY BET"). The joined group keeps every key, and its id is
// fixed by the shortest (then the first) of them, the one of its plainest
// wording. Where the joined group is no regular payment, its parts are
// still looked at one by one: an extra payment of a like amount to a
// monthly payee must not hide it.
std::vector<Group> joinedByPayee(std::vector<Group> groups, const Household &household, PayeeNames &names)
{
    std::map<std::pair<bool, QString>, std::vector<size_t>> byName;
    for (size_t i = 0; i < groups.size(); ++i) {
        const QString name = comparablePayeeName(printedName(groups[i], household, names));
        if (!name.isEmpty())
            byName[{groups[i].income, name}].push_back(i);
    }
    std::vector<bool> gone(groups.size(), false);
    for (auto &[name, members] : byName) {
        if (members.size() < 2)
            continue;
        std::vector<std::pair<Pence, size_t>> byAmount;
        for (size_t i : members)
            byAmount.emplace_back(medianAmount(groups[i], household), i);
        std::sort(byAmount.begin(), byAmount.end());
        size_t head = byAmount.front().second;
        Pence headAmount = byAmount.front().first;
        for (size_t m = 1; m < byAmount.size(); ++m) {
            const auto [amount, i] = byAmount[m];
            if (!alikeAmounts(headAmount, amount)) {
                head = i;
                headAmount = amount;
                continue;
            }
            Group &into = groups[head];
            Group &from = groups[i];
            if (into.parts.empty())
                into.parts.push_back(into);
            into.parts.push_back(from);
            into.keys += from.keys;
            into.indices.insert(into.indices.end(), from.indices.begin(), from.indices.end());
            gone[i] = true;
        }
    }
    std::vector<Group> joined;
    joined.reserve(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        if (gone[i])
            continue;
        Group &group = groups[i];
        std::sort(group.indices.begin(), group.indices.end()); // household.transactions is by (date, id)
        group.keys.sort();
        group.keys.removeDuplicates();
        group.key = *std::min_element(group.keys.cbegin(), group.keys.cend(), [](const QString &a, const QString &b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        joined.push_back(std::move(group));
    }
    return joined;
}

} // namespace

QString candidateId(qint64 account, const QString &kind, const QString &payeeKey)
{
    const QByteArray seed = "tallowmere-candidate-v1\n" + QByteArray::number(account) + '\n'
        + kind.toUtf8() + '\n' + payeeKey.toUtf8();
    const QByteArray hex = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("c-") + QString::fromLatin1(hex.left(20));
}

std::vector<FoundPayment> discoverRegularPayments(const Household &household, qint64 account)
{
    QDate newest;
    QDate oldest;
    PayeeNames names;
    const std::vector<Group> groups = joinedByPayee(groupsOf(household, account, &newest, &oldest), household, names);
    const Coverage coverage = coverageOf(household);

    std::vector<FoundPayment> found;
    // Adds the group's candidate when it is a regular payment.
    auto offer = [&](const Group &group) {
        const std::vector<Payment> payments = paymentsOf(group, household);
        const Payment &latest = payments.back();
        const QString latestType = paymentType(household.transactions[latest.lastIndex].description);

        const Band *band = bandOf(payments);
        if (band && qint64(payments.size()) < band->minPayments)
            band = nullptr;
        if (!band && payments.size() == 1 && !group.income && isStandingPayment(latestType)
            && oldest.daysTo(latest.date) < singlePaymentHistoryDays)
            band = &monthlyBand;
        if (!band || !amountsSteady(payments))
            return false;
        if (2 * latest.date.daysTo(newest) > 3 * band->period)
            return false;

        const bool variable = std::any_of(payments.begin(), payments.end(),
                                          [&](const Payment &p) { return p.amount != latest.amount; });
        FoundPayment payment;
        RecurringCandidate &c = payment.candidate;
        c.kind = group.income ? QStringLiteral("income") : QStringLiteral("bill");
        c.id = candidateId(account, c.kind, group.key);
        c.name = groupName(group, household, names);
        c.amount = latest.amount;
        c.day = latest.date.day();
        c.frequency = QString::fromLatin1(band->frequency);
        c.last_date = latest.date.toString(Qt::ISODate);
        c.count = qint64(payments.size());
        c.variable = variable;
        payment.key = group.key;
        payment.keys = group.keys;
        payment.firstDate = payments.front().date.toString(Qt::ISODate);
        payment.paymentType = latestType;
        payment.transactionIds.reserve(group.indices.size());
        for (int index : group.indices)
            payment.transactionIds.push_back(household.transactions[index].id);
        found.push_back(std::move(payment));
        return true;
    };
    for (const Group &group : groups) {
        if (covered(group, household, coverage) || offer(group))
            continue;
        for (const Group &part : group.parts) {
            if (!covered(part, household, coverage))
                offer(part);
        }
    }

    std::sort(found.begin(), found.end(), [](const FoundPayment &a, const FoundPayment &b) {
        const RecurringCandidate &x = a.candidate;
        const RecurringCandidate &y = b.candidate;
        const bool xIncome = x.kind == itemKind::income;
        const bool yIncome = y.kind == itemKind::income;
        if (xIncome != yIncome)
            return xIncome;
        if (x.amount != y.amount)
            return x.amount > y.amount;
        if (x.name != y.name)
            return x.name < y.name;
        return x.id < y.id;
    });
    if (found.size() > size_t(maxCandidates))
        found.resize(maxCandidates);
    return found;
}

std::vector<PlanAddition> planAdditions(const Household &household, qint64 account,
                                        const QStringList &selected)
{
    const std::vector<FoundPayment> found = discoverRegularPayments(household, account);
    QHash<QString, const FoundPayment *> byId;
    for (const FoundPayment &payment : found)
        byId.insert(payment.candidate.id, &payment);
    QHash<qint64, const Transaction *> transactions;
    for (const Transaction &tx : household.transactions)
        transactions.insert(tx.id, &tx);
    const std::optional<std::size_t> primary = primaryAccountIndex(household.items);
    const bool fromPrimary = primary && household.items[*primary].id == account;

    std::vector<PlanAddition> additions;
    QSet<QString> done;
    for (const QString &id : selected) {
        const FoundPayment *payment = byId.value(id);
        if (!payment || done.contains(id))
            continue;
        done.insert(id);
        const RecurringCandidate &c = payment->candidate;
        PlanAddition addition;
        Item &item = addition.item;
        item.kind = c.kind;
        item.name = c.name;
        item.amount = c.amount;
        item.day = c.day;
        item.frequency = c.frequency;
        item.start = payment->firstDate;
        item.active = true;
        item.statement_keys = payment->keys;
        if (c.kind == itemKind::bill) {
            item.payment_account = fromPrimary ? QStringLiteral("Bills account") : QStringLiteral("Other bank");
            item.payment_method = payment->paymentType;
            item.bill_type = QStringLiteral("recurring");
        }
        for (qint64 txId : payment->transactionIds) {
            const Transaction *tx = transactions.value(txId);
            if (tx && !tx->match)
                addition.link.push_back(txId);
        }
        additions.push_back(std::move(addition));
    }
    return additions;
}
