#include "backups/local_backup.h"

#include "process/private_files.h"
#include "records/item_validation.h"
#include "records/record_snapshot.h"
#include "records_json.h"
#include "storage/database_copy.h"
#include "storage/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <stdlib.h>
#include <sys/stat.h>

namespace {

const char *const noPrivateCopyText = "Your backup was not checked: a private copy of it could not be made. "
                                      "Check that there is free disk space, then try again.";

// Backups and checks never overlap: a check must not read a half-pruned set.
std::mutex backupMutex;

const QRegularExpression &backupNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^records-(\\d{8}T\\d{6}Z)(?:-(\\d+))?\\.sqlite3$"));
    return pattern;
}

struct BackupName {
    QString name;
    QString stamp;
    qint64 clash = 1;
};

std::vector<BackupName> listBackups(const QString &backupsDir)
{
    std::vector<BackupName> found;
    const QStringList names = QDir(backupsDir).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = backupNamePattern().match(name);
        if (!match.hasMatch() || !isRegularFile(backupsDir + QLatin1Char('/') + name))
            continue;
        BackupName backup{name, match.captured(1), 1};
        if (match.hasCaptured(2))
            backup.clash = match.captured(2).toLongLong();
        found.push_back(backup);
    }
    std::sort(found.begin(), found.end(), [](const BackupName &a, const BackupName &b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.clash > b.clash;
    });
    return found;
}

class RemoveOnExit {
public:
    explicit RemoveOnExit(QString path, bool directory = false) : m_path(std::move(path)), m_directory(directory) {}
    ~RemoveOnExit()
    {
        if (m_path.isEmpty())
            return;
        if (m_directory)
            QDir(m_path).removeRecursively();
        else
            QFile::remove(m_path);
    }
    void release() { m_path.clear(); }

private:
    QString m_path;
    bool m_directory;
};

// The cause of a failed file step, by errno.
BackupError fileStepFailed(const char *detail)
{
    const int error = errno;
    const BackupError::Cause cause = (error == ENOSPC || error == EDQUOT) ? BackupError::Cause::diskFull
        : (error == EACCES || error == EPERM || error == EROFS)            ? BackupError::Cause::notWritable
                                                                           : BackupError::Cause::other;
    return BackupError(cause, detail);
}

// A copy that failed or did not verify: the records themselves may be
// damaged, which no amount of free space mends.
BackupError copyFailed(const QString &databasePath, int sqliteCode, const char *detail)
{
    switch (sqliteCode & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return BackupError(BackupError::Cause::recordsDamaged, detail);
    case SQLITE_FULL:
        return BackupError(BackupError::Cause::diskFull, detail);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return BackupError(BackupError::Cause::notWritable, detail);
    default:
        break;
    }
    return BackupError(databaseFileDamaged(databasePath) ? BackupError::Cause::recordsDamaged
                                                         : BackupError::Cause::other,
                       detail);
}

QString checksumLine(const QByteArray &hash, const QString &name)
{
    return QString::fromLatin1(hash) + QStringLiteral("  ") + name + QLatin1Char('\n');
}

const QString checksumSuffix = QStringLiteral(".sha256");

void pruneBackups(const QString &backupsDir, const QString &keep)
{
    const std::vector<BackupName> backups = listBackups(backupsDir);
    int kept = 0;
    for (const BackupName &backup : backups) {
        if (backup.name == keep || kept < localBackupsKept) {
            ++kept;
            continue;
        }
        const QString path = backupsDir + QLatin1Char('/') + backup.name;
        // Regular files only, never through a symlink (listBackups checked
        // it). The backup goes before its checksum, and its removal reaches
        // the disk first: a kill or a power cut between the two leaves a
        // checksum of nothing, which the next sweep removes, never a kept
        // backup that lost its checksum.
        QFile::remove(path);
        syncPath(backupsDir);
        const QString checksum = path + checksumSuffix;
        if (isRegularFile(checksum))
            QFile::remove(checksum);
    }
    sweepOrphanBackupChecksums(backupsDir);
}

// Renames `from` to `to`; false (errno set) when it fails.
bool renamePath(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Writes the checksum of the backup `name` (its SHA-256 `hash`) beside it
// under a temporary name, synced, and renames it into place; the folder is
// synced after, so the checksum is on the disk before anything relies on
// it. False (errno set) when a step fails; nothing is then left behind.
bool placeChecksum(const QString &backupsDir, const QString &name, const QByteArray &hash)
{
    const QString temporary = backupsDir + QStringLiteral("/.tmp-") + randomSuffix() + QStringLiteral(".sqlite3")
        + checksumSuffix;
    RemoveOnExit removeTemporary(temporary);
    const QString placed = backupsDir + QLatin1Char('/') + name + checksumSuffix;
    if (!writeNewFile(temporary, checksumLine(hash, name).toUtf8()) || !renamePath(temporary, placed))
        return false;
    removeTemporary.release();
    if (!syncPath(backupsDir)) {
        const int error = errno;
        QFile::remove(placed);
        errno = error;
        return false;
    }
    return true;
}

std::optional<QString> restoredCopyProblem(const QString &copy, const QString &checkDir, const QDate &today)
{
    if (const std::optional<QString> problem = databaseFileProblem(copy))
        return problem;
    try {
        // Opening migrates an older copy, here only.
        Storage storage(copy, checkDir);
        const StoredRecords records = storage.loadRecords();
        for (const Item &item : records.household.items) {
            if (!isKnownKind(item.kind) || itemFieldProblem(item))
                return QStringLiteral("A record in the backup is not valid.");
        }
        const QByteArray snapshot = snapshotJson(records, today);
        // The strict reader the application uses: exact integers, every
        // required field present.
        decodeReply<Snapshot>(snapshot);
    } catch (const StorageOpenError &) {
        return QStringLiteral("The backup could not be opened.");
    } catch (const std::exception &) {
        return QStringLiteral("The records in the backup could not be read.");
    }
    return std::nullopt;
}

} // namespace

std::vector<QString> localBackupNames(const QString &backupsDir)
{
    std::vector<QString> names;
    for (const BackupName &backup : listBackups(backupsDir))
        names.push_back(backup.name);
    return names;
}

QString newestBackupNote(const QString &backupsDir)
{
    const std::vector<QString> names = localBackupNames(backupsDir);
    return names.empty() ? QStringLiteral("there is no local backup")
                         : QStringLiteral("the newest local backup is backups/%1").arg(names.front());
}

QString makeLocalBackup(const QString &databasePath, const QString &backupsDir, const QDateTime &nowUtc)
{
    std::lock_guard lock(backupMutex);
    QDir().mkpath(backupsDir);
    const QString stamp = nowUtc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // Several backups in one second are numbered after the highest number
    // there, never into a gap left by pruning: the name must sort newest.
    qint64 clash = 0;
    for (const BackupName &backup : listBackups(backupsDir)) {
        if (backup.stamp == stamp)
            clash = std::max(clash, backup.clash);
    }
    QString name = clash == 0 ? QStringLiteral("records-%1.sqlite3").arg(stamp)
                              : QStringLiteral("records-%1-%2.sqlite3").arg(stamp).arg(clash + 1);
    // A checksum of that name left without its backup is no clash: it is
    // replaced, as the next start would sweep it.
    for (qint64 next = clash + 2; QFileInfo::exists(backupsDir + QLatin1Char('/') + name); ++next)
        name = QStringLiteral("records-%1-%2.sqlite3").arg(stamp).arg(next);

    const QString temporary = backupsDir + QStringLiteral("/.tmp-") + randomSuffix() + QStringLiteral(".sqlite3");
    RemoveOnExit removeTemporary(temporary);
    try {
        copyDatabase(databasePath, temporary);
    } catch (const SQLite::Exception &error) {
        throw copyFailed(databasePath, error.getErrorCode(), "copy failed");
    } catch (const std::exception &) {
        throw copyFailed(databasePath, SQLITE_ERROR, "copy failed");
    }
    if (databaseFileProblem(temporary))
        throw copyFailed(databasePath, SQLITE_ERROR, "copy did not verify");
    const std::optional<QByteArray> hash = sha256OfFile(temporary);
    if (!hash || !syncPath(temporary))
        throw fileStepFailed("copy could not be synced");

    // The checksum takes its name first, and is on the disk before the
    // backup takes its own: whenever a kill or a power cut stops the backup,
    // a backup under its name has its checksum beside it, and a checksum
    // without its backup is swept at the next start.
    if (!placeChecksum(backupsDir, name, *hash))
        throw fileStepFailed("checksum could not be written");
    const QString target = backupsDir + QLatin1Char('/') + name;
    RemoveOnExit removePlacedChecksum(target + checksumSuffix);
    if (!renamePath(temporary, target))
        throw fileStepFailed("rename failed");
    removeTemporary.release();
    removePlacedChecksum.release();
    syncPath(backupsDir);
    pruneBackups(backupsDir, name);
    return name;
}

std::optional<RestoreCheck> checkNewestBackup(const QString &backupsDir, const QDate &today)
{
    std::lock_guard lock(backupMutex);
    const std::vector<BackupName> backups = listBackups(backupsDir);
    if (backups.empty())
        return std::nullopt;
    RestoreCheck check{backups.front().name, std::nullopt};
    const QString source = backupsDir + QLatin1Char('/') + check.file;

    QByteArray dirTemplate = QFile::encodeName(backupsDir + QStringLiteral("/.check-XXXXXX"));
    if (!::mkdtemp(dirTemplate.data())) {
        check.problem = QString::fromUtf8(noPrivateCopyText);
        check.checked = false;
        return check;
    }
    const QString checkDir = QFile::decodeName(dirTemplate);
    RemoveOnExit removeCheckDir(checkDir, true);
    const QString copy = checkDir + QStringLiteral("/records.sqlite3");
    if (!copyNewFile(source, copy)) {
        check.problem = QString::fromUtf8(noPrivateCopyText);
        check.checked = false;
        return check;
    }
    const QString checksumPath = source + checksumSuffix;
    const bool withChecksum = isRegularFile(checksumPath);
    if (withChecksum) {
        const std::optional<QByteArray> hash = sha256OfFile(copy);
        if (!hash || !checksumFileMatches(checksumPath, *hash)) {
            check.problem = QStringLiteral("The backup file does not match its checksum.");
            return check;
        }
    }
    check.problem = restoredCopyProblem(copy, checkDir, today);
    // Every backup the engine keeps has its checksum (a start gives one to a
    // sound backup found without it), so one missing now was removed or the
    // backup was put there by hand: it passes no check it could not take.
    if (!check.problem && !withChecksum) {
        check.problem = QStringLiteral("The backup has no checksum beside it (%1), so it cannot be told whether it "
                                       "changed after it was made.")
                            .arg(check.file + checksumSuffix);
    }
    return check;
}

SweptTemporaries sweepStaleTemporaryFiles(const QString &dataDir)
{
    SweptTemporaries swept;
    const QString backupsDir = dataDir + QStringLiteral("/backups");
    QDir backups(backupsDir);
    for (const QString &name : backups.entryList({QStringLiteral(".tmp-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (isRegularFile(backupsDir + QLatin1Char('/') + name) && backups.remove(name))
            swept.backupFiles << name;
    }
    for (const QFileInfo &info : backups.entryInfoList({QStringLiteral(".check-*")}, QDir::Dirs | QDir::Hidden)) {
        // Never through a link: only a real folder of ours is removed.
        if (info.isSymLink() || !QDir(info.absoluteFilePath()).removeRecursively())
            continue;
        // A check of the newest backup names its folder by mkdtemp's six
        // letters and digits, so only a start's copy has this longer name.
        if (info.fileName().startsWith(QLatin1String(startCheckPrefix)))
            swept.startCheckFolders << info.fileName();
        else
            swept.checkFolders << info.fileName();
    }
    QDir data(dataDir);
    for (const QString &name : data.entryList({QStringLiteral(".restore-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (isRegularFile(dataDir + QLatin1Char('/') + name) && data.remove(name))
            swept.restoreCopies << name;
    }
    return swept;
}

QStringList sweepOrphanBackupChecksums(const QString &backupsDir)
{
    QStringList removed;
    for (const QString &name : QDir(backupsDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!name.endsWith(checksumSuffix) || !backupNamePattern().match(name.chopped(checksumSuffix.size())).hasMatch())
            continue;
        const QString path = backupsDir + QLatin1Char('/') + name;
        // Anything under the backup's name (a link included) keeps its
        // checksum: only a checksum of nothing goes.
        struct stat info;
        if (::lstat(QFile::encodeName(path.chopped(checksumSuffix.size())).constData(), &info) == 0)
            continue;
        if (isRegularFile(path) && QFile::remove(path))
            removed << name;
    }
    return removed;
}

std::vector<UncheckedBackup> checkBackupsWithoutChecksum(const QString &backupsDir)
{
    std::lock_guard lock(backupMutex);
    std::vector<UncheckedBackup> found;
    for (const BackupName &backup : listBackups(backupsDir)) {
        const QString path = backupsDir + QLatin1Char('/') + backup.name;
        struct stat info;
        // Anything under the checksum's name (a link, a folder) is left to
        // the restore and the check, which trust only a regular file.
        if (::lstat(QFile::encodeName(path + checksumSuffix).constData(), &info) == 0)
            continue;
        UncheckedBackup unchecked{backup.name, databaseFileProblem(path), {}};
        if (!unchecked.problem) {
            const std::optional<QByteArray> hash = sha256OfFile(path);
            if (!hash || !placeChecksum(backupsDir, backup.name, *hash))
                unchecked.problem = QStringLiteral("its checksum could not be written");
            found.push_back(unchecked);
            continue;
        }
        // Set aside under a name no backup has, so it is neither named as
        // the newest backup nor pruned, and the user still has it.
        for (int number = 1;; ++number) {
            const QString aside = backup.name + failedCheckSuffix
                + (number == 1 ? QString() : QLatin1Char('-') + QString::number(number));
            if (::lstat(QFile::encodeName(backupsDir + QLatin1Char('/') + aside).constData(), &info) == 0)
                continue;
            if (renameNoReplace(path, backupsDir + QLatin1Char('/') + aside)) {
                syncPath(backupsDir);
                unchecked.setAsideAs = aside;
            }
            break;
        }
        found.push_back(unchecked);
    }
    return found;
}
