/*
 * Checks the figures drawn from a month's bills and the panel lines that present them. The table
 * builds a plan for November 2026, runs billInsights on it and compares daily cost, share of the
 * biggest bills, dearest seven-day window and count of unconfirmed bills. The panel tests go
 * through a Household and billInsightsLines instead, where today's date also affects the wording.
 */
#include "bill_insights.h"

#include "funding_fixtures.h"
#include "insight_panel_lines.h"

#include <gtest/gtest.h>

namespace {

const QDate november(2026, 11, 1);

// Empty optionals mean that no figure is expected, which is distinct from a figure of zero.
struct InsightCase {
    const char *name;
    std::vector<PlanRow> rows;
    std::optional<Pence> daily;
    QString share;
    std::optional<QString> windowStart;
    std::optional<QString> windowEnd;
    Pence windowTotal = 0;
    int unconfirmed = 0;
};

class BillInsightsOf : public testing::TestWithParam<InsightCase> {};

TEST_P(BillInsightsOf, SummarisesTheKnownBills)
{
    const InsightCase &c = GetParam();
    const MonthPlan plan = monthPlan("2026-11", c.rows);
    const BillInsights insights = billInsights(&plan, november);
    EXPECT_EQ(insights.dailyCost, c.daily);
    EXPECT_EQ(shareText(insights.topTotal, insights.knownTotal), c.share);
    // The start and end are lifted into optionals so that a missing window compares equal to an
    // empty expectation instead of being dereferenced.
    EXPECT_EQ(insights.heaviest ? std::optional(insights.heaviest->start) : std::nullopt, c.windowStart);
    EXPECT_EQ(insights.heaviest ? std::optional(insights.heaviest->end) : std::nullopt, c.windowEnd);
    EXPECT_EQ(insights.heaviest ? insights.heaviest->total : 0, c.windowTotal);
    EXPECT_EQ(insights.unconfirmed, c.unconfirmed);
}

// November has 30 days, so 45 pence gives 1.5 a day and rounds to 2, while 44 gives 1.47 and
// rounds to 1. In the tied case, 1 to 7 November holds bills 1 and 3 and 3 to 9 November holds
// bills 3 and 2, both 200, and the earlier start wins. In the share case the top three make 900 of
// 1,000, or 90.0%; undated bills count there but not in the window. A known bill of zero is not
// unconfirmed, yet a zero total still yields no daily cost or window.
const InsightCase insightCases[] = {
    {"FortyFivePoundsOverThirtyDays", {bill(1, 4500, {"2026-11-03"})}, 150, "100.0%", "2026-11-03", "2026-11-09", 4500},
    {"HalfPennyRoundsAwayFromZero", {bill(1, 45, {"2026-11-03"})}, 2, "100.0%", "2026-11-03", "2026-11-09", 45},
    {"BelowHalfPennyRoundsDown", {bill(1, 44, {"2026-11-03"})}, 1, "100.0%", "2026-11-03", "2026-11-09", 44},
    {"TiedWindowsKeepTheEarlierStart",
     {bill(1, 100, {"2026-11-01"}), bill(2, 100, {"2026-11-09"}), bill(3, 100, {"2026-11-03"})}, 10, "100.0%",
     "2026-11-01", "2026-11-07", 200},
    {"WindowStopsAtTheMonthsLastDay", {bill(1, 100, {"2026-11-28"})}, 3, "100.0%", "2026-11-28", "2026-11-30", 100},
    {"OnlyTheThreeBiggestShare",
     {bill(1, 100, {"2026-11-01"}), bill(2, 400, {}), bill(3, 300, {}), bill(4, 200, {})}, 33, "90.0%", "2026-11-01",
     "2026-11-07", 100},
    {"UnconfirmedBillsAreLeftOutAndCounted",
     {planRow("bill", 1, std::nullopt, std::nullopt, {"2026-11-05"}), planRow("bill", 2, 0, 0, {"2026-11-05"})},
     std::nullopt, "—", std::nullopt, std::nullopt, 0, 1},
    {"IncomeIsNotABill", {income(1, 5000, {"2026-11-05"})}, std::nullopt, "—", std::nullopt, std::nullopt, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, BillInsightsOf, testing::ValuesIn(insightCases),
                         [](const testing::TestParamInfo<InsightCase> &info) { return info.param.name; });

TEST(BillInsights, BiggestBillsKeepPlanOrderOnTies)
{
    // The 70 comes first, then the 50s in plan order, so ids 1 and 3 fill the remaining places and
    // id 4 drops out.
    const MonthPlan plan = monthPlan("2026-11", {bill(1, 50, {}), bill(2, 70, {}), bill(3, 50, {}), bill(4, 50, {})});
    const BillInsights insights = billInsights(&plan, november);
    ASSERT_EQ(insights.biggest.size(), 3u);
    EXPECT_EQ(insights.biggest[0]->id, 2);
    EXPECT_EQ(insights.biggest[1]->id, 1);
    EXPECT_EQ(insights.biggest[2]->id, 3);
}

TEST(BillInsightsPanel, WithoutAPlanShowsDashesAndTheFallback)
{
    Household household;
    household.plan.reset();
    const std::vector<PanelLine> lines = billInsightsLines(household.at(november, QDate(2026, 11, 10)));
    const auto line = [&](const QString &name) {
        return *std::find_if(lines.begin(), lines.end(), [&](const PanelLine &l) { return l.name == name; });
    };
    EXPECT_EQ(line("dailyCostLine").value, QStringLiteral("—"));
    EXPECT_EQ(line("biggestLine").text, QStringLiteral("Your biggest 0 bills"));
    EXPECT_EQ(line("heaviestLine").text, QStringLiteral("Add dated bills to reveal your most expensive seven-day period."));
    // The leading space keeps a count such as 10 from matching as 0.
    EXPECT_TRUE(line("unconfirmedLine").text.contains(QStringLiteral(" 0 bill amounts unconfirmed.")));
}

TEST(BillInsightsPanel, WindowStartingTodayReadsToday)
{
    Household household;
    // The bill falls on the date passed as today, so its window runs from the 10th to the 16th and
    // the start is worded as "Today".
    household.plan = monthPlan("2026-11", {bill(1, 100, {"2026-11-10"})});
    const std::vector<PanelLine> lines = billInsightsLines(household.at(november, QDate(2026, 11, 10)));
    const auto detail = std::find_if(lines.begin(), lines.end(), [](const PanelLine &l) { return l.name == u"heaviestDetail"; });
    ASSERT_NE(detail, lines.end());
    EXPECT_TRUE(detail->text.startsWith(QStringLiteral("Today – 16 November · 100.0% of known bills.")))
        << detail->text.toStdString();
}

} // namespace
