#pragma once

// The household answer of one month: what the bills account holds after the
// month's bills and income, and how much has to be put in, by when, so it
// never goes below zero on the way.
//
// From the current month on the answer is the Bills account's month-end
// projection that the application's header shows (the rule both programs
// share), and each later month carries in the month before's closing. Months
// between the balance date and today can only be read back from the balance:
// they count what falls after the balance date.

#include "plans/calendar.h"
#include "plans/month_rows.h"
#include "records.h"

#include <QDate>

#include <span>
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

// The current month: the projection of `billsAccount` from its balance as it
// stands to the month's end, over the month's rows. `items` are every record
// (deleted ones included) the rows belong to. Not ready when a figure would
// leave the money range.
HouseholdSummary householdThisMonth(const std::vector<MonthRow> &rows, MonthKey month, const Item &billsAccount,
                                    std::span<const Item> items, const HouseholdInputs &inputs);

// A month after the current one, carried in with `previous`'s closing and no
// top-ups: the month's Bills-account bills still to pay and income still to
// come, walked from its first day. An estimate whenever `previous` is.
HouseholdSummary householdLaterMonth(const std::vector<MonthRow> &rows, MonthKey month,
                                     const HouseholdSummary &previous, std::span<const Item> items,
                                     const HouseholdInputs &inputs);

// A month from the balance date's month up to the current one, carried in
// with `opening`. Counts the unpaid part of the Bills-account payments after
// the balance date, plus undated ones. Not ready when the sums would leave
// the money range.
HouseholdSummary householdAnswer(const std::vector<MonthRow> &rows, MonthKey month, Pence opening,
                                 const HouseholdInputs &inputs);
