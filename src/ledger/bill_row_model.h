#pragma once

// What one ledger row shows, worked out from the records alone, so every
// ledger that lists plan rows dresses them by the same rules: the planner's
// card with its Store's records, the example preview with its own. Whether
// the row is open and which column set shows are the caller's choice and
// stay at their defaults here.

#include "bill_row.h"
#include "ledger_insights.h"

#include <QDate>

#include <vector>

struct RowRecords {
    const MonthPlan *plan = nullptr;
    const Snapshot *snapshot = nullptr;
    // Next month's rows of the same records; none when null.
    const std::vector<PlanRow> *nextRows = nullptr;
    // No shortfalls and no due-soon wording when null.
    const LedgerInsights *insights = nullptr;
    QDate displayedMonth;
    QDate today;
    // How the displayed month stands to today's; the next-due mark shows
    // only in the current month (0).
    int periodRelation = 0;
};

BillRowModel billRowModel(const PlanRow &row, bool bill, const QString &category, const RowRecords &records);
