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
        // a frame cut short, a frame that fails its checksum, its commit
        // frame included, with no completed save after it): SQLite leaves it
        // out, and nothing acknowledged is lost.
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
    // The last frame the log's index records as committed, when the index
    // beside it is one made for this very log (see readWriteAheadLog).
    std::optional<qint64> indexedCommit;
};

// Reads the log at `walPath`. A frame cut short or failing its checksum is
// a torn last write unless a save completed after it: a commit frame of
// this log from which a later frame's checksum chains on, written only once
// that save had returned. A kill inside a save leaves bad frames of that
// save alone, and may leave its commit frame holding after them (SQLite
// rewrites the checksums of a large save after writing its commit frame),
// so nothing short of a later save proves that a bad frame was once whole. `indexPath`, when given, is its shared
// index ("-shm"): SQLite records a commit there only after the commit's
// frames are written and synced, and before the commit returns, so every
// acknowledged save lies at or before the last commit it records. With an
// index whose two header copies agree, whose checksum holds and whose salts
// and page size are the log's, a log whose replayed commits stop short of
// that frame is damaged (acknowledged saves are missing). An index that is
// missing, cut short, not yet written or made for another log proves
// nothing: every start truncates the index and builds it again, so a kill
// during one leaves none that can be read.
WriteAheadLogReading readWriteAheadLog(const QString &walPath, const QString &indexPath = QString());

// Why the committed frames of `reading` (the log at `walPath`) cannot follow
// the records file at `recordsPath`, or nothing when they can: SQLite replays
// any log of the same page size whose own checksums hold, a log copied in
// beside another records file included. Only what no crash, kill or
// checkpoint of the household's own engine can bring about counts: another
// page size, or a copy of the `meta` page naming another household (its
// `household_id`, or, where either side has none yet, its `created_at`)
// than the file does. A log with no copy of `meta`, a copy that cannot be
// read as it, or records that name no household prove nothing: the log is
// replayed, as SQLite would.
std::optional<QString> writeAheadLogForeignTo(const QString &recordsPath, const QString &walPath,
                                             const WriteAheadLogReading &reading);
