#include "storage/storage.h"

#include "json_text.h"
#include "process/engine_log.h"
#include "records_json.h"
#include "storage/database_copy.h"
#include "storage/index_disagreement.h"
#include "storage/item_document.h"
#include "storage/item_store.h"
#include "plans/own_account_anchors.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <functional>
#include <future>

namespace {

// The first schema, created whole; later versions are reached by migrations.
constexpr const char *schemaV1 = R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL) STRICT;
CREATE TABLE items(id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,
  active INTEGER NOT NULL DEFAULT 1, doc TEXT NOT NULL CHECK (json_valid(doc)),
  statement_keys TEXT NOT NULL DEFAULT '[]', updated_at TEXT NOT NULL) STRICT;
CREATE TABLE transactions(id INTEGER PRIMARY KEY AUTOINCREMENT, account INTEGER NOT NULL REFERENCES items,
  date TEXT NOT NULL, description TEXT NOT NULL, amount INTEGER NOT NULL, occurrence INTEGER NOT NULL,
  match INTEGER REFERENCES items, file_hash TEXT, payee_key TEXT NOT NULL,
  UNIQUE (account, date, description, amount, occurrence)) STRICT;
CREATE INDEX tx_match ON transactions(match, date) WHERE match IS NOT NULL;
CREATE INDEX tx_account ON transactions(account, date);
CREATE INDEX tx_hash ON transactions(file_hash);
CREATE TABLE statements(file_hash TEXT PRIMARY KEY, account INTEGER NOT NULL, name TEXT NOT NULL,
  original_path TEXT, saved_at TEXT NOT NULL, first_date TEXT, last_date TEXT) STRICT;
CREATE TABLE balance_anchors(id INTEGER PRIMARY KEY AUTOINCREMENT, account INTEGER NOT NULL,
  date TEXT NOT NULL, amount INTEGER NOT NULL, file_hash TEXT NOT NULL,
  UNIQUE (account, date, amount, file_hash)) STRICT;
)sql";

// The one record every household starts with: the first-run pages only edit
// an existing bills account, and import needs exactly one bank account.
constexpr const char *seededAccountDocument = R"({"name":"Bills account","active":true,"is_primary":true})";

// One step from version `from` to `from + 1`, run in its own transaction.
struct Migration {
    int from;
    void (*apply)(SQLite::Database &);
};
// Version 2: a saved statement keeps the last four digits of the account
// number its file prints, so a file of another account can be told apart.
void addStatementAccountEnding(SQLite::Database &db)
{
    db.exec("ALTER TABLE statements ADD COLUMN account_ending TEXT");
}

// Version 3: a saved statement keeps the kind of account its file is of
// (current account, card, savings) where the read said so, so files of two
// accounts are told apart after a restart too.
void addStatementAccountKind(SQLite::Database &db)
{
    db.exec("ALTER TABLE statements ADD COLUMN account_kind TEXT");
}

// Version 4: a statement's row that stands for a payment another file saved
// keeps which payment that is, as the file printed it, so a later file pairs
// with the payment by whichever file's date and text tells it best, whatever
// order the files came in. Files saved before keep only what they stored.
void addPairedRows(SQLite::Database &db)
{
    db.exec("CREATE TABLE paired_rows(account INTEGER NOT NULL REFERENCES items, date TEXT NOT NULL, "
            "description TEXT NOT NULL, amount INTEGER NOT NULL, occurrence INTEGER NOT NULL, file_hash TEXT NOT NULL, "
            "payment INTEGER NOT NULL REFERENCES transactions, "
            "PRIMARY KEY (account, date, description, amount, occurrence, file_hash)) STRICT, WITHOUT ROWID");
}

// Version 5: a statement keeps every row its file printed for an account,
// as sent, so the account's files can be paired again in one order
// whatever order they came in. Files saved before keep only what they
// stored, and `rows_kept` says which files are whole.
void addStatementRows(SQLite::Database &db)
{
    db.exec("CREATE TABLE statement_rows(file_hash TEXT NOT NULL, account INTEGER NOT NULL REFERENCES items, "
            "date TEXT NOT NULL, description TEXT NOT NULL, amount INTEGER NOT NULL, occurrence INTEGER NOT NULL, "
            "position INTEGER NOT NULL, "
            "PRIMARY KEY (file_hash, account, date, description, amount, occurrence)) STRICT, WITHOUT ROWID");
    db.exec("ALTER TABLE statements ADD COLUMN rows_kept INTEGER NOT NULL DEFAULT 0");
}

// Version 6: a statement's file is numbered once, and its payments, its kept
// rows and the rows standing beside payments name it by that small number: the 64
// characters of its hash made up most of every row of theirs, and of every
// page a large commit writes. The number is the engine's own and never
// leaves it; a file keeps it for good. The file column refers to no table:
// the numbers are given in one place, and a check of each row would cost a
// lookup for each of a large commit's rows.
void numberStatementFiles(SQLite::Database &db)
{
    db.exec("CREATE TABLE statement_files(id INTEGER PRIMARY KEY, file_hash TEXT NOT NULL UNIQUE) STRICT");
    // Numbered in the order of their hashes, the rows are copied in the
    // order of their new keys, each at the end of its table.
    db.exec("INSERT INTO statement_files(file_hash) SELECT file_hash FROM statement_rows "
            "UNION SELECT file_hash FROM paired_rows "
            "UNION SELECT file_hash FROM transactions WHERE file_hash IS NOT NULL ORDER BY 1");
    db.exec("CREATE TABLE numbered_statement_rows(file INTEGER NOT NULL, account INTEGER NOT NULL REFERENCES items, "
            "date TEXT NOT NULL, description TEXT NOT NULL, amount INTEGER NOT NULL, occurrence INTEGER NOT NULL, "
            "position INTEGER NOT NULL, "
            "PRIMARY KEY (file, account, date, description, amount, occurrence)) STRICT, WITHOUT ROWID");
    db.exec("INSERT INTO numbered_statement_rows SELECT f.id, r.account, r.date, r.description, r.amount, "
            "r.occurrence, r.position FROM statement_rows r JOIN statement_files f ON f.file_hash = r.file_hash");
    db.exec("DROP TABLE statement_rows");
    db.exec("ALTER TABLE numbered_statement_rows RENAME TO statement_rows");
    db.exec("CREATE TABLE numbered_paired_rows(account INTEGER NOT NULL REFERENCES items, date TEXT NOT NULL, "
            "description TEXT NOT NULL, amount INTEGER NOT NULL, occurrence INTEGER NOT NULL, file INTEGER NOT NULL, "
            "payment INTEGER NOT NULL REFERENCES transactions, "
            "PRIMARY KEY (account, date, description, amount, occurrence, file)) STRICT, WITHOUT ROWID");
    db.exec("INSERT INTO numbered_paired_rows SELECT p.account, p.date, p.description, p.amount, p.occurrence, "
            "f.id, p.payment FROM paired_rows p JOIN statement_files f ON f.file_hash = p.file_hash");
    db.exec("DROP TABLE paired_rows");
    db.exec("ALTER TABLE numbered_paired_rows RENAME TO paired_rows");
    // A payment names its file by number too: each commit rewrote the hash
    // of as many payments as it paired, and an entry of its index with it.
    // A payment saved by hand has no file.
    db.exec("ALTER TABLE transactions ADD COLUMN file INTEGER");
    db.exec("UPDATE transactions SET file = (SELECT f.id FROM statement_files f "
            "WHERE f.file_hash = transactions.file_hash) WHERE file_hash IS NOT NULL");
    db.exec("DROP INDEX tx_hash");
    db.exec("ALTER TABLE transactions DROP COLUMN file_hash");
    db.exec("CREATE INDEX tx_file ON transactions(file)");
}

// Version 7: a statement keeps which day its file dates payments by
// ("posting" or "use"), as its read found from the file's headings. A file
// saved before was paired as the format its name ends in usually dates, and
// keeps that.
void addStatementDates(SQLite::Database &db)
{
    db.exec("ALTER TABLE statements ADD COLUMN dates TEXT");
    db.exec("UPDATE statements SET dates = CASE WHEN lower(name) LIKE '%.pdf' THEN 'posting' ELSE 'use' END");
}

// Version 1 is the first schema, created whole; each later one is a step.
constexpr Migration migrations[] = {{1, addStatementAccountEnding},
                                    {2, addStatementAccountKind},
                                    {3, addPairedRows},
                                    {4, addStatementRows},
                                    {5, numberStatementFiles},
                                    {6, addStatementDates}};

constexpr int preMigrationCopiesKept = 2;

constexpr int busyTimeoutMs = 10000;
// A log larger than SQLite's own checkpoints keep it holds the pages of a
// large write.
constexpr qint64 logKeptBytes = 4 * 1024 * 1024;
// How long the shrink after a failed write waits for readers to move on.
constexpr int shrinkWaitMs = 2000;

void configure(SQLite::Database &db)
{
    db.setBusyTimeout(busyTimeoutMs);
    db.exec("PRAGMA foreign_keys=ON");
    db.exec("PRAGMA synchronous=FULL");
    // A statement of 100,000 rows touches some 20 MB of table and index
    // pages in one transaction; with SQLite's default 2 MB cache most of them
    // would be spilled to the log and read back before the commit. The cache
    // only grows as far as a write needs.
    db.exec("PRAGMA cache_size=-32768");
    // Each many-row INSERT keeps the pages it changes in a statement journal
    // until it ends, in case it fails half-way. Kept in a file, a commit of
    // 100,000 rows wrote the same few pages there over and over; they live
    // only as long as the write, so memory is where they belong.
    db.exec("PRAGMA temp_store=MEMORY");
}

qint64 pragmaInteger(SQLite::Database &db, const char *sql)
{
    SQLite::Statement query(db, sql);
    return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

void tightenModes(const QString &path)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QByteArray file = QFile::encodeName(path + suffix);
        struct stat info;
        if (::lstat(file.constData(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0077))
            ::chmod(file.constData(), 0600);
    }
}

// A household's own name for itself, 128 random bits in hex, written into
// `meta` once and never changed: every save rewrites the page it lies on,
// so each copy of that page in the write-ahead journal names the household
// the journal belongs to.
QString newHouseholdId()
{
    QString id;
    for (int word = 0; word < 4; ++word)
        id += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return id;
}

// Records created before households named themselves get their id at their
// first read-write open, in a write of its own that raises no generation:
// nothing the application reads changes. Where it cannot be written (a full
// disk) the records open as before, and a later open writes it.
void nameHousehold(SQLite::Database &db) noexcept
{
    try {
        if (SQLite::Statement named(db, "SELECT 1 FROM meta WHERE key = 'household_id'"); named.executeStep())
            return;
        SQLite::Statement insert(db, "INSERT INTO meta(key, value) VALUES ('household_id', ?)");
        insert.bind(1, newHouseholdId().toStdString());
        insert.exec();
    } catch (const std::exception &error) {
        // A journal without the id proves nothing either way.
        logLine(QStringLiteral("the records could not be given their household id yet (%1); a later start "
                               "gives it")
                    .arg(QString::fromUtf8(error.what())));
    }
}

void createSchema(SQLite::Database &db, const QString &createdAt)
{
    db.exec("BEGIN IMMEDIATE");
    try {
        Storage::createTables(db);
        SQLite::Statement meta(db, "INSERT INTO meta(key, value) VALUES ('generation', '0'), ('created_at', ?), "
                                   "('household_id', ?)");
        meta.bind(1, createdAt.toStdString());
        meta.bind(2, newHouseholdId().toStdString());
        meta.exec();
        SQLite::Statement seed(db, "INSERT INTO items(id, kind, active, doc, updated_at) VALUES (1, 'account', 1, ?, ?)");
        seed.bind(1, seededAccountDocument);
        seed.bind(2, createdAt.toStdString());
        seed.exec();
        db.exec("COMMIT");
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
}

// Each table with its columns in order, then the indexes: what tells one
// version of the schema from another.
QStringList schemaShape(SQLite::Database &db)
{
    QStringList shape;
    SQLite::Statement columns(db, "SELECT m.name, p.name FROM sqlite_schema m, pragma_table_info(m.name) p "
                                  "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                  "ORDER BY m.name, p.cid");
    while (columns.executeStep())
        shape << QString::fromStdString(columns.getColumn(0).getString() + "." + columns.getColumn(1).getString());
    SQLite::Statement indexes(db, "SELECT name FROM sqlite_schema WHERE type = 'index' ORDER BY name");
    while (indexes.executeStep())
        shape << QStringLiteral("index ") + QString::fromStdString(indexes.getColumn(0).getString());
    return shape;
}

QStringList shapeOfVersion(int version)
{
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(schemaV1);
    for (const Migration &step : migrations) {
        if (step.from < version)
            step.apply(db);
    }
    return schemaShape(db);
}

// The table of a shape's column entry ("table.column"); empty for an index.
QString tableOf(const QString &entry)
{
    return entry.startsWith(QStringLiteral("index ")) ? QString() : entry.section(QLatin1Char('.'), 0, 0);
}

// What tells `found` from the shape `expected`, in words for the log.
QString shapeDifference(const QStringList &expected, const QStringList &found)
{
    const auto holdsTable = [](const QStringList &shape, const QString &table) {
        return std::any_of(shape.begin(), shape.end(), [&table](const QString &entry) { return tableOf(entry) == table; });
    };
    QStringList said;
    const auto describe = [&](const QStringList &from, const QStringList &other, bool missing) {
        for (const QString &entry : from) {
            if (other.contains(entry))
                continue;
            const QString table = tableOf(entry);
            QString words;
            if (table.isEmpty())
                words = (missing ? QStringLiteral("the %1 is missing") : QStringLiteral("an unknown %1")).arg(entry);
            else if (!holdsTable(other, table))
                words = (missing ? QStringLiteral("the table %1 is missing") : QStringLiteral("an unknown table %1"))
                            .arg(table);
            else
                words = (missing ? QStringLiteral("%1 lacks the column %2") : QStringLiteral("%1 has an unknown column %2"))
                            .arg(table, entry.section(QLatin1Char('.'), 1));
            if (!said.contains(words))
                said << words;
        }
    };
    describe(expected, found, true);
    describe(found, expected, false);
    // The same names in another order.
    return said.isEmpty() ? QStringLiteral("its columns are in another order") : said.join(QStringLiteral(", "));
}

// A records file whose version number disagrees with its tables (a damaged
// header: the version lives in four bytes of it) would fail its migration,
// or be served by queries its tables cannot answer, and a copy of it made
// first would push the sound copies out. Such a file is damaged, and refused
// before anything is copied or written.
void refuseVersionOtherThanTables(SQLite::Database &db, int version)
{
    if (version < 1)
        throw StorageOpenError(StorageOpenError::Kind::Damaged, "its version number is 0, yet it holds tables");
    if (const std::optional<TablesMismatch> tables = Storage::tablesOtherThanVersion(db, version)) {
        const std::string said = "its version number says " + std::to_string(version);
        throw StorageOpenError(StorageOpenError::Kind::Damaged,
                               tables->version ? said + " but its tables are at " + std::to_string(*tables->version)
                                               : said + " but its tables are not that version's: "
                                                     + tables->difference.toStdString());
    }
}

// Only the records in place are the household's: a copy migrated for a test
// restore keeps its pre-migration copy beside it, and its migration is not
// the household's to log.
bool isRecordsInPlace(const QString &path, const QString &backupsDir)
{
    return QFileInfo(backupsDir).absoluteFilePath() == QFileInfo(path).absolutePath() + QStringLiteral("/backups");
}

// Test hook: a test names how far into the copy before a migration (in
// thousands of SQLite steps) the engine is killed, as a power cut or a kill
// would stop it there, and checks what the next start makes of the folder.
void stopInsideCopyForTest(SQLite::Database &db)
{
    static int stepsLeft = 0;
    const char *requested = std::getenv("TALLOWMERE_MIGRATION_KILL_INSIDE_COPY");
    if (!requested)
        return;
    stepsLeft = std::max(1, std::atoi(requested));
    sqlite3_progress_handler(
        db.getHandle(), 1000,
        [](void *) {
            if (--stepsLeft == 0)
                std::raise(SIGKILL);
            return 0;
        },
        nullptr);
}

void migrate(SQLite::Database &db, const QString &path, int fromVersion, const QString &backupsDir,
             const QString &stamp)
{
    const bool inPlace = isRecordsInPlace(path, backupsDir);
    QDir().mkpath(backupsDir);
    for (const QString &swept : sweepPartialPreMigrationCopies(backupsDir)) {
        if (inPlace) {
            logLine(QStringLiteral("removed backups/%1, left by a copy before a migration that was stopped "
                                   "part-way; the records were not changed")
                        .arg(swept));
        }
    }
    // Written under a temporary name and checked before it gets its own: a
    // copy cut short by a kill must never pass for one of the sound copies.
    const QString temporary = backupsDir + QLatin1Char('/') + preMigrationTemporaryName();
    QString copy;
    try {
        stopInsideCopyForTest(db);
        SQLite::Statement vacuum(db, "VACUUM INTO ?");
        vacuum.bind(1, temporary.toStdString());
        vacuum.exec();
        sqlite3_progress_handler(db.getHandle(), 0, nullptr, nullptr);
        copy = placePreMigrationCopy(temporary, backupsDir, fromVersion, stamp);
    } catch (...) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        throw;
    }
    try {
        for (int version = fromVersion; version < Storage::schemaVersion; ++version) {
            const Migration *step = nullptr;
            for (const Migration &candidate : migrations) {
                if (candidate.from == version && candidate.apply)
                    step = &candidate;
            }
            if (!step)
                throw StorageOpenError(StorageOpenError::Kind::Failed, "no migration from version " + std::to_string(version));
            db.exec("BEGIN IMMEDIATE");
            try {
                step->apply(db);
                db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1).toStdString());
                db.exec("COMMIT");
            } catch (...) {
                db.exec("ROLLBACK");
                throw;
            }
        }
        SQLite::Statement check(db, "PRAGMA integrity_check");
        if (!check.executeStep() || check.getColumn(0).getString() != "ok")
            throw StorageOpenError(StorageOpenError::Kind::Damaged, "integrity check failed after migration");
    } catch (...) {
        // Nothing is pruned. While no step has committed, the copy holds
        // just what stays in place and goes; once one has, it is the only
        // copy of the records as they were and stays.
        bool unchanged = false;
        try {
            unchanged = pragmaInteger(db, "PRAGMA user_version") == fromVersion;
        } catch (const SQLite::Exception &) {
            unchanged = false; // cannot tell: the copy stays
        }
        if (unchanged)
            QFile::remove(backupsDir + QLatin1Char('/') + copy);
        throw;
    }
    // Only after a migration that succeeded and was checked: a copy of a file
    // that failed to migrate must never push out an older, sound one.
    const QStringList pruned = prunePreMigrationCopies(backupsDir, preMigrationCopiesKept);
    if (inPlace) {
        QString line = QStringLiteral("migrated %1 from version %2 to %3; the copy taken before is backups/%4")
                           .arg(QFileInfo(path).fileName())
                           .arg(fromVersion)
                           .arg(Storage::schemaVersion)
                           .arg(copy);
        if (!pruned.isEmpty())
            line += QStringLiteral("; older copies removed: ") + pruned.join(QStringLiteral(", "));
        logLine(line);
    }
}

// The names of the indexes holding every finding of PRAGMA quick_check, or
// nothing when any finding lies outside an index (or cannot be placed): only
// then can the damage be mended without losing a record, since an index is
// rebuilt whole from its table. dbstat walks each tree and names the owner of
// every page it reaches; pages it cannot reach below a damaged index page are
// reported "never used" and go with that index.
QStringList indexesHoldingAll(SQLite::Database &db, const QStringList &findings)
{
    QSet<QString> indexes;
    QHash<qint64, QString> ownerOfPage;
    try {
        SQLite::Statement indexNames(db, "SELECT name FROM sqlite_schema WHERE type = 'index'");
        while (indexNames.executeStep())
            indexes.insert(QString::fromStdString(indexNames.getColumn(0).getString()));
        SQLite::Statement pages(db, "SELECT name, pageno FROM dbstat");
        while (pages.executeStep())
            ownerOfPage.insert(pages.getColumn(1).getInt64(), QString::fromStdString(pages.getColumn(0).getString()));
    } catch (const SQLite::Exception &) {
        return {};
    }
    static const QRegularExpression neverUsed(QStringLiteral("^Page (\\d+) is never used$"));
    static const QRegularExpression onPage(QStringLiteral("\\b[Pp]age (\\d+)\\b"));
    QStringList damaged;
    for (const QString &finding : findings) {
        if (const QRegularExpressionMatch unused = neverUsed.match(finding); unused.hasMatch()) {
            if (ownerOfPage.contains(unused.captured(1).toLongLong()))
                return {};
            continue;
        }
        // A page claimed twice may be a table's as well.
        const QRegularExpressionMatch page = onPage.match(finding);
        if (!page.hasMatch() || finding.contains(QLatin1String("reference to page")))
            return {};
        const QString owner = ownerOfPage.value(page.captured(1).toLongLong());
        if (!indexes.contains(owner))
            return {};
        if (!damaged.contains(owner))
            damaged << owner;
    }
    return damaged;
}

// Every line of a check's findings, without the database headings.
QStringList checkFindings(SQLite::Database &db, const std::string &pragma)
{
    QStringList findings;
    SQLite::Statement check(db, pragma);
    while (check.executeStep()) {
        for (const QString &line : QString::fromStdString(check.getColumn(0).getString()).split(QLatin1Char('\n'))) {
            if (!line.isEmpty() && !line.startsWith(QLatin1String("*** in database")))
                findings << line;
        }
    }
    return findings;
}

// Far above any real count: a damaged index page leaves every page below it
// unreached, and each is a finding that must be seen.
constexpr int findingsRead = 1'000'000;

[[noreturn]] void refuseDamaged(const QStringList &findings)
{
    throw StorageOpenError(StorageOpenError::Kind::Damaged, "integrity check: " + findings.value(0).toStdString());
}

// Damage in pages alone, as PRAGMA quick_check finds it: for a file whose
// damage stops the full check half-way, as a damaged index page can.
void checkPagesOnOpening(SQLite::Database &db)
{
    const QStringList findings = checkFindings(db, "PRAGMA quick_check(" + std::to_string(findingsRead) + ")");
    if (findings == QStringList{QStringLiteral("ok")})
        return;
    if (findings.size() < findingsRead) {
        const QStringList indexes = indexesHoldingAll(db, findings);
        if (!indexes.isEmpty())
            throw StorageOpenError(StorageOpenError::Kind::DamagedIndexes, indexes.join(QStringLiteral(", ")).toStdString());
    }
    refuseDamaged(findings);
}

// Reads a damaged page only when a query happens to touch it, and a value
// damaged inside a well-formed row never, so a records file with either
// would otherwise start, serve wrong figures, take saves and be backed up
// without a word. The full check also compares every index with its table,
// which finds a damaged amount, date or statement hash. Runs before anything
// is written to the file.
void checkOnOpening(SQLite::Database &db)
{
    QStringList findings;
    try {
        findings = checkFindings(db, "PRAGMA integrity_check(" + std::to_string(findingsRead) + ")");
    } catch (const SQLite::Exception &error) {
        const int primary = error.getErrorCode() & 0xFF;
        if (primary != SQLITE_CORRUPT)
            throw;
        checkPagesOnOpening(db);
        // Damage that stops the full check is never taken for sound.
        throw;
    }
    if (findings == QStringList{QStringLiteral("ok")})
        return;
    if (findings.size() >= findingsRead)
        refuseDamaged(findings);
    const IntegrityFindings split = splitIntegrityFindings(findings);
    QStringList damaged;
    if (!split.other.isEmpty()) {
        damaged = indexesHoldingAll(db, split.other);
        if (damaged.isEmpty())
            refuseDamaged(split.other);
    }
    const std::optional<QStringList> disagreeing = indexesHoldingDisagreements(db, split, damaged);
    if (!disagreeing)
        refuseDamaged(findings);
    if (const std::optional<QString> lost = tableShortOfItsIndexes(db, damaged))
        throw StorageOpenError(StorageOpenError::Kind::Damaged, lost->toStdString());
    for (const QString &index : *disagreeing) {
        if (!damaged.contains(index))
            damaged << index;
    }
    throw StorageOpenError(StorageOpenError::Kind::DamagedIndexes, damaged.join(QStringLiteral(", ")).toStdString());
}

// A connection that only reads. The file alone is opened immutable: SQLite
// then neither reads its journal nor touches a file beside it.
std::unique_ptr<SQLite::Database> openForReading(const QString &path, bool fileAlone)
{
    std::unique_ptr<SQLite::Database> db;
    if (fileAlone) {
        const QString uri = QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
            + QStringLiteral("?immutable=1");
        db = std::make_unique<SQLite::Database>(uri.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
    } else {
        db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOFOLLOW);
    }
    db->setBusyTimeout(busyTimeoutMs);
    // Mapped pages leave the resident memory with the connection; a page
    // cache would stay in the heap.
    db->exec("PRAGMA mmap_size=268435456");
    return db;
}

// The cause of an opening failure, by SQLite's primary result code.
StorageOpenError::Kind openFailureKind(int code)
{
    switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StorageOpenError::Kind::Damaged;
    case SQLITE_FULL:
        return StorageOpenError::Kind::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return StorageOpenError::Kind::ReadOnly;
    default:
        return StorageOpenError::Kind::Failed;
    }
}

std::optional<QString> optionalText(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return exactUtf8Text(QByteArray::fromStdString(column.getString()));
}

StorageOpenError openFailure(const SQLite::Exception &error)
{
    // The index beside a journal (its "-shm") could not grow: SQLite gives
    // this code when the disk refuses the bytes it adds.
    if (error.getExtendedErrorCode() == SQLITE_IOERR_SHMSIZE || error.getErrorCode() == SQLITE_IOERR_SHMSIZE)
        return StorageOpenError(StorageOpenError::Kind::DiskFull, error.what());
    // A schema format number SQLite does not know lies in a damaged header.
    if (std::string_view(error.what()).find("unsupported file format") != std::string_view::npos)
        return StorageOpenError(StorageOpenError::Kind::Damaged, "its schema format number is damaged");
    return StorageOpenError(openFailureKind(error.getErrorCode()), error.what());
}

// The opening failure the exception being handled stands for.
[[noreturn]] void throwAsOpenError()
{
    try {
        throw;
    } catch (const StorageOpenError &) {
        throw;
    } catch (const SQLite::Exception &error) {
        throw openFailure(error);
    } catch (const std::exception &error) {
        throw StorageOpenError(StorageOpenError::Kind::Failed, error.what());
    }
}

} // namespace

RecordsInspection Storage::inspect(const QString &readPath, bool fileAlone, const std::function<void()> &alongsideCheck)
{
    RecordsInspection inspected;
    struct stat info;
    if (::stat(QFile::encodeName(readPath).constData(), &info) != 0 || info.st_size == 0) {
        inspected.fresh = true;
        return inspected;
    }
    try {
        const std::unique_ptr<SQLite::Database> db = openForReading(readPath, fileAlone);
        const qint64 appId = pragmaInteger(*db, "PRAGMA application_id");
        inspected.version = pragmaInteger(*db, "PRAGMA user_version");
        const qint64 objects = pragmaInteger(*db, "SELECT count(*) FROM sqlite_master");
        inspected.fresh = appId == 0 && inspected.version == 0 && objects == 0;
        if (inspected.fresh)
            return inspected;
        if (appId != applicationId)
            throw StorageOpenError(StorageOpenError::Kind::ForeignFile, "not a records database");
        if (inspected.version > schemaVersion)
            throw StorageOpenError(StorageOpenError::Kind::NewerSchema, "records from a newer engine");
        {
            // The future's destructor waits for the work, on every way out.
            std::future<void> alongside;
            if (alongsideCheck)
                alongside = std::async(std::launch::async, alongsideCheck);
            checkOnOpening(*db);
        }
        refuseVersionOtherThanTables(*db, int(inspected.version));
    } catch (...) {
        throwAsOpenError();
    }
    return inspected;
}

Storage::Storage(const QString &path, const QString &backupsDir, const std::function<void()> &alongsideCheck,
                 const EngineClock &clock)
    : Storage(path, backupsDir, inspect(path, false, alongsideCheck), clock)
{
}

Storage::Storage(const QString &path, const QString &backupsDir, const RecordsInspection &inspected,
                 const EngineClock &clock)
    : m_path(path)
{
    try {
        // One thread at a time uses the writer, behind m_writeMutex: SQLite's
        // own lock, taken again on every call, would only repeat ours.
        m_writer = std::make_unique<SQLite::Database>(
            path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOFOLLOW | SQLite::OPEN_NOMUTEX);
        configure(*m_writer);
        m_writer->exec("PRAGMA journal_mode=WAL");
        if (inspected.fresh)
            createSchema(*m_writer, clock.isoNow());
        else if (inspected.version < schemaVersion)
            migrate(*m_writer, path, int(inspected.version), backupsDir, clock.stamp());
        nameHousehold(*m_writer);
        tightenModes(path);
        m_generation.store(readGeneration(*m_writer));
        // In place of SQLite's own checkpoint after each large commit, which
        // would run inside the COMMIT and hold the reply back by as long as
        // the write took again.
        sqlite3_wal_hook(m_writer->getHandle(), &Storage::logWritten, this);
        m_folder = std::thread([this] { foldLogBackWhenAsked(); });
    } catch (...) {
        throwAsOpenError();
    }
}

Storage::~Storage()
{
    {
        std::lock_guard lock(m_foldMutex);
        m_stopping = true;
    }
    m_foldWanted.notify_one();
    if (m_folder.joinable())
        m_folder.join();
}

int Storage::logWritten(void *storage, sqlite3 *, const char *, int frames)
{
    // As many pages as SQLite's own checkpoint waits for.
    constexpr int foldFrames = 1000;
    if (frames < foldFrames)
        return SQLITE_OK;
    auto *self = static_cast<Storage *>(storage);
    {
        std::lock_guard lock(self->m_foldMutex);
        self->m_foldAsked = true;
    }
    self->m_foldWanted.notify_one();
    return SQLITE_OK;
}

// The committed pages of the log go back into the database once the write
// that asked for it has answered; the next write waits for this as it
// waited for SQLite's own checkpoint. Passive, as that one is: pages a reader
// still needs stay in the log. A kill part way leaves the log whole, and it
// is read again on the next open.
void Storage::foldLogBackWhenAsked()
{
    std::unique_lock lock(m_foldMutex);
    for (;;) {
        m_foldWanted.wait(lock, [this] { return m_foldAsked || m_stopping; });
        if (m_stopping)
            return;
        m_foldAsked = false;
        lock.unlock();
        foldLogBack();
        // The pages of the write just folded back are not read again soon.
        releaseCacheMemory();
        lock.lock();
    }
}

void Storage::createTables(SQLite::Database &db)
{
    db.exec(QStringLiteral("PRAGMA application_id = %1").arg(applicationId).toStdString());
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion).toStdString());
    db.exec(schemaV1);
    // A new database takes the same steps as an old one brought up.
    for (const Migration &step : migrations)
        step.apply(db);
}

std::optional<TablesMismatch> Storage::tablesOtherThanVersion(SQLite::Database &db, qint64 version)
{
    const QStringList shape = schemaShape(db);
    const QStringList expected = version >= 1 && version <= schemaVersion ? shapeOfVersion(int(version)) : QStringList();
    if (shape == expected)
        return std::nullopt;
    TablesMismatch mismatch;
    for (int other = 1; other <= schemaVersion; ++other) {
        if (other != version && shape == shapeOfVersion(other))
            mismatch.version = other;
    }
    mismatch.difference = shapeDifference(expected, shape);
    return mismatch;
}

qint64 Storage::readGeneration(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'generation'");
    return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

Household Storage::readHousehold(SQLite::Database &db)
{
    return readRecords(db).household;
}

StoredRecords Storage::readRecords(SQLite::Database &db)
{
    StoredRecords records;
    records.generation = readGeneration(db);

    SQLite::Statement items(db, "SELECT id, kind, doc, statement_keys FROM items ORDER BY id");
    while (items.executeStep()) {
        const qint64 id = items.getColumn(0).getInt64();
        StoredItem stored = decodeStoredItem(id, QString::fromStdString(items.getColumn(1).getString()),
                                             QByteArray::fromStdString(items.getColumn(2).getString()),
                                             QByteArray::fromStdString(items.getColumn(3).getString()));
        records.household.items.push_back(std::move(stored.item));
        if (!stored.unknownKeys.isEmpty())
            records.extraKeys.insert(id, stored.unknownKeys);
    }

    // Tens of thousands of rows: text comes straight from SQLite's buffers,
    // and dates and file hashes (few distinct values) share one string each.
    // count(*) would walk every page of a table read whole just below; the
    // largest id (never reused) bounds the count at the cost of one lookup.
    constexpr qint64 reservedAtMost = 1'000'000;
    const qint64 largestId = db.execAndGet("SELECT coalesce(max(id), 0) FROM transactions").getInt64();
    records.household.transactions.reserve(std::size_t(std::clamp<qint64>(largestId, 0, reservedAtMost)));
    QHash<QByteArrayView, QString> shared;
    std::vector<std::unique_ptr<QByteArray>> sharedKeys;
    auto sharedText = [&shared, &sharedKeys](const SQLite::Column &column) {
        const QByteArrayView bytes(static_cast<const char *>(column.getBlob()), column.getBytes());
        const auto found = shared.constFind(bytes);
        if (found != shared.constEnd())
            return *found;
        sharedKeys.push_back(std::make_unique<QByteArray>(bytes.toByteArray()));
        const QString text = exactUtf8Text(*sharedKeys.back());
        shared.insert(QByteArrayView(*sharedKeys.back()), text);
        return text;
    };
    // Payments and the rows beside them name their file by its number: the
    // few files are read once.
    QHash<qint64, QString> fileHashes;
    SQLite::Statement files(db, "SELECT id, file_hash FROM statement_files");
    while (files.executeStep())
        fileHashes.insert(files.getColumn(0).getInt64(), sharedText(files.getColumn(1)));
    SQLite::Statement transactions(db, "SELECT id, date, description, amount, account, match, file "
                                       "FROM transactions ORDER BY date, id");
    while (transactions.executeStep()) {
        Transaction transaction;
        transaction.id = transactions.getColumn(0).getInt64();
        transaction.date = sharedText(transactions.getColumn(1));
        const SQLite::Column description = transactions.getColumn(2);
        transaction.description = exactUtf8Text(
            QByteArrayView(static_cast<const char *>(description.getBlob()), description.getBytes()));
        transaction.amount = transactions.getColumn(3).getInt64();
        transaction.account = transactions.getColumn(4).getInt64();
        if (!transactions.getColumn(5).isNull())
            transaction.match = transactions.getColumn(5).getInt64();
        if (!transactions.getColumn(6).isNull()) {
            const auto file = fileHashes.constFind(transactions.getColumn(6).getInt64());
            if (file != fileHashes.constEnd())
                transaction.file_hash = *file;
        }
        records.household.transactions.push_back(std::move(transaction));
    }

    SQLite::Statement anchors(db, "SELECT id, account, date, amount, file_hash FROM balance_anchors ORDER BY id");
    while (anchors.executeStep()) {
        BalanceAnchor anchor;
        anchor.id = anchors.getColumn(0).getInt64();
        anchor.account = anchors.getColumn(1).getInt64();
        anchor.date = QString::fromStdString(anchors.getColumn(2).getString());
        anchor.amount = anchors.getColumn(3).getInt64();
        anchor.file_hash = QString::fromStdString(anchors.getColumn(4).getString());
        records.household.anchors.push_back(std::move(anchor));
    }

    // A stored transaction's own row that stands for another payment now
    // (its repeat number negated) is counted once, as the row it saved. A
    // text is kept only where it may name an account's number.
    SQLite::Statement paired(db, "SELECT file, date, payment, "
                                 "CASE WHEN description GLOB '*[0-9][0-9][0-9][0-9][0-9][0-9][0-9]*' "
                                 "THEN description END FROM paired_rows WHERE occurrence > 0");
    while (paired.executeStep()) {
        PairedRow row{fileHashes.value(paired.getColumn(0).getInt64()), sharedText(paired.getColumn(1)),
                      paired.getColumn(2).getInt64()};
        row.description = optionalText(paired.getColumn(3)).value_or(QString());
        records.household.pairedRows.push_back(std::move(row));
    }

    SQLite::Statement statements(db, "SELECT s.file_hash, s.account, s.name, s.original_path, s.saved_at, "
                                     "s.first_date, s.last_date, "
                                     "(SELECT count(*) FROM transactions t "
                                     "WHERE t.file = (SELECT f.id FROM statement_files f WHERE f.file_hash = s.file_hash)), "
                                     "s.account_ending, s.account_kind, s.dates "
                                     "FROM statements s ORDER BY s.saved_at DESC, s.file_hash");
    while (statements.executeStep()) {
        SavedStatement statement;
        statement.file_hash = QString::fromStdString(statements.getColumn(0).getString());
        statement.id = QStringLiteral("s-") + statement.file_hash;
        statement.account = statements.getColumn(1).getInt64();
        statement.name = exactUtf8Text(QByteArray::fromStdString(statements.getColumn(2).getString()));
        statement.original_path = optionalText(statements.getColumn(3));
        statement.saved_at = optionalText(statements.getColumn(4));
        statement.start = optionalText(statements.getColumn(5));
        statement.end = optionalText(statements.getColumn(6));
        statement.transaction_count = statements.getColumn(7).getInt64();
        statement.account_ending = optionalText(statements.getColumn(8));
        statement.account_kind = optionalText(statements.getColumn(9));
        statement.dates = optionalText(statements.getColumn(10));
        records.statements.push_back(std::move(statement));
    }
    // Every file is saved to the bills account; only its own account's
    // statements set its balance.
    records.household.otherAccountFiles = filesOfOtherAccounts(records.statements, records.household);
    return records;
}

StoredRecords Storage::readRecordsFile(const QString &path, bool fileAlone)
{
    const std::unique_ptr<SQLite::Database> db = openForReading(path, fileAlone);
    db->exec("BEGIN");
    // A file of an older schema is migrated before it is used: its records
    // are read afterwards.
    if (pragmaInteger(*db, "PRAGMA user_version") != schemaVersion)
        throw std::runtime_error("not of the current schema");
    StoredRecords records = readRecords(*db);
    db->exec("COMMIT");
    return records;
}

Household Storage::loadHousehold(qint64 *generation)
{
    StoredRecords records = loadRecords();
    if (generation)
        *generation = records.generation;
    return std::move(records.household);
}

StoredRecords Storage::loadRecords()
{
    return read([](SQLite::Database &db) { return readRecords(db); });
}

std::unique_ptr<SQLite::Database> Storage::takeReader()
{
    {
        std::lock_guard lock(m_readersMutex);
        if (!m_readers.empty()) {
            std::unique_ptr<SQLite::Database> db = std::move(m_readers.back());
            m_readers.pop_back();
            return db;
        }
    }
    auto db = std::make_unique<SQLite::Database>(m_path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOFOLLOW);
    db->setBusyTimeout(10000);
    db->exec("PRAGMA query_only=ON");
    // Every write by the writer connection empties a reader's page cache; the
    // next snapshot then reads all of its pages again. Mapped, they come
    // straight from the operating system's cache without a copy per page.
    db->exec("PRAGMA mmap_size=268435456");
    return db;
}

void Storage::returnReader(std::unique_ptr<SQLite::Database> db)
{
    // Enough for the request threads; a burst above it just closes extras.
    constexpr std::size_t readersKept = 8;
    std::lock_guard lock(m_readersMutex);
    if (m_readers.size() < readersKept)
        m_readers.push_back(std::move(db));
}

void Storage::releaseCacheMemory()
{
    std::unique_lock lock(m_writeMutex, std::try_to_lock);
    if (lock.owns_lock())
        sqlite3_db_release_memory(m_writer->getHandle());
}

void Storage::beginWrite()
{
    m_writer->exec("BEGIN IMMEDIATE");
    try {
        m_writer->exec("UPDATE meta SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT) WHERE key = 'generation'");
        m_pendingGeneration = readGeneration(*m_writer);
    } catch (...) {
        rollbackWrite();
        throw;
    }
}

void Storage::commitWrite()
{
    m_writer->exec("COMMIT");
    m_generation.store(m_pendingGeneration);
}

void Storage::rollbackWrite() noexcept
{
    try {
        if (sqlite3_get_autocommit(m_writer->getHandle()) == 0)
            m_writer->exec("ROLLBACK");
    } catch (...) {
        // COMMIT failures may already have rolled back: nothing is left to undo.
    }
}

void Storage::shrinkLogAfterFailedWrite() noexcept
{
    // A large write that failed (on a full disk, typically) leaves its pages
    // in the write-ahead log, and the file keeps that size until the log is
    // reset: on a full disk it would keep the disk full until the engine
    // stops. Nothing in it is committed, so the log is folded back and
    // emptied now; readers still holding it only make this a no-op.
    struct stat info;
    if (::stat(QFile::encodeName(m_path + QStringLiteral("-wal")).constData(), &info) != 0
        || info.st_size <= logKeptBytes)
        return;
    sqlite3 *handle = m_writer->getHandle();
    sqlite3_busy_timeout(handle, shrinkWaitMs);
    sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
}

void Storage::foldLogBack()
{
    std::lock_guard lock(m_writeMutex);
    // Passive: pages a reader still needs stay in the log; the result (busy
    // or not) changes nothing for the write that follows.
    sqlite3_wal_checkpoint_v2(m_writer->getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Storage::checkpoint()
{
    std::lock_guard lock(m_writeMutex);
    m_writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

bool Storage::checkpoint(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_writeMutex, std::defer_lock);
    if (!lock.try_lock_for(wait))
        return false;
    m_writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}
