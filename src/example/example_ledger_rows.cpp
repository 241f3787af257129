#include "example_ledger_rows.h"

#include "counted_noun.h"
#include "money.h"

namespace {

QString sectionSymbol(const QString &name)
{
    if (name == QLatin1String("Household"))
        return QStringLiteral("house.fill");
    if (name == QLatin1String("Other"))
        return QStringLiteral("square.grid.2x2.fill");
    return QStringLiteral("play.rectangle.fill");
}

} // namespace

std::vector<ExampleSection> exampleSections(const ExampleMonth &month)
{
    std::vector<ExampleSection> sections;
    for (const QString &name : {QStringLiteral("Household"), QStringLiteral("Subscriptions & leisure"),
                               QStringLiteral("Other")}) {
        ExampleSection section;
        section.name = name;
        section.symbol = sectionSymbol(name);
        for (const ExampleBill &bill : month.plan().bills) {
            if (bill.category() == name)
                section.bills.push_back(bill);
        }
        if (section.bills.empty())
            continue;
        const auto count = section.bills.size();
        section.count = countedNoun(qint64(count), QStringLiteral("bill"));
        section.help = QStringLiteral("Bills grouped under ") + name + QStringLiteral(", just as in your own planner.");
        sections.push_back(std::move(section));
    }
    return sections;
}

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
    return QStringLiteral("Old energy balance £320 less repayments. Kept separate from current charges.");
}

QString exampleRowDescription(const ExampleMonth &month, const ExampleBill &bill)
{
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
        lines.push_back({Kind::Text, QStringLiteral("Payment recorded · ") + QString::number(bill.day) + QStringLiteral(" ")
                                         + (month.index() == 0 ? QStringLiteral("October") : QStringLiteral("November"))
                                         + QStringLiteral(". Already included in the bank balance above.")});
    } else {
        lines.push_back({Kind::Text, QStringLiteral("Collection date · ") + QString::number(bill.day) + QStringLiteral(" ")
                                         + (month.index() == 1 ? QStringLiteral("November") : QStringLiteral("December"))
                                         + QStringLiteral(". ") + currency(bill.amount)
                                         + QStringLiteral(" is still reserved for this bill.")});
    }

    const std::optional<Pence> overall = month.overall(bill);
    if (bill.id == QLatin1String("Council tax")) {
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

    lines.push_back({Kind::Evidence,
                     paid > 0 ? QStringLiteral("Matched statement payment")
                              : QStringLiteral("Saved balance date: ") + month.dateLabel(),
                     QStringLiteral("doc.text")});
    return lines;
}

ExampleTotals exampleTotals(const ExampleMonth &month, const std::vector<ExampleBill> &bills)
{
    ExampleTotals totals;
    for (const ExampleBill &bill : bills) {
        totals.due += bill.amount;
        totals.paid += month.recorded(bill);
        if (const auto overall = month.overall(bill))
            totals.overall = totals.overall.value_or(0) + *overall;
    }
    totals.left = totals.due - totals.paid;
    return totals;
}

QString exampleIncomeLabel(const ExampleMonth &month)
{
    switch (month.index()) {
    case 0:
        return QStringLiteral("Income received · 1 October");
    case 1:
        return QStringLiteral("Expected income · 28 November");
    default:
        return QStringLiteral("Expected income · 28 December");
    }
}

ExampleCellLook exampleAmountLook(ExampleColumn column, bool billAtRisk)
{
    const bool risk = billAtRisk && column != ExampleColumn::Paid;
    const double opacity = column == ExampleColumn::Due ? 0.08 : column == ExampleColumn::Paid ? 0.14 : 0.22;
    return {risk ? palette::coral : palette::green, opacity, risk ? palette::coral : palette::ink};
}
