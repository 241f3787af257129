/*
 * Writes the contents of the insight panels as lists of PanelLine values. Each line function takes
 * the funding records, asks the calculation helpers for its figures, and returns finished lines
 * from top to bottom; nothing is drawn or stored here. Lines are plain values that can hold child
 * lines, and adding one to a list copies it, so a box or card has to be filled before it is added
 * to its parent. The title functions are separate because the frame needs the title apart from the
 * lines.
 */
#include "insight_panel_lines.h"

#include "bill_insights.h"
#include "bill_rules.h"
#include "dates.h"
#include "due_labels.h"
#include "item_words.h"
#include "month_end.h"
#include "money.h"
#include "selected_month.h"
#include "shortfalls.h"
#include "weekly_outgoings.h"

#include <QLocale>

namespace {

// Finds the plan of the month that contains today, which need not be the month on display. The
// safety plans are searched first; the displayed plan serves only if its month key is the current
// one. With today in March and May on display, only a safety plan can match. The result is nullptr
// when neither does, and otherwise points into data reached through the records, so it must not
// outlive them.
const MonthPlan *currentMonthPlan(const FundingRecords &records)
{
    const QString key = monthKey(records.today);
    for (const MonthPlan &plan : records.safetyPlans) {
        if (plan.month == key)
            return &plan;
    }
    return records.plan && records.plan->month == key ? records.plan : nullptr;
}

QString currentMonthName(QDate today)
{
    return QLocale().monthName(today.month(), QLocale::LongFormat);
}

// No limit of the list's own: the window's height is the limit.
constexpr int wholeHeight = 1 << 20;

// Works on its own copy of the line, so the caller's line is unchanged and the result has to be
// used.
PanelLine boldRow(PanelLine line)
{
    line.bold = true;
    return line;
}

} // namespace

QString monthFundingTitle(QDate today)
{
    return QStringLiteral("Month-end forecast · ") + currentMonthName(today);
}

// Lists the current month's bills that still have money to pay and are funded from the primary
// account. The result holds pointers to plan rows, not copies, so it is meant for use at once.
std::vector<const PlanRow *> monthFundingBills(const FundingRecords &records)
{
    std::vector<const PlanRow *> rows;
    // The current month may have no plan, in which case planRows() is handed a null pointer.
    for (const PlanRow &row : planRows(currentMonthPlan(records))) {
        // An unknown remainder counts as 0 and drops the bill, as a fully paid one does; a
        // remainder of 1 keeps it.
        if (row.kind == itemKind::bill && row.left.value_or(0) > 0 && rowFundsFromPrimary(row, records.snapshot))
            rows.push_back(&row);
    }
    return rows;
}

std::vector<PanelLine> monthFundingLines(const FundingRecords &records)
{
    // The totals shown below are the projection's own. The bills total is not added up from the
    // listed rows, so whoever changes which bills are listed must check that the two still agree.
    const MonthEndProjection projection = monthEndPrimary(records);
    const std::optional<Pence> balance = records.primary ? records.primary->balance : std::nullopt;
    std::vector<PanelLine> lines;
    lines.push_back(textLine(QStringLiteral("From now until the end of ") + currentMonthName(records.today),
                             Tone::Normal, 14, true));
    lines.push_back(named(rowLine(QStringLiteral("Latest Bills account balance"), currency(balance)),
                          QStringLiteral("balanceLine")));
    // The sign is part of the text, in front of the formatted amount.
    lines.push_back(named(rowLine(QStringLiteral("Bills still to pay"), QStringLiteral("− ") + currency(projection.bills)),
                          QStringLiteral("billsLine")));
    // The bills go into a box, and the box into a scroll line. Both are copied when added, so the
    // rows come first, then the box, then the scroll.
    PanelLine box;
    box.kind = PanelLine::Kind::Box;
    box.name = QStringLiteral("billsList");
    for (const PlanRow *row : monthFundingBills(records)) {
        PanelLine line = rowLine(row->name, currency(row->left), Tone::Green, true);
        line.tone = Tone::Green;
        line.bold = true;
        box.children.push_back(line);
    }
    // A long list scrolls inside the panel instead of squashing its rows: the
    // list asks for its whole height, and gives way in a short window.
    PanelLine scroll;
    scroll.kind = PanelLine::Kind::Scroll;
    scroll.name = QStringLiteral("billsScroll");
    scroll.size = wholeHeight;
    scroll.children.push_back(box);
    lines.push_back(scroll);
    // Both branches give their line the same name, so the income line can be found by it whether
    // it is an amount or a sentence.
    if (projection.income > 0)
        lines.push_back(named(rowLine(QStringLiteral("Income still to come"), QStringLiteral("+ ") + currency(projection.income)),
                              QStringLiteral("incomeLine")));
    else
        lines.push_back(named(textLine(QStringLiteral("No more income expected this month. Income already received is "
                                                      "included in your balance."),
                                       Tone::Secondary, 13),
                              QStringLiteral("incomeLine")));
    lines.push_back(dividerLine());
    PanelLine left = boldRow(rowLine(QStringLiteral("Expected money left at month end"), currency(projection.amount),
                                     figureTone(projection.amount), true));
    left.valueSize = 22;
    lines.push_back(named(left, QStringLiteral("monthEndLine")));
    // Advice to add money needs an amount above zero; a missing one counts as 0 and gives the
    // green sentence. With an amount but no date the wording falls back to "by month end". Both
    // forms carry the same line name.
    if (projection.add.value_or(0) > 0) {
        const QString when = projection.by ? dueSoonLabel(*projection.by, records.today) : QStringLiteral("month end");
        lines.push_back(named(textLine(QStringLiteral("Add ") + currency(projection.add) + QStringLiteral(" by ") + when
                                           + QStringLiteral(" to cover the remaining bills."),
                                       Tone::Coral, 15, true),
                              QStringLiteral("adviceLine")));
    } else {
        lines.push_back(named(textLine(QStringLiteral("You do not need to add money for the remaining planned bills."),
                                       Tone::Green, 15, true),
                              QStringLiteral("adviceLine")));
    }
    lines.push_back(textLine(QStringLiteral("This is an estimate from your saved statements and planned bills. Other "
                                            "spending will reduce it."),
                             Tone::Secondary, 12));
    // Added after the general note and only for an incomplete projection, so the list ends with
    // the note in the ordinary case.
    if (projection.incomplete)
        lines.push_back(named(textLine(QStringLiteral("Some bill details or payments still need checking."), Tone::Coral, 12),
                              QStringLiteral("incompleteLine")));
    return lines;
}

QString monthlyGapTitle(QDate displayedMonth)
{
    return QStringLiteral("Month-end forecast · ") + monthLabel(displayedMonth);
}

// Sets out the displayed month's forecast as a sum read downwards: latest balance, earlier bills
// and income, carry-over, this month's income, the bills, and what is left. Amounts to be taken
// away are shown unsigned, with "Less" in their label.
std::vector<PanelLine> monthlyGapLines(const FundingRecords &records)
{
    const QString month = monthLabel(records.displayedMonth);
    const std::optional<Pence> balance = records.primary ? records.primary->balance : std::nullopt;
    const SelectedMonthDeposit deposit = selectedDeposit(records);
    const std::optional<Pence> carry = selectedAllCarry(records);
    const std::optional<Pence> closing = selectedAllClosing(records);
    // Without a plan the planned bills are 0, not unknown, so the row still shows an amount.
    const Pence plannedBills = records.plan ? records.plan->bills.left : 0;
    // The bills that the selected deposit does not cover. With 90,000 planned and 70,000 in the
    // deposit, 20,000 belongs to other banks. Should the deposit's bills be the larger, the result
    // is held at 0 and the note further down is left out.
    const Pence otherBanks = std::max<Pence>(0, plannedBills - deposit.bills);
    // An unknown carry-over makes this unknown too, instead of showing the income alone as if it
    // were the whole sum. A carry-over of 12,000 and an income of 5,000 give 17,000.
    const std::optional<Pence> beforeBills = carry ? std::optional<Pence>(*carry + deposit.income) : std::nullopt;

    std::vector<PanelLine> lines;
    lines.push_back(named(rowLine(QStringLiteral("Latest Bills account balance"), currency(balance)),
                          QStringLiteral("balanceLine")));
    // Joins what is left of the current month with the bills of the months before the displayed
    // one; an unknown earlier part counts as 0.
    lines.push_back(named(rowLine(QStringLiteral("Less earlier bills still to pay"),
                                  currency(currentAllBills(records) + records.priorAllFundingBills.value_or(0))),
                          QStringLiteral("earlierBillsLine")));
    lines.push_back(named(rowLine(QStringLiteral("Plus income expected before this month"),
                                  currency(records.priorFundingIncome + monthEndPrimary(records).income)),
                          QStringLiteral("earlierIncomeLine")));
    lines.push_back(named(rowLine(QStringLiteral("Carried forward into ") + month, currency(carry), Tone::Normal, true),
                          QStringLiteral("carryLine")));
    lines.push_back(named(rowLine(QStringLiteral("Plus expected income in ") + month, currency(deposit.income)),
                          QStringLiteral("monthIncomeLine")));
    lines.push_back(dividerLine());
    lines.push_back(named(rowLine(QStringLiteral("Money before this month’s bills"), currency(beforeBills), Tone::Normal,
                                  true),
                          QStringLiteral("beforeBillsLine")));
    lines.push_back(named(rowLine(QStringLiteral("Less all planned bills"), currency(plannedBills)),
                          QStringLiteral("plannedBillsLine")));
    // The closing figure comes from selectedAllClosing() and is not worked out from the rows
    // above, so a change to one of those rows has to be checked against it for the column to add
    // up.
    PanelLine forecast = rowLine(QStringLiteral("Forecast left after all bills"), currency(closing), figureTone(closing), true);
    forecast.size = 18;
    lines.push_back(named(forecast, QStringLiteral("forecastLine")));
    if (otherBanks > 0)
        lines.push_back(named(textLine(currency(otherBanks)
                                           + QStringLiteral(" of these bills are scheduled from other banks and are "
                                                            "included above. Their bank balances have not been added "
                                                            "to the starting cash."),
                                       Tone::Normal, 13),
                              QStringLiteral("otherBanksNote")));
    lines.push_back(textLine(QStringLiteral("Positive means money left over; negative means money still to find. "
                                            "Carry-over and the income you entered are included. Other spending is "
                                            "excluded. Unconfirmed earlier payments remain reserved until reconciled."),
                             Tone::Secondary, 13));
    return lines;
}

QString weeklyOutgoingsTitle(QDate displayedMonth)
{
    return QStringLiteral("Going out · ") + monthLabel(displayedMonth);
}

// Builds one card for each week with its total, a warning if the balance is projected to fall
// short, and the bills paid in it. The cards sit inside one scroll line; the introduction and the
// notes are added outside it.
std::vector<PanelLine> weeklyOutgoingsLines(const FundingRecords &records)
{
    const std::map<int, Pence> shortfalls = weeklyShortfalls(records);
    std::vector<PanelLine> lines;
    lines.push_back(textLine(QStringLiteral("Planned bills each week · all recorded banks. Includes bills already "
                                            "paid; income is not deducted."),
                             Tone::Secondary, 13));
    PanelLine weeks;
    weeks.kind = PanelLine::Kind::Scroll;
    weeks.size = 460;
    for (const WeeklyOutgoing &week : weeklyOutgoings(records.plan, records.displayedMonth)) {
        const auto shortfall = shortfalls.find(week.id);
        // Being in the map is what makes a week short. That one fact colours the marker and the
        // heading and decides whether the warning line appears.
        const bool isShort = shortfall != shortfalls.end();
        const Tone tone = isShort ? Tone::Coral : Tone::Green;
        PanelLine card;
        card.kind = PanelLine::Kind::WeekCard;
        card.marker = QString::number(week.id);
        card.markerTone = tone;
        card.name = QStringLiteral("week") + QString::number(week.id);
        PanelLine heading = rowLine(QStringLiteral("Week ") + QString::number(week.id) + QStringLiteral(" · ")
                                        + QString::number(week.first) + u'–' + QString::number(week.last),
                                    currency(week.amount) + (week.missing ? QStringLiteral("+") : QString()), tone, true);
        heading.bold = true;
        card.children.push_back(heading);
        if (isShort) {
            PanelLine warning = textLine(QStringLiteral("Projected shortfall up to ") + currency(shortfall->second),
                                         Tone::Coral, 12, true);
            warning.symbol = QStringLiteral("exclamationmark.triangle.fill");
            card.children.push_back(warning);
        }
        // All rows are gone through again for each week, so a bill paid more than once can appear
        // on several cards, each with that week's part. Payments on the 3rd and the 17th put it on
        // the cards for days 1–7 and 15–21.
        for (const PlanRow &row : planRows(records.plan)) {
            if (row.kind != itemKind::bill)
                continue;
            // Kept apart from the amount, because a payment of 0 in this week still has to list
            // the bill.
            bool inWeek = false;
            Pence amount = 0;
            for (const ScheduledPayment &payment : rowSchedule(row, false)) {
                const std::optional<int> day = dayInMonth(payment.date, records.displayedMonth);
                // Both ends belong to the week, so a payment on the 7th counts in days 1–7 and not
                // in the week that starts on the 8th. A payment for which no day in the displayed
                // month is found is passed over.
                if (day && *day >= week.first && *day <= week.last) {
                    inWeek = true;
                    amount += payment.amount;
                }
            }
            if (!inWeek)
                continue;
            // A bill without a planned amount shows a dash, so that the sum of its payments is not
            // taken for a confirmed figure.
            PanelLine line = rowLine(row.name, row.planned ? currency(amount) : QStringLiteral("—"));
            line.size = 13;
            card.children.push_back(line);
        }
        weeks.children.push_back(card);
    }
    lines.push_back(weeks);
    // Held in a variable so that begin() and end() below belong to the same list.
    const auto planRowsList = planRows(records.plan);
    if (std::any_of(planRowsList.begin(), planRowsList.end(),
                    [](const PlanRow &row) { return row.kind == itemKind::bill && row.dates.isEmpty(); }))
        lines.push_back(named(textLine(QStringLiteral("Some bills have no payment date and cannot be assigned to a week."),
                                       Tone::Coral),
                              QStringLiteral("undatedNote")));
    lines.push_back(textLine(QStringLiteral("Red figures mean the projected balance falls below zero during that week. "
                                            "Includes carried-forward Bills account money and expected income on its "
                                            "planned date; bills are checked before income on the same day. Other "
                                            "bank balances and unrecorded top-ups are not included. + means an amount "
                                            "still needs confirming. Payment dates can move."),
                             Tone::Secondary, 12));
    return lines;
}

QString billInsightsTitle(QDate displayedMonth)
{
    return QStringLiteral("Inside your bills · ") + monthLabel(displayedMonth);
}

// Lists daily cost, biggest bills and heaviest seven days, with a divider between the topics. The
// insights are worked out once from the displayed plan, and both shares are measured against the
// same known total.
std::vector<PanelLine> billInsightsLines(const FundingRecords &records)
{
    const BillInsights insights = billInsights(records.plan, records.displayedMonth);
    std::vector<PanelLine> lines;
    lines.push_back(textLine(QStringLiteral("What your planned commitments mean—not just when they leave your account."),
                             Tone::Secondary));
    lines.push_back(dividerLine());
    PanelLine daily = rowLine(QStringLiteral("Daily cost of your bills"), currency(insights.dailyCost), Tone::Normal, true);
    daily.symbol = QStringLiteral("divide.circle");
    lines.push_back(named(daily, QStringLiteral("dailyCostLine")));
    lines.push_back(textLine(QStringLiteral("Known planned bills divided across ") + QString::number(insights.daysInMonth)
                                 + QStringLiteral(" days. This is a budgeting average, not a daily payment."),
                             Tone::Secondary, 12));
    lines.push_back(dividerLine());
    // One bill drops the number from the label, while three give "Your biggest 3 bills". The
    // explicit QString gives both arms of the choice one type, which matters when string
    // concatenation yields a builder object instead of a QString.
    PanelLine share = rowLine(insights.biggest.size() == 1
                                  ? QStringLiteral("Your biggest bill")
                                  : QString(QStringLiteral("Your biggest ") + QString::number(insights.biggest.size())
                                            + QStringLiteral(" bills")),
                              shareText(insights.topTotal, insights.knownTotal), Tone::Normal, true);
    share.symbol = QStringLiteral("chart.pie");
    lines.push_back(named(share, QStringLiteral("biggestLine")));
    lines.push_back(textLine(currency(insights.topTotal)
                                 + QStringLiteral(" of the known bill plan. Reviewing these commitments has the greatest "
                                                  "potential impact."),
                             Tone::Secondary, 12));
    // These lines all carry the same name, so it marks a kind of line and does not pick out a
    // single bill.
    for (const PlanRow *row : insights.biggest) {
        PanelLine line = rowLine(row->name, currency(row->planned));
        line.size = 13;
        lines.push_back(named(line, QStringLiteral("biggestBill")));
    }
    lines.push_back(dividerLine());
    // The heaviest period is optional. Without it a hint takes over the name heaviestLine, and no
    // line named heaviestDetail exists, so a lookup of that name must allow for its absence.
    if (insights.heaviest) {
        PanelLine heaviest = rowLine(QStringLiteral("Heaviest rolling 7-day period"), currency(insights.heaviest->total),
                                     Tone::Normal, true);
        heaviest.symbol = QStringLiteral("calendar.badge.exclamationmark");
        lines.push_back(named(heaviest, QStringLiteral("heaviestLine")));
        // The start and end of the period are worded relative to today, not to the month on
        // display.
        lines.push_back(named(textLine(dueSoonLabel(insights.heaviest->start, records.today) + QStringLiteral(" – ")
                                           + dueSoonLabel(insights.heaviest->end, records.today) + QStringLiteral(" · ")
                                           + shareText(insights.heaviest->total, insights.knownTotal)
                                           + QStringLiteral(" of known bills. Unlike calendar weeks, this catches "
                                                            "payments clustered across a week boundary."),
                                       Tone::Secondary, 12),
                              QStringLiteral("heaviestDetail")));
    } else {
        lines.push_back(named(textLine(QStringLiteral("Add dated bills to reveal your most expensive seven-day period."),
                                       Tone::Secondary),
                              QStringLiteral("heaviestLine")));
    }
    lines.push_back(dividerLine());
    // The count is printed even when it is 0, so this line is present in every version of the
    // panel.
    lines.push_back(named(textLine(QStringLiteral("Based on the selected month’s full planned bills, including amounts "
                                                  "already paid. ")
                                       + QString::number(insights.unconfirmed)
                                       + QStringLiteral(" bill amounts unconfirmed. Everyday spending and undated "
                                                        "payments are not included in the timing insight."),
                                   Tone::Secondary, 12),
                          QStringLiteral("unconfirmedLine")));
    return lines;
}
