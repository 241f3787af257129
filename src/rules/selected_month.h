#pragma once

// A month after the current one: the money carried into it and the deposit it
// needs. These read whatever month is displayed; callers use them only for a
// later month.

#include "funding_records.h"

#include <optional>

struct SelectedMonthDeposit {
    std::optional<Pence> amount;    // money to put in; never negative
    std::optional<Pence> available; // Bills-account money before the month
    Pence bills = 0;                // the month's Bills-account bills still to pay
    Pence income = 0;               // the month's income still to come
    bool incomplete = true;
};

SelectedMonthDeposit selectedDeposit(const FundingRecords &records);

// All bills still to pay this calendar month, whatever bank pays them.
Pence currentAllBills(const FundingRecords &records);

// Carried into the displayed month when every bank's bills are paid out of
// the Bills-account balance; absent without a balance or in-between sums.
std::optional<Pence> selectedAllCarry(const FundingRecords &records);

// Left after all the displayed month's bills.
std::optional<Pence> selectedAllClosing(const FundingRecords &records);
