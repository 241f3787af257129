// Statement import through the Store: the pre-checks, one reading and one
// commit per file, the month move, the refresh, discovery, the notice, and
// what dismissing the notice starts.

#include "event_waits.h"
#include "platform_words.h"
#include "statement_file.h"
#include "store_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {

// Keeps the names it is asked to play instead of making a sound. Tests compare the whole list, so
// a second chime or a wrong name fails them as surely as a missing one.
class CountingSoundPlayer : public SoundPlayer {
public:
    QStringList played;
    void play(const QString &name) override { played.append(name); }
};

// One row in the shape the fake reader returns. Nothing here checks the date, so a test can pass
// an impossible one such as 2024-02-30 to see how the Store takes it.
QJsonObject parsedRow(const char *date, const char *description, qint64 amount)
{
    return QJsonObject{{"date", date}, {"description", description}, {"amount", amount}, {"source", "csv"},
                       {"notes", QJsonArray()}};
}

// The reader's full reply around the given rows. The net, the reconciled flag and the file hash
// are the same whatever the rows are, so no test can tell files apart by them. There is no
// unread_amounts key; a test that needs one adds it to the reply afterwards.
QByteArray statementReply(const QJsonArray &rows)
{
    const QJsonObject statement{{"rows", rows}, {"text", ""}, {"net", 0}, {"reconciled", false},
                                {"notes", QJsonArray()}, {"file_hash", "f00d"}};
    return QJsonDocument(statement).toJson(QJsonDocument::Compact);
}

// A discovery reply with ids c-0, c-1 and so on. A count of 0 gives an empty candidates array, not
// a reply without the key.
QByteArray candidatesReply(int count)
{
    QJsonArray candidates;
    for (int i = 0; i < count; ++i) {
        candidates.append(QJsonObject{{"id", QStringLiteral("c-%1").arg(i)}, {"kind", "bill"}, {"name", "Water"},
                                      {"amount", 3000}, {"day", 3}, {"frequency", "monthly"},
                                      {"last_date", "2025-01-03"}, {"count", 2}, {"variable", false}});
    }
    return QJsonDocument(QJsonObject{{"candidates", candidates}}).toJson(QJsonDocument::Compact);
}

// Deliberately bare: with neither a balance nor a funding_bill key, it counts as the one bank
// account and has no balance. Tests that need either key add it.
const QJsonArray oneAccount{QJsonObject{{"id", 1}, {"kind", "account"}, {"name", "Bills account"}}};

} // namespace

// Scripts the fake engine through plain members. The handler captures the fixture and reads them
// as each request arrives, so a test can change accounts or discovery after a Store has been
// built. The Store made here takes the place of the base fixture's own, because the sound player
// has to be in the options before construction.
class StoreImport : public StoreWithFakeEngine {
protected:
    StoreImport()
    {
        // The statement each file name reads as, and the commit's counts.
        server.handler = [this](const FakeRequest &request) {
            // The file arrives as base64 inside the JSON body, and the decoded bytes are the key
            // into statements. Content that was never registered reads as a statement with no
            // rows.
            if (request.endpoint == QLatin1String("csv") || request.endpoint == QLatin1String("pdf")) {
                const QByteArray bytes = QByteArray::fromBase64(request.json().value("file").toString().toLatin1());
                return FakeReply{200, statements.value(bytes, statementReply({}))};
            }
            // Each commit reports the same number of duplicates, taken off its own row count. With
            // duplicatesPerCommit at 1, commits of 2 rows and 1 row answer 1 added and 0 added,
            // with 1 duplicate each. A commit of fewer rows than that would report a negative
            // number added.
            if (request.endpoint == QLatin1String("statement-commit")) {
                const int rows = static_cast<int>(request.json().value("rows").toArray().size());
                return FakeReply{200, QJsonDocument(QJsonObject{{"added", rows - duplicatesPerCommit},
                                                                {"duplicates", duplicatesPerCommit}})
                                          .toJson(QJsonDocument::Compact)};
            }
            if (request.endpoint == QLatin1String("discover-plan"))
                return discovery;
            return healthyEngine(request, accounts);
        };
    }

    // Builds a fresh Store and refreshes it, so set accounts before the call if the import is to
    // see them. Each call destroys the Store from the call before, so earlier references must not
    // be used again. The server's request list is not cleared, and counts therefore run on across
    // Stores within a test.
    Store &importingStore()
    {
        StoreOptions settings = options();
        settings.sound = &sound;
        m_importing = std::make_unique<Store>(settings);
        awaitTask(m_importing->refresh());
        return *m_importing;
    }

    // A statement file whose content names the reply the fake reads it as.
    QUrl statementFile(const QString &name, const QJsonArray &rows)
    {
        // The content depends on the name alone, so using a name twice in one test replaces the
        // first reply. The file is flushed and closed when the QFile goes out of scope on return,
        // before any import can read it.
        const QByteArray content = "statement " + name.toUtf8();
        statements.insert(content, statementReply(rows));
        QFile file(dataDir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return QUrl::fromLocalFile(file.fileName());
    }

    // Rows from every commit in the order sent, joined into one list, so an index runs on from one
    // file into the next.
    QList<QJsonObject> committedRows() const
    {
        QList<QJsonObject> rows;
        for (const FakeRequest &request : server.requests) {
            if (request.endpoint == QLatin1String("statement-commit")) {
                for (const QJsonValue &row : request.json().value("rows").toArray())
                    rows.append(row.toObject());
            }
        }
        return rows;
    }

    QMap<QByteArray, QByteArray> statements;
    QJsonArray accounts = oneAccount;
    int duplicatesPerCommit = 0;
    FakeReply discovery{200, candidatesReply(0)};
    // The Store holds a plain pointer to this. It is declared before m_importing so that it is
    // destroyed after the Store.
    CountingSoundPlayer sound;

private:
    std::unique_ptr<Store> m_importing;
};

TEST_F(StoreImport, RefusesBeforeReadingWithoutExactlyOneBankAccount)
{
    Store &store = importingStore();
    // An empty list gets the message about dropping statements, and no import is left running.
    awaitTask(store.importStatements({}));
    EXPECT_EQ(store.error(), dropStatementsMessage());
    EXPECT_FALSE(store.importing());

    const QUrl file = statementFile(QStringLiteral("jan.csv"), {parsedRow("2025-01-02", "TESCO", -100)});
    // No account at all, then two. The second account has no funding_bill key, so both count as
    // bank accounts and the choice is unclear.
    for (const QJsonArray &set : {QJsonArray{},
                                  QJsonArray{oneAccount[0], QJsonObject{{"id", 2}, {"kind", "account"}}}}) {
        accounts = set;
        Store &again = importingStore();
        // The spy catches importing being switched on and off again, which a look at the flag
        // afterwards would miss.
        QSignalSpy importing(&again, &StoreApi::importingChanged);
        awaitTask(again.importStatements({file}));
        EXPECT_TRUE(again.error().startsWith(QStringLiteral("Statements are saved to your one bank account")));
        EXPECT_EQ(importing.count(), 0);
    }
    EXPECT_EQ(server.count(QStringLiteral("csv")), 0);

    // A savings pot is not a bank account.
    accounts = QJsonArray{oneAccount[0], QJsonObject{{"id", 2}, {"kind", "account"}, {"funding_bill", 0}}};
    // The funding_bill key is what takes the second account out of the count, even with a value of
    // 0. One bank account is left, so this import reaches the reader.
    Store &withPot = importingStore();
    awaitTask(withPot.importStatements({file}));
    EXPECT_EQ(server.count(QStringLiteral("csv")), 1);
}

TEST_F(StoreImport, ImportsEachFileMovesToTheNewestMonthAndSumsUp)
{
    // Traced through: the first file commits its two RENT rows and leaves out the 1999 one, the
    // last file commits one. With one duplicate per commit that adds up to 1 + 0 added and 1 + 1
    // skipped, the figures in the notice.
    duplicatesPerCommit = 1;
    discovery = FakeReply{200, candidatesReply(4)};
    Store &store = importingStore();
    const QList<QUrl> files{
        statementFile(QStringLiteral("STATEMENT.CSV"),
                      {parsedRow("2025-01-20", "RENT", -90000), parsedRow("2025-01-20", "RENT", -90000),
                       parsedRow("1999-12-31", "OLD", -5)}),
        statementFile(QStringLiteral("notes.txt"), {}),
        statementFile(QStringLiteral("scan.pdf"), {parsedRow("2024-11-03", "RENT", -90000)}),
    };
    QStringList activities;
    QObject::connect(&store, &StoreApi::importActivityChanged, &store,
            [&store, &activities] { activities.append(store.importActivity()); });
    awaitTask(store.importStatements(files));

    EXPECT_EQ(server.count(QStringLiteral("csv")), 1);
    EXPECT_EQ(server.count(QStringLiteral("pdf")), 1);
    const QList<QJsonObject> rows = committedRows();
    ASSERT_EQ(rows.size(), 3);
    // The two RENT rows of the first file are identical, so the occurrence number is what keeps
    // them apart at the commit.
    EXPECT_EQ(rows[1].value("occurrence").toInteger(), 2);
    EXPECT_EQ(rows[2].value("occurrence").toInteger(), 1); // counted afresh in the next file
    EXPECT_EQ(rows[2].value("file_name").toString(), QStringLiteral("scan.pdf"));

    // January 2025 comes from the first file. The last file holds only November 2024, so the month
    // follows the newest row and not the file read last.
    EXPECT_EQ(store.month(), QDate(2025, 1, 1));
    EXPECT_EQ(store.plan()->month, QStringLiteral("2025-01"));
    EXPECT_EQ(store.notice(), QStringLiteral("1 transaction added \u00B7 2 already saved and skipped.\n"
                                             "4 possible regular bills and income found. Review them next.\n\n"
                                             "notes.txt: Use a PDF or CSV statement."));
    EXPECT_EQ(store.candidates().size(), 4u);
    EXPECT_TRUE(store.importFeedbackPending());
    EXPECT_FALSE(store.importing());
    EXPECT_TRUE(store.importActivity().isEmpty());
    // A refused file still takes its place in the numbering: notes.txt is file 2 of 3. Only the
    // first three texts are compared, as the activity changes again later, at least to become
    // empty.
    EXPECT_EQ(activities.mid(0, 3), (QStringList{"Reading file 1 of 3\u2026", "Reading file 2 of 3\u2026",
                                                 "Reading file 3 of 3\u2026"}));
    // Discovery names the account and is the last request of the run, after the commits and the
    // refresh.
    EXPECT_EQ(server.requests.back().json(), (QJsonObject{{"account", 1}}));

    // Dismissing: the chime first, then the review.
    QSignalSpy reviewing(&store, &StoreApi::showingDiscoveryChanged);
    store.dismissNotice();
    EXPECT_TRUE(store.notice().isEmpty());
    // The review opens some time after the dismissal, hence the wait. By then the chime must have
    // played exactly once.
    ASSERT_TRUE(waitUntil([&store] { return store.showingDiscovery(); }));
    EXPECT_EQ(sound.played, QStringList{"Glass"});
    EXPECT_FALSE(store.importFeedbackPending());
}

// A file with lines whose amounts the reader could not place in any
// transaction is no quiet success: the notice says how many, file by file.
TEST_F(StoreImport, TheNoticeCountsTheAmountsNotRead)
{
    Store &store = importingStore();
    QList<QUrl> files;
    // The three counts cover the plural wording, the singular wording and no line at all.
    const std::pair<const char *, int> unread[] = {{"october.pdf", 20}, {"november.pdf", 1}, {"december.pdf", 0}};
    for (const auto &[name, count] : unread) {
        files.append(statementFile(QString::fromLatin1(name), {parsedRow("2025-01-02", name, -100)}));
        // Must match the content statementFile wrote, as it is the key under which the reply is
        // found and then replaced.
        const QByteArray content = QByteArray("statement ") + name;
        QJsonObject reply = QJsonDocument::fromJson(statements.value(content)).object();
        if (count > 0)
            reply.insert("unread_amounts", count);
        statements.insert(content, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }
    awaitTask(store.importStatements(files));
    EXPECT_EQ(store.notice(), QStringLiteral("3 transactions added \u00B7 0 already saved and skipped.\n"
                                             "october.pdf: 20 amounts were not read as transactions, so they were "
                                             "not saved.\n"
                                             "november.pdf: 1 amount was not read as a transaction, so it was not "
                                             "saved."));
}

TEST_F(StoreImport, FailingFilesStillRefreshAndAskForDiscovery)
{
    Store &store = importingStore();
    // Neither the clock's month, November 2026, nor that of any row, so an unwanted move in either
    // direction would show.
    store.setMonth(QDate(2026, 9, 1));
    const QList<QUrl> files{
        statementFile(QStringLiteral("empty.csv"), {}),
        statementFile(QStringLiteral("broken.csv"), {parsedRow("2024-02-30", "RENT", -1)}),
        QUrl::fromLocalFile(dataDir.filePath(QStringLiteral("gone.csv"))),
    };
    awaitTask(store.importStatements(files));
    EXPECT_EQ(store.month(), QDate(2026, 9, 1));
    EXPECT_EQ(server.count(QStringLiteral("statement-commit")), 0);
    // Nothing was saved, yet discovery is still asked for, once for the whole run and not once per
    // file.
    EXPECT_EQ(server.count(QStringLiteral("discover-plan")), 1);
    // Every file failed: the notice says only that, without counts.
    EXPECT_EQ(store.notice(),
              QStringLiteral("empty.csv: No transactions recognised; nothing saved.\n"
                             "broken.csv: A transaction could not be read reliably; nothing from this file was saved.\n"
                             "gone.csv: No such file or directory."));
    EXPECT_FALSE(store.importFeedbackPending());
}

TEST_F(StoreImport, FailedRefreshAndDiscoveryAreReportedAndNoChimeFollows)
{
    Store &store = importingStore();
    const QUrl file = statementFile(QStringLiteral("jan.csv"), {parsedRow("2025-01-02", "TESCO", -100)});
    // A copy, taken before the handler is replaced. The new handler passes on to it whatever it
    // does not fail itself. The swap comes after importingStore so that the first refresh still
    // succeeds.
    const auto healthy = server.handler;
    server.handler = [healthy](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("month"))
            return FakeReply{500, R"({"error":"Plans are unavailable."})"};
        if (request.endpoint == QLatin1String("discover-plan"))
            return FakeReply{500, R"({"error":"Discovery is unavailable."})"};
        return healthy(request);
    };
    // Put there beforehand to show that a failed discovery leaves the earlier candidates in place:
    // the notice still speaks of 1 possible bill.
    store.setCandidates({RecurringCandidate{}});
    awaitTask(store.importStatements({file}));
    // The month has moved although the refresh for it failed.
    EXPECT_EQ(store.month(), QDate(2025, 1, 1));
    EXPECT_EQ(store.notice(), QStringLiteral("1 transaction added \u00B7 0 already saved and skipped.\n"
                                             "1 possible regular bill or income found. Review it next.\n\n"
                                             "Could not refresh the figures: Plans are unavailable.\n"
                                             "Automatic plan: Discovery is unavailable."));
    EXPECT_FALSE(store.importFeedbackPending());
    store.dismissNotice();
    // Neither the review nor the chime is pending; give both delays a chance.
    waitForChange([&] { return store.showingDiscovery() || !sound.played.isEmpty(); }, 300);
    EXPECT_FALSE(store.showingDiscovery());
    EXPECT_TRUE(sound.played.isEmpty());
}

TEST_F(StoreImport, NoCandidatesOpensTheReviewOnlyWithoutAPrimaryBalance)
{
    for (const bool withBalance : {true, false}) {
        QJsonObject account = oneAccount[0].toObject();
        if (withBalance)
            account.insert("balance", 1000);
        accounts = QJsonArray{account};
        Store &store = importingStore();
        const QUrl file = statementFile(QStringLiteral("jan.csv"), {parsedRow("2025-01-02", "TESCO", -100)});
        awaitTask(store.importStatements({file}));
        store.dismissNotice();
        // Without a balance the review must open; with one it must not, and
        // its delay has its chance to pass.
        if (withBalance)
            waitForChange([&] { return store.showingDiscovery(); }, 300);
        else
            EXPECT_TRUE(waitUntil([&] { return store.showingDiscovery(); }));
        // The streamed value tells which of the two passes failed.
        EXPECT_EQ(store.showingDiscovery(), !withBalance) << withBalance;
    }
}

TEST_F(StoreImport, ReviewAsksForThePrimaryAccountsCandidates)
{
    // Without an account there is nothing to ask about, so no discovery request may be sent.
    accounts = {};
    Store &none = importingStore();
    awaitTask(none.reviewImportedPlan());
    EXPECT_EQ(server.count(QStringLiteral("discover-plan")), 0);

    accounts = oneAccount;
    Store &store = importingStore();
    awaitTask(store.reviewImportedPlan());
    // Asked for directly, the review opens even with no candidates to show.
    EXPECT_TRUE(store.showingDiscovery());
    EXPECT_TRUE(store.candidates().empty());

    discovery = FakeReply{404, R"({"error":"That bank account no longer exists. Reload and try again."})"};
    // Closed first, so that the check below shows the failed request did not open it again.
    store.setShowingDiscovery(false);
    awaitTask(store.reviewImportedPlan());
    EXPECT_EQ(store.error(), QStringLiteral("That bank account no longer exists. Reload and try again."));
    EXPECT_FALSE(store.showingDiscovery());
}

TEST(StatementFile, ReadsRegularFilesUpToTheCapOnly)
{
    QTemporaryDir dir;
    const auto fileOfSize = [&dir](const char *name, qint64 size) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size)); // sparse: quick to make
        return QUrl::fromLocalFile(file.fileName());
    };
    // The cap is inclusive: a file of exactly 12,000,000 bytes is read whole, and one byte more is
    // refused.
    EXPECT_EQ(readStatementFile(fileOfSize("exact.csv", 12'000'000), 12'000'000).bytes.size(), 12'000'000);
    EXPECT_EQ(readStatementFile(fileOfSize("over.csv", 12'000'001), 12'000'000).failure,
              QStringLiteral("Statement file must be smaller than 12 MB."));

    // A named pipe would block a plain open until someone writes to it.
    const QString pipe = dir.filePath(QStringLiteral("pipe.csv"));
    // An assertion, because without the pipe the next check would only be testing a missing file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(readStatementFile(QUrl::fromLocalFile(pipe), 100).failure,
              QStringLiteral("Use a PDF or CSV statement file, not a folder or device."));
    EXPECT_EQ(readStatementFile(QUrl::fromLocalFile(dir.path()), 100).failure,
              QStringLiteral("Use a PDF or CSV statement file, not a folder or device."));
    // A remote address is refused for not being a local file, so the cap of 100 plays no part.
    EXPECT_EQ(readStatementFile(QUrl(QStringLiteral("https://example.com/statement.csv")), 100).failure,
              QStringLiteral("Use a statement file saved on this computer."));
}
