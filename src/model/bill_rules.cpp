#include "bill_rules.h"

#include "dates.h"
#include "item_words.h"

#include <algorithm>
#include <array>

namespace {

struct KeywordGroup {
    const char *category;
    std::vector<const char *> keywords;
    bool subscriptionFlagMatches;
};

// Tried in order; the first group with a keyword anywhere in the lower-cased
// title wins. A plain substring test on purpose: "rac" also catches
// "contract", and "ring" catches "spring" here (subscriptionService is the
// stricter rule for "ring").
const std::array<KeywordGroup, 4> &keywordGroups()
{
    static const std::array<KeywordGroup, 4> groups{{
        {"Transport", {"dvla", "car insurance", "rac", "car tax"}, false},
        {"Finance", {"santander", "tesco bank", "mortgage", "loan", "credit"}, false},
        {"Household", {"rent", "water", "energy", "gas", "council", "broadband"}, false},
        {"Subscriptions & leisure", {"netflix", "spotify", "chatgpt", "ring", "giffgaff"}, true},
    }};
    return groups;
}

bool containsAny(const QString &text, const std::vector<const char *> &keywords)
{
    return std::any_of(keywords.begin(), keywords.end(),
        [&text](const char *keyword) { return text.contains(QLatin1String(keyword)); });
}

bool isBill(const PlanRow &row)
{
    return row.kind == itemKind::bill;
}

// The account that pays the bill: for "Bills account" the primary account,
// otherwise the account titled as the bill's payment account. Pots and
// deleted accounts count, as they still hold the statement dates.
const Item *payingAccount(const Item &bill, const Snapshot &snapshot)
{
    const bool primary = bill.payment_account == accountWord::billsAccount;
    for (const Item &item : snapshot.items) {
        if (item.kind != itemKind::account)
            continue;
        if (primary ? item.is_primary.value_or(false) : item.title() == bill.payment_account)
            return &item;
    }
    return nullptr;
}

} // namespace

const QStringList &billCategories()
{
    static const QStringList categories{
        QStringLiteral("Household"),
        QStringLiteral("Transport"),
        QStringLiteral("Finance"),
        QStringLiteral("Subscriptions & leisure"),
        QStringLiteral("Other"),
    };
    return categories;
}

QString categoryFor(const Item &item)
{
    if (item.category && billCategories().contains(*item.category))
        return *item.category;
    const QString title = item.title().toLower();
    for (const KeywordGroup &group : keywordGroups()) {
        if (containsAny(title, group.keywords)
            || (group.subscriptionFlagMatches && item.subscription.value_or(false)))
            return QString::fromUtf8(group.category);
    }
    return QStringLiteral("Other");
}

bool subscriptionService(const Item *item)
{
    if (!item)
        return false;
    if (item->subscription)
        return *item->subscription;
    const QString title = item->title().toLower().trimmed();
    // "ring" only as the whole title or its first word: unlike the category
    // rule, a "spring clean" service is not a subscription.
    if (title == QLatin1String("ring") || title.startsWith(QLatin1String("ring ")))
        return true;
    return containsAny(title, {"spotify", "netflix", "chatgpt", "giffgaff", "apple storage"});
}

bool fundsFromPrimary(const Item *item)
{
    if (!item || !item->payment_account)
        return true;
    return *item->payment_account == accountWord::unknown || *item->payment_account == accountWord::billsAccount;
}

QString paymentSource(const Item *item)
{
    if (!item)
        return QStringLiteral("Account not set");
    const QString account = item->payment_account.value_or(accountWord::unknown);
    const QString method = item->payment_method.value_or(methodWord::unknown);
    QString text = account == accountWord::unknown ? QStringLiteral("Account not confirmed") : account;
    if (method != methodWord::unknown)
        text += QStringLiteral(" · ") + method;
    if (item->switch_to_primary.value_or(false))
        text += QStringLiteral(" · Bills account switch pending");
    return text;
}

const Item *itemForRow(const PlanRow &row, const Snapshot *snapshot)
{
    return snapshot ? itemForRow(row, snapshot->items) : nullptr;
}

const Item *itemForRow(const PlanRow &row, std::span<const Item> items)
{
    for (const Item &item : items) {
        if (item.id && *item.id == row.id)
            return &item;
    }
    return nullptr;
}

QString rowPaymentStatus(const PlanRow &row, const Snapshot *snapshot, QDate todayWithoutSnapshot)
{
    if (row.status)
        return *row.status;
    if (!row.planned)
        return QStringLiteral("Needs details");
    const Pence planned = *row.planned;
    if (planned == 0)
        return QStringLiteral("No payment due");
    if (row.paid && *row.paid >= planned)
        return isBill(row) ? QStringLiteral("Paid") : QStringLiteral("Received");
    if (row.paid.value_or(0) > 0)
        return QStringLiteral("Part paid");
    if (row.dates.isEmpty())
        return QStringLiteral("Needs date");

    // Record dates compare correctly as text.
    const QString today = snapshot ? snapshot->today : iso(todayWithoutSnapshot);
    const auto [earliest, latest] = std::minmax_element(row.dates.cbegin(), row.dates.cend());
    if (today < *earliest)
        return isBill(row) ? QStringLiteral("Upcoming") : QStringLiteral("Expected");

    const Item *item = itemForRow(row, snapshot);
    if (!item || !item->payment_account || *item->payment_account == accountWord::unknown)
        return QStringLiteral("Needs checking");

    // The statements already reach the last due date, yet no payment was
    // matched; otherwise a newer statement is needed.
    const Item *account = payingAccount(*item, *snapshot);
    if (account && account->balance_date && !(*account->balance_date < *latest))
        return QStringLiteral("Payment not found");
    return QStringLiteral("Needs statement");
}

std::vector<ScheduledPayment> rowSchedule(const PlanRow &row, bool unpaid)
{
    QStringList dates = row.dates;
    dates.sort();
    if (dates.isEmpty())
        return {};
    const qsizetype count = dates.size();

    std::vector<ScheduledPayment> payments;
    payments.reserve(count);
    const std::optional<std::vector<Pence>> &amounts = unpaid ? row.unpaid : row.scheduled;
    if (amounts && qsizetype(amounts->size()) == count) {
        for (qsizetype i = 0; i < count; ++i)
            payments.push_back({dates.at(i), amounts->at(i)});
        return payments;
    }

    // Split the total evenly, the odd pence going to the earliest dates. The
    // remainder carries the total's sign, so a negative total gets its odd
    // pence as extra negative ones and the shares always add up to the total.
    const Pence total = row.planned ? *row.planned : row.left.value_or(0);
    const Pence base = total / count;
    const Pence remainder = total - base * count;
    const Pence oddPenny = remainder < 0 ? -1 : 1;
    const Pence oddCount = remainder < 0 ? -remainder : remainder;
    Pence stillPaid = unpaid ? row.paid.value_or(0) : 0;
    for (qsizetype i = 0; i < count; ++i) {
        const Pence share = base + (i < oddCount ? oddPenny : 0);
        // Only what was really paid comes off, and never more than the share:
        // a negative share (a credit) or a negative paid figure (a refund)
        // leaves the amount as scheduled instead of cancelling it out.
        const Pence taken = share > 0 ? std::clamp(stillPaid, Pence(0), share) : 0;
        stillPaid -= taken;
        payments.push_back({dates.at(i), share - taken});
    }
    return payments;
}
