/*
 * Checks how environment variables and a backup program's output become settings and messages, and
 * what a Store holds straight after it is built. The functions under test take their environment
 * as an argument, so each case passes in a small one of its own and the variables of the process
 * running the tests play no part. The Stores are built and queried but never asked to connect, so
 * the cases need neither an engine nor the fake server.
 */
#include "platform_words.h"
#include "store.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// With no value the variable stays unset, while an empty string is inserted and so counts as set.
// The two must stay distinct: for the data folder, unset means the usual place and empty is
// refused.
QProcessEnvironment withVariable(const char *name, std::optional<QString> value)
{
    QProcessEnvironment environment;
    if (value)
        environment.insert(QString::fromLatin1(name), *value);
    return environment;
}

} // namespace

TEST(StoreSettings, PortIsReadAsSignedDigitsWithinTheTcpRange)
{
    // Text that is not a usable port falls back to 8879 rather than failing. The limits are tested
    // from both sides: 65535 is kept, while 65536 and 0 fall back.
    const struct {
        const char *name;
        std::optional<QString> text;
        qint64 port;
    } cases[] = {
        {"absent", std::nullopt, 8879},
        {"plain", QStringLiteral("8080"), 8080},
        {"leading plus", QStringLiteral("+8080"), 8080},
        {"empty", QStringLiteral(""), 8879},
        {"trailing letter", QStringLiteral("80x"), 8879},
        {"blank before", QStringLiteral(" 8080"), 8879},
        {"blank after", QStringLiteral("8080 "), 8879},
        {"zero", QStringLiteral("0"), 8879},
        {"negative", QStringLiteral("-5"), 8879},
        {"above the range", QStringLiteral("65536"), 8879},
        {"top of the range", QStringLiteral("65535"), 65535},
    };
    for (const auto &c : cases)
        EXPECT_EQ(enginePortFrom(withVariable("TALLOWMERE_PORT", c.text)), c.port) << c.name;
}

// glibc takes tunables as one colon-separated list; the user's own choice
// of huge pages stands.
TEST(StoreSettings, TheEnginesHeapGoesOnHugePagesBesideTheUsersTunables)
{
    // The setting is appended after a colon only when the user's list has no entry for it. An
    // empty list gains no leading colon, and a user's 0 or 2 is left as it is, with nothing added.
    const struct {
        const char *name;
        QString users;
        QString engines;
    } cases[] = {
        {"none", QString(), QStringLiteral("glibc.malloc.hugetlb=1")},
        {"others", QStringLiteral("glibc.malloc.check=3"), QStringLiteral("glibc.malloc.check=3:glibc.malloc.hugetlb=1")},
        {"the user's off", QStringLiteral("glibc.malloc.hugetlb=0"), QStringLiteral("glibc.malloc.hugetlb=0")},
        {"the user's among others", QStringLiteral("glibc.malloc.hugetlb=2:glibc.malloc.check=3"),
         QStringLiteral("glibc.malloc.hugetlb=2:glibc.malloc.check=3")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withHugePageHeap(c.users), c.engines) << c.name;
}

TEST(StoreSettings, PortIsReadOnceAtCreation)
{
    StoreOptions options;
    options.environment = withVariable("TALLOWMERE_PORT", QStringLiteral("8080"));
    Store store(options);
    // Changing the options after construction must not move the Store: its address keeps 8080, not
    // 9090.
    options.environment.insert(QStringLiteral("TALLOWMERE_PORT"), QStringLiteral("9090"));
    EXPECT_EQ(store.url(), QStringLiteral("http://127.0.0.1:8080"));
}

TEST(StoreSettings, DataDirectoryMustBeAnAbsolutePathWhenSet)
{
    const DataDirectory fallback = dataDirectoryFrom(QProcessEnvironment());
    EXPECT_EQ(fallback.path,
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tallowmere"));
    EXPECT_FALSE(fallback.problem);

    // The trailing slash is dropped from the chosen path.
    const DataDirectory chosen = dataDirectoryFrom(withVariable("TALLOWMERE_DATA_DIR", QStringLiteral("/srv/money/")));
    EXPECT_EQ(chosen.path, QStringLiteral("/srv/money"));
    EXPECT_FALSE(chosen.problem);

    // Set but empty still counts as set: the usual folder is not used, and
    // neither is the working folder.
    for (const QString &value : {QString(), QStringLiteral("money"), QStringLiteral("./money")}) {
        const DataDirectory refused = dataDirectoryFrom(withVariable("TALLOWMERE_DATA_DIR", value));
        // An assertion rather than an expectation, because the next line dereferences the problem.
        ASSERT_TRUE(refused.problem) << value.toStdString();
        EXPECT_TRUE(refused.problem->startsWith(QStringLiteral("TALLOWMERE_DATA_DIR must name a full folder path")));
    }
}

TEST(StoreSettings, EveryStoreHasItsOwnTokenAndStartsOnTheFirstOfTheMonth)
{
    StoreOptions options;
    options.environment = QProcessEnvironment();
    // A fixed clock, one minute before midnight on 25 November, must still give 1 November as the
    // month.
    options.clock = [] { return QDateTime(QDate(2026, 11, 25), QTime(23, 59)); };
    Store store(options);
    EXPECT_EQ(store.month(), QDate(2026, 11, 1));
    EXPECT_TRUE(store.loading());
    EXPECT_TRUE(store.error().isEmpty());
    EXPECT_EQ(store.priorFundingBills(), 0);
    // Nothing was launched, so shutting down does nothing and does not fail.
    store.shutdown();
    EXPECT_FALSE(store.launchedEngineRunning());
}

TEST(StoreSettings, BackupProgramMessageIsTheLastNonEmptyLine)
{
    EXPECT_EQ(backupProgramMessage("first\nsecond\n\n"), QStringLiteral("second"));
    // Only a line with no characters is skipped. A line of three spaces counts as the last one and
    // is returned untrimmed.
    EXPECT_EQ(backupProgramMessage("only\n   \n"), QStringLiteral("   "));
    EXPECT_EQ(backupProgramMessage(""), QStringLiteral("The export could not be completed."));
    // The bytes ff and fe are not valid UTF-8, so the general message replaces the whole line.
    EXPECT_EQ(backupProgramMessage("bad \xff\xfe bytes\n"), QStringLiteral("The export could not be completed."));
}

TEST(StoreSettings, PlatformWordsReadNaturallyOnThisDesktop)
{
    EXPECT_EQ(dropStatementsMessage(), QStringLiteral("Drop PDF or CSV files from Files."));
    EXPECT_EQ(engineCouldNotRestartMessage(),
              QStringLiteral("Your local records service could not restart. Your saved files are still on this "
                             "computer. Try reopening Tallowmere."));
}
