/*
 * Checks the rules behind the home screen without building a window: stored preferences, the
 * folder for the statement dialog, month arithmetic, which page to show and finding a record by
 * id. The preference tests write through one QSettings and read through another on the same file,
 * so a value really has to pass through text. Most of the rest are tables of named cases, where a
 * row's name becomes part of the test's name. The page tests run in two steps, first turning a
 * snapshot and flags into facts, then choosing a page from them.
 */
#include "home_state.h"

#include "home_fixtures.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ---- stored preferences ----------------------------------------------------

class HomePreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Both halves of a reload test must use this one path; the folder is new for each test, so no
    // value carries over from another.
    QString path() const { return dir.filePath(QStringLiteral("prefs.ini")); }
};

TEST_F(HomePreferencesTest, FreshStoreGivesTheDefaults)
{
    // No file exists at this path yet, so the values below come from HomePreferences itself and
    // not from disk.
    QSettings settings(path(), QSettings::IniFormat);
    HomePreferences prefs(settings);
    EXPECT_FALSE(prefs.ledgerDetailed());
    EXPECT_EQ(prefs.billSortMode(), QStringLiteral("Payment date"));
    EXPECT_FALSE(prefs.noRegularIncome());
    EXPECT_FALSE(prefs.setupComplete());
    EXPECT_TRUE(prefs.billDisplayOrder().isEmpty());
}

// The INI backend gives every scalar back as text: a written value must read
// back as what was written after a fresh load from disk.
TEST_F(HomePreferencesTest, ValuesSurviveAReloadFromDisk)
{
    {
        // The inner scope matters: destroying this QSettings writes its pending changes to the
        // file before the second one is opened.
        QSettings settings(path(), QSettings::IniFormat);
        HomePreferences prefs(settings);
        prefs.setLedgerDetailed(true);
        prefs.setBillSortMode(QStringLiteral("My order"));
        prefs.setNoRegularIncome(true);
        prefs.setSetupComplete(true);
        prefs.setBillDisplayOrder({12, 3, 40});
    }
    QSettings settings(path(), QSettings::IniFormat);
    HomePreferences prefs(settings);
    EXPECT_TRUE(prefs.ledgerDetailed());
    EXPECT_EQ(prefs.billSortMode(), QStringLiteral("My order"));
    EXPECT_TRUE(prefs.noRegularIncome());
    EXPECT_TRUE(prefs.setupComplete());
    EXPECT_EQ(prefs.billDisplayOrder(), (QList<qint64>{12, 3, 40}));
}

TEST_F(HomePreferencesTest, OneElementOrderSurvivesAReload)
{
    {
        // An INI list with one text element has no comma to mark it as a list and can read back as
        // a plain string. The order must still come back as {7}, not as empty.
        QSettings settings(path(), QSettings::IniFormat);
        HomePreferences(settings).setBillDisplayOrder({7});
    }
    QSettings settings(path(), QSettings::IniFormat);
    EXPECT_EQ(HomePreferences(settings).billDisplayOrder(), (QList<qint64>{7}));
}

// ---- where the statement dialog opens ---------------------------------------

TEST(StatementDialogFolder, OpensWhereStatementsWereLastChosenWhileThatFolderExists)
{
    QTemporaryDir dir;
    // This is only a path so far. The folder is made further down, after the cases that need it to
    // be missing.
    const QString last = dir.filePath(QStringLiteral("Statements"));
    const QString home = dir.path();
    struct Case {
        const char *name;
        QString last;
        QString expected;
    };
    // Both rows must run before mkpath() below, or the missing folder would exist and the second
    // row would fail.
    const Case cases[] = {
        {"NothingChosenYet", QString(), home},
        {"LastFolderMissing", last, home},
    };
    for (const Case &c : cases)
        EXPECT_EQ(statementDialogFolder(c.last, home), c.expected) << c.name;
    ASSERT_TRUE(QDir().mkpath(last));
    EXPECT_EQ(statementDialogFolder(last, home), last);
    // A file where the folder was is no place to open a dialog.
    const QString file = dir.filePath(QStringLiteral("file.csv"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement.
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(statementDialogFolder(file, home), home);
}

TEST(StatementDialogFolder, RemembersTheFirstLocalFilesFolder)
{
    // The web address is passed over, the first local file decides, and the later one in /other
    // has no say. With no local file at all the result is empty.
    EXPECT_EQ(chosenStatementFolder({QUrl(QStringLiteral("https://example.com/a.pdf")),
                                     QUrl::fromLocalFile(QStringLiteral("/data/bank/march.pdf")),
                                     QUrl::fromLocalFile(QStringLiteral("/other/april.pdf"))}),
              QStringLiteral("/data/bank"));
    EXPECT_EQ(chosenStatementFolder({QUrl(QStringLiteral("https://example.com/a.pdf"))}), QString());
}

struct OrderCase {
    const char *name;
    // The raw value as a settings backend might return it: absent, a list of numbers, a list of
    // text or a single string.
    QVariant stored;
    QList<qint64> expected;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in place of
// its raw bytes.
void PrintTo(const OrderCase &c, std::ostream *out) { *out << c.name; }

class BillDisplayOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(BillDisplayOrder, StartsEmptyUnlessEveryElementIsAWholeNumber)
{
    EXPECT_EQ(billDisplayOrderFrom(GetParam().stored), GetParam().expected);
}

// One bad element empties the whole list: {1, "rent", 3} gives {} and not {1, 3}. Text digits
// count, with a minus sign too, but a leading blank or a fraction does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BillDisplayOrder,
    ::testing::Values(
        OrderCase{"Absent", QVariant(), {}},
        OrderCase{"Integers", QVariantList{5, qlonglong(2), 9}, {5, 2, 9}},
        OrderCase{"TextDigitsFromIni", QStringList{QStringLiteral("4"), QStringLiteral("-1")}, {4, -1}},
        OrderCase{"MixtureOfNumbersAndText", QVariantList{1, QStringLiteral("rent"), 3}, {}},
        OrderCase{"DecimalElement", QVariantList{1, 2.5}, {}},
        OrderCase{"BlankPaddedDigits", QStringList{QStringLiteral(" 4")}, {}},
        OrderCase{"NotAList", QStringLiteral("rent"), {}},
        OrderCase{"EmptyList", QVariantList{}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- month helpers ---------------------------------------------------------

struct PlanMonthCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *name;
    QString text;
    QDate expected; // invalid: falls back to the Store's month
};

void PrintTo(const PlanMonthCase &c, std::ostream *out) { *out << c.name; }

class PlanMonth : public ::testing::TestWithParam<PlanMonthCase> {};

TEST_P(PlanMonth, ReadsExactlyTwoNumbersElseFallsBackToTheStoreMonth)
{
    // No row's text mentions July 2031, so a fallback can't be mistaken for a month that was read
    // from the text.
    const QDate storeMonth(2031, 7, 1);
    const QDate expected = GetParam().expected.isValid() ? GetParam().expected : storeMonth;
    EXPECT_EQ(displayedMonth(planFor(GetParam().text), storeMonth), expected);
}

// Pieces between dashes that aren't numbers are dropped before counting: 2026-May-05 leaves 2026
// and 5, so May 2026. 2026-05-01 leaves three numbers and falls back, as do month 13 and year 0,
// which make no valid month.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanMonth,
    ::testing::Values(PlanMonthCase{"ZeroPadded", QStringLiteral("2026-05"), QDate(2026, 5, 1)},
                      PlanMonthCase{"Unpadded", QStringLiteral("2026-5"), QDate(2026, 5, 1)},
                      PlanMonthCase{"EmptyPiecesDropped", QStringLiteral("2026--05-"), QDate(2026, 5, 1)},
                      PlanMonthCase{"WordPieceDropped", QStringLiteral("2026-May-05"), QDate(2026, 5, 1)},
                      PlanMonthCase{"FullDate", QStringLiteral("2026-05-01"), QDate()},
                      PlanMonthCase{"Words", QStringLiteral("May 2026"), QDate()},
                      PlanMonthCase{"Empty", QString(), QDate()},
                      PlanMonthCase{"MonthThirteen", QStringLiteral("2026-13"), QDate()},
                      PlanMonthCase{"YearZero", QStringLiteral("0-05"), QDate()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DisplayedMonth, WithoutAPlanIsTheStoreMonth)
{
    EXPECT_EQ(displayedMonth(std::nullopt, QDate(2026, 3, 1)), QDate(2026, 3, 1));
}

TEST(PeriodRelation, ComparesMonthKeysAcrossAYearEnd)
{
    // The year has to weigh more than the month: December 2025 comes before January 2026 although
    // 12 is greater than 1. The result is -1 for a past month, 0 for the present one and 1 for a
    // later one.
    const QDate january2026(2026, 1, 1);
    EXPECT_EQ(periodRelation(QDate(2025, 12, 1), january2026), -1);
    // presentMonth() takes any day of the month, so 31 January must count as the same month as the
    // 1st.
    EXPECT_EQ(periodRelation(QDate(2026, 1, 1), presentMonth(QDate(2026, 1, 31))), 0);
    EXPECT_EQ(periodRelation(QDate(2026, 2, 1), january2026), 1);
    EXPECT_EQ(periodDetail(-1),
              QStringLiteral("Paid figures are recorded entries. Due amounts are plans; missing statements may leave gaps."));
}

TEST(MonthsToPresent, CountsWholeMonthsFromTheStoreMonth)
{
    EXPECT_EQ(monthsToPresent(QDate(2026, 1, 1), QDate(2026, 1, 1)), 0);
    // Years count twelve each: November 2025 to February 2026 is 12 + 2 - 11 = 3. The next row
    // runs backwards, -12 + 2 - 4 = -14, and an invalid month gives 0.
    EXPECT_EQ(monthsToPresent(QDate(2025, 11, 1), QDate(2026, 2, 1)), 3);
    EXPECT_EQ(monthsToPresent(QDate(2027, 4, 1), QDate(2026, 2, 1)), -14);
    EXPECT_EQ(monthsToPresent(QDate(), QDate(2026, 2, 1)), 0);
}

// ---- page gates ------------------------------------------------------------

Snapshot snapshotWith(std::vector<Item> items, std::vector<Transaction> transactions = {})
{
    // The vectors are taken by value and moved in, so a row of the table can write its records in
    // place.
    Snapshot snapshot;
    snapshot.items = std::move(items);
    snapshot.transactions = std::move(transactions);
    return snapshot;
}

struct GateCase {
    const char *name;
    // Empty means that no records have arrived yet, which is a different state from a snapshot
    // with no items.
    std::optional<Snapshot> snapshot;
    // Handed to gateFacts() beside the snapshot and not looked up in it, so a row that has a bills
    // account must name it in both places.
    std::optional<Item> primary;
    bool manualStart;
    bool setupComplete;
    bool showingOverview;
    HomePage expected;
};

void PrintTo(const GateCase &c, std::ostream *out) { *out << c.name; }

class PageChoice : public ::testing::TestWithParam<GateCase> {};

TEST_P(PageChoice, FollowsTheGatesInOrder)
{
    const GateCase &c = GetParam();
    // Showing the overview isn't among the facts: it goes in at the second step, where it can
    // replace the planner and no other page.
    const GateFacts facts = gateFacts(c.snapshot, c.primary, c.manualStart, c.setupComplete);
    EXPECT_EQ(chooseHomePage(facts, c.showingOverview), c.expected);
}

Item savingsPot()
{
    // This pot has a balance but doesn't fund bills, so its 50'000 must not count as the balance
    // that setup asks for.
    Item pot = bankAccount(2, 50'000, QStringLiteral("2026-01-01"), std::nullopt);
    pot.funding_bill = 0;
    return pot;
}

Item deletedBill()
{
    // Deleted records stay in the snapshot with active set to false. The id 4 is used again by the
    // RecordWithId test below.
    Item bill = itemOf(QStringLiteral("bill"), 4);
    bill.active = false;
    return bill;
}

// The rows fix the order of the gates. Finished setup or a transaction gives the planner, or the
// overview if that is showing. Failing that, a manual start, a balance on the bills account or a
// current bill or income gives setup, and otherwise Welcome stays. A balance of 0 counts as a
// balance; a missing one does not.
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

// ---- opening a record by id ------------------------------------------------

TEST(RecordWithId, FindsTheFirstMatchDeletedOnesIncluded)
{
    Item noId = itemOf(QStringLiteral("bill"));
    Item deleted = deletedBill();
    deleted.name = QStringLiteral("Old gym");
    Item duplicate = itemOf(QStringLiteral("income"), 4);
    // The order is the point: an item without an id comes first and must not match, then the
    // deleted bill with id 4, then an income with the same id. Getting the name "Old gym" shows
    // that the earlier of the two won.
    const Snapshot snapshot = snapshotWith({noId, deleted, duplicate});

    const std::optional<Item> found = recordWithId(snapshot, 4);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, QStringLiteral("Old gym"));
    EXPECT_FALSE(recordWithId(snapshot, 99).has_value());
    EXPECT_FALSE(recordWithId(std::nullopt, 4).has_value());
}

} // namespace
