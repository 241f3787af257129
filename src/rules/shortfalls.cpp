/*
 * Plays the displayed month's payments and income forward from a starting balance and reports
 * where the money runs out, once per week and once per bill. Both functions take their start from
 * shortfallStart, build dated events from the plan rows, sort them and keep a running balance. On
 * a shared day bills count before income, so money arriving that day does not hide a gap. An empty
 * map can mean no shortfall or no known start.
 */
#include "shortfalls.h"

#include "bill_rules.h"
#include "dates.h"
#include "item_words.h"
#include "selected_month.h"
#include "weekly_outgoings.h"

#include <algorithm>
#include <vector>

std::optional<Pence> shortfallStart(const FundingRecords &records)
{
    const int relation = monthRelation(records);
    // A past month has no start, so neither function reports anything for it.
    if (relation < 0)
        return std::nullopt;
    if (relation == 0)
        return records.primary ? records.primary->balance : std::nullopt;
    return selectedAllCarry(records);
}

std::map<int, Pence> weeklyShortfalls(const FundingRecords &records)
{
    std::map<int, Pence> shortfalls;
    const std::optional<Pence> start = shortfallStart(records);
    if (!start)
        return shortfalls;
    const bool current = monthRelation(records) == 0;
    const int today = records.today.day();

    struct Event {
        int day = 0;
        Pence value = 0;
    };
    std::vector<Event> events;
    for (const PlanRow &row : planRows(records.plan)) {
        const bool bill = row.kind == itemKind::bill;
        if (!bill && row.kind != itemKind::income)
            continue;
        // The current month counts what is still left to pay or receive, a later month the planned
        // amount.
        const std::optional<Pence> amount = current ? row.left : row.planned;
        if (!amount || *amount < 1)
            continue;
        for (const ScheduledPayment &payment : rowSchedule(row, current)) {
            const std::optional<int> day = dayInMonth(payment.date, records.displayedMonth);
            if (!day)
                continue;
            // Unpaid dates already gone by move to today, because that money has still to leave or
            // arrive. On the 10th, a bill due on the 4th counts on the 10th.
            events.push_back({current ? std::max(*day, today) : *day, bill ? -payment.amount : payment.amount});
        }
    }
    std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        // Bills carry negative values, so ascending order within a day puts them ahead of income.
        return a.day != b.day ? a.day < b.day : a.value < b.value;
    });

    Pence balance = *start;
    auto next = events.begin();
    for (const WeeklyOutgoing &week : weeklyOutgoings(nullptr, records.displayedMonth)) {
        // Finished weeks can be skipped without losing events, as none lies before today.
        if (current && week.last < today)
            continue;
        // Starting from the balance carried in means a week that opens below zero is reported even
        // without payments of its own.
        Pence low = balance;
        while (next != events.end() && next->day <= week.last) {
            // The cursor moves only forward, so the weeks must come in ascending order. From 100,
            // a bill of 150 and then income of 200 give a low of -50: the week reports 50 and the
            // next starts with 150.
            if (next->day >= week.first) {
                balance += next->value;
                low = std::min(low, balance);
            }
            ++next;
        }
        if (low < 0)
            shortfalls[week.id] = -low;
    }
    return shortfalls;
}

std::map<qint64, Pence> paymentFundingShortfalls(const FundingRecords &records)
{
    std::map<qint64, Pence> shortfalls;
    const std::optional<Pence> start = shortfallStart(records);
    if (!start)
        return shortfalls;
    const bool current = monthRelation(records) == 0;
    const QString today = iso(records.today);

    struct Event {
        QString date;
        Pence value = 0;
        qint64 id = 0;
    };
    std::vector<Event> events;
    for (const PlanRow &row : planRows(records.plan)) {
        if ((row.kind != itemKind::bill && row.kind != itemKind::income) || row.left.value_or(0) < 1)
            continue;
        const bool bill = row.kind == itemKind::bill;
        for (const ScheduledPayment &payment : rowSchedule(row, true)) {
            if (!dayInMonth(payment.date, records.displayedMonth))
                continue;
            // As in the weekly figures, overdue payments move to today; comparing text works
            // because ISO dates sort by calendar.
            events.push_back({current ? std::max(payment.date, today) : payment.date,
                              bill ? -payment.amount : payment.amount, row.id});
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.date < b.date; });

    Pence balance = *start;
    for (auto day = events.begin(); day != events.end();) {
        // The first event always matches its own date, so the group is never empty and the loop
        // moves on.
        const auto dayEnd = std::find_if(day, events.end(), [&](const Event &e) { return e.date != day->date; });
        // All of the day's bills are taken off before the balance is judged, so their order within
        // the day has no effect.
        for (auto e = day; e != dayEnd; ++e) {
            if (e->value < 0)
                balance += e->value;
        }
        if (balance < 0) {
            for (auto e = day; e != dayEnd; ++e) {
                if (e->value < 0) {
                    Pence &entry = shortfalls[e->id];
                    // Each bill of the day gets the full gap, not a share. From 100, bills of 80
                    // and 50 leave -30 and both show 30. A bill paid several times keeps its
                    // largest gap.
                    entry = std::max(entry, -balance);
                }
            }
        }
        // Income is added only after the check, so it helps from the next date onward.
        for (auto e = day; e != dayEnd; ++e) {
            if (e->value > 0)
                balance += e->value;
        }
        day = dayEnd;
    }
    return shortfalls;
}
