/*
 * Turns a snapshot, a plan and two date texts into the finished strings and numbers of the
 * overview. overviewFigures first works out the derived values, such as the gap, the coverage and
 * the missing and upcoming bills. It then hands the same OverviewFigures to a chain of fill
 * functions, which read those values and write the texts of the cards. Dates and month keys are
 * compared as text, which works because year, month and day stand in that order with fixed widths.
 * An absent snapshot or plan takes the same path as one that is there.
 */
#include "month_overview_figures.h"

#include "counted_noun.h"
#include "dates.h"
#include "item_words.h"
#include "money.h"
#include "month_key.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Sorts after every real date, so rows without one go last.
const QString noDate = QStringLiteral("9999");
constexpr std::size_t upcomingShown = 5;
constexpr std::size_t billNamesShown = 3;

// Keeps "nothing recorded" apart from records that add up to zero.
std::optional<Pence> sumOrAbsent(bool any, Pence sum)
{
    return any ? std::optional<Pence>(sum) : std::nullopt;
}

struct MoneyMoved {
    Pence in = 0;
    Pence out = 0; // positive
};

// Takes a range of pointers. Amounts of 5000, -1200 and -300 give an in of 5000 and an out of
// 1500: subtracting a negative amount makes out positive. A zero amount changes neither.
template <class Range>
MoneyMoved moneyMoved(const Range &transactions)
{
    MoneyMoved moved;
    for (const Transaction *transaction : transactions) {
        if (transaction->amount > 0)
            moved.in += transaction->amount;
        else if (transaction->amount < 0)
            moved.out -= transaction->amount;
    }
    return moved;
}

void fillCoverage(OverviewFigures &figures, const std::optional<MonthPlan> &plan)
{
    figures.percent = coveragePercent(figures.coverage, figures.hasBillPlan);
    // A known income of 0 reads as unconfirmed only when the plan counts some income as missing;
    // otherwise the 0 is shown as an expected amount.
    if (figures.income == 0 && plan && plan->income.missing > 0)
        figures.incomeLine = QStringLiteral("Unconfirmed income");
    else
        figures.incomeLine = currency(figures.income) + QStringLiteral(" expected");
    figures.billsLine = figures.hasBillPlan ? QStringLiteral("of ") + currency(figures.bills) + QStringLiteral(" planned bills")
                                            : QStringLiteral("No bill plan for this month");
}

void fillPosition(OverviewFigures &figures)
{
    if (!figures.hasBillPlan) {
        figures.positionTitle = QStringLiteral("Plan not available");
        figures.positionSymbol = QStringLiteral("plus.forwardslash.minus");
        figures.positionAmount = QStringLiteral("\u2014");
        figures.positionText = QStringLiteral("Recorded cash remains available alongside this unplanned month");
    } else if (figures.gap == 0) {
        figures.positionTitle = QStringLiteral("Known bills covered");
        figures.positionSymbol = QStringLiteral("checkmark.seal.fill");
        figures.positionText = QStringLiteral("Known expected income covers known bills");
    } else {
        figures.positionTitle = QStringLiteral("To cover the month");
        figures.positionSymbol = QStringLiteral("plus.forwardslash.minus");
        figures.positionText = QStringLiteral("Extra income needed beyond the known plan");
    }
    // Without a bill plan the first branch above has already set a dash. The "+" marks an amount
    // that bills still lacking a figure could raise.
    if (figures.hasBillPlan)
        figures.positionAmount = currency(figures.gap) + (figures.missing.empty() ? QString() : QStringLiteral("+"));
    figures.positionShort = figures.gap > 0;
    figures.unconfirmedLine = QStringLiteral("%1 bill amounts still unconfirmed").arg(figures.missing.size());
}

void fillRecorded(OverviewFigures &figures, const std::vector<const Transaction *> &records)
{
    const MoneyMoved moved = moneyMoved(records);
    const bool any = !records.empty();
    // The order matters: the page draws its divider before the third line, the net movement.
    figures.recorded = {
        {QStringLiteral("Money in"), currency(sumOrAbsent(any, moved.in))},
        {QStringLiteral("Money out"), currency(sumOrAbsent(any, moved.out))},
        {QStringLiteral("Net movement"), currency(sumOrAbsent(any, moved.in - moved.out))},
    };
    figures.recordedNote = any ? countedNoun(qint64(records.size()), QStringLiteral("saved transaction")) + QStringLiteral(" \u00B7 cash movement")
                               : QStringLiteral("No transactions recorded for this month yet");
}

void fillUpcoming(OverviewFigures &figures, const OverviewInput &input, QDate month)
{
    figures.upcomingTitle = figures.past ? QStringLiteral("Payments this month") : QStringLiteral("Payments coming up");
    for (const PlanRow &row : figures.upcoming) {
        // The list arrives sorted by next payment date, so the lines kept are the earliest five.
        if (figures.upcomingLines.size() == upcomingShown)
            break;
        // A bill without a planned amount shows what was paid only in a past month; in other
        // months its amount stays absent.
        std::optional<Pence> amount = row.planned;
        if (!amount && figures.past)
            amount = row.paid;
        figures.upcomingLines.push_back(
            {row.id, paymentDateText(nextPaymentDate(row, input.monthKey, input.today)), row.name, currency(amount)});
    }
    figures.upcomingEmpty = figures.upcoming.empty();
    const QString monthName = month.isValid() ? QLocale().monthName(month.month(), QLocale::LongFormat) : QString();
    figures.upcomingCaption = monthName
        + (figures.past ? QStringLiteral(" \u00B7 recorded amounts where available")
                        : QStringLiteral(" \u00B7 scheduled dates, amounts estimated"));
}

void fillYear(OverviewFigures &figures, const OverviewInput &input, QDate month)
{
    const QString year = input.monthKey.left(4);
    std::vector<const Transaction *> yearRecords;
    if (*input.snapshot) {
        for (const Transaction &transaction : (*input.snapshot)->transactions) {
            // Keeps the year up to and including the displayed month. For "2026-03" a date of
            // "2026-03-31" stays and "2026-04-01" goes.
            if (transaction.date.startsWith(year) && transaction.date.left(7) <= input.monthKey)
                yearRecords.push_back(&transaction);
        }
    }
    Pence sums[12] = {};
    bool seen[12] = {};
    for (const Transaction *transaction : yearRecords) {
        // The month's key is the year, a hyphen and two digits; anything else
        // in those places belongs to no bar.
        const QStringView date(transaction->date);
        // The length is tested first, so the lookups at positions 4 to 6 stay in bounds.
        if (date.size() < 7 || date[4] != u'-')
            continue;
        bool ok = false;
        const int number = date.mid(5, 2).toInt(&ok);
        // toInt accepts a sign, so "+3" would pass as 3; the digit tests turn it away.
        if (!ok || number < 1 || number > 12 || !date[5].isDigit() || !date[6].isDigit())
            continue;
        sums[number - 1] += transaction->amount;
        seen[number - 1] = true;
    }
    for (int m = 0; m < 12; ++m) {
        // A month whose records cancel out to 0 still gets a bar, while a month without records
        // gets none. Sums are in pence, so 12345 becomes 123.45.
        if (seen[m])
            figures.bars.push_back({QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0')), double(sums[m]) / 100.0,
                                    sums[m] < 0});
    }
    const MoneyMoved moved = moneyMoved(yearRecords);
    figures.yearLines = {
        {QStringLiteral("Recorded income"), currency(moved.in)},
        {QStringLiteral("Recorded spending"), currency(moved.out)},
        {QStringLiteral("Net movement"), currency(moved.in - moved.out)},
    };
    figures.yearCaption = QStringLiteral("Jan\u2013") + (month.isValid() ? monthLabel(month) : input.monthKey)
        + QStringLiteral(" \u00B7 includes transfers");
}

void fillRecords(OverviewFigures &figures, const std::optional<Snapshot> &snapshot)
{
    qsizetype statements = 0;
    qsizetype transactions = 0;
    if (snapshot) {
        for (const Item &item : snapshot->items) {
            // Only current accounts are listed. The two counts further down cover the whole
            // snapshot, not just the displayed month.
            if (item.kind != itemKind::account || !item.current())
                continue;
            QString note = item.balance_source == QStringLiteral("statements") ? QStringLiteral("Calculated through ")
                                                                               : QStringLiteral("Confirmed ");
            note += item.balance_date.value_or(QStringLiteral("date unknown"));
            figures.accounts.push_back({item.id.value_or(0), item.title(), currency(item.balance), note});
        }
        statements = snapshot->statements ? qsizetype(snapshot->statements->size()) : 0;
        transactions = qsizetype(snapshot->transactions.size());
    }
    figures.statementsLine = countedNoun(statements, QStringLiteral("saved statement"));
    figures.transactionsLine = countedNoun(transactions, QStringLiteral("transaction")) + QStringLiteral(" recorded");
}

void fillAttention(OverviewFigures &figures, const std::optional<MonthPlan> &plan)
{
    figures.billAmountsLine = billAmountsLine(figures.missing);
    if (!plan)
        return;
    QStringList undated;
    for (const PlanRow &row : plan->rows) {
        // Names only income that has a planned amount but no date. When there is none,
        // incomeDatesLine stays unset.
        if (row.kind == itemKind::income && row.planned && row.dates.isEmpty())
            undated.append(row.name);
    }
    if (!undated.isEmpty())
        figures.incomeDatesLine = QStringLiteral("Income arrival dates: ") + undated.join(QStringLiteral(", "));
}

} // namespace

QString overviewToday(const std::optional<Snapshot> &snapshot, const QString &deviceToday)
{
    return snapshot ? snapshot->today : deviceToday;
}

QString nextPaymentDate(const PlanRow &row, const QString &monthKey, const QString &today)
{
    if (row.dates.isEmpty())
        return noDate;
    if (today.left(7) == monthKey) {
        // With today "2026-03-10" and dates on the 5th and the 20th, this returns the 20th. When
        // every date has passed, the first one is returned after all.
        for (const QString &date : row.dates) {
            if (date >= today)
                return date;
        }
    }
    return row.dates.front();
}

QString paymentDateText(const QString &date)
{
    const std::optional<QDate> day = dateFromIso(date);
    if (!day)
        return QStringLiteral("Not set");
    // Day and month names stay in British English whatever the default locale is.
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(*day, QStringLiteral("ddd d MMM"));
}

QString coveragePercent(double coverage, bool hasBillPlan)
{
    if (!hasBillPlan)
        return QStringLiteral("\u2014");
    // A coverage of 0.666 gives "67%".
    return QString::number(std::lround(coverage * 100.0)) + QStringLiteral("%");
}

QString billAmountsLine(const std::vector<PlanRow> &missing)
{
    if (missing.empty())
        return QStringLiteral("All listed bill amounts are planned.");
    QStringList names;
    // Five missing bills give three names and a tail of "and 2 more"; exactly three give no tail.
    for (std::size_t i = 0; i < missing.size() && i < billNamesShown; ++i)
        names.append(missing[i].name);
    QString line = QStringLiteral("Bill amounts: ") + names.join(QStringLiteral(", "));
    if (missing.size() > billNamesShown)
        line += QStringLiteral(" and %1 more").arg(missing.size() - billNamesShown);
    return line;
}

double ringFraction(double coverage)
{
    return std::clamp(coverage, 0.0, 1.0);
}

OverviewFigures overviewFigures(const OverviewInput &input)
{
    // Static empties give the references below something lasting to bind to, and neither branch
    // copies a snapshot or a plan.
    static const std::optional<Snapshot> noSnapshot;
    static const std::optional<MonthPlan> noPlan;
    const std::optional<Snapshot> &snapshot = input.snapshot ? *input.snapshot : noSnapshot;
    const std::optional<MonthPlan> &plan = input.plan ? *input.plan : noPlan;
    // fillYear dereferences the snapshot pointer without a null check, so it gets this copy, in
    // which both pointers are always set.
    OverviewInput resolved = input;
    resolved.snapshot = &snapshot;
    resolved.plan = &plan;

    OverviewFigures figures;
    const QString currentKey = input.today.left(7);
    // Strictly earlier: the current month does not count as past.
    figures.past = input.monthKey < currentKey;
    const QDate month = firstDayOfMonthKey(input.monthKey);

    if (plan) {
        figures.income = plan->income.known;
        figures.bills = plan->bills.known;
        for (const PlanRow &row : plan->rows) {
            if (row.kind != itemKind::bill)
                continue;
            // One bill with a planned amount is enough to make a bill plan. A bill without one
            // goes to missing and can still be upcoming below.
            if (row.planned)
                figures.hasBillPlan = true;
            else
                figures.missing.push_back(row);
            const bool otherMonth = currentKey != input.monthKey;
            // In a month other than the current one, a single date is enough for a bill to count;
            // in the current month it needs a date from today on. A bill without dates never
            // counts.
            const bool stillToCount = std::any_of(row.dates.begin(), row.dates.end(), [&](const QString &date) {
                return otherMonth || date >= input.today;
            });
            if (stillToCount)
                figures.upcoming.push_back(row);
        }
        // Stable, so bills due on the same day keep the plan's order.
        std::stable_sort(figures.upcoming.begin(), figures.upcoming.end(), [&](const PlanRow &a, const PlanRow &b) {
            return nextPaymentDate(a, input.monthKey, input.today) < nextPaymentDate(b, input.monthKey, input.today);
        });
    }
    // Bills of 120000 and income of 90000 leave a gap of 30000 and a coverage of 0.75. Income
    // above the bills gives a gap of 0 and a coverage of 1.
    figures.gap = std::max<Pence>(0, figures.bills - figures.income);
    // Without bills the coverage is 0, which also avoids dividing by zero.
    figures.coverage = figures.bills <= 0 ? 0.0 : std::min(1.0, double(figures.income) / double(figures.bills));

    // Pointers into the snapshot, used only within this call; the returned figures hold none of
    // them.
    std::vector<const Transaction *> records;
    if (snapshot) {
        for (const Transaction &transaction : snapshot->transactions) {
            if (transaction.date.startsWith(input.monthKey))
                records.push_back(&transaction);
        }
    }

    // The derived figures must be complete by now, because these functions read gap, coverage,
    // missing, upcoming and past.
    fillCoverage(figures, plan);
    fillPosition(figures);
    fillRecorded(figures, records);
    fillUpcoming(figures, resolved, month);
    fillYear(figures, resolved, month);
    fillRecords(figures, snapshot);
    fillAttention(figures, plan);
    return figures;
}
