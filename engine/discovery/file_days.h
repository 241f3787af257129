#pragma once

// The days an account's own statement files cover. A regular payment is
// judged over them alone: a month no file covers (a statement never
// imported) holds neither a payment nor a missed one.

#include "plans/household.h"
#include "records.h"

#include <QDate>

#include <utility>
#include <vector>

// A stretch of days, both ends included.
struct DaySpan {
    QDate first;
    QDate last;
};

// The days the files of `account` cover that are its own (none of
// household.otherAccountFiles): each saved statement's span (its printed
// period, or its first and last rows' days) and the days of its own
// payments. The payments of no saved statement (typed in, or saved before
// files were kept) cover every day from the first of them to the last, as
// nothing tells where their files ended.
std::vector<DaySpan> ownFileDays(const std::vector<SavedStatement> &statements, const Household &household,
                                 qint64 account);

// Whether the Bills account's own files printed a payment: one of no known
// file, one its own file saved, or one another account's file saved that
// its own file printed too (a paired row).
class OwnPayments {
public:
    explicit OwnPayments(const Household &household);
    bool own(const Transaction &transaction) const;

private:
    const QSet<QString> &m_otherFiles;
    QSet<qint64> m_printedByOwnFile;
};

// Covered days as sorted, disjoint spans. Made of no span at all it covers
// every day: nothing says a day is missing.
class CoveredDays {
public:
    explicit CoveredDays(std::vector<DaySpan> spans);

    // Whether every day from `first` to `last` is covered.
    bool coversAll(const QDate &first, const QDate &last) const;
    // Whether a day strictly between `a` and `b` (a before b) is not.
    bool gapBetween(const QDate &a, const QDate &b) const;
    bool covers(const QDate &day) const { return coversAll(day, day); }
    // How many days from `first` to `last` are covered.
    qint64 daysCovered(const QDate &first, const QDate &last) const;

private:
    std::vector<std::pair<qint64, qint64>> m_spans; // Julian days
};
