#pragma once

// A records file's write-ahead log that SQLite would not replay whole, found
// before the records are opened: SQLite would drop the saves in and after
// the damaged frame without a word and reset the log at the next write, so
// nothing would be left to recover them from.

#include <QString>

#include <optional>

// With the data folder locked, before the records are opened. A damaged log
// met for the first time is kept aside byte for byte as
// "records.sqlite3.damaged-<stamp>-wal" beside a copy of the records file it
// belongs to (the pair a recovery needs), nothing in place is changed, and
// the start is refused with the records-damaged exit code, the log naming
// the newest backup, so the user hears that recent changes may be missing
// and can choose between that backup and the records as they are. A start
// that finds the same log already kept aside goes on with what SQLite can
// replay of it and empties it (logged), so frames of it left behind are
// never mistaken for new damage. Returns the exit code of a refusal, or
// nothing to go on.
std::optional<int> keepDamagedJournalAside(const QString &dataDir, const QString &stamp);
