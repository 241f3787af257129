#pragma once

// The records database: one writer connection behind a mutex and a small pool
// of reader connections (SQLite connections must not be shared between HTTP
// worker threads unlocked). Every write is one BEGIN IMMEDIATE … COMMIT that
// also bumps the generation; readers see one consistent read transaction.

#include "plans/household.h"
#include "process/engine_clock.h"
#include "records.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <SQLiteCpp/Database.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;

// Tables that are not those of the version number heading them.
struct TablesMismatch {
    // The version whose tables they are, when they are one's.
    std::optional<int> version;
    // What differs from the tables of the version named, for the log, e.g.
    // "statements lacks the column account_ending".
    QString difference;
};

// Everything the engine reads back in one read transaction.
struct StoredRecords {
    Household household;
    // Newest saved_at first, with transaction counts and spans filled in.
    std::vector<SavedStatement> statements;
    // Keys of an item's document that the record type does not name (written
    // by a newer application), by item id; returned unchanged in `items`.
    QHash<qint64, QJsonObject> extraKeys;
    // The generation read inside the same transaction.
    qint64 generation = 0;
};

// Opening failures the process turns into its exit codes. DamagedIndexes:
// the check on opening found damage in indexes alone, which the tables they
// index can rebuild; the detail names them.
class StorageOpenError : public std::runtime_error {
public:
    enum class Kind { Failed, NewerSchema, ForeignFile, Damaged, DamagedIndexes, DiskFull, ReadOnly };
    StorageOpenError(Kind kind, const std::string &detail) : std::runtime_error(detail), kind(kind) {}
    Kind kind;
};

// What reading the records before opening them found.
struct RecordsInspection {
    // Missing, empty, or a database without tables: created afresh.
    bool fresh = false;
    qint64 version = 0;
};

class Storage {
public:
    static constexpr int schemaVersion = 7;
    static constexpr qint64 applicationId = 0x54414C4C;

    // Opens (creating and seeding when missing), checks (PRAGMA integrity_check,
    // before anything is written) and migrates the database at `path`;
    // pre-migration copies go to `backupsDir`. Throws StorageOpenError.
    // `alongsideCheck`, when given, runs on a thread of its own while an
    // existing file is checked, and has ended before this returns or throws:
    // work that only reads the file overlaps the check, and the writer
    // connection, closed last, still removes the journal files it made.
    // `clock` dates the new file's creation and names the copy.
    Storage(const QString &path, const QString &backupsDir, const std::function<void()> &alongsideCheck = {},
            const EngineClock &clock = {});
    // Opens the records at `path` read-write once inspect() found `inspected`,
    // creating or migrating them. Throws StorageOpenError.
    Storage(const QString &path, const QString &backupsDir, const RecordsInspection &inspected, const EngineClock &clock);

    // Reads the records at `readPath` as they would be opened, and writes
    // nothing to them or beside them: the header, application id, version,
    // tables against the version number, and the full check. `fileAlone`:
    // the file is read without its write-ahead journal; else `readPath` is a
    // private copy of the file with its journal, which SQLite replays there
    // (a read-only connection still writes the journal's shared index).
    // `alongsideCheck` as above. Throws StorageOpenError.
    static RecordsInspection inspect(const QString &readPath, bool fileAlone,
                                     const std::function<void()> &alongsideCheck = {});
    ~Storage();
    Storage(const Storage &) = delete;
    Storage &operator=(const Storage &) = delete;

    QString path() const { return m_path; }

    // The last committed generation.
    qint64 generation() const { return m_generation.load(); }

    // Items, transactions and anchors in one read transaction; the generation
    // read with them goes to `generation` when given.
    Household loadHousehold(qint64 *generation = nullptr);
    // Household plus statements and kept unknown keys, in one read transaction.
    StoredRecords loadRecords();

    // Runs f(SQLite::Database &) inside one read transaction on a reader
    // connection of its own.
    template <class F>
    auto read(F &&f) -> std::invoke_result_t<F, SQLite::Database &>;

    // Runs f(SQLite::Database &) inside one BEGIN IMMEDIATE … COMMIT on the
    // writer connection. The generation is bumped first, so f reads the new
    // value through readGeneration(). Any exception rolls everything back and
    // is rethrown; nothing of the write stays.
    template <class F>
    auto write(F &&f) -> std::invoke_result_t<F, SQLite::Database &>;

    // Creates every table and index of the current schema, empty, with our
    // application id and version, inside the caller's transaction.
    static void createTables(SQLite::Database &db);

    // How the database's tables and indexes differ from `version`'s own
    // (its version number then disagrees with them): a column missing is as
    // much damage as tables of another version, since the queries of that
    // version would fail on it. Nothing when they are exactly `version`'s.
    static std::optional<TablesMismatch> tablesOtherThanVersion(SQLite::Database &db, qint64 version);

    // Readers usable inside read() or write().
    static qint64 readGeneration(SQLite::Database &db);
    static Household readHousehold(SQLite::Database &db);
    static StoredRecords readRecords(SQLite::Database &db);

    // The records of the file at `path`, read in one read transaction on a
    // connection of its own, closed after: for the first state reply, built
    // while the file is still being checked and used only once it passed.
    // Throws when the file cannot be read as records of this schema.
    // `fileAlone` as for inspect().
    static StoredRecords readRecordsFile(const QString &path, bool fileAlone = false);

    // Hands back the writer connection's page cache (up to 32 MB after a
    // large statement) unless a write is running; the next write fills it
    // again as far as it needs.
    void releaseCacheMemory();

    // Copies the committed pages of the write-ahead log into the database
    // without waiting for readers, before a large write: should that write
    // fail on a full disk, emptying the log afterwards then needs no room.
    void foldLogBack();

    // Folds the write-ahead log back into the database (clean stop) once the
    // running write, if any, has ended; false when none ended within
    // `wait` (the log then stays and is replayed on the next open).
    bool checkpoint(std::chrono::milliseconds wait);
    // The same, waiting as long as the running write takes.
    void checkpoint();

private:
    class ReaderLease;
    std::unique_ptr<SQLite::Database> takeReader();
    void returnReader(std::unique_ptr<SQLite::Database> db);
    void beginWrite();
    void commitWrite();
    void rollbackWrite() noexcept;
    void shrinkLogAfterFailedWrite() noexcept;
    static int logWritten(void *storage, sqlite3 *, const char *, int frames);
    void foldLogBackWhenAsked();

    QString m_path;
    std::unique_ptr<SQLite::Database> m_writer;
    std::timed_mutex m_writeMutex;
    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<SQLite::Database>> m_readers;
    std::atomic<qint64> m_generation{0};
    qint64 m_pendingGeneration = 0;
    // A large write's pages are folded back into the database after it is
    // acknowledged, not inside its COMMIT (see logWritten).
    std::mutex m_foldMutex;
    std::condition_variable m_foldWanted;
    bool m_foldAsked = false;
    bool m_stopping = false;
    std::thread m_folder;
};

template <class F>
auto Storage::read(F &&f) -> std::invoke_result_t<F, SQLite::Database &>
{
    std::unique_ptr<SQLite::Database> db = takeReader();
    struct Lease {
        Storage &storage;
        std::unique_ptr<SQLite::Database> &db;
        ~Lease()
        {
            try {
                db->exec("COMMIT");
            } catch (...) {
                // A failed end of a read leaves the connection unusable: drop it.
                db.reset();
            }
            if (db)
                storage.returnReader(std::move(db));
        }
    } lease{*this, db};
    db->exec("BEGIN");
    return std::forward<F>(f)(*db);
}

template <class F>
auto Storage::write(F &&f) -> std::invoke_result_t<F, SQLite::Database &>
{
    using Result = std::invoke_result_t<F, SQLite::Database &>;
    std::lock_guard lock(m_writeMutex);
    beginWrite();
    try {
        if constexpr (std::is_void_v<Result>) {
            std::forward<F>(f)(*m_writer);
            commitWrite();
        } else {
            Result result = std::forward<F>(f)(*m_writer);
            commitWrite();
            return result;
        }
    } catch (...) {
        rollbackWrite();
        shrinkLogAfterFailedWrite();
        throw;
    }
}
