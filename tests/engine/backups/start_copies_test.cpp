// The copies a start keeps of the records and journal it found: which two
// stay, what the log says of them, the room they give up for the check of a
// later start, a backups folder that cannot be written, and what a restore
// from such a copy says of its journal.

#include "engine_process.h"
#include "small_disk.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr int diskFullExit = 7;
constexpr int readOnlyExit = 8;
// The clock of every start here: copies kept in one second share its stamp.
constexpr const char *pinnedNow = "2026-03-01T09:00:00Z";
constexpr const char *pinnedStamp = "20260301T090000Z";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every file of a data folder but the log, by its path inside the folder.
std::map<QString, QByteArray> folderFiles(const QString &data)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() != "native-launcher.log")
            files[QDir(data).relativeFilePath(path)] = readAll(path);
    }
    return files;
}

bool holdsBill(const EngineProcess &engine, const QString &name)
{
    for (const QJsonValue &item : engine.state().json().value("items").toArray()) {
        if (item.toObject().value("name").toString() == name)
            return true;
    }
    return false;
}

// Saves the bill `name` and kills the engine: the save lives in the journal.
void saveThenKill(EngineProcess &engine, const QString &name)
{
    ASSERT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", name}}).status, 200);
    engine.kill();
    ASSERT_GT(QFileInfo(engine.dataDir() + "/records.sqlite3-wal").size(), 32);
}

// Saves `count` statement rows (a records file of some size).
void commitRows(const EngineProcess &engine, int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        rows.append(QJsonObject{{"account", 1},
                                {"date", QDate(2025, 1, 1).addDays(i % 365).toString(Qt::ISODate)},
                                {"description", QStringLiteral("CARD PAYMENT TO SHOP NUMBER %1 LONDON").arg(i)},
                                {"amount", -100 - i},
                                {"occurrence", 1},
                                {"file_hash", QString(64, QLatin1Char('c'))},
                                {"file_name", "statement.csv"},
                                {"original_path", "/home/sam/statement.csv"}});
    }
    ASSERT_EQ(engine.post("statement-commit", QJsonObject{{"rows", rows}}).status, 200);
}

// The pairs kept in backups/: their records files' names.
QSet<QString> keptPairs(const QString &data)
{
    const QStringList names =
        QDir(data + "/backups").entryList({"before-start-*.sqlite3"}, QDir::Files | QDir::Hidden);
    return QSet<QString>(names.begin(), names.end());
}

// Journals in backups/ whose records file is not beside them.
QStringList orphanJournals(const QString &data)
{
    QStringList orphans;
    for (const QString &name : QDir(data + "/backups").entryList({"before-start-*-wal"}, QDir::Files | QDir::Hidden)) {
        if (!QFileInfo::exists(data + "/backups/" + name.chopped(4)))
            orphans << name;
    }
    return orphans;
}

// What the start's log line says it kept, and the files it says it removed.
struct KeptLine {
    QString kept;
    QSet<QString> removed;
};

std::optional<KeptLine> lastKeptLine(const EngineProcess &engine)
{
    static const QRegularExpression line(
        QStringLiteral("were kept as they were before this start as backups/(before-start-\\S+\\.sqlite3) with its "
                       "-wal(?:; older copies removed: ([^\\n]*))?\\n"));
    std::optional<KeptLine> found;
    QRegularExpressionMatchIterator it = line.globalMatch(QString::fromUtf8(engine.log()));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        KeptLine kept{match.captured(1), {}};
        if (!match.captured(2).isEmpty()) {
            const QStringList removed = match.captured(2).split(", ");
            kept.removed = QSet<QString>(removed.begin(), removed.end());
        }
        found = kept;
    }
    return found;
}

// Every file of backups/ the log says was removed, in any of its lines.
QSet<QString> removedInTheLog(const EngineProcess &engine)
{
    QSet<QString> removed;
    static const QRegularExpression sweptLine(QStringLiteral("removed backups/(\\S+), "));
    QRegularExpressionMatchIterator it = sweptLine.globalMatch(QString::fromUtf8(engine.log()));
    while (it.hasNext())
        removed << it.next().captured(1);
    if (const std::optional<KeptLine> line = lastKeptLine(engine))
        removed.unite(line->removed);
    return removed;
}

// Sorted and joined, so a failure prints the names.
std::string names(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(", ").toStdString();
}

// A file made `age` seconds ago, as far as its time says.
void madeAgo(const QString &path, int age)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= age;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A copy kept before an earlier start, by its stamp: its records file and
// journal (or the journal alone, as a kill between the two renames leaves
// it), made `age` seconds ago.
struct PlantedCopy {
    const char *stamp;
    int age;
    bool journalAlone = false;
};

QString startCopyName(const char *stamp)
{
    return QStringLiteral("before-start-%1.sqlite3").arg(QLatin1String(stamp));
}

struct KeptCopiesCase {
    const char *name;
    std::vector<PlantedCopy> planted;
    // The planted pair kept beside the new one, if any.
    const char *stillKept;
    // The planted files removed.
    QStringList removed;
};

void PrintTo(const KeptCopiesCase &c, std::ostream *out)
{
    *out << c.name;
}

class KeptStartCopies : public ::testing::TestWithParam<KeptCopiesCase> {};

} // namespace

// A start after a kill keeps the records and journal it found, and the copy
// kept before it that was made last, whatever the names say; every other
// copy goes, a journal left alone included. Its log line names the copy it
// kept, which is there with the bytes the start found, and exactly the files
// it removed.
TEST_P(KeptStartCopies, AreTheNewestTwoByWhenTheyWereMade)
{
    const KeptCopiesCase &c = GetParam();
    EngineProcess engine;
    engine.setEnv("TALLOWMERE_TEST_NOW", QString::fromLatin1(pinnedNow));
    ASSERT_TRUE(engine.start());
    saveThenKill(engine, "Rent");
    const QString data = engine.dataDir();
    const QString backups = data + "/backups";
    for (const PlantedCopy &copy : c.planted) {
        const QString path = backups + "/" + startCopyName(copy.stamp);
        if (!copy.journalAlone) {
            ASSERT_TRUE(writeFile(path, "records kept at " + QByteArray(copy.stamp)));
            madeAgo(path, copy.age);
        }
        ASSERT_TRUE(writeFile(path + "-wal", "journal kept at " + QByteArray(copy.stamp)));
        madeAgo(path + "-wal", copy.age);
    }
    const QByteArray records = readAll(data + "/records.sqlite3");
    const QByteArray journal = readAll(data + "/records.sqlite3-wal");

    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_TRUE(holdsBill(engine, "Rent"));
    const std::optional<KeptLine> line = lastKeptLine(engine);
    ASSERT_TRUE(line) << engine.log().toStdString();
    // The copy named is there, as the start found the records.
    EXPECT_EQ(readAll(backups + "/" + line->kept), records);
    EXPECT_EQ(readAll(backups + "/" + line->kept + "-wal"), journal);
    QSet<QString> expected{line->kept};
    if (c.stillKept) {
        expected << startCopyName(c.stillKept);
        EXPECT_TRUE(QFileInfo::exists(backups + "/" + startCopyName(c.stillKept) + "-wal"));
    }
    EXPECT_EQ(names(keptPairs(data)), names(expected)) << engine.log().toStdString();
    EXPECT_TRUE(orphanJournals(data).isEmpty()) << orphanJournals(data).join(", ").toStdString();
    EXPECT_EQ(names(removedInTheLog(engine)), names(QSet<QString>(c.removed.begin(), c.removed.end())))
        << engine.log().toStdString();
    EXPECT_EQ(engine.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Backups, KeptStartCopies,
    ::testing::Values(
        // Starts in one second number their copies; once the first name was
        // freed, a new copy must not take it and be pruned as the oldest.
        KeptCopiesCase{"sameSecondAfterTheFirstNameWasFreed",
                       {{"20260301T090000Z-2", 20}, {"20260301T090000Z-3", 10}},
                       "20260301T090000Z-3",
                       {"before-start-20260301T090000Z-2.sqlite3", "before-start-20260301T090000Z-2.sqlite3-wal"}},
        // "-10" is the newer, though it sorts below "-9" as text.
        KeptCopiesCase{"tenBesideNine",
                       {{"20260301T090000Z-9", 20}, {"20260301T090000Z-10", 10}},
                       "20260301T090000Z-10",
                       {"before-start-20260301T090000Z-9.sqlite3", "before-start-20260301T090000Z-9.sqlite3-wal"}},
        // The clock now runs behind the stamps of the copies kept earlier.
        KeptCopiesCase{"clockBehindTheKeptStamps",
                       {{"20270101T000000Z", 20}, {"20270102T000000Z", 10}},
                       "20270102T000000Z",
                       {"before-start-20270101T000000Z.sqlite3", "before-start-20270101T000000Z.sqlite3-wal"}},
        // Made in the other order than their names say.
        KeptCopiesCase{"namesOutOfOrderOfMaking",
                       {{"20260225T000000Z", 20}, {"20260201T000000Z", 10}},
                       "20260201T000000Z",
                       {"before-start-20260225T000000Z.sqlite3", "before-start-20260225T000000Z.sqlite3-wal"}},
        // A kill between the two renames of an earlier start left its
        // journal without its records file.
        KeptCopiesCase{"journalLeftWithoutItsRecords",
                       {{"20260227T000000Z", 20, true}, {"20260228T000000Z", 10}},
                       "20260228T000000Z",
                       {"before-start-20260227T000000Z.sqlite3-wal"}},
        KeptCopiesCase{"noEarlierCopy", {}, nullptr, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Eleven starts after kills in one second: each keeps its own copy and the
// one before it, each holding the records and journal its start found.
TEST(KeptStartCopiesInOneSecond, AreTheLastTwoMadeWithTheRecordsTheirStartsFound)
{
    EngineProcess engine;
    engine.setEnv("TALLOWMERE_TEST_NOW", QString::fromLatin1(pinnedNow));
    ASSERT_TRUE(engine.start());
    saveThenKill(engine, "Bill 0");
    const QString backups = engine.dataDir() + "/backups";
    std::map<QString, QByteArray> made; // kept name -> records and journal found
    QString previous;
    for (int start = 1; start <= 11; ++start) {
        const QByteArray found = readAll(engine.dataDir() + "/records.sqlite3") + "|"
            + readAll(engine.dataDir() + "/records.sqlite3-wal");
        ASSERT_TRUE(engine.start()) << engine.log().toStdString();
        ASSERT_TRUE(holdsBill(engine, QStringLiteral("Bill %1").arg(start - 1)));
        const std::optional<KeptLine> line = lastKeptLine(engine);
        ASSERT_TRUE(line);
        ASSERT_FALSE(made.count(line->kept)) << "a name given twice: " << line->kept.toStdString();
        made[line->kept] = found;
        QSet<QString> expected{line->kept};
        if (!previous.isEmpty())
            expected << previous;
        EXPECT_EQ(names(keptPairs(engine.dataDir())), names(expected))
            << "start " << start << "\n" << engine.log().toStdString();
        for (const QString &name : expected) {
            EXPECT_EQ(readAll(backups + "/" + name) + "|" + readAll(backups + "/" + name + "-wal"), made[name])
                << name.toStdString();
        }
        previous = line->kept;
        saveThenKill(engine, QStringLiteral("Bill %1").arg(start));
        if (HasFailure())
            return;
    }
    // All in the second the clock was pinned to, numbered past "-10".
    EXPECT_TRUE(previous.startsWith(QStringLiteral("before-start-%1").arg(QLatin1String(pinnedStamp))))
        << previous.toStdString();
}

// A journal left alone by a start killed between the two renames of its
// copy is removed by the next start, even one with no journal to keep; a
// whole pair stays.
TEST(KeptStartCopiesInOneSecond, AJournalLeftWithoutItsRecordsIsSweptAtStart)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.stop(), 0);
    const QString backups = engine.dataDir() + "/backups";
    ASSERT_TRUE(writeFile(backups + "/before-start-20260227T000000Z.sqlite3-wal", "journal alone"));
    ASSERT_TRUE(writeFile(backups + "/before-start-20260228T000000Z.sqlite3", "records"));
    ASSERT_TRUE(writeFile(backups + "/before-start-20260228T000000Z.sqlite3-wal", "journal"));

    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(backups + "/before-start-20260227T000000Z.sqlite3-wal"));
    EXPECT_TRUE(engine.log().contains("removed backups/before-start-20260227T000000Z.sqlite3-wal"))
        << engine.log().toStdString();
    EXPECT_EQ(readAll(backups + "/before-start-20260228T000000Z.sqlite3"), "records");
    EXPECT_EQ(readAll(backups + "/before-start-20260228T000000Z.sqlite3-wal"), "journal");
    EXPECT_EQ(engine.stop(), 0);
}

// ---- Room for the check copy ------------------------------------------------

namespace {

// Fills the disk so that `left` bytes stay free, to the page.
void fillLeavingExactly(const SmallDisk &disk, qint64 left)
{
    disk.fillLeaving(left);
    QFile filler(disk.path() + "/filler-pages");
    filler.open(QIODevice::WriteOnly);
    const QByteArray page(4096, 'x');
    for (;;) {
        struct statvfs info;
        if (::statvfs(QFile::encodeName(disk.path()).constData(), &info) != 0)
            return;
        if (qint64(info.f_bavail) * qint64(info.f_frsize) - page.size() < left)
            return;
        if (filler.write(page) != page.size() || !filler.flush())
            return;
    }
}

qint64 pagesOf(qint64 bytes)
{
    return (bytes + 4095) / 4096 * 4096;
}

void freeTheDisk(const SmallDisk &disk)
{
    QFile::remove(disk.path() + "/filler");
    QFile::remove(disk.path() + "/filler-pages");
}

// `rows` statement rows; "Rent" saved and killed, kept as `kept` by the
// start after; then "Water" saved and killed.
void keepAPairThenKillAnotherSave(EngineProcess &engine, int rows, std::optional<KeptLine> &kept)
{
    ASSERT_TRUE(engine.start());
    commitRows(engine, rows);
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start());
    saveThenKill(engine, "Rent");
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    kept = lastKeptLine(engine);
    ASSERT_TRUE(kept);
    saveThenKill(engine, "Water");
}

// The start is refused for want of room for its check copy, saying so, with
// every file of the data folder as it was.
void expectRefusedForRoomWithNothingChanged(EngineProcess &engine)
{
    const std::map<QString, QByteArray> before = folderFiles(engine.dataDir());
    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), diskFullExit) << engine.log().toStdString();
    EXPECT_TRUE(engine.log().trimmed().split('\n').last().contains(
        "not started: the disk is full: the records and their write-ahead journal are checked in a copy"))
        << engine.log().toStdString();
    EXPECT_EQ(folderFiles(engine.dataDir()), before);
}

} // namespace

// A kept copy took the room the next check needs (free space 1.5 times the
// records and journal): it gives the room up, oldest first, and the start
// goes on with every save.
TEST(StartCopyRoom, OlderCopiesGiveUpTheirRoomForTheCheckCopy)
{
    SmallDisk disk("32m");
    if (!disk.mounted)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    EngineProcess engine(disk.path() + "/data");
    std::optional<KeptLine> first;
    ASSERT_NO_FATAL_FAILURE(keepAPairThenKillAnotherSave(engine, 8000, first));
    const QString records = engine.dataDir() + "/records.sqlite3";
    const qint64 size = QFileInfo(records).size() + QFileInfo(records + "-wal").size();
    ASSERT_GT(QFileInfo(engine.dataDir() + "/backups/" + first->kept).size(), size / 2);
    fillLeavingExactly(disk, size / 2);

    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_TRUE(holdsBill(engine, "Rent"));
    EXPECT_TRUE(holdsBill(engine, "Water"));
    EXPECT_TRUE(QString::fromUtf8(engine.log()).contains("removed copies kept before earlier starts (" + first->kept))
        << engine.log().toStdString();
    const std::optional<KeptLine> second = lastKeptLine(engine);
    ASSERT_TRUE(second);
    EXPECT_EQ(names(keptPairs(engine.dataDir())), second->kept.toStdString());
    EXPECT_EQ(engine.stop(), 0);
}

// Room for the copy of the records and journal, but not for the index SQLite
// writes beside the copy's journal as it reads it: the disk is full, said as
// such, and nothing is changed; with room again the start goes on.
TEST(StartCopyRoom, NoRoomForTheCopysIndexSaysTheDiskIsFull)
{
    SmallDisk disk("16m");
    if (!disk.mounted)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    EngineProcess engine(disk.path() + "/data");
    ASSERT_TRUE(engine.start());
    commitRows(engine, 2000);
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start());
    saveThenKill(engine, "Rent");
    const QString records = engine.dataDir() + "/records.sqlite3";
    const qint64 copy = pagesOf(QFileInfo(records).size()) + pagesOf(QFileInfo(records + "-wal").size());
    fillLeavingExactly(disk, copy + 16 * 1024);
    expectRefusedForRoomWithNothingChanged(engine);

    freeTheDisk(disk);
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_TRUE(holdsBill(engine, "Rent"));
    EXPECT_EQ(engine.stop(), 0);
}

// Too little room for the check copy even were every kept pair given up: the
// disk is full, said as such, and no pair is removed for a start that is
// refused all the same; with room again the start goes on with every save.
TEST(StartCopyRoom, NoPairIsGivenUpWhenEvenAllWouldNotMakeTheRoom)
{
    SmallDisk disk("16m");
    if (!disk.mounted)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    EngineProcess engine(disk.path() + "/data");
    std::optional<KeptLine> kept;
    ASSERT_NO_FATAL_FAILURE(keepAPairThenKillAnotherSave(engine, 2000, kept));
    ASSERT_EQ(names(keptPairs(engine.dataDir())), kept->kept.toStdString());
    // The pair holds the records as they were and a shorter journal: its
    // room and a page free fall short of the copy and its index.
    fillLeavingExactly(disk, 4096);
    expectRefusedForRoomWithNothingChanged(engine);

    freeTheDisk(disk);
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_TRUE(holdsBill(engine, "Rent"));
    EXPECT_TRUE(holdsBill(engine, "Water"));
    EXPECT_EQ(engine.stop(), 0);
}

// With a journal to replay and backups/ on a read-only mount (a folder mode
// does not stop the superuser tests run as), the start says which folder
// cannot be written and changes nothing; once it can, the start goes on.
TEST(StartCopyRoom, ABackupsFolderThatCannotBeWrittenIsNamed)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    saveThenKill(engine, "Rent");
    const QByteArray backups = QFile::encodeName(engine.dataDir() + "/backups");
    if (::mount(backups.constData(), backups.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "this machine does not let the test mount a folder";
    if (::mount(nullptr, backups.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
        const std::map<QString, QByteArray> before = folderFiles(engine.dataDir());
        EXPECT_FALSE(engine.start());
        EXPECT_EQ(engine.waitForExit(), readOnlyExit) << engine.log().toStdString();
        EXPECT_TRUE(engine.log().trimmed().split('\n').last().contains(
            "not started: the folder backups in the data folder cannot be written (it lies on a read-only disk)"))
            << engine.log().toStdString();
        EXPECT_EQ(folderFiles(engine.dataDir()), before);
    } else {
        ADD_FAILURE() << "the backups folder could not be made read-only";
    }
    ::umount2(backups.constData(), MNT_DETACH);
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_TRUE(holdsBill(engine, "Rent"));
    EXPECT_EQ(engine.stop(), 0);
}

// ---- A restore from a kept copy ---------------------------------------------

namespace {

struct RestoreJournalCase {
    const char *name;
    // The journal beside the copy cut to its header.
    bool headerOnly;
    const char *said;
};

void PrintTo(const RestoreJournalCase &c, std::ostream *out)
{
    *out << c.name;
}

class RestoreFromAStartCopy : public ::testing::TestWithParam<RestoreJournalCase> {};

} // namespace

// A copy kept before a start, restored with its journal: the restore speaks
// of the journal's changes only when it holds some.
TEST_P(RestoreFromAStartCopy, SpeaksOfTheJournalOnlyWhenItHoldsChanges)
{
    const RestoreJournalCase &c = GetParam();
    EngineProcess engine;
    // The records file holds the household; the save lives in the journal.
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start());
    saveThenKill(engine, "Rent");
    ASSERT_TRUE(engine.start());
    const std::optional<KeptLine> kept = lastKeptLine(engine);
    ASSERT_TRUE(kept);
    ASSERT_EQ(engine.stop(), 0);
    const QString copy = engine.dataDir() + "/backups/" + kept->kept;
    if (c.headerOnly) {
        ASSERT_TRUE(QFile::resize(copy + "-wal", 32));
    }

    QProcess restore;
    restore.setProcessChannelMode(QProcess::MergedChannels);
    restore.start(QStringLiteral(TALLOWMERE_ENGINE_PATH), {"restore", "--data", engine.dataDir(), "--from", copy});
    ASSERT_TRUE(restore.waitForFinished(30'000));
    const QString output = QString::fromUtf8(restore.readAll());
    EXPECT_EQ(restore.exitCode(), 0) << output.toStdString();
    const QString said = QString::fromLatin1(c.said).arg(kept->kept);
    EXPECT_TRUE(output.split('\n').contains(said)) << output.toStdString();
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(holdsBill(engine, "Rent"), !c.headerOnly);
    EXPECT_EQ(engine.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Backups, RestoreFromAStartCopy,
    ::testing::Values(RestoreJournalCase{"journalWithASave", false,
                                         "Your records were restored from %1, with the recent changes in its "
                                         "journal %1-wal."},
                      RestoreJournalCase{"journalOfItsHeaderAlone", true, "Your records were restored from %1."}),
    [](const auto &info) { return std::string(info.param.name); });
