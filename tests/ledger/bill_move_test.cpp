/*
 * Covers the two halves of dragging a bill to a new place: the text payload that carries its id,
 * and the order that results from the drop. Payload cases go through billIdFromPayload(), order
 * cases through movedBillOrder() with one shared plan and snapshot. The lookup of a bill's record
 * by id is checked last.
 */
#include "bill_move.h"
#include "ledger_fixtures.h"

#include <gtest/gtest.h>

namespace {

struct PayloadCase {
    const char *name;
    QString text;
    std::optional<qint64> id;
};

class BillPayload : public testing::TestWithParam<PayloadCase> {};

// A sign is accepted but spaces, trailing text and non-ASCII digits are not. The largest qint64
// still parses, and one more gives no id rather than a wrapped number.
TEST_P(BillPayload, ReadsOnlyTheExactPrefixAndAWholeNumber)
{
    EXPECT_EQ(billIdFromPayload(GetParam().text), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    Ledger, BillPayload,
    testing::Values(PayloadCase{"plain", "money-bill:12", 12}, PayloadCase{"plusSign", "money-bill:+12", 12},
                    PayloadCase{"minusSign", "money-bill:-3", -3},
                    PayloadCase{"leadingSpace", "money-bill: 12", std::nullopt},
                    PayloadCase{"trailingSpace", "money-bill:12 ", std::nullopt},
                    PayloadCase{"trailingLetter", "money-bill:12a", std::nullopt},
                    PayloadCase{"noNumber", "money-bill:", std::nullopt},
                    PayloadCase{"signOnly", "money-bill:+", std::nullopt}, PayloadCase{"empty", "", std::nullopt},
                    PayloadCase{"wrongCase", "Money-Bill:12", std::nullopt},
                    PayloadCase{"otherText", "12", std::nullopt},
                    PayloadCase{"largest", "money-bill:9223372036854775807", 9223372036854775807LL},
                    PayloadCase{"overflow", "money-bill:9223372036854775808", std::nullopt},
                    PayloadCase{"arabicIndicDigits", QStringLiteral("money-bill:\u0661\u0662"), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BillPayload, RoundTripsAnId)
{
    EXPECT_EQ(billPayload(42), QStringLiteral("money-bill:42"));
    EXPECT_EQ(billIdFromPayload(billPayload(42)), 42);
}

// Bills 1 and 2 are Household, 3 Transport, 4 Finance; 8 is income.
struct Fixture {
    MonthPlan plan;
    Snapshot snapshot;
    Fixture()
    {
        // The rows are deliberately not in date order, so an empty stored order only comes out
        // right if the bills are sorted by their first date.
        plan.rows = {billRow(1, "Rent", {"2026-03-20"}), billRow(2, "Water", {"2026-03-05"}),
                     billRow(3, "Car Tax", {}), billRow(4, "Loan", {"2026-03-01"}),
                     planRow(8, "income", "Salary", {"2026-03-01"})};
        snapshot.items = {billRecord(1, "Rent", "Household"), billRecord(2, "Water", "Household"),
                          billRecord(3, "Car Tax", "Transport"), billRecord(4, "Loan", "Finance"),
                          record(8, "income", "Salary")};
    }
};

struct MoveCase {
    const char *name;
    QList<qint64> stored;
    qint64 dragged;
    QString category;
    // Unset stands for a drop on the category's heading instead of on another bill.
    std::optional<qint64> before;
    QList<qint64> expected;
};

class MoveOrder : public testing::TestWithParam<MoveCase> {};

// Take stored {3, 1, 3, 2, 3} with 3 dropped before 2: taking out every 3 leaves {1, 2}, putting
// it back gives {1, 3, 2}, and plan bill 4, absent from the stored order, is added at the end.
TEST_P(MoveOrder, PlacesTheDraggedBill)
{
    const Fixture f;
    const MoveCase &c = GetParam();
    EXPECT_EQ(movedBillOrder(c.stored, &f.plan, f.snapshot, c.dragged, c.category, c.before), c.expected);
}

// For a heading drop of 4 on Household, the date order {4, 2, 1, 3} loses 4, and 4 then goes in
// after 1, the last Household bill left, giving {2, 1, 4, 3}.
INSTANTIATE_TEST_SUITE_P(
    Ledger, MoveOrder,
    testing::Values(
        // By first date: 4 (1st), 2 (5th), 1 (20th), 3 (none); income never.
        MoveCase{"emptyOrderIsBuiltByDatesThenTheBillGoesBeforeItsTarget", {}, 3, "Finance", 2, {4, 3, 2, 1}},
        MoveCase{"headingDropGoesAfterTheCategorysLastBill", {}, 4, "Household", std::nullopt, {2, 1, 4, 3}},
        MoveCase{"categoryWithoutBillsGoesToTheEnd", {1, 2, 4}, 3, "Other", std::nullopt, {1, 2, 4, 3}},
        MoveCase{"duplicateIdsEndUpOnce", {3, 1, 3, 2, 3}, 3, "Household", 2, {1, 3, 2, 4}},
        MoveCase{"idsOutsideThePlanKeepTheirPlaces", {99, 2, 1}, 1, "Household", 2, {99, 1, 2, 4, 3}},
        MoveCase{"targetNotInTheOrderFallsBackToTheCategory", {}, 4, "Household", 77, {2, 1, 4, 3}},
        MoveCase{"categoryIsJudgedByTheRecordsBeforeTheMove", {}, 2, "Household", std::nullopt, {4, 1, 2, 3}}),
    [](const auto &info) { return std::string(info.param.name); });

// Id 8 is in the snapshot but is income, so it is refused just like the unknown id 50. A null
// snapshot also gives null.
TEST(BillRecord, FindsOnlyBills)
{
    const Fixture f;
    EXPECT_NE(billRecord(&f.snapshot, 1), nullptr);
    EXPECT_EQ(billRecord(&f.snapshot, 8), nullptr);
    EXPECT_EQ(billRecord(&f.snapshot, 50), nullptr);
    EXPECT_EQ(billRecord(nullptr, 1), nullptr);
}

} // namespace
