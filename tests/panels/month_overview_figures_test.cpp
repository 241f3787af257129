// The month overview's figures and texts from a snapshot, a plan, the month on
// screen and today.

#include "month_overview_figures.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// An empty planned means the amount is not known yet, which the tests keep apart from a planned 0.
// The text arguments are read as Latin-1, so keep them to plain ASCII.
PlanRow row(qint64 id, const char *kind, const char *name, std::optional<Pence> planned, QStringList dates = {},
            std::optional<Pence> paid = std::nullopt)
{
    PlanRow r;
    r.id = id;
    r.kind = QString::fromLatin1(kind);
    r.name = QString::fromLatin1(name);
    r.planned = planned;
    r.paid = paid;
    r.dates = std::move(dates);
    return r;
}

// The totals are passed in, not added up from the rows, so a test that checks totals must give
// figures that agree with its rows.
MonthPlan plan(const char *month, Pence income, Pence bills, std::vector<PlanRow> rows, qint64 incomeMissing = 0)
{
    MonthPlan p;
    p.month = QString::fromLatin1(month);
    p.income.known = income;
    p.income.missing = incomeMissing;
    p.bills.known = bills;
    p.rows = std::move(rows);
    return p;
}

// Positive amounts are money in, negative ones money out, in pence.
Transaction money(const char *date, Pence amount)
{
    Transaction t;
    t.date = QString::fromLatin1(date);
    t.amount = amount;
    return t;
}

// OverviewInput takes addresses, so both optionals must outlive the call. A nullopt, Snapshot or
// MonthPlan given by a test becomes a temporary that lasts until the caller's full expression
// ends, which is long enough here; do not keep the input beyond it. The default today makes
// 2026-03 the current month.
OverviewFigures figuresFor(const std::optional<Snapshot> &snapshot, const std::optional<MonthPlan> &p,
                           const char *month, const char *today = "2026-03-18")
{
    OverviewInput input;
    input.snapshot = &snapshot;
    input.plan = &p;
    input.monthKey = QString::fromLatin1(month);
    input.today = QString::fromLatin1(today);
    return overviewFigures(input);
}

// The dash stands for a figure that cannot be given, £0.00 for a sum with nothing in it: without
// data the position and the recorded money show a dash, while the expected income and the year's
// net still read £0.00.
TEST(OverviewFigures, NoPlanNoSnapshotGivesEveryEmptyText)
{
    const OverviewFigures f = figuresFor(std::nullopt, std::nullopt, "2026-03");
    EXPECT_FALSE(f.hasBillPlan);
    EXPECT_EQ(f.percent, QStringLiteral("\u2014"));
    EXPECT_EQ(f.incomeLine, QStringLiteral("\u00A30.00 expected"));
    EXPECT_EQ(f.billsLine, QStringLiteral("No bill plan for this month"));
    EXPECT_EQ(f.positionTitle, QStringLiteral("Plan not available"));
    EXPECT_EQ(f.positionAmount, QStringLiteral("\u2014"));
    EXPECT_FALSE(f.positionShort);
    EXPECT_EQ(f.unconfirmedLine, QStringLiteral("0 bill amounts still unconfirmed"));
    EXPECT_EQ(f.recorded[0].amount, QStringLiteral("\u2014"));
    EXPECT_EQ(f.recordedNote, QStringLiteral("No transactions recorded for this month yet"));
    EXPECT_TRUE(f.upcomingEmpty);
    EXPECT_EQ(f.upcomingCaption, QStringLiteral("March \u00B7 scheduled dates, amounts estimated"));
    EXPECT_TRUE(f.bars.empty());
    EXPECT_EQ(f.yearLines[2].amount, QStringLiteral("\u00A30.00"));
    EXPECT_EQ(f.statementsLine, QStringLiteral("0 saved statements"));
    EXPECT_EQ(f.billAmountsLine, QStringLiteral("All listed bill amounts are planned."));
    EXPECT_FALSE(f.incomeDatesLine);
}

struct PositionCase {
    const char *name;
    Pence income;
    Pence bills;
    std::vector<PlanRow> rows;
    qint64 incomeMissing;
    // The expected texts are UTF-8 bytes, matching what toStdString returns.
    const char *percent;
    const char *incomeLine;
    const char *title;
    const char *symbol;
    const char *amount;
    bool shortfall;
};

class OverviewPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(OverviewPosition, CoverageAndPositionTexts)
{
    const PositionCase &c = GetParam();
    const OverviewFigures f = figuresFor(std::nullopt, plan("2026-03", c.income, c.bills, c.rows, c.incomeMissing), "2026-03");
    EXPECT_EQ(f.percent.toStdString(), c.percent);
    EXPECT_EQ(f.incomeLine.toStdString(), c.incomeLine);
    EXPECT_EQ(f.positionTitle.toStdString(), c.title);
    EXPECT_EQ(f.positionSymbol.toStdString(), c.symbol);
    EXPECT_EQ(f.positionAmount.toStdString(), c.amount);
    EXPECT_EQ(f.positionShort, c.shortfall);
}

const std::vector<PlanRow> oneBill{row(1, "bill", "Rent", 100000)};

// The share is income over bills: 12,500 of 100,000 is 12.5% and shows as 13%, 33,350 is 33.35%
// and shows as 33%, and 150,000 stops at 100%. The amount is bills less income, so income of
// -50,000 leaves £1,500.00 to cover. Bills of zero give 0% when a row has a planned amount, but a
// dash when none has. The pound sign's bytes form a separate literal because a hex escape takes in
// the hex digits after it, so \xA3 and 1 would run together.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewPosition,
    testing::Values(
        PositionCase{"IncomeAboveBillsIsCovered", 150000, 100000, oneBill, 0, "100%", "\xC2\xA3" "1,500.00 expected",
                     "Known bills covered", "checkmark.seal.fill", "\xC2\xA3" "0.00", false},
        PositionCase{"HalfRoundsAwayFromZero", 12500, 100000, oneBill, 0, "13%", "\xC2\xA3" "125.00 expected",
                     "To cover the month", "plus.forwardslash.minus", "\xC2\xA3" "875.00", true},
        PositionCase{"RoundsDown", 33350, 100000, oneBill, 0, "33%", "\xC2\xA3" "333.50 expected",
                     "To cover the month", "plus.forwardslash.minus", "\xC2\xA3" "666.50", true},
        PositionCase{"MissingAmountAddsPlus", 0, 100000, {row(1, "bill", "Rent", 100000), row(2, "bill", "Water", {})},
                     1, "0%", "Unconfirmed income", "To cover the month", "plus.forwardslash.minus",
                     "\xC2\xA3" "1,000.00+", true},
        PositionCase{"PlannedZeroIsStillAPlan", 0, 0, {row(1, "bill", "Gym", 0)}, 0, "0%", "\xC2\xA3" "0.00 expected",
                     "Known bills covered", "checkmark.seal.fill", "\xC2\xA3" "0.00", false},
        PositionCase{"AllAmountsMissingIsNoPlan", 5000, 0, {row(1, "bill", "Water", {})}, 0, "\xE2\x80\x94",
                     "\xC2\xA3" "50.00 expected", "Plan not available", "plus.forwardslash.minus", "\xE2\x80\x94", false},
        // A negative income gives a negative share; the ring draws none of it.
        PositionCase{"NegativeIncome", -50000, 100000, oneBill, 0, "-50%", "-\xC2\xA3" "500.00 expected",
                     "To cover the month", "plus.forwardslash.minus", "\xC2\xA3" "1,500.00", true}),
    [](const testing::TestParamInfo<PositionCase> &info) { return std::string(info.param.name); });

// The percentage text may read -50%, but the drawn share stops at 0.
TEST(OverviewFigures, RingNeverDrawsBelowNothing)
{
    EXPECT_EQ(ringFraction(-0.5), 0.0);
    EXPECT_EQ(ringFraction(0.25), 0.25);
    EXPECT_EQ(ringFraction(1.0), 1.0);
}

// A March transaction of 0 still counts as a record, so the card shows £0.00 and not a dash. The
// February one is left out of both the sums and the count of 1.
TEST(OverviewFigures, RecordedCardAbsentVersusZero)
{
    Snapshot snapshot;
    snapshot.transactions = {money("2026-03-02", 0), money("2026-02-27", 9000)};
    OverviewFigures f = figuresFor(snapshot, std::nullopt, "2026-03");
    EXPECT_EQ(f.recorded[0].amount, QStringLiteral("\u00A30.00"));
    EXPECT_EQ(f.recorded[2].amount, QStringLiteral("\u00A30.00"));
    EXPECT_EQ(f.recordedNote, QStringLiteral("1 saved transaction \u00B7 cash movement"));

    // recorded holds money in, money out and net, in that order. Money out is shown without a
    // sign, 4,000 plus 1,000 as £50.00, and only the net carries the minus.
    snapshot.transactions = {money("2026-03-02", -4000), money("2026-03-05", -1000)};
    f = figuresFor(snapshot, std::nullopt, "2026-03");
    EXPECT_EQ(f.recorded[0].amount, QStringLiteral("\u00A30.00"));
    EXPECT_EQ(f.recorded[1].amount, QStringLiteral("\u00A350.00"));
    EXPECT_EQ(f.recorded[2].amount, QStringLiteral("-\u00A350.00"));
}

struct UpcomingCase {
    const char *name;
    const char *month;
    std::vector<qint64> ids;
    const char *title;
};

class OverviewUpcoming : public testing::TestWithParam<UpcomingCase> {};

// The same six rows are dated in the case's month while today stays put, so what changes between
// cases is whether the month is past, current or to come.
TEST_P(OverviewUpcoming, CurrentMonthKeepsOnlyDatesStillToCome)
{
    const UpcomingCase &c = GetParam();
    const QString m = QString::fromLatin1(c.month);
    const auto d = [&m](const char *day) -> QString { return m + QStringLiteral("-") + QString::fromLatin1(day); };
    // Today is the 18th of March 2026.
    const MonthPlan p = plan(c.month, 0, 0,
                             {row(1, "bill", "Early", 100, {d("02")}),
                              row(2, "bill", "Unordered", 200, {d("25"), d("19"), d("03")}),
                              row(3, "bill", "Today", 300, {d("18")}),
                              row(4, "income", "Pay", 900, {d("20")}),
                              row(5, "bill", "Undated", 400, {}),
                              row(6, "bill", "SameDayAsToday", 500, {d("18")})});
    std::vector<qint64> ids;
    const OverviewFigures f = figuresFor(std::nullopt, p, c.month);
    for (const PlanRow &r : f.upcoming)
        ids.push_back(r.id);
    // Income and undated rows drop out in all three cases. In March the 2nd has passed, so Early
    // goes too, while the 18th itself still counts as to come. In February and April Early is back
    // at the front.
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(f.upcomingTitle.toStdString(), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewUpcoming,
    testing::Values(
        // "Unordered" next date is its first qualifying entry in list order, the 25th.
        UpcomingCase{"CurrentMonth", "2026-03", {3, 6, 2}, "Payments coming up"},
        // Other months take each row's first date; ties keep plan order.
        UpcomingCase{"PastMonth", "2026-02", {1, 3, 6, 2}, "Payments this month"},
        UpcomingCase{"FutureMonth", "2026-04", {1, 3, 6, 2}, "Payments coming up"}),
    [](const testing::TestParamInfo<UpcomingCase> &info) { return std::string(info.param.name); });

TEST(OverviewFigures, UpcomingShowsFiveAndFallsBackToPaidInPastMonths)
{
    std::vector<PlanRow> rows;
    // Only the first bill lacks a planned amount, and all seven have 4500 paid. The arg call pads
    // the day to two digits, so 1 gives 2026-02-01.
    for (int i = 1; i <= 7; ++i)
        rows.push_back(row(i, "bill", "Bill", i == 1 ? std::nullopt : std::optional<Pence>(1000),
                           {QStringLiteral("2026-02-%1").arg(i, 2, 10, QLatin1Char('0'))}, 4500));
    OverviewFigures past = figuresFor(std::nullopt, plan("2026-02", 0, 0, rows), "2026-02");
    ASSERT_EQ(past.upcomingLines.size(), 5u);
    // The first bill falls back to its paid £45.00; the second has a plan, so its £10.00 is shown
    // even though 4500 was paid.
    EXPECT_EQ(past.upcomingLines[0].amount, QStringLiteral("\u00A345.00"));
    EXPECT_EQ(past.upcomingLines[0].date, QStringLiteral("Sun 1 Feb"));
    EXPECT_EQ(past.upcomingLines[1].amount, QStringLiteral("\u00A310.00"));
    EXPECT_EQ(past.upcomingCaption, QStringLiteral("February \u00B7 recorded amounts where available"));

    // With one shared date the plan order decides, so the first line is still the bill without a
    // plan. April lies ahead of today, so its paid amount is not used and a dash appears.
    for (PlanRow &r : rows)
        r.dates = {QStringLiteral("2026-04-20")};
    OverviewFigures future = figuresFor(std::nullopt, plan("2026-04", 0, 0, rows), "2026-04");
    EXPECT_EQ(future.upcomingLines[0].amount, QStringLiteral("\u2014"));
}

// 9999 is what nextPaymentDate gives for a row without dates, and paymentDateText turns it into
// "Not set", so the two must agree on that text.
TEST(OverviewFigures, PaymentDateText)
{
    EXPECT_EQ(paymentDateText(QStringLiteral("2026-03-04")), QStringLiteral("Wed 4 Mar"));
    EXPECT_EQ(paymentDateText(QStringLiteral("9999")), QStringLiteral("Not set"));
    EXPECT_EQ(nextPaymentDate(row(1, "bill", "x", 1), QStringLiteral("2026-03"), QStringLiteral("2026-03-18")),
              QStringLiteral("9999"));
}

// Bars cover only months with transactions: January, March and April, with none for February.
// March adds -120,000 and 0 pence to make -1,200 pounds. The year lines are in, out and net:
// £3,000.00 less £1,200.00 leaves £1,800.00, as the May and 2025 amounts fall outside the range.
TEST(OverviewFigures, YearBarsAndTotalsStopAtTheDisplayedMonth)
{
    Snapshot snapshot;
    snapshot.transactions = {money("2026-01-10", 300000), money("2026-03-02", -120000), money("2026-03-20", 0),
                             money("2026-04-01", 0),      // nets to zero: a green bar of nothing
                             money("2026-05-01", -999),   // after the displayed month
                             money("2025-04-01", 777)};   // another year
    const OverviewFigures f = figuresFor(snapshot, std::nullopt, "2026-04");
    ASSERT_EQ(f.bars.size(), 3u);
    EXPECT_EQ(f.bars[0].label, QStringLiteral("01"));
    EXPECT_EQ(f.bars[0].pounds, 3000.0);
    EXPECT_EQ(f.bars[1].label, QStringLiteral("03"));
    EXPECT_EQ(f.bars[1].pounds, -1200.0);
    EXPECT_TRUE(f.bars[1].negative);
    EXPECT_EQ(f.bars[2].pounds, 0.0);
    EXPECT_FALSE(f.bars[2].negative);
    EXPECT_EQ(f.yearLines[0].amount, QStringLiteral("\u00A33,000.00"));
    EXPECT_EQ(f.yearLines[1].amount, QStringLiteral("\u00A31,200.00"));
    EXPECT_EQ(f.yearLines[2].amount, QStringLiteral("\u00A31,800.00"));
    EXPECT_EQ(f.yearCaption, QStringLiteral("Jan\u2013April 2026 \u00B7 includes transfers"));
}

TEST(OverviewFigures, RecordsCardAccountsAndCounts)
{
    Snapshot snapshot;
    Item fromStatements;
    fromStatements.id = 1;
    fromStatements.kind = QStringLiteral("account");
    fromStatements.name = QStringLiteral("Bills");
    fromStatements.balance = 250000;
    // This source leads to the "Calculated through" wording; byHand has neither balance nor date,
    // so it shows a dash and an unknown date.
    fromStatements.balance_source = QStringLiteral("statements");
    fromStatements.balance_date = QStringLiteral("2026-03-31");
    Item byHand;
    byHand.id = 2;
    byHand.kind = QStringLiteral("account");
    byHand.balance_source = QStringLiteral("unavailable");
    byHand.funding_bill = 9; // a savings pot is listed like any account
    // Copied once byHand is filled in, so apart from the id only active differs, and that is what
    // keeps it off the list.
    Item deleted = byHand;
    deleted.id = 3;
    deleted.active = false;
    snapshot.items = {fromStatements, byHand, deleted};
    // Dated years before the month on screen, yet counted: transactionsLine is not limited to that
    // month, unlike the recorded card.
    snapshot.transactions = {money("2020-01-01", 1)};
    const OverviewFigures f = figuresFor(snapshot, std::nullopt, "2026-03");
    ASSERT_EQ(f.accounts.size(), 2u);
    EXPECT_EQ(f.accounts[0].note, QStringLiteral("Calculated through 2026-03-31"));
    EXPECT_EQ(f.accounts[0].balance, QStringLiteral("\u00A32,500.00"));
    EXPECT_EQ(f.accounts[1].title, QStringLiteral("Untitled"));
    EXPECT_EQ(f.accounts[1].balance, QStringLiteral("\u2014"));
    EXPECT_EQ(f.accounts[1].note, QStringLiteral("Confirmed date unknown"));
    // A balance worked out from statements does not itself add to the count of saved statements.
    EXPECT_EQ(f.statementsLine, QStringLiteral("0 saved statements"));
    EXPECT_EQ(f.transactionsLine, QStringLiteral("1 transaction recorded"));
}

struct AttentionCase {
    const char *name;
    int missing;
    const char *line;
};

class OverviewAttention : public testing::TestWithParam<AttentionCase> {};

TEST_P(OverviewAttention, NamesTheFirstThreeMissingBills)
{
    std::vector<PlanRow> missing;
    for (int i = 0; i < GetParam().missing; ++i)
        missing.push_back(row(i, "bill", "", {}));
    // Ten names, so a case that asks for more than ten missing bills needs a longer list.
    const char *names[] = {"Water", "Gas", "Phone", "Car", "Tax", "TV", "Gym", "Bus", "Rail", "Bank"};
    for (int i = 0; i < GetParam().missing; ++i)
        missing[std::size_t(i)].name = QString::fromLatin1(names[i]);
    // Up to three names are listed in row order and the rest become a number: ten missing bills
    // leave 10 - 3 = 7 more, while exactly three get no ending.
    EXPECT_EQ(billAmountsLine(missing).toStdString(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverviewAttention,
                         testing::Values(AttentionCase{"None", 0, "All listed bill amounts are planned."},
                                         AttentionCase{"One", 1, "Bill amounts: Water"},
                                         AttentionCase{"Three", 3, "Bill amounts: Water, Gas, Phone"},
                                         AttentionCase{"Four", 4, "Bill amounts: Water, Gas, Phone and 1 more"},
                                         AttentionCase{"Ten", 10, "Bill amounts: Water, Gas, Phone and 7 more"}),
                         [](const testing::TestParamInfo<AttentionCase> &info) { return std::string(info.param.name); });

// Salary and Child benefit are listed, since a planned 0 is still an amount. "Rent in" has no
// amount, Dated has its date already, and the undated bill is not income.
TEST(OverviewFigures, UndatedIncomeNeedsAPlannedAmountAndNoDates)
{
    const MonthPlan p = plan("2026-03", 0, 0,
                             {row(1, "income", "Salary", 200000, {}), row(2, "income", "Rent in", {}, {}),
                              row(3, "income", "Dated", 500, {QStringLiteral("2026-03-01")}),
                              row(4, "bill", "Undated bill", 100, {}), row(5, "income", "Child benefit", 0, {})});
    const OverviewFigures f = figuresFor(std::nullopt, p, "2026-03");
    EXPECT_EQ(f.incomeDatesLine, QStringLiteral("Income arrival dates: Salary, Child benefit"));
}

} // namespace
