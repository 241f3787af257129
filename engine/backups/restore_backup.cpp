#include "backups/restore_backup.h"

#include "process/private_files.h"
#include "process/data_directory.h"
#include "process/engine_clock.h"
#include "process/exit_codes.h"
#include "storage/database_copy.h"
#include "storage/write_ahead_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <sys/stat.h>

namespace {

const QString usage = QStringLiteral(
    "The restore was started incorrectly. Use: tallowmere-engine restore --data FOLDER --from BACKUP");
const QString recordsName = QStringLiteral("records.sqlite3");
const QString keptPrefix = QStringLiteral("records.sqlite3.damaged-");
// A file's journal files travel with it: a write-ahead log left beside
// another records file would be replayed into it.
const QString journalSuffixes[] = {QStringLiteral("-wal"), QStringLiteral("-shm")};

RestoreOutcome failed(int code, const QString &line)
{
    return RestoreOutcome{code, {line}};
}

bool entryExists(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The checked copy waiting to be renamed into place carries the name the
// records file it replaces is kept under, so a start that finds the restore
// interrupted moves that file's journal files under the same name.
const QRegularExpression &readyCopyPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.restore-ready-(\\d{8}T\\d{6}Z(?:-\\d+)?)\\.sqlite3")));
    return pattern;
}

} // namespace

QString freeKeptSuffix(const QString &dataDir, const QString &stamp)
{
    for (int number = 1;; ++number) {
        const QString suffix = number == 1 ? stamp : stamp + QLatin1Char('-') + QString::number(number);
        const QString kept = dataDir + QLatin1Char('/') + keptPrefix + suffix;
        bool taken = entryExists(kept) || entryExists(dataDir + QStringLiteral("/.restore-ready-") + suffix
                                                      + QStringLiteral(".sqlite3"));
        for (const QString &journal : journalSuffixes)
            taken = taken || entryExists(kept + journal);
        if (!taken)
            return suffix;
    }
}

namespace {

// The file a restore reads: the backup named, or the file a link names when
// it points at a regular file directly in this data folder's backups
// folder, where the engine writes its backups with their checksums beside
// them. Any other link is refused and named as one: what it points at is
// not a backup of this data folder, and its checksum would not be looked
// for beside it.
std::variant<QString, RestoreOutcome> backupToRead(const QString &dataDir, const QString &argument)
{
    const QString named = QFileInfo(argument).absoluteFilePath();
    struct stat info;
    if (::lstat(QFile::encodeName(named).constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        const QString target = QFileInfo(named).canonicalFilePath();
        const QString backups = dataDir + QStringLiteral("/backups");
        struct stat folder;
        const bool realBackupsFolder = ::lstat(QFile::encodeName(backups).constData(), &folder) == 0
            && S_ISDIR(folder.st_mode);
        if (!target.isEmpty() && realBackupsFolder && isRegularFile(target)
            && QFileInfo(target).absolutePath() == QFileInfo(backups).canonicalFilePath())
            return target;
        return failed(badConfiguration,
                      QStringLiteral("The backup %1 is a link, and it does not point at a backup in this data "
                                     "folder's backups folder. Give the path of the backup file itself. Nothing was "
                                     "changed.")
                          .arg(named));
    }
    if (!isRegularFile(named))
        return failed(badConfiguration, QStringLiteral("The backup %1 is not a file that can be read.").arg(named));
    return named;
}

// Folds the copied write-ahead journal of the private copy `copy` into it
// and leaves the copy without journal files: the copy alone is renamed into
// place. False when the journal could not be read into it.
bool foldJournalIn(const QString &copy)
{
    try {
        SQLite::Database db(copy.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOFOLLOW);
        db.exec("PRAGMA synchronous=FULL");
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        // Back to a rollback journal: closing removes the write-ahead files.
        db.exec("PRAGMA journal_mode=DELETE");
    } catch (const SQLite::Exception &) {
        return false;
    }
    for (const QString &journal : journalSuffixes) {
        if (entryExists(copy + journal))
            return false;
    }
    return syncPath(copy);
}

// Test hook: a test names a step here to have the restore killed right after
// it, as a power cut or a kill would stop it, and checks what the next start
// makes of the data folder. Read by the restore command alone.
void stopHereForTest(const char *step)
{
    const char *requested = std::getenv("TALLOWMERE_RESTORE_KILL_AFTER");
    if (requested && qstrcmp(requested, step) == 0)
        std::raise(SIGKILL);
}

// Moves the journal files of a records file that is no longer in place under
// the kept name `kept`; false when one cannot be moved.
bool moveJournalsAside(const QString &dataDir, const QString &kept)
{
    const QString records = dataDir + QLatin1Char('/') + recordsName;
    for (const QString &journal : journalSuffixes) {
        if (entryExists(records + journal) && !renameNoReplace(records + journal, kept + journal))
            return false;
    }
    return true;
}

// Puts the checked copy `ready` in place of the records file, which is kept
// aside as `kept` together with its journal files. Shared by a restore and by
// the start that finishes an interrupted one; `stopForTests` lets a test kill
// the restore between the steps.
enum class Placing { placed, recordsNotMovedAside, copyNotPlaced };
Placing putReadyCopyInPlace(const QString &dataDir, const QString &ready, const QString &kept, bool stopForTests)
{
    const QString records = dataDir + QLatin1Char('/') + recordsName;
    // The records file first: from here until the copy is in place the
    // folder has no records file, and a start finishes the restore.
    const bool keptRecords = entryExists(records);
    if (keptRecords && !renameNoReplace(records, kept))
        return Placing::recordsNotMovedAside;
    if (stopForTests)
        stopHereForTest("records-kept-aside");
    if (!moveJournalsAside(dataDir, kept)) {
        // Put back what moved, so the records file keeps its own journal.
        for (const QString &journal : journalSuffixes) {
            if (entryExists(kept + journal))
                renameNoReplace(kept + journal, records + journal);
        }
        if (keptRecords)
            renameNoReplace(kept, records);
        return Placing::recordsNotMovedAside;
    }
    if (stopForTests)
        stopHereForTest("journals-kept-aside");
    if (!renameNoReplace(ready, records))
        return Placing::copyNotPlaced;
    syncPath(dataDir);
    return Placing::placed;
}

} // namespace

InterruptedRestore finishInterruptedRestore(const QString &dataDir)
{
    QStringList ready;
    for (const QString &name : QDir(dataDir).entryList({QStringLiteral(".restore-ready-*")},
                                                       QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (readyCopyPattern().match(name).hasMatch() && isRegularFile(dataDir + QLatin1Char('/') + name))
            ready << name;
    }
    if (ready.isEmpty())
        return {};
    // Stamps sort: the newest is the restore that was running last. A copy
    // gets its ready name only once it has passed its check, carries the ids
    // and is synced, so it is whole; it is checked once more all the same.
    const QString name = ready.last();
    const QString copy = dataDir + QLatin1Char('/') + name;
    const QString kept = dataDir + QLatin1Char('/') + keptPrefix + readyCopyPattern().match(name).captured(1);
    const QString records = dataDir + QLatin1Char('/') + recordsName;
    InterruptedRestore result;
    result.found = true;
    const bool recordsInPlace = entryExists(records);
    // Stopped before it moved the records file: that file is still whole and
    // in use, so a copy that cannot be put in place is dropped and the start
    // goes on with the records as they are (the backup itself is untouched).
    const auto failed = [&](const QString &why) {
        if (recordsInPlace) {
            QFile::remove(copy);
            result.abandoned = why;
        } else {
            result.problem = why + QStringLiteral("; run the restore again");
        }
        return result;
    };
    if (databaseFileProblem(copy))
        return failed(QStringLiteral("a restore was interrupted and its copy does not pass its check"));
    if (recordsInPlace) {
        // Nothing can have written to the records since the copy was made
        // (the folder was locked, and every start finishes first); the ids
        // are carried again all the same, so none is ever issued twice.
        try {
            carryIdSequences(records, copy);
        } catch (const std::exception &) {
            return failed(QStringLiteral("a restore was interrupted and its copy could not be prepared"));
        }
    }
    if (putReadyCopyInPlace(dataDir, copy, kept, false) != Placing::placed)
        return failed(QStringLiteral("a restore was interrupted and could not be finished"));
    if (entryExists(kept))
        result.keptName = QFileInfo(kept).fileName();
    return result;
}

IndexRebuild rebuildDamagedIndexes(const QString &dataDir, const QString &stamp, const QString &readFrom,
                                   bool fileAlone)
{
    const QString records = dataDir + QLatin1Char('/') + recordsName;
    const QString copy = dataDir + QStringLiteral("/.restore-") + randomSuffix() + QStringLiteral(".sqlite3");
    const auto failed = [&copy](const QString &why) {
        QFile::remove(copy);
        return IndexRebuild{why, {}};
    };
    try {
        rebuildFromTables(readFrom, copy, fileAlone);
    } catch (const std::exception &) {
        return failed(QStringLiteral("its tables could not be read whole"));
    }
    if (databaseFileProblem(copy))
        return failed(QStringLiteral("the rebuilt copy did not pass its check"));
    const QString keptSuffix = freeKeptSuffix(dataDir, stamp);
    const QString kept = dataDir + QLatin1Char('/') + keptPrefix + keptSuffix;
    const QString ready = dataDir + QStringLiteral("/.restore-ready-") + keptSuffix + QStringLiteral(".sqlite3");
    if (!syncPath(copy) || !renameNoReplace(copy, ready))
        return failed(QStringLiteral("the rebuilt copy could not be written"));
    syncPath(dataDir);
    switch (putReadyCopyInPlace(dataDir, ready, kept, false)) {
    case Placing::placed:
        return IndexRebuild{std::nullopt, QFileInfo(kept).fileName()};
    case Placing::recordsNotMovedAside:
        QFile::remove(ready);
        return IndexRebuild{QStringLiteral("the damaged file could not be moved aside"), {}};
    case Placing::copyNotPlaced:
        break;
    }
    // The damaged file is aside and the checked copy waits: the next start
    // puts it in place as it finishes an interrupted restore.
    return IndexRebuild{QStringLiteral("the rebuilt copy could not be put in place"), {}};
}

RestoreOutcome restoreBackup(const QString &dataDirArgument, const QString &backupArgument, const QString &stamp)
{
    const QString dataDir = QFileInfo(dataDirArgument).absoluteFilePath();
    if (!QFileInfo(dataDir).isDir())
        return failed(badConfiguration, QStringLiteral("The data folder %1 does not exist.").arg(dataDir));
    const std::variant<QString, RestoreOutcome> source = backupToRead(dataDir, backupArgument);
    if (const auto *refused = std::get_if<RestoreOutcome>(&source))
        return *refused;
    const QString backup = std::get<QString>(source);
    // The newest saves of a records file can live in the write-ahead journal
    // beside it: the file alone would restore without them, and nothing would
    // say so.
    const QString backupJournal = backup + QStringLiteral("-wal");
    const bool withJournal = entryExists(backupJournal) && QFileInfo(backupJournal).size() > 0;
    if (entryExists(backupJournal) && !isRegularFile(backupJournal)) {
        return failed(badConfiguration,
                      QStringLiteral("The backup %1 has a journal of recent changes beside it (%2) that is not a "
                                     "file that can be read, so its newest saves cannot be restored with it. Nothing "
                                     "was changed.")
                          .arg(backup, QFileInfo(backupJournal).fileName()));
    }
    if (const std::optional<SetupError> error = lockDataDirectory(dataDir)) {
        if (error->exitCode == portOrLockTaken) {
            return failed(portOrLockTaken, QStringLiteral("Tallowmere is still using this data folder. Close it, "
                                                          "then run the restore again. Nothing was changed."));
        }
        return failed(error->exitCode, QStringLiteral("The data folder could not be locked. Nothing was changed."));
    }
    // An earlier restore stopped half-way is finished first, so the file this
    // one replaces is a whole records file with its own journal files.
    const InterruptedRestore interrupted = finishInterruptedRestore(dataDir);
    if (interrupted.problem) {
        return failed(runtimeFailure, QStringLiteral("An earlier restore in this data folder was interrupted and "
                                                     "could not be finished. Nothing was changed."));
    }

    const QString copy = dataDir + QStringLiteral("/.restore-") + randomSuffix() + QStringLiteral(".sqlite3");
    const auto dropCopy = [&copy] {
        QFile::remove(copy);
        for (const QString &journal : journalSuffixes)
            QFile::remove(copy + journal);
    };
    if (!copyNewFile(backup, copy) || (withJournal && !copyNewFile(backupJournal, copy + QStringLiteral("-wal")))) {
        dropCopy();
        return failed(diskFull, QStringLiteral("The backup could not be copied into the data folder. Check that "
                                               "there is free disk space, then try again. Nothing was changed."));
    }
    std::optional<QString> problem;
    // A journal holding its header alone, or frames of no commit, brings no
    // change with it, and the restore says nothing of changes then.
    bool journalChanges = false;
    const QString checksumPath = backup + QStringLiteral(".sha256");
    const bool withChecksum = isRegularFile(checksumPath);
    if (withChecksum) {
        const std::optional<QByteArray> hash = sha256OfFile(copy);
        if (!hash || !checksumFileMatches(checksumPath, *hash))
            problem = QStringLiteral("The backup file does not match its checksum.");
    }
    if (!problem && withJournal) {
        const QString copiedJournal = copy + QStringLiteral("-wal");
        // The index beside the backup's journal, when it is that journal's,
        // tells the saves it acknowledged.
        const WriteAheadLogReading reading = readWriteAheadLog(copiedJournal, backup + QStringLiteral("-shm"));
        journalChanges = !reading.committed.empty();
        if (reading.state == WriteAheadLogReading::State::damaged) {
            problem = QStringLiteral("The journal of recent changes beside the backup (%1) is damaged, so some of "
                                     "its newest saves could not be restored.")
                          .arg(QFileInfo(backupJournal).fileName());
        } else if (writeAheadLogForeignTo(copy, copiedJournal, reading)) {
            problem = QStringLiteral("The journal of recent changes beside the backup (%1) belongs to another "
                                     "records file.")
                          .arg(QFileInfo(backupJournal).fileName());
        } else if (!foldJournalIn(copy)) {
            problem = QStringLiteral("The journal of recent changes beside the backup (%1) could not be read into "
                                     "it.")
                          .arg(QFileInfo(backupJournal).fileName());
        }
    }
    if (!problem)
        problem = databaseFileProblem(copy);
    if (problem) {
        dropCopy();
        return failed(recordsDamaged, *problem + QStringLiteral(" Choose another backup. Nothing was changed."));
    }

    const QString records = dataDir + QLatin1Char('/') + recordsName;
    // Ids stay unique across the restore: anything keyed by an id outside
    // the records (the saved bill order, documents named in preferences)
    // must never come to point at another record.
    try {
        carryIdSequences(records, copy);
    } catch (const std::exception &) {
        QFile::remove(copy);
        return failed(diskFull, QStringLiteral("The backup could not be prepared in the data folder. Check that "
                                               "there is free disk space, then try again. Nothing was changed."));
    }
    const QString keptSuffix = freeKeptSuffix(dataDir, stamp);
    const QString keptName = keptPrefix + keptSuffix;
    const QString kept = dataDir + QLatin1Char('/') + keptName;
    const QString ready = dataDir + QStringLiteral("/.restore-ready-") + keptSuffix + QStringLiteral(".sqlite3");
    if (!syncPath(copy) || !renameNoReplace(copy, ready)) {
        QFile::remove(copy);
        return failed(runtimeFailure, QStringLiteral("The backup could not be prepared in the data folder. "
                                                     "Nothing was changed."));
    }
    syncPath(dataDir);
    stopHereForTest("checked");

    const bool keptRecords = entryExists(records);
    switch (putReadyCopyInPlace(dataDir, ready, kept, true)) {
    case Placing::placed:
        break;
    case Placing::recordsNotMovedAside:
        QFile::remove(ready);
        return failed(runtimeFailure,
                      QStringLiteral("The current records file could not be moved aside. Nothing was restored."));
    case Placing::copyNotPlaced:
        // The checked copy stays: the next start puts it in place.
        return failed(runtimeFailure, QStringLiteral("The backup could not be put in place. Your earlier records "
                                                     "file was kept as %1; Tallowmere finishes the restore when it "
                                                     "next starts.").arg(keptName));
    }

    RestoreOutcome outcome;
    outcome.lines << (journalChanges ? QStringLiteral("Your records were restored from %1, with the recent "
                                                      "changes in its journal %2.")
                                           .arg(QFileInfo(backup).fileName(), QFileInfo(backupJournal).fileName())
                                     : QStringLiteral("Your records were restored from %1.")
                                           .arg(QFileInfo(backup).fileName()));
    // Only a checksum shows that the file is the backup as it was made; the
    // other checks show only that it is a sound records file.
    if (!withChecksum) {
        outcome.lines << QStringLiteral("No checksum was found beside the backup (%1), so it could not be compared "
                                        "with the backup as it was made; it passed every other check.")
                             .arg(QFileInfo(checksumPath).fileName());
    }
    if (keptRecords)
        outcome.lines << QStringLiteral("The records file it replaced was kept as %1.").arg(keptName);
    return outcome;
}

int runRestoreCommand(int argc, char **argv)
{
    QString data;
    QString from;
    for (int i = 0; i + 1 < argc; i += 2) {
        const QByteArray name = argv[i];
        QString &target = name == "--data" ? data : from;
        if ((name != "--data" && name != "--from") || !target.isEmpty()) {
            data.clear();
            break;
        }
        target = QFile::decodeName(argv[i + 1]);
    }
    const std::optional<EngineClock> clock = EngineClock::fromEnvironment();
    RestoreOutcome outcome = argc != 4 || data.isEmpty() || from.isEmpty() ? failed(badConfiguration, usage)
        : !clock ? failed(badConfiguration, QStringLiteral("%1 is not valid.").arg(QLatin1String(testNowVariable)))
                 : restoreBackup(data, from, clock->stamp());
    for (const QString &line : outcome.lines) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    return outcome.exitCode;
}
