// Each household keeps its own preferences in its data folder; the values an
// earlier version kept per user go to the default folder's household, once.

#include "household_settings.h"

#include "home.h"
#include "ledger_state.h"
#include "preference_keys.h"
#include "qt_print.h"
#include "store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class HouseholdSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir root;

    QString folder(const char *name) const { return root.filePath(QString::fromLatin1(name)); }
    DataDirectory household(const char *name) const { return DataDirectory{folder(name), std::nullopt}; }

    // The per-user file of an earlier version, describing the household of
    // the folder "default".
    EarlierPreferences earlier() const { return {root.filePath(QStringLiteral("user.conf")), folder("default")}; }

    void writeEarlierValues() const
    {
        QSettings perUser(earlier().file, QSettings::IniFormat);
        perUser.setValue(preference::setupComplete, true);
        perUser.setValue(preference::noRegularIncome, true);
        perUser.setValue(preference::billSortMode, QStringLiteral("My order"));
        perUser.setValue(preference::billDisplayOrder, QVariantList{4, 2, 9});
        perUser.setValue(preference::statementFolder, QStringLiteral("/home/pat/Statements"));
        // Not a household's: it stays with the user.
        perUser.setValue(QStringLiteral("windowSize"), QStringLiteral("1280x900"));
    }

    QStringList earlierKeys() const
    {
        QStringList keys = QSettings(earlier().file, QSettings::IniFormat).allKeys();
        keys.sort();
        return keys;
    }
};

// A Store for a data folder, never started: only its folder is read.
std::unique_ptr<Store> storeFor(const QString &dataFolder)
{
    StoreOptions options;
    options.environment = QProcessEnvironment();
    options.environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), dataFolder);
    return std::make_unique<Store>(std::move(options));
}

// The application's own wiring: each Home over the Store of its folder reads
// and writes that household's preferences, and the ledger the same file.
TEST_F(HouseholdSettingsTest, TwoDataFoldersKeepTheirOwnSetupStateAndBillOrder)
{
    const auto storeA = storeFor(folder("a"));
    const auto storeB = storeFor(folder("b"));
    {
        Home homeA(*storeA);
        homeA.finishSetup();
        LedgerState ledgerA(homeA.preferences().settings());
        ledgerA.preferences.setBillDisplayOrder({7, 3, 5});
        ledgerA.preferences.setBillSortMode(QStringLiteral("My order"));

        // A fresh folder opens on the welcome page with no order of its own.
        Home homeB(*storeB);
        EXPECT_FALSE(homeB.setupComplete());
        EXPECT_EQ(homeB.currentPage(), HomePage::Welcome);
        LedgerState ledgerB(homeB.preferences().settings());
        EXPECT_TRUE(ledgerB.manualBillOrder.isEmpty());
        EXPECT_EQ(ledgerB.preferences.billSortMode(), defaultBillSortMode);
        ledgerB.preferences.setBillDisplayOrder({2, 1});
        homeB.setNoRegularIncome(true);
        EXPECT_EQ(LedgerState(homeA.preferences().settings()).manualBillOrder, (QList<qint64>{7, 3, 5}));
        EXPECT_FALSE(homeA.noRegularIncome());
    }
    // And so after a restart, from each folder's own file.
    Home homeA(*storeA);
    Home homeB(*storeB);
    EXPECT_TRUE(homeA.setupComplete());
    EXPECT_FALSE(homeB.setupComplete());
    EXPECT_EQ(LedgerState(homeA.preferences().settings()).manualBillOrder, (QList<qint64>{7, 3, 5}));
    EXPECT_EQ(LedgerState(homeB.preferences().settings()).manualBillOrder, (QList<qint64>{2, 1}));
    EXPECT_EQ(homeA.preferences().settings().fileName(), householdPreferencesFile(folder("a")));
}

TEST_F(HouseholdSettingsTest, DefaultFolderTakesOverTheEarlierPerUserValuesOnce)
{
    writeEarlierValues();
    {
        HouseholdSettings settings(household("default"), earlier());
        HomePreferences home(settings.settings());
        LedgerState ledger(settings.settings());
        EXPECT_TRUE(home.setupComplete());
        EXPECT_TRUE(home.noRegularIncome());
        EXPECT_EQ(home.statementFolder(), QStringLiteral("/home/pat/Statements"));
        EXPECT_EQ(ledger.preferences.billSortMode(), QStringLiteral("My order"));
        EXPECT_EQ(ledger.manualBillOrder, (QList<qint64>{4, 2, 9}));
        EXPECT_FALSE(ledger.preferences.ledgerDetailed());
    }
    // Moved, not copied: the per-user file keeps only what is the user's.
    EXPECT_EQ(earlierKeys(), QStringList{QStringLiteral("windowSize")});
    QSettings onDisk(householdPreferencesFile(folder("default")), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(preference::setupComplete).toString(), QStringLiteral("true"));

    // A household started afresh in the default folder later (its folder
    // emptied) gets none of them again.
    ASSERT_TRUE(QDir(folder("default")).removeRecursively());
    HouseholdSettings fresh(household("default"), earlier());
    EXPECT_FALSE(HomePreferences(fresh.settings()).setupComplete());
    EXPECT_TRUE(LedgerState(fresh.settings()).manualBillOrder.isEmpty());
}

TEST_F(HouseholdSettingsTest, AnotherFolderTakesNoneOfTheEarlierValues)
{
    writeEarlierValues();
    const QStringList before = earlierKeys();
    HouseholdSettings settings(household("scratch"), earlier());
    EXPECT_FALSE(HomePreferences(settings.settings()).setupComplete());
    EXPECT_TRUE(LedgerState(settings.settings()).manualBillOrder.isEmpty());
    EXPECT_TRUE(settings.settings().allKeys().isEmpty());
    // Left for the default folder's household, whenever it starts.
    EXPECT_EQ(earlierKeys(), before);
}

TEST_F(HouseholdSettingsTest, DefaultHouseholdWithPreferencesOfItsOwnKeepsThem)
{
    {
        HouseholdSettings settings(household("default"), EarlierPreferences{});
        LedgerPreferences(settings.settings()).setBillDisplayOrder({8});
    }
    writeEarlierValues();
    const QStringList before = earlierKeys();
    HouseholdSettings settings(household("default"), earlier());
    EXPECT_FALSE(HomePreferences(settings.settings()).setupComplete());
    EXPECT_EQ(LedgerState(settings.settings()).manualBillOrder, QList<qint64>{8});
    EXPECT_EQ(earlierKeys(), before);
}

TEST_F(HouseholdSettingsTest, PreferencesFileIsOwnerOnlyInAnOwnerOnlyFolder)
{
    const QString dataFolder = folder("new/household");
    {
        HouseholdSettings settings(household("new/household"), earlier());
        HomePreferences(settings.settings()).setSetupComplete(true);
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(dataFolder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(householdPreferencesFile(dataFolder)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QSettings onDisk(householdPreferencesFile(dataFolder), QSettings::IniFormat);
    EXPECT_TRUE(onDisk.value(preference::setupComplete).toBool());
}

// A refused TALLOWMERE_DATA_DIR (here a relative one) never has preferences
// written beside wherever Tallowmere was started from.
TEST_F(HouseholdSettingsTest, RefusedDataFolderWritesNothingWhereTallowmereStarted)
{
    const QString started = QDir::currentPath();
    const auto backAgain = qScopeGuard([&started] { QDir::setCurrent(started); });
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    const QStringList before = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    {
        const DataDirectory refused = dataDirectoryFrom([] {
            QProcessEnvironment environment;
            environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), QStringLiteral("relative/folder"));
            return environment;
        }());
        ASSERT_TRUE(refused.problem.has_value());
        HouseholdSettings settings(refused, earlier());
        HomePreferences home(settings.settings());
        home.setSetupComplete(true);
        settings.settings().sync();
        EXPECT_TRUE(home.setupComplete());
    }
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

} // namespace
