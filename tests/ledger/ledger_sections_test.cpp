/*
 * Checks how a month's plan rows become a ledger section: filtering the bills, sorting the rows,
 * grouping them by category, picking next month's rows and wording the empty state. filteredBills
 * and sortSectionRows are first tried alone through case tables, then ledgerSection is run on a
 * whole SectionInputs. Results are mostly compared as lists of ids, so both the choice of rows and
 * their order are checked. SectionInputs holds plain pointers, so the plans and snapshot must
 * outlive the call.
 */
#include "ledger_fixtures.h"
#include "ledger_sections.h"

#include <gtest/gtest.h>

namespace {

std::vector<qint64> ids(const std::vector<PlanRow> &rows)
{
    std::vector<qint64> result;
    for (const PlanRow &row : rows)
        result.push_back(row.id);
    return result;
}

// Two bills, one of them a subscription, one bill without a record and
// three income rows.
struct Household {
    MonthPlan plan;
    Snapshot snapshot;
    Household()
    {
        plan.month = QStringLiteral("2026-03");
        // Bills and income alternate so that a missing kind check shows up as stray ids. The bill
        // ids 1, 2, 3 already follow their dates, so sorting by date leaves them in this order.
        plan.rows = {billRow(1, QStringLiteral("Council Tax"), {QStringLiteral("2026-03-01")}),
                     planRow(10, QStringLiteral("income"), QStringLiteral("Salary")),
                     billRow(2, QStringLiteral("Netflix"), {QStringLiteral("2026-03-05")}),
                     planRow(11, QStringLiteral("income"), QStringLiteral("Pension")),
                     billRow(3, QStringLiteral("Orphan"), {QStringLiteral("2026-03-07")}),
                     planRow(12, QStringLiteral("income"), QStringLiteral("Rent in"))};
        // Bill 3 and incomes 11 and 12 are left out on purpose. The bill records carry no category
        // of their own.
        snapshot.items = {billRecord(1, QStringLiteral("Council Tax")), billRecord(2, QStringLiteral("Netflix")),
                          record(10, QStringLiteral("income"), QStringLiteral("Salary"))};
    }
};

struct FilterCase {
    const char *name;
    QString filter;
    // False passes a null snapshot, which leaves no records to consult: the subscriptions filter
    // then keeps nothing, while allBills still keeps 1, 2 and 3.
    bool withSnapshot;
    std::vector<qint64> expected;
};

class FilteredBills : public testing::TestWithParam<FilterCase> {};

// The checking rule passed in also accepts income, so the expected {3} proves that the kind is
// tested as well as the rule. Without that test 10, 11 and 12 would come through too.
TEST_P(FilteredBills, KeepsOnlyTheBillsOfTheFilter)
{
    const Household household;
    // The needs-checking rule is the shared money rules' own; here it picks bill 3.
    const NeedsChecking needsChecking = [](const PlanRow &row) { return row.id == 3 || row.kind == "income"; };
    const FilterCase &c = GetParam();
    EXPECT_EQ(ids(filteredBills(household.plan, c.filter, c.withSnapshot ? &household.snapshot : nullptr,
                                needsChecking)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Ledger, FilteredBills,
                         testing::Values(FilterCase{"allBillsKeepsEveryBillAndNoIncome", ledgerFilter::allBills, true, {1, 2, 3}},
                                         FilterCase{"subscriptionsNeedARecord", ledgerFilter::subscriptions, true, {2}},
                                         FilterCase{"subscriptionsWithoutSnapshotKeepNothing", ledgerFilter::subscriptions,
                                                    false, {}},
                                         FilterCase{"needsCheckingFollowsTheRuleForBillsOnly", ledgerFilter::needsChecking,
                                                    true, {3}},
                                         FilterCase{"allBillsWithoutSnapshot", ledgerFilter::allBills, false, {1, 2, 3}}),
                         [](const auto &info) { return std::string(info.param.name); });

struct SortCase {
    const char *name;
    std::vector<PlanRow> rows;
    // The user's own order applies to bills only; with false here the stored ids are ignored and
    // dates decide.
    bool billSection;
    LedgerOrder order;
    std::vector<qint64> expected;
};

class SectionOrder : public testing::TestWithParam<SortCase> {};

TEST_P(SectionOrder, SortsByOrderThenFirstDateThenName)
{
    // Sorting happens in place and the parameter is const, so the test works on a copy.
    std::vector<PlanRow> rows = GetParam().rows;
    sortSectionRows(rows, GetParam().billSection, GetParam().order);
    EXPECT_EQ(ids(rows), GetParam().expected);
}

// By date these sort as 3, 1, 2, 5, 4. Rows 3 and 1 share 3 March and are split by name ignoring
// case, as a case-sensitive compare would put "B second" first. Row 5 counts as the 20th, its
// first listed date, although the 2nd is earlier. Row 4 has no date and goes last.
const std::vector<PlanRow> datedRows{billRow(1, QStringLiteral("B second"), {QStringLiteral("2026-03-03")}),
                                     billRow(2, QStringLiteral("late"), {QStringLiteral("2026-03-10")}),
                                     billRow(3, QStringLiteral("a first"), {QStringLiteral("2026-03-03")}),
                                     billRow(4, QStringLiteral("undated"), {}),
                                     billRow(5, QStringLiteral("listed 20th then 2nd"),
                                             {QStringLiteral("2026-03-20"), QStringLiteral("2026-03-02")})};

// With the stored order {4, 2}, those two lead even though 4 is undated, and the rest follow by
// date as 3, 1, 5. In {5, 4, 5} the first 5 sets the place; using the last would put 4 in front.
// The mode name is matched exactly, so "my order" in lower case falls back to dates.
INSTANTIATE_TEST_SUITE_P(
    Ledger, SectionOrder,
    testing::Values(
        SortCase{"paymentDateByFirstListedDateThenCaseInsensitiveName", datedRows, true,
                 {QStringLiteral("Payment date"), {7, 3}}, {3, 1, 2, 5, 4}},
        SortCase{"myOrderPutsListedIdsFirstAndTheRestByDate", datedRows, true, {myOrder, {4, 2}}, {4, 2, 3, 1, 5}},
        SortCase{"myOrderUsesTheFirstOccurrenceOfAnId", datedRows, true, {myOrder, {5, 4, 5}}, {5, 4, 3, 1, 2}},
        SortCase{"myOrderWithoutAStoredOrderFollowsDates", datedRows, true, {myOrder, {}}, {3, 1, 2, 5, 4}},
        SortCase{"incomeKeepsDateOrderUnderMyOrder", datedRows, false, {myOrder, {4, 2}}, {3, 1, 2, 5, 4}},
        SortCase{"anyOtherModeIsDateOrder", datedRows, true, {QStringLiteral("my order"), {4}}, {3, 1, 2, 5, 4}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LedgerSection, GroupsBillsByCategoryAndLeavesRecordlessBillsOutOfGroupsButInTheTotal)
{
    const Household household;
    // The filter keeps its default, which must mean all bills: any narrowing would change the
    // total's title to "Filtered outgoings".
    SectionInputs inputs;
    inputs.plan = &household.plan;
    inputs.snapshot = &household.snapshot;
    const LedgerSection section = ledgerSection(QStringLiteral("bill"), inputs);
    EXPECT_EQ(ids(section.rows), (std::vector<qint64>{1, 2, 3}));
    // Asserted, not just expected, because the lines below index both groups.
    ASSERT_EQ(section.groups.size(), 2u);
    EXPECT_EQ(section.groups[0].title, QStringLiteral("Household"));
    EXPECT_EQ(ids(section.groups[0].rows), std::vector<qint64>{1});
    EXPECT_EQ(section.groups[1].title, QStringLiteral("Subscriptions & leisure"));
    EXPECT_EQ(section.groups[1].symbol, QStringLiteral("play.rectangle.fill"));
    EXPECT_EQ(section.totalTitle, QStringLiteral("Total outgoings"));
    EXPECT_TRUE(section.emptyMessage.isEmpty());
}

// Without dragging this household gives two groups. While a bill is dragged, the three categories
// with no bills are added as drop targets, giving five.
TEST(LedgerSection, ShowsTheEmptyCategoriesAfterTheListedOnesWhileABillIsDragged)
{
    const Household household;
    SectionInputs inputs;
    inputs.plan = &household.plan;
    inputs.snapshot = &household.snapshot;
    inputs.dragging = true;
    const LedgerSection section = ledgerSection(QStringLiteral("bill"), inputs);
    QStringList titles;
    for (const LedgerGroup &group : section.groups)
        titles.append(group.title);
    // The listed groups keep their places; the drop-only ones follow them.
    EXPECT_EQ(titles, (QStringList{"Household", "Subscriptions & leisure", "Transport", "Finance", "Other"}));
    EXPECT_TRUE(section.groups[2].rows.empty());
}

TEST(LedgerSection, TakesOnlyTheNextMonthRowsOfItsOwnRecords)
{
    const Household household;
    MonthPlan next;
    // Rows are matched by id against this month's section of the same kind. Bill 9 is not in this
    // month and is dropped, 2 goes to the bills and 10 to the income. Incomes 11 and 12 have no
    // row next month and add nothing.
    next.rows = {billRow(9, QStringLiteral("Not this month")), billRow(2, QStringLiteral("Netflix")),
                 planRow(10, QStringLiteral("income"), QStringLiteral("Salary"))};
    SectionInputs inputs;
    inputs.plan = &household.plan;
    inputs.snapshot = &household.snapshot;
    inputs.nextPlan = &next;
    EXPECT_EQ(ids(ledgerSection(QStringLiteral("bill"), inputs).nextRows), std::vector<qint64>{2});
    EXPECT_EQ(ids(ledgerSection(QStringLiteral("income"), inputs).nextRows), std::vector<qint64>{10});
}

struct EmptyCase {
    const char *name;
    QString kind;
    QString filter;
    QString message;
    QString total;
};

class EmptySection : public testing::TestWithParam<EmptyCase> {};

// The plan holds one ordinary bill that neither filter accepts and no income at all, so each case
// ends with an empty list for a different reason.
TEST_P(EmptySection, NamesWhyNothingIsListedAndTitlesTheTotal)
{
    MonthPlan plan;
    plan.month = QStringLiteral("2026-03");
    plan.rows = {billRow(1, QStringLiteral("Council Tax"))};
    Snapshot snapshot;
    snapshot.items = {billRecord(1, QStringLiteral("Council Tax"))};
    SectionInputs inputs;
    inputs.plan = &plan;
    inputs.snapshot = &snapshot;
    inputs.filter = GetParam().filter;
    // Rejects every row, so the needs-checking filter has nothing to show.
    inputs.needsChecking = [](const PlanRow &) { return false; };
    const LedgerSection section = ledgerSection(GetParam().kind, inputs);
    EXPECT_EQ(section.emptyMessage, GetParam().message);
    EXPECT_EQ(section.totalTitle, GetParam().total);
}

// The subscriptions filter has its own hint on how to mark a bill; the other cases share the
// general message. In the income case the filter is still set, yet the total reads "Total income",
// since filtering affects the title of bills only.
INSTANTIATE_TEST_SUITE_P(
    Ledger, EmptySection,
    testing::Values(EmptyCase{"noSubscriptions", "bill", ledgerFilter::subscriptions,
                              QStringLiteral("No bills marked as subscriptions yet. Open a bill\u2019s details to mark it."),
                              "Filtered outgoings"},
                    EmptyCase{"nothingToCheck", "bill", ledgerFilter::needsChecking, "No bills in this view.",
                              "Filtered outgoings"},
                    EmptyCase{"noIncome", "income", ledgerFilter::subscriptions, "No bills in this view.", "Total income"}),
    [](const auto &info) { return std::string(info.param.name); });

// The first letter of each word stays a capital and the rest are lowered, so "MONEY IN" becomes
// "Money In".
TEST(LedgerSection, CapitalisesTheIncomeTitle)
{
    EXPECT_EQ(capitalisedTitle(QStringLiteral("INCOME")), QStringLiteral("Income"));
    EXPECT_EQ(capitalisedTitle(QStringLiteral("MONEY IN")), QStringLiteral("Money In"));
}

} // namespace
