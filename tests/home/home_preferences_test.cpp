#include "home_preferences.h"

#include "preferences_file.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ---- stored preferences ----------------------------------------------------

using HomePreferencesTest = PreferencesFile;

TEST_F(HomePreferencesTest, FreshStoreGivesTheDefaults)
{
    QSettings settings(path(), QSettings::IniFormat);
    HomePreferences prefs(settings);
    EXPECT_FALSE(prefs.noRegularIncome());
    EXPECT_FALSE(prefs.setupComplete());
}

// The INI backend gives every scalar back as text: a written value must read
// back as what was written after a fresh load from disk.
TEST_F(HomePreferencesTest, ValuesSurviveAReloadFromDisk)
{
    {
        QSettings settings(path(), QSettings::IniFormat);
        HomePreferences prefs(settings);
        prefs.setNoRegularIncome(true);
        prefs.setSetupComplete(true);
    }
    QSettings settings(path(), QSettings::IniFormat);
    HomePreferences prefs(settings);
    EXPECT_TRUE(prefs.noRegularIncome());
    EXPECT_TRUE(prefs.setupComplete());
}

// ---- where the statement dialog opens ---------------------------------------

TEST(StatementDialogFolder, OpensWhereStatementsWereLastChosenWhileThatFolderExists)
{
    QTemporaryDir dir;
    const QString last = dir.filePath(QStringLiteral("Statements"));
    const QString home = dir.path();
    struct Case {
        const char *name;
        QString last;
        QString expected;
    };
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
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(statementDialogFolder(file, home), home);
}

TEST(StatementDialogFolder, RemembersTheFirstLocalFilesFolder)
{
    EXPECT_EQ(chosenStatementFolder({QUrl(QStringLiteral("https://example.com/a.pdf")),
                                     QUrl::fromLocalFile(QStringLiteral("/data/bank/march.pdf")),
                                     QUrl::fromLocalFile(QStringLiteral("/other/april.pdf"))}),
              QStringLiteral("/data/bank"));
    EXPECT_EQ(chosenStatementFolder({QUrl(QStringLiteral("https://example.com/a.pdf"))}), QString());
}

} // namespace
