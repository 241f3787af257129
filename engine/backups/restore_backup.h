#pragma once

// "tallowmere-engine restore --data FOLDER --from BACKUP": puts a backup back
// in place of a damaged, emptied or missing records file. The backup is
// copied into the data folder and checked there (checksum when one is
// beside it, integrity, our application id, not a newer schema); the file it
// replaces is kept aside, never deleted; the copy is renamed into place, so
// the records file is either the old one or the whole backup. Refused while
// an engine holds the data folder.

#include <QString>
#include <QStringList>

struct RestoreOutcome {
    int exitCode = 0;
    // What the user is told, one line each.
    QStringList lines;
};

RestoreOutcome restoreBackup(const QString &dataDir, const QString &backupPath, const QString &stamp);

// argv after "restore"; prints the outcome's lines and returns its code.
int runRestoreCommand(int argc, char **argv);
