#include "storage/write_ahead_log.h"

#include <QFile>
#include <QHash>
#include <QUrl>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <sys/stat.h>

namespace {

constexpr qint64 headerSize = 32;
constexpr qint64 frameHeaderSize = 24;
constexpr std::uint32_t magicLittleEndianSums = 0x377f0682;
constexpr std::uint32_t magicBigEndianSums = 0x377f0683;
constexpr std::uint32_t formatVersion = 3007000;

std::uint32_t bigEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

std::uint32_t littleEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return (std::uint32_t(b[3]) << 24) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[1]) << 8) | b[0];
}

// SQLite's log checksum: pairs of 32-bit words, in the byte order the
// header's magic names, summed into two running words (modulo 2^32).
struct Checksum {
    bool bigEndianWords = false;
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;

    void add(const char *bytes, qint64 size)
    {
        for (qint64 at = 0; at + 8 <= size; at += 8) {
            const std::uint32_t x0 = bigEndianWords ? bigEndian32(bytes + at) : littleEndian32(bytes + at);
            const std::uint32_t x1 = bigEndianWords ? bigEndian32(bytes + at + 4) : littleEndian32(bytes + at + 4);
            s0 += x0 + s1;
            s1 += x1 + s0;
        }
    }
    bool matches(const char *stored) const { return bigEndian32(stored) == s0 && bigEndian32(stored + 4) == s1; }
};

struct Header {
    qint64 pageSize = 0;
    std::uint32_t restarts = 0;
    std::uint32_t salt1 = 0;
    std::uint32_t salt2 = 0;
    Checksum sum;
};

std::optional<Header> readHeader(const QByteArray &bytes)
{
    if (bytes.size() < headerSize)
        return std::nullopt;
    const char *b = bytes.constData();
    const std::uint32_t magic = bigEndian32(b);
    if (magic != magicLittleEndianSums && magic != magicBigEndianSums)
        return std::nullopt;
    Header header;
    header.pageSize = bigEndian32(b + 8);
    if (bigEndian32(b + 4) != formatVersion || header.pageSize < 512 || header.pageSize > 65536
        || (header.pageSize & (header.pageSize - 1)) != 0)
        return std::nullopt;
    header.restarts = bigEndian32(b + 12);
    header.salt1 = bigEndian32(b + 16);
    header.salt2 = bigEndian32(b + 20);
    header.sum.bigEndianWords = magic == magicBigEndianSums;
    header.sum.add(b, 24);
    if (!header.sum.matches(b + 24))
        return std::nullopt;
    return header;
}

// Restarts of one log that a frame left over from before them may lie
// behind. The header's own count is kept per connection, so it may fall
// short; a zeroed or random frame still almost never lands in this window.
constexpr std::uint32_t restartsBehindAtMost = 1u << 20;

// A frame written before the log was last restarted: each restart adds one
// to the first salt and draws a new second one, so such a frame's first salt
// lies a few steps behind the header's.
bool leftOverFromEarlierRestart(const Header &header, std::uint32_t salt1, std::uint32_t salt2)
{
    const std::uint32_t behind = header.salt1 - salt1;
    return salt2 != header.salt2 && behind >= 1 && behind <= std::max(header.restarts, restartsBehindAtMost);
}

bool ofThisLog(const Header &header, const char *frame)
{
    return bigEndian32(frame + 8) == header.salt1 && bigEndian32(frame + 12) == header.salt2;
}

bool isCommit(const char *frame)
{
    return bigEndian32(frame + 4) != 0;
}

// The first commit frame of this log from `from` on that a later save went
// on from: the frame after it is of this log too, and its checksum holds
// chained from the commit frame's stored one. SQLite writes a log strictly
// in order and starts a save only once the save before it has returned, so
// such a commit completed, and every frame before it was whole by then.
// A commit frame alone proves nothing: a save larger than SQLite's page
// cache writes frames before its commit, may write a page again over its
// own earlier frame, and rewrites the checksums from there on only after
// its commit frame is written. A kill before that rewrite ends leaves a
// frame that fails its checksum, followed by a commit frame that holds.
std::optional<qint64> completedCommitOfThisLogFrom(QFile &file, const Header &header, qint64 from,
                                                   qint64 wholeFrames)
{
    const qint64 frameSize = frameHeaderSize + header.pageSize;
    for (qint64 later = from; later + 1 < wholeFrames; ++later) {
        file.seek(headerSize + later * frameSize);
        const QByteArray commit = file.read(frameHeaderSize);
        if (commit.size() != frameHeaderSize || !ofThisLog(header, commit.constData()) || !isCommit(commit.constData()))
            continue;
        file.seek(headerSize + (later + 1) * frameSize);
        const QByteArray next = file.read(frameSize);
        if (next.size() != frameSize || !ofThisLog(header, next.constData()) || bigEndian32(next.constData()) == 0)
            continue;
        Checksum sum = header.sum;
        sum.s0 = bigEndian32(commit.constData() + 16);
        sum.s1 = bigEndian32(commit.constData() + 20);
        sum.add(next.constData(), 8);
        sum.add(next.constData() + frameHeaderSize, header.pageSize);
        if (sum.matches(next.constData() + 16))
            return later;
    }
    return std::nullopt;
}

// The log's shared index: two copies of a 48-byte header, in the machine's
// own byte order, at its start. Each copy: version, unused, change count,
// initialised flag, checksum order, page size, the last committed frame, the
// database's pages, that frame's running checksum, the log's two salts (as
// the log's header holds them) and the checksum of the 40 bytes before it.
constexpr qint64 indexHeaderSize = 48;
// The index grows in regions of 32 KiB: the first maps 4,062 frames (its
// headers take the rest), each further one 4,096.
constexpr qint64 indexRegionSize = 32768;
constexpr qint64 framesInFirstRegion = 4062;
constexpr qint64 framesInRegion = 4096;

std::uint32_t native32(const char *bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

bool isRegularFileAt(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// The last frame the index at `indexPath` records as committed, when it is
// an index made for the log whose header is `logHeader`; nothing otherwise.
std::optional<qint64> indexedCommitOf(const QString &indexPath, const QByteArray &logHeader, qint64 pageSize)
{
    // Never opened unless a regular file: a fifo would block the start.
    if (indexPath.isEmpty() || !isRegularFileAt(indexPath))
        return std::nullopt;
    QFile file(indexPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size < indexRegionSize)
        return std::nullopt;
    const QByteArray bytes = file.read(2 * indexHeaderSize);
    if (bytes.size() != 2 * indexHeaderSize)
        return std::nullopt;
    const char *header = bytes.constData();
    // A writer stopped between its two copies leaves them apart.
    if (std::memcmp(header, header + indexHeaderSize, indexHeaderSize) != 0)
        return std::nullopt;
    if (native32(header) != formatVersion || header[12] == 0)
        return std::nullopt;
    std::uint16_t storedPageSize;
    std::memcpy(&storedPageSize, header + 14, 2);
    const qint64 indexPageSize = storedPageSize == 1 ? 65536 : storedPageSize;
    if (indexPageSize != pageSize)
        return std::nullopt;
    // The header's checksum is over native words.
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    for (qint64 at = 0; at < 40; at += 8) {
        s0 += native32(header + at) + s1;
        s1 += native32(header + at + 4) + s0;
    }
    if (native32(header + 40) != s0 || native32(header + 44) != s1)
        return std::nullopt;
    // Made for this log: each restart draws new salts.
    if (std::memcmp(header + 32, logHeader.constData() + 16, 8) != 0)
        return std::nullopt;
    const qint64 lastCommit = native32(header + 16);
    const qint64 regions = lastCommit <= framesInFirstRegion
        ? 1
        : 1 + (lastCommit - framesInFirstRegion + framesInRegion - 1) / framesInRegion;
    if (size < regions * indexRegionSize)
        return std::nullopt;
    return lastCommit;
}

} // namespace

WriteAheadLogReading readWriteAheadLog(const QString &walPath, const QString &indexPath)
{
    using State = WriteAheadLogReading::State;
    WriteAheadLogReading reading;
    QFile file(walPath);
    if (!file.exists())
        return reading;
    if (!file.open(QIODevice::ReadOnly)) {
        reading.state = State::damaged;
        reading.detail = QStringLiteral("the journal cannot be read");
        reading.holdsFrames = true;
        return reading;
    }
    const qint64 size = file.size();
    // SQLite writes the header on its own before the first frame: a log cut
    // inside it held no frame yet.
    if (size <= headerSize)
        return reading;
    reading.holdsFrames = true;
    const QByteArray headerBytes = file.read(headerSize);
    const std::optional<Header> header = readHeader(headerBytes);
    if (!header) {
        reading.state = State::damaged;
        reading.detail = QStringLiteral("its header is damaged, so none of its %1 bytes of changes can be read")
                             .arg(size - headerSize);
        return reading;
    }
    reading.pageSize = header->pageSize;
    reading.indexedCommit = indexedCommitOf(indexPath, headerBytes, header->pageSize);
    const qint64 frameSize = frameHeaderSize + header->pageSize;
    const qint64 wholeFrames = (size - headerSize) / frameSize;
    Checksum sum = header->sum;
    // The frames SQLite replays: up to the first whose salts or checksum do
    // not match; of those, the ones up to the last commit count.
    std::vector<WriteAheadLogReading::Frame> valid;
    std::size_t committedCount = 0;
    qint64 stop = 0;
    bool checksumFailed = false;
    for (; stop < wholeFrames; ++stop) {
        const QByteArray bytes = file.read(frameSize);
        if (bytes.size() != frameSize) {
            reading.state = State::damaged;
            reading.detail = QStringLiteral("frame %1 cannot be read").arg(stop + 1);
            return reading;
        }
        const char *b = bytes.constData();
        if (!ofThisLog(*header, b))
            break;
        Checksum next = sum;
        next.add(b, 8);
        next.add(b + frameHeaderSize, header->pageSize);
        if (bigEndian32(b) == 0 || !next.matches(b + 16)) {
            checksumFailed = true;
            break;
        }
        sum = next;
        valid.push_back({bigEndian32(b), headerSize + stop * frameSize + frameHeaderSize});
        if (isCommit(b))
            committedCount = valid.size();
    }
    const qint64 uncommitted = qint64(valid.size() - committedCount);
    reading.committed.assign(valid.begin(), valid.begin() + qint64(committedCount));
    if (reading.indexedCommit && qint64(committedCount) < *reading.indexedCommit) {
        // Saves the index recorded, and so acknowledged, do not replay.
        QString where;
        if (checksumFailed)
            where = QStringLiteral("frame %1 does not match its checksum").arg(stop + 1);
        else if (stop < wholeFrames)
            where = QStringLiteral("frame %1 does not belong to the journal").arg(stop + 1);
        else if (headerSize + wholeFrames * frameSize < size)
            where = QStringLiteral("frame %1 is cut short").arg(wholeFrames + 1);
        else
            where = wholeFrames == 0 ? QStringLiteral("it holds no whole frame")
                                     : QStringLiteral("it ends after frame %1").arg(wholeFrames);
        if (valid.size() > committedCount)
            where += QStringLiteral(", and frame %1 has no commit after it").arg(committedCount + 1);
        reading.state = State::damaged;
        reading.detail = QStringLiteral("%1, yet its index records saves up to frame %2")
                             .arg(where)
                             .arg(*reading.indexedCommit);
        return reading;
    }
    QStringList torn;
    if (uncommitted > 0)
        torn << QStringLiteral("%1 frames without their commit").arg(uncommitted);

    if (checksumFailed) {
        // A kill inside a save's write leaves frames of that save that fail
        // their checksum, its commit frame included (its header written over
        // an older frame's page, or its page cut short), with or without an
        // index beside the log: every start rebuilds the index, so a kill
        // during one leaves none that can be read. Only a completed save
        // after the bad frame shows that it was whole once, and was damaged
        // later.
        if (const std::optional<qint64> commit = completedCommitOfThisLogFrom(file, *header, stop + 1, wholeFrames)) {
            reading.state = State::damaged;
            reading.detail = QStringLiteral("frame %1 does not match its checksum, and a save completed after it "
                                            "(frame %2)")
                                 .arg(stop + 1)
                                 .arg(*commit + 1);
            return reading;
        }
        torn << QStringLiteral("frame %1 does not match its checksum").arg(stop + 1);
    } else if (stop < wholeFrames) {
        file.seek(headerSize + stop * frameSize);
        const QByteArray bytes = file.read(frameHeaderSize);
        if (bytes.size() != frameHeaderSize) {
            reading.state = State::damaged;
            reading.detail = QStringLiteral("frame %1 cannot be read").arg(stop + 1);
            return reading;
        }
        if (!leftOverFromEarlierRestart(*header, bigEndian32(bytes.constData() + 8), bigEndian32(bytes.constData() + 12))) {
            reading.state = State::damaged;
            reading.detail = QStringLiteral("frame %1 does not belong to the journal").arg(stop + 1);
            return reading;
        }
        // Behind the replayed frames everything must be older than the last
        // restart: a frame of this log there would be dropped.
        for (qint64 later = stop + 1; later < wholeFrames; ++later) {
            file.seek(headerSize + later * frameSize);
            const QByteArray next = file.read(frameHeaderSize);
            if (next.size() == frameHeaderSize && ofThisLog(*header, next.constData())) {
                reading.state = State::damaged;
                reading.detail = QStringLiteral("frame %1 follows a frame that does not belong to the journal").arg(later + 1);
                return reading;
            }
        }
    }
    const qint64 tail = headerSize + wholeFrames * frameSize;
    if (tail < size) {
        // SQLite writes frames whole: a frame cut short at the end is one of
        // this log that lost its end (a kill, a full disk), unless its salts
        // show it is older.
        file.seek(tail);
        const QByteArray bytes = file.read(16);
        const bool older = bytes.size() == 16
            && leftOverFromEarlierRestart(*header, bigEndian32(bytes.constData() + 8), bigEndian32(bytes.constData() + 12));
        if (!older)
            torn << QStringLiteral("frame %1 is cut short").arg(wholeFrames + 1);
    }
    reading.state = torn.isEmpty() ? (reading.committed.empty() && valid.empty() ? State::empty : State::sound)
                                   : State::torn;
    reading.detail = torn.join(QStringLiteral("; "));
    return reading;
}

namespace {

std::uint16_t bigEndian16(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return std::uint16_t((b[0] << 8) | b[1]);
}

// SQLite's variable-length integer at `at`, moving `at` past it; nothing
// when it runs past `end`.
std::optional<std::uint64_t> varint(const QByteArray &bytes, qint64 &at, qint64 end)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end)
            return std::nullopt;
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        if (i == 8)
            return (value << 8) | byte;
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            return value;
    }
    return value;
}

// The text rows of a two-column table held on one leaf page (`meta`), key
// to value; nothing when the page is not such a leaf. `usable` is the page
// size less what the records file reserves at the end of each page. The
// journal may have been copied in from anywhere, so every length the page
// gives (its cell count and pointers, each row's payload, its record's
// header and its values) is checked against the page before it is used.
std::optional<QHash<QByteArray, QByteArray>> textPairsOnLeaf(const QByteArray &page, qint64 usable)
{
    const qint64 end = std::min<qint64>(page.size(), usable);
    // SQLite keeps a row whole on a table leaf only up to this size; a
    // longer one goes on in overflow pages, and the part here is not a row.
    const qint64 largestRowOnLeaf = usable - 35;
    constexpr qint64 leafHeaderSize = 8;
    if (end < leafHeaderSize || largestRowOnLeaf <= 0 || static_cast<unsigned char>(page[0]) != 0x0d)
        return std::nullopt;
    const qint64 cells = bigEndian16(page.constData() + 3);
    const qint64 pointersEnd = leafHeaderSize + 2 * cells;
    if (pointersEnd > end)
        return std::nullopt;
    QHash<QByteArray, QByteArray> pairs;
    for (qint64 cell = 0; cell < cells; ++cell) {
        qint64 at = bigEndian16(page.constData() + leafHeaderSize + 2 * cell);
        if (at < pointersEnd || at >= end)
            return std::nullopt;
        const std::optional<std::uint64_t> payload = varint(page, at, end);
        if (!payload || !varint(page, at, end) || *payload > std::uint64_t(std::min(largestRowOnLeaf, end - at)))
            return std::nullopt;
        const qint64 recordStart = at;
        const qint64 recordEnd = at + qint64(*payload);
        // The header's size counts its own bytes, and the header lies
        // within the record.
        const std::optional<std::uint64_t> headerSize = varint(page, at, recordEnd);
        if (!headerSize || *headerSize < std::uint64_t(at - recordStart)
            || *headerSize > std::uint64_t(recordEnd - recordStart))
            return std::nullopt;
        const qint64 typesEnd = recordStart + qint64(*headerSize);
        std::vector<qint64> lengths;
        while (at < typesEnd) {
            const std::optional<std::uint64_t> type = varint(page, at, typesEnd);
            if (!type || *type < 13 || *type % 2 == 0 || (*type - 13) / 2 > std::uint64_t(recordEnd - typesEnd))
                return std::nullopt;
            lengths.push_back(qint64(*type - 13) / 2);
        }
        if (lengths.size() != 2 || lengths[0] + lengths[1] > recordEnd - typesEnd)
            return std::nullopt;
        pairs.insert(page.mid(typesEnd, lengths[0]), page.mid(typesEnd + lengths[0], lengths[1]));
    }
    return pairs;
}

// The records file alone, its journal left unread: where its `meta` table
// lies, and the household it names.
struct FileIdentity {
    qint64 metaRoot = 0;
    QByteArray householdId;
    QByteArray createdAt;
};

std::optional<FileIdentity> identityOfFile(const QString &recordsPath)
{
    try {
        const QString uri = QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(recordsPath, "/"))
            + QStringLiteral("?immutable=1");
        SQLite::Database db(uri.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
        SQLite::Statement root(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'table' AND name = 'meta'");
        if (!root.executeStep())
            return std::nullopt;
        FileIdentity identity;
        identity.metaRoot = root.getColumn(0).getInt64();
        SQLite::Statement values(db, "SELECT key, value FROM meta WHERE key IN ('household_id', 'created_at')");
        while (values.executeStep()) {
            const std::string key = values.getColumn(0).getString();
            const QByteArray value = QByteArray::fromStdString(values.getColumn(1).getString());
            if (key == "household_id")
                identity.householdId = value;
            else
                identity.createdAt = value;
        }
        return identity;
    } catch (const std::exception &) {
        // Unreadable alone: the check of the records says why.
        return std::nullopt;
    }
}

qint64 pageSizeOfHeader(const QByteArray &header)
{
    const qint64 size = bigEndian16(header.constData() + 16);
    return size == 1 ? 65536 : size;
}

} // namespace

std::optional<QString> writeAheadLogForeignTo(const QString &recordsPath, const QString &walPath,
                                             const WriteAheadLogReading &reading)
{
    if (reading.committed.empty())
        return std::nullopt;
    QFile records(recordsPath);
    if (!records.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = records.read(100);
    // Not a database at all (or a household's first file, not yet written
    // to): the check of the records says what it is.
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return std::nullopt;
    const qint64 pageSize = pageSizeOfHeader(header);
    // The header's byte 20: what each page keeps at its end for extensions.
    const qint64 usable = pageSize - static_cast<unsigned char>(header[20]);
    if (pageSize != reading.pageSize)
        return QStringLiteral("its pages are %1 bytes and those of records.sqlite3 %2").arg(reading.pageSize).arg(pageSize);
    // The first page's change counter proves nothing here: in this journal
    // mode SQLite does not raise it at every write of the page, so copies
    // of it repeat counters, and after a checkpoint the file's equals the
    // next copy's. Nor does a generation, raised by our own code rather than
    // SQLite's, prove more than the household names.
    const std::optional<FileIdentity> identity = identityOfFile(recordsPath);
    if (!identity || (identity->householdId.isEmpty() && identity->createdAt.isEmpty()))
        return std::nullopt;
    QFile wal(walPath);
    if (!wal.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const WriteAheadLogReading::Frame &frame : reading.committed) {
        if (frame.page != identity->metaRoot)
            continue;
        wal.seek(frame.offset);
        // A page that does not read as `meta` (the table moved, or grew past
        // one page) names nobody.
        const std::optional<QHash<QByteArray, QByteArray>> meta = textPairsOnLeaf(wal.read(pageSize), usable);
        if (!meta)
            continue;
        const QByteArray household = meta->value("household_id");
        if (!household.isEmpty() && !identity->householdId.isEmpty()) {
            if (household != identity->householdId)
                return QStringLiteral("it holds the saves of household %1, and records.sqlite3 is household %2")
                    .arg(QString::fromUtf8(household), QString::fromUtf8(identity->householdId));
            continue;
        }
        // A household that had no id yet still has the time it was created,
        // which is never written again.
        const QByteArray createdAt = meta->value("created_at");
        if (!createdAt.isEmpty() && !identity->createdAt.isEmpty() && createdAt != identity->createdAt)
            return QStringLiteral("it holds the changes of records created at %1, and records.sqlite3 was "
                                  "created at %2")
                .arg(QString::fromUtf8(createdAt), QString::fromUtf8(identity->createdAt));
    }
    return std::nullopt;
}
