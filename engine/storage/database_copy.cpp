#include "storage/database_copy.h"

#include "process/private_files.h"
#include "json_text.h"
#include "storage/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <cstdint>
#include <utility>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

namespace {

// The file at `path` opened read as it is, without its journal files: a
// read-only connection to a file whose header says write-ahead log would
// otherwise leave an empty log and its index beside it.
std::string asItIs(const QString &path)
{
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    return uri.toStdString() + "?immutable=1";
}

} // namespace

void copyDatabase(const QString &source, const QString &target)
{
    SQLite::Database db(source.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOFOLLOW);
    db.setBusyTimeout(10000);
    // VACUUM INTO reads from one transaction of its own and refuses to
    // overwrite an existing file.
    SQLite::Statement vacuum(db, "VACUUM INTO ?");
    vacuum.bind(1, target.toStdString());
    vacuum.exec();
}

std::optional<QString> databaseFileProblem(const QString &path)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("The backup file could not be read.");
        // An empty or foreign file would otherwise be opened as a new database.
        if (file.read(16) != QByteArray("SQLite format 3\0", 16))
            return QStringLiteral("The backup file is not a records database.");
    }
    try {
        // The file is checked as it is, alone.
        SQLite::Database db(asItIs(path), SQLite::OPEN_READONLY | SQLite::OPEN_URI | SQLite::OPEN_NOFOLLOW);
        SQLite::Statement integrity(db, "PRAGMA integrity_check");
        if (!integrity.executeStep() || integrity.getColumn(0).getString() != "ok")
            return QStringLiteral("The backup file is damaged.");
        SQLite::Statement foreignKeys(db, "PRAGMA foreign_key_check");
        if (foreignKeys.executeStep())
            return QStringLiteral("The backup refers to records it does not hold.");
        SQLite::Statement appId(db, "PRAGMA application_id");
        if (!appId.executeStep() || appId.getColumn(0).getInt64() != Storage::applicationId)
            return QStringLiteral("The backup file is not a Tallowmere records file.");
        SQLite::Statement version(db, "PRAGMA user_version");
        if (!version.executeStep() || version.getColumn(0).getInt64() > Storage::schemaVersion)
            return QStringLiteral("The backup was made by a newer version of Tallowmere.");
        if (version.getColumn(0).getInt64() < 1)
            return QStringLiteral("The backup file is not a Tallowmere records file.");
        const qint64 number = version.getColumn(0).getInt64();
        if (const std::optional<TablesMismatch> tables = Storage::tablesOtherThanVersion(db, number)) {
            if (tables->version) {
                return QStringLiteral("The backup file is damaged: its version number says %1, but its tables are "
                                      "those of version %2.")
                    .arg(number)
                    .arg(*tables->version);
            }
            return QStringLiteral("The backup file is damaged: its version number says %1, but its tables do not "
                                  "match that version.")
                .arg(number);
        }
    } catch (const std::exception &) {
        return QStringLiteral("The backup file is damaged.");
    }
    return std::nullopt;
}

bool databaseFileDamaged(const QString &path)
{
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOFOLLOW);
        db.setBusyTimeout(10000);
        SQLite::Statement check(db, "PRAGMA quick_check");
        return !check.executeStep() || check.getColumn(0).getString() != "ok";
    } catch (const SQLite::Exception &error) {
        const int primary = error.getErrorCode() & 0xFF;
        return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    }
}

void rebuildFromTables(const QString &source, const QString &target, bool sourceAlone)
{
    if (QFile::exists(target))
        throw std::runtime_error("the rebuilt file already exists");
    SQLite::Database db(target.toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOFOLLOW | SQLite::OPEN_URI);
    db.exec("PRAGMA synchronous=FULL");
    // Attached read-write, the damaged file's journal would be folded into
    // it when it is detached.
    SQLite::Statement attach(db, "ATTACH DATABASE ? AS damaged");
    const QString uri = QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(source, "/"))
        + (sourceAlone ? QStringLiteral("?immutable=1") : QStringLiteral("?mode=ro"));
    attach.bind(1, uri.toStdString());
    attach.exec();
    if (db.execAndGet("PRAGMA damaged.user_version").getInt64() != Storage::schemaVersion)
        throw std::runtime_error("not of the current schema");
    db.exec("BEGIN IMMEDIATE");
    try {
        Storage::createTables(db);
        // Nothing of the damaged file may be left behind: it must hold the
        // very tables and indexes made here, no more and no fewer.
        const auto objects = [&db](const char *schema) {
            std::vector<std::pair<std::string, std::string>> found;
            SQLite::Statement query(db, std::string("SELECT type, name FROM ") + schema
                                            + ".sqlite_schema ORDER BY type, name");
            while (query.executeStep())
                found.emplace_back(query.getColumn(0).getString(), query.getColumn(1).getString());
            return found;
        };
        if (objects("main") != objects("damaged"))
            throw std::runtime_error("other tables or indexes");
        std::vector<std::string> tables;
        {
            SQLite::Statement query(db, "SELECT name FROM main.sqlite_schema "
                                        "WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
            while (query.executeStep())
                tables.push_back(query.getColumn(0).getString());
        }
        // The names are this schema's own. NOT INDEXED reads each table from
        // its own tree; the WHERE keeps SQLite from copying the damaged
        // indexes' pages along with the rows.
        for (const std::string &table : tables)
            db.exec("INSERT INTO main.\"" + table + "\" SELECT * FROM damaged.\"" + table + "\" NOT INDEXED WHERE 1");
        db.exec("DELETE FROM main.sqlite_sequence");
        db.exec("INSERT INTO main.sqlite_sequence(name, seq) SELECT name, seq FROM damaged.sqlite_sequence");
        db.exec("COMMIT");
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
    db.exec("DETACH DATABASE damaged");
}

void carryIdSequences(const QString &previous, const QString &target)
{
    // The tables whose ids are issued by AUTOINCREMENT.
    static const char *const sequenced[] = {"items", "transactions", "balance_anchors"};
    std::vector<std::pair<std::string, std::int64_t>> highest;
    try {
        // Ids issued in a write-ahead log beside it count; without one, the
        // file is read as it is and nothing is left beside it.
        const bool logBeside = QFileInfo::exists(previous + QStringLiteral("-wal"));
        SQLite::Database db(logBeside ? previous.toStdString() : asItIs(previous),
                            SQLite::OPEN_READONLY | SQLite::OPEN_URI | SQLite::OPEN_NOFOLLOW);
        for (const char *table : sequenced) {
            std::int64_t issued = 0;
            // Each read on its own: a damaged file may still give some.
            try {
                SQLite::Statement sequence(db, "SELECT seq FROM sqlite_sequence WHERE name = ?");
                sequence.bind(1, table);
                if (sequence.executeStep())
                    issued = sequence.getColumn(0).getInt64();
            } catch (const SQLite::Exception &) {
                // No sequence readable: the largest id below still counts.
            }
            try {
                issued = std::max(issued, db.execAndGet("SELECT coalesce(max(id), 0) FROM " + std::string(table))
                                              .getInt64());
            } catch (const SQLite::Exception &) {
                // No ids readable: the sequence above still counts.
            }
            if (issued > 0)
                highest.emplace_back(table, issued);
        }
    } catch (const SQLite::Exception &) {
        // The file it replaces cannot be opened at all: nothing to carry.
        return;
    }
    if (highest.empty())
        return;

    SQLite::Database db(target.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOFOLLOW);
    db.exec("PRAGMA synchronous=FULL");
    db.exec("BEGIN IMMEDIATE");
    try {
        for (const auto &[table, issued] : highest) {
            SQLite::Statement raise(db, "UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?");
            raise.bind(1, issued);
            raise.bind(2, table);
            if (raise.exec() == 0) {
                // A table that never issued an id in this copy has no row yet.
                SQLite::Statement insert(db, "INSERT INTO sqlite_sequence(name, seq) SELECT ?, ? "
                                             "WHERE EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?)");
                insert.bind(1, table);
                insert.bind(2, issued);
                insert.bind(3, table);
                insert.exec();
            }
        }
        db.exec("COMMIT");
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
}

qint64 databaseUserVersion(const QString &path)
{
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOFOLLOW);
        return db.execAndGet("PRAGMA user_version").getInt64();
    } catch (const std::exception &) {
        return 0;
    }
}

std::vector<StatementFile> statementFiles(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOFOLLOW);
    SQLite::Statement query(db, "SELECT file_hash, original_path FROM statements "
                                "WHERE original_path IS NOT NULL AND original_path <> '' ORDER BY file_hash");
    std::vector<StatementFile> files;
    while (query.executeStep()) {
        files.push_back({QString::fromStdString(query.getColumn(0).getString()),
                         exactUtf8Text(QByteArray::fromStdString(query.getColumn(1).getString()))});
    }
    return files;
}

namespace {

const QString preMigrationTemporaryPrefix = QStringLiteral(".pre-migration-");
// A database header is 100 bytes: a copy shorter than that was stopped
// before it wrote its first page.
constexpr qint64 databaseHeaderBytes = 100;

const QRegularExpression &preMigrationCopyPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("pre-migration-v\\d+-(\\d{8}T\\d{6}Z)(?:-(\\d+))?\\.sqlite3")));
    return pattern;
}

} // namespace

QString preMigrationTemporaryName()
{
    return preMigrationTemporaryPrefix + randomSuffix() + QStringLiteral(".sqlite3");
}

QString placePreMigrationCopy(const QString &temporary, const QString &backupsDir, int fromVersion,
                              const QString &stamp)
{
    if (databaseFileProblem(temporary) || databaseUserVersion(temporary) != fromVersion)
        throw StorageOpenError(StorageOpenError::Kind::Failed, "the copy before the migration did not pass its check");
    if (!syncPath(temporary))
        throw StorageOpenError(StorageOpenError::Kind::Failed, "the copy before the migration could not be synced");
    for (int number = 1;; ++number) {
        const QString name = number == 1
            ? QStringLiteral("pre-migration-v%1-%2.sqlite3").arg(fromVersion).arg(stamp)
            : QStringLiteral("pre-migration-v%1-%2-%3.sqlite3").arg(fromVersion).arg(stamp).arg(number);
        if (renameNoReplace(temporary, backupsDir + QLatin1Char('/') + name)) {
            syncPath(backupsDir);
            return name;
        }
        if (errno != EEXIST)
            throw StorageOpenError(StorageOpenError::Kind::Failed, "the copy before the migration could not be named");
    }
}

QStringList sweepPartialPreMigrationCopies(const QString &backupsDir)
{
    static const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(preMigrationTemporaryPrefix) + QStringLiteral("[0-9a-f]{16}\\.sqlite3(?:-journal)?")));
    const QString journal = QStringLiteral("-journal");
    QDir dir(backupsDir);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList partial;
    for (const QString &name : names) {
        const QString path = backupsDir + QLatin1Char('/') + name;
        if (!isRegularFile(path))
            continue;
        if (temporary.match(name).hasMatch()) {
            partial << name;
        } else if (name.endsWith(journal) && preMigrationCopyPattern().match(name.chopped(journal.size())).hasMatch()) {
            partial << name;
            if (isRegularFile(path.chopped(journal.size())) && !partial.contains(name.chopped(journal.size())))
                partial << name.chopped(journal.size());
        } else if (preMigrationCopyPattern().match(name).hasMatch() && QFileInfo(path).size() < databaseHeaderBytes) {
            partial << name;
        }
    }
    QStringList removed;
    for (const QString &name : std::as_const(partial)) {
        if (dir.remove(name))
            removed << name;
    }
    removed.sort();
    return removed;
}

QStringList prunePreMigrationCopies(const QString &backupsDir, int kept)
{
    std::vector<std::pair<QString, QString>> copies; // sort key, name
    for (const QString &name : QDir(backupsDir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = preMigrationCopyPattern().match(name);
        if (match.hasMatch() && isRegularFile(backupsDir + QLatin1Char('/') + name))
            copies.emplace_back(match.captured(1) + match.captured(2).rightJustified(10, QLatin1Char('0')), name);
    }
    std::sort(copies.begin(), copies.end(), std::greater<>());
    QStringList removed;
    int sound = 0;
    for (const auto &[key, name] : copies) {
        const QString path = backupsDir + QLatin1Char('/') + name;
        // Only a copy that would restore counts among the newest.
        if (QFileInfo::exists(path + QStringLiteral("-journal")) || databaseFileProblem(path))
            continue;
        if (++sound > kept && QFile::remove(path))
            removed << name;
    }
    return removed;
}
