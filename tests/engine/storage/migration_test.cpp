// A household saved by each earlier version of the records, started by this
// engine: it migrates whole, every record field for field as it went in
// (the columns later versions added at their defaults), with a sound copy
// of the records as they were. And the same start killed before any one of
// the migration's file calls, then started again: the household is whole
// at whichever version the kill left it, the copy taken before is sound,
// and the next start completes the migration.

#include "earlier_version_records.h"
#include "engine_process.h"
#include "file_bytes.h"
#include "file_call_kill.h"
#include "folder_copy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <vector>

using namespace earlier_records;

namespace {

constexpr const char *pinnedNow = "2026-03-01T09:00:00Z";
// Twenty days of the household's twelve payees: the copy before the
// migration writes a few dozen pages, and each step a few frames.
constexpr int householdPayments = 240;

std::vector<int> earlierVersions()
{
    std::vector<int> versions;
    for (int version = 1; version < Storage::schemaVersion; ++version)
        versions.push_back(version);
    return versions;
}

QString lastLogLine(const EngineProcess &engine)
{
    const QList<QByteArray> lines = engine.log().trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last());
}

// The data folder `data`, made, holding records written as `version`
// left them; what went in.
Dump householdOfVersion(const QString &data, int version)
{
    EXPECT_TRUE(QDir().mkpath(data));
    const QString path = data + "/records.sqlite3";
    createVersionOne(path);
    migrateUpTo(path, version);
    // The first two versions' households without a household id, as an
    // engine from before the ids left them: the start gives them one.
    writeHousehold(path, householdPayments, version >= 3);
    Dump wentIn = dumpOf(path);
    // Every table the version has holds records.
    for (const auto &[table, rows] : wentIn)
        EXPECT_FALSE(rows.empty()) << "version " << version << ", " << table.toStdString();
    return wentIn;
}

// `found` without the household id a start gave records that had none: a
// failure where a start that completed gave none, or where one was given
// that is no id. The id the records had stays, and is compared.
Dump withoutGivenHouseholdId(Dump found, const Dump &wentIn, bool startCompleted, const std::string &when)
{
    const auto isId = [](const Row &row) { return row.at("key") == "t:household_id"; };
    const TableRows &before = wentIn.at("meta");
    if (std::any_of(before.begin(), before.end(), isId))
        return found;
    TableRows &meta = found["meta"];
    const auto id = std::find_if(meta.begin(), meta.end(), isId);
    if (id == meta.end()) {
        EXPECT_FALSE(startCompleted) << when << ": the records were given no household id";
        return found;
    }
    static const QRegularExpression hex(QStringLiteral("^t:[0-9a-f]{32}$"));
    EXPECT_TRUE(hex.match(id->at("value")).hasMatch()) << when << ": " << id->at("value").toStdString();
    meta.erase(id);
    return found;
}

// The records file at `path` holds what went in, in the tables of its own
// version, which lies between `from` and the current one. Returns that
// version. `inCopy`: the file lies in a copy of the folder, which opening
// it may change (its journal replayed); else it is only read.
// `startCompleted`: a start has completed on the file since it went in.
int expectWhole(const QString &path, const Dump &wentIn, int from, const std::string &when, bool inCopy,
                bool startCompleted)
{
    SQLite::Database db(path.toStdString(), inCopy ? SQLite::OPEN_READWRITE : SQLite::OPEN_READONLY);
    const int version = int(db.execAndGet("PRAGMA user_version").getInt64());
    EXPECT_GE(version, from) << when;
    EXPECT_LE(version, Storage::schemaVersion) << when;
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok") << when;
    EXPECT_FALSE(SQLite::Statement(db, "PRAGMA foreign_key_check").executeStep()) << when;
    if (const std::optional<TablesMismatch> mismatch = Storage::tablesOtherThanVersion(db, version))
        ADD_FAILURE() << when << ": not version " << version << "'s tables: " << mismatch->difference.toStdString();
    const Dump found = withoutGivenHouseholdId(dumpOf(db), wentIn, startCompleted, when);
    const QString difference = firstDifference(found, expectedDump(wentIn, db));
    EXPECT_TRUE(difference.isEmpty()) << when << ": " << difference.toStdString();
    return version;
}

struct Copy {
    QString name;
    int version = 0;
};

// The copies taken before migrations, by the version in their names.
std::vector<Copy> preMigrationCopies(const QString &data)
{
    static const QRegularExpression named(QStringLiteral("^pre-migration-v(\\d+)-\\d{8}T\\d{6}Z(?:-\\d+)?\\.sqlite3$"));
    std::vector<Copy> copies;
    for (const QString &name : QDir(data + "/backups").entryList(QDir::Files, QDir::Name)) {
        if (const QRegularExpressionMatch match = named.match(name); match.hasMatch())
            copies.push_back({name, match.captured(1).toInt()});
    }
    return copies;
}

// Each copy taken before a migration holds what went in, whole, in the
// tables of the version its name gives.
void expectSoundCopies(const QString &data, const Dump &wentIn, int from, const std::string &when, bool inCopy)
{
    for (const Copy &copy : preMigrationCopies(data)) {
        const std::string what = when + ", the copy " + copy.name.toStdString();
        EXPECT_EQ(expectWhole(data + "/backups/" + copy.name, wentIn, from, what, inCopy, false), copy.version) << what;
        EXPECT_FALSE(QFileInfo::exists(data + "/backups/" + copy.name + "-journal")) << what;
    }
}

QJsonObject stateOf(const EngineProcess &engine)
{
    return QJsonDocument::fromJson(engine.state().body).object();
}

std::string jsonText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// A row's value as the engine serves it: text and whole numbers as they
// are, NULL absent.
QJsonValue served(const QString &value)
{
    if (value.startsWith("i:"))
        return value.mid(2).toLongLong();
    if (value.startsWith("t:"))
        return value.mid(2);
    return QJsonValue::Undefined;
}

// The records served hold the payments and statements that went in, field
// for field, and the key a newer application wrote into a bill.
void expectServed(const EngineProcess &engine, const Dump &wentIn, const std::string &when)
{
    const QJsonObject state = stateOf(engine);
    std::map<qint64, QJsonObject> transactions;
    for (const QJsonValue &value : state.value("transactions").toArray()) {
        QJsonObject transaction = value.toObject();
        transaction.remove("planner");
        transactions.emplace(transaction.value("id").toInteger(), transaction);
    }
    std::map<QString, qint64> perFile;
    EXPECT_EQ(transactions.size(), wentIn.at("transactions").size()) << when;
    for (const Row &row : wentIn.at("transactions")) {
        QJsonObject expected;
        for (const char *column : {"id", "date", "description", "amount", "account", "match", "file_hash"}) {
            if (const QJsonValue value = served(row.at(column)); !value.isUndefined())
                expected.insert(column, value);
        }
        ++perFile[row.at("file_hash")];
        const auto found = transactions.find(expected.value("id").toInteger());
        ASSERT_NE(found, transactions.end()) << when << ": " << rowText(row).toStdString();
        EXPECT_EQ(jsonText(found->second), jsonText(expected)) << when;
    }
    std::map<QString, QJsonObject> statements;
    for (const QJsonValue &value : state.value("statements").toArray())
        statements.emplace(value.toObject().value("file_hash").toString(), value.toObject());
    EXPECT_EQ(statements.size(), wentIn.at("statements").size()) << when;
    for (const Row &row : wentIn.at("statements")) {
        const QString hash = row.at("file_hash").mid(2);
        QJsonObject expected{{"id", QString("s-" + hash)}, {"transaction_count", perFile[row.at("file_hash")]}};
        const std::pair<const char *, const char *> fields[] = {
            {"file_hash", "file_hash"}, {"account", "account"},           {"name", "name"},
            {"original_path", "original_path"}, {"saved_at", "saved_at"}, {"start", "first_date"},
            {"end", "last_date"},       {"account_ending", "account_ending"}, {"account_kind", "account_kind"},
            {"dates", "dates"}};
        for (const auto &[key, column] : fields) {
            if (const auto value = row.find(column); value != row.end() && !served(value->second).isUndefined())
                expected.insert(key, served(value->second));
        }
        // A statement saved before its dating was kept goes by the one its
        // file's format gave it then.
        if (!expected.contains("dates"))
            expected.insert("dates", expected.value("name").toString().endsWith(".pdf", Qt::CaseInsensitive)
                                         ? QStringLiteral("posting")
                                         : QStringLiteral("use"));
        EXPECT_EQ(jsonText(statements[hash]), jsonText(expected)) << when;
    }
    for (const QJsonValue &value : state.value("items").toArray()) {
        const QJsonObject item = value.toObject();
        if (item.value("name").toString() == "Broadband") {
            EXPECT_EQ(item.value("loyalty_tier").toString(), "gold") << when;
        }
    }
}

void pin(EngineProcess &engine)
{
    engine.setEnv("TALLOWMERE_TEST_NOW", QString::fromLatin1(pinnedNow));
}

class EarlierVersion : public ::testing::TestWithParam<int> {};

} // namespace

// Started by this engine, the household migrates whole: every record field
// for field as it went in, the new columns at their defaults, served as it
// went in; the copy taken before holds the records exactly as they were, in
// their own version's tables; the log names both versions and the copy,
// and the next start migrates nothing again.
TEST_P(EarlierVersion, MigratesWholeWithEveryRecordAsItWentIn)
{
    const int version = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.path() + "/data";
    const QString records = data + "/records.sqlite3";
    const Dump wentIn = householdOfVersion(data, version);
    ASSERT_FALSE(HasFailure());

    EngineProcess engine(data);
    pin(engine);
    ASSERT_TRUE(engine.start()) << lastLogLine(engine).toStdString();
    expectServed(engine, wentIn, "after the migration");
    ASSERT_EQ(engine.stop(), 0);
    EXPECT_EQ(expectWhole(records, wentIn, version, "the migrated records", false, true), Storage::schemaVersion);

    const std::vector<Copy> copies = preMigrationCopies(data);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.front().version, version);
    // Exactly as it was: no household id given, no column added.
    const Dump copied = dumpOf(data + "/backups/" + copies.front().name);
    const QString difference = firstDifference(copied, wentIn);
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    EXPECT_TRUE(QDir(data + "/backups").entryList({".pre-migration-*"}, QDir::Files | QDir::Hidden).isEmpty());
    const QString line = QStringLiteral("migrated records.sqlite3 from version %1 to %2; the copy taken before is "
                                        "backups/%3")
                             .arg(version)
                             .arg(Storage::schemaVersion)
                             .arg(copies.front().name);
    EXPECT_TRUE(engine.log().contains(line.toUtf8())) << engine.log().toStdString();

    ASSERT_TRUE(engine.start()) << lastLogLine(engine).toStdString();
    expectServed(engine, wentIn, "at the next start");
    ASSERT_EQ(engine.stop(), 0);
    EXPECT_EQ(preMigrationCopies(data).size(), 1u);
    EXPECT_EQ(engine.log().count("migrated records.sqlite3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Migration, EarlierVersion, ::testing::ValuesIn(earlierVersions()),
                         [](const auto &info) { return "fromVersion" + std::to_string(info.param); });

// ---- The migration killed before one of its file calls -----------------------

namespace {

// Each version's kill points are shared among this many cases, which ctest
// runs side by side.
constexpr int killShards = 3;

struct KilledMigrationCase {
    int version;
    int shard;
};

void PrintTo(const KilledMigrationCase &c, std::ostream *out)
{
    *out << "from version " << c.version << ", shard " << c.shard + 1;
}

std::vector<KilledMigrationCase> killedMigrationCases()
{
    std::vector<KilledMigrationCase> cases;
    for (const int version : earlierVersions()) {
        for (int shard = 0; shard < killShards; ++shard)
            cases.push_back({version, shard});
    }
    return cases;
}

// The calls of a start that are its migration's, counted from the start of
// the process: from the first on a copy before a migration (the copy
// begun under its temporary name) to the write of the log line that says
// it migrated (the first write to the log after the copy took its name and
// the steps wrote the records' journal). Nothing when the trace shows no
// migration.
std::optional<std::pair<long, long>> migrationCalls(const QStringList &trace, const QString &data)
{
    const auto paths = [](const QString &line) { return line.section(' ', 2); };
    long first = 0;
    bool named = false;
    bool stepped = false;
    for (qsizetype i = 0; i < trace.size(); ++i) {
        const QString touched = paths(trace.at(i));
        if (!first && (touched.contains(data + "/backups/.pre-migration") || touched.contains(data + "/backups/pre-migration")))
            first = long(i) + 1;
        if (first && touched.contains(data + "/backups/pre-migration-v"))
            named = true;
        if (named && touched.startsWith(data + "/records.sqlite3-wal"))
            stepped = true;
        if (stepped && touched.endsWith("/native-launcher.log"))
            return std::pair{first, long(i) + 1};
    }
    return std::nullopt;
}

class KilledMigration : public ::testing::TestWithParam<KilledMigrationCase> {};

} // namespace

// The start of a household of an earlier version, killed before any one of
// the file calls of its migration (SQLite's own included: the copy's pages,
// its sync and rename, each step's journal frames and syncs), then started
// again. Right after the kill, the records hold what went in, whole, in the
// tables of one version (the one they had, or one a step had committed:
// each step is a transaction of its own), and every copy that has its name
// holds them whole in its version's tables. The next start completes the
// migration, sweeps a copy left part-way and says so, keeps a sound copy of
// the records as they were, and serves every record.
TEST_P(KilledMigration, BeforeAnyOfItsFileCallsLeavesTheHouseholdWhole)
{
    const KilledMigrationCase c = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QElapsedTimer timer;
    timer.start();
    const QString prepared = work.path() + "/prepared";
    const Dump wentIn = householdOfVersion(prepared, c.version);
    ASSERT_FALSE(HasFailure());

    const QString reference = work.path() + "/reference";
    ASSERT_TRUE(copyFolder(prepared, reference));
    const QString traced = work.path() + "/reference-trace";
    {
        EngineProcess engine(reference);
        pin(engine);
        for (const auto &[name, value] : fileCallKillEnvironment(FileCallKill{0, {}, traced}))
            engine.setEnv(name, value);
        ASSERT_TRUE(engine.start()) << lastLogLine(engine).toStdString();
        engine.kill();
    }
    const QStringList trace = QString::fromUtf8(readAll(traced)).split('\n', Qt::SkipEmptyParts);
    const std::optional<std::pair<long, long>> span = migrationCalls(trace, reference);
    ASSERT_TRUE(span) << "the trace shows no migration:\n" << trace.join('\n').toStdString();
    const auto [first, last] = *span;
    // The library is in effect, and the migration writes its copy and steps.
    ASSERT_GT(last - first, 10);

    std::set<int> versionsLeft;
    int killed = 0;
    for (long call = first + c.shard; call <= last; call += killShards) {
        const std::string when = "from version " + std::to_string(c.version) + ", killed before file call "
            + std::to_string(call) + " (" + trace.value(int(call - 1)).toStdString() + ")";
        const QString data = work.path() + QStringLiteral("/killed-%1").arg(call);
        ASSERT_TRUE(copyFolder(prepared, data));
        {
            EngineProcess engine(data);
            pin(engine);
            for (const auto &[name, value] : fileCallKillEnvironment(FileCallKill{call, {}, {}}))
                engine.setEnv(name, value);
            ASSERT_FALSE(engine.start()) << when << ": the start came up";
            ASSERT_EQ(engine.waitForExit(), -1) << when << ": the start ended on its own: "
                                                << lastLogLine(engine).toStdString();
        }
        // As the kill left it, looked at in a copy: opening replays the
        // records' journal.
        const QString look = data + "-look";
        ASSERT_TRUE(copyFolder(data, look));
        versionsLeft.insert(expectWhole(look + "/records.sqlite3", wentIn, c.version, when, true, false));
        expectSoundCopies(look, wentIn, c.version, when, true);
        QDir(look).removeRecursively();
        const QStringList partial
            = QDir(data + "/backups").entryList({".pre-migration-*"}, QDir::Files | QDir::Hidden, QDir::Name);

        EngineProcess next(data);
        pin(next);
        ASSERT_TRUE(next.start()) << when << ": the next start: " << lastLogLine(next).toStdString();
        expectServed(next, wentIn, when + ", the next start");
        ASSERT_EQ(next.stop(), 0) << when;
        EXPECT_EQ(expectWhole(data + "/records.sqlite3", wentIn, c.version, when + ", the next start", false, true),
                  Storage::schemaVersion);
        expectSoundCopies(data, wentIn, c.version, when + ", the next start", false);
        const std::vector<Copy> copies = preMigrationCopies(data);
        EXPECT_TRUE(std::any_of(copies.begin(), copies.end(), [&c](const Copy &copy) { return copy.version == c.version; }))
            << when << ": no copy of the records as they were";
        EXPECT_TRUE(QDir(data + "/backups").entryList({".pre-migration-*"}, QDir::Files | QDir::Hidden).isEmpty())
            << when;
        for (const QString &name : partial) {
            EXPECT_TRUE(next.log().contains(QByteArray("removed backups/" + name.toUtf8()))) << when << ":\n"
                                                                                 << next.log().toStdString();
        }
        EXPECT_TRUE(QDir(data).entryList({"records.sqlite3.damaged-*"}, QDir::Files).isEmpty()) << when;
        QDir(data).removeRecursively();
        ++killed;
        if (HasFatalFailure())
            return;
    }
    QStringList left;
    for (const int version : versionsLeft)
        left << QString::number(version);
    std::printf("[ killed migration ] from version %d: the migration makes %ld file calls (calls %ld to %ld of the "
                "start); this case killed %d of them, leaving versions %s, in %.1f s\n",
                c.version, last - first + 1, first, last, killed, qPrintable(left.join(", ")),
                double(timer.elapsed()) / 1000);
}

INSTANTIATE_TEST_SUITE_P(Migration, KilledMigration, ::testing::ValuesIn(killedMigrationCases()),
                         [](const auto &info) {
                             return "fromVersion" + std::to_string(info.param.version) + "_"
                                 + std::to_string(info.param.shard + 1) + "of" + std::to_string(killShards);
                         });
