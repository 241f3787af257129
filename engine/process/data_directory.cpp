/*
 * Prepares the data folder for one engine and decides whether its contents allow a start. Each
 * check returns nothing when the start may go on, or a SetupError with the exit code and the text
 * to show. The functions share no state in memory; what they go by is the folder itself, so it has
 * to exist before the lock file can be created in it. The refuse functions only look and leave the
 * files as they are, while the others may create, rename or change modes.
 */
#include "process/data_directory.h"

#include "process/exit_codes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 logRollBytes = 5 * 1000 * 1000;
// A journal this short holds its header at most, and no change.
constexpr qint64 writeAheadLogHeaderBytes = 32;

// A file-system refusal by its cause: the application tells a full disk and a
// read-only folder apart from other failures.
SetupError setupFailure(int error, int otherwise, const QString &message)
{
    // A used-up quota counts as a full disk. Callers hand in errno as an argument, so building the
    // message cannot change the value tested here.
    if (error == ENOSPC || error == EDQUOT)
        return SetupError{diskFull, QStringLiteral("The data folder's disk is full.")};
    if (error == EROFS || error == EACCES || error == EPERM)
        return SetupError{dataReadOnly, QStringLiteral("The data folder cannot be written.")};
    return SetupError{otherwise, message};
}

bool holdsRegularFile(const QString &dir, const QStringList &nameFilters)
{
    // lstat describes the entry itself, which is what lets a link be told from a folder. A missing
    // path or a plain file holds nothing.
    struct stat info;
    if (::lstat(QFile::encodeName(dir).constData(), &info) != 0)
        return false;
    // A folder replaced by a link is never followed (what it leads to is not
    // this data folder's), but someone kept files there: it counts.
    if (S_ISLNK(info.st_mode))
        return true;
    if (!S_ISDIR(info.st_mode))
        return false;
    // Searches subfolders too, and the name filters apply to files only, so a match deep inside
    // still counts. An empty filter list accepts any name. Asking for the first hit is enough; the
    // tree is not walked to its end.
    QDirIterator it(dir, nameFilters, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    return it.hasNext();
}

// What a directory entry that is not a regular file is, in the user's words.
QString entryKind(mode_t mode)
{
    // A link is recognised only when the mode comes from lstat; stat would report the kind of its
    // target.
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("an entry of another kind");
}

} // namespace

std::optional<SetupError> preparePrivateDirectory(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    // stat follows links, so the data folder itself may be a link to a folder elsewhere.
    // Subfolders are held to a stricter rule in preparePrivateSubfolder.
    if (::stat(native.constData(), &info) != 0) {
        const QFileInfo file(path);
        // Only the parents are made by mkpath. The last folder is left to mkdir, so that it has no
        // group or other permissions from the moment it exists.
        if (!QDir().mkpath(file.absolutePath()))
            return setupFailure(errno, badConfiguration, QStringLiteral("The data folder could not be created."));
        // EEXIST is no failure here: something else may have created the entry since the first
        // look. The second stat reads what is there now, and the checks below judge it like a
        // folder that was there from the start.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return setupFailure(errno, badConfiguration, QStringLiteral("The data folder could not be created."));
        if (::stat(native.constData(), &info) != 0)
            return SetupError{badConfiguration, QStringLiteral("The data folder could not be created.")};
    }
    if (!S_ISDIR(info.st_mode))
        return SetupError{badConfiguration, QStringLiteral("The data folder path is not a folder.")};
    if (info.st_uid != ::geteuid())
        return SetupError{badConfiguration, QStringLiteral("The data folder belongs to another user.")};
    // Only ever tightened: a folder its owner made stricter (0500) stays so.
    const mode_t tightened = info.st_mode & 0700;
    // Mode 0755 gives 0700 and is changed; 0500 gives 0500 and chmod is not called at all.
    if ((info.st_mode & 0777) != tightened && ::chmod(native.constData(), tightened) != 0)
        return setupFailure(errno, badConfiguration, QStringLiteral("The data folder could not be made private."));
    return std::nullopt;
}

std::optional<SetupError> preparePrivateSubfolder(const QString &path)
{
    struct stat info;
    // A subfolder that does not exist yet makes lstat fail and goes on to be created below.
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        return SetupError{badConfiguration,
                          QStringLiteral("The folder %1 inside the data folder is a link to another place. Move the "
                                         "link out of the data folder.")
                              .arg(QFileInfo(path).fileName())};
    }
    return preparePrivateDirectory(path);
}

std::optional<SetupError> lockDataDirectory(const QString &dataDir)
{
    const QByteArray lockPath = QFile::encodeName(dataDir + QStringLiteral("/engine.lock"));
    // O_CLOEXEC keeps the descriptor out of programs the engine starts; one that inherited it
    // would hold the lock after the engine had ended. With O_NOFOLLOW a link under this name makes
    // the open fail. A lock file left from an earlier run is simply reused, because the lock is on
    // the open file and not in its existence.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return setupFailure(errno, runtimeFailure, QStringLiteral("The data folder lock could not be opened."));
    // LOCK_NB makes a second engine give up at once instead of waiting for the first to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        if (errno == EWOULDBLOCK)
            return SetupError{portOrLockTaken, QStringLiteral("Another records engine is using this data folder.")};
        return SetupError{runtimeFailure, QStringLiteral("The data folder could not be locked.")};
    }
    // Kept open: the lock lasts as long as the process.
    return std::nullopt;
}

void rollLog(const QString &dataDir)
{
    const QString log = dataDir + QStringLiteral("/native-launcher.log");
    const QByteArray native = QFile::encodeName(log);
    struct stat info;
    // The rename replaces an earlier .1, so one older log is kept at most. A process that already
    // has the log open goes on writing to the renamed file.
    if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > logRollBytes) {
        const QByteArray rolled = QFile::encodeName(log + QStringLiteral(".1"));
        ::rename(native.constData(), rolled.constData());
    }
    struct stat out;
    // Works on the open descriptor, so it reaches the right file even when the rename above has
    // just moved it. A terminal or a pipe is left alone.
    if (::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && out.st_uid == ::geteuid()
        && (out.st_mode & 0077))
        ::fchmod(STDOUT_FILENO, 0600);
}

std::optional<SetupError> refuseReplacingHousehold(const QString &dataDir)
{
    const QByteArray records = QFile::encodeName(dataDir + QStringLiteral("/records.sqlite3"));
    struct stat info;
    const bool present = ::lstat(records.constData(), &info) == 0;
    // Anything with content, or of another kind than a regular file, is not a missing household,
    // so this check has nothing to refuse. Only an absent or zero-byte file goes on to the search
    // for traces below.
    if (present && (!S_ISREG(info.st_mode) || info.st_size > 0))
        return std::nullopt;
    // A first start has neither; once either exists, a household was kept
    // here and a new empty one would hide it (and, five backups later, the
    // pruning would delete its last copy).
    // Changes that never reached the records file may still be in its
    // journal: on its own it holds the latest saves, and a new household
    // would reset it.
    struct stat journal;
    // A journal of 32 bytes passes and one of 33 refuses the start. An entry that is not a regular
    // file refuses too, since its size says nothing about what it leads to.
    if (::lstat(QFile::encodeName(dataDir + QStringLiteral("/records.sqlite3-wal")).constData(), &journal) == 0
        && (!S_ISREG(journal.st_mode) || journal.st_size > writeAheadLogHeaderBytes)) {
        return SetupError{recordsMissing,
                          QStringLiteral("not started: records.sqlite3 is %1, but its write-ahead journal "
                                         "records.sqlite3-wal is still beside it and may hold your latest saves; it "
                                         "was kept as it is; put the records file back as records.sqlite3, or "
                                         "restore a backup, which keeps the journal aside")
                              .arg(present ? QStringLiteral("empty") : QStringLiteral("missing"))};
    }
    // This result and the next are used only at the end, after the findings that can name the
    // files concerned.
    const bool backups = holdsRegularFile(dataDir + QStringLiteral("/backups"),
                                          {QStringLiteral("records-*.sqlite3"), QStringLiteral("pre-migration-*.sqlite3"),
                                           QStringLiteral("before-start-*.sqlite3")});
    const bool documents = holdsRegularFile(dataDir + QStringLiteral("/bill-documents"), {});
    // A records file kept aside, or the copy of a restore that could not be
    // finished: each is named with what it is, since a file kept aside by a
    // rebuild or beside a damaged journal was never part of a restore.
    const QDir data(dataDir);
    // Links are left out, as in the folders above. Hidden is needed for the restore copies, whose
    // names begin with a dot.
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks;
    QStringList kept;
    for (const QString &name : data.entryList({QStringLiteral("records.sqlite3.damaged-*")}, files, QDir::Name)) {
        // The -wal and -shm companions of a kept file are not listed, so the message names only
        // records files. A companion left on its own does not count as kept records.
        if (!name.endsWith(QLatin1String("-wal")) && !name.endsWith(QLatin1String("-shm")))
            kept << name;
    }
    const QStringList restoreCopies = data.entryList({QStringLiteral(".restore-*")}, files, QDir::Name);
    if (!kept.isEmpty() || !restoreCopies.isEmpty()) {
        QStringList held;
        if (!kept.isEmpty()) {
            held << QStringLiteral("records kept aside (%1: a records file a restore replaced, a damaged "
                                   "file whose indexes were rebuilt, or a copy kept beside a damaged journal); put "
                                   "a backup back with the restore command")
                        .arg(kept.join(QStringLiteral(", ")));
        }
        if (!restoreCopies.isEmpty()) {
            held << QStringLiteral("the copy of a restore that did not finish (%1); run the restore again")
                        .arg(restoreCopies.join(QStringLiteral(", ")));
        }
        return SetupError{recordsMissing,
                          QStringLiteral("not started: records.sqlite3 is %1, but this data folder holds earlier records: %2")
                              .arg(present ? QStringLiteral("empty") : QStringLiteral("missing"),
                                   held.join(QStringLiteral("; and ")))};
    }
    // Reached with no journal, kept file or restore copy found. Without backups or documents
    // either, this is a first start, and an empty household hides nothing.
    if (!backups && !documents)
        return std::nullopt;
    return SetupError{recordsMissing,
                      present ? QStringLiteral("not started: records.sqlite3 is empty, but this data folder holds earlier records")
                              : QStringLiteral("not started: records.sqlite3 is missing, but this data folder holds earlier records")};
}

std::optional<SetupError> refuseIrregularJournalFiles(const QString &dataDir)
{
    for (const QString &name : {QStringLiteral("records.sqlite3-wal"), QStringLiteral("records.sqlite3-shm")}) {
        struct stat info;
        if (::lstat(QFile::encodeName(dataDir + QLatin1Char('/') + name).constData(), &info) != 0
            || S_ISREG(info.st_mode))
            continue;
        // A link gets its own advice because its target may be the real journal, which then has to
        // be put in its place and not just moved away.
        const bool link = S_ISLNK(info.st_mode);
        const bool journal = name.endsWith(QLatin1String("-wal"));
        QString message = QStringLiteral("%1 in the data folder is %2, not a file, ").arg(name, entryKind(info.st_mode));
        if (journal) {
            message += QStringLiteral("so the recent changes of your records cannot be read from it. Nothing was "
                                      "changed. ");
            message += link ? QStringLiteral("If it points to the journal of these records, put that file in its "
                                             "place; otherwise move the link out of the data folder. Then start "
                                             "Tallowmere again.")
                            : QStringLiteral("Move it out of the data folder, then start Tallowmere again.");
        } else {
            message += QStringLiteral("so the index of the records' journal cannot be kept in it; Tallowmere makes "
                                      "that index again by itself. Nothing was changed. Move it out of the data "
                                      "folder, then start Tallowmere again.");
        }
        return SetupError{badConfiguration, message};
    }
    return std::nullopt;
}

std::optional<SetupError> refuseUnwritableRecords(const QString &dataDir)
{
    for (const QString &name : {QStringLiteral("records.sqlite3"), QStringLiteral("records.sqlite3-wal")}) {
        const QByteArray path = QFile::encodeName(dataDir + QLatin1Char('/') + name);
        struct stat info;
        // Missing files are normal on a first start, and entries of other kinds are not judged
        // here.
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        QString why;
        // Ownership comes first: another user's file is refused even if its mode would let this
        // user write.
        if (info.st_uid != ::geteuid()) {
            why = QStringLiteral("it belongs to another user");
        } else if (!(info.st_mode & S_IWUSR)) {
            // Prints the permission bits as four octal digits, such as 0444.
            why = QStringLiteral("it is read-only (mode %1)").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
        } else {
            // Opened for writing and closed at once: nothing is written.
            const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd >= 0) {
                ::close(fd);
                continue;
            }
            // Only errors that mean writing is refused stop the start. Others, such as running out
            // of descriptors, say nothing about the file's permissions, so the file is passed
            // over.
            if (errno != EROFS && errno != EACCES && errno != EPERM)
                continue;
            why = errno == EROFS ? QStringLiteral("it lies on a read-only disk") : QStringLiteral("it cannot be opened for writing");
        }
        return SetupError{dataReadOnly,
                          QStringLiteral("not started: %1 in the data folder cannot be written: %2; every save would "
                                         "fail; make it writable for your user, then start again; nothing was changed")
                              .arg(name, why)};
    }
    return std::nullopt;
}
