#pragma once

// Sums over the saved bank transactions that the home screen shows: one
// month's records, money in and out, and the everyday spending line.

#include "records.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The snapshot's transactions dated in `month` (any day of it), in snapshot
// order; none without a snapshot.
std::vector<Transaction> monthRecords(const std::optional<Snapshot> &snapshot, QDate month);

// Money in is the sum of the positive amounts, money out the negated sum of
// the negative ones; an amount of 0 counts in neither.
struct MoneyFlow {
    Pence moneyIn = 0;
    Pence moneyOut = 0;
};

MoneyFlow moneyFlow(const std::vector<Transaction> &transactions);

// Unmatched payments out of the displayed month: their count and their total
// as a positive amount.
struct EverydaySpending {
    qint64 count = 0;
    Pence total = 0;
};

EverydaySpending everydaySpending(const std::optional<Snapshot> &snapshot, QDate displayedMonth);

// "0 payments", "1 payments", "1234 payments": no digit grouping, and the word
// stays plural.
QString everydayCountText(qint64 count);
