#pragma once

// What the start makes of the records file's write-ahead journal, found
// before the records are opened. SQLite replays a journal up to its first
// bad frame and drops the rest without a word, and replays any journal
// whose own checksums hold, one copied in beside another records file
// included; either way it resets the journal at the next write, so nothing
// would be left to recover the saves from.

#include <QString>
#include <QStringList>

#include <optional>

struct JournalAtStart {
    // The exit code of a refusal (logged); nothing to go on.
    std::optional<int> refused;
    // The journal is replayed: the records are checked in a private copy of
    // the file and its journal, so nothing in place is written before the
    // start has decided to go on.
    bool replayed = false;
    // Met for the first time: the file and its journal are kept byte for
    // byte once the start goes on, before anything is written.
    bool keepBeforeWriting = false;
    // A journal that does not belong to the records, kept aside by an
    // earlier start: removed from beside them once the start goes on.
    bool dropOnceGoingOn = false;
    // A damaged journal kept aside by an earlier start: emptied once SQLite
    // has folded in what it replays of it, so frames of it left behind are
    // never mistaken for new damage.
    bool emptyOnceOpened = false;
    // The log line to write once the start goes on (a torn last write, or a
    // journal kept aside earlier); empty when there is none.
    QString goingOnNote;
};

// With the data folder locked, before the records are opened. A journal
// that would drop a save that may have been acknowledged (damaged), or that
// does not belong to the records file, met for the first time, is kept
// aside byte for byte as "records.sqlite3.damaged-<stamp>-wal" beside a copy
// of the records file, nothing in place is changed, and the start is refused
// with the records-damaged exit code (the disk-full one when there is no
// room for the copies), the log naming the newest backup, so the user hears
// that recent changes may be missing and can choose between that backup and
// the records as they are. The trace of a save that never completed (a
// torn last write) is not damage: the start goes on, with a log line.
JournalAtStart examineJournal(const QString &dataDir, const QString &stamp);

// A pair kept before a start, and the older copies the keeping removed.
struct KeptStartCopy {
    QString name;
    // The names of the files removed from backups/.
    QStringList removed;
};

// A private copy of the records file and its journal, in a folder of its own
// under backups/, for the check of a start whose journal is replayed: SQLite
// writes the journal's shared index even for a connection that only reads.
// Removed with the object unless kept.
class StartCopy {
public:
    StartCopy() = default;
    ~StartCopy();
    StartCopy(const StartCopy &) = delete;
    StartCopy &operator=(const StartCopy &) = delete;

    // Copies the pair; the exit code and the logged reason when it cannot.
    // Pairs kept before earlier starts give up their room first when the
    // disk has too little for the copy and its index: the engine's own
    // copies never stop a start.
    std::optional<int> make(const QString &dataDir);
    QString records() const { return m_folder + QStringLiteral("/records.sqlite3"); }
    // Removes the copy now (a refusal for want of room logs after it).
    void discard();
    // Keeps the pair as it was before the start as
    // "backups/before-start-<stamp>.sqlite3" with its "-wal", the newest two
    // such pairs by when they were made kept (this one always among them);
    // nothing when it could not be kept.
    std::optional<KeptStartCopy> keep(const QString &dataDir, const QString &stamp);

private:
    enum class Copying { made, folderRefused, copyRefused };
    Copying copyPair(const QString &dataDir, int &error);

    QString m_folder;
};

// Logs the refusal of a start whose check copy finds no room on the disk.
void logStartCopyWithoutRoom();

// Removes "backups/before-start-<stamp>.sqlite3-wal" (or "-shm") left
// without its records file, as a kill between the two renames of a pair
// leaves it: the records and journal in place were not yet changed then, so
// it holds nothing they do not. The names removed.
QStringList sweepOrphanStartJournals(const QString &backupsDir);
