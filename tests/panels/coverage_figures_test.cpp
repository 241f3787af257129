/*
 * Checks coverageFigures, which sets the money in bank accounts and pots against the bills due in
 * the 30 days from a fixed date and reports how much is missing and from when. A table of accounts
 * and plan rows is split into a November and a December plan and run through one parameterised
 * test. A second test gives it a row with an unpaid part for each date.
 */
#include "coverage_figures.h"

#include "panel_records.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Fixed so the window does not move with the clock: 30 days counted from here end on 24 December,
// which is why windowOnly puts a bill on the 25th.
const QDate today(2026, 11, 25);

struct FiguresCase {
    const char *name;
    std::vector<Item> accounts;
    std::vector<PlanRow> rows;
    bool currentMonth;
    std::optional<Pence> balance;
    QString date;
    // Zero and no value differ: 0 means the money covers the bills counted, nullopt means no
    // figure can be given.
    std::optional<Pence> amount;
    std::optional<QString> due;
    bool incomplete;
};

void PrintTo(const FiguresCase &c, std::ostream *out) { *out << c.name; }

class Coverage : public testing::TestWithParam<FiguresCase> {};

TEST_P(Coverage, WalksTheNextThirtyDays)
{
    const FiguresCase &c = GetParam();
    MonthPlan november;
    november.month = QStringLiteral("2026-11");
    MonthPlan december;
    december.month = QStringLiteral("2026-12");
    // A row goes whole into one month by its first date, so keep the dates of a table row within
    // one month. A row with no dates gives an empty string here and lands in December.
    for (const PlanRow &row : c.rows)
        (row.dates.value(0).startsWith(QStringLiteral("2026-11")) ? november : december).rows.push_back(row);
    const CoverageFigures figures = coverageFigures(c.accounts, {november, december}, c.currentMonth, today);
    EXPECT_EQ(figures.balance, c.balance);
    EXPECT_EQ(figures.balanceDate, c.date);
    EXPECT_EQ(figures.amount, c.amount);
    EXPECT_EQ(figures.due, c.due);
    EXPECT_EQ(figures.incomplete, c.incomplete);
}

Item bank(qint64 id, std::optional<Pence> balance, QString date)
{
    Item item = account(id, QStringLiteral("Bank"), balance);
    item.balance_date = date;
    return item;
}

// Amounts are pence. In potsCoverTheirBills the three accounts hold 35,000 against bills of
// 37,000, so 2,000 is missing, and it shows at the second bill, on the 27th.
const FiguresCase figuresCases[] = {
    {"noAccounts", {}, {}, true, std::nullopt, "Not set", std::nullopt, std::nullopt, true},
    {"coveredByTheBank",
     {bank(1, 100000, "2026-11-24")},
     {planRow(10, "bill", 40000, {"2026-11-28"})},
     true, 100000, "2026-11-24", 0, std::nullopt, false},
    // Rent takes the bank below zero on the 1st; pay arrives the same day
    // but counts after the bills.
    {"shortBeforePayday",
     {bank(1, 50000, "2026-11-24")},
     {planRow(10, "bill", 80000, {"2026-12-01"}), planRow(20, "income", 200000, {"2026-12-01"})},
     true, 50000, "2026-11-24", 30000, QString("2026-12-01"), false},
    // The pot kept for the bill pays it first, the any-bills pot the next.
    {"potsCoverTheirBills",
     {bank(1, 10000, "2026-11-24"), account(2, "Gas pot", 20000, 10), account(3, "Spare", 5000, 0)},
     {planRow(10, "bill", 25000, {"2026-11-26"}), planRow(11, "bill", 12000, {"2026-11-27"})},
     true, 10000, "2026-11-24", 2000, QString("2026-11-27"), false},
    // Payments outside the 30 days, and overdue ones, are not counted.
    {"windowOnly",
     {bank(1, 1000, "2026-11-24")},
     {planRow(10, "bill", 9000, {"2026-11-20"}), planRow(11, "bill", 9000, {"2026-12-25"})},
     true, 1000, "2026-11-24", 0, std::nullopt, false},
    {"billWithoutAmountIsIncomplete",
     {bank(1, 1000, "2026-11-24")},
     {planRow(10, "bill", std::nullopt, {"2026-11-28"})},
     true, 1000, "2026-11-24", 0, std::nullopt, true},
    {"otherMonthHasNoFigure",
     {bank(1, 1000, "2026-11-24")},
     {planRow(10, "bill", 9000, {"2026-11-28"})},
     false, 1000, "2026-11-24", std::nullopt, std::nullopt, true},
    // An account without a balance leaves the total unknown; its date counts.
    {"unknownBalance",
     {bank(1, 1000, "2026-11-24"), bank(2, std::nullopt, "2026-10-01")},
     {},
     true, std::nullopt, "2026-10-01", std::nullopt, std::nullopt, true},
};
INSTANTIATE_TEST_SUITE_P(Coverage, Coverage, testing::ValuesIn(figuresCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoverageFigures, UsesTheEnginesUnpaidPartOfEachDate)
{
    PlanRow weekly = planRow(10, "bill", 3000, {"2026-11-05", "2026-11-26", "2026-11-30"});
    // One entry per date, in the same order as dates.
    weekly.unpaid = std::vector<Pence>{1000, 1000, 1000};
    MonthPlan november;
    november.rows = {weekly};
    // The 5th is overdue; the 26th and 30th count: 2,000 against 500.
    const CoverageFigures figures = coverageFigures({bank(1, 500, "2026-11-24")}, {november}, true, today);
    EXPECT_EQ(figures.amount, 1500);
    // The 26th already asks 1,000 of the 500, so that is the due date, though the full 1,500 is
    // missing only from the 30th.
    EXPECT_EQ(figures.due, QStringLiteral("2026-11-26"));
}

} // namespace
