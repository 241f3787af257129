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

#include <sys/stat.h>
#include <sys/statvfs.h>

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

// A records file kept before a start, with the journal beside it.
struct KeptStartPair {
    QString name;
    // When it was made: the copy is written at the start that keeps it, and
    // nothing writes it after. Its name holds the engine's clock at that
    // moment, which can run behind the stamps of earlier copies (a pinned
    // or corrected clock) and cannot order the "-N" of several starts in one
    // second as text; the file time orders them, the name only breaks a tie.
    // A folder copied without its file times loses that order among the
    // older copies, never the new one, which is always kept.
    struct timespec made {};
    QString stamp;
    int number = 1;
    // Bytes the pair takes on the disk, its journal included.
    qint64 blocksBytes = 0;
};

// "before-start-<stamp>[-<n>].sqlite3", and the journal files beside it.
const QRegularExpression &startCopyPattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        startCopyPrefix + QStringLiteral("(\\d{8}T\\d{6}Z)(?:-(\\d+))?\\.sqlite3(-wal|-shm)?")));
    return pattern;
}

std::optional<struct stat> regularFileStatus(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return info;
}

// The pairs kept in backups/, newest made first (regular files only, never
// through a link).
std::vector<KeptStartPair> keptStartPairsNewestFirst(const QString &backupsDir)
{
    std::vector<KeptStartPair> pairs;
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks;
    for (const QString &name : QDir(backupsDir).entryList(files)) {
        const QRegularExpressionMatch match = startCopyPattern().match(name);
        if (!match.hasMatch() || !match.captured(3).isEmpty())
            continue;
        const QString path = backupsDir + QLatin1Char('/') + name;
        const std::optional<struct stat> info = regularFileStatus(path);
        if (!info)
            continue;
        KeptStartPair pair;
        pair.name = name;
        pair.made = info->st_mtim;
        pair.stamp = match.captured(1);
        pair.number = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
        pair.blocksBytes = qint64(info->st_blocks) * 512;
        if (const std::optional<struct stat> journal = regularFileStatus(path + QStringLiteral("-wal")))
            pair.blocksBytes += qint64(journal->st_blocks) * 512;
        pairs.push_back(pair);
    }
    std::sort(pairs.begin(), pairs.end(), [](const KeptStartPair &a, const KeptStartPair &b) {
        if (a.made.tv_sec != b.made.tv_sec)
            return a.made.tv_sec > b.made.tv_sec;
        if (a.made.tv_nsec != b.made.tv_nsec)
            return a.made.tv_nsec > b.made.tv_nsec;
        if (a.stamp != b.stamp)
            return a.stamp > b.stamp;
        return a.number > b.number;
    });
    return pairs;
}

// Removes a kept pair: its records file, then its journal files. The names
// of the files removed.
QStringList removeStartPair(const QString &backupsDir, const QString &name)
{
    QStringList removed;
    for (const QString &file : {name, QString(name + QStringLiteral("-wal")), QString(name + QStringLiteral("-shm"))}) {
        const QString path = backupsDir + QLatin1Char('/') + file;
        if (isRegularFile(path) && QFile::remove(path))
            removed << file;
    }
    return removed;
}

// Keeps the pair just made and the newest other one by when they were made,
// each with its journal; removes the rest, and journals left without their
// records file. The names of the files removed.
QStringList pruneStartCopies(const QString &backupsDir, const QString &keptName)
{
    QStringList removed = sweepOrphanStartJournals(backupsDir);
    int othersLeft = startCopiesKept - 1;
    for (const KeptStartPair &pair : keptStartPairsNewestFirst(backupsDir)) {
        if (pair.name == keptName)
            continue;
        if (othersLeft > 0) {
            --othersLeft;
            continue;
        }
        removed << removeStartPair(backupsDir, pair.name);
    }
    return removed;
}

// The name for a pair kept at `stamp`: above every number already used with
// that stamp (by a pair or a journal left of one), so a freed name is never
// handed to a newer copy.
QString freeStartCopyName(const QString &backupsDir, const QString &stamp)
{
    int highest = 0;
    for (const QString &name : QDir(backupsDir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = startCopyPattern().match(name);
        if (match.hasMatch() && match.captured(1) == stamp)
            highest = std::max(highest, match.captured(2).isEmpty() ? 1 : match.captured(2).toInt());
    }
    const int number = highest + 1;
    return startCopyPrefix + (number == 1 ? stamp : stamp + QLatin1Char('-') + QString::number(number))
        + QStringLiteral(".sqlite3");
}

// Bytes free to this user on the disk of `dir`; nothing when unknown.
std::optional<qint64> freeBytes(const QString &dir)
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(dir).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

constexpr qint64 walHeaderBytes = 32;
constexpr qint64 walFrameHeaderBytes = 24;
// SQLite's index of a journal (its "-shm"): 32 KiB blocks, the first for
// 4,062 frames, each next one for 4,096.
constexpr qint64 shmBlockBytes = 32 * 1024;
constexpr qint64 shmFramesFirstBlock = 4062;
constexpr qint64 shmFramesNextBlock = 4096;
// The folder of the copy and a rounding for each file.
constexpr qint64 copySlackBytes = 64 * 1024;
constexpr qint64 diskBlockBytes = 4096;

qint64 roundedToBlocks(qint64 bytes)
{
    return (bytes + diskBlockBytes - 1) / diskBlockBytes * diskBlockBytes;
}

// The room the check copy takes: the records file, its journal, and the
// index SQLite writes beside the journal as it reads it.
qint64 roomForStartCopy(const QString &records, const QString &wal)
{
    const qint64 walBytes = QFileInfo(wal).size();
    qint64 pageSize = 0;
    QFile journal(wal);
    if (journal.open(QIODevice::ReadOnly) && journal.seek(8)) {
        const QByteArray field = journal.read(4);
        if (field.size() == 4) {
            pageSize = (qint64(quint8(field[0])) << 24) | (qint64(quint8(field[1])) << 16)
                | (qint64(quint8(field[2])) << 8) | qint64(quint8(field[3]));
        }
    }
    // An unreadable page size counts the smallest page: the most frames.
    if (pageSize < 512 || pageSize > 65536)
        pageSize = 512;
    const qint64 frames = std::max<qint64>(0, (walBytes - walHeaderBytes) / (walFrameHeaderBytes + pageSize));
    const qint64 framesPastFirst = std::max<qint64>(0, frames - shmFramesFirstBlock);
    const qint64 shmBlocks = 1 + (framesPastFirst + shmFramesNextBlock - 1) / shmFramesNextBlock;
    return roundedToBlocks(QFileInfo(records).size()) + roundedToBlocks(walBytes) + shmBlocks * shmBlockBytes
        + copySlackBytes;
}

// Whether the free space and the room of every kept pair together make
// `needed` bytes. Unknown free space counts as too little: a pair is given
// up only where that is seen to make the room.
bool startCopiesCanMakeRoom(const QString &backupsDir, qint64 needed)
{
    const std::optional<qint64> free = freeBytes(backupsDir);
    if (!free)
        return false;
    qint64 theirs = 0;
    for (const KeptStartPair &pair : keptStartPairsNewestFirst(backupsDir))
        theirs += pair.blocksBytes;
    return *free + theirs >= needed;
}

// Older pairs give up their room, oldest first, until the check copy has
// `needed` bytes: a start is never refused because the engine's own earlier
// copies filled the disk. None is removed when even all of them would not
// make the room. The names of the files removed.
QStringList giveUpStartCopiesForRoom(const QString &backupsDir, qint64 needed)
{
    const std::optional<qint64> free = freeBytes(backupsDir);
    if (!free || *free >= needed || !startCopiesCanMakeRoom(backupsDir, needed))
        return {};
    std::vector<KeptStartPair> pairs = keptStartPairsNewestFirst(backupsDir);
    QStringList removed;
    while (!pairs.empty()) {
        const std::optional<qint64> now = freeBytes(backupsDir);
        if (now && *now >= needed)
            break;
        removed << removeStartPair(backupsDir, pairs.back().name);
        pairs.pop_back();
    }
    return removed;
}

QStringList removeEveryStartCopy(const QString &backupsDir)
{
    QStringList removed;
    for (const KeptStartPair &pair : keptStartPairsNewestFirst(backupsDir))
        removed << removeStartPair(backupsDir, pair.name);
    return removed;
}

bool cannotWrite(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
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
    discard();
}

void StartCopy::discard()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
}

StartCopy::Copying StartCopy::copyPair(const QString &dataDir, int &error)
{
    // Swept at the next start (".check-*") should this one be killed.
    m_folder = dataDir + QStringLiteral("/backups/") + QLatin1String(startCheckPrefix) + randomSuffix();
    if (!QDir().mkdir(m_folder)) {
        error = errno;
        m_folder.clear();
        return Copying::folderRefused;
    }
    const QString records = dataDir + QLatin1Char('/') + recordsName;
    if (copyNewFile(records + QStringLiteral("-wal"), this->records() + QStringLiteral("-wal"))
        && copyNewFile(records, this->records()))
        return Copying::made;
    error = errno;
    discard();
    return Copying::copyRefused;
}

std::optional<int> StartCopy::make(const QString &dataDir)
{
    const QString backupsDir = dataDir + QStringLiteral("/backups");
    const QString records = dataDir + QLatin1Char('/') + recordsName;
    const qint64 needed = roomForStartCopy(records, records + QStringLiteral("-wal"));
    QStringList givenUp = giveUpStartCopiesForRoom(backupsDir, needed);
    int error = 0;
    Copying copying = copyPair(dataDir, error);
    // The disk had less room than it said (another writer, reserved blocks):
    // the pairs left go too, but only where they make the room; otherwise
    // the start is refused with every one of them as it was.
    if (copying != Copying::made && noRoom(error) && !keptStartPairsNewestFirst(backupsDir).empty()
        && startCopiesCanMakeRoom(backupsDir, needed)) {
        givenUp << removeEveryStartCopy(backupsDir);
        copying = copyPair(dataDir, error);
    }
    if (!givenUp.isEmpty()) {
        logLine(QStringLiteral("removed copies kept before earlier starts (%1) to make room for the check of the "
                               "records")
                    .arg(givenUp.join(QStringLiteral(", "))));
    }
    if (copying == Copying::made)
        return std::nullopt;
    if (noRoom(error)) {
        logStartCopyWithoutRoom();
        return diskFull;
    }
    if (copying == Copying::folderRefused && cannotWrite(error)) {
        logLine(QStringLiteral("not started: the folder backups in the data folder cannot be written (%1): the "
                               "records and their write-ahead journal are checked in a copy there before anything "
                               "is written to them, and kept there as they were before this start; make the folder "
                               "writable for your user, then start again; nothing was changed")
                    .arg(error == EROFS ? QStringLiteral("it lies on a read-only disk")
                                        : QStringLiteral("this user may not create files in it")));
        return dataReadOnly;
    }
    logLine(QStringLiteral("not started: the records could not be copied for their check; nothing was changed"));
    return runtimeFailure;
}

void logStartCopyWithoutRoom()
{
    logLine(QStringLiteral("not started: the disk is full: the records and their write-ahead journal are "
                           "checked in a copy before anything is written to them, and there is no room for it; "
                           "nothing was changed"));
}

std::optional<KeptStartCopy> StartCopy::keep(const QString &dataDir, const QString &stamp)
{
    const QString backupsDir = dataDir + QStringLiteral("/backups");
    const QString name = freeStartCopyName(backupsDir, stamp);
    const QString kept = backupsDir + QLatin1Char('/') + name;
    // The journal first: a records file kept without it would look whole. A
    // journal left alone by a kill between the two is swept.
    if (!renameNoReplace(records() + QStringLiteral("-wal"), kept + QStringLiteral("-wal")))
        return std::nullopt;
    if (!renameNoReplace(records(), kept)) {
        QFile::remove(kept + QStringLiteral("-wal"));
        return std::nullopt;
    }
    if (!syncPath(backupsDir))
        return std::nullopt;
    return KeptStartCopy{name, pruneStartCopies(backupsDir, name)};
}

QStringList sweepOrphanStartJournals(const QString &backupsDir)
{
    QStringList removed;
    for (const QString &name : QDir(backupsDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QRegularExpressionMatch match = startCopyPattern().match(name);
        if (!match.hasMatch() || match.captured(3).isEmpty())
            continue;
        const QString path = backupsDir + QLatin1Char('/') + name;
        const QString records = path.chopped(match.captured(3).size());
        struct stat info;
        if (::lstat(QFile::encodeName(records).constData(), &info) == 0)
            continue;
        if (isRegularFile(path) && QFile::remove(path))
            removed << name;
    }
    return removed;
}
