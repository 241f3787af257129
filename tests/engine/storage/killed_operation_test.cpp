// Every operation that writes the records or the backups, killed before one
// of its file calls, one call after another: a first start, a start of an
// established household (its journal holding changes), an item save, a
// commit of 2,000 statement rows, a backup with its prune, a restore, a
// start that finishes a stopped restore, and the clean stop. The preloaded
// library counts from the start of the process, or, for a request or the
// stop, from the moment the test arms it just before it sends the request.
//
// After each kill: the next start is served, every acknowledged write is
// there field for field, the killed request is there whole or not at all,
// every backup has its checksum beside it and matching, nothing is kept
// aside as damaged, and a second start and a backup after it pass.
//
// An operation of more calls than CI's time allows is covered by an even
// sample of its calls; each operation's calls are shared among several
// cases, which ctest runs side by side.
//
// The backup's renames are also cut by a power cut: the folder after each
// of its syncs and renames, less the changes to the backups folder that were
// not yet synced (renames undone, files it created gone, files it removed
// back).

#include "engine_process.h"
#include "file_call_kill.h"
#include "folder_copy.h"
#include "statement_rows.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr const char *pinnedNow = "2026-03-01T09:00:00Z";
// The clock of the killed runs of a save, a minute on: a save stores the
// moment it ran, and a run on a busy machine reaches its request seconds
// later than another. What a request decides must not lean on that moment.
constexpr const char *laterNow = "2026-03-01T09:01:00Z";
constexpr int committedRows = 2000;
// An operation of more calls than this is covered by an even sample of this
// many: the whole suite must stay well inside CI's time on a busy machine.
constexpr int mostKillPoints = 100;

enum class Operation {
    firstStart,
    establishedStart,
    itemSave,
    statementCommit,
    backupWithPrune,
    restore,
    finishStoppedRestore,
    cleanStop,
};

// ---- The household ------------------------------------------------------------

QJsonObject bill(const QString &name, int amount, int day)
{
    return QJsonObject{{"kind", "bill"},
                       {"name", name},
                       {"amount", amount},
                       {"day", day},
                       {"frequency", "monthly"},
                       {"essential", true},
                       {"supplier_notes", QString(name + " by direct debit")}};
}

QJsonObject servedRecords(const EngineProcess &engine)
{
    const QJsonObject state = QJsonDocument::fromJson(engine.state().body).object();
    return QJsonObject{{"items", state.value("items")},
                       {"transactions", state.value("transactions")},
                       {"statements", state.value("statements")}};
}

QString lastLogLine(const EngineProcess &engine)
{
    const QList<QByteArray> lines = engine.log().trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last());
}

void pin(EngineProcess &engine, const char *now = pinnedNow)
{
    engine.setEnv("TALLOWMERE_TEST_NOW", QString::fromLatin1(now));
}

const QRegularExpression &backupName()
{
    static const QRegularExpression pattern(QStringLiteral("^records-\\d{8}T\\d{6}Z(?:-\\d+)?\\.sqlite3$"));
    return pattern;
}

QStringList backupsOf(const QString &data)
{
    QStringList names;
    for (const QString &name : QDir(data + "/backups").entryList(QDir::Files, QDir::Name)) {
        if (backupName().match(name).hasMatch())
            names << name;
    }
    return names;
}

// The backups without a checksum beside them that names their bytes.
QStringList backupsWithoutTheirChecksum(const QString &data)
{
    QStringList lacking;
    for (const QString &name : backupsOf(data)) {
        const QString path = data + "/backups/" + name;
        QFile backup(path);
        QFile checksum(path + ".sha256");
        if (!backup.open(QIODevice::ReadOnly) || !checksum.open(QIODevice::ReadOnly)) {
            lacking << name;
            continue;
        }
        const QByteArray hash = QCryptographicHash::hash(backup.readAll(), QCryptographicHash::Sha256).toHex();
        if (checksum.readAll() != hash + "  " + name.toUtf8() + "\n")
            lacking << name;
    }
    return lacking;
}

// A household of a few months: bills, a statement, five backups.
void establishHousehold(EngineProcess &engine)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(engine.post("item", bill(QStringLiteral("Bill %1").arg(i), 1500 + 100 * i, 1 + 4 * i)).status, 200);
    ASSERT_EQ(engine.post("statement-commit", QJsonObject{{"rows", statementRows(300, 'a')}}).status, 200);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(engine.post("backup", QByteArray("{}")).status, 200);
}

// ---- One operation --------------------------------------------------------------

// A start or the restore command is counted from the start of its process;
// a request and the stop from the moment the test arms the library.
bool countsFromTheStart(Operation operation)
{
    return operation == Operation::firstStart || operation == Operation::establishedStart
        || operation == Operation::restore || operation == Operation::finishStoppedRestore;
}

// The data folder an operation starts from, the records it was asked to
// change, and what it leaves when it runs to its end.
struct Prepared {
    QString folder;
    // The records served before it, and after it ran whole.
    QJsonObject before;
    QJsonObject after;
    // Whether the records as they were before it are still an end it may
    // leave: a stopped restore must be finished.
    bool beforeAllowed = true;
    // The backup a restore puts back.
    QString backup;
    // The calls of a run to its end, as the library traced them.
    QStringList trace;
};

struct Outcome {
    bool ranToItsEnd = false;
    // An exit other than the kill (the run failed on its own).
    QString problem;
};

QProcessEnvironment restoreEnvironment(const FileCallKill &kill)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TALLOWMERE_TEST_NOW", QString::fromLatin1(pinnedNow));
    for (const auto &[name, value] : fileCallKillEnvironment(kill))
        environment.insert(name, value);
    return environment;
}

// Runs `operation` on the folder `data` under `kill`.
Outcome runOperation(Operation operation, const QString &data, const Prepared &prepared, const FileCallKill &kill)
{
    Outcome outcome;
    if (operation == Operation::restore) {
        QProcess restore;
        restore.setProcessEnvironment(restoreEnvironment(kill));
        restore.setProcessChannelMode(QProcess::MergedChannels);
        restore.start(QStringLiteral(TALLOWMERE_ENGINE_PATH),
                      {"restore", "--data", data, "--from", data + "/backups/" + prepared.backup});
        if (!restore.waitForFinished(60'000))
            outcome.problem = "the restore did not end";
        else if (restore.exitStatus() == QProcess::NormalExit && restore.exitCode() == 0)
            outcome.ranToItsEnd = true;
        else if (restore.exitStatus() == QProcess::NormalExit)
            outcome.problem = "the restore failed: " + QString::fromUtf8(restore.readAll());
        return outcome;
    }
    EngineProcess engine(data);
    const bool save = operation == Operation::itemSave || operation == Operation::statementCommit;
    pin(engine, save && kill.call > 0 ? laterNow : pinnedNow);
    for (const auto &[name, value] : fileCallKillEnvironment(kill))
        engine.setEnv(name, value);
    const bool armedAtStart = countsFromTheStart(operation);
    if (!engine.start()) {
        if (engine.waitForExit() != -1 || !armedAtStart)
            outcome.problem = "the start failed: " + lastLogLine(engine);
        return outcome;
    }
    const auto arm = [&kill] {
        QFile armed(kill.armedBy);
        return armed.open(QIODevice::WriteOnly);
    };
    switch (operation) {
    case Operation::firstStart:
    case Operation::establishedStart:
    case Operation::finishStoppedRestore:
        // Up and idle: nothing more is written until a request comes.
        engine.kill();
        outcome.ranToItsEnd = true;
        return outcome;
    case Operation::itemSave:
    case Operation::statementCommit:
    case Operation::backupWithPrune: {
        if (!arm()) {
            outcome.problem = "the library could not be armed";
            return outcome;
        }
        const HttpReply reply = operation == Operation::itemSave
            ? engine.post("item", bill("Broadband", 3299, 18))
            : operation == Operation::statementCommit
            ? engine.post("statement-commit", QJsonObject{{"rows", statementRows(committedRows, 'e')}})
            : engine.post("backup", QByteArray("{}"));
        if (reply.status == 200) {
            outcome.ranToItsEnd = true;
            engine.kill();
        } else if (reply.status != 0 || engine.waitForExit() != -1 || kill.call == 0) {
            outcome.problem = QStringLiteral("the request answered %1: %2").arg(reply.status).arg(QString::fromUtf8(reply.body));
            engine.kill();
        }
        return outcome;
    }
    case Operation::cleanStop:
        // Saves acknowledged since the start, in the journal alone.
        for (int i = 0; i < 3; ++i) {
            if (engine.post("item", bill(QStringLiteral("Late bill %1").arg(i), 700 + i, 20 + i)).status != 200)
                outcome.problem = "a save before the stop failed";
        }
        if (!arm()) {
            outcome.problem = "the library could not be armed";
            return outcome;
        }
        if (engine.stop() == 0)
            outcome.ranToItsEnd = true;
        return outcome;
    case Operation::restore:
        break;
    }
    return outcome;
}

// What a start serves of the folder `data`, by a plain engine; nothing when
// it is refused (a failure is recorded).
std::optional<QJsonObject> servedBy(const QString &data, const std::string &when)
{
    EngineProcess engine(data);
    pin(engine);
    if (!engine.start()) {
        ADD_FAILURE() << when << ": the start exited " << engine.waitForExit() << ": "
                      << lastLogLine(engine).toStdString();
        return std::nullopt;
    }
    const QJsonObject records = servedRecords(engine);
    EXPECT_EQ(engine.stop(), 0) << when;
    return records;
}

QStringList traceOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

Prepared prepare(Operation operation, const QString &work)
{
    Prepared prepared;
    prepared.folder = work + "/prepared";
    if (operation != Operation::firstStart) {
        EngineProcess engine(prepared.folder);
        pin(engine);
        EXPECT_TRUE(engine.start());
        establishHousehold(engine);
        if (operation == Operation::establishedStart) {
            // Killed with saves in the journal alone: the start replays them
            // and keeps the pair it found.
            EXPECT_EQ(engine.stop(), 0);
            EXPECT_TRUE(engine.start());
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(engine.post("item", bill(QStringLiteral("New bill %1").arg(i), 900 + i, 10 + i)).status, 200);
            engine.kill();
        } else {
            EXPECT_EQ(engine.stop(), 0);
        }
        const QStringList backups = backupsOf(prepared.folder);
        EXPECT_EQ(backups.size(), 5);
        if (!backups.isEmpty())
            prepared.backup = backups.first();
    }
    if (operation == Operation::finishStoppedRestore) {
        // Stopped once the copy passed its check, before anything moved.
        const QStringList backups = backupsOf(prepared.folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TALLOWMERE_TEST_NOW", QString::fromLatin1(pinnedNow));
        environment.insert("TALLOWMERE_RESTORE_KILL_AFTER", "checked");
        QProcess restore;
        restore.setProcessEnvironment(environment);
        restore.start(QStringLiteral(TALLOWMERE_ENGINE_PATH),
                      {"restore", "--data", prepared.folder, "--from", prepared.folder + "/backups/" + prepared.backup});
        EXPECT_TRUE(restore.waitForFinished(60'000));
        EXPECT_EQ(restore.exitStatus(), QProcess::CrashExit);
        prepared.beforeAllowed = false;
    }
    // The records before it, where it changes them.
    if (operation == Operation::itemSave || operation == Operation::statementCommit || operation == Operation::restore) {
        const QString look = work + "/look";
        EXPECT_TRUE(copyFolder(prepared.folder, look));
        if (const std::optional<QJsonObject> records = servedBy(look, "before the operation"))
            prepared.before = *records;
        QDir(look).removeRecursively();
    }

    const QString reference = work + "/reference";
    if (operation != Operation::firstStart) {
        EXPECT_TRUE(copyFolder(prepared.folder, reference));
    }
    const QString traced = work + "/reference-trace";
    const Outcome outcome = runOperation(operation, reference, prepared, FileCallKill{0, countsFromTheStart(operation) ? QString() : work + "/reference-armed", traced});
    EXPECT_TRUE(outcome.ranToItsEnd) << outcome.problem.toStdString();
    prepared.trace = traceOf(traced);
    if (const std::optional<QJsonObject> records = servedBy(reference, "after the operation"))
        prepared.after = *records;
    if (prepared.before.isEmpty())
        prepared.before = prepared.after;
    QDir(reference).removeRecursively();
    return prepared;
}

// The calls killed before: every one, or an even sample spanning them.
std::vector<long> killPoints(long calls)
{
    std::vector<long> points;
    if (calls <= mostKillPoints) {
        for (long call = 1; call <= calls; ++call)
            points.push_back(call);
        return points;
    }
    for (int i = 0; i < mostKillPoints; ++i)
        points.push_back(1 + (calls - 1) * i / (mostKillPoints - 1));
    return points;
}

// The records as a request decides them: each statement saved by the
// operation without the moment it was saved (the engine's clock, pinned at
// its start, runs on, so a run that reaches its request later saves another
// moment), and the statements in the order of their ids, since they are
// served newest first and that moment also decides where a new one stands.
// The statements saved before keep theirs, compared field for field.
QJsonObject decidedByTheRequest(QJsonObject records, const QJsonObject &before)
{
    std::set<QString> earlier;
    for (const QJsonValue &statement : before.value("statements").toArray())
        earlier.insert(statement.toObject().value("id").toString());
    std::multimap<QString, QJsonObject> byId;
    for (const QJsonValue &value : records.value("statements").toArray()) {
        QJsonObject statement = value.toObject();
        if (!earlier.count(statement.value("id").toString()))
            statement.remove("saved_at");
        byId.emplace(statement.value("id").toString(), statement);
    }
    QJsonArray statements;
    for (const auto &[id, statement] : byId)
        statements.append(statement);
    records.insert("statements", statements);
    return records;
}

// A value as JSON, cut to a readable length.
QString shown(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("nothing");
    // Wrapped: a document holds only an object or an array.
    const QString text
        = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    return text.size() > 300 ? text.left(300) + QStringLiteral("…") : text;
}

// Where `served` first differs from `expected` ("statements[0].file_hash:
// <served> where <expected> was expected"); nothing when they are equal.
std::optional<QString> firstDifference(const QJsonValue &served, const QJsonValue &expected, const QString &at = {})
{
    if (served == expected)
        return std::nullopt;
    if (served.isObject() && expected.isObject()) {
        const QJsonObject a = served.toObject();
        const QJsonObject b = expected.toObject();
        QStringList keys = a.keys() + b.keys();
        keys.sort();
        keys.removeDuplicates();
        for (const QString &key : keys) {
            if (auto found = firstDifference(a.value(key), b.value(key), at.isEmpty() ? key : at + "." + key))
                return found;
        }
    }
    if (served.isArray() && expected.isArray()) {
        const QJsonArray a = served.toArray();
        const QJsonArray b = expected.toArray();
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (auto found = firstDifference(a.at(i), b.at(i), at + QStringLiteral("[%1]").arg(i)))
                return found;
        }
        return at + QStringLiteral(": %1 entries where %2 were expected, the first unmatched %3")
                        .arg(a.size())
                        .arg(b.size())
                        .arg(a.size() > b.size() ? shown(a.at(b.size())) : shown(b.at(a.size())));
    }
    return at + ": " + shown(served) + " where " + shown(expected) + " was expected";
}

// After the operation was stopped (`when` names how): served, whole or
// untouched, every backup with its checksum, and a second start and a
// backup after it pass.
void expectEveryAcknowledgedWriteServed(const QString &data, const Prepared &prepared, const std::string &when,
                                        bool restoring)
{
    const std::optional<QJsonObject> served = servedBy(data, when);
    if (!served)
        return;
    const QJsonObject servedDecided = decidedByTheRequest(*served, prepared.before);
    const QJsonObject afterDecided = decidedByTheRequest(prepared.after, prepared.before);
    const bool before = *served == prepared.before;
    const bool after = servedDecided == afterDecided;
    EXPECT_TRUE(after || (before && prepared.beforeAllowed))
        << when << ": the records are neither those before the operation nor those after it; against those before "
        << "it, " << firstDifference(*served, prepared.before).value_or(QString()).toStdString()
        << "; against those after it, "
        << firstDifference(servedDecided, afterDecided).value_or(QString()).toStdString();
    EXPECT_EQ(backupsWithoutTheirChecksum(data), QStringList()) << when;
    if (!restoring) {
        EXPECT_EQ(QDir(data).entryList({"records.sqlite3.damaged-*"}, QDir::Files), QStringList()) << when;
    }

    EngineProcess second(data);
    pin(second);
    ASSERT_TRUE(second.start()) << when << ": the second start: " << lastLogLine(second).toStdString();
    EXPECT_EQ(servedRecords(second), *served) << when;
    const HttpReply backup = second.post("backup", QByteArray("{}"));
    EXPECT_EQ(backup.status, 200) << when << ": " << backup.body.toStdString();
    EXPECT_EQ(second.stop(), 0) << when;
    EXPECT_EQ(backupsWithoutTheirChecksum(data), QStringList()) << when << ", after the next backup";
    EXPECT_TRUE(backupsOf(data).contains(backup.json().value("file").toString()))
        << when << ": " << backupsOf(data).join(", ").toStdString();
}

struct OperationCase {
    const char *name;
    Operation operation;
    // Its kill points are shared among this many cases.
    int shards;
};

struct KilledOperationCase {
    std::string name;
    OperationCase operation;
    int shard;
};

void PrintTo(const KilledOperationCase &c, std::ostream *out)
{
    *out << c.name;
}

const OperationCase operations[] = {
    {"firstStart", Operation::firstStart, 3},
    {"establishedStart", Operation::establishedStart, 2},
    {"itemSave", Operation::itemSave, 1},
    {"statementCommit", Operation::statementCommit, 4},
    {"backupWithPrune", Operation::backupWithPrune, 3},
    {"restore", Operation::restore, 1},
    {"finishStoppedRestore", Operation::finishStoppedRestore, 2},
    {"cleanStop", Operation::cleanStop, 1},
};

std::vector<KilledOperationCase> killedOperationCases()
{
    std::vector<KilledOperationCase> cases;
    for (const OperationCase &operation : operations) {
        for (int shard = 0; shard < operation.shards; ++shard) {
            cases.push_back({std::string(operation.name) + "_" + std::to_string(shard + 1) + "of"
                                 + std::to_string(operation.shards),
                             operation, shard});
        }
    }
    return cases;
}

class KilledOperation : public ::testing::TestWithParam<KilledOperationCase> {};

} // namespace

TEST_P(KilledOperation, BeforeAnyOfItsFileCallsLosesNoAcknowledgedWriteAndAppliesAllOrNothing)
{
    const KilledOperationCase &c = GetParam();
    const Operation operation = c.operation.operation;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QElapsedTimer timer;
    timer.start();
    const Prepared prepared = prepare(operation, work.path());
    ASSERT_FALSE(HasFailure()) << "the operation could not be prepared";
    const long calls = prepared.trace.size();
    // The library is in effect: each of these makes a good many calls.
    ASSERT_GT(calls, 3);
    const bool restoring = operation == Operation::restore || operation == Operation::finishStoppedRestore;
    const bool armedAtStart = countsFromTheStart(operation);

    const std::vector<long> points = killPoints(calls);
    int covered = 0;
    int ranWhole = 0;
    for (std::size_t i = c.shard; i < points.size(); i += std::size_t(c.operation.shards)) {
        const long call = points[i];
        const std::string when = c.operation.name + std::string(" killed before its file call ")
            + std::to_string(call) + " (" + prepared.trace.value(int(call - 1)).toStdString() + ")";
        const QString data = work.path() + QStringLiteral("/killed-%1").arg(call);
        if (operation != Operation::firstStart) {
            ASSERT_TRUE(copyFolder(prepared.folder, data));
        }
        const FileCallKill kill{call, armedAtStart ? QString() : data + "-armed", {}};
        const Outcome outcome = runOperation(operation, data, prepared, kill);
        ASSERT_TRUE(outcome.problem.isEmpty()) << when << ": " << outcome.problem.toStdString();
        // Threads that open the records at once (the start's check beside
        // the reading of its first reply) share some calls by who comes
        // first, so a run may make a call or two fewer than the traced one.
        if (outcome.ranToItsEnd)
            ++ranWhole;
        expectEveryAcknowledgedWriteServed(data, prepared, when, restoring);
        QDir(data).removeRecursively();
        QFile::remove(data + "-armed");
        ++covered;
        if (HasFatalFailure())
            return;
    }
    EXPECT_LE(ranWhole, 2) << "the runs were not killed where the trace says";
    std::printf("[ killed %s ] %ld file calls, %s; this case killed %d of them (%d ran whole) in %.1f s\n",
                c.operation.name, calls, points.size() == std::size_t(calls) ? "every call covered" : "an even sample",
                covered - ranWhole, ranWhole, double(timer.elapsed()) / 1000);
}

INSTANTIATE_TEST_SUITE_P(Operations, KilledOperation, ::testing::ValuesIn(killedOperationCases()),
                         [](const auto &info) { return info.param.name; });

namespace {

// One call of a trace: its name and the paths it worked on.
struct TracedCall {
    QString name;
    QStringList paths;
};

TracedCall tracedCall(const QString &line)
{
    QStringList words = line.split(' ', Qt::SkipEmptyParts);
    TracedCall call;
    if (words.size() >= 2) {
        call.name = words.at(1);
        call.paths = words.mid(2);
    }
    return call;
}

bool syncs(const TracedCall &call)
{
    return call.name == "fsync" || call.name == "fdatasync";
}

bool renames(const TracedCall &call)
{
    return call.name.startsWith("rename");
}

bool removes(const TracedCall &call)
{
    return call.name.startsWith("unlink");
}

bool createsFile(const TracedCall &call)
{
    return call.name.startsWith("open");
}

// The folder `data` as a power cut right after its traced calls leaves it:
// the changes to the backups folder since it was last synced are lost (a
// rename undone, a file made there gone, a file removed from it back as the
// operation found it in `prepared`). Files are synced before they are
// renamed, so what a rename names is whole.
void loseWhatWasNotSynced(const QString &data, const QString &prepared, const QStringList &trace)
{
    const QString backups = data + "/backups";
    qsizetype lastSync = -1;
    for (qsizetype i = 0; i < trace.size(); ++i) {
        const TracedCall call = tracedCall(trace.at(i));
        if (syncs(call) && call.paths.value(0) == backups)
            lastSync = i;
    }
    const auto inBackups = [&backups](const QString &path) { return path.startsWith(backups + "/"); };
    for (qsizetype i = trace.size() - 1; i > lastSync; --i) {
        const TracedCall call = tracedCall(trace.at(i));
        if (renames(call) && call.paths.size() == 2 && inBackups(call.paths.at(1))) {
            ASSERT_EQ(::rename(QFile::encodeName(call.paths.at(1)).constData(),
                               QFile::encodeName(call.paths.at(0)).constData()),
                      0)
                << trace.at(i).toStdString();
        } else if (removes(call) && inBackups(call.paths.value(0))) {
            const QString found = prepared + call.paths.at(0).mid(data.size());
            if (QFileInfo::exists(found) && !QFileInfo::exists(call.paths.at(0))) {
                ASSERT_TRUE(QFile::copy(found, call.paths.at(0))) << trace.at(i).toStdString();
            }
        } else if (createsFile(call) && inBackups(call.paths.value(0))
                   && !QFileInfo::exists(prepared + call.paths.at(0).mid(data.size()))) {
            QFile::remove(call.paths.at(0));
        }
    }
}

} // namespace

// A backup and its prune cut by a power cut after any sync, rename or
// removal from the moment its copy is on the disk: every backup left has
// its checksum, the records are untouched, and the next backup passes.
TEST(PowerCutBackup, AfterAnyOfItsSyncsAndRenamesLeavesEveryBackupWithItsChecksum)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QElapsedTimer timer;
    timer.start();
    const Prepared prepared = prepare(Operation::backupWithPrune, work.path());
    ASSERT_FALSE(HasFailure()) << "the backup could not be prepared";
    const QString backups = "/backups/.tmp-";
    qsizetype copySynced = -1;
    for (qsizetype i = 0; i < prepared.trace.size() && copySynced < 0; ++i) {
        const TracedCall call = tracedCall(prepared.trace.at(i));
        if (syncs(call) && call.paths.value(0).contains(backups) && call.paths.value(0).endsWith(".sqlite3"))
            copySynced = i;
    }
    ASSERT_GE(copySynced, 0) << "the backup's copy was never synced";

    int cuts = 0;
    for (qsizetype i = copySynced; i < prepared.trace.size(); ++i) {
        const TracedCall cut = tracedCall(prepared.trace.at(i));
        if (!syncs(cut) && !renames(cut) && !removes(cut))
            continue;
        const long after = long(i) + 1;
        const std::string when = "a backup cut by a power cut after its file call " + std::to_string(after) + " ("
            + prepared.trace.at(i).toStdString() + ")";
        const QString data = work.path() + QStringLiteral("/cut-%1").arg(after);
        ASSERT_TRUE(copyFolder(prepared.folder, data));
        const QString traced = data + "-trace";
        const Outcome outcome
            = runOperation(Operation::backupWithPrune, data, prepared, FileCallKill{after + 1, data + "-armed", traced});
        ASSERT_TRUE(outcome.problem.isEmpty()) << when << ": " << outcome.problem.toStdString();
        const QStringList trace = traceOf(traced);
        ASSERT_EQ(trace.size(), after) << when;
        loseWhatWasNotSynced(data, prepared.folder, trace);
        expectEveryAcknowledgedWriteServed(data, prepared, when, false);
        QDir(data).removeRecursively();
        ++cuts;
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(cuts, 3);
    std::printf("[ power cut backup ] %d cuts after a sync, rename or removal, of %lld file calls, in %.1f s\n", cuts,
                static_cast<long long>(prepared.trace.size()), double(timer.elapsed()) / 1000);
}
