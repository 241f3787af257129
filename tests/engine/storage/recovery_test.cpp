// The engine when its records or its disk are not what they should be: an
// emptied or missing records file beside earlier records, a damaged file, a
// full disk, a read-only folder or file, leftovers of an interrupted backup;
// the restore command; and text kept exactly.

#include "earlier_version_records.h"
#include "engine_process.h"
#include "json_text.h"
#include "small_disk.h"
#include "statement_rows.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int badConfigurationExit = 2;
constexpr int recordsMissingExit = 5;
constexpr int recordsDamagedExit = 6;
constexpr int diskFullExit = 7;
constexpr int readOnlyExit = 8;

struct CommandResult {
    int exitCode = -1;
    QString output;
};

CommandResult runEngineCommand(const QStringList &arguments,
                               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(TALLOWMERE_ENGINE_PATH));
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForFinished(30'000))
        return {};
    return CommandResult{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                         QString::fromUtf8(process.readAll())};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An engine that has saved one bill called `name` and made a local backup,
// then stopped: its data folder holds records, a backup and its checksum.
QString householdWithBackup(EngineProcess &engine, const QString &name)
{
    EXPECT_TRUE(engine.start());
    EXPECT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", name}}).status, 200);
    const HttpReply backup = engine.post("backup", QByteArray("{}"));
    EXPECT_EQ(backup.status, 200);
    EXPECT_EQ(engine.stop(), 0);
    return engine.dataDir() + "/backups/" + backup.json().value("file").toString();
}

// Read with the exact parser: Qt's own drops a U+FEFF that opens a string.
QJsonObject stateOf(const EngineProcess &engine)
{
    return parseJsonText(engine.state().body, nullptr).toObject();
}

bool holdsBill(const EngineProcess &engine, const QString &name)
{
    for (const QJsonValue &item : stateOf(engine).value("items").toArray()) {
        if (item.toObject().value("name").toString() == name)
            return true;
    }
    return false;
}

QStringList billNames(const QJsonObject &state)
{
    QStringList names;
    for (const QJsonValue &item : state.value("items").toArray()) {
        if (item.toObject().value("kind").toString() == "bill")
            names << item.toObject().value("name").toString();
    }
    names.sort();
    return names;
}

// The bills a kept-aside records file holds together with its own journal
// files, read by a real engine from a folder of its own.
QStringList billsKeptIn(const QString &keptPath)
{
    QTemporaryDir dir;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(keptPath + suffix))
            QFile::copy(keptPath + suffix, dir.path() + "/records.sqlite3" + suffix);
    }
    EngineProcess engine(dir.path());
    if (!engine.start())
        return {QStringLiteral("(did not start)")};
    const QStringList names = billNames(stateOf(engine));
    engine.stop();
    return names;
}

// A data folder whose last records are partly in the write-ahead log: bills
// "Rent" and "Council tax", the engine killed rather than stopped. Nothing
// else is left beside them: no backups, no documents.
void householdInTheLog(EngineProcess &engine)
{
    ASSERT_TRUE(engine.start());
    for (const char *name : {"Rent", "Council tax"})
        ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", name}}).status, 200);
    engine.kill();
    QDir(engine.dataDir() + "/backups").removeRecursively();
    ASSERT_GT(QFileInfo(engine.dataDir() + "/records.sqlite3-wal").size(), 0);
}

// A records file from elsewhere (as taken out of a portable export) holding
// the one bill `name`, with no checksum beside it.
QString recordsFileFromElsewhere(const QTemporaryDir &into, const QString &name)
{
    EngineProcess other;
    const QString backup = householdWithBackup(other, name);
    const QString path = into.path() + "/records.sqlite3";
    QFile::copy(backup, path);
    return path;
}

// The records files kept aside, without their journal files.
QStringList keptAside(const QString &data)
{
    QStringList kept;
    for (const QString &name : QDir(data).entryList({"records.sqlite3.damaged-*"}, QDir::Files, QDir::Name)) {
        if (!name.endsWith("-wal") && !name.endsWith("-shm"))
            kept << name;
    }
    return kept;
}

} // namespace

// ---- A missing or emptied records file beside earlier records --------------

// What is left of the earlier household beside the lost records file.
enum class Earlier { backups, billDocuments, linkedBillDocuments, keptAsideByARestore, copyOfARestore };

struct LostRecordsCase {
    const char *name;
    bool emptyFile;     // else deleted
    Earlier earlier;
};

class LostRecords : public ::testing::TestWithParam<LostRecordsCase> {};

TEST_P(LostRecords, AreNotReplacedByANewHousehold)
{
    const LostRecordsCase &c = GetParam();
    EngineProcess engine;
    householdWithBackup(engine, "Rent");
    const QString data = engine.dataDir();
    QTemporaryDir elsewhere;
    if (c.earlier != Earlier::backups)
        QDir(data + "/backups").removeRecursively();
    switch (c.earlier) {
    case Earlier::backups:
        break;
    case Earlier::billDocuments:
        QDir(data).mkpath("bill-documents/3");
        ASSERT_TRUE(writeFile(data + "/bill-documents/3/contract.pdf", "%PDF-1.4"));
        break;
    case Earlier::linkedBillDocuments:
        // Not followed: the link itself says documents were kept here.
        ASSERT_TRUE(QFile::link(elsewhere.path(), data + "/bill-documents"));
        break;
    case Earlier::keptAsideByARestore:
        ASSERT_TRUE(QFile::copy(data + "/records.sqlite3", data + "/records.sqlite3.damaged-20260101T120000Z"));
        break;
    case Earlier::copyOfARestore:
        ASSERT_TRUE(QFile::copy(data + "/records.sqlite3", data + "/.restore-0123456789abcdef.sqlite3"));
        break;
    }
    QFile::remove(data + "/records.sqlite3-wal");
    QFile::remove(data + "/records.sqlite3-shm");
    if (c.emptyFile)
        ASSERT_TRUE(writeFile(data + "/records.sqlite3", {}));
    else
        ASSERT_TRUE(QFile::remove(data + "/records.sqlite3"));

    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), recordsMissingExit);
    const QString logged = QString::fromUtf8(engine.log());
    EXPECT_TRUE(logged.contains("holds earlier records")) << logged.toStdString();
    // A file kept aside may have been kept by a rebuild or beside a damaged
    // journal, never part of a restore: the log says what each can be.
    if (c.earlier == Earlier::keptAsideByARestore) {
        EXPECT_TRUE(logged.contains("records.sqlite3.damaged-20260101T120000Z: a records file a restore replaced, "
                                    "a damaged file whose indexes were rebuilt, or a copy kept beside a damaged "
                                    "journal"))
            << logged.toStdString();
        EXPECT_FALSE(logged.contains("run the restore again")) << logged.toStdString();
    }
    if (c.earlier == Earlier::copyOfARestore) {
        EXPECT_TRUE(logged.contains("the copy of a restore that did not finish (.restore-0123456789abcdef.sqlite3); "
                                    "run the restore again"))
            << logged.toStdString();
    }
    // Nothing was created in its place.
    EXPECT_EQ(QFileInfo::exists(data + "/records.sqlite3"), c.emptyFile);
    EXPECT_EQ(QFileInfo(data + "/records.sqlite3").size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Recovery, LostRecords,
                         ::testing::Values(LostRecordsCase{"emptiedWithBackups", true, Earlier::backups},
                                           LostRecordsCase{"deletedWithBackups", false, Earlier::backups},
                                           LostRecordsCase{"emptiedWithBillDocuments", true, Earlier::billDocuments},
                                           LostRecordsCase{"deletedWithBillDocuments", false, Earlier::billDocuments},
                                           LostRecordsCase{"deletedWithLinkedBillDocuments", false,
                                                           Earlier::linkedBillDocuments},
                                           LostRecordsCase{"deletedWithAFileKeptAside", false,
                                                           Earlier::keptAsideByARestore},
                                           LostRecordsCase{"emptiedWithAFileKeptAside", true,
                                                           Earlier::keptAsideByARestore},
                                           LostRecordsCase{"deletedWithTheCopyOfARestore", false,
                                                           Earlier::copyOfARestore}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Recovery, AFolderWithNoEarlierRecordsStillStartsAFreshHousehold)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    EXPECT_EQ(engine.state().json().value("items").toArray().size(), 1);
    EXPECT_EQ(engine.stop(), 0);
}

// ---- The restore command ----------------------------------------------------

TEST(Restore, PutsTheBackupInPlaceAndKeepsTheDamagedFileAside)
{
    EngineProcess engine;
    const QString backup = householdWithBackup(engine, "Rent");
    const QString data = engine.dataDir();
    ASSERT_TRUE(writeFile(data + "/records.sqlite3", "this is not a database at all, just damage"));

    const CommandResult result = runEngineCommand({"restore", "--data", data, "--from", backup});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QFileInfo(backup).fileName())) << result.output.toStdString();
    const QStringList kept = QDir(data).entryList({"records.sqlite3.damaged-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readAll(data + "/" + kept.first()), QByteArray("this is not a database at all, just damage"));
    EXPECT_TRUE(QDir(data).entryList({".restore-*"}, QDir::Files | QDir::Hidden).isEmpty());

    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_TRUE(holdsBill(engine, "Rent"));
    EXPECT_EQ(engine.stop(), 0);
}

struct RefusedRestoreCase {
    const char *name;
    int exitCode;
};

class RefusedRestore : public ::testing::TestWithParam<RefusedRestoreCase> {};

// Each refusal changes nothing: the records file stays byte for byte.
TEST_P(RefusedRestore, LeavesTheRecordsAsTheyWere)
{
    const std::string name = GetParam().name;
    EngineProcess engine;
    QString backup = householdWithBackup(engine, "Rent");
    const QString data = engine.dataDir();
    QStringList arguments{"restore", "--data", data, "--from", backup};
    if (name == "damagedBackup") {
        // Same size, other bytes: the checksum beside it no longer matches.
        QByteArray bytes = readAll(backup);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5A);
        ASSERT_TRUE(writeFile(backup, bytes));
    } else if (name == "notADatabase") {
        backup = data + "/notes.txt";
        ASSERT_TRUE(writeFile(backup, "shopping list"));
        arguments[4] = backup;
    } else if (name == "engineRunning") {
        ASSERT_TRUE(engine.start());
    } else if (name == "missingArgument") {
        arguments.removeLast();
    }
    const QByteArray before = readAll(data + "/records.sqlite3");
    const CommandResult result = runEngineCommand(arguments);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("Nothing was changed") || name == "missingArgument")
        << result.output.toStdString();
    EXPECT_EQ(readAll(data + "/records.sqlite3"), before);
    EXPECT_TRUE(QDir(data).entryList({"records.sqlite3.damaged-*", ".restore-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Restore, RefusedRestore,
                         ::testing::Values(RefusedRestoreCase{"damagedBackup", recordsDamagedExit},
                                           RefusedRestoreCase{"notADatabase", recordsDamagedExit},
                                           RefusedRestoreCase{"engineRunning", 3},
                                           RefusedRestoreCase{"missingArgument", 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// Kept-aside names carry a one-second stamp: restores in the same second, and
// names already taken, get the next number instead of overwriting, and each
// replaced file keeps its own write-ahead log under its new name.
TEST(Restore, NeverOverwritesAFileKeptAsideAndMovesEachLogWithItsFile)
{
    EngineProcess engine;
    householdInTheLog(engine);
    const QString data = engine.dataDir();
    QTemporaryDir elsewhere;
    const QString water = recordsFileFromElsewhere(elsewhere, "Water");
    // The restores run on a pinned clock; names of its second and the next
    // few are already taken, as an earlier restore in the same second leaves
    // them.
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TALLOWMERE_TEST_NOW", now.toString(Qt::ISODate));
    QStringList planted;
    for (int second = 0; second < 4; ++second) {
        const QString name = "records.sqlite3.damaged-"
            + now.addSecs(second).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        ASSERT_TRUE(writeFile(data + "/" + name, "kept earlier " + name.toUtf8()));
        planted << name;
    }

    for (int run = 0; run < 2; ++run) {
        const CommandResult result = runEngineCommand({"restore", "--data", data, "--from", water}, environment);
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    }

    for (const QString &name : planted)
        EXPECT_EQ(readAll(data + "/" + name), "kept earlier " + name.toUtf8());
    QStringList kept = keptAside(data);
    for (const QString &name : planted)
        kept.removeOne(name);
    ASSERT_EQ(kept.size(), 2) << kept.join(' ').toStdString();
    // The household replaced first, whole: its file together with its log.
    QStringList households{billsKeptIn(data + "/" + kept.at(0)).join(','),
                           billsKeptIn(data + "/" + kept.at(1)).join(',')};
    households.sort();
    EXPECT_EQ(households, (QStringList{"Council tax,Rent", "Water"}));
    EXPECT_FALSE(QFileInfo::exists(data + "/records.sqlite3-wal"));
    EXPECT_TRUE(QDir(data).entryList({".restore-*"}, QDir::Files | QDir::Hidden).isEmpty());

    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(billNames(stateOf(engine)), QStringList{"Water"});
    EXPECT_EQ(engine.stop(), 0);
}

struct InterruptedRestoreCase {
    const char *name;
    // The restore step after which it is killed.
    const char *step;
};

class InterruptedRestore : public ::testing::TestWithParam<InterruptedRestoreCase> {};

// A restore into a folder with nothing else of the household (no backups,
// no documents) killed at each step once its copy had passed its check: the
// next start finishes it with that copy, never a new household, keeps the
// replaced file with its log and issues no id the replaced file issued.
TEST_P(InterruptedRestore, IsFinishedByTheNextStart)
{
    const InterruptedRestoreCase &c = GetParam();
    EngineProcess engine;
    householdInTheLog(engine);
    const QString data = engine.dataDir();
    QTemporaryDir elsewhere;
    const QString water = recordsFileFromElsewhere(elsewhere, "Water");

    QProcess restore;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TALLOWMERE_RESTORE_KILL_AFTER", c.step);
    restore.setProcessEnvironment(environment);
    restore.start(QStringLiteral(TALLOWMERE_ENGINE_PATH), {"restore", "--data", data, "--from", water});
    ASSERT_TRUE(restore.waitForFinished(30'000));
    ASSERT_EQ(restore.exitStatus(), QProcess::CrashExit) << "the restore was not stopped at " << c.step;

    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    const QStringList earlier{"Council tax", "Rent"};
    EXPECT_EQ(billNames(stateOf(engine)), QStringList{"Water"});
    // The earlier household issued ids up to 3 (its account, Rent, Council
    // tax); the backup only up to 2.
    const HttpReply saved = engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Broadband"}});
    qint64 newId = 0;
    for (const QJsonValue &item : saved.json().value("items").toArray()) {
        if (item.toObject().value("name").toString() == "Broadband")
            newId = item.toObject().value("id").toInteger();
    }
    EXPECT_GT(newId, 3);
    EXPECT_EQ(engine.stop(), 0);
    EXPECT_TRUE(QDir(data).entryList({".restore-*"}, QDir::Files | QDir::Hidden).isEmpty());
    const QStringList kept = keptAside(data);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(billsKeptIn(data + "/" + kept.first()), earlier);
    EXPECT_TRUE(engine.log().contains("finished an interrupted restore")) << engine.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Restore, InterruptedRestore,
    ::testing::Values(InterruptedRestoreCase{"beforeAnythingMoved", "checked"},
                      InterruptedRestoreCase{"recordsMovedLogNot", "records-kept-aside"},
                      InterruptedRestoreCase{"recordsAndLogMoved", "journals-kept-aside"}),
    [](const auto &info) { return std::string(info.param.name); });

// Ids are never issued twice: restoring an older backup carries forward the
// highest ids the replaced file had issued, items and transactions alike.
TEST(Restore, AnOlderBackupDoesNotReissueIds)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    const auto addBill = [&engine](const QString &name) {
        const HttpReply reply = engine.post("item", QJsonObject{{"kind", "bill"}, {"name", name}});
        qint64 id = 0;
        for (const QJsonValue &item : reply.json().value("items").toArray()) {
            if (item.toObject().value("name").toString() == name)
                id = item.toObject().value("id").toInteger();
        }
        return id;
    };
    const auto addTransaction = [&engine](const QString &description) {
        const QJsonObject row{{"account", 1},       {"date", "2026-01-05"},
                              {"description", description}, {"amount", -1000},
                              {"occurrence", 1},    {"file_hash", QString(64, QLatin1Char('b'))},
                              {"file_name", "statement.csv"}, {"original_path", "/home/sam/statement.csv"}};
        const HttpReply reply = engine.post("statement-commit", QJsonObject{{"rows", QJsonArray{row}}});
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    };
    const auto highestTransactionId = [&engine] {
        qint64 highest = 0;
        for (const QJsonValue &row : engine.state().json().value("transactions").toArray())
            highest = std::max(highest, row.toObject().value("id").toInteger());
        return highest;
    };
    for (const char *name : {"Rent", "Water", "Council tax"})
        addBill(name);
    addTransaction("FIRST");
    const HttpReply backup = engine.post("backup", QByteArray("{}"));
    ASSERT_EQ(backup.status, 200);
    qint64 highestBill = 0;
    for (const char *name : {"Gas", "Phone", "Insurance"})
        highestBill = addBill(name);
    addTransaction("SECOND");
    addTransaction("THIRD");
    const qint64 highestTransaction = highestTransactionId();
    ASSERT_EQ(engine.stop(), 0);

    const CommandResult result = runEngineCommand(
        {"restore", "--data", engine.dataDir(), "--from",
         engine.dataDir() + "/backups/" + backup.json().value("file").toString()});
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();

    ASSERT_TRUE(engine.start());
    EXPECT_EQ(billNames(stateOf(engine)), (QStringList{"Council tax", "Rent", "Water"}));
    EXPECT_GT(addBill("Broadband"), highestBill);
    addTransaction("FOURTH");
    EXPECT_GT(highestTransactionId(), highestTransaction);
    EXPECT_EQ(engine.stop(), 0);
}

// ---- Damage, leftovers, modes ----------------------------------------------

TEST(Recovery, ADamagedRecordsFileExitsWithItsOwnCode)
{
    EngineProcess engine;
    const QString backup = householdWithBackup(engine, "Rent");
    QFile::remove(engine.dataDir() + "/records.sqlite3-wal");
    QFile::remove(engine.dataDir() + "/records.sqlite3-shm");
    ASSERT_TRUE(writeFile(engine.dataDir() + "/records.sqlite3", QByteArray(8192, '\x7f')));
    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), recordsDamagedExit);
    // The one line the application reads names the backup it offers.
    const QByteArray last = engine.log().trimmed().split('\n').last();
    EXPECT_TRUE(last.contains("records.sqlite3 is damaged")) << last.toStdString();
    EXPECT_TRUE(last.contains(QByteArray("the newest local backup is backups/").append(QFileInfo(backup).fileName().toUtf8())))
        << last.toStdString();
}

// Pages damaged while the engine runs (after its check on opening): a save
// that meets the damage says so with a cause the application recognises,
// and so does a backup, rather than blaming the disk's free space. (State
// is answered from the records read and checked at start.)
TEST(Recovery, DamageFoundWhileRunningIsReportedAsDamage)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    for (int i = 0; i < 600; ++i)
        engine.post("item", QJsonObject{{"kind", "bill"}, {"name", QString(400, QChar('a' + i % 26))}});
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    const QString path = engine.dataDir() + "/records.sqlite3";
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 64 * 4096);
    // The second half, in place: the schema and the small tables (made
    // first, so in the first pages) stay readable; the records do not.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(size / 2);
    ASSERT_EQ(file.write(QByteArray(size - size / 2, char(0xA5))), size - size / 2);
    file.close();

    // The last bill saved lies in the damaged half.
    const HttpReply reply = engine.post("item", QJsonObject{{"id", 601}, {"kind", "bill"}, {"name", "Water"}});
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.json().value("cause").toString(), "records-damaged");
    EXPECT_EQ(reply.json().value("error").toString(),
              "Your records file is damaged and cannot be read. Nothing was changed.");
    const HttpReply backup = engine.post("backup", QByteArray("{}"));
    EXPECT_EQ(backup.status, 500);
    EXPECT_EQ(backup.json().value("cause").toString(), "records-damaged");
    EXPECT_EQ(backup.json().value("error").toString(),
              "The backup could not be saved because your records file is damaged. Nothing was changed.");
}

// ---- Damage found when the records are opened ------------------------------

struct DamagedPageCase {
    const char *name;
    // The table or index whose page is damaged.
    const char *tree;
    // Its root page, else its first leaf.
    bool root;
    // Only an index is damaged: the engine rebuilds it and starts.
    bool rebuilt;
};

void PrintTo(const DamagedPageCase &c, std::ostream *out)
{
    *out << c.name;
}

class DamagedPage : public ::testing::TestWithParam<DamagedPageCase> {};

// Every file of a data folder but the log, by its path inside the folder.
std::map<QString, QByteArray> folderFiles(const QString &data)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == "native-launcher.log")
            continue;
        // Anything but a regular file by what it is: a named pipe is never
        // opened (that would wait for a writer), a link never followed.
        struct stat info;
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
            files[QDir(data).relativeFilePath(path)] =
                "(not a regular file: mode " + QByteArray::number(info.st_mode, 8) + ", to "
                + QFile::encodeName(QFileInfo(path).symLinkTarget()) + ")";
            continue;
        }
        files[QDir(data).relativeFilePath(path)] = readAll(path);
    }
    return files;
}

// The records of a state reply, without the generation it was read at.
QJsonObject recordsOf(const EngineProcess &engine)
{
    QJsonObject state = stateOf(engine);
    state.remove("generation");
    return state;
}

// An engine-made household, stopped: the bill "Rent" and 600 transactions of
// one statement (dates in 2025, descriptions "CARD PAYMENT TO SHOP NUMBER <i>
// LONDON", statement hash "cc…c"), every other one matched to the bill.
// Returns its records as `state` gave them.
QJsonObject householdOf600Transactions(EngineProcess &engine)
{
    EXPECT_TRUE(engine.start());
    const HttpReply bill = engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Rent"}});
    EXPECT_EQ(bill.status, 200);
    QJsonArray rows;
    for (int i = 0; i < 600; ++i) {
        QJsonObject row{{"account", 1},
                        {"date", QDate(2025, 1, 1).addDays(i % 365).toString(Qt::ISODate)},
                        {"description", QStringLiteral("CARD PAYMENT TO SHOP NUMBER %1 LONDON").arg(i)},
                        {"amount", -100 - i},
                        {"occurrence", 1},
                        {"file_hash", QString(64, QLatin1Char('c'))},
                        {"file_name", "statement.csv"},
                        {"original_path", "/home/sam/statement.csv"}};
        if (i % 2 == 0)
            row.insert("match", 2);
        rows.append(row);
    }
    EXPECT_EQ(engine.post("statement-commit", QJsonObject{{"rows", rows}}).status, 200);
    const QJsonObject before = recordsOf(engine);
    EXPECT_EQ(before.value("transactions").toArray().size(), 600);
    EXPECT_EQ(engine.stop(), 0);
    return before;
}

// A page of a real household's records, damaged as a bad disk block leaves
// it: its header zeroed, so SQLite cannot even tell what kind of page it is
// ("btreeInitPage() returns error code 11"). Nothing reads that page until a
// query touches it, so only the check on opening finds it.
TEST_P(DamagedPage, IsRebuiltWhenOnlyAnIndexHoldsItElseRefused)
{
    const DamagedPageCase &c = GetParam();
    EngineProcess engine;
    const QJsonObject before = householdOf600Transactions(engine);
    ASSERT_FALSE(HasFailure());
    const QString data = engine.dataDir();
    const QString path = data + "/records.sqlite3";
    qint64 page = 0;
    {
        // Read-write, though it only reads: closing, it removes the journal
        // files it opened, as the engine's own connections do.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement query(db, c.root ? "SELECT pageno FROM dbstat WHERE name = ? AND path = '/'"
                                           : "SELECT min(pageno) FROM dbstat WHERE name = ? AND pagetype = 'leaf'");
        query.bind(1, c.tree);
        ASSERT_TRUE(query.executeStep());
        page = query.getColumn(0).getInt64();
        // A leaf of its own, not a root that is its only page.
        ASSERT_GT(page, 1);
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek((page - 1) * 4096);
        file.write(QByteArray(8, '\0'));
    }
    const QByteArray damaged = readAll(path);
    const std::map<QString, QByteArray> folderBefore = folderFiles(data);

    if (!c.rebuilt) {
        EXPECT_FALSE(engine.start());
        EXPECT_EQ(engine.waitForExit(), recordsDamagedExit);
        EXPECT_TRUE(engine.log().contains("not started: records.sqlite3 is damaged")) << engine.log().toStdString();
        EXPECT_EQ(folderFiles(data), folderBefore);
        return;
    }
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    const QByteArray rebuilt = QByteArray("damaged in its indexes (") + c.tree + ") alone: they were rebuilt";
    EXPECT_TRUE(engine.log().contains(rebuilt))
        << engine.log().toStdString();
    // Every record as it was, field for field.
    EXPECT_EQ(recordsOf(engine), before);
    EXPECT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Water"}}).status, 200);
    EXPECT_EQ(engine.stop(), 0);
    // The damaged file is kept aside untouched, and the rebuilt one passes
    // the next start's check without another rebuild.
    const QStringList kept = keptAside(data);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readAll(data + "/" + kept.first()), damaged);
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(keptAside(data), kept);
    EXPECT_EQ(billNames(stateOf(engine)), (QStringList{"Rent", "Water"}));
    EXPECT_EQ(engine.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, DamagedPage,
    ::testing::Values(DamagedPageCase{"theMatchIndexRoot", "tx_match", true, true},
                      DamagedPageCase{"aLeafOfTheAccountIndex", "tx_account", false, true},
                      DamagedPageCase{"aLeafOfTheUniqueRowIndex", "sqlite_autoindex_transactions_1", false, true},
                      DamagedPageCase{"aLeafOfTheTransactions", "transactions", false, false},
                      DamagedPageCase{"theTransactionsRoot", "transactions", true, false},
                      DamagedPageCase{"theItemsRoot", "items", true, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct DamagedRowCase {
    const char *name;
    // The table or index whose first leaf page is damaged.
    const char *tree;
    // Text that opens the value damaged in the first record holding it, and
    // where the flipped byte lies from there.
    const char *text;
    int offset;
    // Only an index entry is damaged and another copy of each of its values
    // agrees with the table: the engine rebuilds the index and starts.
    bool rebuilt;
};

void PrintTo(const DamagedRowCase &c, std::ostream *out)
{
    *out << c.name;
}

class DamagedRow : public ::testing::TestWithParam<DamagedRowCase> {};

// One bit flipped inside a record, as a bad disk block or memory leaves it:
// the page stays well formed, so only the comparison of every index with its
// table finds it. An index entry whose values the table and another index
// both hold otherwise is mended; where nothing tells which copy is the
// user's, or the table's own row is damaged, the start is refused with every
// file as it was. Either way the damaged value is never served.
TEST_P(DamagedRow, IsRebuiltWhenOnlyAnIndexEntryDisagreesElseRefused)
{
    const DamagedRowCase &c = GetParam();
    EngineProcess engine;
    const QJsonObject before = householdOf600Transactions(engine);
    ASSERT_FALSE(HasFailure());
    const QString data = engine.dataDir();
    const QString path = data + "/records.sqlite3";
    qint64 page = 0;
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement query(db, "SELECT min(pageno) FROM dbstat WHERE name = ? AND pagetype = 'leaf'");
        query.bind(1, c.tree);
        ASSERT_TRUE(query.executeStep());
        page = query.getColumn(0).getInt64();
        ASSERT_GT(page, 1);
    }
    QByteArray bytes = readAll(path);
    const qsizetype start = (page - 1) * 4096;
    const qsizetype found = bytes.indexOf(c.text, start);
    ASSERT_TRUE(found >= start && found + c.offset < start + 4096) << c.text << " is not on page " << page;
    // The lowest bit: a digit stays a digit, a "c" of the hash becomes "b".
    bytes[found + c.offset] = char(bytes[found + c.offset] ^ 0x01);
    ASSERT_TRUE(writeFile(path, bytes));
    const std::map<QString, QByteArray> folderBefore = folderFiles(data);

    if (!c.rebuilt) {
        EXPECT_FALSE(engine.start());
        EXPECT_EQ(engine.waitForExit(), recordsDamagedExit);
        EXPECT_TRUE(engine.log().contains("not started: records.sqlite3 is damaged")) << engine.log().toStdString();
        EXPECT_EQ(folderFiles(data), folderBefore);
        return;
    }
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_TRUE(engine.log().contains(QByteArray(QByteArray("damaged in its indexes (") + c.tree + ") alone: they were rebuilt")))
        << engine.log().toStdString();
    EXPECT_EQ(recordsOf(engine), before);
    EXPECT_EQ(engine.stop(), 0);
    const QStringList kept = keptAside(data);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readAll(data + "/" + kept.first()), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, DamagedRow,
    ::testing::Values(
        // The table and the unique row index hold the date as well.
        DamagedRowCase{"aDateInTheAccountIndex", "tx_account", "2025-", 9, true},
        // Every file the transactions name is a saved statement's. An entry
        // of the file index is (file 1: serial type 9, no body; its rowid):
        // the file's type byte becomes 8, the number 0.
        DamagedRowCase{"aFileNumberInTheFileIndex", "tx_file", "\x04\x03\x09\x01", 2, true},
        // Only the table and this index hold a description or an amount.
        DamagedRowCase{"aDescriptionInTheUniqueRowIndex", "sqlite_autoindex_transactions_1", "NUMBER ", 7, false},
        DamagedRowCase{"anAmountInTheUniqueRowIndex", "sqlite_autoindex_transactions_1", " LONDON", 7, false},
        // The amount follows the description in the row.
        DamagedRowCase{"anAmountInATransaction", "transactions", " LONDON", 7, false},
        DamagedRowCase{"aDateInATransaction", "transactions", "2025-", 9, false},
        DamagedRowCase{"aDescriptionInATransaction", "transactions", "NUMBER ", 7, false},
        // The file is a payment's last column: its type byte (file 1: 9)
        // ends the record's header, just before the date opens its body.
        DamagedRowCase{"aFileNumberInATransaction", "transactions", "\t2025-", 0, false},
        // A saved statement's hash is held by one index alone.
        DamagedRowCase{"theHashOfASavedStatement", "statements", "cccc", 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Recovery, LeftoversOfAnInterruptedBackupAreSweptAtStart)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.stop(), 0);
    const QString backups = engine.dataDir() + "/backups";
    ASSERT_TRUE(writeFile(backups + "/.tmp-0123456789abcdef.sqlite3", "half a copy"));
    QDir(backups).mkpath(".check-AbC123");
    ASSERT_TRUE(writeFile(backups + "/.check-AbC123/records.sqlite3", "half a check"));
    ASSERT_TRUE(writeFile(engine.dataDir() + "/.restore-00ff.sqlite3", "half a restore"));
    // Not ours to remove: a file the user keeps there.
    ASSERT_TRUE(writeFile(backups + "/notes.txt", "keep me"));

    ASSERT_TRUE(engine.start());
    EXPECT_EQ(QDir(backups).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"notes.txt"});
    EXPECT_FALSE(QFileInfo::exists(engine.dataDir() + "/.restore-00ff.sqlite3"));
    EXPECT_TRUE(engine.log().contains("removed .restore-00ff.sqlite3, the copy of a restore that stopped before the "
                                      "copy passed its check"))
        << engine.log().toStdString();
    EXPECT_EQ(engine.stop(), 0);
}

TEST(Recovery, AStricterDataFolderModeIsKept)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data";
    QDir().mkpath(data);
    EngineProcess engine(data);
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.stop(), 0);
    ::chmod(QFile::encodeName(data).constData(), 0500);
    // Root writes through 0500, so the engine still starts here; only the
    // mode matters.
    engine.start();
    engine.stop();
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0500u);
    ::chmod(QFile::encodeName(data).constData(), 0700);
}

// Backups are written and pruned in backups/: a link there is refused, and
// what it leads to keeps its mode.
TEST(Recovery, ALinkedBackupsFolderIsRefusedAndNotFollowed)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.stop(), 0);
    QTemporaryDir elsewhere;
    ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755);
    QDir(engine.dataDir() + "/backups").removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere.path(), engine.dataDir() + "/backups"));

    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), 2);
    EXPECT_TRUE(engine.log().contains("backups inside the data folder is a link")) << engine.log().toStdString();
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(elsewhere.path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

// ---- Full and read-only disks ----------------------------------------------

TEST(FullDisk, AnEngineThatCannotCreateItsRecordsSaysTheDiskIsFull)
{
    SmallDisk disk("256k");
    if (!disk.mounted)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    const QString data = disk.path() + "/data";
    QDir().mkpath(data);
    disk.fill();
    EngineProcess engine(data);
    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), diskFullExit) << engine.log().toStdString();
}

TEST(FullDisk, ACheckWithoutRoomForItsCopySaysSoAndBlamesNoBackup)
{
    SmallDisk disk("2m");
    if (!disk.mounted)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    EngineProcess engine(disk.path() + "/data");
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.post("backup", QByteArray("{}")).status, 200);
    disk.fill();
    const HttpReply reply = engine.post("test-restore", QByteArray("{}"));
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json().value("result").toString(), "not-checked");
    EXPECT_TRUE(reply.json().value("text").toString().contains("free disk space"));
    QFile::remove(disk.path() + "/filler");
    EXPECT_EQ(engine.post("test-restore", QByteArray("{}")).json().value("result").toString(), "ok");
    EXPECT_EQ(engine.stop(), 0);
}

// A backup that finds no room says the disk is full, not that the records
// are damaged; once there is room it is saved.
TEST(FullDisk, ABackupWithoutRoomSaysTheDiskIsFull)
{
    SmallDisk disk("2m");
    if (!disk.mounted)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    EngineProcess engine(disk.path() + "/data");
    ASSERT_TRUE(engine.start());
    disk.fill();
    const HttpReply reply = engine.post("backup", QByteArray("{}"));
    EXPECT_EQ(reply.status, 500);
    EXPECT_FALSE(reply.json().contains("cause"));
    EXPECT_EQ(reply.json().value("error").toString(),
              "The backup could not be saved because the disk is full. Free some space, then try again.");
    QFile::remove(disk.path() + "/filler");
    EXPECT_EQ(engine.post("backup", QByteArray("{}")).status, 200);
    EXPECT_EQ(engine.stop(), 0);
}

// A large import that fails on a full disk leaves nothing of itself in the
// write-ahead log, so the disk is not kept full until the engine stops.
TEST(FullDisk, AFailedLargeImportGivesItsLogSpaceBack)
{
    SmallDisk disk("64m");
    if (!disk.mounted)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    EngineProcess engine(disk.path() + "/data");
    // The records written so far are still in the log, not yet in the
    // database file, which has no room left to take them in afterwards.
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Water"}}).status, 200);
    QByteArray body = R"({"rows":[)";
    const QDate first(2020, 1, 1);
    for (int i = 0; i < 100'000; ++i) {
        if (i > 0)
            body += ',';
        body += R"({"account":1,"date":")" + first.addDays(i % 3000).toString(Qt::ISODate).toLatin1()
            + R"(","description":"CARD PAYMENT TO SHOP NUMBER )" + QByteArray::number(i)
            + R"(","amount":-1250,"occurrence":1,"file_hash":")" + QByteArray(64, 'c')
            + R"(","file_name":"statement.csv","original_path":"/home/sam/statement.csv"})";
    }
    body += "]}";
    disk.fillLeaving(8 * 1024 * 1024);

    const HttpReply reply = engine.post("statement-commit", body);
    ASSERT_EQ(reply.status, 500) << reply.body.toStdString();
    EXPECT_EQ(reply.json().value("error").toString(),
              "Your computer is out of disk space, so nothing was saved. Free some space and try again.");
    EXPECT_LT(QFileInfo(engine.dataDir() + "/records.sqlite3-wal").size(), 1024 * 1024);
    // The room it took is there again for an ordinary save.
    EXPECT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Rent"}}).status, 200);
    EXPECT_EQ(engine.state().json().value("transactions").toArray().size(), 0);
    EXPECT_EQ(engine.stop(), 0);
}

// The records are copied beside the destination, not into a small system
// temporary folder.
TEST(FullDisk, ThePortableExportDoesNotNeedTheTemporaryFolder)
{
    SmallDisk temporary("256k");
    if (!temporary.mounted)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    temporary.fill();
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Rent"}}).status, 200);
    QTemporaryDir out;
    const QString prefs = out.path() + "/prefs.json";
    ASSERT_TRUE(writeFile(prefs, "{}"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TALLOWMERE_ENGINE_PATH),
                  {"export", "--app", out.path(), "--data", engine.dataDir(), "--destination",
                   out.path() + "/backup.zip", "--prefs", prefs});
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    EXPECT_TRUE(QFileInfo(out.path() + "/backup.zip").isFile());
    // Nothing of the work is left beside it.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"backup.zip", "prefs.json"}));
    EXPECT_EQ(engine.stop(), 0);
}

TEST(ReadOnly, AFolderThatCannotBeWrittenExitsWithItsOwnCode)
{
    SmallDisk disk("4m");
    if (!disk.mounted)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    const QString data = disk.path() + "/data";
    QDir().mkpath(data);
    ASSERT_TRUE(disk.makeReadOnly());
    // Its output cannot go to the log in that folder either.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TALLOWMERE_TOKEN", EngineProcess::defaultToken);
    environment.insert("TALLOWMERE_PORT", "0");
    environment.insert("TALLOWMERE_DATA_DIR", data);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TALLOWMERE_ENGINE_PATH), QStringList());
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitCode(), readOnlyExit) << process.readAll().toStdString();
}

// The file alone is made read-only in a way the superuser cannot write
// through either (tests run as root, which file modes do not stop): a
// read-only bind mount of it over itself. Every save would fail, so the
// start is refused, naming the file, and changes nothing.
TEST(ReadOnly, ARecordsFileOnAReadOnlyMountIsRefusedAtStart)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Rent"}}).status, 200);
    ASSERT_EQ(engine.stop(), 0);
    const QByteArray records = QFile::encodeName(engine.dataDir() + "/records.sqlite3");
    if (::mount(records.constData(), records.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "this machine does not let the test mount a file";
    if (::mount(nullptr, records.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
        const std::map<QString, QByteArray> before = folderFiles(engine.dataDir());
        EXPECT_FALSE(engine.start());
        EXPECT_EQ(engine.waitForExit(), readOnlyExit);
        EXPECT_TRUE(engine.log().trimmed().split('\n').last().contains(
            "not started: records.sqlite3 in the data folder cannot be written: it lies on a read-only disk"))
            << engine.log().toStdString();
        EXPECT_EQ(folderFiles(engine.dataDir()), before);
    } else {
        ADD_FAILURE() << "the records file could not be made read-only";
    }
    ::umount2(records.constData(), MNT_DETACH);
}

// ---- Freshness and exact text -----------------------------------------------

TEST(Freshness, StateCarriesTheWriteGenerationItWasBuiltFrom)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    const qint64 before = std::stoll(engine.state().header("X-Quillstead-Generation"));
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Rent"}}).status, 200);
    EXPECT_EQ(std::stoll(engine.state().header("X-Quillstead-Generation")), before + 1);
    EXPECT_EQ(engine.stop(), 0);
}

// "\uFEFF" at the start of a name or a description is text like any other.
TEST(ExactText, AByteOrderMarkAtTheStartOfTextIsKept)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    const QString rent = QString(QChar(0xFEFF)) + "Rent";
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", rent}}).status, 200);
    const QJsonObject row{{"account", 1},
                          {"date", "2026-01-05"},
                          {"description", rent},
                          {"amount", -50000},
                          {"occurrence", 1},
                          {"file_hash", QString(64, QLatin1Char('a'))},
                          {"file_name", QString(rent + ".csv")},
                          {"original_path", QString("/home/sam/" + rent + ".csv")}};
    ASSERT_EQ(engine.post("statement-commit", QJsonObject{{"rows", QJsonArray{row}}}).status, 200);
    // Read back after a restart, from the stored records themselves.
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start());
    const QJsonObject state = stateOf(engine);
    EXPECT_TRUE(holdsBill(engine, rent));
    EXPECT_EQ(state.value("transactions").toArray().at(0).toObject().value("description").toString(), rent);
    EXPECT_EQ(engine.stop(), 0);
}

// ---- A damaged version number ----------------------------------------------

namespace {

// Sets SQLite's user_version (bytes 60 to 63 of the header, big-endian) of
// the file at `path` in place, as a damaged disk block would.
bool setVersionBytes(const QString &path, quint32 version)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(60))
        return false;
    const char bytes[4] = {char(version >> 24), char(version >> 16), char(version >> 8), char(version)};
    return file.write(bytes, 4) == 4;
}

// Copies made before earlier migrations, older than any this test makes.
const QStringList olderPreMigrationCopies{"pre-migration-v1-20240105T090000Z.sqlite3",
                                          "pre-migration-v1-20250105T090000Z.sqlite3"};

void addOlderPreMigrationCopies(const QString &data)
{
    for (const QString &name : olderPreMigrationCopies)
        ASSERT_TRUE(QFile::copy(data + "/records.sqlite3", data + "/backups/" + name));
}

} // namespace

struct DamagedVersionCase {
    const char *name;
    // Makes the records file at the path disagree with its version number.
    void (*damage)(const QString &records);
    // What the log says of it.
    const char *logged;
};

void PrintTo(const DamagedVersionCase &c, std::ostream *out)
{
    *out << c.name;
}

class DamagedVersion : public ::testing::TestWithParam<DamagedVersionCase> {};

// A version number older than the tables it heads would send the file
// through a migration that cannot succeed, and tables short of a column of
// their version would fail the first read: refused as damage, with no copy
// made and none of the earlier copies pruned, however often it starts.
TEST_P(DamagedVersion, IsRefusedAsDamageAndCostsNoCopy)
{
    EngineProcess engine;
    const QString backup = householdWithBackup(engine, "Rent");
    const QString data = engine.dataDir();
    addOlderPreMigrationCopies(data);
    GetParam().damage(data + "/records.sqlite3");
    const std::map<QString, QByteArray> before = folderFiles(data);

    for (int start = 0; start < 2; ++start) {
        EXPECT_FALSE(engine.start());
        EXPECT_EQ(engine.waitForExit(), recordsDamagedExit);
        EXPECT_EQ(folderFiles(data), before);
    }
    const QString logged = QString::fromUtf8(engine.log());
    EXPECT_TRUE(logged.contains(QStringLiteral("not started: records.sqlite3 is damaged (%1)")
                                    .arg(QLatin1String(GetParam().logged))))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains("the newest local backup is backups/" + QFileInfo(backup).fileName()))
        << logged.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, DamagedVersion,
    ::testing::Values(
        DamagedVersionCase{"versionZero", [](const QString &records) { ASSERT_TRUE(setVersionBytes(records, 0)); },
                           "its version number is 0, yet it holds tables"},
        DamagedVersionCase{"versionOne", [](const QString &records) { ASSERT_TRUE(setVersionBytes(records, 1)); },
                           "its version number says 1 but its tables are at 7"},
        // The current version number over tables no version had.
        DamagedVersionCase{"currentVersionLackingAColumn",
                           [](const QString &records) {
                               SQLite::Database db(records.toStdString(), SQLite::OPEN_READWRITE);
                               db.exec("ALTER TABLE statements DROP COLUMN account_ending");
                           },
                           "its version number says 7 but its tables are not that version's: statements lacks the "
                           "column account_ending"}),
    [](const auto &info) { return std::string(info.param.name); });

// A real version-1 file still migrates, and only then are the copies made
// before migrations pruned: this one's and the newest earlier one stay.
TEST(Recovery, ASoundMigrationKeepsItsCopyAndTheNewestEarlierOne)
{
    EngineProcess engine;
    householdWithBackup(engine, "Rent");
    const QString data = engine.dataDir();
    {
        SQLite::Database db(QString(data + "/records.sqlite3").toStdString(), SQLite::OPEN_READWRITE);
        earlier_records::namePaymentFilesByHash(db);
        db.exec("DROP TABLE statement_files");
        db.exec("DROP TABLE statement_rows");
        db.exec("ALTER TABLE statements DROP COLUMN dates");
        db.exec("ALTER TABLE statements DROP COLUMN rows_kept");
        db.exec("DROP TABLE paired_rows");
        db.exec("ALTER TABLE statements DROP COLUMN account_kind");
        db.exec("ALTER TABLE statements DROP COLUMN account_ending");
        db.exec("PRAGMA user_version = 1");
    }
    addOlderPreMigrationCopies(data);

    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_TRUE(holdsBill(engine, "Rent"));
    EXPECT_EQ(engine.stop(), 0);
    const QStringList copies = QDir(data + "/backups").entryList({"pre-migration-*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(copies.size(), 2) << copies.join(", ").toStdString();
    EXPECT_EQ(copies.first(), olderPreMigrationCopies.last());
    EXPECT_NE(copies.last(), olderPreMigrationCopies.first());
}

// ---- A damaged write-ahead journal -----------------------------------------

namespace {

// Saves `count` rows of a statement of its own, as the application sends them.
void commitStatement(const EngineProcess &engine, int count, char hash)
{
    const HttpReply reply = engine.post("statement-commit", QJsonObject{{"rows", statementRows(count, hash)}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
}

qint64 transactionCount(const EngineProcess &engine)
{
    return stateOf(engine).value("transactions").toArray().size();
}

quint32 bigEndianAt(const QByteArray &bytes, qint64 at)
{
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
        | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

constexpr qint64 logHeaderBytes = 32;
constexpr qint64 frameHeaderBytes = 24;

enum class LogDamage {
    none,
    byteInFirstFrame,
    byteInLastFrame,
    middleFrameZeroed,
    garbledHeader,
    lastFrameCut,
    lastFrameHeaderOnly,
    commitFrameDropped
};

// The log as a bad disk block or a cut-off copy leaves it.
QByteArray damaged(QByteArray log, LogDamage damage)
{
    const qint64 frame = frameHeaderBytes + bigEndianAt(log, 8);
    const qint64 frames = (log.size() - logHeaderBytes) / frame;
    const auto frameAt = [frame](qint64 index) { return logHeaderBytes + index * frame; };
    switch (damage) {
    case LogDamage::none:
        break;
    case LogDamage::byteInFirstFrame:
        log[frameAt(0) + frameHeaderBytes + 100] = char(log[frameAt(0) + frameHeaderBytes + 100] ^ 0x10);
        break;
    case LogDamage::byteInLastFrame:
        log[frameAt(frames - 1) + frameHeaderBytes + 900] = char(log[frameAt(frames - 1) + frameHeaderBytes + 900] ^ 0x01);
        break;
    case LogDamage::middleFrameZeroed:
        log.replace(frameAt(frames / 2), frame, QByteArray(frame, '\0'));
        break;
    case LogDamage::garbledHeader:
        // The salts: every frame then looks foreign to it.
        log.replace(16, 8, QByteArray(8, char(0xA5)));
        break;
    case LogDamage::lastFrameCut:
        log.chop(frame / 2);
        break;
    case LogDamage::lastFrameHeaderOnly:
        // A kill between a frame's header and its page.
        log.chop(frame - frameHeaderBytes);
        break;
    case LogDamage::commitFrameDropped:
        // A save that never reached its commit frame: a full disk.
        log.chop(frame);
        break;
    }
    return log;
}

// Kept-aside journals: "records.sqlite3.damaged-<stamp>-wal".
QStringList keptJournals(const QString &data)
{
    return QDir(data).entryList({"records.sqlite3.damaged-*-wal"}, QDir::Files, QDir::Name);
}

// Records files kept with their journal as they were before a start.
QStringList startCopies(const QString &data)
{
    return QDir(data + "/backups").entryList({"before-start-*.sqlite3"}, QDir::Files, QDir::Name);
}

} // namespace

struct DamagedLogCase {
    const char *name;
    LogDamage damage;
    // The trace of a save that never completed, not damage: the start goes
    // on without that save.
    bool torn;
    // After the 50 rows, a small statement: the log is restarted by it, so
    // frames of the larger one are left behind it, older than its header.
    bool restartedBehind;
    // The log's index is gone (a copy of the pair, a reboot), so the log
    // alone tells what was committed.
    bool withoutItsIndex = false;
};

void PrintTo(const DamagedLogCase &c, std::ostream *out)
{
    *out << c.name;
}

class DamagedLog : public ::testing::TestWithParam<DamagedLogCase> {};

// A statement of 50 rows acknowledged, then the engine killed, so the rows
// live only in the write-ahead log. SQLite replays a log up to its first bad
// frame and says nothing: the damaged log is kept aside byte for byte with
// the records it belongs to, the start is refused once with a log line that
// names the newest backup, and the next start goes on with what can be read.
// A sound log, restarted or not, replays every row without a word.
TEST_P(DamagedLog, IsKeptAsideAndReportedNeverDroppedSilently)
{
    const DamagedLogCase &c = GetParam();
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    commitStatement(engine, 100, 'a');
    const HttpReply backup = engine.post("backup", QByteArray("{}"));
    ASSERT_EQ(backup.status, 200);
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start());
    commitStatement(engine, 50, 'b');
    qint64 expectedRows = 150;
    if (c.restartedBehind) {
        commitStatement(engine, 1, 'c');
        expectedRows = 151;
    }
    engine.kill();

    const QString data = engine.dataDir();
    const QString walPath = data + "/records.sqlite3-wal";
    const QByteArray sound = readAll(walPath);
    const qint64 frame = frameHeaderBytes + bigEndianAt(sound, 8);
    ASSERT_GE((sound.size() - logHeaderBytes) / frame, 3) << "too few frames to damage";
    if (c.restartedBehind) {
        // The header counts the restart, and frames of the larger statement
        // still follow the small one's.
        ASSERT_GE(bigEndianAt(sound, 12), 1u);
        ASSERT_NE(bigEndianAt(sound, logHeaderBytes + (sound.size() - logHeaderBytes) / frame * frame - frame + 8),
                  bigEndianAt(sound, 16));
    }
    const QByteArray log = damaged(sound, c.damage);
    ASSERT_TRUE(writeFile(walPath, log));
    if (c.withoutItsIndex) {
        ASSERT_TRUE(QFile::remove(data + "/records.sqlite3-shm"));
    }
    const QByteArray records = readAll(data + "/records.sqlite3");
    const std::map<QString, QByteArray> before = folderFiles(data);

    if (c.damage == LogDamage::none || c.torn) {
        ASSERT_TRUE(engine.start()) << engine.log().toStdString();
        EXPECT_EQ(transactionCount(engine), c.torn ? 100 : expectedRows);
        EXPECT_FALSE(engine.log().contains("not started")) << engine.log().toStdString();
        EXPECT_EQ(engine.log().contains("the trace of a save that never completed"), c.torn) << engine.log().toStdString();
        EXPECT_TRUE(keptJournals(data).isEmpty());
        // The file and its journal as they were before the start.
        EXPECT_EQ(readAll(data + "/backups/" + startCopies(data).value(0)), records);
        EXPECT_EQ(readAll(data + "/backups/" + startCopies(data).value(0) + "-wal"), log);
        EXPECT_EQ(engine.stop(), 0);
        return;
    }

    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), recordsDamagedExit);
    const QString logged = QString::fromUtf8(engine.log());
    EXPECT_TRUE(logged.contains("not started: the write-ahead journal of records.sqlite3 is damaged"))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains("recent changes may be missing"));
    EXPECT_TRUE(logged.contains("the newest local backup is backups/" + backup.json().value("file").toString()));
    // Nothing in place changed; the log and its records were kept aside.
    std::map<QString, QByteArray> after = folderFiles(data);
    const QStringList kept = keptJournals(data);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(after[kept.first()], log);
    const QString keptRecords = kept.first().chopped(4);
    EXPECT_EQ(after[keptRecords], records);
    after.erase(kept.first());
    after.erase(keptRecords);
    EXPECT_EQ(after, before);

    // Told once, the user starts again: the records go on with what the log
    // still held whole, and the log is emptied, so no report follows.
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_TRUE(engine.log().contains("went on with the records"));
    EXPECT_EQ(transactionCount(engine), 100);
    commitStatement(engine, 50, 'd');
    engine.kill();
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(transactionCount(engine), 150);
    EXPECT_EQ(keptJournals(data), kept);
    EXPECT_EQ(engine.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, DamagedLog,
    ::testing::Values(DamagedLogCase{"soundLog", LogDamage::none, false, false},
                      DamagedLogCase{"soundLogRestartedOverOlderFrames", LogDamage::none, false, true},
                      DamagedLogCase{"byteInTheFirstFrame", LogDamage::byteInFirstFrame, false, false},
                      // A whole commit frame that fails its checksum may be
                      // an acknowledged save.
                      DamagedLogCase{"byteInTheLastFrame", LogDamage::byteInLastFrame, false, false},
                      DamagedLogCase{"middleFrameZeroed", LogDamage::middleFrameZeroed, false, false},
                      DamagedLogCase{"garbledHeader", LogDamage::garbledHeader, false, false},
                      // The index records the 50 rows as committed: cut
                      // short, the log lost an acknowledged save.
                      DamagedLogCase{"lastFrameCut", LogDamage::lastFrameCut, false, false},
                      DamagedLogCase{"lastFrameHeaderOnly", LogDamage::lastFrameHeaderOnly, false, false},
                      DamagedLogCase{"commitFrameDropped", LogDamage::commitFrameDropped, false, false},
                      // Without it, the end of the log looks like that of a
                      // save that never completed.
                      DamagedLogCase{"lastFrameCutWithoutItsIndex", LogDamage::lastFrameCut, true, false, true},
                      DamagedLogCase{"lastFrameHeaderOnlyWithoutItsIndex", LogDamage::lastFrameHeaderOnly, true,
                                     false, true},
                      DamagedLogCase{"commitFrameDroppedWithoutItsIndex", LogDamage::commitFrameDropped, true, false,
                                     true}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- A start that is refused changes nothing -------------------------------

namespace {

// Our household: the bill "Rent" and 600 transactions (stopped), then a
// local backup and the bill "Water" saved and the engine killed, so that
// save lives in the journal alone. Returns the backup's name.
QString householdWithSavesInTheJournal(EngineProcess &engine)
{
    householdOf600Transactions(engine);
    EXPECT_TRUE(engine.start());
    const HttpReply backup = engine.post("backup", QByteArray("{}"));
    EXPECT_EQ(backup.status, 200);
    EXPECT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Water"}}).status, 200);
    engine.kill();
    EXPECT_GT(QFileInfo(engine.dataDir() + "/records.sqlite3-wal").size(), 32);
    return backup.json().value("file").toString();
}

// Folds the journal into the records file and removes it, as a clean stop does.
void foldJournal(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// The first leaf of `tree` in the records file alone, its header zeroed.
void damageFirstLeaf(const QString &path, const char *tree)
{
    qint64 page = 0;
    {
        const std::string uri = "file:" + path.toStdString() + "?immutable=1";
        SQLite::Database db(uri, SQLite::OPEN_READONLY | SQLite::OPEN_URI);
        SQLite::Statement query(db, "SELECT min(pageno) FROM dbstat WHERE name = ? AND pagetype = 'leaf'");
        query.bind(1, tree);
        ASSERT_TRUE(query.executeStep());
        page = query.getColumn(0).getInt64();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek((page - 1) * 4096);
    file.write(QByteArray(8, '\0'));
}

bool setHeaderBytes(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(at) && file.write(bytes) == bytes.size();
}

enum class StartFault {
    damagedTableWithSavesInTheJournal,
    journalWithoutItsRecords,
    journalWithEmptiedRecords,
    schemaFormatByte,
    foreignApplicationId,
    readOnlyMode,
    anotherOwner,
    tableShortOfItsIndex,
    indexLinkedElsewhere,
    indexNamedPipe,
    journalNamedPipe,
    journalLinkedElsewhere,
    journalFolder,
};

struct StartFaultCase {
    const char *name;
    StartFault fault;
    int exitCode;
    // The last log line says this.
    const char *logged;
    // And names the newest backup.
    bool namesBackup;
};

void PrintTo(const StartFaultCase &c, std::ostream *out)
{
    *out << c.name;
}

class RefusedStart : public ::testing::TestWithParam<StartFaultCase> {};

} // namespace

// Each refusal leaves every file of the data folder (records, journal, its
// shared index, backups) byte for byte as it was, however often it starts,
// and its log line says why.
TEST_P(RefusedStart, ChangesNothing)
{
    const StartFaultCase &c = GetParam();
    EngineProcess engine;
    const QString backup = householdWithSavesInTheJournal(engine);
    ASSERT_FALSE(HasFailure());
    const QString data = engine.dataDir();
    const QString path = data + "/records.sqlite3";
    const QByteArray wal = QFile::encodeName(path + "-wal");
    const QByteArray shm = QFile::encodeName(path + "-shm");
    QTemporaryDir elsewhere;
    switch (c.fault) {
    case StartFault::damagedTableWithSavesInTheJournal:
        damageFirstLeaf(path, "transactions");
        break;
    case StartFault::journalWithoutItsRecords:
        ASSERT_TRUE(QFile::remove(path));
        QDir(data + "/backups").removeRecursively();
        break;
    case StartFault::journalWithEmptiedRecords:
        ASSERT_TRUE(writeFile(path, QByteArray()));
        QDir(data + "/backups").removeRecursively();
        break;
    case StartFault::schemaFormatByte:
        foldJournal(path);
        ASSERT_TRUE(setHeaderBytes(path, 44, QByteArray(4, char(0x7f))));
        break;
    case StartFault::foreignApplicationId:
        foldJournal(path);
        ASSERT_TRUE(setHeaderBytes(path, 68, "ABCD"));
        break;
    case StartFault::readOnlyMode:
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);
        break;
    case StartFault::anotherOwner:
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), ::geteuid() + 1, ::getegid()), 0);
        break;
    case StartFault::tableShortOfItsIndex: {
        // The table loses rows its statement-file index still holds: two
        // other indexes count right, so it looked like damage in one index.
        foldJournal(path);
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        const std::string index = db.execAndGet("SELECT sql FROM sqlite_schema WHERE name = 'tx_file'").getString();
        const int root = db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'tx_file'").getInt();
        db.exec("PRAGMA writable_schema = ON");
        db.exec("DELETE FROM sqlite_schema WHERE name = 'tx_file'");
        db.exec("PRAGMA writable_schema = RESET");
        db.exec("DELETE FROM transactions WHERE id > 590");
        db.exec("PRAGMA writable_schema = ON");
        SQLite::Statement insert(db, "INSERT INTO sqlite_schema VALUES ('index', 'tx_file', 'transactions', ?, ?)");
        insert.bind(1, root);
        insert.bind(2, index);
        insert.exec();
        db.exec("PRAGMA writable_schema = RESET");
        break;
    }
    case StartFault::indexLinkedElsewhere:
        ASSERT_TRUE(QFile::rename(path + "-shm", elsewhere.path() + "/records.sqlite3-shm"));
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path() + "/records.sqlite3-shm").constData(), shm.constData()),
                  0);
        break;
    case StartFault::indexNamedPipe:
        ASSERT_TRUE(QFile::remove(path + "-shm"));
        ASSERT_EQ(::mkfifo(shm.constData(), 0600), 0);
        break;
    case StartFault::journalNamedPipe:
        ASSERT_TRUE(QFile::remove(path + "-wal"));
        ASSERT_EQ(::mkfifo(wal.constData(), 0600), 0);
        break;
    case StartFault::journalLinkedElsewhere:
        ASSERT_TRUE(QFile::rename(path + "-wal", elsewhere.path() + "/records.sqlite3-wal"));
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path() + "/records.sqlite3-wal").constData(), wal.constData()),
                  0);
        break;
    case StartFault::journalFolder:
        ASSERT_TRUE(QFile::remove(path + "-wal"));
        ASSERT_TRUE(QDir().mkdir(path + "-wal"));
        break;
    }
    const std::map<QString, QByteArray> before = folderFiles(data);
    // What each journal file is: a folder is not among the files.
    const auto kinds = [&] {
        QList<mode_t> modes;
        for (const QByteArray &file : {wal, shm}) {
            struct stat info;
            modes << (::lstat(file.constData(), &info) == 0 ? info.st_mode : 0);
        }
        return modes;
    };
    const QList<mode_t> kindsBefore = kinds();
    struct stat modeBefore;
    ::stat(QFile::encodeName(path).constData(), &modeBefore);

    for (int start = 0; start < 2; ++start) {
        EXPECT_FALSE(engine.start());
        EXPECT_EQ(engine.waitForExit(), c.exitCode) << engine.log().toStdString();
        EXPECT_EQ(folderFiles(data), before);
        EXPECT_EQ(kinds(), kindsBefore);
    }
    const QString last = QString::fromUtf8(engine.log().trimmed().split('\n').last());
    EXPECT_TRUE(last.contains(QLatin1String(c.logged))) << last.toStdString();
    if (c.namesBackup) {
        EXPECT_TRUE(last.contains("the newest local backup is backups/" + backup)) << last.toStdString();
    }
    struct stat modeAfter;
    if (::stat(QFile::encodeName(path).constData(), &modeAfter) == 0) {
        EXPECT_EQ(modeAfter.st_mode, modeBefore.st_mode);
        EXPECT_EQ(modeAfter.st_uid, modeBefore.st_uid);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, RefusedStart,
    ::testing::Values(
        StartFaultCase{"damagedTableWithSavesInTheJournal", StartFault::damagedTableWithSavesInTheJournal,
                       recordsDamagedExit, "not started: records.sqlite3 is damaged", true},
        StartFaultCase{"journalWithoutItsRecords", StartFault::journalWithoutItsRecords, recordsMissingExit,
                       "records.sqlite3 is missing, but its write-ahead journal records.sqlite3-wal is still beside it",
                       false},
        StartFaultCase{"journalWithEmptiedRecords", StartFault::journalWithEmptiedRecords, recordsMissingExit,
                       "records.sqlite3 is empty, but its write-ahead journal records.sqlite3-wal is still beside it",
                       false},
        StartFaultCase{"schemaFormatByte", StartFault::schemaFormatByte, recordsDamagedExit,
                       "records.sqlite3 is damaged (its schema format number is damaged)", true},
        StartFaultCase{"foreignApplicationId", StartFault::foreignApplicationId, 1,
                       "records.sqlite3 is not a Tallowmere records file", true},
        StartFaultCase{"readOnlyMode", StartFault::readOnlyMode, readOnlyExit,
                       "records.sqlite3 in the data folder cannot be written: it is read-only (mode 0400)", false},
        StartFaultCase{"anotherOwner", StartFault::anotherOwner, readOnlyExit,
                       "records.sqlite3 in the data folder cannot be written: it belongs to another user", false},
        StartFaultCase{"tableShortOfItsIndex", StartFault::tableShortOfItsIndex, recordsDamagedExit,
                       "records.sqlite3 is damaged (the table transactions holds 590 rows and its index", true},
        // Not a file where the journal or its index belongs: the folder is
        // not laid out as the engine keeps it (the exit code whose log line
        // the application shows as it is), and no copy is kept before it.
        StartFaultCase{"indexLinkedElsewhere", StartFault::indexLinkedElsewhere, badConfigurationExit,
                       "records.sqlite3-shm in the data folder is a symbolic link, not a file", false},
        StartFaultCase{"indexNamedPipe", StartFault::indexNamedPipe, badConfigurationExit,
                       "records.sqlite3-shm in the data folder is a named pipe, not a file", false},
        StartFaultCase{"journalNamedPipe", StartFault::journalNamedPipe, badConfigurationExit,
                       "records.sqlite3-wal in the data folder is a named pipe, not a file", false},
        StartFaultCase{"journalLinkedElsewhere", StartFault::journalLinkedElsewhere, badConfigurationExit,
                       "records.sqlite3-wal in the data folder is a symbolic link, not a file", false},
        StartFaultCase{"journalFolder", StartFault::journalFolder, badConfigurationExit,
                       "records.sqlite3-wal in the data folder is a folder, not a file", false}),
    [](const auto &info) { return std::string(info.param.name); });

// A journal copied in from another household is never replayed into ours:
// kept aside and reported once, with nothing in place changed; the next start
// serves our records as they are, field for field, without it.
TEST(Recovery, AJournalOfAnotherHouseholdIsKeptAsideNeverReplayed)
{
    EngineProcess other;
    other.setEnv("TALLOWMERE_TEST_NOW", "2026-03-01T09:00:00Z");
    ASSERT_TRUE(other.start());
    for (const char *name : {"Their rent", "Their water"})
        ASSERT_EQ(other.post("item", QJsonObject{{"kind", "bill"}, {"name", name}}).status, 200);
    commitStatement(other, 300, 'e');
    other.kill();

    EngineProcess engine;
    engine.setEnv("TALLOWMERE_TEST_NOW", "2026-04-01T09:00:00Z");
    const QJsonObject ours = householdOf600Transactions(engine);
    ASSERT_FALSE(HasFailure());
    const QString data = engine.dataDir();
    const QByteArray theirs = readAll(other.dataDir() + "/records.sqlite3-wal");
    ASSERT_TRUE(writeFile(data + "/records.sqlite3-wal", theirs));
    const std::map<QString, QByteArray> before = folderFiles(data);

    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), recordsDamagedExit);
    const QString last = QString::fromUtf8(engine.log().trimmed().split('\n').last());
    EXPECT_TRUE(last.contains("the write-ahead journal of records.sqlite3 does not belong to it")) << last.toStdString();
    std::map<QString, QByteArray> after = folderFiles(data);
    const QStringList kept = keptJournals(data);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(after[kept.first()], theirs);
    EXPECT_EQ(after[kept.first().chopped(4)], before.at("records.sqlite3"));
    after.erase(kept.first());
    after.erase(kept.first().chopped(4));
    EXPECT_EQ(after, before);

    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(recordsOf(engine), ours);
    EXPECT_EQ(engine.stop(), 0);
    EXPECT_EQ(readAll(data + "/" + kept.first()), theirs);
}

// The journal after a kill is ours, whatever the saves in it did (a first
// save after creation, a statement that grew the file, a settings change):
// it replays, and every acknowledged save is served.
TEST(Recovery, OurOwnJournalAfterAKillStillReplays)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Rent"}}).status, 200);
    engine.kill();
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_TRUE(holdsBill(engine, "Rent"));
    commitStatement(engine, 400, 'f');
    ASSERT_EQ(engine.post("item", QByteArray(R"({"kind":"settings","buffer":100})")).status, 200);
    const QJsonObject acknowledged = recordsOf(engine);
    engine.kill();
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(recordsOf(engine), acknowledged);
    EXPECT_FALSE(engine.log().contains("not started"));
    EXPECT_EQ(engine.stop(), 0);
    // Each start after a kill kept the file and journal it found.
    EXPECT_EQ(startCopies(engine.dataDir()).size(), 2);
}

// A save that failed on a full disk (nothing acknowledged), then a kill: the
// journal ends in the trace of that save. The next start, still without
// room to keep the records as they were, says the disk is full and changes
// nothing; with room again it goes on with every acknowledged save.
TEST(FullDisk, AStartAfterAFailedSaveSaysTheDiskIsFullNotDamaged)
{
    SmallDisk disk("16m");
    if (!disk.mounted)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    EngineProcess engine(disk.path() + "/data");
    ASSERT_TRUE(engine.start());
    commitStatement(engine, 2000, 'a');
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Rent"}}).status, 200);
    const QJsonObject acknowledged = recordsOf(engine);
    // Room for the log's lines, not for a copy of the records.
    disk.fillLeaving(64 * 1024);
    const HttpReply failed = engine.post("statement-commit", QJsonObject{{"rows", statementRows(2000, 'b')}});
    ASSERT_EQ(failed.status, 500) << failed.body.toStdString();
    engine.kill();
    const std::map<QString, QByteArray> before = folderFiles(engine.dataDir());

    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), diskFullExit) << engine.log().toStdString();
    EXPECT_TRUE(engine.log().trimmed().split('\n').last().contains("not started: the disk is full"));
    EXPECT_EQ(folderFiles(engine.dataDir()), before);

    QFile::remove(disk.path() + "/filler");
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(recordsOf(engine), acknowledged);
    EXPECT_EQ(engine.stop(), 0);
}

// ---- The copy before a migration, and what a restore checks ----------------

namespace {

// What a household serves, without what changes with every write.
QJsonObject servedRecords(const EngineProcess &engine)
{
    const QJsonObject state = stateOf(engine);
    return QJsonObject{{"items", state.value("items")},
                       {"transactions", state.value("transactions")},
                       {"statements", state.value("statements")}};
}

// Three bills and a statement of 2,000 rows, saved by a running engine.
void fillHousehold(const EngineProcess &engine, char hash)
{
    for (const char *name : {"Rent", "Council tax", "Water"})
        ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", name}}).status, 200);
    commitStatement(engine, 2000, hash);
}

// The records file brought back to version 1, as an older engine left it.
void makeVersionOne(const QString &records)
{
    SQLite::Database db(records.toStdString(), SQLite::OPEN_READWRITE);
    earlier_records::namePaymentFilesByHash(db);
    db.exec("DROP TABLE statement_files");
    db.exec("DROP TABLE statement_rows");
    db.exec("ALTER TABLE statements DROP COLUMN dates");
    db.exec("ALTER TABLE statements DROP COLUMN rows_kept");
    db.exec("DROP TABLE paired_rows");
    db.exec("ALTER TABLE statements DROP COLUMN account_kind");
    db.exec("ALTER TABLE statements DROP COLUMN account_ending");
    db.exec("PRAGMA user_version = 1");
}

QStringList preMigrationFiles(const QString &data)
{
    return QDir(data + "/backups")
        .entryList({"pre-migration-*", ".pre-migration-*"}, QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

enum class CopyStopped { killedInsideTheCopy, partialCopyOfAnEarlierEngine };

struct StoppedCopyCase {
    const char *name;
    CopyStopped how;
};

void PrintTo(const StoppedCopyCase &c, std::ostream *out)
{
    *out << c.name;
}

class StoppedPreMigrationCopy : public ::testing::TestWithParam<StoppedCopyCase> {};

// A copy before a migration stopped part-way never counts among the newest
// two: the next migration sweeps it with a log line, keeps its own copy and
// the newest earlier one byte for byte, and serves every record as before.
TEST_P(StoppedPreMigrationCopy, IsSweptAndCostsNoSoundCopy)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    fillHousehold(engine, 'a');
    const QJsonObject served = servedRecords(engine);
    ASSERT_EQ(engine.stop(), 0);
    const QString data = engine.dataDir();
    const QString backups = data + "/backups";
    makeVersionOne(data + "/records.sqlite3");
    addOlderPreMigrationCopies(data);
    const QByteArray newestEarlier = readAll(backups + "/" + olderPreMigrationCopies.last());

    if (GetParam().how == CopyStopped::killedInsideTheCopy) {
        const std::map<QString, QByteArray> before = folderFiles(data);
        engine.setEnv("TALLOWMERE_MIGRATION_KILL_INSIDE_COPY", "20");
        ASSERT_FALSE(engine.start()) << "the engine was not stopped inside its copy";
        EXPECT_EQ(engine.waitForExit(), -1);
        engine.setEnv("TALLOWMERE_MIGRATION_KILL_INSIDE_COPY", std::nullopt);
        // The kill added its partial copy and nothing else changed.
        const std::map<QString, QByteArray> after = folderFiles(data);
        for (const auto &[name, bytes] : before) {
            if (!name.endsWith("-shm")) {
                EXPECT_EQ(after.at(name), bytes) << name.toStdString();
            }
        }
    } else {
        // An engine that wrote the copy under its own name, killed inside it:
        // part of the file and its rollback journal, a minute before.
        const QString stamp = QDateTime::currentDateTimeUtc().addSecs(-60).toString("yyyyMMdd'T'HHmmss'Z'");
        const QString partial = backups + "/pre-migration-v1-" + stamp + ".sqlite3";
        ASSERT_TRUE(writeFile(partial, readAll(data + "/records.sqlite3").left(40960)));
        ASSERT_TRUE(writeFile(partial + "-journal", QByteArray(512, '\0')));
    }
    QStringList partials = preMigrationFiles(data);
    for (const QString &name : olderPreMigrationCopies)
        partials.removeOne(name);
    ASSERT_GE(partials.size(), 2) << partials.join(", ").toStdString();

    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(servedRecords(engine), served);
    EXPECT_EQ(engine.stop(), 0);
    const QStringList copies = preMigrationFiles(data);
    ASSERT_EQ(copies.size(), 2) << copies.join(", ").toStdString();
    EXPECT_EQ(copies.first(), olderPreMigrationCopies.last());
    EXPECT_EQ(readAll(backups + "/" + copies.first()), newestEarlier);
    EXPECT_FALSE(partials.contains(copies.last()));
    const QString logged = QString::fromUtf8(engine.log());
    for (const QString &name : partials)
        EXPECT_TRUE(logged.contains("removed backups/" + name)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("migrated records.sqlite3 from version 1 to %1; the copy taken before "
                                               "is backups/")
                                    .arg(Storage::schemaVersion)
                                + copies.last()))
        << logged.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Migration, StoppedPreMigrationCopy,
                         ::testing::Values(StoppedCopyCase{"killedInsideTheCopy", CopyStopped::killedInsideTheCopy},
                                           StoppedCopyCase{"partialCopyOfAnEarlierEngine",
                                                           CopyStopped::partialCopyOfAnEarlierEngine}),
                         [](const auto &info) { return std::string(info.param.name); });

enum class BackupGiven {
    versionOneOverTheCurrentTables,
    versionTwoOverVersionOneTables,
    currentVersionLackingAColumn,
    newestSavesInItsJournal,
    damagedJournalBeside,
    linkIntoTheBackupsFolder,
    linkToAFileElsewhere,
    upperCaseChecksum,
    withoutItsChecksum,
};

struct CheckedRestoreCase {
    const char *name;
    BackupGiven given;
    int exitCode;
    // What the restore says.
    const char *said;
};

void PrintTo(const CheckedRestoreCase &c, std::ostream *out)
{
    *out << c.name;
}

class CheckedRestore : public ::testing::TestWithParam<CheckedRestoreCase> {};

// Our household ("Rent" and 2,000 rows, backed up, then "Gas" added) and a
// backup given to the restore. A refusal leaves every file of the folder
// byte for byte and the engine serves our records; a restore serves the
// backup's records field for field, the file it replaced kept aside, and
// the file restored from (and its journal) untouched.
TEST_P(CheckedRestore, RestoresAllTheBackupHoldsOrNothing)
{
    const CheckedRestoreCase &c = GetParam();
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    fillHousehold(engine, 'a');
    const HttpReply backupReply = engine.post("backup", QByteArray("{}"));
    ASSERT_EQ(backupReply.status, 200);
    const QString backup = engine.dataDir() + "/backups/" + backupReply.json().value("file").toString();
    const QJsonObject atBackup = servedRecords(engine);
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Gas"}}).status, 200);
    const QJsonObject ours = servedRecords(engine);
    ASSERT_EQ(engine.stop(), 0);
    const QString data = engine.dataDir();

    QTemporaryDir elsewhere;
    QString from = elsewhere.path() + "/records.sqlite3";
    QJsonObject restored = atBackup;
    EngineProcess other(elsewhere.path());
    switch (c.given) {
    case BackupGiven::versionOneOverTheCurrentTables:
        ASSERT_TRUE(QFile::copy(backup, from));
        ASSERT_TRUE(setVersionBytes(from, 1));
        break;
    case BackupGiven::versionTwoOverVersionOneTables:
        ASSERT_TRUE(QFile::copy(backup, from));
        makeVersionOne(from);
        ASSERT_TRUE(setVersionBytes(from, 2));
        break;
    case BackupGiven::currentVersionLackingAColumn: {
        ASSERT_TRUE(QFile::copy(backup, from));
        SQLite::Database db(from.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("ALTER TABLE statements DROP COLUMN account_ending");
        break;
    }
    case BackupGiven::newestSavesInItsJournal:
    case BackupGiven::damagedJournalBeside:
        // Another household's records, its last 200 rows only in the journal.
        ASSERT_TRUE(other.start());
        commitStatement(other, 1000, 'c');
        ASSERT_EQ(other.stop(), 0);
        ASSERT_TRUE(other.start());
        commitStatement(other, 200, 'd');
        restored = servedRecords(other);
        other.kill();
        ASSERT_GT(QFileInfo(from + "-wal").size(), 0);
        if (c.given == BackupGiven::damagedJournalBeside) {
            ASSERT_TRUE(writeFile(from + "-wal", damaged(readAll(from + "-wal"), LogDamage::byteInFirstFrame)));
        }
        break;
    case BackupGiven::linkIntoTheBackupsFolder:
        from = elsewhere.path() + "/latest.sqlite3";
        ASSERT_TRUE(QFile::link(backup, from));
        break;
    case BackupGiven::linkToAFileElsewhere:
        ASSERT_TRUE(QFile::copy(backup, elsewhere.path() + "/copy.sqlite3"));
        ASSERT_TRUE(QFile::link(elsewhere.path() + "/copy.sqlite3", from));
        break;
    case BackupGiven::withoutItsChecksum:
        // Only a checksum shows the backup is as it was made: the restore
        // goes on, on its other checks, and says so.
        ASSERT_TRUE(QFile::remove(backup + ".sha256"));
        from = backup;
        break;
    case BackupGiven::upperCaseChecksum: {
        const QByteArray checksum = readAll(backup + ".sha256");
        ASSERT_TRUE(writeFile(backup + ".sha256", checksum.left(64).toUpper() + checksum.mid(64)));
        from = backup;
        break;
    }
    }
    const std::map<QString, QByteArray> before = folderFiles(data);
    const std::map<QString, QByteArray> source = folderFiles(elsewhere.path());

    const CommandResult result = runEngineCommand({"restore", "--data", data, "--from", from});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(c.said)) << result.output.toStdString();
    EXPECT_EQ(folderFiles(elsewhere.path()), source);
    std::map<QString, QByteArray> after = folderFiles(data);
    if (c.exitCode == 0) {
        const QStringList kept = keptAside(data);
        ASSERT_EQ(kept.size(), 1);
        // The replaced file and its journal files, moved under the kept name.
        std::map<QString, QByteArray> unchanged = before;
        for (const QString suffix : {"", "-wal", "-shm"}) {
            if (before.count("records.sqlite3" + suffix)) {
                EXPECT_EQ(after[kept.first() + suffix], before.at("records.sqlite3" + suffix));
                after.erase(kept.first() + suffix);
                unchanged.erase("records.sqlite3" + suffix);
            }
        }
        after.erase("records.sqlite3");
        QStringList afterNames;
        for (const auto &entry : after)
            afterNames << entry.first;
        EXPECT_EQ(after.size(), unchanged.size()) << afterNames.join(", ").toStdString();
        for (const auto &[name, bytes] : unchanged)
            EXPECT_EQ(after[name], bytes) << name.toStdString();
    } else {
        EXPECT_EQ(after, before);
        restored = ours;
    }
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(servedRecords(engine), restored);
    EXPECT_EQ(engine.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Restore, CheckedRestore,
    ::testing::Values(
        CheckedRestoreCase{"versionOneOverTheCurrentTables", BackupGiven::versionOneOverTheCurrentTables,
                           recordsDamagedExit, "its version number says 1, but its tables are those of version 7"},
        CheckedRestoreCase{"versionTwoOverVersionOneTables", BackupGiven::versionTwoOverVersionOneTables,
                           recordsDamagedExit, "its version number says 2, but its tables are those of version 1"},
        CheckedRestoreCase{"currentVersionLackingAColumn", BackupGiven::currentVersionLackingAColumn,
                           recordsDamagedExit,
                           "The backup file is damaged: its version number says 7, but its tables do not match that "
                           "version. Choose another backup. Nothing was changed."},
        CheckedRestoreCase{"newestSavesInItsJournal", BackupGiven::newestSavesInItsJournal, 0,
                           "with the recent changes in its journal records.sqlite3-wal"},
        CheckedRestoreCase{"damagedJournalBeside", BackupGiven::damagedJournalBeside, recordsDamagedExit,
                           "(records.sqlite3-wal) is damaged"},
        CheckedRestoreCase{"linkIntoTheBackupsFolder", BackupGiven::linkIntoTheBackupsFolder, 0,
                           "Your records were restored from records-"},
        CheckedRestoreCase{"linkToAFileElsewhere", BackupGiven::linkToAFileElsewhere, 2, "is a link"},
        CheckedRestoreCase{"upperCaseChecksum", BackupGiven::upperCaseChecksum, 0,
                           "Your records were restored from records-"},
        CheckedRestoreCase{"withoutItsChecksum", BackupGiven::withoutItsChecksum, 0,
                           ".sqlite3.sha256), so it could not be compared with the backup as it was made; it passed "
                           "every other check."}),
    [](const auto &info) { return std::string(info.param.name); });

// A household on its first day: a bill, then a statement (before which the
// engine folds the journal in without waiting for readers), and a kill. The
// start replays the journal and keeps the pair as it found it, and that
// pair restores with every acknowledged save.
TEST(Restore, TheStartCopyOfAFirstDayHouseholdRestoresWithItsJournal)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Rent"}}).status, 200);
    commitStatement(engine, 200, 'a');
    const QJsonObject acknowledged = servedRecords(engine);
    engine.kill();
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(servedRecords(engine), acknowledged);
    const QString data = engine.dataDir();
    const QStringList copies = startCopies(data);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = data + "/backups/" + copies.first();
    ASSERT_GT(QFileInfo(copy + "-wal").size(), 32);
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", "Gas"}}).status, 200);
    ASSERT_EQ(engine.stop(), 0);

    const CommandResult result = runEngineCommand({"restore", "--data", data, "--from", copy});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(servedRecords(engine), acknowledged);
    EXPECT_EQ(engine.stop(), 0);
}
