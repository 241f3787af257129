/*
 * Holds the example household's fixed bills and works out monthly balances from them, in pence.
 * examplePlan() runs forward from October, carrying each closing balance into the next month.
 * ExampleMonth keeps the plan of one month and answers from it what is paid, remaining, owed
 * overall or at risk. Bills are told apart by id, the moving costs by their day, so edits to
 * exampleBills() affect those tests.
 */
#include "example_plan.h"

#include <algorithm>

namespace {

// The one-off moving cost falls on the 27th and belongs to October only.
constexpr qint64 movingDay = 27;
constexpr Pence openingBalance = 110000;
constexpr Pence decemberBroadband = 4000;

} // namespace

QString ExampleBill::method() const
{
    // The day alone marks the moving costs, here, in category() and in examplePlan(), so another
    // bill on the 27th would be treated the same way.
    if (day == movingDay)
        return QStringLiteral("Bank transfer");
    if (id == QLatin1String("Subscriptions") || id == QLatin1String("Mobile phone"))
        return QStringLiteral("Card");
    return QStringLiteral("Direct Debit");
}

QString ExampleBill::category() const
{
    if (id == QLatin1String("Mobile phone") || id == QLatin1String("Subscriptions"))
        return QStringLiteral("Subscriptions & leisure");
    if (day == movingDay)
        return QStringLiteral("Other");
    return QStringLiteral("Household");
}

const std::vector<ExampleBill> &exampleBills()
{
    static const std::vector<ExampleBill> bills = {
        {QStringLiteral("Mortgage or rent"), 2, 75000, QStringLiteral("house.fill")},
        {QStringLiteral("Council tax"), 5, 15000, QStringLiteral("building.columns.fill")},
        {QStringLiteral("Energy"), 10, 12000, QStringLiteral("bolt.fill")},
        {QStringLiteral("Water"), 12, 3500, QStringLiteral("drop.fill")},
        {QStringLiteral("Broadband"), 15, 3000, QStringLiteral("wifi")},
        {QStringLiteral("Home insurance"), 20, 2500, QStringLiteral("shield.fill")},
        {QStringLiteral("Mobile phone"), 22, 2000, QStringLiteral("iphone")},
        {QStringLiteral("Subscriptions"), 25, 3000, QStringLiteral("play.fill")},
        {QStringLiteral("Energy · old balance"), 24, 4000, QStringLiteral("arrow.uturn.backward.circle.fill")},
        {QStringLiteral("One-off moving costs"), movingDay, 40000, QStringLiteral("shippingbox.fill")},
    };
    return bills;
}

// Each month opens with the previous close, so the run has to start at October: 110000 plus income
// less 160000 of bills is November's opening.
ExampleMonthPlan examplePlan(int month)
{
    Pence opening = openingBalance;
    for (int i = 0;; ++i) {
        ExampleMonthPlan plan;
        plan.opening = opening;
        // Copied by value, since December's Broadband price is written into the bill and the
        // shared list must not change.
        for (ExampleBill bill : exampleBills()) {
            if (i >= 1 && bill.day == movingDay)
                continue;
            if (i == 2 && bill.id == QLatin1String("Broadband"))
                bill.amount = decemberBroadband;
            plan.bills.push_back(bill);
        }
        // October's income arrives first; in the later months it comes after
        // all of the month's bills.
        Pence balance = opening + (i == 0 ? exampleIncome : 0);
        Pence lowest = balance;
        for (const ExampleBill &bill : plan.bills) {
            balance -= bill.amount;
            // balances[i] belongs to bills[i]; shortfall() relies on the two growing in step.
            plan.balances.push_back(balance);
            if (balance < 0 && !plan.by)
                plan.by = bill.day;
            lowest = std::min(lowest, balance);
        }
        plan.closing = balance + (i >= 1 ? exampleIncome : 0);
        // A lowest balance of -5000 gives 5000, one of 2000 gives 0.
        plan.shortfall = std::max<Pence>(0, -lowest);
        if (i >= month)
            return plan;
        opening = plan.closing;
    }
}

// The plan is built from the clamped m_month, so m_month must be declared before m_plan. The label
// arrays below have three entries, one per index.
ExampleMonth::ExampleMonth(int month)
    : m_month(std::clamp(month, 0, exampleMonthCount - 1)), m_plan(examplePlan(m_month))
{
}

Pence ExampleMonth::recorded(const ExampleBill &bill) const
{
    // All or nothing: October in full, in November only the bills of the 2nd and 5th, 90000
    // together, in December none.
    if (m_month == 0 || (m_month == 1 && bill.day <= 5))
        return bill.amount;
    return 0;
}

Pence ExampleMonth::paid() const
{
    Pence sum = 0;
    for (const ExampleBill &bill : m_plan.bills)
        sum += recorded(bill);
    return sum;
}

Pence ExampleMonth::total() const
{
    Pence sum = 0;
    for (const ExampleBill &bill : m_plan.bills)
        sum += bill.amount;
    return sum;
}

std::vector<ExampleBill> ExampleMonth::remainingBills() const
{
    std::vector<ExampleBill> remaining;
    for (const ExampleBill &bill : m_plan.bills) {
        if (recorded(bill) == 0)
            remaining.push_back(bill);
    }
    // The list puts the 25th (Subscriptions) before the 24th (old energy balance), so it is not in
    // date order.
    std::stable_sort(remaining.begin(), remaining.end(),
                     [](const ExampleBill &a, const ExampleBill &b) { return a.day < b.day; });
    return remaining;
}

Pence ExampleMonth::bankBalance() const
{
    // October is shown as a finished month.
    return m_month == 0 ? m_plan.closing : m_plan.opening - paid();
}

QString ExampleMonth::dateLabel() const
{
    static const QString labels[] = {QStringLiteral("31 October 2026"), QStringLiteral("6 November 2026"),
                                     QStringLiteral("1 December 2026")};
    return labels[m_month];
}

QString ExampleMonth::monthName() const
{
    static const QString names[] = {QStringLiteral("October 2026"), QStringLiteral("November 2026"),
                                    QStringLiteral("December 2026")};
    return names[m_month];
}

std::optional<Pence> ExampleMonth::overall(const ExampleBill &bill) const
{
    // Counts instalments paid from October on. Council tax has 1, 2 and 2, leaving 105000, 90000
    // and 90000; the old energy balance has 1, 1 and 2, leaving 28000, 28000 and 24000.
    const Pence k = m_month + (recorded(bill) > 0 ? 1 : 0);
    if (bill.id == QLatin1String("Council tax"))
        return 120000 - 15000 * k;
    if (bill.id == QStringLiteral("Energy · old balance"))
        return 32000 - 4000 * k;
    return std::nullopt;
}

bool ExampleMonth::isAtRisk(const ExampleBill &bill) const
{
    // With `by` at 22, unpaid bills from the 22nd on are at risk and one on the 20th is not.
    return recorded(bill) == 0 && m_plan.by && bill.day >= *m_plan.by;
}

std::optional<Pence> ExampleMonth::shortfall(const ExampleBill &bill) const
{
    if (!isAtRisk(bill))
        return std::nullopt;
    for (std::size_t i = 0; i < m_plan.bills.size(); ++i) {
        if (m_plan.bills[i].id == bill.id)
            return std::max<Pence>(0, -m_plan.balances[i]);
    }
    return std::nullopt;
}
