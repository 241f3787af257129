#pragma once

// The displayed month cut into weeks (days 1–7, 8–14, 15–21, 22–28 and, in a
// month of 29 to 31 days, 29 to the end) with the bills due in each.

#include "funding_records.h"

#include <vector>

struct WeeklyOutgoing {
    int id = 0;      // from 1
    int first = 0;   // days of the month
    int last = 0;
    Pence amount = 0;     // the full scheduled amounts of the week's bills
    bool missing = false; // a bill of the week has no planned amount

    friend bool operator==(const WeeklyOutgoing &, const WeeklyOutgoing &) = default;
};

// Every bill of the plan, every bank, paid or not; income is not deducted.
std::vector<WeeklyOutgoing> weeklyOutgoings(const MonthPlan *plan, QDate month);

// The week (from 0) a day of the month falls in.
inline int weekIndex(int day) { return (day - 1) / 7; }
