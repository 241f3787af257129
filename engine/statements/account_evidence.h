#pragma once

// What two statement files that date their payments alike show of their
// accounts. A statement of posting days dates every payment by the day the
// bank posted it, so two such statements of one account put each payment on
// one day and end each day they both cover on one balance: the month's
// statement and a mid-month one, or two months' statements meeting at the
// month's end (the first's closing is the second's opening). Any difference
// is proof of two accounts, however near a month's end, a salary or a
// mortgage lies; a file by day of use may date a payment days earlier, so it
// is never held to it.

#include "statements/statement_pairing.h"

#include <QString>

#include <cstddef>
#include <vector>

// The Julian day of a "yyyy-MM-dd" day; a text QDate does not read as a day
// gives QDate's invalid day number, below every real day's.
qint64 julianDayOf(const QString &date);

// Whether the file being saved and one saved file (among
// input.savedFiles), both dating by posting day, are shown to be two
// accounts: a balance the saved file gave for the end of a day the file
// covers (its opening, the end of the day before its first, included)
// differs from the file's own that day, or a payment the saved file saved
// on a day both cover is missing from the file's rows of that day.
bool alikeDatedFilesShowTwoAccounts(const PairingInput &input, std::size_t savedFile);

// A payment as its file dated it: its amount and Julian day.
struct DatedAmount {
    Pence amount = 0;
    qint64 day = 0;

    friend bool operator<(const DatedAmount &a, const DatedAmount &b)
    {
        return a.amount != b.amount ? a.amount < b.amount : a.day < b.day;
    }
};

// Whether the file being saved and one saved file (among
// input.savedFiles), however each dates its payments, are shown to be two
// accounts by the payments they print (`rows`, the file's, and `saved`, the
// saved file's, each sorted by amount, then day): on the days both cover,
// at least three payments a side, and most of the two files' payments all
// together, have no payment of their amount in the other within the
// working days one account's two files may date one payment apart. A
// payment whose partner could lie across the other file's first or last day
// is not held to it. Two current accounts of one household share a gym and
// a phone bill on one day, so a payment both print is no evidence of one
// account where most of the rest are each's own; a partner's statement
// beside a few days of the joint account's export may share as many as it
// prints alone.
bool filesPrintOtherPayments(const PairingInput &input, std::size_t savedFile, const std::vector<DatedAmount> &rows,
                             const std::vector<DatedAmount> &saved);
