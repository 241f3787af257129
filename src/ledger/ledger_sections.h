#pragma once

// Which plan rows the ledger lists, in what order and under which category
// heading. Pure functions of the records they are given, so the card only
// lays out what comes back.

#include "records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ledgerFilter {
inline const QString allBills = QStringLiteral("All bills");
inline const QString needsChecking = QStringLiteral("Needs checking");
inline const QString subscriptions = QStringLiteral("Subscriptions");
} // namespace ledgerFilter

const QStringList &ledgerFilters();

inline const QString myOrder = QStringLiteral("My order");

// Whether a bill row needs checking; supplied by the shared money rules.
using NeedsChecking = std::function<bool(const PlanRow &)>;

// The plan's bill rows, in plan order, that the filter keeps. Income rows
// are never kept; a bill without a record is never a subscription.
std::vector<PlanRow> filteredBills(const MonthPlan &plan, const QString &filter, const Snapshot *snapshot,
                                   const NeedsChecking &needsChecking);

// How the bill section is ordered.
struct LedgerOrder {
    QString sortMode;
    QList<qint64> manualOrder;
};

// Sorts in place: in the bill section under "My order" (with an order
// stored) by the first place of each id in the order, ids not in it last;
// then by the first listed date ("9999" when none) as text; then by name,
// case-insensitively. Equal rows keep their plan order.
void sortSectionRows(std::vector<PlanRow> &rows, bool billSection, const LedgerOrder &order);

struct LedgerGroup {
    QString title;
    QString symbol; // empty for the income group
    std::vector<PlanRow> rows;
};

struct LedgerSection {
    QString kind;
    std::vector<PlanRow> rows;    // every row of the section, in order
    std::vector<LedgerGroup> groups; // the groups shown
    std::vector<PlanRow> nextRows;   // next month's rows of the same records
    QString emptyMessage;            // set only when the section has no rows
    QString totalTitle;
};

struct SectionInputs {
    const MonthPlan *plan = nullptr;
    const Snapshot *snapshot = nullptr;
    const MonthPlan *nextPlan = nullptr;
    QString filter = ledgerFilter::allBills;
    LedgerOrder order;
    // While a bill is dragged every category is shown, the empty ones as
    // places to drop it.
    bool dragging = false;
    NeedsChecking needsChecking;
};

// The OUTGOINGS section for kind "bill", else the INCOME section. A bill row
// whose record is missing is in no group yet still counts in the section.
LedgerSection ledgerSection(const QString &kind, const SectionInputs &inputs);

// The symbol of a category heading.
QString categorySymbol(const QString &category);

// "Income" from "INCOME": every word capitalised.
QString capitalisedTitle(const QString &title);
