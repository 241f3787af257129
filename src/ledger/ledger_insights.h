#pragma once

// What the ledger takes from the shared money rules: the bills the bills account
// is forecast to fall short on, the rule for bills that need checking and
// the wording of a near due date.

#include "ledger_sections.h"
#include "row_marks.h"

#include <QDate>
#include <QString>

#include <functional>

class PlannerContext;

struct LedgerInsights {
    Shortfalls shortfalls;
    NeedsChecking needsChecking;
    // "Today", "Tomorrow" or the day and month of a "yyyy-MM-dd" date.
    std::function<QString(const QString &date)> dueSoonLabel;
};

LedgerInsights ledgerInsights(const PlannerContext &context, QDate today);
