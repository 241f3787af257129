// The Store against the real engine on a temporary data folder and a free
// port: starting it, accepting it, bringing it back, its error texts, saving,
// importing a generated CSV statement and the three backups.

#include "event_waits.h"
#include "real_engine_store.h"
#include "store.h"
#include "task_wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
        pinEngineClock(options);
        options.applicationDirectory = dataDir.filePath(QStringLiteral("app"));
        options.saveDialog = &saveDialog;
        options.preferences = [] { return QVariantMap{{"setupComplete", true}}; };
        QDir(dataDir.path()).mkpath(QStringLiteral("app"));
        // Every token handed to an engine, to look for in what a stranger
        // received.
        options.newToken = [this] {
            tokens.append(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            return tokens.last();
        };
        baseOptions = options;
        store = std::make_unique<Store>(options);
    }

    // The Store again with some options changed (no engine started yet).
    void recreate(const std::function<void(StoreOptions &)> &change)
    {
        StoreOptions options = baseOptions;
        change(options);
        store = std::make_unique<Store>(options);
    }

    // Connected, with time-outs short enough that a silent engine is noticed
    // within seconds, long enough that a healthy one on a busy machine never
    // runs into them, and far below the ten seconds and more a stranger's
    // silent connection could once stall the engine for.
    void connectWithShortTimeouts()
    {
        recreate([](StoreOptions &options) {
            options.requestTimeout = std::chrono::milliseconds(5000);
            options.probeTimeout = std::chrono::milliseconds(2000);
        });
        connectOnce();
    }

    // The pid of the engine that last logged its start.
    qint64 lastEnginePid() const
    {
        QFile log(dataPath(QStringLiteral("native-launcher.log")));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        static const QRegularExpression started(QStringLiteral("started: .* pid (\\d+)"));
        qint64 pid = 0;
        for (auto it = started.globalMatch(QString::fromUtf8(log.readAll())); it.hasNext();)
            pid = it.next().captured(1).toLongLong();
        return pid;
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
        ASSERT_TRUE(waitUntil([this] { return !store->launchedEngineRunning(); }, 10'000));
    }

    QTemporaryDir dataDir;
    AnsweringSaveDialog saveDialog{dataDir.filePath(QStringLiteral("Tallowmere Backup.zip"))};
    StoreOptions baseOptions;
    QStringList tokens;
    std::unique_ptr<Store> store;
};

TEST_F(StoreWithEngine, StartsTheEngineAndBringsItBackBeforeTheNextCall)
{
    // The Store opens on the month of its pinned day, the engine's day.
    connectOnce();
    EXPECT_TRUE(store->launchedEngineRunning());
    EXPECT_FALSE(store->loading());
    ASSERT_TRUE(store->snapshot());
    ASSERT_TRUE(store->primaryAccount()); // the engine's seeded bills account
    EXPECT_EQ(store->plan()->month, engineTestMoment().toString(QStringLiteral("yyyy-MM")));
    EXPECT_EQ(store->snapshot()->today, engineTestMoment().date().toString(Qt::ISODate));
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

// Statements of another account than those saved before still go to the
// one bank account, but the notice says so; files that print no account
// number import as before.
struct AccountCase {
    const char *name;
    // The account number each file prints; empty: no account columns.
    std::vector<const char *> numbers;
    // Imported in one run rather than one after the other.
    bool together;
    QString note;
    QStringList endings; // of the saved statements, oldest file first; "-" for none
};

class ImportAccounts : public StoreWithEngine, public testing::WithParamInterface<AccountCase> {};

TEST_P(ImportAccounts, NameAFileFromAnotherAccount)
{
    connectOnce();
    const AccountCase &c = GetParam();
    const char *const months[] = {"September", "October", "November"};
    QList<QUrl> files;
    for (size_t i = 0; i < c.numbers.size(); ++i) {
        QFile csv(dataDir.filePath(QString::fromLatin1(months[i]) + QStringLiteral(".csv")));
        EXPECT_TRUE(csv.open(QIODevice::WriteOnly));
        const QByteArray day = QByteArray::number(10 + int(i));
        if (*c.numbers[i]) {
            csv.write(QByteArray("Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,"
                                 "Debit Amount,Credit Amount,Balance\n")
                      + day + "/09/2026,DD,'11-22-33,"
                      + c.numbers[i] + ",HOMELET RENT " + day + ",950.00,,1000.00\n");
        } else {
            csv.write(QByteArray("Date,Description,Amount\n") + day + "/09/2026,HOMELET RENT " + day + ",-950.00\n");
        }
        csv.close();
        files.append(QUrl::fromLocalFile(csv.fileName()));
    }
    if (c.together) {
        awaitTask(store->importStatements(files));
    } else {
        for (const QUrl &file : files) {
            store->dismissNotice();
            awaitTask(store->importStatements({file}));
        }
    }
    const QString notice = store->notice();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("1 transaction added")) || c.together) << notice.toStdString();
    if (c.note.isEmpty())
        EXPECT_FALSE(notice.contains(QStringLiteral("account ending"))) << notice.toStdString();
    else
        EXPECT_TRUE(notice.contains(c.note)) << notice.toStdString();

    // Every file went to the one bank account.
    EXPECT_EQ(store->snapshot()->transactions.size(), c.numbers.size());
    for (const Transaction &transaction : store->snapshot()->transactions)
        EXPECT_EQ(transaction.account, store->primaryAccount()->id);
    QMap<QString, QString> byName;
    for (const SavedStatement &statement : *store->snapshot()->statements)
        byName.insert(statement.name, statement.account_ending.value_or(QStringLiteral("-")));
    QStringList endings;
    for (size_t i = 0; i < c.numbers.size(); ++i)
        endings.append(byName.value(QString::fromLatin1(months[i]) + QStringLiteral(".csv")));
    EXPECT_EQ(endings, c.endings);
}

const AccountCase accountCases[] = {
    {"AnotherAccountLater", {"43214321", "12348765"}, false,
     QStringLiteral("October.csv is from the account ending 8765; your earlier statements are from the account "
                    "ending 4321."),
     {QStringLiteral("4321"), QStringLiteral("8765")}},
    {"AnotherAccountInTheSameRun", {"43214321", "12348765"}, true,
     QStringLiteral("October.csv is from the account ending 8765; your earlier statements are from the account "
                    "ending 4321."),
     {QStringLiteral("4321"), QStringLiteral("8765")}},
    {"SameAccount", {"43214321", "43214321"}, false, QString(), {QStringLiteral("4321"), QStringLiteral("4321")}},
    {"FileWithoutIdentifiers", {"43214321", ""}, false, QString(), {QStringLiteral("4321"), QStringLiteral("-")}},
};

INSTANTIATE_TEST_SUITE_P(Import, ImportAccounts, testing::ValuesIn(accountCases),
                         [](const testing::TestParamInfo<AccountCase> &info) { return info.param.name; });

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

// An engine that stops answering (SIGSTOP) is not waited on for half an
// hour: a few short probes, then it is stopped and a new one is started.
TEST_F(StoreWithEngine, HungEngineIsStoppedAndReplaced)
{
    connectWithShortTimeouts();
    const qint64 hung = lastEnginePid();
    ASSERT_GT(hung, 0);
    const qsizetype tokensBefore = tokens.size();
    ASSERT_EQ(::kill(pid_t(hung), SIGSTOP), 0);

    awaitTask(store->refresh());
    EXPECT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    EXPECT_TRUE(store->launchedEngineRunning());
    EXPECT_NE(lastEnginePid(), hung);
    // The hung process is gone, not left behind.
    EXPECT_NE(::kill(pid_t(hung), 0), 0);
    EXPECT_EQ(tokens.size(), tokensBefore + 1); // the new engine has a token of its own
}

// Another program holding dozens of silent connections to the engine's port
// neither delays the Store's requests into their time-out nor makes it
// replace its healthy engine.
TEST_F(StoreWithEngine, StrangersIdleConnectionsDoNotGetTheEngineReplaced)
{
    connectWithShortTimeouts();
    const qint64 engine = lastEnginePid();
    const qsizetype tokensBefore = tokens.size();
    std::vector<int> held;
    for (int i = 0; i < 64; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(store->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        held.push_back(fd);
    }
    for (int round = 0; round < 2; ++round) {
        awaitTask(store->refresh());
        EXPECT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    }
    for (const int fd : held)
        ::close(fd);
    EXPECT_EQ(lastEnginePid(), engine);
    EXPECT_EQ(tokens.size(), tokensBefore);
    EXPECT_FALSE(store->reconnecting());
}

// Another program cannot listen on the engine's port beside it (sharing the
// port as some servers do), so it can neither take the Store's requests nor,
// by not answering them, get the healthy engine replaced.
TEST_F(StoreWithEngine, AStrangerCannotShareTheEnginesPort)
{
    connectWithShortTimeouts();
    const qint64 engine = lastEnginePid();
    const int stranger = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(stranger, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::setsockopt(stranger, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(store->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = ::bind(stranger, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    // Had it bound, it listens and never answers, like a stopped process.
    if (bound)
        ::listen(stranger, 64);
    EXPECT_FALSE(bound);
    for (int round = 0; round < 4; ++round) {
        awaitTask(store->refresh());
        EXPECT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    }
    ::close(stranger);
    EXPECT_EQ(lastEnginePid(), engine);
}

struct HungEngineCase {
    const char *name;
    bool save;
    // What the operation ends with: a read is repeated on the new engine, a
    // write is never sent twice.
    QString failure;
};

void PrintTo(const HungEngineCase &c, std::ostream *out)
{
    *out << c.name;
}

class HungEngineMetByARequest : public StoreWithEngine, public testing::WithParamInterface<HungEngineCase> {};

// A request that meets a hung engine has it probed after a short wait and
// replaced then, long before the request's own time-out.
TEST_P(HungEngineMetByARequest, IsReplacedBeforeTheRequestTimesOut)
{
    using namespace std::chrono_literals;
    const HungEngineCase &c = GetParam();
    // The request's own time-out is far beyond the bound below, which leaves
    // a busy machine room to start the new engine.
    recreate([](StoreOptions &options) {
        options.requestTimeout = 120'000ms;
        options.unansweredBeforeProbing = 300ms;
        options.probeTimeout = 300ms;
    });
    connectOnce();
    const qint64 hung = lastEnginePid();
    ASSERT_GT(hung, 0);
    ASSERT_EQ(::kill(pid_t(hung), SIGSTOP), 0);

    QElapsedTimer timer;
    timer.start();
    if (c.save) {
        Item bill;
        bill.kind = QStringLiteral("bill");
        bill.name = QStringLiteral("Water");
        EXPECT_EQ(failureOf(store->save(bill)), c.failure);
    } else {
        awaitTask(store->refresh());
        EXPECT_EQ(store->error(), c.failure);
    }
    EXPECT_LT(timer.elapsed(), 40'000);
    ASSERT_TRUE(waitUntil([this] { return store->launchedEngineRunning() && !store->recovering(); }, 20'000));
    EXPECT_NE(lastEnginePid(), hung);
    EXPECT_NE(::kill(pid_t(hung), 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Store, HungEngineMetByARequest,
                         testing::Values(HungEngineCase{"Refresh", false, QString()},
                                         HungEngineCase{"Save", true, interrupted}),
                         [](const testing::TestParamInfo<HungEngineCase> &info) {
                             return std::string(info.param.name);
                         });

// Something else listening on the engine's port is never sent the token or a
// record, and the user is told what is in the way.
TEST_F(StoreWithEngine, AStrangerOnThePortNeverGetsTheTokenAndIsNamed)
{
    QTcpServer stranger;
    ASSERT_TRUE(stranger.listen(QHostAddress::LocalHost, quint16(store->port())));
    QByteArray received;
    QObject::connect(&stranger, &QTcpServer::newConnection, &stranger, [&stranger, &received] {
        while (QTcpSocket *socket = stranger.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &received] {
                received += socket->readAll();
                // It claims to be the engine, without any proof.
                const QByteArray body = R"({"api_version":8,"product":"tallowmere","items":[]})";
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    });
    awaitTask(store->connectService());
    EXPECT_TRUE(store->error().startsWith(QStringLiteral("Another program is using port %1").arg(store->port())))
        << store->error().toStdString();
    EXPECT_FALSE(store->snapshot());
    EXPECT_FALSE(received.isEmpty());
    ASSERT_FALSE(tokens.isEmpty());
    for (const QString &token : tokens)
        EXPECT_FALSE(received.contains(token.toLatin1()));
    EXPECT_FALSE(received.contains("X-Quillstead-Token"));
}

// The test support's start: a port taken between its choosing and the
// engine's binding it costs a second start on another port, not the test.
TEST_F(StoreWithEngine, SupportStartsAgainOnAnotherPortWhenItsPortIsTaken)
{
    QTcpServer stranger;
    ASSERT_TRUE(stranger.listen(QHostAddress::LocalHost, 0));
    int strangerAnswers = 0;
    QObject::connect(&stranger, &QTcpServer::newConnection, &stranger, [&stranger, &strangerAnswers] {
        while (QTcpSocket *socket = stranger.nextPendingConnection()) {
            ++strangerAnswers;
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    });
    StoreOptions options = baseOptions;
    options.environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(stranger.serverPort()));
    store = connectedRealEngineStore(options);
    EXPECT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    EXPECT_GT(strangerAnswers, 0) << "the first start met the stranger";
    EXPECT_NE(store->port(), stranger.serverPort());
    ASSERT_TRUE(store->snapshot().has_value());
    EXPECT_EQ(store->snapshot()->today, engineTestMoment().date().toString(Qt::ISODate));
}

// An emptied records file beside backups is not turned into a new
// household; the message names the newest backup and the restore command,
// which puts the household back.
TEST_F(StoreWithEngine, EmptiedRecordsAreNotReplacedAndTheBackupCanBeRestored)
{
    connectOnce();
    Item bill;
    bill.kind = QStringLiteral("bill");
    bill.name = QStringLiteral("Water");
    awaitTask(store->save(bill));
    awaitTask(store->backup());
    ASSERT_TRUE(store->lastBackupPath());
    const QString backup = *store->lastBackupPath();
    stopEngine();
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(dataPath(QStringLiteral("records.sqlite3")) + QLatin1String(suffix));
    QFile records(dataPath(QStringLiteral("records.sqlite3")));
    ASSERT_TRUE(records.open(QIODevice::WriteOnly | QIODevice::Truncate));
    records.close();

    awaitTask(store->connectService());
    const QString message = store->error();
    EXPECT_TRUE(message.contains(QStringLiteral("is missing or empty"))) << message.toStdString();
    EXPECT_TRUE(message.contains(backup)) << message.toStdString();
    EXPECT_EQ(QFileInfo(records.fileName()).size(), 0);

    QProcess restore;
    restore.start(QStringLiteral(TALLOWMERE_ENGINE_PATH),
                  {QStringLiteral("restore"), QStringLiteral("--data"), dataPath(QString()), QStringLiteral("--from"),
                   backup});
    ASSERT_TRUE(restore.waitForFinished(30'000));
    ASSERT_EQ(restore.exitCode(), 0) << restore.readAll().toStdString();

    awaitTask(store->connectService());
    EXPECT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    ASSERT_EQ(store->items(QStringLiteral("bill")).size(), 1u);
    EXPECT_EQ(store->items(QStringLiteral("bill")).front().name, QStringLiteral("Water"));
}

// The engine dies without the Store noticing: the write that meets it is
// not sent again, and the engine is brought back at once, not at the next
// read.
TEST_F(StoreWithEngine, AWriteThatMeetsADeadEngineBringsItBackWithoutRepeatingTheWrite)
{
    connectOnce();
    const qint64 engine = lastEnginePid();
    ASSERT_EQ(::kill(pid_t(engine), SIGKILL), 0);
    // Wait, without running the event loop (where the Store would hear of the
    // exit), until nothing listens on the port any more: ten seconds at most.
    bool refused = false;
    for (int attempt = 0; attempt < eventDeadlineMs / 10 && !refused; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(store->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        refused = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0;
        ::close(fd);
        if (!refused)
            ::usleep(10'000);
    }
    ASSERT_TRUE(refused);

    Item bill;
    bill.kind = QStringLiteral("bill");
    bill.name = QStringLiteral("Water");
    EXPECT_EQ(failureOf(store->save(bill)), interrupted);
    ASSERT_TRUE(waitUntil([this] { return store->launchedEngineRunning() && !store->recovering(); }, 20'000));
    EXPECT_FALSE(store->reconnecting());
    EXPECT_NE(lastEnginePid(), engine);
    awaitTask(store->refresh());
    EXPECT_TRUE(store->items(QStringLiteral("bill")).empty());
    EXPECT_TRUE(store->error().isEmpty());
}

#else

TEST(StoreWithEngine, NeedsTheEngineBuilt)
{
    GTEST_SKIP() << "tallowmere-engine is not part of this build";
}

#endif
