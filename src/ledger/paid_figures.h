#pragma once

// What was recorded as paid for one record: in one calendar month, and over
// the year so far. An amount the person entered for a month wins over the
// amount matched from statements for that month, even when it is 0.

#include "records.h"

#include <QDate>

#include <optional>

// The record's entered amount for the month of `month`, else its statement
// amount; absent when neither holds the month or there is no record.
std::optional<Pence> paidFor(const Item *record, QDate month);

// The sum of paidFor over the months of `displayedMonth`'s year up to and
// including it that either map mentions; absent when none does.
std::optional<Pence> yearPaid(const Item *record, QDate displayedMonth);
