#pragma once

// What the displayed month's planned bills mean as commitments: their cost per
// day, the share of the three biggest, and the most expensive run of seven
// days. Bills without a planned amount are left out and counted apart.

#include "records.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

struct HeaviestWindow {
    QString start; // "yyyy-MM-dd"
    QString end;   // six days on, or the month's last day when sooner
    Pence total = 0;
};

struct BillInsights {
    int daysInMonth = 30;
    Pence knownTotal = 0;                    // negative plans count as 0
    std::optional<Pence> dailyCost;          // absent when the known total is 0
    std::vector<const PlanRow *> biggest;    // at most three, largest first
    Pence topTotal = 0;
    std::optional<HeaviestWindow> heaviest;  // only when its total is above 0
    int unconfirmed = 0;                     // bill rows without a planned amount
};

// `plan` may be absent (no rows); the rows it points into must outlive the result.
BillInsights billInsights(const MonthPlan *plan, QDate month);

// 100 × part ÷ whole as "12.5%", or "—" when the whole is 0.
QString shareText(Pence part, Pence whole);
