/*
 * Checks the line lists behind the month funding, monthly gap and weekly outgoings panels without
 * opening a window. Each test fills a Household, asks it for one month as seen from 10 November
 * 2026, and hands the result to the function that builds the lines. The lines are then looked up
 * by name, so their order matters only where a test indexes children. Amounts go in as whole pence
 * and are compared as formatted pounds.
 */
#include "insight_panel_lines.h"

#include "funding_fixtures.h"
#include "money.h"

#include <gtest/gtest.h>

namespace {

const QDate today(2026, 11, 10);

// A line of the panel, at the top or inside another (the bills list stands
// in its scrolling area).
const PanelLine *findLine(const std::vector<PanelLine> &lines, const char *name)
{
    // Depth first: a line is tested before its children, and those before the next sibling, so the
    // first match in reading order wins. The pointer leads into the caller's vector and is good
    // only while that vector lives unchanged.
    for (const PanelLine &line : lines) {
        if (line.name == QLatin1String(name))
            return &line;
        if (const PanelLine *inside = findLine(line.children, name))
            return inside;
    }
    return nullptr;
}

const PanelLine &lineNamed(const std::vector<PanelLine> &lines, const char *name)
{
    const PanelLine *found = findLine(lines, name);
    // Throwing fails the test with the missing name, so callers can use the reference unchecked.
    if (!found)
        throw std::runtime_error(std::string("no line ") + name);
    return *found;
}

// Looks only at the top level, unlike findLine: false says nothing about lines inside a scrolling
// area or card.
bool hasLine(const std::vector<PanelLine> &lines, const char *name)
{
    return std::any_of(lines.begin(), lines.end(), [&](const PanelLine &l) { return l.name == QLatin1String(name); });
}

void currentHousehold(Household &household, Pence balance)
{
    // The Bills account stays first because one test erases items.begin() to remove it. Bill 2 is
    // paid from another bank, so its £150.00 is left out of the Bills-account figures.
    household.items = {billsAccount(balance, QStringLiteral("2026-11-10")), billRecord(1),
                       billRecord(2, QStringLiteral("Other bank"))};
    household.safetyPlans = {monthPlan("2026-11", {bill(1, 90000, {"2026-11-20"}), bill(2, 15000, {"2026-11-21"}),
                                                    income(3, 200000, {"2026-11-25"})})};
}

TEST(MonthFundingPanel, PastMonthListsTheCurrentMonthsBillsUnderItsFigures)
{
    Household household;
    currentHousehold(household, 50000);
    // October's own bill of £12.34 must not turn up: the panel lists November, from safetyPlans.
    household.plan = monthPlan("2026-10", {bill(7, 1234, {"2026-10-12"})});
    const std::vector<PanelLine> lines = monthFundingLines(household.at(QDate(2026, 10, 1), today));
    const PanelLine &list = lineNamed(lines, "billsList");
    ASSERT_EQ(list.children.size(), 1u) << "only the current month's Bills-account bill";
    EXPECT_EQ(list.children[0].text, QStringLiteral("Bill 1"));
    EXPECT_EQ(list.children[0].value, QStringLiteral("£900.00"));
    EXPECT_EQ(lineNamed(lines, "billsLine").value, QStringLiteral("− £900.00"));
    EXPECT_EQ(lineNamed(lines, "incomeLine").value, QStringLiteral("+ £2,000.00"));
    // 500 + 2,000 − 900, without the other bank's 150.
    EXPECT_EQ(lineNamed(lines, "monthEndLine").value, QStringLiteral("£1,600.00"));
    // 500 − 900 on the 20th: short until the income of the 25th.
    EXPECT_EQ(lineNamed(lines, "adviceLine").text, QStringLiteral("Add £400.00 by 20 November to cover the remaining bills."));
    EXPECT_EQ(lineNamed(lines, "adviceLine").tone, Tone::Coral);
    EXPECT_FALSE(hasLine(lines, "incompleteLine"));
}

TEST(MonthFundingPanel, WithoutABillsAccountShowsDashesAndNoAdvice)
{
    Household household;
    // This zero leaves with the erased account, so the dashes below mean an unknown balance, not
    // £0.00.
    currentHousehold(household, 0);
    household.items.erase(household.items.begin());
    household.plan = household.safetyPlans.front();
    const std::vector<PanelLine> lines = monthFundingLines(household.at(QDate(2026, 11, 1), today));
    EXPECT_EQ(lineNamed(lines, "balanceLine").value, QStringLiteral("—"));
    EXPECT_EQ(lineNamed(lines, "monthEndLine").value, QStringLiteral("—"));
    EXPECT_EQ(lineNamed(lines, "monthEndLine").valueTone, Tone::Green);
    EXPECT_EQ(lineNamed(lines, "adviceLine").text,
              QStringLiteral("You do not need to add money for the remaining planned bills."));
    EXPECT_EQ(lineNamed(lines, "incomeLine").kind, PanelLine::Kind::Text);
    EXPECT_TRUE(hasLine(lines, "incompleteLine"));
}

TEST(MonthlyGapPanel, LinesAddUp)
{
    Household household;
    currentHousehold(household, 120000);
    household.plan = monthPlan("2027-01", {bill(1, 90000, {"2027-01-20"}), bill(2, 15000, {"2027-01-21"}),
                                           income(3, 200000, {"2027-01-25"})});
    // The two bill totals differ by the other bank's 150, which shows which one the carry uses:
    // with priorBills it would be £3,250.00 instead of £3,100.00.
    household.priorBills = 90000;
    household.priorAllBills = 105000;
    household.priorIncome = 200000;
    const std::vector<PanelLine> lines = monthlyGapLines(household.at(QDate(2027, 1, 1), today));
    // Reads the amounts back from the displayed text, so the sums are checked on what the panel
    // shows.
    const auto amount = [&](const char *name) { return parseMoney(lineNamed(lines, name).value).value(); };
    EXPECT_EQ(amount("balanceLine") - amount("earlierBillsLine") + amount("earlierIncomeLine"), amount("carryLine"));
    EXPECT_EQ(amount("carryLine") + amount("monthIncomeLine"), amount("beforeBillsLine"));
    EXPECT_EQ(amount("beforeBillsLine") - amount("plannedBillsLine"), amount("forecastLine"));
    // November gives 1,200 − 1,050 + 2,000 = 2,150; the prior totals then take 1,050 and add
    // 2,000, which makes 3,100.
    EXPECT_EQ(amount("carryLine"), 120000 - 105000 + 200000 - 105000 + 200000);
    EXPECT_EQ(lineNamed(lines, "otherBanksNote").text.left(7), QStringLiteral("£150.00"));
}

TEST(MonthlyGapPanel, BeyondSixtyMonthsShowsDashes)
{
    Household household;
    currentHousehold(household, 120000);
    household.plan.reset();
    household.priorBills.reset();
    household.priorAllBills.reset();
    const std::vector<PanelLine> lines = monthlyGapLines(household.at(QDate(2032, 1, 1), today));
    for (const char *name : {"carryLine", "beforeBillsLine", "forecastLine"})
        EXPECT_EQ(lineNamed(lines, name).value, QStringLiteral("—")) << name;
    // November's own 900 + 150 is still known from safetyPlans, even with the prior totals gone.
    EXPECT_EQ(lineNamed(lines, "earlierBillsLine").value, QStringLiteral("£1,050.00"));
    EXPECT_EQ(lineNamed(lines, "monthIncomeLine").value, QStringLiteral("£0.00"));
    EXPECT_EQ(lineNamed(lines, "plannedBillsLine").value, QStringLiteral("£0.00"));
    EXPECT_FALSE(hasLine(lines, "otherBanksNote"));
}

TEST(WeeklyOutgoingsPanel, ShortWeekShowsItsShortfallAndUndatedBillsANote)
{
    Household household;
    household.items = {billsAccount(0, QStringLiteral("2026-11-10"))};
    // Bill 1 has an amount and a date, bill 2 a date but no amount, bill 3 an amount but no date.
    household.plan = monthPlan("2026-12", {bill(1, 100, {"2026-12-03"}), planRow("bill", 2, std::nullopt, std::nullopt,
                                                                                  {"2026-12-04"}),
                                           bill(3, 50, {})});
    const std::vector<PanelLine> lines = weeklyOutgoingsLines(household.at(QDate(2026, 12, 1), today));
    const PanelLine &weeks = *std::find_if(lines.begin(), lines.end(),
                                           [](const PanelLine &l) { return l.kind == PanelLine::Kind::Scroll; });
    ASSERT_EQ(weeks.children.size(), 5u);
    const PanelLine &first = weeks.children[0];
    EXPECT_EQ(first.markerTone, Tone::Coral);
    EXPECT_EQ(first.children[0].text, QStringLiteral("Week 1 · 1–7"));
    // The plus stands for bill 2, whose unknown amount cannot be added. With a balance of zero,
    // the known £1.00 is already a shortfall.
    EXPECT_EQ(first.children[0].value, QStringLiteral("£1.00+"));
    EXPECT_EQ(first.children[1].text, QStringLiteral("Projected shortfall up to £1.00"));
    EXPECT_EQ(first.children[2].value, QStringLiteral("£1.00"));
    EXPECT_EQ(first.children[3].value, QStringLiteral("—"));
    EXPECT_TRUE(hasLine(lines, "undatedNote"));
}

} // namespace
