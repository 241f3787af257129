// The example household's figures month by month: the walk, what counts as
// paid, the headline cards, the weekly tiles and the ledger's rows and totals.

#include "example_ledger_rows.h"
#include "example_plan.h"
#include "example_story.h"
#include "ledger_paint.h"
#include "ledger_totals.h"
#include "money.h"

#include <gtest/gtest.h>

namespace {

// Gives UTF-8 text, so a QString compares by content with the plain literals below, "£" and "—"
// included, and a failed check prints readable words.
std::string s(const QString &text) { return text.toStdString(); }

// Searches exampleBills() without choosing a month, for answers such as method and category. An
// unknown id throws, which GoogleTest reports as a failure of the running test, so a mistyped name
// can't pass as an empty bill.
const ExampleBill &bill(const QString &id)
{
    for (const ExampleBill &entry : exampleBills()) {
        if (entry.id == id)
            return entry;
    }
    throw std::logic_error("no such example bill");
}

// Takes the bill as the month's own plan holds it, because a month can change its amount:
// Broadband is 4000 in December. The result is a copy, so it doesn't depend on the month object
// staying alive. A bill that the month lacks throws.
ExampleBill inMonth(const ExampleMonth &month, const QString &id)
{
    for (const ExampleBill &entry : month.plan().bills) {
        if (entry.id == id)
            return entry;
    }
    throw std::logic_error("bill not in this month");
}

// Rows are filled by position, so two neighbouring Pence values can be swapped without a compile
// error; keep the order. Amounts are whole pence. Closing is opening plus £1,500 income less
// total: October gives 110000 + 150000 − 160000 = 100000.
struct MonthCase {
    const char *name;
    int month;
    Pence opening, total, closing, shortfall;
    // The day the money first runs out, empty when there is no shortfall. In November £100 in the
    // bank less £120 for Energy on the 10th is −£20, so this is 10, while the shortfall is the
    // deepest point: £100 − £300 still to pay = −£200.
    std::optional<qint64> by;
    // The bank figure counts recorded payments only. November is 100000 − 90000 = 10000, and
    // December, with nothing paid yet, still has its opening 130000. October is complete with its
    // income in, so its bank figure equals its closing.
    Pence paid, bank;
    const char *dateLabel;
    size_t billCount;
    const char *billsValue, *billsCaption, *attentionValue, *attentionCaption, *goingOutCaption;
    // The five tiles add up to the month's total: November is 90000 + 15500 + 5500 + 9000 + 0 =
    // 120000. A bill that changes its amount or day must be moved through here as well.
    std::array<Pence, 5> weeks;
    const char *balanceLabel, *through, *storyAnswer;
};

// Rows print by name in test listings.
void PrintTo(const MonthCase &row, std::ostream *out)
{
    *out << row.name;
}

class ExampleMonths : public testing::TestWithParam<MonthCase> {};

// Checks the plan's raw figures first and then the cards, tiles and story built from the same
// month, so a failure in the second half alone points to the wording or the choice of figure
// rather than to the walk.
TEST_P(ExampleMonths, WalkHeadlinesAndWeeksMatchTheWorkedFigures)
{
    const MonthCase &c = GetParam();
    const ExampleMonth month(c.month);
    const ExampleMonthPlan &plan = month.plan();
    EXPECT_EQ(plan.opening, c.opening);
    EXPECT_EQ(month.total(), c.total);
    EXPECT_EQ(plan.closing, c.closing);
    EXPECT_EQ(plan.shortfall, c.shortfall);
    EXPECT_EQ(plan.by, c.by);
    EXPECT_EQ(month.paid(), c.paid);
    EXPECT_EQ(month.bankBalance(), c.bank);
    EXPECT_EQ(s(month.dateLabel()), c.dateLabel);
    EXPECT_EQ(plan.bills.size(), c.billCount);

    const auto metrics = exampleMetrics(month);
    // Stops the test here if a card is missing, because the indexing below would otherwise read
    // past the end.
    ASSERT_EQ(metrics.size(), 3u);
    EXPECT_EQ(s(metrics[0].value), c.billsValue);
    EXPECT_EQ(s(metrics[0].caption), c.billsCaption);
    EXPECT_EQ(s(metrics[1].value), c.attentionValue);
    EXPECT_EQ(s(metrics[1].caption), c.attentionCaption);
    EXPECT_EQ(s(metrics[2].value), "£155.00"); // always the Week 2 tile
    EXPECT_EQ(s(metrics[2].caption), c.goingOutCaption);
    EXPECT_EQ(exampleWeeklyTotals(month), c.weeks);

    const ExampleBalanceCard card = exampleBalanceCard(month);
    EXPECT_EQ(s(card.label), c.balanceLabel);
    // The expected text goes through the same currency() call, so these two lines check which
    // figure the card shows, not how money is formatted.
    EXPECT_EQ(s(card.balance), s(currency(c.bank)));
    EXPECT_EQ(s(card.closing), s(currency(c.closing)));
    EXPECT_EQ(s(card.through), c.through);
    EXPECT_EQ(s(exampleStory(month).answer), c.storyAnswer);
    EXPECT_EQ(exampleStory(month).shortfall, c.shortfall > 0);
}

// The rows form a chain: October closes at 100000, where November opens, and November closes at
// 130000, where December opens. A change to one month's bills therefore moves the rows after it
// too. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Months, ExampleMonths,
    testing::Values(
        MonthCase{"October", 0, 110000, 160000, 100000, 0, std::nullopt, 160000, 100000, "31 October 2026", 10,
                  "£0.00", "All this month’s bills recorded", "1", "Price change to review", "8–14 October · planned",
                  {90000, 15500, 5500, 49000, 0}, "Example bank balance", "Records through 31 October 2026",
                  "October is complete"},
        MonthCase{"November", 1, 100000, 120000, 130000, 20000, 10, 90000, 10000, "6 November 2026", 9, "£300.00",
                  "7 payments remaining · this month", "2", "Funding & payment check", "8–14 November · planned",
                  {90000, 15500, 5500, 9000, 0}, "Example bank balance", "Records through 6 November 2026",
                  "Add £200.00"},
        MonthCase{"December", 2, 130000, 121000, 159000, 0, std::nullopt, 0, 130000, "1 December 2026", 9,
                  "£1,210.00", "9 payments remaining · this month", "1", "Price change to review",
                  "8–14 December · planned", {90000, 15500, 6500, 9000, 0}, "Money carried forward",
                  "Projected from November’s plan", "Your bills are covered"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExampleBills, MethodAndCategoryFollowTheDayBeforeTheName)
{
    EXPECT_EQ(s(bill("One-off moving costs").method()), "Bank transfer");
    EXPECT_EQ(s(bill("One-off moving costs").category()), "Other");
    EXPECT_EQ(s(bill("Mobile phone").method()), "Card");
    EXPECT_EQ(s(bill("Subscriptions").category()), "Subscriptions & leisure");
    EXPECT_EQ(s(bill("Water").method()), "Direct Debit");
    EXPECT_EQ(s(bill("Water").category()), "Household");
}

TEST(ExampleBills, RemainingBillsAreInDayOrderWhileThePlanKeepsListOrder)
{
    const ExampleMonth november(1);
    QStringList remaining;
    // The ids are joined into one string, so a wrong order, a missing bill or an extra one shows
    // up whole in a single failure.
    for (const ExampleBill &entry : november.remainingBills())
        remaining << entry.id;
    EXPECT_EQ(s(remaining.join(", ")),
              "Energy, Water, Broadband, Home insurance, Mobile phone, Energy · old balance, Subscriptions");
    // The walk follows the list: Subscriptions (25th) before the old balance (24th).
    EXPECT_EQ(s(november.plan().bills[7].id), "Subscriptions");
    // Once Energy takes November's balance below zero, no later bill brings it back up, so all
    // seven remaining bills are at risk. December's 130000 covers its 121000 of bills even before
    // income, so none is.
    for (const ExampleBill &entry : november.remainingBills())
        EXPECT_TRUE(november.isAtRisk(entry)) << s(entry.id);
    for (const ExampleBill &entry : ExampleMonth(2).remainingBills())
        EXPECT_FALSE(ExampleMonth(2).isAtRisk(entry)) << s(entry.id);
}

// The extra £10 for Broadband explains why December's total is 121000 against November's 120000.
// The second check goes by day: the moving cost is the bill on the 27th, and no other bill may
// take its place there.
TEST(ExampleBills, DecemberBroadbandCostsMoreAndTheMovingCostIsGone)
{
    const ExampleMonth december(2);
    EXPECT_EQ(inMonth(december, "Broadband").amount, 4000);
    for (const ExampleBill &entry : december.plan().bills)
        EXPECT_NE(entry.day, 27);
}

struct OverallCase {
    const char *name;
    const char *bill;
    // What is left of a debt paid in instalments, or empty for a bill such as Water that has no
    // end. Empty and zero mean different things, so the comparison keeps the optional.
    std::optional<Pence> october, november, december;
};

// Rows print by name in test listings.
void PrintTo(const OverallCase &row, std::ostream *out)
{
    *out << row.name;
}

class ExampleOveralls : public testing::TestWithParam<OverallCase> {};

// A paid instalment lowers the figure and an unpaid one doesn't. The old energy balance stays at
// 28000 in November, where its £40 is still to pay, and is 24000 in December, which is projected
// as if November's plan had been carried out.
TEST_P(ExampleOveralls, DropWithEachPaidMonth)
{
    const OverallCase &c = GetParam();
    // Indexed by month number, so a larger exampleMonthCount needs another column here and in the
    // other tables below that are indexed by month.
    const std::optional<Pence> expected[] = {c.october, c.november, c.december};
    for (int m = 0; m < exampleMonthCount; ++m) {
        const ExampleMonth month(m);
        EXPECT_EQ(month.overall(inMonth(month, c.bill)), expected[m]) << "month " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(Bills, ExampleOveralls,
                         testing::Values(OverallCase{"CouncilTax", "Council tax", 105000, 90000, 90000},
                                         OverallCase{"OldEnergyBalance", "Energy · old balance", 28000, 28000, 24000},
                                         OverallCase{"Water", "Water", std::nullopt, std::nullopt, std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ExampleLedger, StatusWordsByMonth)
{
    struct Row {
        const char *bill;
        const char *words[3];
    };
    // Energy and Broadband are both unpaid and at risk in November, yet their words differ:
    // Broadband asks for the payment to be checked instead of for funding. The words alone
    // therefore don't tell whether a bill is at risk.
    const Row rows[] = {
        {"Mortgage or rent", {"Paid", "Paid", "Upcoming"}},
        {"Council tax", {"Paid", "Paid", "Upcoming"}},
        {"Energy", {"Paid", "Funding needed", "Upcoming"}},
        {"Subscriptions", {"Paid", "Funding needed", "Upcoming"}},
        {"Broadband", {"Paid", "Check payment", "Upcoming"}},
    };
    for (const Row &row : rows) {
        for (int m = 0; m < exampleMonthCount; ++m) {
            const ExampleMonth month(m);
            EXPECT_EQ(s(exampleStatusText(month, inMonth(month, row.bill))), row.words[m]) << row.bill << " " << m;
        }
    }
    // November's broadband keeps the shortfall colours and help text.
    const ExampleMonth november(1);
    EXPECT_TRUE(november.isAtRisk(inMonth(november, "Broadband")));
    EXPECT_EQ(s(exampleStatusHelp(november, inMonth(november, "Broadband"))),
              "The projected balance falls below zero before this payment unless money is added.");
}

TEST(ExampleLedger, SectionsAndTotalsByMonth)
{
    struct Totals {
        const char *title;
        Pence due, paid, left;
        // Empty when no bill in the section is paid in instalments.
        std::optional<Pence> overall;
    };
    const std::vector<std::vector<Totals>> expected = {
        {{"Household", 115000, 115000, 0, 133000},
         {"Subscriptions & leisure", 5000, 5000, 0, std::nullopt},
         {"Other", 40000, 40000, 0, std::nullopt}},
        {{"Household", 115000, 90000, 25000, 118000}, {"Subscriptions & leisure", 5000, 0, 5000, std::nullopt}},
        {{"Household", 116000, 0, 116000, 114000}, {"Subscriptions & leisure", 5000, 0, 5000, std::nullopt}},
    };
    // Household holds both instalment bills, so the overall figure of the whole ledger equals that
    // section's: in October 105000 + 28000 = 133000. The other columns add up across sections,
    // such as 115000 + 5000 + 40000 = 160000 due.
    const Totals grand[] = {{"Total outgoings", 160000, 160000, 0, 133000},
                            {"Total outgoings", 120000, 90000, 30000, 118000},
                            {"Total outgoings", 121000, 0, 121000, 114000}};
    // The totals as the preview draws them: the ledger's own, over the rows
    // of each section and over all of them.
    for (int m = 0; m < exampleMonthCount; ++m) {
        const ExampleMonth month(m);
        // Kept in a named variable because ledgerTotals() is handed a pointer to its snapshot,
        // which has to stay alive for every call in this pass.
        const ExampleRecords records = exampleRecords(month);
        const auto sections = exampleSections(month, records);
        // The section count differs by month, three in October and two afterwards, so it must
        // match before expected[m][i] is read.
        ASSERT_EQ(sections.size(), expected[m].size()) << m;
        std::vector<PlanRow> allRows;
        for (size_t i = 0; i < sections.size(); ++i) {
            const LedgerTotals totals = ledgerTotals(sections[i].rows, {}, &records.snapshot, records.month);
            EXPECT_EQ(s(sections[i].name), expected[m][i].title);
            // value_or(0) lets a total without a value count as zero, so a section with nothing
            // paid passes either way.
            EXPECT_EQ(totals.due.value.value_or(0), expected[m][i].due);
            EXPECT_EQ(totals.recorded.value.value_or(0), expected[m][i].paid);
            EXPECT_EQ(totals.stillToPay.value.value_or(0), expected[m][i].left);
            // Compared without a fallback, so a section without instalments must give no value at
            // all, not a zero.
            EXPECT_EQ(totals.instalmentsLeft.value, expected[m][i].overall);
            allRows.insert(allRows.end(), sections[i].rows.begin(), sections[i].rows.end());
        }
        // The grand total is worked out afresh from the collected rows instead of by adding the
        // section totals, so it also shows that the sections together hold each amount once.
        const LedgerTotals all = ledgerTotals(allRows, {}, &records.snapshot, records.month);
        EXPECT_EQ(all.due.value.value_or(0), grand[m].due);
        EXPECT_EQ(all.recorded.value.value_or(0), grand[m].paid);
        EXPECT_EQ(all.stillToPay.value.value_or(0), grand[m].left);
        EXPECT_EQ(all.instalmentsLeft.value, grand[m].overall);
    }
    const auto october = exampleSections(ExampleMonth(0));
    EXPECT_EQ(s(october[0].count), "7 bills");
    EXPECT_EQ(s(october[2].count), "1 bill");
    EXPECT_EQ(s(october[0].help), "Bills grouped under Household, just as in your own planner.");
}

// The dash stands both for nothing paid yet and for a bill with no overall debt, whereas amounts
// that do apply are written out in full.
TEST(ExampleLedger, RowDescriptionNamesEveryCellAndADashForNothingPaid)
{
    const ExampleMonth november(1);
    EXPECT_EQ(s(exampleRowDescription(november, inMonth(november, "Energy"))),
              "Payment day 10, Energy, due £120.00, paid —, left this month £120.00, left to pay overall —, "
              "Funding needed");
}

// The remaining sum is £1,500 − £300 − £150 for each month paid since October. December has two
// such payments behind it: £900, or 6 × £150. October has one: £1,050, or 7 × £150. The last line
// follows the payment too, citing the saved balance date while unpaid and the matched statement
// once paid.
TEST(ExampleLedger, CouncilTaxStoryInDecemberCountsInstalmentsAndReservesThePayment)
{
    const ExampleMonth december(2);
    const auto lines = exampleExplanation(december, inMonth(december, "Council tax"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(s(lines[1].text), "Collection date · 5 December. £150.00 is still reserved for this bill.");
    EXPECT_EQ(s(lines[2].text), "Annual bill £1,500 · £300 paid before October. Remaining: £900.00 across 6 "
                                "instalments of £150. This month: £150.00 still to pay.");
    EXPECT_EQ(lines[3].kind, ExampleStoryLineKind::Evidence);
    EXPECT_EQ(s(lines[3].text), "Saved balance date: 1 December 2026");

    const ExampleMonth october(0);
    const auto paid = exampleExplanation(october, inMonth(october, "Council tax"));
    EXPECT_EQ(s(paid[1].text), "Payment recorded · 5 October. Already included in the bank balance above.");
    EXPECT_EQ(s(paid[2].text), "Annual bill £1,500 · £300 paid before October. Remaining: £1,050.00 across 7 "
                               "instalments of £150. This month: £0.00 still to pay.");
    EXPECT_EQ(s(paid[3].text), "Matched statement payment");
}

TEST(ExampleStory, DetailCardsFollowTheMonth)
{
    // With nothing left to pay in October the card still has one line, a message without an
    // amount. November lists its seven unpaid bills in day order, which puts the old balance, due
    // on the 24th, at index 5.
    const ExampleDetail bills = exampleDetail(example_keys::bills, ExampleMonth(0));
    ASSERT_EQ(bills.lines.size(), 1u);
    EXPECT_TRUE(bills.lines[0].trailing.isEmpty());
    const ExampleDetail november = exampleDetail(example_keys::bills, ExampleMonth(1));
    ASSERT_EQ(november.lines.size(), 7u);
    EXPECT_EQ(s(november.lines[5].text), "24 · Energy · old balance");
    EXPECT_EQ(s(november.lines[5].trailing), "£40.00");

    const ExampleDetail forecast = exampleDetail(example_keys::forecast, ExampleMonth(1));
    EXPECT_EQ(s(forecast.lines[0].text),
              "Opening balance £1,000.00 + £1,500 income − £1,200.00 planned bills = £1,300.00 at month end.");
    EXPECT_EQ(s(forecast.lines[1].text), "Bank balance £100.00 is the saved balance as at 6 November 2026. Recorded "
                                         "payments are already included; unpaid bills are kept back once.");
    EXPECT_EQ(exampleDetail(example_keys::attention, ExampleMonth(1)).lines.size(), 4u);
    EXPECT_EQ(exampleDetail(example_keys::attention, ExampleMonth(2)).lines.size(), 2u);
    EXPECT_TRUE(exampleDetail(example_keys::weeks, ExampleMonth(0)).weekly);
    // A key without a card of its own is no error: it gets the card with this title.
    EXPECT_EQ(s(exampleDetail(QStringLiteral("other"), ExampleMonth(0)).title), "Your week, at a glance");
}

} // namespace

namespace {

// The example's rows are the ledger's own, so their money cells look as the
// ledger paints them.
struct CellCase {
    const char *name;
    const char *column;
    bool atRisk;
    bool coral;
    // Depends on the column alone: 0.08 for Due, 0.14 for Paid and 0.22 for Left to pay, at risk
    // or not. Risk changes the colours, turning fill and text coral instead of green and ink,
    // except in Paid.
    double opacity;
};

// Must stay in the same namespace as CellCase, since GoogleTest finds it through the argument's
// type and would otherwise print the raw bytes.
void PrintTo(const CellCase &c, std::ostream *out) { *out << c.name; }

class ExampleAmountCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(ExampleAmountCells, WarnInDueAndLeftButNeverInPaid)
{
    const CellCase &c = GetParam();
    const MonthCellLook look = monthCellLook(QString::fromLatin1(c.column), c.atRisk);
    const PaletteColour fill = c.coral ? palette::coral : palette::green;
    const PaletteColour text = c.coral ? palette::coral : palette::ink;
    EXPECT_EQ(look.fill.red, fill.red);
    EXPECT_EQ(look.fill.green, fill.green);
    EXPECT_EQ(look.text.red, text.red);
    EXPECT_EQ(look.text.green, text.green);
    EXPECT_DOUBLE_EQ(look.fillOpacity, c.opacity);
}

INSTANTIATE_TEST_SUITE_P(Cells, ExampleAmountCells,
                         ::testing::Values(CellCase{"DueAtRisk", "Due", true, true, 0.08},
                                           CellCase{"DueSafe", "Due", false, false, 0.08},
                                           CellCase{"PaidAtRisk", "Paid", true, false, 0.14},
                                           CellCase{"PaidSafe", "Paid", false, false, 0.14},
                                           CellCase{"LeftAtRisk", "Left to pay", true, true, 0.22},
                                           CellCase{"LeftSafe", "Left to pay", false, false, 0.22}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
