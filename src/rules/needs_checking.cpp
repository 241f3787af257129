/*
 * Decides whether a plan row needs checking, going from the row's payment status to the details of
 * its bill record. The first reason found settles it, and a bill passes only when none applies.
 */
#include "needs_checking.h"

#include "bill_rules.h"
#include "item_words.h"

#include <QStringList>

bool needsAttention(const PlanRow &row, const Snapshot *snapshot, QDate today)
{
    static const QStringList checkingStatuses{
        QStringLiteral("Needs details"),   QStringLiteral("Needs date"),        QStringLiteral("Needs checking"),
        QStringLiteral("Needs statement"), QStringLiteral("Payment not found"), QStringLiteral("Part paid"),
    };
    if (checkingStatuses.contains(rowPaymentStatus(row, snapshot, today)))
        return true;
    // Income is judged by its status alone.
    if (row.kind != itemKind::bill)
        return false;
    const Item *record = itemForRow(row, snapshot);
    // The missing-record test must come first, as the tests from here on read the record. An
    // account never filled in counts the same as one marked unknown.
    if (!record || record->payment_account.value_or(accountWord::unknown) == accountWord::unknown)
        return true;
    if (record->switch_to_primary.value_or(false))
        return true;
    // An old balance whose overall total was never entered.
    return record->bill_type == billTypeWord::debt && !record->total;
}
