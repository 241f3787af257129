#pragma once

// The figures of one totals line of the ledger: a category subtotal or a
// section total. Exact integer sums in which an absent amount is skipped;
// "partial" marks a sum that left an unknown amount out.

#include "records.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

struct TotalFigure {
    std::optional<Pence> value;
    bool partial = false;
};

struct LedgerTotals {
    TotalFigure lastMonth;
    TotalFigure due;
    TotalFigure recorded;
    TotalFigure stillToPay;
    TotalFigure thisYear;
    TotalFigure nextMonth;
    TotalFigure toDate;
    // Absent unless some debt record has a remaining amount.
    TotalFigure instalmentsLeft;
};

// `next` may hold next month's rows of a whole section: only those of the
// given rows' records count.
LedgerTotals ledgerTotals(const std::vector<PlanRow> &rows, const std::vector<PlanRow> &next, const Snapshot *snapshot,
                          QDate displayedMonth);

// The figure as shown: "—" when absent, "+" after a partial amount.
QString totalText(const TotalFigure &figure);
