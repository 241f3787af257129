#pragma once

// Reads a records file's write-ahead log the way SQLite replays it, to tell
// beforehand whether the replay would silently drop committed changes: SQLite
// stops at the first frame whose salts or cumulative checksum do not match,
// resets the log at the next write, and says nothing.

#include <QString>

#include <optional>

// Why replaying the write-ahead log at `walPath` would drop frames written
// since the log was last restarted (a garbled header with frames behind it,
// a frame whose checksum or salts do not match, a frame cut short), or
// nothing when every such frame replays: an empty or missing log, frames
// after the last commit that are whole (a write that never committed), and
// frames left over from before the log was restarted are all sound.
std::optional<QString> writeAheadLogDamage(const QString &walPath);
