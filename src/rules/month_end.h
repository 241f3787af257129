#pragma once

// The Bills account from its latest balance to the end of the current
// calendar month, and the bank money behind the past-month header figure.

#include "funding_records.h"
#include "month_end_projection.h"

#include <QString>

#include <optional>

// The money in the household's bank accounts at their latest confirmed
// balances. Savings pots are not bank money and never count.
struct BankCoverage {
    std::optional<Pence> balance; // absent with no bank account or one without a balance
    QString date;                 // the earliest balance date, or "Not set"
};

BankCoverage bankCoverage(const Snapshot *snapshot);

// The current month whatever month is displayed: it reads the safety plans,
// never the displayed plan. Without a Bills-account balance the projection has
// no figures (amount and add absent, incomplete).
MonthEndProjection monthEndPrimary(const FundingRecords &records);

// Whether a plan row's bill is paid from the Bills account, judged on its
// record; a row without a record counts as paid from there.
bool rowFundsFromPrimary(const PlanRow &row, const Snapshot *snapshot);
