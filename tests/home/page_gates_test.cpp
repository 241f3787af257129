/*
 * Checks which page the home window chooses for a given state of the data. Each table row goes
 * through both steps in turn: gateFacts reduces the snapshot, the primary account and two flags to
 * facts, and chooseHomePage turns those facts and the overview flag into a page. A row therefore
 * tests the two functions together, not either one alone.
 */
#include "page_gates.h"

#include "record_builders.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// ---- page gates ------------------------------------------------------------

struct GateCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold no spaces or
    // dashes.
    const char *name;
    // No value means nothing has been loaded yet, which differs from a loaded but empty snapshot.
    std::optional<Snapshot> snapshot;
    std::optional<Item> primary;
    bool manualStart;
    bool setupComplete;
    // Matters only once the planner would be shown; the last row sets it during setup and still
    // expects setup.
    bool showingOverview;
    HomePage expected;
};

void PrintTo(const GateCase &c, std::ostream *out) { *out << c.name; }

class PageChoice : public ::testing::TestWithParam<GateCase> {};

TEST_P(PageChoice, FollowsTheGatesInOrder)
{
    const GateCase &c = GetParam();
    const GateFacts facts = gateFacts(c.snapshot, c.primary, c.manualStart, c.setupComplete);
    EXPECT_EQ(chooseHomePage(facts, c.showingOverview), c.expected);
}

// An account that has a balance but does not fund bills, so its balance alone must not lead on
// from the welcome page.
Item savingsPot()
{
    Item pot = bankAccount(2, 50'000, QStringLiteral("2026-01-01"), std::nullopt);
    pot.funding_bill = 0;
    return pot;
}

// Transactions or a finished setup win first; then a manual start, a current bill, an income or a
// known balance of the bills account leads to setup; otherwise the welcome page stays. A balance
// of 0 is still a known balance: bankAccount(1, 0) expects setup where bankAccount(1) expects
// welcome.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageChoice,
    ::testing::Values(
        GateCase{"BeforeFirstRefreshShowsWelcome", std::nullopt, std::nullopt, false, false, false, HomePage::Welcome},
        GateCase{"BillsAccountWithoutBalanceStaysWelcome", snapshotWith({bankAccount(1)}), bankAccount(1), false,
                 false, false, HomePage::Welcome},
        GateCase{"BillsAccountWithBalanceNeedsSetup", snapshotWith({bankAccount(1, 0)}), bankAccount(1, 0), false,
                 false, false, HomePage::ManualSetup},
        GateCase{"SavingsPotBalanceDoesNotCount", snapshotWith({savingsPot()}), std::nullopt, false, false, false,
                 HomePage::Welcome},
        GateCase{"ManualStartShowsSetup", snapshotWith({}), std::nullopt, true, false, false, HomePage::ManualSetup},
        GateCase{"CurrentBillShowsSetup", snapshotWith({itemOf(QStringLiteral("bill"), 3)}), std::nullopt, false, false,
                 false, HomePage::ManualSetup},
        GateCase{"DeletedBillDoesNotCount", snapshotWith({deletedBill()}), std::nullopt, false, false, false,
                 HomePage::Welcome},
        GateCase{"IncomeShowsSetupEvenWithoutManualStart", snapshotWith({itemOf(QStringLiteral("income"), 3)}),
                 std::nullopt, false, false, false, HomePage::ManualSetup},
        GateCase{"TransactionsShowThePlanner",
                 snapshotWith({itemOf(QStringLiteral("bill"), 3)}, {transaction(QStringLiteral("2026-01-02"), -100)}),
                 std::nullopt, true, false, false, HomePage::Planner},
        GateCase{"SetupCompleteShowsThePlanner", snapshotWith({itemOf(QStringLiteral("bill"), 3)}), std::nullopt, true,
                 true, false, HomePage::Planner},
        GateCase{"SetupCompleteWithNothingStillPlanner", std::nullopt, std::nullopt, false, true, false,
                 HomePage::Planner},
        GateCase{"OverviewReplacesThePlanner", std::nullopt, std::nullopt, false, true, true, HomePage::Overview},
        GateCase{"OverviewNeverReplacesSetup", snapshotWith({}), std::nullopt, true, false, true,
                 HomePage::ManualSetup}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
