#pragma once

// Local backups in <data>/backups: verified copies of the records named
// records-YYYYMMDDTHHMMSSZ.sqlite3 (UTC; "-2"… on a clash), each with a
// .sha256 beside it; the newest five are kept.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

inline constexpr int localBackupsKept = 5;

// A backup that failed, with its cause as far as it can be told: the user
// is told to free space only when space ran out.
class BackupError : public std::runtime_error {
public:
    enum class Cause { other, recordsDamaged, diskFull, notWritable };
    BackupError(Cause cause, const char *detail) : std::runtime_error(detail), cause(cause) {}
    Cause cause;
};

// Writes a verified backup of the database at `databasePath` and returns its
// plain file name. One at a time; a failure leaves no temporary file behind.
QString makeLocalBackup(const QString &databasePath, const QString &backupsDir, const QDateTime &nowUtc);

// Plain names of the local backups in `backupsDir` (regular files only),
// newest first.
std::vector<QString> localBackupNames(const QString &backupsDir);

// For the log line of a refused start, as the application's message names
// it: "the newest local backup is backups/<name>", or that there is none.
QString newestBackupNote(const QString &backupsDir);

struct RestoreCheck {
    QString file;
    // Why the copy did not restore; nothing when it did.
    std::optional<QString> problem;
    // False when the check could not be carried out (no private copy could
    // be made, e.g. on a full disk): the backup itself may well be sound.
    bool checked = true;
};

// Restores the newest backup into a private copy under backups/.check-…
// (removed on every path; the live database is never touched) and checks it
// through. Nothing when there is no backup.
std::optional<RestoreCheck> checkNewestBackup(const QString &backupsDir, const QDate &today);

// The name a start's private copy of the records and their journal begins
// with, under backups/ (a random suffix follows).
inline constexpr char startCheckPrefix[] = ".check-start-";

// What sweepStaleTemporaryFiles() removed, by plain name, for the log.
struct SweptTemporaries {
    // backups/.tmp-*: a backup or its checksum not yet under its name.
    QStringList backupFiles;
    // backups/.check-*: the private copy of a check of the newest backup.
    QStringList checkFolders;
    // backups/.check-start-*: the private copy of the records and their
    // journal that a start checks before it writes to them.
    QStringList startCheckFolders;
    // .restore-* in the data folder: copies that never passed their check.
    QStringList restoreCopies;
};

// Removes what an interrupted backup, check, start or restore left:
// backups/.tmp-* files, backups/.check-* folders (.check-start-* among them)
// and .restore-* files in the data folder.
// Only called while the data folder's lock is held.
SweptTemporaries sweepStaleTemporaryFiles(const QString &dataDir);

// Removes the checksums "records-<stamp>.sqlite3.sha256" whose backup is
// gone, as a kill while older backups are pruned leaves them (the backup is
// removed first). Regular files only. The names removed, for the log.
QStringList sweepOrphanBackupChecksums(const QString &backupsDir);

// The suffix of a backup set aside because it had no checksum and did not
// pass its check: "records-<stamp>.sqlite3.failed-check" ("-2"… when taken).
inline constexpr char failedCheckSuffix[] = ".failed-check";

struct UncheckedBackup {
    QString name;
    // Why it did not pass its check, or its checksum could not be written;
    // nothing when it was given its checksum.
    std::optional<QString> problem;
    // The name it was set aside under, when it failed its check.
    QString setAsideAs;
};

// A backup is written with its checksum, which takes its name first; one
// found without it (made by an earlier version stopped between the two, or
// put there by hand) is checked as a restore checks it: a sound one is given
// its checksum, any other is set aside (never removed). Only called while
// the data folder's lock is held. What was found, for the log.
std::vector<UncheckedBackup> checkBackupsWithoutChecksum(const QString &backupsDir);
