#pragma once

// Why the records engine did not start, in the user's words. The engine ends
// with a code that names the cause and logs one line saying it; the Store
// reads both once the process it launched has exited, and tells the user the
// cause and what helps, instead of a bare "try reopening".

#include <QString>

#include <optional>

// The engine's exit codes that name a cause.
namespace EngineExitCode {
inline constexpr int configuration = 2;
inline constexpr int portOrLockTaken = 3;
inline constexpr int newerRecords = 4;
inline constexpr int recordsMissing = 5;
inline constexpr int recordsDamaged = 6;
inline constexpr int diskFull = 7;
inline constexpr int dataReadOnly = 8;
} // namespace EngineExitCode

// Where the user's records and the engine are, for the advice texts.
struct EngineSetting {
    QString dataDirectory;
    QString engineExecutable;
    qint64 port = 0;
};

// The newest local backup in <data>/backups (by the stamp in its name), as a
// full path; absent when there is none.
std::optional<QString> newestLocalBackup(const QString &dataDirectory);

// How to put a backup back: the restore command with the newest backup, or,
// without one, with the records file taken out of a complete backup.
// `engineRunning`: an engine still holds the folder, so Tallowmere is quit
// first.
QString restoreAdvice(const EngineSetting &setting, bool engineRunning);

// The message for an engine that exited with `exitCode` before answering;
// `lastLogLine` is the last line it wrote to its log (may be empty).
QString engineStartFailureMessage(int exitCode, const QString &lastLogLine, const EngineSetting &setting);

// The records file is damaged: said by an engine that would not start, or by
// a running one about a request.
QString damagedRecordsMessage(const EngineSetting &setting, bool engineRunning);

// The records file's write-ahead journal was damaged: the engine kept it
// aside and would not start this once; its latest saves may be missing.
QString damagedJournalMessage(const EngineSetting &setting);

// The journal beside the records file belongs to another records file: the
// engine kept it aside, did not fold it in, and would not start this once.
QString foreignJournalMessage(const EngineSetting &setting);

// The records file is missing or empty, and its journal is still beside it.
QString leftoverJournalMessage(const EngineSetting &setting);

// The last non-empty line of the log file, read from its end only.
QString lastLogLine(const QString &logPath);
