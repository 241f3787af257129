#pragma once

// What the money insights work out for a month other than the current one,
// handed to the home screen's header through its factories.

#include "records.h"

#include <QString>

#include <optional>

// The insight figures the other-month tiles quote.
struct OtherMonthInsights {
    std::optional<Pence> coverageBalance; // the latest Bills-account statement balance
    QString coverageDate;                 // the day that balance is from
    Pence depositBills = 0;               // the selected month's Bills-account bills
    Pence depositIncome = 0;              // the selected month's income into the Bills account
    std::optional<Pence> allClosing;      // the selected month's closing, all accounts
    std::optional<Pence> allCarry;        // what is carried into the selected month
};
