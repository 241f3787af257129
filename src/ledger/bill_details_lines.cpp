/*
 * Works out the texts of a record's details for one month, as plain lines with tones and no
 * widgets. billDetailsLines takes standing facts from the record, the month's paid figure from its
 * plan row and bank activity from the snapshot through linkedTransactions. The month key ties
 * these together: it selects the payment note, the manual payment and the transactions. Optional
 * parts with nothing to say keep their default value.
 */
#include "bill_details_lines.h"

#include "bill_rules.h"
#include "counted_noun.h"
#include "dates.h"
#include "item_words.h"
#include "money.h"
#include "paid_figures.h"
#include "row_marks.h"

namespace {

QString entered(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("Not entered");
}

} // namespace

// Picks the transactions marked for the planner, matched to this record's id and dated in the
// month, in snapshot order. The month test compares text, so a date must begin with exactly what
// monthKey returns. Without a snapshot or a record id the result is empty.
std::vector<Transaction> linkedTransactions(const Item &record, const Snapshot *snapshot, QDate displayedMonth)
{
    std::vector<Transaction> linked;
    if (!snapshot || !record.id)
        return linked;
    const QString key = monthKey(displayedMonth);
    for (const Transaction &transaction : snapshot->transactions) {
        if (transaction.planner == true && transaction.match == record.id && transaction.date.startsWith(key))
            linked.push_back(transaction);
    }
    return linked;
}

BillDetailsLines billDetailsLines(const Item &record, const PlanRow &row, const Snapshot *snapshot,
                                  QDate displayedMonth)
{
    BillDetailsLines lines;
    const QString key = monthKey(displayedMonth);
    const bool bill = record.kind == itemKind::bill;
    // Without payment progress both figures stay empty and are passed on that way, so a missing
    // amount is not turned into zero here.
    const std::optional<Pence> paidToDate =
        record.payment_progress ? record.payment_progress->paid_to_date : std::nullopt;
    const std::optional<Pence> remaining = record.payment_progress ? record.payment_progress->remaining : std::nullopt;

    lines.supplier = {record.title(), QStringLiteral("Reference: ") + entered(record.supplier_reference),
                      QStringLiteral("Contact: ") + entered(record.supplier_contact)};
    lines.plan = {QStringLiteral("Repeats: ") + record.frequency.value_or(QStringLiteral("monthly")),
                  QStringLiteral("Due: ") + dueLabel(row), QStringLiteral("Original total: ") + currency(record.total)};
    lines.progress = {QStringLiteral("Paid to date: ") + currency(paidToDate),
                      QStringLiteral("Left to pay overall: ") + currency(remaining)};
    if (record.obligation && record.obligation->expected_final)
        lines.progress.append(QStringLiteral("Expected finish: ") + ukDate(record.obligation->expected_final));

    // Stepping back from a day the earlier month lacks lands on that month's last day, so 31 March
    // still gives a date in February.
    const std::optional<Pence> lastMonth = paidFor(&record, displayedMonth.addMonths(-1));
    lines.recorded = {QStringLiteral("Last month: ") + currency(lastMonth),
                      QStringLiteral("Paid this year: ") + currency(yearPaid(&record, displayedMonth)),
                      QStringLiteral("Paid to date: ") + currency(paidToDate)};

    // A stored note wins even when empty: the person chose to say nothing.
    if (record.monthly_payment_notes && record.monthly_payment_notes->contains(key))
        lines.paymentSource = QStringLiteral("Payment source: ") + record.monthly_payment_notes->value(key);
    else
        lines.paymentSource = QStringLiteral("Payment source: ") + paymentSource(&record);

    const std::vector<Transaction> linked = linkedTransactions(record, snapshot, displayedMonth);
    if (!linked.empty()) {
        QStringList entries;
        bool refund = false;
        for (const Transaction &transaction : linked) {
            QString direction;
            // The sign picks the wording and the amount is then printed without it. For a bill,
            // -4500 reads as money out of 4500 pence and 1000 as a refund or return of 1000 pence,
            // which also sets `refund`.
            if (transaction.amount < 0)
                direction = QStringLiteral("Money out ");
            else
                direction = bill ? QStringLiteral("Refund / return ") : QStringLiteral("Money in ");
            refund = refund || transaction.amount > 0;
            const Pence size = transaction.amount < 0 ? -transaction.amount : transaction.amount;
            entries.append(ukDate(transaction.date) + QStringLiteral(" \u00b7 ") + direction + currency(size));
        }
        lines.activity = QStringLiteral("Statement activity: ") + entries.join(QStringLiteral("; "));
        // The net figure is the plan row's paid amount, not a sum of the entries listed above.
        if (bill && refund) {
            lines.refundWarning =
                QStringLiteral("A refund or returned payment is linked to this bill. Net recorded this month: ")
                + currency(row.paid) + QStringLiteral(". Check the bank or supplier before paying again.");
        }
    }

    // Both months need a figure, or no change is shown. From 4000 to 4500 pence the change is 500
    // with a warning; from 4500 to 4000 it is -500 in the good tone, which an unchanged amount
    // gets too.
    if (lastMonth && row.paid) {
        const Pence change = *row.paid - *lastMonth;
        const bool up = *row.paid > *lastMonth;
        lines.change = DetailsLine{QStringLiteral("Change from last month: ") + currency(change),
                                   up ? DetailsLine::Tone::StrongWarning : DetailsLine::Tone::StrongGood,
                                   up ? QStringLiteral("exclamationmark.circle") : QStringLiteral("checkmark.circle")};
    }

    // A manual entry is tested first, so it is the evidence shown even when statement transactions
    // are linked as well; those still appear in the activity line.
    if (record.monthly_paid && record.monthly_paid->contains(key)) {
        lines.evidence = {QStringLiteral("Payment entered manually: ") + currency(record.monthly_paid->value(key))
                              + QStringLiteral(" \u00b7 check against your bank records"),
                          DetailsLine::Tone::Strong, QString()};
    } else if (!linked.empty()) {
        lines.evidence = {QStringLiteral("Matched from saved statements \u00b7 ")
                              + countedNoun(qint64(linked.size()), QStringLiteral("transaction")),
                          DetailsLine::Tone::Strong, QString()};
    } else {
        lines.evidence = {
            QStringLiteral("No payment evidence linked for this month. A scheduled date does not confirm payment."),
            DetailsLine::Tone::Warning, QString()};
    }

    if (record.bill_date)
        lines.dates.append(QStringLiteral("Bill issued: ") + ukDate(record.bill_date));
    if (record.deadline)
        lines.dates.append(QStringLiteral("Payment deadline: ") + ukDate(record.deadline));
    if (record.review_date)
        lines.dates.append(QStringLiteral("Review / renewal: ") + ukDate(record.review_date));
    // The start date decides whether this line appears; a planned amount alone does not.
    if (record.future_from) {
        lines.dates.append(QStringLiteral("Planned payment change: ") + currency(record.future_amount)
                           + QStringLiteral(" from ") + ukDate(record.future_from));
    }

    if (record.document_paths)
        lines.documents = *record.document_paths;
    if (record.supplier_notes && !record.supplier_notes->isEmpty())
        lines.notes = *record.supplier_notes;
    if (record.obligation)
        lines.alerts = record.obligation->alerts;
    return lines;
}
