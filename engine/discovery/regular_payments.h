#pragma once

// Finding regular bills and income in one bank account's saved transactions,
// and turning the ones the user keeps into plan records. Pure: everything read
// comes in as arguments, so discover-plan and build-plan see the same answer
// for the same records.

#include "discovery/file_days.h"
#include "plans/household.h"

#include <QDate>
#include <QStringList>

#include <vector>

// One regular payment found in the history, with what building it needs.
struct FoundPayment {
    RecurringCandidate candidate;
    QString key;                        // the group's payee key, which fixes the candidate's id
    QStringList keys;                   // every payee key of the group's payments, sorted
    QString firstDate;                  // first payment of the group
    QString paymentType;                // of the latest payment ("Unknown" if unclear)
    std::vector<qint64> transactionIds; // every transaction of the group, by (date, id)
};

// What one selected suggestion becomes: a new record (no id yet) and the
// group's transactions that are not matched to anything yet.
struct PlanAddition {
    Item item;
    std::vector<qint64> link;
};

// Stable across calls and restarts: the frequency is left out, so a newer
// statement that changes the pattern keeps the id the user ticked.
QString candidateId(qint64 account, const QString &kind, const QString &payeeKey);

// The account's candidates, income first, then bills, by amount descending,
// name and id; at most `maxCandidates`. Groups already covered by a current
// record are left out. Only the account's own payments count (none of a
// file of household.otherAccountFiles, unless its own file printed it too),
// judged over `fileDays` (ownFileDays): a month they leave out breaks no
// series. Without them every day from the first payment to the last counts
// as covered.
std::vector<FoundPayment> discoverRegularPayments(const Household &household, qint64 account,
                                                  const std::vector<DaySpan> &fileDays = {});

// The records to create for the selected candidate ids, in the order selected;
// unknown and repeated ids are ignored. `fileDays` as for discovery.
std::vector<PlanAddition> planAdditions(const Household &household, qint64 account, const QStringList &selected,
                                        const std::vector<DaySpan> &fileDays = {});

inline constexpr int maxCandidates = 100;
