/*
 * Splits the plan's bill rows into those with a planned amount and those without, then derives the
 * total, daily cost, biggest three and dearest seven-day window from the first group. Dates are
 * compared as "yyyy-MM-dd" text, which sorts in calendar order.
 */
#include "bill_insights.h"

#include "bill_rules.h"
#include "dates.h"
#include "item_words.h"

#include <algorithm>

namespace {

Pence nonNegative(Pence amount)
{
    return std::max<Pence>(0, amount);
}

// Rounds half away from zero; both are non-negative here.
Pence roundedQuotient(Pence numerator, Pence denominator)
{
    // Adding half the divisor rounds in whole numbers: 105 over 30 becomes (210 + 30) / 60 = 4,
    // while 100 over 30 becomes 230 / 60 = 3.
    return (2 * numerator + denominator) / (2 * denominator);
}

} // namespace

BillInsights billInsights(const MonthPlan *plan, QDate month)
{
    BillInsights insights;
    // An invalid month keeps the default of 30 days, so the daily cost never divides by zero.
    if (month.isValid())
        insights.daysInMonth = month.daysInMonth();
    std::vector<const PlanRow *> known;
    if (plan) {
        for (const PlanRow &row : plan->rows) {
            if (row.kind != itemKind::bill)
                continue;
            if (row.planned)
                known.push_back(&row);
            else
                ++insights.unconfirmed;
        }
    }
    std::vector<ScheduledPayment> payments;
    for (const PlanRow *row : known) {
        insights.knownTotal += nonNegative(*row->planned);
        for (const ScheduledPayment &payment : rowSchedule(*row, false))
            payments.push_back(payment);
    }
    if (insights.knownTotal > 0)
        insights.dailyCost = roundedQuotient(insights.knownTotal, insights.daysInMonth);

    insights.biggest = known;
    // The stable sort leaves equal amounts in plan order, which settles which of them stay in the
    // top three.
    std::stable_sort(insights.biggest.begin(), insights.biggest.end(),
                     [](const PlanRow *a, const PlanRow *b) { return *a->planned > *b->planned; });
    if (insights.biggest.size() > 3)
        insights.biggest.resize(3);
    for (const PlanRow *row : insights.biggest)
        insights.topTotal += nonNegative(*row->planned);

    std::stable_sort(payments.begin(), payments.end(),
                     [](const ScheduledPayment &a, const ScheduledPayment &b) { return a.date < b.date; });
    const QString monthLast = monthKey(month) + QStringLiteral("-%1").arg(insights.daysInMonth, 2, 10, QLatin1Char('0'));
    // Only windows that start on a payment need trying: moving any other start forward to its next
    // payment loses nothing.
    for (const ScheduledPayment &startPayment : payments) {
        const std::optional<QDate> start = dateFromIso(startPayment.date);
        if (!start)
            continue;
        // Six days on makes seven with the start included. A window from 28 March would reach 3
        // April, so it ends at 31 March.
        const QString end = std::min(iso(start->addDays(6)), monthLast);
        Pence total = 0;
        // The payments are in date order: the window is one contiguous run.
        for (auto p = std::lower_bound(payments.begin(), payments.end(), startPayment.date,
                                       [](const ScheduledPayment &a, const QString &d) { return a.date < d; });
             p != payments.end() && p->date <= end; ++p)
            total += nonNegative(p->amount);
        // The earlier start wins a tie.
        if (!insights.heaviest || total > insights.heaviest->total)
            insights.heaviest = HeaviestWindow{startPayment.date, end, total};
    }
    // The first start is recorded even with a total of 0, so a month of zero payments has to be
    // cleared here.
    if (insights.heaviest && insights.heaviest->total <= 0)
        insights.heaviest.reset();
    return insights;
}

QString shareText(Pence part, Pence whole)
{
    if (whole == 0)
        return QStringLiteral("—");
    return QString::asprintf("%.1f%%", 100.0 * double(part) / double(whole));
}
