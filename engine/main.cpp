// tallowmere-engine: the local records service. Without arguments it serves
// the application on 127.0.0.1; "export" writes a portable backup; "restore"
// puts a backup back in place of a damaged or missing records file.

#include "backups/damaged_journal.h"
#include "backups/local_backup.h"
#include "backups/portable_export.h"
#include "backups/restore_backup.h"
#include "pdftext/pdf_text_process.h"
#include "http/engine_context.h"
#include "http/record_routes.h"
#include "http/server.h"
#include "process/bounded_memory.h"
#include "process/data_directory.h"
#include "process/engine_clock.h"
#include "process/engine_config.h"
#include "process/engine_log.h"
#include "process/engine_version.h"
#include "process/exit_codes.h"
#include "process/parent_watch.h"
#include "storage/storage.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The server thread ended on its own: stop as for a signal, but as a failure.
constexpr int serverFailedSignal = SIGUSR1;
// How long running requests get to finish after a stop request.
constexpr auto stopGrace = std::chrono::seconds(5);

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, serverFailedSignal, parentGoneSignal})
        sigaddset(&set, signal);
    return set;
}

QString stopReason(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    case parentGoneSignal: return QStringLiteral("the application has closed");
    default: return QStringLiteral("the server stopped unexpectedly");
    }
}

constexpr int opened = -1;

// The exit code of a refused inspection or opening, logged.
int refusal(const StorageOpenError &error, const QString &dataDir)
{
    const QString backup = newestBackupNote(dataDir + QStringLiteral("/backups"));
    switch (error.kind) {
    case StorageOpenError::Kind::NewerSchema:
        logLine(QStringLiteral("not started: the records were written by a newer engine"));
        return newerRecords;
    case StorageOpenError::Kind::ForeignFile:
        logLine(QStringLiteral("not started: records.sqlite3 is not a Tallowmere records file; %1").arg(backup));
        return runtimeFailure;
    case StorageOpenError::Kind::DamagedIndexes:
    case StorageOpenError::Kind::Damaged:
        break;
    case StorageOpenError::Kind::DiskFull:
        logLine(QStringLiteral("not started: the disk is full"));
        return diskFull;
    case StorageOpenError::Kind::ReadOnly:
        logLine(QStringLiteral("not started: the records cannot be written"));
        return dataReadOnly;
    case StorageOpenError::Kind::Failed:
        logLine(QStringLiteral("not started: the records could not be opened"));
        return runtimeFailure;
    }
    logLine(QStringLiteral("not started: records.sqlite3 is damaged (%1); %2")
                .arg(QString::fromStdString(error.what()), backup));
    return recordsDamaged;
}

// Checks the records as they would be opened without writing anything to
// them (a refused start leaves every file as it was), then opens them into
// `storage`: `opened`, or the exit code of the refusal (logged). Damage in
// indexes alone is mended once, by rebuilding the file from its tables, the
// damaged file kept aside with its journal, byte for byte.
int openRecords(const QString &dataDir, const EngineClock &clock, std::unique_ptr<Storage> &storage,
                const std::function<void(const QString &, bool)> &alongsideCheck)
{
    const QString path = dataDir + QStringLiteral("/records.sqlite3");
    const JournalAtStart journal = examineJournal(dataDir, clock.stamp());
    if (journal.refused)
        return *journal.refused;
    StartCopy copy;
    if (journal.replayed) {
        if (const std::optional<int> refused = copy.make(dataDir))
            return *refused;
    }
    // Replayed, the journal is read in the private copy; otherwise there is
    // none to replay, or it is not to be replayed, and the file is read alone.
    const QString readPath = journal.replayed ? copy.records() : path;
    const bool fileAlone = !journal.replayed;
    bool rebuilt = false;
    RecordsInspection inspected;
    for (;;) {
        // Rebuilt, the records file in place is a new one, without a journal.
        const QString subject = rebuilt ? path : readPath;
        const bool alone = fileAlone || rebuilt;
        try {
            inspected = Storage::inspect(subject, alone, [&] { alongsideCheck(subject, alone); });
            break;
        } catch (const StorageOpenError &error) {
            // SQLite writes an index beside the copy's journal as it reads it.
            if (error.kind == StorageOpenError::Kind::DiskFull && journal.replayed && !rebuilt) {
                copy.discard();
                logStartCopyWithoutRoom();
                return diskFull;
            }
            if (error.kind != StorageOpenError::Kind::DamagedIndexes || rebuilt)
                return refusal(error, dataDir);
            const QString indexes = QString::fromStdString(error.what());
            const IndexRebuild rebuild = rebuildDamagedIndexes(dataDir, clock.stamp(), readPath, fileAlone);
            if (rebuild.problem) {
                logLine(QStringLiteral("not started: records.sqlite3 is damaged in its indexes (%1), and "
                                       "rebuilding them failed: %2; %3")
                            .arg(indexes, *rebuild.problem, newestBackupNote(dataDir + QStringLiteral("/backups"))));
                return recordsDamaged;
            }
            logLine(QStringLiteral("records.sqlite3 was damaged in its indexes (%1) alone: they were rebuilt "
                                   "from the tables, the rebuilt records passed their check, and the damaged "
                                   "file was kept as %2")
                        .arg(indexes, rebuild.keptName));
            rebuilt = true;
        }
    }
    // Decided: the start goes on. The rebuild kept the file and its journal
    // aside as they were; otherwise a journal met for the first time is kept
    // with its file before anything is written.
    if (journal.keepBeforeWriting && !rebuilt) {
        const std::optional<KeptStartCopy> kept = copy.keep(dataDir, clock.stamp());
        if (!kept) {
            logLine(QStringLiteral("not started: records.sqlite3 and its write-ahead journal could not be kept as "
                                   "they were before this start; nothing was changed"));
            return runtimeFailure;
        }
        QString line = QStringLiteral("records.sqlite3 and its write-ahead journal were kept as they were before "
                                      "this start as backups/%1 with its -wal")
                           .arg(kept->name);
        if (!kept->removed.isEmpty())
            line += QStringLiteral("; older copies removed: ") + kept->removed.join(QStringLiteral(", "));
        logLine(line);
    }
    if (journal.dropOnceGoingOn && !rebuilt) {
        for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
    }
    try {
        storage = std::make_unique<Storage>(path, dataDir + QStringLiteral("/backups"), inspected, clock);
        if (journal.emptyOnceOpened && !rebuilt)
            storage->checkpoint();
    } catch (const StorageOpenError &error) {
        return refusal(error, dataDir);
    } catch (const std::exception &) {
        logLine(QStringLiteral("not started: the records could not be opened"));
        return runtimeFailure;
    }
    if (!journal.goingOnNote.isEmpty())
        logLine(journal.goingOnNote);
    return opened;
}

// The first state reply is what the application waits for at start, and
// building it (every record read, the plans worked out, tens of megabytes of
// JSON) costs about as much as the full check of the records: it is built
// while they are checked. Nothing listens before the check has passed, and
// the reply is used only for the very records that passed it.
std::optional<PreparedState> prepareFirstState(const QString &readPath, bool fileAlone, const QDate &today)
{
    try {
        return prepareState(std::make_shared<const StoredRecords>(Storage::readRecordsFile(readPath, fileAlone)), today);
    } catch (const std::exception &) {
        // Damaged or of an older schema: the check or the migration decides,
        // and the first request builds its reply.
        return std::nullopt;
    }
}

// Hands the prepared reply over when it was read at the generation now open.
void useFirstState(const std::optional<PreparedState> &prepared, const Storage &storage, EngineContext &context)
{
    if (prepared && prepared->records->generation == storage.generation())
        primeState(context, *prepared);
}

// Readies the data folder for this start: a refusal logs its reason and
// gives the exit code.
std::optional<int> prepareDataFolder(const EngineConfig &config)
{
    if (const auto error = preparePrivateDirectory(config.dataDir)) {
        logLine(error->message);
        return error->exitCode;
    }
    if (const auto error = preparePrivateSubfolder(config.dataDir + QStringLiteral("/backups"))) {
        logLine(error->message);
        return error->exitCode;
    }
    if (const auto error = lockDataDirectory(config.dataDir)) {
        logLine(error->message);
        return error->exitCode;
    }
    rollLog(config.dataDir);
    const InterruptedRestore interrupted = finishInterruptedRestore(config.dataDir);
    if (interrupted.problem) {
        logLine(QStringLiteral("not started: ") + *interrupted.problem);
        return recordsMissing;
    }
    if (interrupted.abandoned) {
        logLine(QStringLiteral("%1; the records file in place was kept in use").arg(*interrupted.abandoned));
    } else if (interrupted.found) {
        logLine(interrupted.keptName.isEmpty()
                    ? QStringLiteral("finished an interrupted restore")
                    : QStringLiteral("finished an interrupted restore; the records file it replaced was kept as %1")
                          .arg(interrupted.keptName));
    }
    if (const auto error = refuseReplacingHousehold(config.dataDir)) {
        logLine(error->message);
        return error->exitCode;
    }
    // The lock is held, so nothing of ours is still writing these.
    const SweptTemporaries swept = sweepStaleTemporaryFiles(config.dataDir);
    for (const QString &file : swept.backupFiles) {
        logLine(QStringLiteral("removed backups/%1, a file of a backup that was stopped before it was finished; the "
                               "records were not changed")
                    .arg(file));
    }
    for (const QString &folder : swept.checkFolders) {
        logLine(QStringLiteral("removed backups/%1, the private copy of a check of the newest backup that was "
                               "stopped before it finished; the records were not changed")
                    .arg(folder));
    }
    for (const QString &folder : swept.startCheckFolders) {
        logLine(QStringLiteral("removed backups/%1, the private copy of the records and their journal made to "
                               "check them at a start that was stopped before it finished; the check had not "
                               "touched the records themselves")
                    .arg(folder));
    }
    for (const QString &copy : swept.restoreCopies) {
        logLine(QStringLiteral("removed %1, the copy of a restore that stopped before the copy passed its check; "
                               "the records were not changed")
                    .arg(copy));
    }
    const QString backupsDir = config.dataDir + QStringLiteral("/backups");
    for (const QString &journal : sweepOrphanStartJournals(backupsDir)) {
        logLine(QStringLiteral("removed backups/%1, the journal of a copy kept before a start that was stopped "
                               "before its records file was kept beside it; the records were not changed")
                    .arg(journal));
    }
    for (const QString &checksum : sweepOrphanBackupChecksums(backupsDir)) {
        logLine(QStringLiteral("removed backups/%1, the checksum of a pruned backup or of one stopped before it "
                               "took its name, left when the engine was stopped part-way; the records were not "
                               "changed")
                    .arg(checksum));
    }
    if (const auto error = refuseIrregularJournalFiles(config.dataDir)) {
        logLine(error->message);
        return error->exitCode;
    }
    if (const auto error = refuseUnwritableRecords(config.dataDir)) {
        logLine(error->message);
        return error->exitCode;
    }
    return std::nullopt;
}

// Gives a sound backup found without its checksum its checksum, and sets
// aside one that fails its check, once the start goes on: a refused start
// changes no backup.
void checkBackupsFoundWithoutChecksum(const QString &backupsDir)
{
    for (const UncheckedBackup &backup : checkBackupsWithoutChecksum(backupsDir)) {
        if (!backup.problem) {
            logLine(QStringLiteral("backups/%1 had no checksum beside it; it passed its check and was given one")
                        .arg(backup.name));
        } else if (!backup.setAsideAs.isEmpty()) {
            logLine(QStringLiteral("backups/%1 had no checksum beside it and did not pass its check (%2); it was set "
                                   "aside as backups/%3")
                        .arg(backup.name, *backup.problem, backup.setAsideAs));
        } else {
            logLine(QStringLiteral("backups/%1 has no checksum beside it, and it could not be given one or set aside "
                                   "(%2)")
                        .arg(backup.name, *backup.problem));
        }
    }
}

void logStarted(int port, const EngineClock &clock)
{
    logLine(QStringLiteral("started: version %1, schema %2, port %3, pid %4")
                .arg(QString::fromLatin1(engineVersion))
                .arg(Storage::schemaVersion)
                .arg(port)
                .arg(::getpid()));
    if (clock.pinned())
        logLine(QStringLiteral("the clock is pinned for a test: today is %1").arg(clock.today().toString(Qt::ISODate)));
}

// Serves until a stop signal, then closes the records.
int serveUntilStopped(HttpServer &server, Storage &storage, const sigset_t &signals)
{
    std::promise<void> served;
    std::future<void> servedFuture = served.get_future();
    std::thread serving([&server, &served] {
        server.serve();
        served.set_value();
        ::kill(::getpid(), serverFailedSignal);
    });

    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    logLine(QStringLiteral("stopping: %1").arg(stopReason(signal)));
    server.stop();
    const bool drained = servedFuture.wait_for(stopGrace) == std::future_status::ready;
    // Takes the write lock, so a write still running commits or rolls back
    // first; a write that never ends leaves the log to the next open.
    try {
        if (!storage.checkpoint(std::chrono::duration_cast<std::chrono::milliseconds>(stopGrace)))
            logLine(QStringLiteral("a write did not finish in time; the records stay in the write-ahead log"));
    } catch (const std::exception &) {
        logLine(QStringLiteral("the final checkpoint failed; the records stay in the write-ahead log"));
    }
    const int code = signal == serverFailedSignal ? runtimeFailure : cleanStop;
    logLine(QStringLiteral("stopped"));
    if (!drained) {
        // A request still running (a body arriving slowly, a reply the client
        // reads slowly) holds its thread; the records are safe already, so
        // leave without waiting for it.
        std::_Exit(code);
    }
    serving.join();
    return code;
}

int runEngine()
{
    // Every thread started from here on inherits the blocked set, so the
    // stop signals reach only the sigwait below.
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const auto configOrError = readEngineConfigFromEnvironment();
    if (const auto *error = std::get_if<ConfigError>(&configOrError)) {
        logLine(error->message);
        return badConfiguration;
    }
    const EngineConfig &config = std::get<EngineConfig>(configOrError);
    const std::optional<EngineClock> clock = EngineClock::fromEnvironment();
    if (!clock) {
        logLine(QStringLiteral("%1 is not valid.").arg(QLatin1String(testNowVariable)));
        return badConfiguration;
    }
    if (config.parentPid && !processAlive(*config.parentPid)) {
        logLine(QStringLiteral("not started: the application has already closed"));
        return cleanStop;
    }
    if (const std::optional<int> refused = prepareDataFolder(config))
        return *refused;

    std::unique_ptr<Storage> storage;
    std::optional<PreparedState> firstState;
    const auto prepare = [&firstState, &clock](const QString &readPath, bool fileAlone) {
        firstState = prepareFirstState(readPath, fileAlone, clock->today());
    };
    if (const int refused = openRecords(config.dataDir, *clock, storage, prepare); refused != opened)
        return refused;
    checkBackupsFoundWithoutChecksum(config.dataDir + QStringLiteral("/backups"));

    EngineContext context(*storage, *clock);
    useFirstState(firstState, *storage, context);
    firstState.reset();
    HttpServer server(context, config.token);
    const int port = server.bind(config.port);
    if (port < 0) {
        logLine(QStringLiteral("not started: port %1 is in use").arg(config.port));
        return portOrLockTaken;
    }
    logStarted(port, *clock);
    if (config.parentPid)
        watchParent(*config.parentPid);

    return serveUntilStopped(server, *storage, signals);
}

} // namespace

int main(int argc, char **argv)
{
    ::umask(077);
    boundMemory();
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication::setApplicationName(QStringLiteral("tallowmere-engine"));
    if (argc > 1) {
        const std::string command = argv[1];
        if (command == "export")
            return runPortableExport(argc - 2, argv + 2);
        if (command == "pdf-text")
            return runPdfTextCommand(argc, argv);
        if (command == "restore")
            return runRestoreCommand(argc - 2, argv + 2);
        logLine(QStringLiteral("unknown command"));
        return badConfiguration;
    }
    return runEngine();
}
