#include "prior_funding.h"

#include "bill_rules.h"
#include "item_words.h"

namespace {

bool addChecked(Pence &sum, Pence value)
{
    return !__builtin_add_overflow(sum, value, &sum);
}

} // namespace

void PriorFundingSum::add(const MonthPlan &plan, const std::vector<Item> &items)
{
    for (const PlanRow &row : plan.rows) {
        if (row.kind == itemKind::income) {
            if (row.left && !addChecked(m_income, *row.left))
                m_overflow = true;
            continue;
        }
        if (row.kind != itemKind::bill)
            continue;
        if (row.left && !addChecked(m_allBills, *row.left))
            m_overflow = true;
        const Item *record = itemForRow(row, items);
        if (!fundsFromPrimary(record))
            continue;
        if (row.left && !addChecked(m_bills, *row.left))
            m_overflow = true;
        if (!row.left || !record || !record->payment_account
            || *record->payment_account == accountWord::unknown)
            m_incomplete = true;
    }
}

PriorFunding PriorFundingSum::result() const
{
    if (m_overflow)
        return PriorFunding{std::nullopt, std::nullopt, 0, true};
    return PriorFunding{m_bills, m_allBills, m_income, m_incomplete};
}

PriorFunding priorFundingWithoutMonths(int monthsAhead)
{
    if (monthsAhead > maxMonthsCarried)
        return PriorFunding{std::nullopt, std::nullopt, 0, false};
    return PriorFunding{};
}
