#pragma once

// Reads a records file's write-ahead log the way SQLite replays it, to tell
// beforehand what the replay will make of it: SQLite stops at the first frame
// whose salts or cumulative checksum do not match, resets the log at the next
// write, and says nothing.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct WriteAheadLogReading {
    enum class State {
        // No frame at all: missing, empty, or a header alone.
        empty,
        // Every frame written since the log was last restarted replays.
        sound,
        // Every committed frame replays; after the last commit lies the trace
        // of a save that never completed (frames without their commit frame,
        // a frame cut short, frames that fail their checksum with no commit
        // after them): SQLite leaves it out, and nothing acknowledged is lost.
        torn,
        // Replaying it would drop a save that may have been acknowledged.
        damaged,
    };
    State state = State::empty;
    // Why it is torn or damaged, for the log.
    QString detail;
    // Bytes beyond the header: something of a save was written to it.
    bool holdsFrames = false;
    qint64 pageSize = 0;
    // The frames SQLite replays, in order, up to the last commit: the page
    // each holds and where that page's bytes start in the file.
    struct Frame {
        std::uint32_t page = 0;
        qint64 offset = 0;
    };
    std::vector<Frame> committed;
};

WriteAheadLogReading readWriteAheadLog(const QString &walPath);

// Why the committed frames of `reading` (the log at `walPath`) cannot follow
// the records file at `recordsPath`, or nothing when they can: SQLite replays
// any log of the same page size whose own checksums hold, a log copied in
// beside another records file included. Checked: the page size; the first
// page's change counter, which every write of that page raises, so the
// file's page is older than the log's first or is one of the log's; and the
// records' own identity, which every save of ours writes: the time the
// records were created, and a generation the file's lies within.
std::optional<QString> writeAheadLogForeignTo(const QString &recordsPath, const QString &walPath,
                                             const WriteAheadLogReading &reading);
