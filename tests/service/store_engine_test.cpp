// The Store against the real engine on a temporary data folder and a free
// port: starting it, accepting it, bringing it back, its error texts, saving,
// importing a generated CSV statement and the three backups.

#include "store.h"
#include "task_wait.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef TALLOWMERE_ENGINE_PATH

namespace {

const QString interrupted = QStringLiteral(
    "The connection to your local records service was interrupted. Reload before trying that change again, "
    "to avoid saving it twice.");

quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

class AnsweringSaveDialog : public BackupSaveDialog {
public:
    explicit AnsweringSaveDialog(QString path) : m_path(std::move(path)) {}
    std::optional<QString> chooseDestination(const QString &, const QString &) override { return m_path; }

private:
    QString m_path;
};

} // namespace

class StoreWithEngine : public testing::Test {
protected:
    StoreWithEngine()
    {
        StoreOptions options;
        options.environment = QProcessEnvironment::systemEnvironment();
        options.environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(freePort()));
        options.environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), dataDir.filePath(QStringLiteral("data")));
        options.engineExecutable = QStringLiteral(TALLOWMERE_ENGINE_PATH);
        options.applicationDirectory = dataDir.filePath(QStringLiteral("app"));
        options.saveDialog = &saveDialog;
        options.preferences = [] { return QVariantMap{{"setupComplete", true}}; };
        QDir(dataDir.path()).mkpath(QStringLiteral("app"));
        store = std::make_unique<Store>(options);
    }

    QString dataPath(const QString &relative) const { return dataDir.filePath(QStringLiteral("data/") + relative); }

    void connectOnce()
    {
        awaitTask(store->connectService());
        ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    }

    void stopEngine()
    {
        store->shutdown();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !store->launchedEngineRunning(); }, 10'000));
    }

    QTemporaryDir dataDir;
    AnsweringSaveDialog saveDialog{dataDir.filePath(QStringLiteral("Tallowmere Backup.zip"))};
    std::unique_ptr<Store> store;
};

TEST_F(StoreWithEngine, StartsTheEngineAndBringsItBackBeforeTheNextCall)
{
    connectOnce();
    EXPECT_TRUE(store->launchedEngineRunning());
    EXPECT_FALSE(store->loading());
    ASSERT_TRUE(store->snapshot());
    ASSERT_TRUE(store->primaryAccount()); // the engine's seeded bills account
    EXPECT_EQ(store->plan()->month, QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    QFile log(dataPath(QStringLiteral("native-launcher.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    EXPECT_TRUE(logText.contains("started"));

    // An engine known to have ended is relaunched before a write is sent to
    // anything, so the write goes out once, to the new engine.
    stopEngine();
    Item bill;
    bill.kind = QStringLiteral("bill");
    bill.name = QStringLiteral("Water");
    EXPECT_EQ(awaitTask(store->save(bill)).name, QStringLiteral("Water"));
    EXPECT_TRUE(store->launchedEngineRunning());
    EXPECT_EQ(store->items(QStringLiteral("bill")).size(), 1u);

    stopEngine();
    awaitTask(store->refresh());
    EXPECT_TRUE(store->launchedEngineRunning());
    EXPECT_FALSE(store->reconnecting());
    EXPECT_TRUE(store->error().isEmpty());
    // The log is appended to, never truncated.
    log.seek(0);
    EXPECT_TRUE(log.readAll().startsWith(logText));
}

TEST_F(StoreWithEngine, ErrorRepliesCarryTheEnginesText)
{
    connectOnce();
    EXPECT_EQ(failureOf(store->call(QStringLiteral("month"), QByteArray(R"({"month":"2026-13"})"))),
              QStringLiteral("Choose a month between January 2000 and December 2199."));
    EXPECT_EQ(failureOf(store->call(QStringLiteral("no-such-thing"), QByteArray("{}"))),
              QStringLiteral("That action is not available in this version of Tallowmere."));
}

TEST_F(StoreWithEngine, SavedRecordComesBackWithItsIdAndCanBeDeleted)
{
    connectOnce();
    Item bill;
    bill.kind = QStringLiteral("bill");
    bill.name = QStringLiteral("Water");
    bill.amount = 3000;
    bill.day = 3;
    const Item saved = awaitTask(store->save(bill));
    ASSERT_TRUE(saved.id);
    EXPECT_GT(*saved.id, 1);
    EXPECT_EQ(saved.name, QStringLiteral("Water"));
    ASSERT_EQ(store->items(QStringLiteral("bill")).size(), 1u);

    Item deleted = saved;
    deleted.active = false;
    EXPECT_EQ(awaitTask(store->save(deleted)).id, saved.id);
    EXPECT_TRUE(store->items(QStringLiteral("bill")).empty());
}

TEST_F(StoreWithEngine, ImportsAGeneratedCsvStatementOnceAndSkipsItTheSecondTime)
{
    connectOnce();
    QFile csv(dataDir.filePath(QStringLiteral("January.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Two identical coffees on one day are two payments, not a duplicate.
    csv.write("Date,Description,Amount,Balance\n"
              "02/01/2025,COFFEE SHOP,-3.00,997.00\n"
              "02/01/2025,COFFEE SHOP,-3.00,994.00\n"
              "20/01/2025,SALARY ACME,1500.00,2494.00\n");
    csv.close();
    const QUrl file = QUrl::fromLocalFile(csv.fileName());

    awaitTask(store->importStatements({file}));
    EXPECT_TRUE(store->notice().startsWith(QStringLiteral("3 transactions added \u00B7 0 already saved and skipped.")))
        << store->notice().toStdString();
    EXPECT_EQ(store->month(), QDate(2025, 1, 1));
    EXPECT_EQ(store->plan()->month, QStringLiteral("2025-01"));
    EXPECT_EQ(store->snapshot()->transactions.size(), 3u);
    // The reconciled closing balance became the account's balance.
    EXPECT_EQ(store->primaryAccount()->balance, 249400);
    EXPECT_TRUE(store->importFeedbackPending());

    store->dismissNotice();
    awaitTask(store->importStatements({file}));
    EXPECT_TRUE(store->notice().startsWith(QStringLiteral("0 transactions added \u00B7 3 already saved and skipped.")))
        << store->notice().toStdString();
    EXPECT_FALSE(store->importFeedbackPending());
}

TEST_F(StoreWithEngine, MakesChecksAndExportsBackups)
{
    connectOnce();
    awaitTask(store->backup());
    ASSERT_FALSE(store->backupResultIsError()) << store->backupResult().toStdString();
    EXPECT_TRUE(store->backupResult().startsWith(QStringLiteral("Local backup saved and verified \u00B7 ")));
    ASSERT_TRUE(store->lastBackupPath());
    EXPECT_TRUE(QFile::exists(*store->lastBackupPath()));
    EXPECT_TRUE(store->lastBackupPath()->startsWith(dataPath(QStringLiteral("backups/"))));

    awaitTask(store->verify());
    EXPECT_TRUE(store->backupResult().startsWith(
        QStringLiteral("Backup checked successfully \u00B7 your records are unchanged \u00B7 ")))
        << store->backupResult().toStdString();

    awaitTask(store->exportPortableBackup());
    ASSERT_FALSE(store->backupResultIsError()) << store->backupResult().toStdString();
    EXPECT_TRUE(store->backupResult().startsWith(QStringLiteral("Complete backup saved and verified \u00B7 ")));
    QFile zip(dataDir.filePath(QStringLiteral("Tallowmere Backup.zip")));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QByteArray bytes = zip.readAll();
    EXPECT_TRUE(bytes.startsWith("PK"));
    // Entry names are stored as they are in the archive's directory.
    for (const char *entry : {"manifest.json", "records/records.sqlite3", "preferences/preferences.json"})
        EXPECT_TRUE(bytes.contains(entry)) << entry;
}

#else

TEST(StoreWithEngine, NeedsTheEngineBuilt)
{
    GTEST_SKIP() << "tallowmere-engine is not part of this build";
}

#endif
