#pragma once

// The four sums carried from the end of the current month to the start of a
// later displayed month: what is still to pay and to come in the months in
// between.

#include "records.h"

#include <optional>
#include <vector>

struct PriorFunding {
    // `left` of the bill rows paid from the Bills account; absent when the
    // months in between were not fetched or the sum does not fit.
    std::optional<Pence> bills = 0;
    // `left` of every bill row.
    std::optional<Pence> allBills = 0;
    // `left` of every income row.
    Pence income = 0;
    // A Bills-account row lacks `left`, its record, or a paying account.
    bool incomplete = false;
};

// Months past this many ahead are not fetched one by one.
inline constexpr int maxMonthsCarried = 60;

class PriorFundingSum {
public:
    // Adds one month in between; `items` are the snapshot's records, by which
    // a row's paying account is found.
    void add(const MonthPlan &plan, const std::vector<Item> &items);
    PriorFunding result() const;

private:
    Pence m_bills = 0;
    Pence m_allBills = 0;
    Pence m_income = 0;
    bool m_incomplete = false;
    // No household comes near the 64-bit range; a sum that leaves it makes the
    // Bills figures unknown rather than wrong.
    bool m_overflow = false;
};

// The sums for a displayed month `monthsAhead` months after the current one,
// before any month in between is added: zero for this month, the next or a
// past one, and unknown Bills sums beyond the fetched range.
PriorFunding priorFundingWithoutMonths(int monthsAhead);
