#pragma once

// The data directory: private to its owner, locked by one engine at a time.

#include <QString>

#include <optional>

struct SetupError {
    int exitCode;
    QString message;
};

// Creates the directory 0700 when missing (parents as needed), refuses one
// owned by someone else, and removes group and other bits; a stricter mode
// is kept.
std::optional<SetupError> preparePrivateDirectory(const QString &path);

// The same for a folder inside the data folder, which must be a real folder:
// a link there is refused, never followed (nor its target's mode changed),
// since backups are written and pruned in it.
std::optional<SetupError> preparePrivateSubfolder(const QString &path);

// Refuses (exit code recordsMissing) when the records file is missing or empty
// but the folder holds backups, bill documents (neither through a link), a
// records file kept aside earlier (by a restore, a rebuild or beside a
// damaged journal), a restore's copy, or the records file's write-ahead
// journal holding changes: the household is not silently replaced by a new
// one; the user restores a backup instead. The log line says which of them
// the folder holds.
std::optional<SetupError> refuseReplacingHousehold(const QString &dataDir);

// Refuses (exit code badConfiguration, the log line naming the file and what
// it is) a journal of the records ("records.sqlite3-wal") or its index
// ("-shm") that is not a regular file: a link, a named pipe, a folder or a
// device. SQLite would read the journal through it, or find nothing there,
// and every save would fail. Nothing is changed.
std::optional<SetupError> refuseIrregularJournalFiles(const QString &dataDir);

// Refuses (exit code dataReadOnly, the log line naming the file) a records
// file or journal that this user cannot write: not theirs, without its
// owner's write permission (which the superuser would pass over), or on a
// read-only mount. Every save would fail otherwise.
std::optional<SetupError> refuseUnwritableRecords(const QString &dataDir);

// Takes the exclusive lock on <data>/engine.lock for the life of the process
// (the descriptor is kept open on purpose). Exit code 3 when another engine
// holds it.
std::optional<SetupError> lockDataDirectory(const QString &dataDir);

// A log over 5 MB is renamed native-launcher.log.1 at start, so the next
// launch opens a fresh one; the file is never truncated under a writer.
// Standard output, when it is a regular file of ours, is made 0600.
void rollLog(const QString &dataDir);
