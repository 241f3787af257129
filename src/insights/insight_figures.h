#pragma once

// The money figures of the month the home screen shows, read from its Store
// at the moment of drawing, with the home screen's idea of today.

#include "funding_records.h"
#include "month_end.h"
#include "other_month_insights.h"

class PlannerContext;

FundingRecords homeFundingRecords(const PlannerContext &context);

// The header's values: the current month's projection and the figures its
// other-month tiles quote.
MonthEndProjection insightMonthEnd(const PlannerContext &context);
OtherMonthInsights insightOtherMonth(const PlannerContext &context);
