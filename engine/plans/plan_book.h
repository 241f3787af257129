#pragma once

// Everything the plans derive from one read of the records on one day, worked
// out once and shared by every request of the same write generation: the
// items with their engine-owned fields, each record's schedule, the rows of
// the months asked for so far (the 256 most recently used) and the chains of
// household answers: from the current month, and from the balance month up
// to it. A refresh asks for dozens of
// months right after a write; each costs little more than its own rows.
//
// Safe to use from several request threads at once.

#include "plans/calendar.h"
#include "plans/household.h"
#include "plans/household_answer.h"
#include "plans/month_rows.h"
#include "plans/schedule.h"
#include "records.h"

#include <QDate>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class PlanBook {
public:
    PlanBook(const Household &household, const QDate &today);
    // Shares the records instead of copying them.
    PlanBook(std::shared_ptr<const Household> household, const QDate &today);

    const QDate &today() const { return m_today; }
    // With engine-owned fields, as `state` sends them.
    const std::vector<Item> &items() const { return m_items; }
    // With `planner` marks, as `state` sends them. Worked out on first use:
    // the month requests that follow a write never need them.
    const std::vector<Transaction> &transactions() const;
    const std::vector<PaymentSchedule> &schedules() const { return m_schedules; }
    // Index into items() of the primary account, if there is one.
    const std::optional<std::size_t> &primaryAccount() const { return m_primary; }
    // Settings buffer plus current allocations.
    Pence keptBack() const { return m_keptBack; }

    std::shared_ptr<const std::vector<MonthRow>> rows(MonthKey month) const;
    // The reply of "month": rows, totals, and the household answer when there
    // is a primary account. `remaining` is never sent.
    MonthPlan monthPlan(MonthKey month) const;

    static constexpr std::size_t cachedMonths = 256;

private:
    std::shared_ptr<const std::vector<MonthRow>> rowsLocked(MonthKey month) const;
    std::shared_ptr<const std::vector<MonthRow>> rowsPassingThrough(MonthKey month) const;
    std::optional<HouseholdSummary> householdLocked(MonthKey month) const;
    HouseholdSummary projectedLocked(MonthKey month, const Item &account, const HouseholdInputs &inputs) const;

    QDate m_today;
    std::shared_ptr<const Household> m_household; // for the planner marks
    std::vector<Item> m_items;
    mutable std::once_flag m_transactionsOnce;
    mutable std::vector<Transaction> m_transactions;
    std::vector<PaymentSchedule> m_schedules;
    std::optional<std::size_t> m_primary;
    Pence m_keptBack = 0;

    struct CachedRows {
        std::shared_ptr<const std::vector<MonthRow>> rows;
        std::uint64_t lastUse = 0;
    };
    mutable std::mutex m_mutex;
    mutable std::unordered_map<int, CachedRows> m_rows;
    mutable std::uint64_t m_uses = 0;
    // Closing of each month from the balance month on; nothing from the first
    // month whose sums left the money range.
    mutable std::vector<std::optional<Pence>> m_closings;
    // The answer of each month from the current one on, each carrying in the
    // closing of the one before.
    mutable std::vector<HouseholdSummary> m_projected;
};

// One month's plan straight from the records: a PlanBook used once.
MonthPlan monthPlan(const Household &household, MonthKey month, const QDate &today);
