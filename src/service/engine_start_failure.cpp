/*
 * Picks the user's message from an exit code and the last line of the engine's log. The code
 * selects the case; where one code covers several causes, fixed words in the line tell them apart,
 * so the engine's log wording is part of the contract: if it changes, the broader message for that
 * code appears instead. Cases that a backup can mend end with the restore advice, which looks
 * through the backups folder anew at each call. The code only reads the log and lists that folder;
 * it changes no file.
 */
#include "engine_start_failure.h"

#include "platform_words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Enough of the log's end to hold its last lines.
constexpr qint64 logTailBytes = 8 * 1024;

// For paths shown to the user or put in the command; file access here uses the unconverted path.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString engineLogCause(const QString &line)
{
    // "<time> tallowmere-engine: <message>": the message alone.
    const qsizetype at = line.indexOf(QStringLiteral("tallowmere-engine: "));
    // 19 is the length of the "tallowmere-engine: " marker, so "<time> tallowmere-engine: bad
    // port" becomes "bad port". A line without the marker is kept whole.
    return at < 0 ? line.trimmed() : line.mid(at + 19).trimmed();
}

} // namespace

std::optional<QString> newestLocalBackup(const QString &dataDirectory)
{
    // Group 1 is the UTC-style stamp, group 2 the optional clash number:
    // "records-20240102T030405Z-2.sqlite3" gives "20240102T030405Z" and "2". Anchored at both
    // ends, so names with anything added are passed over.
    static const QRegularExpression pattern(QStringLiteral("^records-(\\d{8}T\\d{6}Z)(?:-(\\d+))?\\.sqlite3$"));
    const QString folder = dataDirectory + QStringLiteral("/backups");
    std::optional<QString> newest;
    QString newestKey;
    // A missing folder lists as empty, which ends in an absent result. Symbolic links are left
    // out.
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = pattern.match(info.fileName());
        if (!match.hasMatch())
            continue;
        // The stamp, then the clash number, both compared as fixed-width text.
        const QString key = match.captured(1) + match.captured(2).rightJustified(10, QLatin1Char('0'));
        // Fixed width makes text order match time order. With equal stamps, no clash number pads
        // to ten zeros, "2" to 0000000002 and "10" to 0000000010, so 10 beats 2, which unpadded
        // text would reverse.
        if (!newest || key > newestKey) {
            newest = info.absoluteFilePath();
            newestKey = key;
        }
    }
    return newest;
}

QString restoreAdvice(const EngineSetting &setting, bool engineRunning)
{
    // Ends with a space after --from, because the texts below put the quoted file straight after
    // it. Both paths are quoted so that folders with spaces stay one argument.
    const QString command = QStringLiteral("\"%1\" restore --data \"%2\" --from ")
                                .arg(native(setting.engineExecutable), native(setting.dataDirectory));
    // The restore refuses while an engine holds the data folder.
    const QString steps = engineRunning
        ? QStringLiteral("quit Tallowmere, run this in a terminal, then open Tallowmere again")
        : QStringLiteral("run this in a terminal, then choose View \u2192 Reload");
    if (const std::optional<QString> backup = newestLocalBackup(setting.dataDirectory)) {
        // One arg call with all three values substitutes in a single pass, so a "%2" inside a
        // folder name is not taken for a marker. Chained calls would scan the inserted paths
        // again.
        return QStringLiteral("Your newest local backup is %1. To put it back, %2: %3\"%1\". The file it "
                              "replaces is kept beside it.")
            .arg(native(*backup), steps, command);
    }
    return QStringLiteral("There is no local backup in %1. If you exported a complete backup, take "
                          "records/records.sqlite3 out of it; to put it back, %2: %3\"<that file>\".")
        .arg(native(setting.dataDirectory + QStringLiteral("/backups")), steps, command);
}

QString damagedRecordsMessage(const EngineSetting &setting, bool engineRunning)
{
    // The arg call binds to the literal before the advice is appended, so the paths in the advice
    // are never searched for markers.
    return QStringLiteral("Your records file %1 is damaged and cannot be read. Nothing was changed. ")
               .arg(native(setting.dataDirectory + QStringLiteral("/records.sqlite3")))
        + restoreAdvice(setting, engineRunning);
}

namespace {

// A journal the engine kept aside and would not replay this once: `what`
// happened to it, and how the user goes on without it.
QString journalKeptAsideMessage(const EngineSetting &setting, const QString &what, const QString &without)
{
    // `what` must contain %1 for the records path, while `without` is put into the last sentence
    // as it stands. The advice is asked for with no engine running, since this engine has already
    // exited.
    return what.arg(native(setting.dataDirectory + QStringLiteral("/records.sqlite3")))
        + QStringLiteral(" Nothing was changed, and a copy of the journal and the records was kept beside them. ")
        + restoreAdvice(setting, false)
        + QStringLiteral(" To go on with your records as they are, without %1, choose View \u2192 Reload.").arg(without);
}

} // namespace

QString damagedJournalMessage(const EngineSetting &setting)
{
    return journalKeptAsideMessage(setting,
                                   QStringLiteral("The journal of recent changes beside your records file %1 is "
                                                  "damaged, so your most recent changes may be missing."),
                                   QStringLiteral("those changes"));
}

QString foreignJournalMessage(const EngineSetting &setting)
{
    return journalKeptAsideMessage(setting,
                                   QStringLiteral("The journal of recent changes beside your records file %1 belongs "
                                                  "to another records file (it was probably copied in with other "
                                                  "files), so Tallowmere did not fold it into yours, and your most "
                                                  "recent changes may be missing."),
                                   QStringLiteral("that journal"));
}

QString leftoverJournalMessage(const EngineSetting &setting)
{
    const QString records = native(setting.dataDirectory + QStringLiteral("/records.sqlite3"));
    // A single arg call fills each %1, including the one that "-wal" is joined to, which names the
    // journal.
    return QStringLiteral("Your records file %1 is missing or empty, but the journal of its most recent changes "
                          "(%1-wal) is still beside it, so Tallowmere did not start a new, empty household, and the "
                          "journal was kept as it is. If you moved or renamed the records file, put it back as %1 "
                          "and choose View \u2192 Reload. Otherwise put a backup back; the journal is then kept aside. ")
               .arg(records)
        + restoreAdvice(setting, false);
}

QString engineStartFailureMessage(int exitCode, const QString &lastLine, const EngineSetting &setting)
{
    const QString folder = native(setting.dataDirectory);
    switch (exitCode) {
    case EngineExitCode::configuration: {
        // This is the one case that shows the engine's own words. With no log line the cause is
        // empty, and the general message at the end is used.
        const QString cause = engineLogCause(lastLine);
        if (!cause.isEmpty())
            return QStringLiteral("Your local records service could not start: %1").arg(cause);
        break;
    }
    case EngineExitCode::portOrLockTaken:
        // One code stands for two causes. A line that does not mention a port, an empty one
        // included, is reported as the data folder being in use.
        if (lastLine.contains(QStringLiteral("port"))) {
            return QStringLiteral("Another program is using port %1, which your local records service needs. "
                                  "Close that program, then choose View \u2192 Reload.")
                .arg(setting.port);
        }
        return QStringLiteral("Another copy of Tallowmere is already using your data folder %1. Close it, then "
                              "choose View \u2192 Reload.")
            .arg(folder);
    case EngineExitCode::newerRecords:
        return QStringLiteral("Your records in %1 were saved by a newer version of Tallowmere, so this version "
                              "cannot open them. Nothing was changed. Open them with that newer version.")
            .arg(folder);
    case EngineExitCode::recordsMissing:
        // The engine names a journal left without its records file.
        if (lastLine.contains(QStringLiteral("records.sqlite3-wal")))
            return leftoverJournalMessage(setting);
        // Reached when the line names no leftover journal, so only the records file itself is at
        // issue.
        return QStringLiteral("Your records file %1 is missing or empty, but this data folder holds earlier "
                              "records, so Tallowmere did not start a new, empty household over them. ")
                   .arg(native(setting.dataDirectory + QStringLiteral("/records.sqlite3")))
            + restoreAdvice(setting, false);
    case EngineExitCode::recordsDamaged:
        // The engine names a damaged journal in its log line: the records
        // themselves open, but their latest saves may not be in them.
        if (lastLine.contains(QStringLiteral("write-ahead journal")) && lastLine.contains(QStringLiteral("does not belong")))
            return foreignJournalMessage(setting);
        // Must come after the "does not belong" test: both lines speak of the write-ahead journal,
        // and in the other order a foreign journal would be reported as a damaged one.
        if (lastLine.contains(QStringLiteral("write-ahead journal")))
            return damagedJournalMessage(setting);
        return damagedRecordsMessage(setting, false);
    case EngineExitCode::diskFull:
        return QStringLiteral("Your local records service could not start because the disk holding %1 is full. "
                              "Free some space, then choose View \u2192 Reload.")
            .arg(folder);
    case EngineExitCode::dataReadOnly:
        // The engine names a records file it cannot write.
        for (const char *name : {"records.sqlite3-wal", "records.sqlite3"}) {
            // The name is matched together with the words after it, so "records.sqlite3" does not
            // match a line about "records.sqlite3-wal", and the message names the right file.
            if (lastLine.contains(QLatin1String(name) + QStringLiteral(" in the data folder cannot be written"))) {
                return QStringLiteral("Your local records service could not start because your records file %1 "
                                      "cannot be written to, so no change could be saved. Nothing was changed. Make "
                                      "sure your user owns it and can write to it, then choose View \u2192 Reload.")
                    .arg(native(setting.dataDirectory + QLatin1Char('/') + QLatin1String(name)));
            }
        }
        // Neither file was named, so the folder as a whole is reported.
        return QStringLiteral("Your local records service could not start because your data folder %1 cannot "
                              "be written to. Make sure your user can write to it, then choose View \u2192 Reload.")
            .arg(folder);
    default:
        break;
    }
    // Reached for codes not listed above and for a configuration failure without a cause.
    return engineCouldNotRestartMessage();
}

QString lastLogLine(const QString &logPath)
{
    QFile log(logPath);
    // An unreadable log gives an empty line, which the message function accepts; it then falls
    // back to its broader texts.
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    const qint64 size = log.size();
    // A 10000-byte log is read from byte 1808, while one shorter than the tail is read from 0,
    // since qMax stops a negative offset.
    log.seek(qMax<qint64>(0, size - logTailBytes));
    // The tail may start in the middle of a line or a UTF-8 character. That spoils only the first
    // piece, which matters only if the last line is itself longer than the tail.
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}
