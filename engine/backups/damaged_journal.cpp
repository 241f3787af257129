#include "backups/damaged_journal.h"

#include "backups/local_backup.h"
#include "backups/private_files.h"
#include "backups/restore_backup.h"
#include "process/engine_log.h"
#include "process/exit_codes.h"
#include "storage/write_ahead_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

namespace {

const QString recordsName = QStringLiteral("records.sqlite3");

// A log kept aside by an earlier start (or a restore) with exactly these bytes.
std::optional<QString> keptCopyOf(const QString &dataDir, const QString &wal)
{
    static const QRegularExpression keptLog(
        QRegularExpression::anchoredPattern(QStringLiteral("records\\.sqlite3\\.damaged-.+-wal")));
    const qint64 size = QFileInfo(wal).size();
    std::optional<QByteArray> hash;
    for (const QString &name : QDir(dataDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString path = dataDir + QLatin1Char('/') + name;
        if (!keptLog.match(name).hasMatch() || !isRegularFile(path) || QFileInfo(path).size() != size)
            continue;
        if (!hash)
            hash = sha256OfFile(wal);
        if (hash && sha256OfFile(path) == hash)
            return name;
    }
    return std::nullopt;
}

// SQLite replays the frames before the damage and folds them into the
// records; the emptied log then holds nothing that a later check could
// take for new damage.
bool replayAndEmpty(const QString &records)
{
    try {
        SQLite::Database db(records.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOFOLLOW);
        db.setBusyTimeout(10000);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        return true;
    } catch (const SQLite::Exception &) {
        return false;
    }
}

} // namespace

std::optional<int> keepDamagedJournalAside(const QString &dataDir, const QString &stamp)
{
    const QString records = dataDir + QLatin1Char('/') + recordsName;
    const QString wal = records + QStringLiteral("-wal");
    if (!isRegularFile(records) || !isRegularFile(wal))
        return std::nullopt;
    const std::optional<QString> damage = writeAheadLogDamage(wal);
    if (!damage)
        return std::nullopt;
    const QString backup = newestBackupNote(dataDir + QStringLiteral("/backups"));

    if (const std::optional<QString> kept = keptCopyOf(dataDir, wal)) {
        // The user was told at the start that kept it, and started again.
        if (!replayAndEmpty(records)) {
            logLine(QStringLiteral("the write-ahead journal of records.sqlite3 kept as %1 could not be replayed; "
                                   "the records are checked as they are")
                        .arg(*kept));
            return std::nullopt;
        }
        logLine(QStringLiteral("went on with the records and the changes their damaged write-ahead journal (%1) "
                               "still held intact; recent changes may be missing; the journal was kept as %2; %3")
                    .arg(*damage, *kept, backup));
        return std::nullopt;
    }

    const QString keptRecords = dataDir + QStringLiteral("/records.sqlite3.damaged-") + freeKeptSuffix(dataDir, stamp);
    const QString keptLog = keptRecords + QStringLiteral("-wal");
    // The log first: it is what tells the next start that the user was told.
    if (!copyNewFile(wal, keptLog) || !copyNewFile(records, keptRecords) || !syncPath(dataDir)) {
        QFile::remove(keptLog);
        QFile::remove(keptRecords);
        logLine(QStringLiteral("not started: the write-ahead journal of records.sqlite3 is damaged (%1), so recent "
                               "changes may be missing, and it could not be kept aside; nothing was changed; %2")
                    .arg(*damage, backup));
        return recordsDamaged;
    }
    logLine(QStringLiteral("not started: the write-ahead journal of records.sqlite3 is damaged (%1), so recent "
                           "changes may be missing; nothing was changed; the journal was kept as %2 beside a copy "
                           "of the records; %3; the next start goes on with the records as they are")
                .arg(*damage, QFileInfo(keptLog).fileName(), backup));
    return recordsDamaged;
}
