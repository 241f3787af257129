#pragma once

// "tallowmere-engine restore --data FOLDER --from BACKUP": puts a backup back
// in place of a damaged, emptied or missing records file. The backup is
// copied into the data folder and checked there (checksum when one is
// beside it, and the outcome says when none is; integrity, our application
// id, not a newer schema); the file it
// replaces is kept aside under a name never used before, never deleted,
// with its journal files under the same name; the copy is renamed into
// place, so the records file is either the old one or the whole backup. The
// restored file issues no id the file it replaces already issued. Refused
// while an engine holds the data folder.

#include <QString>
#include <QStringList>

#include <optional>

struct RestoreOutcome {
    int exitCode = 0;
    // What the user is told, one line each.
    QStringList lines;
};

struct InterruptedRestore {
    // A checked copy of an interrupted restore was waiting.
    bool found = false;
    // Why it could not be put in place while the folder has no records file
    // (for the log); the copy then stays and the start is refused.
    std::optional<QString> problem;
    // Why it could not be put in place while the records file was still
    // there (for the log); the copy is dropped and the records stay in use.
    std::optional<QString> abandoned;
    // The name the replaced records file is kept under, when there was one.
    QString keptName;
};

// With the data folder locked: a restore stopped after its copy passed its
// check is finished with that copy (checked again), whether or not it had
// already moved the records file aside: the file it replaces is kept aside
// with its journal files, never a new household, and no id is issued twice.
InterruptedRestore finishInterruptedRestore(const QString &dataDir);

struct IndexRebuild {
    // Why the records could not be rebuilt (for the log); nothing when they
    // were. The records file is then as it was.
    std::optional<QString> problem;
    // The name the damaged records file is kept under.
    QString keptName;
};

// With the data folder locked, for a records file whose damage lies in
// indexes alone: rebuilds it from its tables into a checked copy and puts
// that in place as a restore does, the damaged file kept aside with its
// journal files under "records.sqlite3.damaged-<stamp>". The tables are read
// from `readFrom` as rebuildFromTables() reads its source: the records file
// alone, or a private copy of it with its journal.
IndexRebuild rebuildDamagedIndexes(const QString &dataDir, const QString &stamp, const QString &readFrom,
                                   bool fileAlone);

// The suffix of a free name "records.sqlite3.damaged-<suffix>" for a file
// kept aside: `stamp`, numbered "-2", "-3"… while that name, one of its
// journal names or the matching ready copy of a restore exists, so a kept
// file is never overwritten.
QString freeKeptSuffix(const QString &dataDir, const QString &stamp);

RestoreOutcome restoreBackup(const QString &dataDir, const QString &backupPath, const QString &stamp);

// argv after "restore"; prints the outcome's lines and returns its code.
int runRestoreCommand(int argc, char **argv);
