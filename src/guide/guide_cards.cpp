#include "guide_cards.h"

#include "bill_rules.h"
#include "counted_noun.h"
#include "dates.h"
#include "item_words.h"
#include "money.h"

#include <algorithm>

namespace {

// How far ahead a review date puts a bill on the Today tab.
constexpr int reviewWindowDays = 30;

const Item *findById(const std::vector<Item> &items, std::optional<qint64> id)
{
    if (!id)
        return nullptr;
    const auto it = std::find_if(items.cbegin(), items.cend(), [id](const Item &item) { return item.id == id; });
    return it == items.cend() ? nullptr : &*it;
}

const PlanRow *rowFor(const std::vector<PlanRow> &rows, std::optional<qint64> id)
{
    if (!id)
        return nullptr;
    const auto it = std::find_if(rows.cbegin(), rows.cend(), [id](const PlanRow &row) { return row.id == *id; });
    return it == rows.cend() ? nullptr : &*it;
}

} // namespace

QString guideToday(const Snapshot *snapshot, QDate deviceToday)
{
    return snapshot ? snapshot->today : iso(deviceToday);
}

std::vector<Item> reviewBills(const std::vector<Item> &bills, const QString &limit)
{
    std::vector<Item> review;
    for (const Item &bill : bills) {
        if (bill.review_date && *bill.review_date <= limit)
            review.push_back(bill);
    }
    std::stable_sort(review.begin(), review.end(),
                     [](const Item &a, const Item &b) { return *a.review_date < *b.review_date; });
    return review;
}

TodayItems todayItems(const std::vector<PlanRow> &rows, const Snapshot *snapshot, const std::vector<Item> &bills,
                      const QString &today, QDate deviceToday)
{
    TodayItems items;
    for (const PlanRow &row : rows) {
        if (row.kind != itemKind::bill)
            continue;
        const QString status = rowPaymentStatus(row, snapshot, deviceToday);
        if (status == QLatin1String("Paid") || status == QLatin1String("No payment due"))
            continue;
        const QString earliest = row.dates.isEmpty() ? today : *std::min_element(row.dates.cbegin(), row.dates.cend());
        if (earliest > today)
            continue;
        ++items.dueRows;
        const Item *bill = findById(bills, row.id);
        if (!bill)
            continue;
        items.dueCards.push_back({*bill, row.name,
                                  status + QStringLiteral(" · ") + currency(row.left) + QStringLiteral(" to check"),
                                  QStringLiteral("exclamationmark.circle"), true});
    }
    for (const Item &bill : reviewBills(bills, iso(deviceToday.addDays(reviewWindowDays)))) {
        items.reviewCards.push_back({bill, bill.title(),
                                     QStringLiteral("Review date: ") + ukDate(bill.review_date)
                                         + QStringLiteral(" · check the offer, renewal or reminder"),
                                     QStringLiteral("calendar"), *bill.review_date <= today});
    }
    return items;
}

ChangeCards changeCards(const std::vector<Item> &bills)
{
    ChangeCards cards;
    for (const Item &bill : bills) {
        if (!bill.future_from && !bill.review_date)
            continue;
        QStringList parts;
        if (bill.future_from)
            parts << QStringLiteral("New payment ") + currency(bill.future_amount) + QStringLiteral(" from ")
                         + ukDate(bill.future_from);
        if (bill.review_date)
            parts << QStringLiteral("Review ") + ukDate(bill.review_date);
        cards.dated.push_back({bill, bill.title(), parts.join(QStringLiteral(" · ")),
                               QStringLiteral("calendar.badge.clock"), false});
    }
    for (const Item &bill : bills) {
        if (!bill.total)
            continue;
        const std::optional<Pence> remaining =
            bill.payment_progress ? bill.payment_progress->remaining : std::optional<Pence>();
        const std::optional<qint64> left = bill.obligation ? bill.obligation->payments_left : std::optional<qint64>();
        const QString count = left ? countedNoun(*left, QStringLiteral("estimated payment"))
                                   : QStringLiteral("Confirm opening paid amount and date");
        cards.progress.push_back({bill, bill.title() + QStringLiteral(" · instalment progress"),
                                  currency(remaining) + QStringLiteral(" left · ") + count, QStringLiteral("chart.bar"),
                                  false});
    }
    return cards;
}

std::vector<GuideCard> contributionCards(const std::vector<Item> &incomes, const std::vector<Item> &bills,
                                         const std::vector<PlanRow> &rows)
{
    std::vector<GuideCard> cards;
    for (const Item &income : incomes) {
        if (!income.contribution_for)
            continue;
        const PlanRow *row = rowFor(rows, income.id);
        const Item *bill = *income.contribution_for == 0 ? nullptr : findById(bills, income.contribution_for);
        const Pence paid = row && row->paid ? *row->paid : 0;
        const std::optional<Pence> expected = row && row->left ? row->left : income.amount;
        const QString arrival = row && !row->dates.isEmpty() ? ukDate(row->dates.front())
                                                             : QStringLiteral("Check arrival date");
        cards.push_back({income,
                         income.title() + QStringLiteral(" · ")
                             + (bill ? bill->title() : QStringLiteral("Household costs")),
                         currency(paid) + QStringLiteral(" received · ") + currency(expected)
                             + QStringLiteral(" expected · ") + arrival,
                         paid > 0 ? QStringLiteral("checkmark") : QStringLiteral("person.2"), false});
    }
    return cards;
}

Item newUnsavedRecord(const QString &kind, const QString &frequency)
{
    Item record;
    record.kind = kind;
    record.name = QStringLiteral("");
    record.active = true;
    record.frequency = frequency;
    return record;
}

Item newOneOffBill()
{
    return newUnsavedRecord(QStringLiteral("bill"), QStringLiteral("once"));
}

Item newExpectedIncome()
{
    return newUnsavedRecord(QStringLiteral("income"), QStringLiteral("monthly"));
}

Item newHouseholdContribution()
{
    Item income = newExpectedIncome();
    income.contribution_for = 0;
    return income;
}
