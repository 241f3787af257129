#pragma once

// Where the Bills account would run short in the displayed month: by week and
// by bill payment. Every bill of the plan is set against the Bills-account
// money, whichever bank pays it; other banks' balances and unrecorded top-ups
// are not counted. A past month has no shortfalls.
//
// The money starts from the Bills-account balance in the current month and
// from the carry-over into a later month; without it both maps are empty.
// A shortfall is a positive number of pence; a covered week or bill has no
// entry.

#include "funding_records.h"

#include <map>
#include <optional>

// The money the shortfall runs start from; absent for a past month or when
// it is unknown.
std::optional<Pence> shortfallStart(const FundingRecords &records);

// Week id (from 1) to its lowest point below zero. The balance carries from
// week to week, so a week that opens below zero is short even with nothing
// due in it. In the current month a payment already due falls on today and
// the weeks that ended before today have no entry.
std::map<int, Pence> weeklyShortfalls(const FundingRecords &records);

// Bill id (its plan row's id) to the deficit left after all the bills of one
// payment date; a bill paid on several dates keeps its largest. Income of a
// date is added after that date's bills, and never gets an entry.
std::map<qint64, Pence> paymentFundingShortfalls(const FundingRecords &records);
