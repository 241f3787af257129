/*
 * Gathers what the ledger asks of the shared money rules into one value: the shortfalls are worked
 * out at once, while two callables apply their rules later for the day given here.
 */
#include "ledger_insights.h"

#include "due_labels.h"
#include "funding_records.h"
#include "needs_checking.h"
#include "planner_context.h"
#include "shortfalls.h"
#include "store_api.h"

LedgerInsights ledgerInsights(const PlannerContext &context, QDate today)
{
    LedgerInsights insights;
    // The funding records borrow the Store's fields only for this call.
    const FundingRecords records = fundingRecords(context.store(), context.displayedMonth(), today);
    for (const auto &[id, shortfall] : paymentFundingShortfalls(records))
        insights.shortfalls.insert(id, shortfall);
    const StoreApi *store = &context.store();
    // Reads the snapshot at each call, so a newer one counts without new insights; only the
    // Store's address is kept, so the Store must outlive this callable.
    insights.needsChecking = [store, today](const PlanRow &row) {
        const std::optional<Snapshot> &snapshot = store->snapshot();
        return needsAttention(row, snapshot ? &*snapshot : nullptr, today);
    };
    insights.dueSoonLabel = [today](const QString &date) { return dueSoonLabel(date, today); };
    return insights;
}
