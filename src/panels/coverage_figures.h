#pragma once

// The Bills-account figures the coverage panel states: the bank balance and
// its oldest date, and, for the 30 days from today, how much money the bank
// accounts need on top of what the savings pots can cover, and by when.
//
// The walk: each unpaid bill payment dated in the window, in date order with
// bills before income on the same day, is paid first from pots kept for that
// bill, then from pots kept for any bill, then from the bank balance; income
// with a known date adds to the bank balance. The money needed is the lowest
// the bank balance reaches below zero; the date is the first payment that
// takes it below zero.

#include "records.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

inline constexpr int coverageWindowDays = 30;

struct CoverageFigures {
    std::optional<Pence> balance;
    QString balanceDate;
    std::optional<Pence> amount;
    std::optional<QString> due;
    bool incomplete = true;
};

// `accounts`: the current account records; `plans`: the plans of the months
// the window touches (the current month and the next); `currentMonthShown`:
// the planner shows the current month (other months get no figure).
CoverageFigures coverageFigures(const std::vector<Item> &accounts, const std::vector<MonthPlan> &plans,
                                bool currentMonthShown, QDate today);
