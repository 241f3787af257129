#include "storage/write_ahead_log.h"

#include <QFile>
#include <QHash>
#include <QUrl>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdint>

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

// Whether any frame from `from` on is a commit frame of this log: a save
// that may have been acknowledged.
std::optional<qint64> commitOfThisLogFrom(QFile &file, const Header &header, qint64 from, qint64 wholeFrames)
{
    const qint64 frameSize = frameHeaderSize + header.pageSize;
    for (qint64 later = from; later < wholeFrames; ++later) {
        file.seek(headerSize + later * frameSize);
        const QByteArray bytes = file.read(frameHeaderSize);
        if (bytes.size() == frameHeaderSize && ofThisLog(header, bytes.constData()) && isCommit(bytes.constData()))
            return later;
    }
    return std::nullopt;
}

} // namespace

WriteAheadLogReading readWriteAheadLog(const QString &walPath)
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
    const std::optional<Header> header = readHeader(file.read(headerSize));
    if (!header) {
        reading.state = State::damaged;
        reading.detail = QStringLiteral("its header is damaged, so none of its %1 bytes of changes can be read")
                             .arg(size - headerSize);
        return reading;
    }
    reading.pageSize = header->pageSize;
    const qint64 frameSize = frameHeaderSize + header->pageSize;
    const qint64 wholeFrames = (size - headerSize) / frameSize;
    Checksum sum = header->sum;
    // The frames SQLite replays: up to the first whose salts or checksum do
    // not match; of those, the ones up to the last commit count.
    std::vector<WriteAheadLogReading::Frame> valid;
    std::size_t committedCount = 0;
    qint64 stop = 0;
    bool checksumFailed = false;
    QByteArray failedHeader;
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
            failedHeader = bytes.left(frameHeaderSize);
            break;
        }
        sum = next;
        valid.push_back({bigEndian32(b), headerSize + stop * frameSize + frameHeaderSize});
        if (isCommit(b))
            committedCount = valid.size();
    }
    const qint64 uncommitted = qint64(valid.size() - committedCount);
    reading.committed.assign(valid.begin(), valid.begin() + qint64(committedCount));
    QStringList torn;
    if (uncommitted > 0)
        torn << QStringLiteral("%1 frames without their commit").arg(uncommitted);

    if (checksumFailed) {
        // synchronous=FULL syncs the log before a commit returns, so an
        // acknowledged save ends in a whole commit frame that matches its
        // checksum. A whole commit frame that does not match may be such a
        // save, changed since: it counts as damage. A frame short of its
        // commit that does not match, with no commit of this log after it,
        // belongs to a save that never completed (a kill between a frame's
        // header and its page, on a log restarted over older frames).
        if (isCommit(failedHeader.constData())) {
            reading.state = State::damaged;
            reading.detail = QStringLiteral("frame %1, which completes a save, does not match its checksum").arg(stop + 1);
            return reading;
        }
        if (const std::optional<qint64> commit = commitOfThisLogFrom(file, *header, stop + 1, wholeFrames)) {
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
// to value; nothing when the page is not such a leaf.
std::optional<QHash<QByteArray, QByteArray>> textPairsOnLeaf(const QByteArray &page, qint64 headerAt)
{
    const qint64 end = page.size();
    if (headerAt + 8 > end || static_cast<unsigned char>(page[headerAt]) != 0x0d)
        return std::nullopt;
    const int cells = bigEndian16(page.constData() + headerAt + 3);
    QHash<QByteArray, QByteArray> pairs;
    for (int cell = 0; cell < cells; ++cell) {
        const qint64 pointer = headerAt + 8 + 2 * cell;
        if (pointer + 2 > end)
            return std::nullopt;
        qint64 at = bigEndian16(page.constData() + pointer);
        const std::optional<std::uint64_t> payload = varint(page, at, end);
        if (!payload || !varint(page, at, end) || qint64(*payload) > end - at)
            return std::nullopt;
        const qint64 recordEnd = at + qint64(*payload);
        const qint64 recordStart = at;
        const std::optional<std::uint64_t> headerSize = varint(page, at, recordEnd);
        if (!headerSize)
            return std::nullopt;
        const qint64 typesEnd = recordStart + qint64(*headerSize);
        std::vector<qint64> lengths;
        while (at < typesEnd) {
            const std::optional<std::uint64_t> type = varint(page, at, typesEnd);
            if (!type || *type < 13 || *type % 2 == 0)
                return std::nullopt;
            lengths.push_back(qint64(*type - 13) / 2);
        }
        if (lengths.size() != 2 || typesEnd + lengths[0] + lengths[1] > recordEnd)
            return std::nullopt;
        pairs.insert(page.mid(typesEnd, lengths[0]), page.mid(typesEnd + lengths[0], lengths[1]));
    }
    return pairs;
}

// The records file alone, its journal left unread.
struct FileIdentity {
    qint64 metaRoot = 0;
    QByteArray createdAt;
    qint64 generation = 0;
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
        SQLite::Statement values(db, "SELECT key, value FROM meta");
        while (values.executeStep()) {
            const std::string key = values.getColumn(0).getString();
            if (key == "created_at")
                identity.createdAt = QByteArray::fromStdString(values.getColumn(1).getString());
            else if (key == "generation")
                identity.generation = QByteArray::fromStdString(values.getColumn(1).getString()).toLongLong();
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
    // Not a database at all: the check of the records says so.
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return std::nullopt;
    const qint64 pageSize = pageSizeOfHeader(header);
    if (pageSize != reading.pageSize)
        return QStringLiteral("its pages are %1 bytes and those of records.sqlite3 %2").arg(reading.pageSize).arg(pageSize);
    records.seek(0);
    const QByteArray firstPage = records.read(pageSize);

    QFile wal(walPath);
    if (!wal.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto pageOf = [&wal, pageSize](const WriteAheadLogReading::Frame &frame) {
        wal.seek(frame.offset);
        return wal.read(pageSize);
    };
    const std::optional<FileIdentity> identity = identityOfFile(recordsPath);
    const std::uint32_t fileCounter = bigEndian32(header.constData() + 24);
    std::optional<std::uint32_t> firstCounter;
    std::uint32_t lastCounter = 0;
    bool firstPageIsOneOfTheLogs = false;
    bool carriesIdentity = false;
    std::optional<qint64> lowestGeneration;
    qint64 highestGeneration = 0;
    for (const WriteAheadLogReading::Frame &frame : reading.committed) {
        if (frame.page == 1) {
            const QByteArray page = pageOf(frame);
            const std::uint32_t counter = bigEndian32(page.constData() + 24);
            if (firstCounter && counter <= lastCounter)
                return QStringLiteral("its copies of the first page do not follow one another");
            if (!firstCounter)
                firstCounter = counter;
            lastCounter = counter;
            // A checkpoint copies pages from the log into the file verbatim.
            firstPageIsOneOfTheLogs = firstPageIsOneOfTheLogs || page == firstPage;
        }
        if (identity && frame.page == identity->metaRoot) {
            const std::optional<QHash<QByteArray, QByteArray>> meta = textPairsOnLeaf(pageOf(frame), 0);
            if (!meta || !meta->contains("created_at") || !meta->contains("generation"))
                return QStringLiteral("its copy of the records' identity cannot be read");
            if (meta->value("created_at") != identity->createdAt)
                return QStringLiteral("it holds the changes of records created at %1, and records.sqlite3 was "
                                      "created at %2")
                    .arg(QString::fromUtf8(meta->value("created_at")), QString::fromUtf8(identity->createdAt));
            const qint64 generation = meta->value("generation").toLongLong();
            if (!lowestGeneration)
                lowestGeneration = generation;
            highestGeneration = generation;
            carriesIdentity = true;
        }
    }
    if (firstCounter && fileCounter >= *firstCounter && !firstPageIsOneOfTheLogs)
        return QStringLiteral("its first page is older than that of records.sqlite3 and not one of its own");
    if (carriesIdentity && (identity->generation < *lowestGeneration - 1 || identity->generation > highestGeneration))
        return QStringLiteral("its saves run from generation %1 to %2, and records.sqlite3 is at generation %3")
            .arg(*lowestGeneration)
            .arg(highestGeneration)
            .arg(identity->generation);
    if (!firstCounter && !carriesIdentity)
        return QStringLiteral("it holds none of the pages every save of these records writes");
    return std::nullopt;
}
