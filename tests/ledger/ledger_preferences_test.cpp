/*
 * Checks that the ledger's three view settings survive being written to an INI file, and that a
 * damaged bill order is dropped instead of half used. The store tests open a QSettings on the
 * fixture's path and wrap it in LedgerPreferences. The parameterised suite skips the store and
 * hands QVariant values straight to billDisplayOrderFrom.
 */
#include "ledger_preferences.h"

#include "preferences_file.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ---- stored preferences ----------------------------------------------------

using LedgerPreferencesTest = PreferencesFile;

TEST_F(LedgerPreferencesTest, FreshStoreGivesTheDefaults)
{
    QSettings settings(path(), QSettings::IniFormat);
    LedgerPreferences prefs(settings);
    EXPECT_FALSE(prefs.ledgerDetailed());
    EXPECT_EQ(prefs.billSortMode(), QStringLiteral("Payment date"));
    EXPECT_TRUE(prefs.billDisplayOrder().isEmpty());
}

// The INI backend gives every scalar back as text: a written value must read
// back as what was written after a fresh load from disk.
TEST_F(LedgerPreferencesTest, ValuesSurviveAReloadFromDisk)
{
    {
        // The inner scope matters: destroying this QSettings writes its pending changes to the
        // file before the second one opens the same path.
        QSettings settings(path(), QSettings::IniFormat);
        LedgerPreferences prefs(settings);
        prefs.setLedgerDetailed(true);
        prefs.setBillSortMode(QStringLiteral("My order"));
        prefs.setBillDisplayOrder({12, 3, 40});
    }
    QSettings settings(path(), QSettings::IniFormat);
    LedgerPreferences prefs(settings);
    EXPECT_TRUE(prefs.ledgerDetailed());
    EXPECT_EQ(prefs.billSortMode(), QStringLiteral("My order"));
    EXPECT_EQ(prefs.billDisplayOrder(), (QList<qint64>{12, 3, 40}));
}

// Lists go into INI text separated by commas, and one element leaves no comma to tell it from a
// scalar, so this length is checked apart.
TEST_F(LedgerPreferencesTest, OneElementOrderSurvivesAReload)
{
    {
        QSettings settings(path(), QSettings::IniFormat);
        LedgerPreferences(settings).setBillDisplayOrder({7});
    }
    QSettings settings(path(), QSettings::IniFormat);
    EXPECT_EQ(LedgerPreferences(settings).billDisplayOrder(), (QList<qint64>{7}));
}

struct OrderCase {
    // Also becomes the test's name suffix, so it must be unique and hold no spaces or punctuation.
    const char *name;
    QVariant stored;
    QList<qint64> expected;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the struct's raw
// bytes.
void PrintTo(const OrderCase &c, std::ostream *out) { *out << c.name; }

class BillDisplayOrder : public ::testing::TestWithParam<OrderCase> {};

// One bad element discards the whole order: 1, "rent", 3 gives an empty list, not 1, 3. Text such
// as "-1" counts as a whole number, while " 4" with its blank does not.
TEST_P(BillDisplayOrder, StartsEmptyUnlessEveryElementIsAWholeNumber)
{
    EXPECT_EQ(billDisplayOrderFrom(GetParam().stored), GetParam().expected);
}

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

} // namespace
