#include "backups/damaged_journal.h"

#include "backups/local_backup.h"
#include "process/private_files.h"
#include "backups/restore_backup.h"
#include "process/engine_log.h"
#include "process/exit_codes.h"
#include "storage/write_ahead_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

namespace {

const QString recordsName = QStringLiteral("records.sqlite3");
const QString startCopyPrefix = QStringLiteral("before-start-");
constexpr int startCopiesKept = 2;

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

bool noRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// Keeps the newest copies by the time in their names (file times change
// when folders are copied about), each with its journal.
void pruneStartCopies(const QString &backupsDir)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        startCopyPrefix + QStringLiteral("(\\d{8}T\\d{6}Z(?:-\\d+)?)\\.sqlite3")));
    std::vector<std::pair<QString, QString>> copies; // stamp, name
    for (const QString &name : QDir(backupsDir).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (const QRegularExpressionMatch match = pattern.match(name); match.hasMatch())
            copies.emplace_back(match.captured(1), name);
    }
    std::sort(copies.begin(), copies.end(), std::greater<>());
    for (std::size_t i = startCopiesKept; i < copies.size(); ++i) {
        const QString path = backupsDir + QLatin1Char('/') + copies[i].second;
        for (const QString &file : {path, QString(path + QStringLiteral("-wal"))}) {
            if (isRegularFile(file))
                QFile::remove(file);
        }
    }
}

} // namespace

JournalAtStart examineJournal(const QString &dataDir, const QString &stamp)
{
    JournalAtStart result;
    const QString records = dataDir + QLatin1Char('/') + recordsName;
    const QString wal = records + QStringLiteral("-wal");
    if (!isRegularFile(records) || !isRegularFile(wal))
        return result;
    const WriteAheadLogReading reading = readWriteAheadLog(wal, records + QStringLiteral("-shm"));
    if (!reading.holdsFrames)
        return result;
    const bool damaged = reading.state == WriteAheadLogReading::State::damaged;
    const std::optional<QString> foreign = damaged ? std::nullopt : writeAheadLogForeignTo(records, wal, reading);
    if (!damaged && !foreign) {
        result.replayed = true;
        result.keepBeforeWriting = true;
        if (reading.state == WriteAheadLogReading::State::torn) {
            result.goingOnNote =
                QStringLiteral("the write-ahead journal of records.sqlite3 ends in the trace of a save that never "
                               "completed (%1), as a kill or a power cut during a save, or a full disk, leaves it; "
                               "that save was never acknowledged, so it is left out, and every save that was is kept")
                    .arg(reading.detail);
        }
        return result;
    }
    const QString backup = newestBackupNote(dataDir + QStringLiteral("/backups"));
    const QString what = damaged
        ? QStringLiteral("the write-ahead journal of records.sqlite3 is damaged (%1), so recent changes may be missing")
              .arg(reading.detail)
        : QStringLiteral("the write-ahead journal of records.sqlite3 does not belong to it (%1), so it was not folded "
                         "in, and recent changes may be missing")
              .arg(*foreign);

    if (const std::optional<QString> kept = keptCopyOf(dataDir, wal)) {
        // The user was told at the start that kept it, and started again.
        if (damaged) {
            result.replayed = true;
            result.emptyOnceOpened = true;
            result.goingOnNote =
                QStringLiteral("went on with the records and the changes their damaged write-ahead journal (%1) "
                               "still held intact; recent changes may be missing; the journal was kept as %2; %3")
                    .arg(reading.detail, *kept, backup);
        } else {
            result.dropOnceGoingOn = true;
            result.goingOnNote =
                QStringLiteral("went on with the records as they are, without the write-ahead journal beside them, "
                               "which does not belong to them (%1); it was removed from beside them and is kept as %2; %3")
                    .arg(*foreign, *kept, backup);
        }
        return result;
    }

    const QString keptRecords = dataDir + QStringLiteral("/records.sqlite3.damaged-") + freeKeptSuffix(dataDir, stamp);
    const QString keptLog = keptRecords + QStringLiteral("-wal");
    // The log first: it is what tells the next start that the user was told.
    bool keptAside = copyNewFile(wal, keptLog) && copyNewFile(records, keptRecords);
    const int error = errno;
    keptAside = keptAside && syncPath(dataDir);
    if (!keptAside) {
        QFile::remove(keptLog);
        QFile::remove(keptRecords);
        if (noRoom(error)) {
            logLine(QStringLiteral("not started: the disk is full, so the write-ahead journal of records.sqlite3, "
                                   "which cannot be replayed as it is (%1), could not be kept aside; nothing was "
                                   "changed")
                        .arg(damaged ? reading.detail : *foreign));
            result.refused = diskFull;
            return result;
        }
        logLine(QStringLiteral("not started: %1, and it could not be kept aside; nothing was changed; %2").arg(what, backup));
        result.refused = recordsDamaged;
        return result;
    }
    logLine(QStringLiteral("not started: %1; nothing was changed; the journal was kept as %2 beside a copy of the "
                           "records; %3; the next start goes on with the records as they are")
                .arg(what, QFileInfo(keptLog).fileName(), backup));
    result.refused = recordsDamaged;
    return result;
}

StartCopy::~StartCopy()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

std::optional<int> StartCopy::make(const QString &dataDir)
{
    // Swept at the next start (".check-*") should this one be killed.
    m_folder = dataDir + QStringLiteral("/backups/.check-start-") + randomSuffix();
    if (!QDir().mkdir(m_folder)) {
        const int error = errno;
        m_folder.clear();
        logLine(noRoom(error) ? QStringLiteral("not started: the disk is full; nothing was changed")
                              : QStringLiteral("not started: the records could not be copied for their check; "
                                               "nothing was changed"));
        return noRoom(error) ? diskFull : runtimeFailure;
    }
    const QString records = dataDir + QLatin1Char('/') + recordsName;
    if (copyNewFile(records + QStringLiteral("-wal"), this->records() + QStringLiteral("-wal"))
        && copyNewFile(records, this->records()))
        return std::nullopt;
    const int error = errno;
    if (noRoom(error)) {
        logLine(QStringLiteral("not started: the disk is full: the records and their write-ahead journal are "
                               "checked in a copy before anything is written to them, and there is no room for it; "
                               "nothing was changed"));
        return diskFull;
    }
    logLine(QStringLiteral("not started: the records could not be copied for their check; nothing was changed"));
    return runtimeFailure;
}

std::optional<QString> StartCopy::keep(const QString &dataDir, const QString &stamp)
{
    const QString backupsDir = dataDir + QStringLiteral("/backups");
    QString name;
    for (int number = 1;; ++number) {
        name = startCopyPrefix + (number == 1 ? stamp : stamp + QLatin1Char('-') + QString::number(number))
            + QStringLiteral(".sqlite3");
        if (!QFileInfo::exists(backupsDir + QLatin1Char('/') + name)
            && !QFileInfo::exists(backupsDir + QLatin1Char('/') + name + QStringLiteral("-wal")))
            break;
    }
    const QString kept = backupsDir + QLatin1Char('/') + name;
    // The journal first: a records file kept without it would look whole.
    if (!renameNoReplace(records() + QStringLiteral("-wal"), kept + QStringLiteral("-wal"))
        || !renameNoReplace(records(), kept) || !syncPath(backupsDir))
        return std::nullopt;
    pruneStartCopies(backupsDir);
    return name;
}
