#pragma once

// Copies and checks of a records database file, for backups. The live
// database is only ever read here.

#include <QString>

#include <optional>
#include <vector>

// A consistent copy of the database at `source` into the new file `target`
// (which must not exist), taken from one read transaction while writes go on.
// Throws on failure.
void copyDatabase(const QString &source, const QString &target);

// Why the database file at `path` is not a sound records file of this engine
// or an older one, or nothing when it is: header, integrity_check,
// foreign_key_check, application_id, user_version. Opens it read-only.
std::optional<QString> databaseFileProblem(const QString &path);

// Rebuilds the records file `source`, whose damage lies in indexes alone,
// into the new file `target`: the current schema, created empty, takes every
// row of every table (read from the tables themselves, never through an
// index) and the id sequences, so the indexes are built afresh. `source` is
// only read, and nothing beside it is written: with `sourceAlone` its
// write-ahead journal is left unread, else `source` is a private copy whose
// journal is replayed there. Throws when a table cannot be read whole, or
// when `source` is not of the current schema with exactly our tables and
// indexes.
void rebuildFromTables(const QString &source, const QString &target, bool sourceAlone);

// Whether the database file at `path` fails PRAGMA quick_check (or cannot be
// read for damage). Opens it read-only.
bool databaseFileDamaged(const QString &path);

// Raises the id sequences of the records file `target` (a private copy
// about to replace `previous`) to at least the highest id `previous` ever
// issued, table by table, so no id is issued twice across a restore of an
// older copy. A `previous` that is missing or cannot be read raises nothing.
// Throws when `target` cannot be written.
void carryIdSequences(const QString &previous, const QString &target);

// user_version of the database file at `path` (0 when unreadable).
qint64 databaseUserVersion(const QString &path);

struct StatementFile {
    QString fileHash;
    QString originalPath;
};

// The statements of the database file at `path` that name an original file.
std::vector<StatementFile> statementFiles(const QString &path);

// Copies taken before a migration, in the backups folder:
// "pre-migration-v<N>-<stamp>.sqlite3" ("-2", "-3"… on a clash). Each is
// written under a temporary name first and gets its own only once checked.

// A new temporary name for a copy before a migration.
QString preMigrationTemporaryName();

// Checks the finished copy `temporary` (a sound records file of version
// `fromVersion`), syncs it and gives it its own name, never over another
// file; returns that name. Throws StorageOpenError when it fails.
QString placePreMigrationCopy(const QString &temporary, const QString &backupsDir, int fromVersion,
                              const QString &stamp);

// Removes what a copy before a migration leaves when it is stopped part-way:
// its temporary file and journal, and (from engines that wrote the copy
// under its own name) a copy with a rollback journal beside it or shorter
// than a database header, with that journal. Regular files only. Returns
// the names removed.
QStringList sweepPartialPreMigrationCopies(const QString &backupsDir);

// Keeps the newest `kept` sound copies by the time in their names (file
// times change when folders are copied about) and removes older sound ones;
// a copy that fails its check neither counts nor is removed. Returns the
// names removed.
QStringList prunePreMigrationCopies(const QString &backupsDir, int kept);
