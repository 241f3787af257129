// What the user is told when the engine ended before answering: the cause
// its exit code and last log line name, in plain words.

#include "engine_start_failure.h"
#include "platform_words.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One way the engine can end and what the user should then read. In begins and mentions, %1 stands
// for the data folder, whose path is known only once the test has made its temporary one.
struct StartFailureCase {
    const char *name;
    // Codes 3, 5, 6 and 8 each appear in more than one case with different expected texts, so the
    // code alone does not settle the message. With code 3, for example, the log line decides
    // between a data folder in use and a port in use.
    int exitCode;
    // Where given, this is the whole line with its time stamp and program name. The
    // "configuration" case expects the message to repeat just the sentence after the program name.
    const char *logLine;
    const char *begins;   // the message starts so
    const char *mentions; // and says this somewhere
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as StartFailureCase. Without it a failing case would be printed as raw bytes instead
// of by its name.
void PrintTo(const StartFailureCase &row, std::ostream *out) { *out << row.name; }

class StartFailure : public testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailure, NamesTheCause)
{
    // The folder is new and empty for each case, which is why the expected texts can say there is
    // no local backup in %1/backups. It must outlive the checks, since they read its path again.
    QTemporaryDir dir;
    // The engine path and the folder come back in the expected restore command, so changing either
    // here means changing the case texts too.
    const EngineSetting setting{dir.path(), QStringLiteral("/opt/tallowmere/tallowmere-engine"), 8879};
    const QString message =
        engineStartFailureMessage(GetParam().exitCode, QString::fromUtf8(GetParam().logLine), setting);
    // Uses replace() and not arg(), because many of the texts have no %1 and arg() would warn
    // about a missing place marker. A text with several markers gets the folder in each. The
    // lambda returns a copy, so nothing refers to the temporary string it was built from.
    const auto expected = [&dir](const char *text) { return QString::fromUtf8(text).replace("%1", dir.path()); };
    // The opening is checked by position because it has to name the cause first; the advice
    // checked below may stand anywhere in the message.
    EXPECT_TRUE(message.startsWith(expected(GetParam().begins))) << message.toStdString();
    EXPECT_TRUE(message.contains(expected(GetParam().mentions))) << message.toStdString();
}

// The last argument names each test after its case. GoogleTest needs these names to be unique and
// made of letters, digits or underscores, so a new case needs a name that keeps to this.
INSTANTIATE_TEST_SUITE_P(
    EngineStartFailure, StartFailure,
    testing::Values(
        StartFailureCase{"lockHeld", 3, "2026-12-01T10:00:00Z tallowmere-engine: Another records engine is using this data folder.",
                         "Another copy of Tallowmere is already using your data folder %1.", "View \u2192 Reload"},
        StartFailureCase{"portTaken", 3, "2026-12-01T10:00:00Z tallowmere-engine: not started: port 8879 is in use",
                         "Another program is using port 8879", "Close that program"},
        StartFailureCase{"newerRecords", 4, "", "Your records in %1 were saved by a newer version", "Nothing was changed"},
        StartFailureCase{"recordsMissing", 5, "", "Your records file %1/records.sqlite3 is missing or empty",
                         "There is no local backup in %1/backups"},
        StartFailureCase{"recordsDamaged", 6, "", "Your records file %1/records.sqlite3 is damaged",
                         "\"/opt/tallowmere/tallowmere-engine\" restore --data \"%1\" --from"},
        StartFailureCase{"damagedJournal", 6,
                         "2026-12-01T10:00:00Z tallowmere-engine: not started: the write-ahead journal of "
                         "records.sqlite3 is damaged (frame 24 does not match its checksum), so recent changes may "
                         "be missing; nothing was changed",
                         "The journal of recent changes beside your records file %1/records.sqlite3 is damaged, so "
                         "your most recent changes may be missing.",
                         "There is no local backup in %1/backups. If you exported a complete backup, take "
                         "records/records.sqlite3 out of it; to put it back, run this in a terminal, then choose "
                         "View \u2192 Reload: \"/opt/tallowmere/tallowmere-engine\" restore --data \"%1\" --from "
                         "\"<that file>\". To go on with your records as they are, without those changes, choose "
                         "View \u2192 Reload."},
        StartFailureCase{"foreignJournal", 6,
                         "2026-12-01T10:00:00Z tallowmere-engine: not started: the write-ahead journal of "
                         "records.sqlite3 does not belong to it (its saves run from generation 4 to 9, and "
                         "records.sqlite3 is at generation 40), so it was not folded in, and recent changes may be "
                         "missing; nothing was changed",
                         "The journal of recent changes beside your records file %1/records.sqlite3 belongs to "
                         "another records file",
                         "To go on with your records as they are, without that journal, choose View \u2192 Reload."},
        StartFailureCase{"journalWithoutItsRecords", 5,
                         "2026-12-01T10:00:00Z tallowmere-engine: not started: records.sqlite3 is missing, but its "
                         "write-ahead journal records.sqlite3-wal is still beside it and may hold your latest saves",
                         "Your records file %1/records.sqlite3 is missing or empty, but the journal of its most recent "
                         "changes (%1/records.sqlite3-wal) is still beside it",
                         "put it back as %1/records.sqlite3 and choose View \u2192 Reload. Otherwise put a backup "
                         "back; the journal is then kept aside. There is no local backup in %1/backups"},
        StartFailureCase{"recordsFileReadOnly", 8,
                         "2026-12-01T10:00:00Z tallowmere-engine: not started: records.sqlite3 in the data folder "
                         "cannot be written: it is read-only (mode 0400); every save would fail",
                         "Your local records service could not start because your records file %1/records.sqlite3 "
                         "cannot be written to",
                         "Make sure your user owns it and can write to it"},
        StartFailureCase{"diskFull", 7, "", "Your local records service could not start because the disk holding %1 is full",
                         "Free some space"},
        StartFailureCase{"readOnly", 8, "", "Your local records service could not start because your data folder %1 cannot be written to",
                         "Make sure your user can write to it"},
        StartFailureCase{"configuration", 2, "2026-12-01T10:00:00Z tallowmere-engine: The data folder belongs to another user.",
                         "Your local records service could not start: The data folder belongs to another user.", ""},
        StartFailureCase{"crashed", -1, "", "Your local records service could not restart.", "Try reopening"}),
    [](const testing::TestParamInfo<StartFailureCase> &info) { return info.param.name; });

// The stamp is compared first, so 20260301T090000Z beats 20260228T235959Z. Among equal stamps the
// suffix counts as a number: 10 beats 2, although "-10" sorts before "-2" as text.
TEST(EngineStartFailure, NewestBackupIsTheLatestStampThenTheHighestClash)
{
    QTemporaryDir dir;
    // The folder has to exist before the files below can be opened for writing. It also makes the
    // next check cover a backups folder that is there but holds nothing.
    QDir(dir.path()).mkpath(QStringLiteral("backups"));
    EXPECT_FALSE(newestLocalBackup(dir.path()));
    // Not backups: other names, and the pre-migration copies.
    for (const char *name : {"records-20260301T090000Z.sqlite3", "records-20260301T090000Z-2.sqlite3",
                             "records-20260301T090000Z-10.sqlite3", "records-20260228T235959Z.sqlite3",
                             "records-20270101T000000Z.sqlite3.sha256", "pre-migration-v1-20280101T000000Z.sqlite3",
                             "notes.sqlite3"}) {
        // Opening for writing creates the file and nothing is put in it, so the choice can rest on
        // names alone. The .sha256 file of 2027 and the pre-migration copy of 2028 carry later
        // stamps than the expected answer and would win if names were matched loosely.
        QFile file(dir.filePath(QStringLiteral("backups/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(newestLocalBackup(dir.path()), dir.filePath(QStringLiteral("backups/records-20260301T090000Z-10.sqlite3")));
}

// Two blank-looking ends are covered: a log that finishes with an empty line, and a log that does
// not exist.
TEST(EngineStartFailure, LastLogLineIsTheLastNonEmptyOne)
{
    QTemporaryDir dir;
    QFile log(dir.filePath(QStringLiteral("native-launcher.log")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // The first line alone is 20,000 bytes, so the answer must also be right for a long log. The
    // two line feeds at the end leave an empty line last, which has to be passed over to reach the
    // wanted one.
    log.write(QByteArray(20'000, 'x') + "\nfirst line\nnot started: port 8879 is in use\n\n");
    // Closing writes out what QFile still buffers; lastLogLine opens the file by name and would
    // otherwise not be sure to see it.
    log.close();
    EXPECT_EQ(lastLogLine(log.fileName()), QStringLiteral("not started: port 8879 is in use"));
    // A file that cannot be found gives an empty string and not an error.
    EXPECT_EQ(lastLogLine(dir.filePath(QStringLiteral("missing.log"))), QString());
}

} // namespace
