/*
 * Reduces the records and Home's flags to a few booleans in gateFacts(), from which the other
 * functions decide the page without touching the records again. A missing snapshot simply leaves
 * its facts false.
 */
#include "page_gates.h"

namespace {

bool hasCurrent(const Snapshot &snapshot, const QString &kind)
{
    for (const Item &item : snapshot.items) {
        if (item.kind == kind && item.current())
            return true;
    }
    return false;
}

} // namespace

GateFacts gateFacts(const std::optional<Snapshot> &snapshot, const std::optional<Item> &primary,
                    bool manualStart, bool setupComplete)
{
    GateFacts facts;
    facts.manualStart = manualStart;
    facts.setupComplete = setupComplete;
    if (snapshot) {
        facts.hasTransactions = !snapshot->transactions.empty();
        facts.hasBill = hasCurrent(*snapshot, QStringLiteral("bill"));
        facts.hasIncome = hasCurrent(*snapshot, QStringLiteral("income"));
    }
    facts.primaryHasBalance = primary && primary->balance.has_value();
    return facts;
}

bool needsStatementStart(const GateFacts &facts)
{
    return !facts.manualStart && !facts.setupComplete && !facts.hasTransactions && !facts.hasBill
        && !facts.hasIncome;
}

bool needsManualSetup(const GateFacts &facts)
{
    return !facts.setupComplete && !facts.hasTransactions
        && (facts.manualStart || facts.hasBill || facts.hasIncome || facts.primaryHasBalance);
}

bool setupCanReopen(GateFacts facts)
{
    // The facts are passed by value, so clearing the mark here is a trial that leaves the caller's
    // copy alone.
    facts.setupComplete = false;
    return needsManualSetup(facts) || needsStatementStart(facts);
}

HomePage chooseHomePage(const GateFacts &facts, bool showingOverview)
{
    // The order matters: with a balance on the bills account and nothing else, both setup gates
    // are true, and the manual setup wins.
    if (needsManualSetup(facts))
        return HomePage::ManualSetup;
    if (needsStatementStart(facts))
        return HomePage::Welcome;
    return showingOverview ? HomePage::Overview : HomePage::Planner;
}
