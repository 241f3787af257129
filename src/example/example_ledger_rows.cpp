/*
 * Turns an ExampleMonth into the plan, snapshot and insights the ledger reads, and builds the
 * example's sections, row models and texts from them. exampleRecords() makes the records;
 * exampleSections() passes them through ledgerSection() and exampleRowModel() through
 * billRowModel(), and both trace a row back to its bill with exampleBillOf(). That link is the
 * number from billNumber(), so rows and records have to belong to the month they are used with.
 * The text functions need only the month and the bill. Several choose by the bill's id, so
 * renaming a bill in exampleBills() changes which text it gets.
 */
#include "example_ledger_rows.h"

#include "bill_row_model.h"
#include "counted_noun.h"
#include "dates.h"
#include "ledger_sections.h"
#include "money.h"

namespace {

// The example's months are October to December 2026.
QDate firstOfMonth(const ExampleMonth &month)
{
    // Index 0 gives 1 October, 1 gives 1 November and 2 gives 1 December.
    return QDate(2026, 10, 1).addMonths(month.index());
}

// Matches by id alone, so December's Broadband, a copy with a higher amount, still gets its number
// 5. The search runs over the full list, because the month's plan drops the moving costs after
// October.
qint64 billNumber(const ExampleBill &bill)
{
    const std::vector<ExampleBill> &bills = exampleBills();
    for (std::size_t i = 0; i < bills.size(); ++i) {
        if (bills[i].id == bill.id)
            return qint64(i) + 1;
    }
    // Numbers start at 1, so 0 means no bill and cannot clash with a real one.
    return 0;
}

} // namespace

// A bill's plan row and item carry the same id and the same amount, both taken from the month's
// own copy of the bill. Broadband is therefore 4000 pence in both in December; a change to one
// side has to be made on the other.
ExampleRecords exampleRecords(const ExampleMonth &month)
{
    ExampleRecords records;
    records.month = firstOfMonth(month);
    records.plan.month = monthKey(records.month);
    records.snapshot.today = iso(records.month);
    for (const ExampleBill &bill : month.plan().bills) {
        const qint64 id = billNumber(bill);
        // recorded() gives the whole amount or 0, so `left` is either 0 or the whole bill. In
        // November Council tax has 15000 paid and 0 left, while Water has no paid figure and 3500
        // left.
        const Pence paid = month.recorded(bill);
        PlanRow row;
        row.id = id;
        row.kind = QStringLiteral("bill");
        row.name = bill.id;
        row.planned = bill.amount;
        row.paid = paid > 0 ? std::optional<Pence>(paid) : std::nullopt;
        row.left = bill.amount - paid;
        row.day = bill.day;
        // A day past the month's end would give an invalid date here; the example's days stop at
        // 27, which fits every month.
        row.dates = {iso(QDate(records.month.year(), records.month.month(), int(bill.day)))};
        records.plan.rows.push_back(row);

        Item item;
        item.id = id;
        item.kind = QStringLiteral("bill");
        item.name = bill.id;
        item.amount = bill.amount;
        item.day = bill.day;
        item.frequency = QStringLiteral("monthly");
        item.category = bill.category();
        item.payment_account = QStringLiteral("Example bank");
        item.payment_method = bill.method();
        // An unpaid bill gets no entry at all, in line with the empty `paid` of its plan row.
        if (paid > 0)
            item.monthly_paid = QMap<QString, Pence>{{records.plan.month, paid}};
        // The annual bill and the old balance are paid off in instalments.
        if (const std::optional<Pence> overall = month.overall(bill)) {
            // Only Council tax and the old energy balance have an overall figure, so only they
            // become debts. In October they have 105000 and 28000 pence remaining, that month's
            // instalment already taken off.
            item.bill_type = QStringLiteral("debt");
            BillProgress progress;
            progress.remaining = *overall;
            item.payment_progress = progress;
        }
        records.snapshot.items.push_back(item);

        // shortfall() is empty for a bill that is paid or not at risk, so the map has no key for
        // it.
        if (const std::optional<Pence> shortfall = month.shortfall(bill))
            records.insights.shortfalls.insert(id, *shortfall);
    }
    return records;
}

// The pointer leads into the bills of the month's plan, so it must not be kept longer than
// `month`.
const ExampleBill *exampleBillOf(const ExampleMonth &month, const PlanRow &row)
{
    for (const ExampleBill &bill : month.plan().bills) {
        if (billNumber(bill) == row.id)
            return &bill;
    }
    return nullptr;
}

BillRowModel exampleRowModel(const ExampleMonth &month, const ExampleRecords &records, const PlanRow &row,
                             const QString &category)
{
    // Holds pointers into `records`, not copies, so `records` must stay alive while billRowModel()
    // reads them.
    RowRecords sources;
    sources.plan = &records.plan;
    sources.snapshot = &records.snapshot;
    sources.insights = &records.insights;
    sources.displayedMonth = records.month;
    // A fictional month is never the current one: no bill is marked next due.
    sources.periodRelation = 1;
    // The ledger's model comes first and the lines below overwrite parts of it. A row with no
    // example bill behind it keeps the ledger's model unchanged.
    BillRowModel model = billRowModel(row, true, category, sources);
    const ExampleBill *bill = exampleBillOf(month, row);
    if (!bill)
        return model;
    const bool paid = month.recorded(*bill) > 0;
    model.symbol = bill->symbol;
    model.tileHelp = QStringLiteral("Payment day ") + QString::number(bill->day)
        + QStringLiteral(": money is expected to leave the bank on this day of the example month.");
    // Every example bill leaves the example's own bills account.
    model.quietSubtitle = true;
    model.statusWord = exampleStatusText(month, *bill);
    // A recorded bill is never at risk, so testing the risk first cannot hide a payment. What is
    // neither at risk nor paid is Waiting.
    model.chip = {model.statusWord,
                  month.isAtRisk(*bill) ? StatusGroup::Shortfall : paid ? StatusGroup::Settled : StatusGroup::Waiting,
                  paid};
    model.chipHelp = exampleStatusHelp(month, *bill);
    model.remainingHelp = exampleOverallHelp(month, *bill);
    model.accessibleName = exampleRowDescription(month, *bill);
    return model;
}

std::vector<ExampleSection> exampleSections(const ExampleMonth &month, const ExampleRecords &records)
{
    SectionInputs inputs;
    inputs.plan = &records.plan;
    inputs.snapshot = &records.snapshot;
    std::vector<ExampleSection> sections;
    // ledgerSection() decides the groups and the order of rows; the loop only finds the bill for
    // each row. The count comes from the rows, so it would include a row that has no bill.
    for (const LedgerGroup &group : ledgerSection(QStringLiteral("bill"), inputs).groups) {
        ExampleSection section;
        section.name = group.title;
        section.symbol = group.symbol;
        section.rows = group.rows;
        for (const PlanRow &row : group.rows) {
            if (const ExampleBill *bill = exampleBillOf(month, row))
                section.bills.push_back(*bill);
        }
        section.count = countedNoun(qint64(group.rows.size()), QStringLiteral("bill"));
        section.help =
            QStringLiteral("Bills grouped under ") + group.title + QStringLiteral(", just as in your own planner.");
        sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<ExampleSection> exampleSections(const ExampleMonth &month)
{
    // The records live only for this call. The sections hold their own rows and bills, so they can
    // outlast them.
    return exampleSections(month, exampleRecords(month));
}

// The order of the tests decides the word. Broadband, due on the 15th, is unpaid in November and
// gets its own word before the risk is looked at.
QString exampleStatusText(const ExampleMonth &month, const ExampleBill &bill)
{
    if (month.recorded(bill) > 0)
        return QStringLiteral("Paid");
    if (bill.id == QLatin1String("Broadband") && month.index() == 1)
        return QStringLiteral("Check payment");
    if (month.isAtRisk(bill))
        return QStringLiteral("Funding needed");
    return QStringLiteral("Upcoming");
}

QString exampleStatusHelp(const ExampleMonth &month, const ExampleBill &bill)
{
    if (month.recorded(bill) > 0)
        return QStringLiteral("Illustrative recorded payment, already reflected in the example bank balance.");
    if (month.isAtRisk(bill))
        return QStringLiteral("The projected balance falls below zero before this payment unless money is added.");
    return QStringLiteral("Scheduled payment: not yet recorded as paid.");
}

QString exampleOverallHelp(const ExampleMonth &month, const ExampleBill &bill)
{
    if (!month.overall(bill))
        return QStringLiteral("Ongoing bill: no fixed overall total in this example.");
    if (bill.id == QLatin1String("Council tax"))
        return QStringLiteral("Annual bill £1,500 less recorded payments. Different from this month’s remaining payment.");
    // Only two bills have an overall total, so what gets this far is the old energy balance.
    // Another bill with a total would need its own branch above.
    return QStringLiteral("Old energy balance £320 less repayments. Kept separate from current charges.");
}

QString exampleRowDescription(const ExampleMonth &month, const ExampleBill &bill)
{
    // Nothing paid is handed to currency() as an empty value instead of 0, just as the overall
    // figure is empty for ongoing bills.
    const Pence paid = month.recorded(bill);
    const QStringList parts = {
        QStringLiteral("Payment day ") + QString::number(bill.day),
        bill.id,
        QStringLiteral("due ") + currency(bill.amount),
        QStringLiteral("paid ") + currency(paid > 0 ? std::optional<Pence>(paid) : std::nullopt),
        QStringLiteral("left this month ") + currency(bill.amount - paid),
        QStringLiteral("left to pay overall ") + currency(month.overall(bill)),
        exampleStatusText(month, bill),
    };
    return parts.join(QStringLiteral(", "));
}

std::vector<ExampleStoryLine> exampleExplanation(const ExampleMonth &month, const ExampleBill &bill)
{
    using Kind = ExampleStoryLineKind;
    const Pence paid = month.recorded(bill);
    const Pence left = bill.amount - paid;
    std::vector<ExampleStoryLine> lines;
    lines.push_back({Kind::Heading, bill.id, bill.symbol});

    if (paid > 0) {
        // Payments are recorded only in October and November, so any index but 0 means November
        // here.
        lines.push_back({Kind::Text, QStringLiteral("Payment recorded · ") + QString::number(bill.day) + QStringLiteral(" ")
                                         + (month.index() == 0 ? QStringLiteral("October") : QStringLiteral("November"))
                                         + QStringLiteral(". Already included in the bank balance above.")});
    } else {
        // October is fully recorded, so an unpaid bill belongs to November or December and any
        // index but 1 means December. Both month choices depend on recorded() and must be checked
        // when it changes.
        lines.push_back({Kind::Text, QStringLiteral("Collection date · ") + QString::number(bill.day) + QStringLiteral(" ")
                                         + (month.index() == 1 ? QStringLiteral("November") : QStringLiteral("December"))
                                         + QStringLiteral(". ") + currency(bill.amount)
                                         + QStringLiteral(" is still reserved for this bill.")});
    }

    const std::optional<Pence> overall = month.overall(bill);
    if (bill.id == QLatin1String("Council tax")) {
        // Instalments still to come at 15000 pence each: 105000 gives 7 in October, 90000 gives 6
        // in November and December. Council tax has an overall figure in each month, so the 0 is
        // not used.
        const Pence instalments = overall.value_or(0) / 15000;
        lines.push_back({Kind::Text, QStringLiteral("Annual bill £1,500 · £300 paid before October. Remaining: ")
                                         + currency(overall) + QStringLiteral(" across ") + QString::number(instalments)
                                         + QStringLiteral(" instalments of £150. This month: ") + currency(left)
                                         + QStringLiteral(" still to pay.")});
    } else if (bill.id == QStringLiteral("Energy · old balance")) {
        lines.push_back({Kind::Text, QStringLiteral("An older £320 balance, repaid at £40 a month. ") + currency(overall)
                                         + QStringLiteral(" remains. It is kept separate from the £120 current energy "
                                                          "bill so both are easy to follow.")});
    } else if (bill.id == QLatin1String("Broadband")) {
        if (month.index() == 1) {
            lines.push_back({Kind::Text, QStringLiteral(
                "Payment awaiting confirmation: the example statement only runs to 6 November. Check a newer "
                "statement or supplier confirmation before recording it as paid. A missing match does not prove a "
                "failed payment.")});
        } else {
            // Serves October and December. The amount comes from the month's copy of the bill,
            // 3000 or 4000 pence, while the prices and dates in the sentence are fixed text.
            lines.push_back({Kind::Text, QStringLiteral("Current monthly price: ") + currency(bill.amount)
                                             + QStringLiteral(". The introductory £30 price ends on 30 November; £40 "
                                                              "applies from 1 December.")});
        }
    } else if (bill.id == QLatin1String("Home insurance")) {
        lines.push_back({Kind::Text, QStringLiteral("Renewal reminder · 20 December. Save the renewal letter beside this "
                                                    "bill and review the new price before the next policy starts.")});
    } else if (bill.id == QLatin1String("One-off moving costs")) {
        lines.push_back({Kind::Text, QStringLiteral("A one-off £400 moving cost in October. It does not repeat in "
                                                    "November or December, so you can see why the months differ.")});
    }

    // Added last for every bill, including those without a text of their own: Water gets just the
    // heading, the payment line and this one.
    lines.push_back({Kind::Evidence,
                     paid > 0 ? QStringLiteral("Matched statement payment")
                              : QStringLiteral("Saved balance date: ") + month.dateLabel(),
                     QStringLiteral("doc.text")});
    return lines;
}

QString exampleIncomeLabel(const ExampleMonth &month)
{
    // These dates agree with examplePlan(), which counts October's income before the first bill on
    // the 2nd and later income after the last bill on the 25th.
    switch (month.index()) {
    case 0:
        return QStringLiteral("Income received · 1 October");
    case 1:
        return QStringLiteral("Expected income · 28 November");
    default:
        return QStringLiteral("Expected income · 28 December");
    }
}

