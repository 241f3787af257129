#pragma once

// The household answer of one month: what the bills account holds after the
// month's bills and income, and how much has to be put in, by when, so it
// never goes below zero on the way.

#include "plans/calendar.h"
#include "plans/month_rows.h"
#include "records.h"

#include <QDate>

#include <optional>
#include <vector>

// Money in a reply stays within this bound either way.
inline constexpr Pence maxReplyPence = 1'000'000'000'000;

struct HouseholdInputs {
    QString account;     // title of the primary account
    QDate balanceDate;   // its emitted balance date
    QDate today;
};

// The answer when it cannot be given.
HouseholdSummary householdNotReady(const QString &account);

// The answer of `month` (on or after the balance date's month) carried in
// with `opening`. Counts the unpaid part of the Bills-account payments after
// the balance date, plus undated ones. Not ready when the sums would leave
// the money range.
HouseholdSummary householdAnswer(const std::vector<MonthRow> &rows, MonthKey month, Pence opening,
                                 const HouseholdInputs &inputs);
