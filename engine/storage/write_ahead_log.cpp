#include "storage/write_ahead_log.h"

#include <QFile>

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

} // namespace

std::optional<QString> writeAheadLogDamage(const QString &walPath)
{
    QFile file(walPath);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the journal cannot be read");
    const qint64 size = file.size();
    if (size <= headerSize) {
        // SQLite writes the header on its own before the first frame: a log
        // cut inside it held no frame yet.
        return std::nullopt;
    }
    const std::optional<Header> header = readHeader(file.read(headerSize));
    if (!header)
        return QStringLiteral("its header is damaged, so none of its %1 bytes of changes can be read").arg(size - headerSize);

    const qint64 frameSize = frameHeaderSize + header->pageSize;
    const qint64 wholeFrames = (size - headerSize) / frameSize;
    Checksum sum = header->sum;
    // Frames SQLite replays, then (after a restart) frames left over from
    // before it, which it rightly ignores.
    qint64 replayed = 0;
    for (; replayed < wholeFrames; ++replayed) {
        const QByteArray bytes = file.read(frameSize);
        if (bytes.size() != frameSize)
            return QStringLiteral("frame %1 cannot be read").arg(replayed + 1);
        const char *b = bytes.constData();
        if (!ofThisLog(*header, b)) {
            if (!leftOverFromEarlierRestart(*header, bigEndian32(b + 8), bigEndian32(b + 12)))
                return QStringLiteral("frame %1 does not belong to the journal").arg(replayed + 1);
            break;
        }
        sum.add(b, 8);
        sum.add(b + frameHeaderSize, header->pageSize);
        if (bigEndian32(b) == 0 || !sum.matches(b + 16))
            return QStringLiteral("frame %1 does not match its checksum").arg(replayed + 1);
    }
    const bool leftOversFollow = replayed < wholeFrames;
    // Behind the replayed frames everything must be older than the last
    // restart: a frame of this log there would be dropped.
    for (qint64 later = replayed + 1; later < wholeFrames; ++later) {
        file.seek(headerSize + later * frameSize);
        const QByteArray bytes = file.read(frameHeaderSize);
        if (bytes.size() == frameHeaderSize && ofThisLog(*header, bytes.constData()))
            return QStringLiteral("frame %1 follows a frame that does not belong to the journal").arg(later + 1);
    }
    const qint64 tail = headerSize + wholeFrames * frameSize;
    if (tail < size) {
        // SQLite writes frames whole: a frame cut short at the end is one of
        // this log that lost its end, unless its salts show it is older.
        file.seek(tail);
        const QByteArray bytes = file.read(16);
        const bool older = bytes.size() == 16
            && leftOverFromEarlierRestart(*header, bigEndian32(bytes.constData() + 8), bigEndian32(bytes.constData() + 12));
        const bool ofThis = bytes.size() == 16 && ofThisLog(*header, bytes.constData());
        if (leftOversFollow ? ofThis : !older)
            return QStringLiteral("frame %1 is cut short").arg(wholeFrames + 1);
    }
    return std::nullopt;
}
