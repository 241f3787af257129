#pragma once

// "What’s left before your next income?": the bills account's balance less
// the unpaid bills it pays up to and including the next income day, the
// buffer and the money kept back.

#include "plans/plan_book.h"
#include "records.h"

#include <optional>

// Nothing when the household has no current account, bill or income at all.
std::optional<BeforePaydayResult> beforePayday(const PlanBook &book);

// The next income is looked for this many days ahead.
inline constexpr int nextIncomeSearchDays = 400;
