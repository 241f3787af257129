#pragma once

// The published records every money figure reads, gathered once per drawing.
// The figures are pure functions of this value: nothing here reads the clock
// or the Store, so a test builds one by hand with any "today".
//
// The pointers borrow the Store's published fields; a FundingRecords lives
// only as long as the drawing that made it.

#include "records.h"

#include <QDate>
#include <QString>

#include <optional>
#include <span>
#include <vector>

class StoreApi;

struct FundingRecords {
    const Snapshot *snapshot = nullptr;
    // The displayed month's plan; absent until it has loaded.
    const MonthPlan *plan = nullptr;
    // The current calendar month's plan and the next one's, whatever month is
    // displayed; empty before the first refresh.
    std::span<const MonthPlan> safetyPlans;
    // The Bills account, and the current bill records.
    std::optional<Item> primary;
    std::vector<Item> bills;
    // Sums over the months strictly between the current and displayed month.
    std::optional<Pence> priorFundingBills = 0;
    std::optional<Pence> priorAllFundingBills = 0;
    Pence priorFundingIncome = 0;
    bool priorFundingIncomplete = false;
    // The first day of the displayed month, and the device's date.
    QDate displayedMonth;
    QDate today;
};

FundingRecords fundingRecords(const StoreApi &store, QDate displayedMonth, QDate today);

// -1, 0 or 1: the displayed month before, equal to or after today's month.
int monthRelation(const FundingRecords &records);

// The day of the displayed month a payment date falls on: the date must begin
// with the month's key and end in a day from 1 to the month's length. A day
// beyond the month (a 31st in a 30-day month, or garbage) is no day at all, so
// no week bucket is ever indexed past the month's end.
std::optional<int> dayInMonth(const QString &date, QDate month);

// Every record of the snapshot, deleted ones included; none without one.
std::span<const Item> snapshotItems(const FundingRecords &records);

// Every row of the plan, none without one.
std::span<const PlanRow> planRows(const MonthPlan *plan);
