// The start's reading of the records' write-ahead journal on arbitrary
// files: the journal, its index and the records file beside them, all three
// as a kill, a full disk or a copy from anywhere may leave them. Every
// length in them is the file's word; whatever they hold, the reading ends,
// stays inside each file, and gives a verdict that holds together.
//
// The input is the journal, the index and the records file, in that order,
// split by `partEnd`; a part that is not there is a file that is not there.
// Each input is read twice: as it is, and with the journal's checksums
// written again, so that changed pages reach the readers of their contents
// rather than stopping the replay at the first changed frame. An input
// without `partEnd` is one copy of the `meta` page, committed alone in a
// journal beside records whose `meta` lies on that page: every mutation
// then lands in the page whose lengths the start must not trust.

#include "journal_seal.h"
#include "storage/write_ahead_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

const QByteArray partEnd = QByteArrayLiteral("\n==tallowmere-journal-part==\n");
constexpr qint64 logHeaderBytes = 32;
constexpr qint64 frameHeaderBytes = 24;

void failure(const char *what)
{
    std::fprintf(stderr, "journal reading rule broken: %s\n", what);
    std::abort();
}

QTemporaryDir &scratch()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        failure("no temporary folder");
    return folder;
}

// Records of one household, made once, with `meta` on page 2 of 4,096
// bytes.
constexpr std::uint32_t metaPage = 2;
constexpr qint64 metaPageSize = 4096;

QString recordsNamingAHousehold()
{
    static const QString path = [] {
        QDir(scratch().path()).mkpath("household");
        const QString records = scratch().filePath("household/records.sqlite3");
        SQLite::Database db(records.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA page_size = 4096");
        db.exec("CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL) STRICT");
        db.exec("INSERT INTO meta VALUES ('household_id', '0f1e2d3c4b5a69788796a5b4c3d2e1f0'), "
                "('created_at', '2025-01-04T10:00:00Z')");
        if (db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'meta'").getInt() != int(metaPage))
            failure("meta is not where the fuzzer puts its copy");
        return records;
    }();
    return path;
}

// A journal of one save: `page` (cut or padded to the page size) as the
// one committed copy of `meta`.
QByteArray journalOfMetaCopy(const QByteArray &page)
{
    QByteArray log(logHeaderBytes + frameHeaderBytes + metaPageSize, '\0');
    putJournalWord(log, 0, 0x377f0682);
    putJournalWord(log, 4, 3007000);
    putJournalWord(log, 8, metaPageSize);
    putJournalWord(log, 16, 0x5a17ab1e);
    putJournalWord(log, 20, 0x0c0ffee5);
    putJournalWord(log, logHeaderBytes, metaPage);
    // A commit frame: the records' size in pages after the save.
    putJournalWord(log, logHeaderBytes + 4, 3);
    log.replace(logHeaderBytes + 8, 8, log.mid(16, 8));
    const QByteArray bytes = page.left(metaPageSize);
    log.replace(logHeaderBytes + frameHeaderBytes, bytes.size(), bytes);
    resealJournal(log);
    return log;
}

struct Parts {
    QByteArray journal;
    std::optional<QByteArray> index;
    std::optional<QByteArray> records;
};

// `input` holds `partEnd` at least once.
Parts partsOf(const QByteArray &input)
{
    Parts parts;
    const qsizetype journalEnd = input.indexOf(partEnd);
    parts.journal = input.left(journalEnd);
    const qsizetype indexStart = journalEnd + partEnd.size();
    const qsizetype indexEnd = input.indexOf(partEnd, indexStart);
    if (indexEnd < 0) {
        parts.index = input.mid(indexStart);
        return parts;
    }
    parts.index = input.mid(indexStart, indexEnd - indexStart);
    parts.records = input.mid(indexEnd + partEnd.size());
    return parts;
}

void place(const QString &path, const std::optional<QByteArray> &bytes)
{
    QFile::remove(path);
    if (!bytes)
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
        failure("the fuzzer's own file could not be written");
}

// What every verdict on `journal` must satisfy.
void checkReading(const WriteAheadLogReading &reading, const QByteArray &journal, bool indexPlaced)
{
    using State = WriteAheadLogReading::State;
    if (reading.holdsFrames != (journal.size() > logHeaderBytes))
        failure("holding frames is not having bytes past the header");
    switch (reading.state) {
    case State::empty:
        if (!reading.committed.empty() || !reading.detail.isEmpty())
            failure("an empty journal with committed frames or a detail");
        break;
    case State::sound:
        if (reading.committed.empty() || !reading.detail.isEmpty())
            failure("a sound journal without committed frames, or with a detail");
        break;
    case State::torn:
    case State::damaged:
        if (reading.detail.isEmpty())
            failure("a torn or damaged journal without a detail");
        break;
    }
    if (reading.indexedCommit && !indexPlaced)
        failure("an indexed commit without an index");
    if (reading.committed.empty())
        return;
    const qint64 pageSize = reading.pageSize;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        failure("committed frames of a page size SQLite never writes");
    const qint64 frameBytes = frameHeaderBytes + pageSize;
    qint64 previous = -1;
    for (const WriteAheadLogReading::Frame &frame : reading.committed) {
        const qint64 first = logHeaderBytes + frameHeaderBytes;
        if (frame.page == 0 || frame.offset < first || (frame.offset - first) % frameBytes != 0
            || frame.offset <= previous)
            failure("a committed frame where no frame starts");
        if (frame.offset + pageSize > journal.size())
            failure("a committed frame past the end of the journal");
        previous = frame.offset;
    }
}

void readFolder(const QString &records, const QByteArray &journal, bool indexPlaced, bool recordsPlaced)
{
    place(records + "-wal", journal);
    const WriteAheadLogReading reading = readWriteAheadLog(records + "-wal", records + "-shm");
    checkReading(reading, journal, indexPlaced);
    // A journal whose every frame replays is one whose checksums are
    // already what SQLite writes: the reading and this fuzzer agree on them.
    if (reading.state == WriteAheadLogReading::State::sound) {
        QByteArray resealed = journal;
        resealJournal(resealed);
        if (resealed != journal)
            failure("a sound journal whose checksums are not SQLite's");
    }
    const std::optional<QString> foreign = writeAheadLogForeignTo(records, records + "-wal", reading);
    if (foreign && (foreign->isEmpty() || reading.committed.empty() || !recordsPlaced))
        failure("a journal judged another's on no evidence");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!input.contains(partEnd)) {
        const QString records = recordsNamingAHousehold();
        const QByteArray journal = journalOfMetaCopy(input);
        readFolder(records, journal, false, true);
        const WriteAheadLogReading reading = readWriteAheadLog(records + "-wal");
        if (reading.state != WriteAheadLogReading::State::sound || reading.committed.size() != 1)
            failure("a journal of one whole save does not replay it");
        return 0;
    }
    const QString records = scratch().filePath("records.sqlite3");
    const Parts parts = partsOf(input);
    place(records + "-shm", parts.index);
    place(records, parts.records);
    readFolder(records, parts.journal, parts.index.has_value(), parts.records.has_value());
    QByteArray resealed = parts.journal;
    resealJournal(resealed);
    if (resealed != parts.journal)
        readFolder(records, resealed, parts.index.has_value(), parts.records.has_value());
    return 0;
}
