/*
 * Checks how plan rows of several months are summed into the funding needed before a later month.
 * Each month's plan is added together with the saved items, because a row has no paying account
 * itself and is matched to its item by id. The result keeps bills of the Bills account apart from
 * all bills, and marks itself incomplete when a row might belong to that account but cannot be
 * counted.
 */
#include "prior_funding.h"

#include "item_of.h"

#include <gtest/gtest.h>

namespace {

PlanRow row(qint64 id, const char *kind, std::optional<Pence> left)
{
    PlanRow result;
    result.id = id;
    result.kind = QString::fromLatin1(kind);
    result.left = left;
    return result;
}

// An account of nullopt makes a bill for which no paying account was recorded.
Item bill(qint64 id, std::optional<QString> paymentAccount)
{
    Item item = itemOf(QStringLiteral("bill"), id);
    item.payment_account = std::move(paymentAccount);
    return item;
}

MonthPlan planOf(std::vector<PlanRow> rows)
{
    MonthPlan plan;
    plan.rows = std::move(rows);
    return plan;
}

} // namespace

// Over both months, bills is 1000 + 1000 = 2000 and allBills is 1000 + 500 + 1000 = 2500, as row 2
// is paid from another bank. The goal of 99 enters no sum, and the income row needs no matching
// item.
TEST(PriorFunding, SumsLeftByPayingAccountAndKind)
{
    const std::vector<Item> items{bill(1, QStringLiteral("Bills account")), bill(2, QStringLiteral("Other bank"))};
    PriorFundingSum sum;
    sum.add(planOf({row(1, "bill", 1000), row(2, "bill", 500), row(3, "income", 2000), row(4, "goal", 99)}), items);
    sum.add(planOf({row(1, "bill", 1000)}), items);
    const PriorFunding result = sum.result();
    EXPECT_EQ(result.bills, 2000);
    EXPECT_EQ(result.allBills, 2500);
    EXPECT_EQ(result.income, 2000);
    EXPECT_FALSE(result.incomplete);
}

TEST(PriorFunding, BillsAccountRowWithoutLeftOrRecordOrAccountIsIncomplete)
{
    // Id 9 is left out on purpose, for the row whose record cannot be found.
    const std::vector<Item> items{bill(1, QStringLiteral("Bills account")), bill(2, std::nullopt),
                                  bill(3, QStringLiteral("Unknown")), bill(4, QStringLiteral("Other bank"))};
    const struct {
        const char *name;
        PlanRow row;
        bool incomplete;
    } cases[] = {
        {"no left", row(1, "bill", std::nullopt), true},
        {"record missing from the snapshot", row(9, "bill", 100), true},
        {"no paying account", row(2, "bill", 100), true},
        {"account Unknown", row(3, "bill", 100), true},
        {"another account without left", row(4, "bill", std::nullopt), false},
        {"income without left", row(5, "income", std::nullopt), false},
    };
    for (const auto &c : cases) {
        // A new sum for each case, so that one incomplete row cannot mark the next case.
        PriorFundingSum sum;
        sum.add(planOf({c.row}), items);
        EXPECT_EQ(sum.result().incomplete, c.incomplete) << c.name;
    }
}

TEST(PriorFunding, WithoutMonthsInBetweenIsZeroUpToSixtyAndUnknownBeyond)
{
    // The limit is inclusive: 60 months ahead still gives zero, 61 gives no bills figure. A month
    // in the past counts as zero too.
    for (int ahead : {-3, 0, 1, 60}) {
        const PriorFunding result = priorFundingWithoutMonths(ahead);
        EXPECT_EQ(result.bills, 0) << ahead;
        EXPECT_EQ(result.allBills, 0) << ahead;
    }
    const PriorFunding far = priorFundingWithoutMonths(61);
    EXPECT_EQ(far.bills, std::nullopt);
    EXPECT_EQ(far.allBills, std::nullopt);
    EXPECT_EQ(far.income, 0);
    EXPECT_FALSE(far.incomplete);
}

TEST(PriorFunding, OverflowMakesTheBillsSumsUnknown)
{
    PriorFundingSum sum;
    // The first row already holds the largest Pence value, so adding 1 cannot be represented. Both
    // bills sums must then be nullopt, not a wrapped number.
    sum.add(planOf({row(1, "bill", std::numeric_limits<Pence>::max()), row(1, "bill", 1)}), {});
    const PriorFunding result = sum.result();
    EXPECT_EQ(result.bills, std::nullopt);
    EXPECT_EQ(result.allBills, std::nullopt);
    EXPECT_TRUE(result.incomplete);
}
