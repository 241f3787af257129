// What the start makes of the records' write-ahead journal, judged on
// journals as crashes really leave them: the household's own storage writes
// through SQLite, and its files are taken as they stand between two saves,
// which is what a SIGKILL leaves. A kill or a full disk during a save then
// leaves the journal of the next state with the index of the last, or the
// journal cut short: those are made from the two real states.

#include "file_bytes.h"
#include "storage/storage.h"
#include "storage/write_ahead_log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <set>

namespace {

constexpr qint64 logHeaderBytes = 32;
constexpr qint64 frameHeaderBytes = 24;
constexpr qint64 pageBytes = 4096;
constexpr qint64 frameBytes = frameHeaderBytes + pageBytes;

// A records folder at one moment: the file, its journal and the journal's
// index (none, or a file of any size, none included).
struct Folder {
    QByteArray records;
    QByteArray log;
    std::optional<QByteArray> index;
    // Bills and transactions saved and acknowledged by then.
    qint64 acknowledged = 0;
};

qint64 framesIn(const QByteArray &log)
{
    return (log.size() - logHeaderBytes) / frameBytes;
}

QByteArray frameAt(const QByteArray &log, qint64 number)
{
    return log.mid(logHeaderBytes + (number - 1) * frameBytes, frameBytes);
}

// The first page's change counter in each copy of that page in the journal.
std::vector<quint32> firstPageCounters(const QByteArray &log)
{
    std::vector<quint32> counters;
    for (qint64 number = 1; number <= framesIn(log); ++number) {
        const QByteArray frame = frameAt(log, number);
        if (bigEndianAt(frame, 0) == 1)
            counters.push_back(bigEndianAt(frame, frameHeaderBytes + 24));
    }
    return counters;
}

// A household written by the engine's own storage.
class HouseholdFiles {
public:
    HouseholdFiles()
    {
        QDir(m_dir.path()).mkpath("backups");
        open();
    }
    QString path() const { return m_dir.filePath("records.sqlite3"); }
    QString indexPath() const { return path() + "-shm"; }

    void open() { m_storage = std::make_unique<Storage>(path(), m_dir.filePath("backups")); }
    // Closes the records as a clean stop does: the journal folded in and
    // removed.
    void stop() { m_storage.reset(); }

    // One save of `bills` bills and `rows` transactions.
    void save(int bills, int rows = 0)
    {
        m_storage->write([&](SQLite::Database &db) {
            SQLite::Statement bill(db, "INSERT INTO items(kind, doc, updated_at) "
                                       "VALUES ('bill', json_object('name', ?), '2026-12-15T09:00:00Z')");
            for (int i = 0; i < bills; ++i) {
                bill.bind(1, "Bill " + std::to_string(m_saved + i));
                bill.exec();
                bill.reset();
            }
            SQLite::Statement row(db, "INSERT INTO transactions(account, date, description, amount, occurrence, "
                                      "payee_key) VALUES (1, '2026-12-01', ?, -1250, 1, 'SHOP')");
            for (int i = 0; i < rows; ++i) {
                row.bind(1, "CARD PAYMENT TO A SHOP IN TOWN " + std::to_string(m_saved + bills + i));
                row.exec();
                row.reset();
            }
        });
        m_saved += bills + rows;
    }
    // Copies the committed pages of the journal into the file without
    // waiting for readers, as the engine does before a large write.
    void foldPassively() { m_storage->foldLogBack(); }
    // The folder as a SIGKILL now would leave it.
    Folder now() const
    {
        return Folder{readAll(path()), readAll(path() + "-wal"),
                      QFile::exists(indexPath()) ? std::optional(readAll(indexPath())) : std::nullopt, m_saved};
    }
    // Goes on from `folder` (acknowledged as it says) as the next start
    // would: SQLite replays what it can of the journal and writes on after.
    void resumeFrom(const Folder &folder)
    {
        stop();
        writeFile(path(), folder.records);
        writeFile(path() + "-wal", folder.log);
        QFile::remove(indexPath());
        if (folder.index)
            writeFile(indexPath(), *folder.index);
        m_saved = folder.acknowledged;
        open();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Storage> m_storage;
    qint64 m_saved = 0;
};

// Some saves, then a clean stop and a start: the file holds them all, and
// the journal is new. Returns the index of the journal before the stop,
// made for other salts than any journal after it.
QByteArray establish(HouseholdFiles &household)
{
    household.save(3, 200);
    household.save(1);
    const QByteArray olderIndex = household.now().index.value_or(QByteArray());
    household.stop();
    household.open();
    return olderIndex;
}

enum class Verdict { replayed, torn, damaged, notItsOwn };

std::ostream &operator<<(std::ostream &out, Verdict verdict)
{
    switch (verdict) {
    case Verdict::replayed:
        return out << "replayed";
    case Verdict::torn:
        return out << "torn";
    case Verdict::damaged:
        return out << "damaged";
    case Verdict::notItsOwn:
        return out << "not its own";
    }
    return out;
}

struct Judged {
    Verdict verdict = Verdict::replayed;
    QString detail;
    // What SQLite serves of the folder (bills and transactions), when the
    // start goes on with its journal.
    qint64 served = -1;
};

// The start's reading of the folder, and what SQLite then serves of it.
Judged judge(const Folder &folder)
{
    QTemporaryDir dir;
    const QString records = dir.filePath("records.sqlite3");
    writeFile(records, folder.records);
    writeFile(records + "-wal", folder.log);
    if (folder.index)
        writeFile(records + "-shm", *folder.index);
    const WriteAheadLogReading reading = readWriteAheadLog(records + "-wal", records + "-shm");
    Judged judged;
    judged.detail = reading.detail;
    if (reading.state == WriteAheadLogReading::State::damaged) {
        judged.verdict = Verdict::damaged;
        return judged;
    }
    if (const std::optional<QString> foreign = writeAheadLogForeignTo(records, records + "-wal", reading)) {
        judged.verdict = Verdict::notItsOwn;
        judged.detail = *foreign;
        return judged;
    }
    judged.verdict = reading.state == WriteAheadLogReading::State::torn ? Verdict::torn : Verdict::replayed;
    // SQLite rebuilds the index from the journal when it opens the file.
    QFile::remove(records + "-shm");
    SQLite::Database db(records.toStdString(), SQLite::OPEN_READWRITE);
    judged.served = db.execAndGet("SELECT (SELECT count(*) FROM items WHERE kind = 'bill') "
                                  "+ (SELECT count(*) FROM transactions)")
                        .getInt64();
    return judged;
}

// The last commit the index records (its header's frame count, in the
// machine's byte order), read here on its own.
std::optional<qint64> indexedCommitOf(const Folder &folder)
{
    if (!folder.index || folder.index->size() < 48)
        return std::nullopt;
    quint32 frames;
    std::memcpy(&frames, folder.index->constData() + 16, 4);
    return frames;
}

// ---- Our own journals, as kills leave them ---------------------------------

// Saves that grow the file rewrite its first page, and SQLite in this
// journal mode leaves the page's change counter as it was: every copy of
// the page carries the same one.
Folder firstPageCopiesWithEqualCounters()
{
    HouseholdFiles household;
    establish(household);
    for (int save = 0; save < 3; ++save)
        household.save(0, 150);
    const Folder folder = household.now();
    const std::vector<quint32> counters = firstPageCounters(folder.log);
    EXPECT_GE(counters.size(), 2u);
    EXPECT_EQ(std::set<quint32>(counters.begin(), counters.end()).size(), 1u);
    return folder;
}

// A passive checkpoint folds the first page into the file; the next save
// restarts the journal, and its copy of the page carries the file's counter.
Folder fileCounterEqualToTheNextCopyAfterAPassiveCheckpoint()
{
    HouseholdFiles household;
    establish(household);
    household.save(0, 150);
    household.foldPassively();
    household.save(0, 150);
    const Folder folder = household.now();
    const std::vector<quint32> counters = firstPageCounters(folder.log);
    EXPECT_FALSE(counters.empty());
    if (!counters.empty()) {
        EXPECT_EQ(counters.front(), bigEndianAt(folder.records, 24));
    }
    EXPECT_GE(bigEndianAt(folder.log, 12), 1u) << "the journal was not restarted";
    return folder;
}

// A write that touches neither the first page nor `meta` (an item mended by
// hand, say): its journal names no household.
Folder journalWithoutTheMetaPage()
{
    HouseholdFiles household;
    establish(household);
    household.stop();
    SQLite::Database db(household.path().toStdString(), SQLite::OPEN_READWRITE);
    db.exec("UPDATE items SET updated_at = '2026-12-15T10:00:00Z' WHERE id = 1");
    const Folder folder = household.now();
    const quint32 metaRoot = quint32(db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'meta'").getInt64());
    EXPECT_GE(framesIn(folder.log), 1);
    for (qint64 number = 1; number <= framesIn(folder.log); ++number) {
        EXPECT_NE(bigEndianAt(frameAt(folder.log, number), 0), 1u);
        EXPECT_NE(bigEndianAt(frameAt(folder.log, number), 0), metaRoot);
    }
    return folder;
}

// Created and saved to, never checkpointed: the file is its first page
// alone, and everything else lives in the journal.
Folder firstDayHousehold()
{
    HouseholdFiles household;
    household.save(1);
    household.save(0, 200);
    const Folder folder = household.now();
    EXPECT_EQ(folder.records.size(), pageBytes);
    return folder;
}

// Another household's journal copied in beside ours.
Folder journalOfAnotherHousehold(bool theirFirstDay)
{
    HouseholdFiles ours;
    establish(ours);
    ours.stop();
    HouseholdFiles theirs;
    if (!theirFirstDay)
        establish(theirs);
    theirs.save(2, 50);
    Folder folder = theirs.now();
    folder.records = readAll(ours.path());
    folder.index.reset();
    return folder;
}

// Records from before households named themselves: `meta` without an id,
// created at `createdAt`, folded into the file.
void unnamed(HouseholdFiles &household, const char *createdAt)
{
    household.stop();
    {
        SQLite::Database db(household.path().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DELETE FROM meta WHERE key = 'household_id'");
        SQLite::Statement created(db, "UPDATE meta SET value = ? WHERE key = 'created_at'");
        created.bind(1, createdAt);
        created.exec();
    }
}

// Such records opened by this engine: the id is written at the open, into
// the journal alone until a checkpoint, so the file names nobody yet.
Folder householdNamedInItsJournalOnly()
{
    HouseholdFiles household;
    establish(household);
    unnamed(household, "2025-01-04T10:00:00Z");
    household.open();
    household.save(1, 20);
    const Folder folder = household.now();
    SQLite::Database db("file:" + household.path().toStdString() + "?immutable=1",
                        SQLite::OPEN_READONLY | SQLite::OPEN_URI);
    EXPECT_FALSE(db.execAndGet("SELECT count(*) FROM meta WHERE key = 'household_id'").getInt());
    return folder;
}

// Two such households: the time each was created tells them apart.
Folder unnamedHouseholdWithTheJournalOfAnother()
{
    HouseholdFiles ours;
    establish(ours);
    unnamed(ours, "2025-01-04T10:00:00Z");
    HouseholdFiles theirs;
    establish(theirs);
    unnamed(theirs, "2025-06-30T18:00:00Z");
    SQLite::Database db(theirs.path().toStdString(), SQLite::OPEN_READWRITE);
    db.exec("UPDATE meta SET value = '9' WHERE key = 'generation'");
    return Folder{readAll(ours.path()), readAll(theirs.path() + "-wal"), {}, 0};
}

// ---- Journals a kill or a full disk cut short ------------------------------

// A small save, then a larger one of many frames: the folder after each,
// and the index of the journal before them.
struct TwoSaves {
    Folder small;
    Folder large;
    QByteArray olderIndex;
};

TwoSaves smallThenLargeSave()
{
    HouseholdFiles household;
    TwoSaves saves;
    saves.olderIndex = establish(household);
    household.save(2);
    saves.small = household.now();
    household.save(0, 300);
    saves.large = household.now();
    // The index records each last commit: the end of the journal then.
    EXPECT_EQ(indexedCommitOf(saves.small), framesIn(saves.small.log));
    EXPECT_EQ(indexedCommitOf(saves.large), framesIn(saves.large.log));
    EXPECT_EQ((saves.large.log.size() - logHeaderBytes) % frameBytes, 0);
    EXPECT_GE(framesIn(saves.large.log) - framesIn(saves.small.log), 6);
    return saves;
}

// The larger save's journal cut `bytes` short of its end, with the index of
// the larger save (it was acknowledged) or of the smaller one (a kill during
// the larger save's write, or its disk full).
Folder cutFrom(const TwoSaves &saves, qint64 bytes, bool acknowledged)
{
    Folder folder = saves.large;
    folder.log.chop(bytes);
    if (!acknowledged) {
        folder.index = saves.small.index;
        folder.acknowledged = saves.small.acknowledged;
    }
    return folder;
}

Folder cut(qint64 bytes, bool acknowledged)
{
    return cutFrom(smallThenLargeSave(), bytes, acknowledged);
}

// The larger save's commit frame whole in size, the end of its page never
// written: a power cut during that write, the journal already grown over it.
Folder commitPageEndNeverWrittenFrom(const TwoSaves &saves)
{
    constexpr qint64 unwritten = 1024;
    Folder folder = cutFrom(saves, 0, false);
    EXPECT_NE(bigEndianAt(frameAt(folder.log, framesIn(folder.log)), 4), 0u) << "the last frame is no commit";
    EXPECT_NE(folder.log.right(unwritten), QByteArray(unwritten, '\0'));
    folder.log.replace(folder.log.size() - unwritten, unwritten, QByteArray(unwritten, '\0'));
    return folder;
}

// The same cut with an index that is not this journal's: the journal alone
// decides, and a journal cut inside its last frame is a torn last write.
Folder cutWithAnIndexOfAnotherJournal()
{
    Folder folder = cut(frameBytes / 2, true);
    HouseholdFiles other;
    establish(other);
    other.save(0, 300);
    folder.index = other.now().index;
    folder.acknowledged -= 300;
    return folder;
}

// A journal whose last save never completed, with the index of the save
// before it, and the index of the journal before a restart.
struct TornCommit {
    Folder folder;
    QByteArray olderIndex;
};

TornCommit commitFrameCutShort()
{
    const TwoSaves saves = smallThenLargeSave();
    return {cutFrom(saves, frameBytes / 2, false), saves.olderIndex};
}

TornCommit commitPageEndNeverWritten()
{
    const TwoSaves saves = smallThenLargeSave();
    return {commitPageEndNeverWrittenFrom(saves), saves.olderIndex};
}

// After a large save folded in, small saves restart the journal over its
// older frames. A kill between the header and the page of the next save's
// commit frame leaves that header over the page of an older frame.
TornCommit commitHeaderOverAnOlderPage()
{
    HouseholdFiles household;
    const QByteArray olderIndex = establish(household);
    household.save(0, 400);
    household.foldPassively();
    household.save(1);
    const Folder before = household.now();
    household.save(1);
    const Folder after = household.now();
    const qint64 indexed = indexedCommitOf(before).value_or(0);
    EXPECT_GT(indexed, 0);
    EXPECT_EQ(after.log.left(logHeaderBytes), before.log.left(logHeaderBytes)) << "not one journal";
    qint64 commit = 0;
    for (qint64 number = indexed + 1; number <= framesIn(after.log) && commit == 0; ++number) {
        if (bigEndianAt(frameAt(after.log, number), 4) != 0)
            commit = number;
    }
    EXPECT_GT(commit, indexed);
    // Under the commit frame lies an older frame, of the journal before its
    // restart.
    EXPECT_GT(framesIn(before.log), commit);
    EXPECT_NE(frameAt(before.log, commit).mid(8, 8), before.log.mid(16, 8));
    const qint64 commitAt = logHeaderBytes + (commit - 1) * frameBytes;
    Folder folder = before;
    folder.log = after.log.left(commitAt + frameHeaderBytes) + before.log.mid(commitAt + frameHeaderBytes);
    return {folder, olderIndex};
}

// What is left of the index beside a journal whose last save was cut. Every
// start truncates the index and builds it again from the journal: it grows
// the file a page at a time, and writes the header last.
enum class IndexLeft {
    ofTheSaveBefore,
    none,
    cutShort,
    truncatedByAStart,
    grownPartWayByAStart,
    grownWithoutItsHeader,
    ofTheJournalBeforeARestart
};

constexpr qint64 indexRegionBytes = 32768;

Folder withIndexLeft(TornCommit torn, IndexLeft left)
{
    Folder &folder = torn.folder;
    EXPECT_TRUE(folder.index && folder.index->size() >= indexRegionBytes);
    switch (left) {
    case IndexLeft::ofTheSaveBefore:
        break;
    case IndexLeft::none:
        folder.index.reset();
        break;
    case IndexLeft::cutShort:
        folder.index = folder.index->left(indexRegionBytes / 2);
        break;
    case IndexLeft::truncatedByAStart:
        folder.index = QByteArray();
        break;
    case IndexLeft::grownPartWayByAStart:
        folder.index = QByteArray(2 * 4096, '\0');
        break;
    case IndexLeft::grownWithoutItsHeader:
        folder.index = QByteArray(indexRegionBytes, '\0');
        break;
    case IndexLeft::ofTheJournalBeforeARestart:
        EXPECT_GE(torn.olderIndex.size(), indexRegionBytes);
        EXPECT_NE(torn.olderIndex.mid(32, 8), folder.index->mid(32, 8)) << "the index was made for this journal";
        folder.index = torn.olderIndex;
        break;
    }
    return folder;
}

// Several saves on one journal, then a byte of frame `frame` changed; the
// saves before the one it lies in are acknowledged.
Folder byteChangedInFrame(bool inTheLastSave, std::optional<IndexLeft> left)
{
    HouseholdFiles household;
    establish(household);
    household.save(1, 20);
    const Folder first = household.now();
    household.save(0, 150);
    Folder folder = household.now();
    const qint64 firstCommit = indexedCommitOf(first).value_or(0);
    EXPECT_GT(firstCommit, 0);
    EXPECT_GE(framesIn(folder.log) - firstCommit, 2) << "the last save is one frame";
    const qint64 frame = inTheLastSave ? firstCommit + 1 : 1;
    const qint64 at = logHeaderBytes + (frame - 1) * frameBytes + frameHeaderBytes + 2000;
    folder.log[at] = char(folder.log[at] ^ 0x20);
    folder.acknowledged = inTheLastSave ? first.acknowledged : 0;
    if (left)
        folder = withIndexLeft({folder, QByteArray()}, *left);
    return folder;
}

// A save cut inside its commit frame, then the next start replays the saves
// before it and the next save writes over the start of the cut one: its
// other frames, its commit frame among them, stay behind the new commit.
Folder leftoversOfACutSaveBehindAShorterOne(bool withIndex)
{
    const TwoSaves saves = smallThenLargeSave();
    const Folder cutOne = commitPageEndNeverWrittenFrom(saves);
    HouseholdFiles household;
    household.resumeFrom(cutOne);
    household.save(1);
    Folder folder = household.now();
    EXPECT_EQ(folder.log.left(logHeaderBytes), cutOne.log.left(logHeaderBytes)) << "not one journal";
    EXPECT_EQ(folder.log.size(), cutOne.log.size());
    const qint64 commit = indexedCommitOf(folder).value_or(0);
    EXPECT_GT(commit, framesIn(saves.small.log));
    EXPECT_LT(commit + 1, framesIn(folder.log));
    EXPECT_EQ(frameAt(folder.log, commit + 1).mid(8, 8), folder.log.mid(16, 8)) << "nothing of the cut save is left";
    if (!withIndex)
        folder.index.reset();
    return folder;
}

struct JournalCase {
    const char *name;
    Folder (*make)();
    Verdict verdict;
};

void PrintTo(const JournalCase &c, std::ostream *out)
{
    *out << c.name;
}

class JournalAfterACrash : public ::testing::TestWithParam<JournalCase> {};

} // namespace

// Our own journals are replayed whatever SQLite did to the first page, and
// serve every acknowledged save; another household's is refused. A journal
// that ends before or inside the last commit its index records has lost
// acknowledged saves: damage. Frames past that commit were never
// acknowledged: a torn last write, and every save that was is served.
TEST_P(JournalAfterACrash, IsJudgedOnWhatOnlyItCanProve)
{
    const JournalCase &c = GetParam();
    const Folder folder = c.make();
    ASSERT_FALSE(HasFailure()) << "the folder is not the one the case names";
    const Judged judged = judge(folder);
    EXPECT_EQ(judged.verdict, c.verdict) << judged.detail.toStdString();
    if (c.verdict == Verdict::replayed || c.verdict == Verdict::torn) {
        EXPECT_EQ(judged.served, folder.acknowledged);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, JournalAfterACrash,
    ::testing::Values(
        JournalCase{"firstPageCopiesWithEqualCounters", firstPageCopiesWithEqualCounters, Verdict::replayed},
        JournalCase{"fileCounterEqualToTheNextCopyAfterAPassiveCheckpoint",
                    fileCounterEqualToTheNextCopyAfterAPassiveCheckpoint, Verdict::replayed},
        JournalCase{"journalWithoutTheMetaPage", journalWithoutTheMetaPage, Verdict::replayed},
        JournalCase{"firstDayHousehold", firstDayHousehold, Verdict::replayed},
        JournalCase{"householdNamedInItsJournalOnly", householdNamedInItsJournalOnly, Verdict::replayed},
        JournalCase{"anotherHouseholdsJournal", [] { return journalOfAnotherHousehold(false); }, Verdict::notItsOwn},
        JournalCase{"unnamedHouseholdWithTheJournalOfAnother", unnamedHouseholdWithTheJournalOfAnother,
                    Verdict::notItsOwn},
        JournalCase{"anotherHouseholdsFirstDayJournal", [] { return journalOfAnotherHousehold(true); },
                    Verdict::notItsOwn},
        // Acknowledged: the index records the larger save.
        JournalCase{"cutBeforeTheIndexedCommit", [] { return cut(3 * frameBytes + 100, true); }, Verdict::damaged},
        JournalCase{"cutInsideTheIndexedCommit", [] { return cut(frameBytes / 2, true); }, Verdict::damaged},
        JournalCase{"indexedCommitFrameMissing", [] { return cut(frameBytes, true); }, Verdict::damaged},
        // A kill or a full disk during the larger save: the index records
        // the smaller one.
        JournalCase{"cutPastTheIndexedCommit", [] { return cut(3 * frameBytes + 100, false); }, Verdict::torn},
        JournalCase{"commitFramePastTheIndexedCommitMissing", [] { return cut(frameBytes, false); }, Verdict::torn},
        // Without an index of its own the journal alone decides: a frame
        // cut short at the end is torn.
        JournalCase{"cutWithAnIndexOfAnotherJournal", cutWithAnIndexOfAnotherJournal, Verdict::torn},
        // A bad frame is damage only where a save completed after it: a
        // later save went on from that save's commit frame. A save larger
        // than SQLite's cache writes a page again over its own earlier
        // frame and rewrites the checksums after its commit frame, so a
        // kill in between leaves a bad frame before a commit frame that
        // holds; that is also what a bad disk block in the last save leaves,
        // and the two cannot be told apart without the index.
        JournalCase{"byteChangedBeforeACompletedSave", [] { return byteChangedInFrame(false, IndexLeft::none); },
                    Verdict::damaged},
        JournalCase{"byteChangedBeforeACompletedSaveWhileTheIndexIsRebuilt",
                    [] { return byteChangedInFrame(false, IndexLeft::grownWithoutItsHeader); }, Verdict::damaged},
        JournalCase{"byteChangedInTheLastSaveBeforeItsOwnCommit",
                    [] { return byteChangedInFrame(true, IndexLeft::none); }, Verdict::torn},
        // The commit frame of the cut save, behind a later one, completed
        // nothing.
        JournalCase{"leftoversOfACutSaveBehindAShorterOne", [] { return leftoversOfACutSaveBehindAShorterOne(true); },
                    Verdict::torn},
        JournalCase{"leftoversOfACutSaveBehindAShorterOneWithoutTheIndex",
                    [] { return leftoversOfACutSaveBehindAShorterOne(false); }, Verdict::torn}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct TornCommitCase {
    const char *name;
    TornCommit (*make)();
};

struct IndexLeftCase {
    const char *name;
    IndexLeft left;
};

void PrintTo(const TornCommitCase &c, std::ostream *out)
{
    *out << c.name;
}

void PrintTo(const IndexLeftCase &c, std::ostream *out)
{
    *out << c.name;
}

class TornLastSave : public ::testing::TestWithParam<std::tuple<TornCommitCase, IndexLeftCase>> {};

} // namespace

// A save cut inside its commit frame was never acknowledged, whatever is
// left of the index: a kill during any start leaves it truncated or part
// rebuilt, so its state proves nothing about the journal. Every save before
// the cut one is served.
TEST_P(TornLastSave, IsLeftOutWhateverIsLeftOfTheIndex)
{
    const auto &[commit, index] = GetParam();
    const Folder folder = withIndexLeft(commit.make(), index.left);
    ASSERT_FALSE(HasFailure()) << "the folder is not the one the case names";
    const Judged judged = judge(folder);
    EXPECT_EQ(judged.verdict, Verdict::torn) << judged.detail.toStdString();
    EXPECT_EQ(judged.served, folder.acknowledged);
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, TornLastSave,
    ::testing::Combine(
        ::testing::Values(TornCommitCase{"commitFrameCutShort", commitFrameCutShort},
                          TornCommitCase{"commitPageEndNeverWritten", commitPageEndNeverWritten},
                          TornCommitCase{"commitHeaderOverAnOlderPage", commitHeaderOverAnOlderPage}),
        ::testing::Values(IndexLeftCase{"WithTheIndexOfTheSaveBefore", IndexLeft::ofTheSaveBefore},
                          IndexLeftCase{"WithoutAnIndex", IndexLeft::none},
                          IndexLeftCase{"WithTheIndexCutShort", IndexLeft::cutShort},
                          IndexLeftCase{"WithTheIndexTruncatedByAStart", IndexLeft::truncatedByAStart},
                          IndexLeftCase{"WithTheIndexGrownPartWayByAStart", IndexLeft::grownPartWayByAStart},
                          IndexLeftCase{"WithTheIndexGrownWithoutItsHeader", IndexLeft::grownWithoutItsHeader},
                          IndexLeftCase{"WithTheIndexOfTheJournalBeforeARestart",
                                        IndexLeft::ofTheJournalBeforeARestart})),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Every household carries an id of 128 random bits, written once: new
// records at their creation, older ones at their first read-write open,
// without a new generation, so nothing the application reads changes.
TEST(HouseholdId, IsWrittenOnceAndNeverChanges)
{
    const auto idOf = [](const HouseholdFiles &household) {
        SQLite::Database db(household.path().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT value FROM meta WHERE key = 'household_id'");
        return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
    };
    const auto generationOf = [](const HouseholdFiles &household) {
        SQLite::Database db(household.path().toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet("SELECT value FROM meta WHERE key = 'generation'").getString();
    };
    HouseholdFiles first;
    first.save(1);
    first.stop();
    HouseholdFiles second;
    second.stop();
    const QString id = idOf(first);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_NE(idOf(second), id);
    first.open();
    first.stop();
    EXPECT_EQ(idOf(first), id);

    unnamed(first, "2025-01-04T10:00:00Z");
    const std::string generation = generationOf(first);
    first.open();
    first.stop();
    const QString named = idOf(first);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(named).hasMatch()) << named.toStdString();
    EXPECT_EQ(generationOf(first), generation);
    first.open();
    first.stop();
    EXPECT_EQ(idOf(first), named);
}
