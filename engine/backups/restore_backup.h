#pragma once

// "tallowmere-engine restore --data FOLDER --from BACKUP": puts a backup back
// in place of a damaged, emptied or missing records file. The backup is
// copied into the data folder and checked there (checksum when one is
// beside it, integrity, our application id, not a newer schema); the file it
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
    // Why it could not be put in place (for the log); the copy then stays.
    std::optional<QString> problem;
    // The name the replaced records file is kept under, when there was one.
    QString keptName;
};

// With the data folder locked: a restore stopped after it moved the records
// file aside and before its checked copy was in place is finished with that
// copy (re-checked), never a new household. A copy left while the records
// file is still in place was never used and is removed.
InterruptedRestore finishInterruptedRestore(const QString &dataDir);

RestoreOutcome restoreBackup(const QString &dataDir, const QString &backupPath, const QString &stamp);

// argv after "restore"; prints the outcome's lines and returns its code.
int runRestoreCommand(int argc, char **argv);
