/*
 * Checks the functions that turn pence amounts, snapshots and month plans into the header's text,
 * icons, accents and panel ids. The tests build small inputs by hand and compare exact strings, so
 * a changed dash, sign or separator fails here. Other months are covered in two stages:
 * otherMonthValues picks the amounts, while otherMonthTiles formats amounts the tests supply
 * themselves, so a failure points to one stage. Tables of cases run through parameterised
 * fixtures, and no state passes from one test to the next.
 */
#include "header_figures.h"

#include "record_builders.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// The projection is filled by position: bills still to pay in pence, then the optional forecast,
// then the incomplete flag. The name becomes the test's suffix, so it must be unique within its
// table and hold only letters, digits or underscores.
struct ProjectionCase {
    const char *name;
    MonthEndProjection projection;
    QString billsValue;
    QString forecastValue;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the case.
void PrintTo(const ProjectionCase &c, std::ostream *out) { *out << c.name; }

class CurrentMonthTiles : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(CurrentMonthTiles, StarBothValuesOnlyWhenIncomplete)
{
    const ProjectionCase &c = GetParam();
    EXPECT_EQ(billsStillToPayTile(c.projection).value, c.billsValue);
    EXPECT_EQ(monthEndForecastTile(c.projection).value, c.forecastValue);
}

// The star depends on the flag alone: it follows a zero (£0.00*), a negative amount and even the
// dash that stands for no forecast. The minus goes before the pound sign, so -2,550 reads -£25.50.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentMonthTiles,
    ::testing::Values(ProjectionCase{"Complete", {12'345, 80'000, false}, QStringLiteral("£123.45"),
                                     QStringLiteral("£800.00")},
                      ProjectionCase{"Incomplete", {0, -2'550, true}, QStringLiteral("£0.00*"),
                                     QStringLiteral("-£25.50*")},
                      ProjectionCase{"NoAmount", {500, std::nullopt, false}, QStringLiteral("£5.00"),
                                     QStringLiteral("—")},
                      ProjectionCase{"NoAmountIncomplete", {500, std::nullopt, true}, QStringLiteral("£5.00*"),
                                     QStringLiteral("—*")}),
    [](const auto &info) { return std::string(info.param.name); });

// A plain TEST can share the name because the parameterised runs are registered as
// Cases/CurrentMonthTiles. The projections are value-initialised, so the panel ids must not depend
// on any amount.
TEST(CurrentMonthTiles, OpenTheirPanels)
{
    EXPECT_EQ(billsStillToPayTile({}).panelId, QStringLiteral("bill-insights"));
    EXPECT_EQ(monthEndForecastTile({}).panelId, QStringLiteral("month-funding"));
}

TEST(OtherMonthValues, PastMonthSumsItsTransactionsAndFutureUsesThePlan)
{
    Snapshot snapshot;
    // These dates sit on both sides of the month's end: 31 March counts and 1 April does not. If
    // April leaked in, money out would be 10,999 instead of 1,000.
    snapshot.transactions = {transaction(QStringLiteral("2026-03-31"), -1'000),
                             transaction(QStringLiteral("2026-03-02"), 4'000),
                             transaction(QStringLiteral("2026-04-01"), -9'999)};
    // The plan's totals differ from the transaction sums, so reading the wrong source shows up in
    // either half of the test.
    MonthPlan plan = planFor(QStringLiteral("2026-03"));
    plan.income.known = 300'000;
    plan.bills.known = 120'000;

    // A negative first argument selects the recorded transactions. They are split by sign, and
    // money out comes back as a positive amount: -1,000 becomes 1,000.
    const OtherMonthValues past = otherMonthValues(-1, QDate(2026, 3, 1), snapshot, plan);
    EXPECT_EQ(past.monthName, QStringLiteral("March"));
    EXPECT_EQ(past.moneyIn, 4'000);
    EXPECT_EQ(past.moneyOut, 1'000);

    // Only the sign of the first argument changes; the date, snapshot and plan stay the same. So
    // that argument, not the date, switches the source to the plan's known amounts.
    const OtherMonthValues future = otherMonthValues(1, QDate(2026, 3, 1), snapshot, plan);
    EXPECT_EQ(future.moneyIn, 300'000);
    EXPECT_EQ(future.moneyOut, 120'000);
}

TEST(OtherMonthTiles, PastMonthShowsRecordedCashAndNetChange)
{
    OtherMonthInsights insights;
    insights.coverageBalance = 150'000;
    insights.coverageDate = QStringLiteral("28 Feb 2026");
    // The two amounts are money in, then money out. Swapping them still compiles, but would turn
    // the net change of 1,000 - 4,000 = -3,000 into +£30.00. A past month needs no plan, hence the
    // nullopt.
    const MonthTiles tiles = otherMonthTiles(-1, {QStringLiteral("March"), 1'000, 4'000}, std::nullopt, insights);
    EXPECT_EQ(tiles.first.title, QStringLiteral("1 · March bills"));
    EXPECT_EQ(tiles.first.value, QStringLiteral("£40.00"));
    EXPECT_EQ(tiles.first.detail, QStringLiteral("Recorded cash out · March"));
    // This has to be an ASSERT, because the lines below dereference the optional and that is
    // undefined when it is empty.
    ASSERT_TRUE(tiles.second.has_value());
    EXPECT_EQ(tiles.second->value, QStringLiteral("£1,500.00"));
    EXPECT_EQ(tiles.second->detail, QStringLiteral("Statement balance · through 28 Feb 2026"));
    EXPECT_EQ(tiles.second->panelId, QStringLiteral("month-funding"));
    EXPECT_EQ(tiles.third.title, QStringLiteral("3 · Recorded net change"));
    EXPECT_EQ(tiles.third.value, QStringLiteral("-£30.00"));
    EXPECT_EQ(tiles.third.panelId, QStringLiteral("year"));
}

// The missing field is a count of bills, while depositBills is an amount in pence.
struct FutureCase {
    const char *name;
    qint64 missing;
    Pence depositBills;
    QString value;
    QString detail;
};

void PrintTo(const FutureCase &c, std::ostream *out) { *out << c.name; }

class FutureMonthTiles : public ::testing::TestWithParam<FutureCase> {};

// The total stays at 80,000 pence for every case, and the other banks' share is what remains after
// depositBills. The star goes on the value only; the detail line stays unmarked.
TEST_P(FutureMonthTiles, StarMissingBillsAndNeverShowNegativeOtherBanks)
{
    const FutureCase &c = GetParam();
    MonthPlan plan = planFor(QStringLiteral("2026-06"));
    plan.bills.missing = c.missing;
    OtherMonthInsights insights;
    insights.depositBills = c.depositBills;
    const MonthTiles tiles = otherMonthTiles(1, {QStringLiteral("June"), 0, 80'000}, plan, insights);
    EXPECT_EQ(tiles.first.value, c.value);
    EXPECT_EQ(tiles.first.detail, c.detail);
    EXPECT_EQ(tiles.first.panelId, QStringLiteral("bill-insights"));
    EXPECT_FALSE(tiles.second.has_value());
}

// With 50,000 in the bills account the rest is 80,000 - 50,000 = 30,000, shown as £300.00. With
// 95,000 the rest would be -15,000, so it is held at £0.00 while the bills account still shows its
// full £950.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, FutureMonthTiles,
    ::testing::Values(FutureCase{"NoneMissing", 0, 50'000, QStringLiteral("£800.00"),
                                 QStringLiteral("Bills account £500.00 · other banks £300.00")},
                      FutureCase{"OneMissing", 1, 50'000, QStringLiteral("£800.00*"),
                                 QStringLiteral("Bills account £500.00 · other banks £300.00")},
                      FutureCase{"BillsAccountAboveTotal", 0, 95'000, QStringLiteral("£800.00"),
                                 QStringLiteral("Bills account £950.00 · other banks £0.00")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OtherMonthTiles, FutureMonthEndForecastQuotesCarryIncomeAndBillsLeft)
{
    MonthPlan plan = planFor(QStringLiteral("2026-06"));
    plan.bills.left = 40'000;
    OtherMonthInsights insights;
    // The closing figure deliberately disagrees with the parts: 10,000 + 250,000 - 40,000 is
    // 220,000, yet the tile must show £1,234.00. The headline is therefore taken from allClosing,
    // and the detail only quotes the parts.
    insights.allClosing = 123'400;
    insights.allCarry = 10'000;
    insights.depositIncome = 250'000;
    const MonthTiles tiles = otherMonthTiles(1, {QStringLiteral("June"), 0, 0}, plan, insights);
    EXPECT_EQ(tiles.third.title, QStringLiteral("3 · Month-end forecast"));
    EXPECT_EQ(tiles.third.value, QStringLiteral("£1,234.00"));
    // The minus between the amounts is the typographic sign, not the hyphen used in negative
    // amounts such as -£30.00.
    EXPECT_EQ(tiles.third.detail, QStringLiteral("£100.00 + £2,500.00 − £400.00"));
    EXPECT_EQ(tiles.third.panelId, QStringLiteral("monthly-gap"));

    // Without a plan or insights, the closing figure, the carry and the bills left become dashes,
    // but income is still printed as £0.00.
    const MonthTiles noPlan = otherMonthTiles(1, {QStringLiteral("June"), 0, 0}, std::nullopt, {});
    EXPECT_EQ(noPlan.third.value, QStringLiteral("—"));
    EXPECT_EQ(noPlan.third.detail, QStringLiteral("— + £0.00 − —"));
}

TEST(HeaderTexts, TitleAndStatementCount)
{
    // December and the following January show that the year comes from the date passed in.
    EXPECT_EQ(headerTitle(QDate(2026, 12, 1)), QStringLiteral("Tallowmere · 2026"));
    EXPECT_EQ(headerTitle(QDate(2027, 1, 1)), QStringLiteral("Tallowmere · 2027"));
    // No snapshot and a snapshot without statements must give the same count of zero.
    EXPECT_EQ(statementsButtonTitle(std::nullopt), QStringLiteral("Statements (0)"));
    Snapshot snapshot;
    EXPECT_EQ(statementsButtonTitle(snapshot), QStringLiteral("Statements (0)"));
    snapshot.statements = std::vector<SavedStatement>(12);
    EXPECT_EQ(statementsButtonTitle(snapshot), QStringLiteral("Statements (12)"));
}

TEST(BackupBanner, FollowsTheBackupState)
{
    // With nothing running and no message there is no banner. The arguments are the running flag,
    // its text, the result message, the error flag and whether the saved file can be revealed; the
    // two trailing booleans are easily swapped.
    EXPECT_FALSE(backupBanner(false, QString(), QString(), false, false).visible);

    const BackupBannerView running =
        backupBanner(true, QStringLiteral("Creating your local records backup…"), QString(), false, false);
    EXPECT_TRUE(running.visible);
    EXPECT_EQ(running.icon, QStringLiteral("externaldrive"));
    EXPECT_EQ(running.text, QStringLiteral("Creating your local records backup…"));
    EXPECT_FALSE(running.showReveal);
    EXPECT_FALSE(running.showDismiss);

    // A failure can be dismissed but offers nothing to reveal, whereas the running banner above
    // offers neither button.
    const BackupBannerView failed =
        backupBanner(false, QString(), QStringLiteral("The backup service did not return a saved file."), true, false);
    EXPECT_TRUE(failed.isError);
    EXPECT_EQ(failed.icon, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_FALSE(failed.showReveal);
    EXPECT_TRUE(failed.showDismiss);

    const BackupBannerView saved =
        backupBanner(false, QString(), QStringLiteral("Local backup saved and verified · 10:42"), false, true);
    EXPECT_FALSE(saved.isError);
    EXPECT_EQ(saved.icon, QStringLiteral("checkmark.circle.fill"));
    EXPECT_TRUE(saved.showReveal);
}

} // namespace

namespace {

struct SummaryCase {
    const char *name;
    QString title;
    QString symbol;
    PaletteColour accent;
};

void PrintTo(const SummaryCase &c, std::ostream *out) { *out << c.name; }

// These accents are spelled out as numbers, so a change to the colours the lookup returns fails
// the test. The comparison is exact, with no rounding tolerance.
constexpr PaletteColour billsBlue{0.26, 0.36, 0.57, 1.0};
constexpr PaletteColour incomeGreen{0.15, 0.42, 0.34, 1.0};
constexpr PaletteColour otherPurple{0.48, 0.35, 0.55, 1.0};

class TileSummary : public ::testing::TestWithParam<SummaryCase> {};

// The title is first cut down to its key, and both lookups then work on that key. A title without
// a separator is its own key, and with several separators the text after the last one counts.
TEST_P(TileSummary, IconAndAccentFollowTheWordsAfterTheNumber)
{
    const SummaryCase &c = GetParam();
    const QString key = summaryKey(c.title);
    EXPECT_EQ(summarySymbol(key), c.symbol);
    const PaletteColour accent = summaryAccent(key);
    EXPECT_EQ(accent.red, c.accent.red);
    EXPECT_EQ(accent.green, c.accent.green);
    EXPECT_EQ(accent.blue, c.accent.blue);
}

// A key such as "March bills" that has no entry of its own still gets a card icon and the purple
// accent, so new titles never end up blank.
INSTANTIATE_TEST_SUITE_P(
    Titles, TileSummary,
    ::testing::Values(
        SummaryCase{"BillsStillToPay", QStringLiteral("1 · Bills still to pay"), QStringLiteral("clock.fill"), billsBlue},
        SummaryCase{"BillsAccountBalance", QStringLiteral("2 · Bills account balance"),
                    QStringLiteral("building.columns.fill"), otherPurple},
        SummaryCase{"MonthEndForecast", QStringLiteral("3 · Month-end forecast"), QStringLiteral("creditcard.fill"),
                    otherPurple},
        SummaryCase{"PastMonthBills", QStringLiteral("1 · March bills"), QStringLiteral("creditcard.fill"), otherPurple},
        SummaryCase{"BareKeyIsItsOwnKey", QStringLiteral("Bills due"), QStringLiteral("calendar"), billsBlue},
        // The icon lookup matches whole keys only; the coral accent also
        // takes a key that merely contains its words.
        SummaryCase{"ContainingBillsDue", QStringLiteral("Bills due soon"), QStringLiteral("creditcard.fill"),
                    otherPurple},
        SummaryCase{"ContainingAddToCover", QStringLiteral("4 · Add to cover bills now"),
                    QStringLiteral("creditcard.fill"), palette::coral},
        SummaryCase{"AddToCover", QStringLiteral("Add to cover bills"), QStringLiteral("exclamationmark.triangle.fill"),
                    palette::coral},
        SummaryCase{"ExpectedIncome", QStringLiteral("Expected income"), QStringLiteral("tray.and.arrow.down.fill"),
                    incomeGreen},
        SummaryCase{"ExtraIncomeNeeded", QStringLiteral("Extra income needed"),
                    QStringLiteral("plus.forwardslash.minus"), palette::coral},
        SummaryCase{"LeftAfterBills", QStringLiteral("Left after bills"), QStringLiteral("leaf.fill"), palette::coral},
        SummaryCase{"LastSeparatorWins", QStringLiteral("1 · A · Expected income"),
                    QStringLiteral("tray.and.arrow.down.fill"), incomeGreen}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
