#pragma once

// The year history card's figures: money recorded in and out over the
// calendar year of the displayed month, in total and month by month. Only
// saved transactions count; plans and balances play no part.

#include "records.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

struct MonthFlow {
    int month = 0; // 1..12
    Pence moneyIn = 0;
    Pence moneyOut = 0;
    Pence net() const { return moneyIn - moneyOut; }
};

struct YearHistory {
    QString year; // four characters, e.g. "2026"
    Pence income = 0;
    Pence spending = 0;
    // Only months with at least one record, in month order; a month whose
    // records are all 0 is still listed.
    std::vector<MonthFlow> months;
    std::vector<Transaction> records;
    Pence net() const { return income - spending; }
};

YearHistory yearHistory(const std::optional<Snapshot> &snapshot, QDate displayedMonth);

// "2026 · the bigger picture".
QString yearHistoryTitle(const QString &year);

// The chart's category of a month: two digits, "01".."12".
QString chartMonthCategory(int month);

// Full month name in the current default locale ("March").
QString fullMonthName(int month);

// Pence as pounds for the chart's bars.
double chartPounds(Pence pence);

// The chart's value axis: 0 to `top` pounds in `steps` equal steps of 1, 2 or
// 5 times a power of ten, never below one pound, so the whole-pound labels
// never repeat ("0 0 1 1") however small the bars.
struct ChartScale {
    double top = 0;
    int steps = 0;
};
ChartScale chartScale(double largestPounds);
