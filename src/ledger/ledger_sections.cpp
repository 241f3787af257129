/*
 * Turns one month's plan rows into a section ready to lay out. Rows of the asked kind are picked
 * and sorted once, then split into groups that inherit that order. Next month's rows are matched
 * to the picked rows by id, so a filter that drops a bill drops its next-month row too. The
 * snapshot's records supply a bill's category and subscription mark; income rows need neither and
 * share one group.
 */
#include "ledger_sections.h"

#include "bill_rules.h"
#include "item_words.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <limits>

const QStringList &ledgerFilters()
{
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const QStringList filters{ledgerFilter::allBills, ledgerFilter::needsChecking, ledgerFilter::subscriptions};
    return filters;
}

std::vector<PlanRow> filteredBills(const MonthPlan &plan, const QString &filter, const Snapshot *snapshot,
                                   const NeedsChecking &needsChecking)
{
    std::vector<PlanRow> kept;
    for (const PlanRow &row : plan.rows) {
        if (row.kind != itemKind::bill)
            continue;
        // A filter text that is neither of these two passes both branches and keeps every bill,
        // which is how "All bills" works.
        if (filter == ledgerFilter::subscriptions) {
            const Item *record = itemForRow(row, snapshot);
            if (!record || !subscriptionService(record))
                continue;
        } else if (filter == ledgerFilter::needsChecking) {
            // With no callback set, no bill counts as needing a check and the result is empty. The
            // test comes first because calling an empty std::function throws.
            if (!needsChecking || !needsChecking(row))
                continue;
        }
        kept.push_back(row);
    }
    return kept;
}

namespace {

QString firstDate(const PlanRow &row)
{
    // As text "9999" sorts after a date such as "2025-03-14", so undated rows go last.
    return row.dates.isEmpty() ? QStringLiteral("9999") : row.dates.first();
}

} // namespace

void sortSectionRows(std::vector<PlanRow> &rows, bool billSection, const LedgerOrder &order)
{
    const bool manual = billSection && order.sortMode == myOrder && !order.manualOrder.isEmpty();
    const auto position = [&](qint64 id) {
        const qsizetype at = order.manualOrder.indexOf(id);
        // An id outside the order gets the largest value, so such rows tie here and are settled by
        // date and name. With the order {7, 3}, bill 7 gets 0, bill 3 gets 1 and bill 9 lands
        // after both.
        return at < 0 ? std::numeric_limits<qsizetype>::max() : at;
    };
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&](const PlanRow &a, const PlanRow &b) {
        if (manual) {
            const qsizetype pa = position(a.id);
            const qsizetype pb = position(b.id);
            if (pa != pb)
                return pa < pb;
        }
        const QString da = firstDate(a);
        const QString db = firstDate(b);
        if (da != db)
            return da < db;
        return collator.compare(a.name, b.name) < 0;
    });
}

LedgerSection ledgerSection(const QString &kind, const SectionInputs &inputs)
{
    LedgerSection section;
    section.kind = kind;
    const bool bills = kind == itemKind::bill;
    if (inputs.plan) {
        if (bills) {
            section.rows = filteredBills(*inputs.plan, inputs.filter, inputs.snapshot, inputs.needsChecking);
        } else {
            for (const PlanRow &row : inputs.plan->rows) {
                if (row.kind == kind)
                    section.rows.push_back(row);
            }
        }
    }
    // Sorts the section's own copies, so the plan keeps its order. It has to happen before the
    // grouping below, which walks this list.
    sortSectionRows(section.rows, bills, inputs.order);

    // These rows keep the next plan's order, not the sorted one above.
    if (inputs.nextPlan) {
        for (const PlanRow &next : inputs.nextPlan->rows) {
            const bool ours = std::any_of(section.rows.cbegin(), section.rows.cend(),
                                          [&](const PlanRow &row) { return row.id == next.id; });
            if (ours)
                section.nextRows.push_back(next);
        }
    }

    if (section.rows.empty()) {
        section.emptyMessage = bills && inputs.filter == ledgerFilter::subscriptions
            ? QStringLiteral("No bills marked as subscriptions yet. Open a bill\u2019s details to mark it.")
            : QStringLiteral("No bills in this view.");
    }

    if (bills) {
        section.totalTitle = inputs.filter == ledgerFilter::allBills ? QStringLiteral("Total outgoings")
                                                                      : QStringLiteral("Filtered outgoings");
        std::vector<LedgerGroup> dropOnly;
        for (const QString &category : billCategories()) {
            LedgerGroup group{category, categorySymbol(category), {}};
            for (const PlanRow &row : section.rows) {
                const Item *record = itemForRow(row, inputs.snapshot);
                if (record && categoryFor(*record) == category)
                    group.rows.push_back(row);
            }
            // A category with rows is shown at once. An empty one waits in dropOnly during a drag
            // and is otherwise discarded.
            if (!group.rows.empty())
                section.groups.push_back(std::move(group));
            else if (inputs.dragging)
                dropOnly.push_back(std::move(group));
        }
        // The empty categories a drag shows come after every listed one, so
        // nothing the pointer is over or aiming at moves when the drag starts.
        for (LedgerGroup &group : dropOnly)
            section.groups.push_back(std::move(group));
    } else {
        section.totalTitle = QStringLiteral("Total income");
        // Unlike a bill category, the income group is added even when it has no rows.
        section.groups.push_back(LedgerGroup{QStringLiteral("INCOME"), QString(), section.rows});
    }
    return section;
}

QString categorySymbol(const QString &category)
{
    if (category == QLatin1String("Household"))
        return QStringLiteral("house.fill");
    if (category == QLatin1String("Transport"))
        return QStringLiteral("car.fill");
    if (category == QLatin1String("Finance"))
        return QStringLiteral("building.columns.fill");
    if (category == QLatin1String("Subscriptions & leisure"))
        return QStringLiteral("play.rectangle.fill");
    // Any other category text gets the grid, so a heading is not left without a symbol.
    return QStringLiteral("square.grid.2x2.fill");
}

QString capitalisedTitle(const QString &title)
{
    // Splitting at single spaces yields empty words for doubled spaces; they are skipped below and
    // restored by the join. "STILL  TO pay" becomes "Still  To Pay".
    QStringList words = title.split(u' ');
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}
