/*
 * Cuts the month into seven-day slices, then walks the plan's bill rows and adds each scheduled
 * payment that lands in the month to its slice.
 */
#include "weekly_outgoings.h"

#include "bill_rules.h"
#include "item_words.h"

std::vector<WeeklyOutgoing> weeklyOutgoings(const MonthPlan *plan, QDate month)
{
    const int days = month.daysInMonth();
    std::vector<WeeklyOutgoing> weeks;
    for (int start = 1; start <= days; start += 7)
        weeks.push_back({int(weeks.size()) + 1, start, std::min(start + 6, days), 0, false});
    for (const PlanRow &row : planRows(plan)) {
        if (row.kind != itemKind::bill)
            continue;
        for (const ScheduledPayment &payment : rowSchedule(row, false)) {
            const std::optional<int> day = dayInMonth(payment.date, month);
            if (!day)
                continue;
            // The index counts from 0 and the ids from 1: day 29 gives index 4, the entry with id
            // 5.
            WeeklyOutgoing &week = weeks[size_t(weekIndex(*day))];
            if (row.planned)
                week.amount += payment.amount;
            else
                week.missing = true;
        }
    }
    return weeks;
}
