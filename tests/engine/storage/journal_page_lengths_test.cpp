// A journal beside the records may have been copied in from anywhere (a
// backup folder, another machine), and the start reads the copies of the
// `meta` page in it to tell whose saves it holds. Every length in such a page
// is the file's word, not a fact: the cell count and pointers, each row's
// payload size, its record's header size and its values' sizes. A page whose
// lengths do not hold within it, or a row that spills to overflow pages,
// names nobody; the journal's own verdict and what the other copies of the
// page say stay as they were.

#include "file_bytes.h"
#include "journal_seal.h"
#include "qt_print.h"
#include "storage/storage.h"
#include "storage/write_ahead_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr qint64 logHeaderBytes = 32;
constexpr qint64 frameHeaderBytes = 24;
// An id no household of the test has.
const QByteArray strangerId = "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a";

// SQLite's variable-length integer: seven bits a byte, most significant
// first, and all eight bits of a ninth byte.
QByteArray varint(quint64 value)
{
    if (value >> 56) {
        QByteArray out(9, '\0');
        out[8] = char(value & 0xff);
        value >>= 8;
        for (int i = 7; i >= 0; --i, value >>= 7)
            out[i] = char((value & 0x7f) | 0x80);
        return out;
    }
    QByteArray out;
    do {
        out.prepend(char((value & 0x7f) | (out.isEmpty() ? 0 : 0x80)));
        value >>= 7;
    } while (value != 0);
    return out;
}

// A row of `meta` as SQLite stores it on a table leaf: its payload size, its
// rowid, then the record (the header's size, a text type a column, texts).
QByteArray metaRow(qint64 rowid, const QByteArray &key, const QByteArray &value)
{
    const QByteArray types = varint(13 + 2 * quint64(key.size())) + varint(13 + 2 * quint64(value.size()));
    const QByteArray record = varint(1 + quint64(types.size())) + types + key + value;
    return varint(quint64(record.size())) + varint(quint64(rowid)) + record;
}

// A table leaf page holding `cells`, the first at the page's very end, and
// a pointer to each after the page header.
QByteArray leafPage(qint64 pageSize, const QList<QByteArray> &cells)
{
    QByteArray page(pageSize, '\0');
    page[0] = char(0x0d);
    page[3] = char(cells.size() >> 8);
    page[4] = char(cells.size() & 0xff);
    qint64 end = pageSize;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        end -= cells[i].size();
        page.replace(end, cells[i].size(), cells[i]);
        page[8 + 2 * i] = char(end >> 8);
        page[9 + 2 * i] = char(end & 0xff);
    }
    page[5] = char(end >> 8);
    page[6] = char(end & 0xff);
    return page;
}

QByteArray strangerRow()
{
    return metaRow(2, "household_id", strangerId);
}

// A row whose payload lies within the page, followed by the given start of
// a record and then bytes that each read as a one-byte text type, up to the
// page's end: a reader that believes the record's header size walks off it.
QByteArray rowOverrunningThePage(const QByteArray &recordStart)
{
    const QByteArray record = recordStart + QByteArray(40, char(0x0f));
    return varint(quint64(record.size())) + varint(3) + record;
}

QByteArray headerOf60000Bytes(qint64 pageSize)
{
    return leafPage(pageSize, {rowOverrunningThePage(varint(60000)), strangerRow()});
}

QByteArray headerSizeBeyondAnyFile(qint64 pageSize)
{
    return leafPage(pageSize, {rowOverrunningThePage(varint(0x7fffffffffffffffULL)), strangerRow()});
}

// Two values of 2^63 - 7 bytes each: their sum is beyond any integer.
QByteArray valuesBeyondAnyFile(qint64 pageSize)
{
    const QByteArray types = varint(~0ULL) + varint(~0ULL);
    return leafPage(pageSize, {rowOverrunningThePage(varint(1 + quint64(types.size())) + types), strangerRow()});
}

// SQLite keeps a row on its leaf only up to the usable size less 35 bytes;
// a larger payload keeps a part here and the rest on overflow pages. This
// one claims one byte more yet reads as a whole row naming a household,
// which is not what SQLite would read.
QByteArray payloadSpillingToOverflow(qint64 pageSize)
{
    const qint64 payload = pageSize - 35 + 1;
    const QByteArray key = "household_id";
    // Header: its size, a one-byte type for the key, a two-byte one for the
    // value.
    const QByteArray value = strangerId + QByteArray(payload - 4 - key.size() - strangerId.size(), ' ');
    const QByteArray row = metaRow(2, key, value);
    EXPECT_EQ(row.size(), 2 + 1 + payload) << "the row is not the size it claims";
    return leafPage(pageSize, {row});
}

// A second cell whose pointer lies at `pointer`.
QByteArray withSecondPointerAt(qint64 pageSize, qint64 pointer)
{
    QByteArray page = leafPage(pageSize, {strangerRow(), metaRow(3, "created_at", "2025-01-04T10:00:00Z")});
    page[10] = char((pointer >> 8) & 0xff);
    page[11] = char(pointer & 0xff);
    return page;
}

QByteArray pointerPastThePage(qint64 pageSize)
{
    return withSecondPointerAt(pageSize, pageSize + 16);
}

QByteArray pointerIntoThePageHeader(qint64 pageSize)
{
    return withSecondPointerAt(pageSize, 3);
}

// A cell count whose pointers run past the page.
QByteArray moreCellsThanThePageHolds(qint64 pageSize)
{
    QByteArray page = leafPage(pageSize, {strangerRow()});
    page[3] = char(0xff);
    page[4] = char(0xff);
    return page;
}

QByteArray wholeRowsNamingTheStranger(qint64 pageSize)
{
    return leafPage(pageSize, {strangerRow(), metaRow(3, "created_at", "2025-01-04T10:00:00Z")});
}

// Ours: the records of a household. Theirs: another household's journal
// after saves, each of which wrote a copy of its `meta` page.
struct Households {
    QByteArray ourRecords;
    QByteArray theirLog;
    qint64 metaRoot = 0;
};

Households households()
{
    const auto saveOneBill = [](Storage &storage) {
        storage.write([](SQLite::Database &db) {
            db.exec("INSERT INTO items(kind, doc, updated_at) "
                    "VALUES ('bill', json_object('name', 'Water'), '2026-12-15T09:00:00Z')");
        });
    };
    Households made;
    QTemporaryDir ours;
    QDir(ours.path()).mkpath("backups");
    const QString ourPath = ours.filePath("records.sqlite3");
    {
        Storage storage(ourPath, ours.filePath("backups"));
        saveOneBill(storage);
    }
    made.ourRecords = readAll(ourPath);
    SQLite::Database db(ourPath.toStdString(), SQLite::OPEN_READONLY);
    made.metaRoot = db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'meta'").getInt64();

    QTemporaryDir theirs;
    QDir(theirs.path()).mkpath("backups");
    const QString theirPath = theirs.filePath("records.sqlite3");
    {
        Storage storage(theirPath, theirs.filePath("backups"));
        saveOneBill(storage);
    }
    Storage storage(theirPath, theirs.filePath("backups"));
    for (int save = 0; save < 3; ++save)
        saveOneBill(storage);
    made.theirLog = readAll(theirPath + "-wal");
    return made;
}

qint64 pageSizeOf(const QByteArray &log)
{
    return journalWordAt(log, 8, true);
}

// Where each copy of page `page` starts in `log`.
QList<qint64> copiesOfPage(const QByteArray &log, qint64 page)
{
    const qint64 frameBytes = frameHeaderBytes + pageSizeOf(log);
    QList<qint64> starts;
    for (qint64 at = logHeaderBytes; at + frameBytes <= log.size(); at += frameBytes) {
        if (journalWordAt(log, at, true) == page)
            starts << at + frameHeaderBytes;
    }
    return starts;
}

struct Verdict {
    WriteAheadLogReading reading;
    std::optional<QString> foreign;
};

// The start's reading of our records beside `log`.
Verdict verdictOn(const QByteArray &records, const QByteArray &log)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("records.sqlite3");
    writeFile(path, records);
    writeFile(path + "-wal", log);
    Verdict verdict;
    verdict.reading = readWriteAheadLog(path + "-wal", path + "-shm");
    verdict.foreign = writeAheadLogForeignTo(path, path + "-wal", verdict.reading);
    return verdict;
}

struct PageCase {
    const char *name;
    QByteArray (*page)(qint64 pageSize);
    // Whether the page reads as `meta`, naming the stranger.
    bool readable;
};

void PrintTo(const PageCase &c, std::ostream *out)
{
    *out << c.name;
}

class MetaCopyInAJournal : public ::testing::TestWithParam<PageCase> {
protected:
    static void SetUpTestSuite() { s_households = households(); }
    static void TearDownTestSuite() { s_households.reset(); }
    static std::optional<Households> s_households;
};

std::optional<Households> MetaCopyInAJournal::s_households;

} // namespace

TEST_P(MetaCopyInAJournal, NamesNobodyUnlessEveryLengthHoldsWithinThePage)
{
    const PageCase &c = GetParam();
    const Households &made = *s_households;
    const QList<qint64> copies = copiesOfPage(made.theirLog, made.metaRoot);
    ASSERT_GE(copies.size(), 2) << "each save writes a copy of meta";
    const Verdict before = verdictOn(made.ourRecords, made.theirLog);
    ASSERT_EQ(before.reading.state, WriteAheadLogReading::State::sound) << before.reading.detail.toStdString();
    ASSERT_TRUE(before.foreign.has_value()) << "their own copies name their household";

    const QByteArray page = c.page(pageSizeOf(made.theirLog));
    ASSERT_EQ(page.size(), pageSizeOf(made.theirLog));
    const auto crafted = [&](qsizetype copiesCrafted) {
        QByteArray log = made.theirLog;
        for (qsizetype i = 0; i < copiesCrafted; ++i)
            log.replace(copies[i], page.size(), page);
        resealJournal(log);
        return verdictOn(made.ourRecords, log);
    };
    const auto expectSameReading = [&](const Verdict &after) {
        EXPECT_EQ(after.reading.state, before.reading.state) << after.reading.detail.toStdString();
        EXPECT_EQ(after.reading.detail, before.reading.detail);
        ASSERT_EQ(after.reading.committed.size(), before.reading.committed.size());
        for (std::size_t i = 0; i < before.reading.committed.size(); ++i) {
            EXPECT_EQ(after.reading.committed[i].page, before.reading.committed[i].page);
            EXPECT_EQ(after.reading.committed[i].offset, before.reading.committed[i].offset);
        }
    };

    // Every copy crafted: the journal names the stranger, or nobody.
    const Verdict everyCopy = crafted(copies.size());
    expectSameReading(everyCopy);
    if (c.readable) {
        ASSERT_TRUE(everyCopy.foreign.has_value());
        EXPECT_TRUE(everyCopy.foreign->contains(QString::fromLatin1(strangerId))) << everyCopy.foreign->toStdString();
    } else {
        EXPECT_EQ(everyCopy.foreign, std::nullopt);
    }

    // The first copy crafted: the later ones still name their household.
    if (!c.readable) {
        const Verdict firstCopy = crafted(1);
        expectSameReading(firstCopy);
        EXPECT_EQ(firstCopy.foreign, before.foreign);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Journal, MetaCopyInAJournal,
    ::testing::Values(PageCase{"wholeRowsNamingTheStranger", wholeRowsNamingTheStranger, true},
                      PageCase{"headerOf60000Bytes", headerOf60000Bytes, false},
                      PageCase{"headerSizeBeyondAnyFile", headerSizeBeyondAnyFile, false},
                      PageCase{"valuesBeyondAnyFile", valuesBeyondAnyFile, false},
                      PageCase{"payloadSpillingToOverflow", payloadSpillingToOverflow, false},
                      PageCase{"pointerPastThePage", pointerPastThePage, false},
                      PageCase{"pointerIntoThePageHeader", pointerIntoThePageHeader, false},
                      PageCase{"moreCellsThanThePageHolds", moreCellsThanThePageHolds, false}),
    [](const auto &info) { return std::string(info.param.name); });
