#include "example_story.h"

#include "counted_noun.h"
#include "money.h"

namespace {

QString monthWord(int month)
{
    static const QString words[] = {QStringLiteral("October"), QStringLiteral("November"),
                                    QStringLiteral("December")};
    return words[month];
}

} // namespace

std::array<Pence, 5> exampleWeeklyTotals(const ExampleMonth &month)
{
    std::array<Pence, 5> weeks{};
    for (const ExampleBill &bill : month.plan().bills) {
        const qint64 week = std::clamp<qint64>((bill.day - 1) / 7, 0, 4);
        weeks[static_cast<size_t>(week)] += bill.amount;
    }
    return weeks;
}

std::vector<ExampleMetric> exampleMetrics(const ExampleMonth &month)
{
    const bool november = month.index() == 1;
    const auto remaining = month.remainingBills();
    const QString billsCaption = remaining.empty()
        ? QStringLiteral("All this month’s bills recorded")
        : countedNoun(qint64(remaining.size()), QStringLiteral("payment")) + QStringLiteral(" remaining · this month");
    return {
        {example_keys::bills, QStringLiteral("Bills still to pay"), currency(month.total() - month.paid()),
         billsCaption, QStringLiteral("See remaining bills"), QStringLiteral("clock")},
        {example_keys::attention, QStringLiteral("Needs attention"),
         november ? QStringLiteral("2") : QStringLiteral("1"),
         november ? QStringLiteral("Funding & payment check") : QStringLiteral("Price change to review"),
         QStringLiteral("See what to check"), QStringLiteral("exclamationmark.circle")},
        {example_keys::weeks, QStringLiteral("Going out"), currency(exampleWeeklyTotals(month)[1]),
         QStringLiteral("8–14 ") + monthWord(month.index()) + QStringLiteral(" · planned"),
         QStringLiteral("Explore weekly totals"), QStringLiteral("calendar")},
    };
}

ExampleBalanceCard exampleBalanceCard(const ExampleMonth &month)
{
    const bool december = month.index() == 2;
    return {
        december ? QStringLiteral("Money carried forward") : QStringLiteral("Example bank balance"),
        currency(month.bankBalance()),
        currency(month.plan().closing),
        december ? QStringLiteral("Projected from November’s plan")
                 : QStringLiteral("Records through ") + month.dateLabel(),
    };
}

ExampleDetail exampleDetail(const QString &key, const ExampleMonth &month)
{
    ExampleDetail detail;
    if (key == example_keys::bills) {
        detail.title = QStringLiteral("Every payment still to come");
        detail.symbol = QStringLiteral("info.circle");
        const auto remaining = month.remainingBills();
        if (remaining.empty()) {
            detail.lines.push_back({QStringLiteral(
                "Every October bill has a recorded payment. Move to November to explore the next month.")});
        }
        for (const ExampleBill &bill : remaining)
            detail.lines.push_back({QString::number(bill.day) + QStringLiteral(" · ") + bill.id, currency(bill.amount)});
    } else if (key == example_keys::forecast) {
        detail.title = QStringLiteral("Your balance, explained");
        detail.symbol = QStringLiteral("info.circle");
        const ExampleMonthPlan &plan = month.plan();
        detail.lines.push_back({QStringLiteral("Opening balance ") + currency(plan.opening)
                                + QStringLiteral(" + £1,500 income − ") + currency(month.total())
                                + QStringLiteral(" planned bills = ") + currency(plan.closing)
                                + QStringLiteral(" at month end.")});
        if (month.index() == 2) {
            detail.lines.push_back({QStringLiteral("December starts with November’s projected closing balance. "
                                                   "Future payments are planned, not confirmed.")});
        } else {
            detail.lines.push_back({QStringLiteral("Bank balance ") + currency(month.bankBalance())
                                    + QStringLiteral(" is the saved balance as at ") + month.dateLabel()
                                    + QStringLiteral(". Recorded payments are already included; unpaid bills are "
                                                     "kept back once.")});
        }
        detail.lines.push_back({QStringLiteral("The month-end forecast excludes suggested extra funding and everyday "
                                               "spending. Adding money changes your own forecast when you record it."),
                                QString(), 12});
    } else if (key == example_keys::attention) {
        detail.title = QStringLiteral("A clear next step");
        detail.symbol = QStringLiteral("lightbulb");
        if (month.index() == 1) {
            detail.lines.push_back({QStringLiteral(
                "1 · Add £200 by 10 November to cover bills before income arrives on 28 November.")});
            detail.lines.push_back({QStringLiteral(
                "2 · Check the £30 broadband payment against a newer statement or supplier confirmation. "
                "The saved example statement runs to 6 November.")});
        }
        detail.lines.push_back({QStringLiteral("Broadband changes from £30 to £40 on 1 December. Move to December "
                                               "to see the new amount in the plan.")});
        detail.lines.push_back(
            {QStringLiteral("A reminder helps you check; it does not mean a payment failed."), QString(), 12});
    } else {
        detail.title = QStringLiteral("Your week, at a glance");
        detail.symbol = QStringLiteral("info.circle");
        detail.weekly = true;
    }
    return detail;
}

ExampleStory exampleStory(const ExampleMonth &month)
{
    ExampleStory story;
    const ExampleMonthPlan &plan = month.plan();
    story.closing = currency(plan.closing);
    story.shortfall = plan.shortfall > 0;
    if (story.shortfall)
        story.answer = QStringLiteral("Add ") + currency(plan.shortfall);
    else if (month.index() == 0)
        story.answer = QStringLiteral("October is complete");
    else
        story.answer = QStringLiteral("Your bills are covered");

    switch (month.index()) {
    case 1:
        story.answerNote = QStringLiteral("By 10 November · income arrives on 28 November.");
        story.monthNote = QStringLiteral("Know before payday: £200 extra funding bridges the gap before income "
                                         "arrives. The £1,300 month-end estimate above does not include that "
                                         "extra £200.");
        break;
    case 0:
        story.answerNote = QStringLiteral("All payments and income are recorded.");
        story.monthNote = QStringLiteral(
            "Moving cost £400 · paid once in October. See November to explore your regular household bills.");
        break;
    default:
        story.answerNote = QStringLiteral("Starting money covers bills before income arrives.");
        story.monthNote = QStringLiteral("Plan ahead with confidence: November’s £1,300 carries forward. December "
                                         "includes the £10 broadband increase.");
        break;
    }
    return story;
}
