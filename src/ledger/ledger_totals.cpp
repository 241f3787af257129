/*
 * Adds up the figures of one totals line and turns a figure into text. One pass over the rows sums
 * the plan's amounts and what each record says was paid; a second adds next month's planned
 * amounts for the same ids. A row without a record still counts towards due, recorded and still to
 * pay.
 */
#include "ledger_totals.h"

#include "bill_rules.h"
#include "item_words.h"
#include "money.h"
#include "paid_figures.h"

#include <algorithm>

LedgerTotals ledgerTotals(const std::vector<PlanRow> &rows, const std::vector<PlanRow> &next, const Snapshot *snapshot,
                          QDate displayedMonth)
{
    LedgerTotals totals;
    // add() dereferences value, so these must be set before its first use. instalmentsLeft stays
    // absent until a debt supplies an amount.
    totals.lastMonth.value = 0;
    totals.due.value = 0;
    totals.recorded.value = 0;
    totals.stillToPay.value = 0;
    totals.thisYear.value = 0;
    totals.nextMonth.value = 0;
    totals.toDate.value = 0;

    // Callers pass true for planned and left amounts, where absence means unknown. A missing
    // payment adds nothing and leaves the sum unmarked.
    const auto add = [](TotalFigure &figure, std::optional<Pence> amount, bool marksPartial) {
        if (amount)
            *figure.value += *amount;
        else if (marksPartial)
            figure.partial = true;
    };

    const QDate previous = displayedMonth.addMonths(-1);
    std::optional<Pence> remainingSum;
    bool debtPartial = false;
    for (const PlanRow &row : rows) {
        add(totals.due, row.planned, true);
        add(totals.recorded, row.paid, false);
        add(totals.stillToPay, row.left, true);
        const Item *record = itemForRow(row, snapshot);
        if (!record)
            continue;
        add(totals.lastMonth, paidFor(record, previous), false);
        add(totals.thisYear, yearPaid(record, displayedMonth), false);
        const std::optional<BillProgress> &progress = record->payment_progress;
        add(totals.toDate, progress ? progress->paid_to_date : std::nullopt, false);
        const bool debt = record->bill_type == billTypeWord::debt || record->total.has_value();
        if (debt) {
            if (progress && progress->remaining)
                remainingSum = remainingSum.value_or(0) + *progress->remaining;
            else
                debtPartial = true;
        }
    }
    for (const PlanRow &nextRow : next) {
        const bool ours = std::any_of(rows.cbegin(), rows.cend(), [&](const PlanRow &row) { return row.id == nextRow.id; });
        if (ours)
            add(totals.nextMonth, nextRow.planned, true);
    }
    totals.instalmentsLeft.value = remainingSum;
    // Debts with 5000 and an unknown remainder give 5000 marked partial; if neither is known, the
    // figure is absent and unmarked.
    totals.instalmentsLeft.partial = remainingSum && debtPartial;
    return totals;
}

QString totalText(const TotalFigure &figure)
{
    QString text = currency(figure.value);
    if (figure.partial && figure.value)
        text += u'+';
    return text;
}
