#pragma once

// The day-by-day cash forecast over every bank account: the balance at the
// end of each day from the newest known balances, the planned bills and
// income still unpaid, and a one-off extra spend on the first day. The
// current month's Bills-account money is counted as the header's month-end
// projection counts it; later months count what falls after the balance date.

#include "plans/plan_book.h"
#include "records.h"

#include <QDate>

// `start` ≤ `end`; the caller checks the range. `extra` is spending when
// positive.
Forecast cashForecast(const PlanBook &book, const QDate &start, const QDate &end, Pence extra);

// At most this many warnings: the panel folds them away, and a household
// with hundreds of unfinished records needs the first few fixed anyway.
inline constexpr int maxForecastWarnings = 50;
