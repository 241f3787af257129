/*
 * Builds one ZIP from a data folder, reads it back and renames it to the chosen name once every
 * check has passed. runPortableExport turns the arguments into one Exporter; its collect steps
 * fill m_entries, writeArchive streams that list into a hidden partial file and adds a manifest,
 * and verifyArchive holds the result against both. The collect steps come first because the
 * manifest records the schema version and the application flag they set. A step that fails throws
 * ExportFailure with the sentence to print, and the partial file is removed on the way out.
 */
#include "backups/portable_export.h"

#include "process/private_files.h"
#include "process/engine_clock.h"
#include "process/engine_version.h"
#include "storage/database_copy.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const char *const startedIncorrectly = "The backup program was started incorrectly.";
const char *const cannotWrite = "The chosen folder cannot be written to. Choose another folder.";
const char *const noSpace = "There is not enough free space in the chosen folder.";
const char *const recordsFailed = "Your records could not be copied for the backup. Nothing was saved.";
const char *const settingsFailed = "Your settings could not be added to the backup.";
const char *const notVerified = "The backup could not be verified, so it was not saved. Please try again.";
const char *const completed = "Complete backup saved and verified.";

// Written into each manifest and looked for by both verifyArchive and pruneOlderBackups. With
// another value here, backups already in the folder would no longer be counted or pruned.
const QString formatName = QStringLiteral("tallowmere-portable-backup");
constexpr int formatVersion = 1;
constexpr int portableBackupsKept = 5;

// The folder is the user's own, so pruning touches only the names the
// application proposes ("Tallowmere Backup 2026-12-14.zip", or with " (2)"
// after the date where a file manager numbered a copy).
bool hasPortableBackupName(const QString &fileName)
{
    // Tests the form alone: "Tallowmere Backup 2026-99-99.zip" passes, while "Tallowmere Backup
    // 2026-12-14 old.zip" does not, so a backup the user renamed that way is never pruned.
    static const QRegularExpression pattern(
        QStringLiteral("^Tallowmere Backup \\d{4}-\\d{2}-\\d{2}(?: \\(\\d{1,3}\\))?\\.zip$"));
    return pattern.match(fileName).hasMatch();
}
// Only the user's own statement files come in: the sizes the readers accept.
constexpr qint64 statementFileLimit = 12'000'000;
// 67,108,864 bytes. The preferences are read whole into memory and stay there until the archive is
// written, hence a bound.
constexpr qint64 preferencesLimit = 64 * 1024 * 1024;
// Room kept free beyond the files themselves (ZIP headers, directory).
constexpr qint64 spaceMargin = 4 * 1024 * 1024;
// Writing and verifying both go through files 65,536 bytes at a time, so a large document never
// has to fit in memory.
constexpr qint64 chunkBytes = 1 << 16;

const char *const readmeText =
    "Tallowmere complete backup\n"
    "\n"
    "This file holds a copy of your Tallowmere records (records/records.sqlite3),\n"
    "the documents you kept with your bills (bill-documents/), the statement files\n"
    "you imported (statements/), your application settings (preferences/) and, for\n"
    "a self-contained installation, the application itself (app/).\n"
    "manifest.json lists every file with its size and SHA-256 checksum.\n"
    "\n"
    "The file is not encrypted: keep it somewhere safe.\n";

// Not derived from std::exception, so runPortableExport needs a handler of its own for it. The
// pointer must outlive the throw, which the string literals above do.
struct ExportFailure {
    const char *text;
};

// parseArguments fills these with absolute paths, so no later step depends on the working
// directory.
struct Arguments {
    QString app;
    QString data;
    QString destination;
    QString prefs;
};

std::optional<Arguments> parseArguments(int argc, char **argv)
{
    // Four pairs of flag and value, with no program name in front. The loop below relies on this
    // count: its last round has i = 6 and reads argv[7].
    if (argc != 8)
        return std::nullopt;
    std::map<QString, QString> values;
    for (int i = 0; i < argc; i += 2) {
        const QString flag = QString::fromLocal8Bit(argv[i]);
        const QString value = QFile::decodeName(argv[i + 1]);
        // An empty value or a repeated flag refuses the whole call instead of letting one value
        // win.
        if (value.isEmpty() || values.count(flag))
            return std::nullopt;
        values[flag] = value;
    }
    // The map holds exactly four different flags by now, so finding these four names also proves
    // that no unknown flag was given.
    for (const char *flag : {"--app", "--data", "--destination", "--prefs"}) {
        if (!values.count(QString::fromLatin1(flag)))
            return std::nullopt;
    }
    return Arguments{QFileInfo(values["--app"]).absoluteFilePath(), QFileInfo(values["--data"]).absoluteFilePath(),
                     QFileInfo(values["--destination"]).absoluteFilePath(),
                     QFileInfo(values["--prefs"]).absoluteFilePath()};
}

// One file of the archive: from disk or from memory.
struct Entry {
    // The name inside the archive, with forward slashes. It has to be unique, because
    // verifyArchive refuses a name it meets twice.
    QString name;
    // When this is empty, the content is in `bytes`; otherwise the file is opened only when the
    // archive is written.
    QString path;
    QByteArray bytes;
};

// For a file on disk this is the size at the moment of the call. It serves the space estimate; the
// manifest takes its sizes from the bytes actually read.
qint64 entrySize(const Entry &entry)
{
    return entry.path.isEmpty() ? entry.bytes.size() : QFileInfo(entry.path).size();
}

// Accepts relative names with forward slashes only. Splitting "a//b" gives an empty part and
// "a/../b" gives "..", so both are refused, while "..b" is an ordinary name and passes. The
// collect steps and verifyArchive share this test, so a name let in under looser rules would fail
// the whole export at the end.
bool isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(u'\0')) || name.contains(QLatin1Char('\\')))
        return false;
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// Gives -1 when the file system cannot be asked. Callers take a negative result as unknown and
// carry on, so a folder that reports no figure can still be used.
qint64 freeSpace(const QString &dir)
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(dir).constData(), &info) != 0)
        return -1;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1,000 blocks of
    // 4,096 bytes give 4,096,000. Both are widened before the multiplication so that it is done in
    // 64 bits.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

// Good for one run: m_entries only grows, so a second run() on the same object would collect
// everything twice.
class Exporter {
public:
    Exporter(Arguments arguments, EngineClock clock) : m_args(std::move(arguments)), m_clock(clock) {}

    void run()
    {
        m_destDir = QFileInfo(m_args.destination).absolutePath();
        const QFileInfo destDir(m_destDir);
        // Creating a file in a folder takes both write and search permission. An existing file
        // under the chosen name is accepted and replaced at the end; a folder of that name is
        // refused.
        if (!destDir.isDir() || ::access(QFile::encodeName(m_destDir).constData(), W_OK | X_OK) != 0
            || QFileInfo(m_args.destination).isDir())
            throw ExportFailure{cannotWrite};
        // The records are copied beside the destination, not into the system's
        // temporary folder: that is often a small separate file system, and
        // the chosen folder has to hold the whole archive anyway.
        const qint64 recordsSize = QFileInfo(m_args.data + QStringLiteral("/records.sqlite3")).size();
        // Covers the copy of the records alone, before anything is written: records of 100,000,000
        // bytes need 104,194,304 free. A missing records file counts as 0 here and is left for
        // collectRecords to deal with.
        const qint64 freeBeforeCopy = freeSpace(m_destDir);
        if (freeBeforeCopy >= 0 && freeBeforeCopy < recordsSize + spaceMargin)
            throw ExportFailure{noSpace};
        // For "a.zip" this makes a hidden folder ".a.zip.records-" with six random characters in
        // place of the X's.
        m_work.emplace(m_destDir + QStringLiteral("/.") + QFileInfo(m_args.destination).fileName()
                       + QStringLiteral(".records-XXXXXX"));
        if (!m_work->isValid())
            throw ExportFailure{cannotWrite};

        // The order of these calls is also the order of the entries in the archive. collectRecords
        // has to come before collectStatements, which reads the list of statements from the copy
        // it makes.
        collectRecords();
        collectPreferences();
        collectBillDocuments();
        collectStatements();
        collectApplication();
        m_entries.push_back(Entry{QStringLiteral("README.txt"), {}, QByteArray(readmeText)});

        // Adds up the uncompressed sizes. The copy of the records already takes up room in the
        // same folder, so the free space read next has its share taken off.
        qint64 total = spaceMargin;
        for (const Entry &entry : m_entries)
            total += entrySize(entry);
        const qint64 free = freeSpace(m_destDir);
        if (free >= 0 && free < total)
            throw ExportFailure{noSpace};

        // In the same folder as the destination, so the final rename stays within one file system
        // and replaces the old name in a single step.
        m_partial = m_destDir + QStringLiteral("/.") + QFileInfo(m_args.destination).fileName()
            + QStringLiteral(".partial-") + randomSuffix();
        // O_EXCL refuses a name that already exists, and mode 0600 keeps the file private to its
        // owner before any content arrives. QuaZip opens it again by name later, so the descriptor
        // is not kept.
        const int fd = ::open(QFile::encodeName(m_partial).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            throw ExportFailure{cannotWrite};
        ::close(fd);
        // From here on a partial file exists, so every way out by exception has to pass through
        // the handler that removes it.
        try {
            writeArchive(total);
            verifyArchive();
            // Synced before the rename, so that the chosen name does not appear ahead of its
            // content. If the sync fails, the rename is not tried and an earlier file under that
            // name stays as it was.
            if (!syncPath(m_partial)
                || ::rename(QFile::encodeName(m_partial).constData(), QFile::encodeName(m_args.destination).constData())
                    != 0)
                throw ExportFailure{cannotWrite};
        } catch (...) {
            // The bare throw that follows passes the same exception on, so runPortableExport still
            // prints the sentence of the step that failed.
            QFile::remove(m_partial);
            throw;
        }
        // The archive is in place already, so the result of this sync is not allowed to fail the
        // export. Pruning comes last: no older backup is removed before the new one stands under
        // its name.
        syncPath(m_destDir);
        pruneOlderBackups();
    }

private:
    void collectRecords()
    {
        const QString copy = m_work->path() + QStringLiteral("/records.sqlite3");
        try {
            copyDatabase(m_args.data + QStringLiteral("/records.sqlite3"), copy);
        } catch (const std::exception &) {
            throw ExportFailure{recordsFailed};
        }
        // Anything but an empty result means the copy failed its check, and the export ends here
        // instead of packing it.
        if (databaseFileProblem(copy))
            throw ExportFailure{recordsFailed};
        // Read from the copy and not from the live file, so the manifest describes the records
        // that are packed.
        m_schemaVersion = databaseUserVersion(copy);
        m_recordsCopy = copy;
        m_entries.push_back(Entry{QStringLiteral("records/records.sqlite3"), copy, {}});
    }

    void collectPreferences()
    {
        // Preferences are required: a missing, irregular or oversized file ends the export, where
        // an unusable statement file is only skipped.
        if (!isRegularFile(m_args.prefs) || QFileInfo(m_args.prefs).size() > preferencesLimit)
            throw ExportFailure{settingsFailed};
        QFile prefs(m_args.prefs);
        if (!prefs.open(QIODevice::ReadOnly))
            throw ExportFailure{settingsFailed};
        // Read at once, so a change the application makes to its settings later in the export does
        // not reach the archive.
        m_entries.push_back(Entry{QStringLiteral("preferences/preferences.json"), {}, prefs.readAll()});
    }

    // Regular files under `root`, never following a symlink, as names
    // relative to it.
    QStringList regularFilesUnder(const QString &root)
    {
        QStringList names;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // QDir::System also lists pipes, sockets and devices; opening a pipe as if it were a
            // document could block the export.
            if (!isRegularFile(path))
                continue;
            const QString relative = QDir(root).relativeFilePath(path);
            if (isSafeEntryName(relative))
                names << relative;
        }
        // A directory walk promises no order. Sorting gives the same files the same order in each
        // archive.
        names.sort();
        return names;
    }

    void collectBillDocuments()
    {
        const QString root = m_args.data + QStringLiteral("/bill-documents");
        // No folder simply means no documents, and the backup goes on without them. A link in its
        // place is not followed.
        if (!QFileInfo(root).isDir() || QFileInfo(root).isSymLink())
            return;
        // The user may choose a folder inside bill-documents. The file about to be replaced and
        // the working folder with the records copy then turn up in this walk.
        const QString destination = QFileInfo(m_args.destination).absoluteFilePath();
        for (const QString &relative : regularFilesUnder(root)) {
            const QString path = root + QLatin1Char('/') + relative;
            // The archive being written must not go into itself.
            if (path == destination || QFileInfo(path).fileName().contains(QStringLiteral(".partial-"))
                || path.startsWith(m_work->path() + QLatin1Char('/')))
                continue;
            m_entries.push_back(Entry{QStringLiteral("bill-documents/") + relative, path, {}});
        }
    }

    void collectStatements()
    {
        std::vector<StatementFile> files;
        try {
            // Asked of the copy, so the list matches the records in the archive even if the
            // application imports another statement meanwhile.
            files = statementFiles(m_recordsCopy);
        } catch (const std::exception &) {
            throw ExportFailure{recordsFailed};
        }
        for (const StatementFile &file : files) {
            const QFileInfo info(file.originalPath);
            const QString suffix = info.suffix().toLower();
            // The suffix was lowered first, so "MAY.PDF" counts as a PDF. A statement that was
            // moved, deleted or has grown too large is left out without failing the backup.
            if (!info.isAbsolute() || (suffix != QLatin1String("pdf") && suffix != QLatin1String("csv"))
                || !isRegularFile(file.originalPath) || info.size() > statementFileLimit)
                continue;
            // Only the statement the user imported: its bytes must still be
            // the ones fingerprinted.
            const std::optional<QByteArray> hash = sha256OfFile(file.originalPath);
            if (!hash || QString::fromLatin1(*hash) != file.fileHash)
                continue;
            // The hash as a folder keeps apart different statements that share a file name, such
            // as two files called may.csv.
            const QString name = QStringLiteral("statements/") + file.fileHash + QLatin1Char('/') + info.fileName();
            if (isSafeEntryName(name))
                m_entries.push_back(Entry{name, file.originalPath, {}});
        }
    }

    void collectApplication()
    {
        const QString marker = m_args.app + QStringLiteral("/.tallowmere-install");
        // The marker file alone decides whether the application is packed. Without it
        // m_appIncluded stays false, and the manifest says so.
        if (!isRegularFile(marker))
            return;
        const QString root = QFileInfo(m_args.app).canonicalFilePath();
        // Links are listed here, unlike in regularFilesUnder. One that is accepted is stored under
        // its own name with the content of its target, as a plain file.
        QDirIterator it(m_args.app, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        QStringList names;
        while (it.hasNext()) {
            const QString path = it.next();
            // Symlinks only when they stay inside the installation.
            const QString target = QFileInfo(path).canonicalFilePath();
            // A broken link has an empty canonical path. The slash after the root matters: with
            // the root /opt/app, the path /opt/app-old/x begins with the root's text but not with
            // "/opt/app/". The regular-file test is made on the target because the path itself may
            // be a link.
            if (target.isEmpty() || !target.startsWith(root + QLatin1Char('/')) || !isRegularFile(target))
                continue;
            const QString relative = QDir(m_args.app).relativeFilePath(path);
            if (isSafeEntryName(relative))
                names << relative;
        }
        names.sort();
        for (const QString &relative : names)
            m_entries.push_back(Entry{QStringLiteral("app/") + relative, m_args.app + QLatin1Char('/') + relative, {}});
        m_appIncluded = true;
    }

    // A failed write does not say why, so the cause is worked out afterwards: less than 4 MiB free
    // is reported as a full disk, anything else, an unknown figure included, as a folder that
    // cannot be written.
    [[noreturn]] void failWriting()
    {
        const qint64 free = freeSpace(m_destDir);
        throw ExportFailure{free >= 0 && free < spaceMargin ? noSpace : cannotWrite};
    }

    // Expects `source` to be open. Size and hash are taken from the same buffers that go into the
    // ZIP, so the manifest row describes what was packed even if the file has changed since it was
    // listed.
    void addEntry(QuaZip &zip, const QString &name, QIODevice &source, QJsonArray &manifestFiles)
    {
        QuaZipFile out(&zip);
        QuaZipNewInfo info(name);
        // Set for every entry alike, whatever mode the source file has on disk.
        info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!out.open(QIODevice::WriteOnly, info))
            failWriting();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 size = 0;
        QByteArray buffer;
        for (;;) {
            buffer = source.read(chunkBytes);
            if (buffer.isEmpty())
                break;
            hash.addData(buffer);
            size += buffer.size();
            if (out.write(buffer) != buffer.size())
                failWriting();
        }
        // Closing writes out what the compressor still holds, so the error code is meaningful only
        // after it.
        out.close();
        if (out.getZipError() != ZIP_OK)
            failWriting();
        // verifyArchive looks these three field names up again; a rename has to be made in both
        // places.
        manifestFiles.append(QJsonObject{{QStringLiteral("path"), name},
                                         {QStringLiteral("size"), size},
                                         {QStringLiteral("sha256"), QString::fromLatin1(hash.result().toHex())}});
    }

    // `total` does not limit anything here; it only decides whether ZIP64 is switched on.
    void writeArchive(qint64 total)
    {
        QuaZip zip(m_partial);
        // Lets names outside ASCII, such as "Müller.pdf", survive the round trip. verifyArchive
        // sets the same before it compares names.
        zip.setUtf8Enabled(true);
        // Large archives need ZIP64 records; small ones stay readable by the
        // oldest tools.
        zip.setZip64Enabled(total >= 0xF0000000LL);
        if (!zip.open(QuaZip::mdCreate))
            failWriting();
        QJsonArray manifestFiles;
        for (const Entry &entry : m_entries) {
            if (entry.path.isEmpty()) {
                // QBuffer wants a pointer to a changeable array and the entry is const. The copy
                // shares its data, so it costs next to nothing.
                QByteArray bytes = entry.bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                addEntry(zip, entry.name, buffer, manifestFiles);
            } else {
                // Files change under us (documents, the app): a file that
                // cannot be read now is a failure, not a silent gap.
                QFile file(entry.path);
                if (!file.open(QIODevice::ReadOnly)) {
                    throw ExportFailure{entry.name.startsWith(QLatin1String("records/")) ? recordsFailed : notVerified};
                }
                addEntry(zip, entry.name, file, manifestFiles);
            }
        }
        // Built only after all other entries are written, because their rows are gathered as they
        // are streamed.
        const QJsonObject manifest{
            {QStringLiteral("format"), formatName},
            {QStringLiteral("format_version"), formatVersion},
            {QStringLiteral("created_at"), m_clock.now().toString(Qt::ISODateWithMs)},
            {QStringLiteral("engine_version"), QString::fromLatin1(engineVersion)},
            {QStringLiteral("schema_version"), m_schemaVersion},
            {QStringLiteral("app_included"), m_appIncluded},
            {QStringLiteral("files"), manifestFiles},
        };
        QByteArray manifestBytes = QJsonDocument(manifest).toJson(QJsonDocument::Indented);
        QBuffer manifestBuffer(&manifestBytes);
        manifestBuffer.open(QIODevice::ReadOnly);
        // The manifest cannot list its own hash, so its row goes into an array that is dropped.
        QJsonArray ignored;
        addEntry(zip, QStringLiteral("manifest.json"), manifestBuffer, ignored);
        // Closing writes the ZIP's central directory, so a disk that fills up at the last moment
        // shows only here.
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            failWriting();
    }

    // Reads the archive back from disk: every entry to its end (the CRC is
    // checked on close), each matching the manifest's size and SHA-256.
    void verifyArchive()
    {
        QuaZip zip(m_partial);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdUnzip))
            throw ExportFailure{notVerified};
        // Size and hash of each entry as read back, by name; compared with the manifest once the
        // walk is over.
        std::map<QString, std::pair<qint64, QString>> found;
        QByteArray manifestBytes;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            const QString name = zip.getCurrentFileName();
            if (!isSafeEntryName(name) || found.count(name))
                throw ExportFailure{notVerified};
            QuaZipFile in(&zip);
            if (!in.open(QIODevice::ReadOnly))
                throw ExportFailure{notVerified};
            QCryptographicHash hash(QCryptographicHash::Sha256);
            qint64 size = 0;
            for (;;) {
                const QByteArray chunk = in.read(chunkBytes);
                if (chunk.isEmpty())
                    break;
                hash.addData(chunk);
                size += chunk.size();
                // The manifest may stand anywhere in the walk, so its text is put aside here and
                // parsed afterwards.
                if (name == QLatin1String("manifest.json"))
                    manifestBytes += chunk;
            }
            in.close();
            if (in.getZipError() != UNZ_OK)
                throw ExportFailure{notVerified};
            found[name] = {size, QString::fromLatin1(hash.result().toHex())};
        }
        // goToNextFile returns false at the end of the list and on an error alike; the error code
        // tells the two apart.
        if (zip.getZipError() != UNZ_OK)
            throw ExportFailure{notVerified};
        zip.close();

        // Text that does not parse gives an empty object, whose missing format then fails the
        // comparison below.
        const QJsonObject manifest = QJsonDocument::fromJson(manifestBytes).object();
        if (manifest.value(QStringLiteral("format")).toString() != formatName)
            throw ExportFailure{notVerified};
        const QJsonArray files = manifest.value(QStringLiteral("files")).toArray();
        // The manifest is in the archive but not in its own list: 10 collected entries must give
        // 10 rows and 11 files found. The second comparison catches a manifest that lost a row.
        if (qsizetype(found.size()) != files.size() + 1 || files.size() != qsizetype(m_entries.size()))
            throw ExportFailure{notVerified};
        for (const QJsonValue &value : files) {
            const QJsonObject file = value.toObject();
            const auto entry = found.find(file.value(QStringLiteral("path")).toString());
            if (entry == found.end() || entry->second.first != file.value(QStringLiteral("size")).toInteger()
                || entry->second.second != file.value(QStringLiteral("sha256")).toString())
                throw ExportFailure{notVerified};
        }
    }

    // Keeps the newest five portable backups in the folder; only regular
    // files with the backup's own name and manifest count (never a link,
    // never the file just written), and pruning never fails the export.
    void pruneOlderBackups()
    {
        struct Found {
            QString path;
            QString createdAt;
        };
        std::vector<Found> backups;
        const QFileInfoList files = QDir(m_destDir).entryInfoList(QStringList{QStringLiteral("*.zip"), QStringLiteral("*.ZIP")},
                                                                  QDir::Files | QDir::Hidden);
        const QString written = QFileInfo(m_args.destination).absoluteFilePath();
        for (const QFileInfo &file : files) {
            const QString path = file.absoluteFilePath();
            if (path == written || !hasPortableBackupName(file.fileName()) || !isRegularFile(path))
                continue;
            QuaZip zip(path);
            // A file that does not open as a ZIP or has no manifest is passed over, and so stays
            // in the folder.
            if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QStringLiteral("manifest.json")))
                continue;
            QuaZipFile in(&zip);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject manifest = QJsonDocument::fromJson(in.read(1024 * 1024)).object();
            in.close();
            if (manifest.value(QStringLiteral("format")).toString() != formatName)
                continue;
            backups.push_back(Found{path, manifest.value(QStringLiteral("created_at")).toString()});
        }
        // Newest first, compared as text, which follows time as long as the dates are written in
        // one form and zone. A manifest without a date sorts last and is the first to go. With 7
        // older backups, indexes 4, 5 and 6 are removed.
        std::sort(backups.begin(), backups.end(),
                  [](const Found &a, const Found &b) { return a.createdAt > b.createdAt; });
        // The new one is the first of the five.
        for (std::size_t i = portableBackupsKept - 1; i < backups.size(); ++i)
            QFile::remove(backups[i].path);
    }

    Arguments m_args;
    EngineClock m_clock;
    QString m_destDir;
    QString m_partial;
    // Inside m_work, so it is valid only as long as that folder exists.
    QString m_recordsCopy;
    // Optional because its path is known only in run(). It owns the folder: when the Exporter
    // goes, the records copy is deleted with it, after a success or a failure.
    std::optional<QTemporaryDir> m_work;
    // Everything to be packed except manifest.json, which writeArchive adds by itself.
    std::vector<Entry> m_entries;
    qint64 m_schemaVersion = 0;
    bool m_appIncluded = false;
};

// Flushed at once, since output to a pipe would otherwise wait in the buffer.
void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

// Exit code 2 means nothing was started, 1 that the export failed and 0 that it succeeded; each
// path prints one sentence.
int runPortableExport(int argc, char **argv)
{
    const std::optional<Arguments> arguments = parseArguments(argc, argv);
    const std::optional<EngineClock> clock = EngineClock::fromEnvironment();
    if (!arguments || !clock) {
        say(startedIncorrectly);
        return 2;
    }
    try {
        // The Exporter is a temporary, so its working folder is already cleared away when the
        // result is printed.
        Exporter(*arguments, *clock).run();
    } catch (const ExportFailure &failure) {
        say(failure.text);
        return 1;
    } catch (const std::exception &) {
        // Reached by exceptions no step turned into a sentence of its own, such as running out of
        // memory while collecting.
        say(notVerified);
        return 1;
    }
    say(completed);
    return 0;
}
