#pragma once

// The rows of one month's plan: one per current bill or income that is due,
// recorded or undated in the month, with its dated amounts and what is still
// unpaid of them. `status` is never filled: the application has its own rules
// for the payment-status word and a service word would override all of them.

#include "plans/calendar.h"
#include "plans/schedule.h"
#include "records.h"

#include <QDate>

#include <optional>
#include <vector>

// One payment still to come: dated, or undated when the record has no date.
struct RowEvent {
    std::optional<QDate> date;
    Pence amount = 0;
};

struct MonthRow {
    PlanRow row;
    std::size_t item = 0;          // index of the record in the items given
    std::vector<QDate> dates;      // `row.dates`, parsed
    bool unscheduled = false;
    bool bill = false;
    // Income, and bills paid from the primary account: what the household
    // answer and the before-payday answer are about.
    bool billsAccountSet = false;
    // A bill whose paying account is not set or "Unknown".
    bool accountUnconfirmed = false;

    // Unpaid entries above 0 at their dates, plus one undated event of
    // `left` when the row has no dates.
    std::vector<RowEvent> events() const;
};

// The row of one record in `month`, or nothing when it has none there. The
// record must carry its engine-owned `statement_paid` already.
std::optional<MonthRow> monthRow(const Item &item, const PaymentSchedule &schedule, MonthKey month);

// Every row of the month ordered by (first date, id), undated rows last.
// `schedules[i]` belongs to `items[i]`.
std::vector<MonthRow> monthRows(const std::vector<Item> &items, const std::vector<PaymentSchedule> &schedules,
                                MonthKey month);

// The four sums over the rows of one kind ("bill" or "income").
Totals totalsOf(const std::vector<MonthRow> &rows, bool bills);

// `total` spread over `count` entries as evenly as whole pence allow, the
// first entries taking the odd pence.
std::vector<Pence> evenSplit(Pence total, std::size_t count);
