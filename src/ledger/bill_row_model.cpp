/*
 * Builds one row's display model from the records passed in, changing none of them. The matching
 * Item supplies the subtitle and payments, the insights supply shortfalls and due-soon wording,
 * and next month's rows supply the planned amount. A figure with no source stays an empty
 * optional, so it can be told from a real zero.
 */
#include "bill_row_model.h"

#include "bill_rules.h"
#include "paid_figures.h"

BillRowModel billRowModel(const PlanRow &row, bool bill, const QString &category, const RowRecords &records)
{
    const Item *record = itemForRow(row, records.snapshot);
    const QString key = records.plan ? records.plan->month : QString();
    const QDate month = records.displayedMonth;
    // Stands in when no insights are given. It is a named local because the reference below binds
    // to it until the function returns.
    const LedgerInsights none;
    const LedgerInsights &insights = records.insights ? *records.insights : none;
    BillRowModel model;
    model.row = row;
    model.bill = bill;
    model.category = category;
    if (insights.shortfalls.contains(row.id))
        model.shortfall = insights.shortfalls.value(row.id);
    const std::optional<QString> next =
        nextCategoryDate(row, records.plan, records.snapshot, records.today, records.periodRelation);
    model.nextDue = next.has_value();
    model.tileHelp = next ? QStringLiteral("Next unpaid bill in this category \u00b7 ")
                                + (insights.dueSoonLabel ? insights.dueSoonLabel(*next) : *next)
                          : dueLabel(row);
    model.subtitle = rowSubtitle(record, key);
    model.quietSubtitle = quietSubtitle(record);
    model.statusWord = rowPaymentStatus(row, records.snapshot, records.today);
    model.chip = statusChip(row, records.snapshot, insights.shortfalls, records.today);
    // Stepping by whole months crosses the year: January 2026 looks up December 2025.
    model.previousPaid = paidFor(record, month.addMonths(-1));
    model.yearPaid = yearPaid(record, month);
    // Rows are matched by id, and a bill missing from next month leaves nextPlanned unset.
    if (records.nextRows) {
        for (const PlanRow &nextRow : *records.nextRows) {
            if (nextRow.id == row.id) {
                model.nextPlanned = nextRow.planned;
                break;
            }
        }
    }
    if (record && record->payment_progress) {
        model.paidToDate = record->payment_progress->paid_to_date;
        model.remaining = record->payment_progress->remaining;
    }
    model.accessibleName = rowAccessibleName(row, record, key, model.statusWord, model.shortfall);
    return model;
}
