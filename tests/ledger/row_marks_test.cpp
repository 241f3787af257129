/*
 * Checks the marks and texts that describe a single ledger row: symbol and accent colour, due
 * label, next-date mark, status chip, subtitle and the accessible name that reads the row aloud.
 * Most are case tables over pure functions, with the current day passed in so that results do not
 * depend on the clock. Functions that need more than the row also take its record, or the snapshot
 * to find it in, and the cases cover a row that has none.
 */
#include "ledger_fixtures.h"
#include "row_marks.h"

#include <gtest/gtest.h>

namespace {

struct SymbolCase {
    const char *name;
    QString bill;
    QString symbol;
};

class BillSymbol : public testing::TestWithParam<SymbolCase> {};

// Matching ignores case and looks inside words, so "Credit Card" gets the car and "Parent Loan"
// the house from "rent". "Car Rental" holds both words and the car wins, so reordering the groups
// can change symbols. A name without a known word, such as "Council Tax", falls back to the card.
TEST_P(BillSymbol, ComesFromTheFirstWordGroupFoundInTheName)
{
    EXPECT_EQ(billSymbol(GetParam().bill), GetParam().symbol);
}

INSTANTIATE_TEST_SUITE_P(Ledger, BillSymbol,
                         testing::Values(SymbolCase{"gas", "Mains Gas", "bolt.fill"},
                                         SymbolCase{"energy", "ENERGY Supply", "bolt.fill"},
                                         SymbolCase{"water", "Water Rates", "drop.fill"},
                                         SymbolCase{"carTax", "Car Tax", "car.fill"},
                                         SymbolCase{"dvla", "DVLA", "car.fill"},
                                         SymbolCase{"cardContainsCar", "Credit Card", "car.fill"},
                                         SymbolCase{"parentContainsRent", "Parent Loan", "house.fill"},
                                         SymbolCase{"carBeforeRent", "Car Rental", "car.fill"},
                                         SymbolCase{"netflix", "Netflix", "play.fill"},
                                         SymbolCase{"zzoom", "zzoom broadband", "wifi"},
                                         SymbolCase{"noWord", "Council Tax", "creditcard.fill"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A row's accent as the ledger draws it: the colour of the symbol its name
// chose.
TEST(BillAccent, FollowsTheSymbol)
{
    const PaletteColour purple{0.48, 0.34, 0.58, 1.0};
    // Compares the colours exactly and leaves alpha out.
    const auto same = [](const PaletteColour &a, const PaletteColour &b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    };
    // Goes from name to symbol to colour, so two names with different symbols can still share an
    // accent, as Netflix and zzoom broadband do.
    const auto accent = [](const char *name) { return symbolAccent(billSymbol(QString::fromUtf8(name))); };
    EXPECT_TRUE(same(accent("Netflix"), purple));
    EXPECT_TRUE(same(accent("zzoom broadband"), purple));
    EXPECT_TRUE(same(accent("Council Tax"), palette::green));
    EXPECT_TRUE(same(accent("Rent"), palette::green));
    EXPECT_TRUE(same(accent("Water"), PaletteColour{0.2, 0.43, 0.65, 1.0}));
}

struct DueCase {
    const char *name;
    QStringList dates;
    QString label;
    std::optional<int> day;
};

class DueText : public testing::TestWithParam<DueCase> {};

// The first listed date is used even when a later entry is earlier: the 20th then the 2nd gives
// "20 March +1" and day 20. A malformed date is shown unchanged with day 0, whereas no date at all
// gives no day.
TEST_P(DueText, NamesTheFirstDateAndHowManyFollow)
{
    const PlanRow row = billRow(1, QStringLiteral("Bill"), GetParam().dates);
    EXPECT_EQ(dueLabel(row), GetParam().label);
    EXPECT_EQ(firstDay(row), GetParam().day);
}

INSTANTIATE_TEST_SUITE_P(
    Ledger, DueText,
    testing::Values(DueCase{"noDates", {}, "Date not set", std::nullopt},
                    DueCase{"oneDate", {"2026-03-05"}, "5 March", 5},
                    DueCase{"twoDates", {"2026-03-05", "2026-03-19"}, "5 March +1", 5},
                    DueCase{"threeDates", {"2026-03-05", "2026-03-12", "2026-03-19"}, "5 March +2", 5},
                    DueCase{"firstListedNotEarliest", {"2026-03-20", "2026-03-02"}, "20 March +1", 20},
                    DueCase{"malformedIsShownAsItIs", {"2026-03-x5"}, "2026-03-x5", 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The current month is March 2026; today is the 5th unless a case says.
struct NextDueCase {
    const char *name;
    std::vector<PlanRow> rows;
    // Id of the row whose mark is asked for; the other rows are there to compete with it.
    qint64 asked;
    // 0 for the current month, negative for a past one and positive for a future one; marks appear
    // only at 0.
    int relation;
    std::optional<QString> expected;
    QDate today = QDate(2026, 3, 5);
};

// Changes only the amount left, which is what decides whether a bill counts as unpaid: 0 is paid,
// nullopt is still unpaid.
PlanRow unpaidBill(qint64 id, const QStringList &dates, std::optional<Pence> left = 1000)
{
    PlanRow row = billRow(id, QStringLiteral("Bill %1").arg(id), dates);
    row.left = left;
    return row;
}

class NextDue : public testing::TestWithParam<NextDueCase> {};

// The answer is the asked row's own date when that date is the earliest unpaid one in its category
// from today on, and nullopt otherwise. Today itself counts, so a bill due on the 5th is marked on
// the 5th.
TEST_P(NextDue, MarksTheNextUnpaidDateOfTheCategory)
{
    const NextDueCase &c = GetParam();
    MonthPlan plan;
    plan.month = QStringLiteral("2026-03");
    plan.rows = c.rows;
    Snapshot snapshot;
    // Bills 1 to 4 share a category and 5 has another, so a case picks rivals by id. An id outside
    // 1 to 5, such as 9, has no record and so no category to be judged in.
    for (qint64 id : {1, 2, 3, 4})
        snapshot.items.push_back(billRecord(id, QStringLiteral("Bill %1").arg(id), QStringLiteral("Household")));
    snapshot.items.push_back(billRecord(5, QStringLiteral("Bill 5"), QStringLiteral("Transport")));
    const auto row = std::find_if(c.rows.cbegin(), c.rows.cend(), [&](const PlanRow &r) { return r.id == c.asked; });
    // Must stop the test here, as the end iterator cannot be dereferenced below.
    ASSERT_NE(row, c.rows.cend());
    EXPECT_EQ(nextCategoryDate(*row, &plan, &snapshot, c.today, c.relation), c.expected);
}

// In the weekly case today is the 10th: the 2nd and 9th have passed, so the 16th is next and comes
// before bill 2 on the 20th. Two bills on the same day both get the mark. The income case uses id
// 1, which does have a bill record, so it is the row's kind that rules it out.
INSTANTIATE_TEST_SUITE_P(
    Ledger, NextDue,
    testing::Values(
        NextDueCase{"laterBillOfTheCategory", {unpaidBill(1, {"2026-03-03"}), unpaidBill(2, {"2026-03-09"})}, 2, 0,
                    QStringLiteral("2026-03-09")},
        NextDueCase{"passedBillIsNotMarked", {unpaidBill(1, {"2026-03-03"}), unpaidBill(2, {"2026-03-09"})}, 1, 0,
                    std::nullopt},
        NextDueCase{"paidBillLeavesNoMark", {unpaidBill(1, {"2026-03-03"}), unpaidBill(2, {"2026-03-09"}, 0)}, 2, 0,
                    std::nullopt},
        NextDueCase{"dueTodayIsNext", {unpaidBill(1, {"2026-03-05"}), unpaidBill(2, {"2026-03-09"})}, 1, 0,
                    QStringLiteral("2026-03-05")},
        NextDueCase{"absentLeftCountsAsUnpaid", {unpaidBill(1, {"2026-03-07"}, std::nullopt)}, 1, 0,
                    QStringLiteral("2026-03-07")},
        NextDueCase{"weeklyBillHoldsItsNextDate",
                    {unpaidBill(1, {"2026-03-02", "2026-03-09", "2026-03-16", "2026-03-23"}), unpaidBill(2, {"2026-03-20"})},
                    1, 0, QStringLiteral("2026-03-16"), QDate(2026, 3, 10)},
        NextDueCase{"twoBillsOnTheSameDayAreBothMarked", {unpaidBill(1, {"2026-03-08"}), unpaidBill(2, {"2026-03-08"})},
                    2, 0, QStringLiteral("2026-03-08")},
        NextDueCase{"otherCategoryIsJudgedOnItsOwn", {unpaidBill(1, {"2026-03-06"}), unpaidBill(5, {"2026-03-20"})}, 5, 0,
                    QStringLiteral("2026-03-20")},
        NextDueCase{"pastMonthHasNoMarks", {unpaidBill(1, {"2026-03-06"})}, 1, -1, std::nullopt},
        NextDueCase{"futureMonthHasNoMarks", {unpaidBill(1, {"2026-03-06"})}, 1, 1, std::nullopt},
        NextDueCase{"billWithoutRecordHasNoMark", {unpaidBill(9, {"2026-03-06"})}, 9, 0, std::nullopt},
        NextDueCase{"incomeHasNoMark",
                    {planRow(1, QStringLiteral("income"), QStringLiteral("Salary"), {"2026-03-06"})}, 1, 0,
                    std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

struct ChipCase {
    const char *name;
    PlanRow row;
    // When true, the row's id is entered in the shortfalls with an amount; the chip shows only
    // that there is one, not how much.
    bool shortfall;
    QString text;
    StatusGroup group;
    bool tick;
};

class StatusChipCell : public testing::TestWithParam<ChipCase> {};

TEST_P(StatusChipCell, ShowsTheStatusInItsGroup)
{
    Snapshot snapshot;
    // Today is the 10th in both the snapshot and the argument, which makes bills of the 5th
    // overdue and rows of the 20th still to come.
    snapshot.today = QStringLiteral("2026-03-10");
    snapshot.items = {billRecord(1, QStringLiteral("Bill"))};
    Shortfalls shortfalls;
    if (GetParam().shortfall)
        shortfalls.insert(GetParam().row.id, 1234);
    const StatusChip chip = statusChip(GetParam().row, &snapshot, shortfalls, QDate(2026, 3, 10));
    EXPECT_EQ(chip.text, GetParam().text);
    EXPECT_EQ(chip.group, GetParam().group);
    EXPECT_EQ(chip.tick, GetParam().tick);
}

// The order of the checks shows where two could apply. A shortfall beats Paid and also removes the
// tick. A row with 0 planned, 0 paid and 0 left reads "No payment due", not Paid. The tick belongs
// to paid bills alone: received income is settled without one. An unpaid bill past its date asks
// for a statement, and one without a date says so.
INSTANTIATE_TEST_SUITE_P(
    Ledger, StatusChipCell,
    testing::Values(
        ChipCase{"paidBill", planRow(1, "bill", "Bill", {"2026-03-05"}, 1000, 1000, 0), false, "Paid",
                 StatusGroup::Settled, true},
        ChipCase{"shortfallWinsOverPaid", planRow(1, "bill", "Bill", {"2026-03-05"}, 1000, 1000, 0), true,
                 "Insufficient funds", StatusGroup::Shortfall, false},
        ChipCase{"receivedIncomeHasNoTick", planRow(2, "income", "Salary", {"2026-03-05"}, 1000, 1000, 0), false,
                 "Received", StatusGroup::Settled, false},
        ChipCase{"nothingDue", planRow(1, "bill", "Bill", {"2026-03-05"}, 0, 0, 0), false, "No payment due",
                 StatusGroup::Settled, false},
        ChipCase{"partPaid", planRow(1, "bill", "Bill", {"2026-03-05"}, 1000, 400, 600), false, "Part paid",
                 StatusGroup::Other, false},
        ChipCase{"upcoming", planRow(1, "bill", "Bill", {"2026-03-20"}, 1000, 0, 1000), false, "Upcoming",
                 StatusGroup::Waiting, false},
        ChipCase{"expectedIncome", planRow(2, "income", "Salary", {"2026-03-20"}, 1000, 0, 1000), false, "Expected",
                 StatusGroup::Waiting, false},
        ChipCase{"overdueNeedsAStatement", planRow(1, "bill", "Bill", {"2026-03-05"}, 1000, 0, 1000), false,
                 "Needs statement", StatusGroup::Other, false},
        ChipCase{"needsDate", planRow(1, "bill", "Bill", {}, 1000, 0, 1000), false, "Needs date", StatusGroup::Other,
                 false}),
    [](const auto &info) { return std::string(info.param.name); });

// Only the note of the asked month is read, so February's is left out. The missing planned amount
// becomes a dash and 250 pence becomes £2.50. Without a record the overall amount is a dash too
// and "Account not set" takes the note's place; without a shortfall the closing sentence is
// dropped.
TEST(RowAccessibleName, ReadsEveryFigureTheNoteAndTheShortfall)
{
    PlanRow row = planRow(1, "bill", "Water", {"2026-03-05", "2026-03-19"}, std::nullopt, 500, 1500);
    Item item = billRecord(1, QStringLiteral("Water"));
    item.monthly_payment_notes = QMap<QString, QString>{{"2026-03", "Paid by Sam"}, {"2026-02", "Old note"}};
    item.payment_progress = BillProgress{};
    item.payment_progress->remaining = 12000;
    EXPECT_EQ(rowAccessibleName(row, &item, "2026-03", "Part paid", 250),
              QStringLiteral("Show details for Water, due 5 March +1, planned \u2014, paid £5.00, left this month "
                             "£15.00, left to pay overall £120.00, Part paid, Paid by Sam. Insufficient funds, "
                             "projected shortfall £2.50"));
    EXPECT_EQ(rowAccessibleName(row, nullptr, "2026-03", "Needs checking", std::nullopt),
              QStringLiteral("Show details for Water, due 5 March +1, planned \u2014, paid £5.00, left this month "
                             "£15.00, left to pay overall \u2014, Needs checking, Account not set"));
}

// The note is looked up by month: March has none and falls back to the account, while February
// shows its own. A null record is not quiet, so a missing account keeps its normal emphasis.
TEST(RowSubtitle, ShowsTheMonthsNoteElseTheAccountAndQuietOnlyForTheBillsAccount)
{
    Item item = billRecord(1, QStringLiteral("Gym"));
    item.payment_account = QStringLiteral("Other bank");
    item.monthly_payment_notes = QMap<QString, QString>{{"2026-02", "February only"}};
    EXPECT_EQ(rowSubtitle(&item, "2026-03"), QStringLiteral("Other bank"));
    EXPECT_EQ(rowSubtitle(&item, "2026-02"), QStringLiteral("February only"));
    EXPECT_FALSE(quietSubtitle(&item));
    EXPECT_FALSE(quietSubtitle(nullptr));
    item.payment_account = QStringLiteral("Bills account");
    EXPECT_TRUE(quietSubtitle(&item));
}

} // namespace
