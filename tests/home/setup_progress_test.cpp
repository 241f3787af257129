/*
 * Checks the rules for finishing first-time setup and the wording of its steps. A table of cases
 * feeds setupProgress with an optional bank account and three flags, and the later tests pass such
 * a result on to setupSteps, which turns it into the text and tick of each step. The last test
 * covers the blank record a new entry starts from.
 */
#include "setup_progress.h"

#include "record_builders.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

struct SetupCase {
    const char *name;
    std::optional<Item> primary;
    bool hasIncome;
    bool hasBills;
    bool noRegularIncome;
    bool bankDone;
    bool incomeDone;
    bool canFinish;
};

// GoogleTest finds this by argument lookup and prints the case name on failure; without it the
// struct would appear as raw bytes.
void PrintTo(const SetupCase &c, std::ostream *out) { *out << c.name; }

class SetupProgressCases : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupProgressCases, FinishNeedsBalanceWithDateBillsAndIncomeOrTick)
{
    const SetupCase &c = GetParam();
    const SetupProgress progress = setupProgress(c.primary, c.hasIncome, c.hasBills, c.noRegularIncome);
    EXPECT_EQ(progress.bankDone, c.bankDone);
    EXPECT_EQ(progress.incomeDone, c.incomeDone);
    EXPECT_EQ(progress.canFinish, c.canFinish);
}

const QString day = QStringLiteral("2026-01-31");

// Finishing takes all three parts. BalanceWithoutDate has income and bills, yet bankDone stays
// false and blocks it. The size or sign of the balance does not matter: 0 and -500 both pass once
// dated. IncomeButNoBill fails on the bill alone, even with the tick set.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupProgressCases,
    ::testing::Values(SetupCase{"FreshStart", std::nullopt, false, false, false, false, false, false},
                      SetupCase{"BalanceWithoutDate", bankAccount(1, 1000), true, true, false, false, true, false},
                      SetupCase{"ZeroBalanceWithDate", bankAccount(1, 0, day), true, true, false, true, true, true},
                      SetupCase{"NegativeBalanceWithDate", bankAccount(1, -500, day), true, true, false, true, true, true},
                      SetupCase{"NoIncomeUnticked", bankAccount(1, 10, day), false, true, false, true, false, false},
                      SetupCase{"NoIncomeTicked", bankAccount(1, 10, day), false, true, true, true, true, true},
                      SetupCase{"IncomeButNoBill", bankAccount(1, 10, day), true, false, true, true, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SetupSteps, DetailsFollowRecordsWhileTheTickOnlyMarksStepTwoDone)
{
    const auto fresh = setupSteps(setupProgress(std::nullopt, false, false, false));
    EXPECT_EQ(fresh[0].detail, QStringLiteral("Bank name and current balance"));
    EXPECT_FALSE(fresh[0].complete);
    EXPECT_EQ(setupStatusLine(false),
              QStringLiteral("Save your bank balance and at least one bill. Add regular income, or tick that you have none."));

    // Without income but with the tick, step two is complete while its detail still asks who pays,
    // because the wording depends on a saved income record.
    const auto ticked = setupSteps(setupProgress(bankAccount(1, 10, day), false, true, true));
    EXPECT_TRUE(ticked[1].complete);
    EXPECT_EQ(ticked[1].detail, QStringLiteral("Who pays you, and how much?"));
    EXPECT_EQ(ticked[0].detail, QStringLiteral("Bank balance saved"));
    EXPECT_EQ(ticked[2].detail, QStringLiteral("Bills saved · add more"));

    const auto withIncome = setupSteps(setupProgress(std::nullopt, true, false, false));
    EXPECT_EQ(withIncome[1].detail, QStringLiteral("Income saved · add more"));
}

TEST(NewSetupItem, IsAnUnsavedMonthlyRecordWithAnEmptyName)
{
    const Item bill = newSetupItem(QStringLiteral("bill"));
    EXPECT_FALSE(bill.id.has_value());
    EXPECT_EQ(bill.kind, QStringLiteral("bill"));
    // The name must be present but empty, which differs from absent; the assertion also guards the
    // dereference that follows.
    ASSERT_TRUE(bill.name.has_value());
    EXPECT_TRUE(bill.name->isEmpty());
    EXPECT_EQ(bill.active, true);
    EXPECT_EQ(bill.frequency, QStringLiteral("monthly"));
    EXPECT_FALSE(bill.amount.has_value());
    EXPECT_FALSE(bill.day.has_value());
}

} // namespace
