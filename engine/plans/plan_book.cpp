#include "plans/plan_book.h"

#include "plans/accounts.h"
#include "plans/derived_fields.h"
#include "plans/household_answer.h"

PlanBook::PlanBook(const Household &household, const QDate &today)
    : PlanBook(std::make_shared<const Household>(household), today)
{
}

PlanBook::PlanBook(std::shared_ptr<const Household> household, const QDate &today)
    : m_today(today)
    , m_household(std::move(household))
    , m_items(itemsWithDerivedFields(*m_household, today))
    , m_primary(primaryAccountIndex(m_items))
    , m_keptBack(::keptBack(m_items))
{
    m_schedules.reserve(m_items.size());
    for (const Item &item : m_items)
        m_schedules.emplace_back(item);
}

const std::vector<Transaction> &PlanBook::transactions() const
{
    std::call_once(m_transactionsOnce, [this] { m_transactions = transactionsWithPlannerMarks(*m_household); });
    return m_transactions;
}

std::shared_ptr<const std::vector<MonthRow>> PlanBook::rows(MonthKey month) const
{
    const std::lock_guard lock(m_mutex);
    return rowsLocked(month);
}

std::shared_ptr<const std::vector<MonthRow>> PlanBook::rowsLocked(MonthKey month) const
{
    const auto found = m_rows.find(month.index());
    if (found != m_rows.end()) {
        found->second.lastUse = ++m_uses;
        return found->second.rows;
    }
    auto rows = std::make_shared<const std::vector<MonthRow>>(monthRows(m_items, m_schedules, month));
    if (m_rows.size() >= cachedMonths) {
        auto oldest = m_rows.begin();
        for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        }
        m_rows.erase(oldest);
    }
    m_rows.emplace(month.index(), CachedRows{rows, ++m_uses});
    return rows;
}

std::shared_ptr<const std::vector<MonthRow>> PlanBook::rowsPassingThrough(MonthKey month) const
{
    // Months walked through on the way to another are not kept in the row
    // cache: only their answer is needed again.
    const auto cached = m_rows.find(month.index());
    if (cached != m_rows.end())
        return cached->second.rows;
    return std::make_shared<const std::vector<MonthRow>>(monthRows(m_items, m_schedules, month));
}

std::optional<HouseholdSummary> PlanBook::householdLocked(MonthKey month) const
{
    if (!m_primary)
        return std::nullopt;
    const Item &account = m_items[*m_primary];
    const std::optional<QDate> balanceDate = parseRecordDate(account.balance_date);
    if (!account.balance || !balanceDate || month < MonthKey::of(*balanceDate))
        return householdNotReady(account.title());

    const HouseholdInputs inputs{account.title(), *balanceDate, m_today};
    const MonthKey current = MonthKey::of(m_today);
    const MonthKey balanceMonth = MonthKey::of(*balanceDate);
    // From the current month on, the answer is the projection the header
    // shows. A balance dated in a later month cannot start that projection,
    // so such a household is read forward from its balance instead.
    if (month >= current && balanceMonth <= current)
        return projectedLocked(month, account, inputs);

    const std::size_t offset = std::size_t(month.index() - balanceMonth.index());

    // Extend the chain of closings up to the month before this one.
    while (m_closings.size() < offset) {
        const std::size_t at = m_closings.size();
        const MonthKey step = balanceMonth.plus(int(at));
        std::optional<Pence> opening = at == 0 ? account.balance : m_closings[at - 1];
        if (!opening) {
            m_closings.push_back(std::nullopt);
            continue;
        }
        const HouseholdSummary summary = householdAnswer(*rowsPassingThrough(step), step, *opening, inputs);
        m_closings.push_back(summary.ready ? summary.closing : std::nullopt);
    }

    const std::optional<Pence> opening = offset == 0 ? account.balance : m_closings[offset - 1];
    if (!opening)
        return householdNotReady(account.title());
    const HouseholdSummary summary = householdAnswer(*rowsLocked(month), month, *opening, inputs);
    if (m_closings.size() == offset)
        m_closings.push_back(summary.ready ? summary.closing : std::nullopt);
    return summary;
}

HouseholdSummary PlanBook::projectedLocked(MonthKey month, const Item &account, const HouseholdInputs &inputs) const
{
    const MonthKey current = MonthKey::of(m_today);
    const std::size_t offset = std::size_t(month.index() - current.index());
    while (m_projected.size() <= offset) {
        const std::size_t at = m_projected.size();
        const MonthKey step = current.plus(int(at));
        const std::shared_ptr<const std::vector<MonthRow>> rows
            = at == offset ? rowsLocked(step) : rowsPassingThrough(step);
        m_projected.push_back(at == 0 ? householdThisMonth(*rows, step, account, m_items, inputs)
                                      : householdLaterMonth(*rows, step, m_projected[at - 1], m_items, inputs));
    }
    return m_projected[offset];
}

MonthPlan PlanBook::monthPlan(MonthKey month) const
{
    const std::lock_guard lock(m_mutex);
    const std::shared_ptr<const std::vector<MonthRow>> rows = rowsLocked(month);
    MonthPlan plan;
    plan.month = month.text();
    plan.rows.reserve(rows->size());
    for (const MonthRow &row : *rows)
        plan.rows.push_back(row.row);
    plan.income = totalsOf(*rows, false);
    plan.bills = totalsOf(*rows, true);
    plan.household = householdLocked(month);
    return plan;
}

MonthPlan monthPlan(const Household &household, MonthKey month, const QDate &today)
{
    return PlanBook(household, today).monthPlan(month);
}
