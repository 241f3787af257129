#pragma once

// Writes a records journal's checksums again after its bytes were changed on
// purpose, so that SQLite (and the start's reading) replays the changed
// frames rather than stopping at the first of them. Tests craft pages with
// it; the journal fuzzer uses it so that changed pages reach the readers of
// their contents.

#include <QByteArray>

#include <cstdint>

inline std::uint32_t journalWordAt(const QByteArray &bytes, qint64 at, bool bigEndian)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    return bigEndian ? (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3]
                     : (std::uint32_t(b[3]) << 24) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[1]) << 8) | b[0];
}

inline void putJournalWord(QByteArray &bytes, qint64 at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// The header's checksum, then each whole frame's in turn, each over the
// running sum as SQLite chains them; stops at the first frame whose salts
// are not the header's (one left over from before a restart). A header that
// names no checksum order or page size is left as it is.
inline void resealJournal(QByteArray &log)
{
    constexpr qint64 headerBytes = 32;
    constexpr qint64 frameHeaderBytes = 24;
    if (log.size() < headerBytes)
        return;
    const std::uint32_t magic = journalWordAt(log, 0, true);
    if (magic != 0x377f0682 && magic != 0x377f0683)
        return;
    const bool bigEndian = (magic & 1) != 0;
    const qint64 pageSize = journalWordAt(log, 8, true);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return;
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    const auto add = [&](qint64 from, qint64 size) {
        for (qint64 at = from; at + 8 <= from + size; at += 8) {
            s0 += journalWordAt(log, at, bigEndian) + s1;
            s1 += journalWordAt(log, at + 4, bigEndian) + s0;
        }
    };
    add(0, 24);
    putJournalWord(log, 24, s0);
    putJournalWord(log, 28, s1);
    const qint64 frameBytes = frameHeaderBytes + pageSize;
    for (qint64 at = headerBytes; at + frameBytes <= log.size(); at += frameBytes) {
        if (log.mid(at + 8, 8) != log.mid(16, 8))
            return;
        add(at, 8);
        add(at + frameHeaderBytes, pageSize);
        putJournalWord(log, at + 16, s0);
        putJournalWord(log, at + 20, s1);
    }
}
