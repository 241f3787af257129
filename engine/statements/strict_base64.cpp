#include "statements/strict_base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint8_t notInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> alphabetValues()
{
    std::array<std::uint8_t, 256> values{};
    values.fill(notInAlphabet);
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(alphabet[i])] = i;
    return values;
}

constexpr std::array<std::uint8_t, 256> sextets = alphabetValues();

} // namespace

// Decoded in one pass into the result: a statement arrives as 16 MB of base64
// and is not worth a copy of its text.
std::optional<QByteArray> decodeStrictBase64(QByteArrayView text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    if (text.endsWith("=="))
        padding = 2;
    else if (text.endsWith('='))
        padding = 1;
    const qsizetype body = text.size() - padding;
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    QByteArray decoded(body / 4 * 3 + (padding ? 3 - padding : 0), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(decoded.data());
    qsizetype i = 0;
    for (; i + 4 <= body; i += 4) {
        const std::uint8_t a = sextets[in[i]], b = sextets[in[i + 1]], c = sextets[in[i + 2]], d = sextets[in[i + 3]];
        if ((a | b | c | d) & 0xC0)
            return std::nullopt;
        const std::uint32_t group = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | d;
        *out++ = static_cast<unsigned char>(group >> 16);
        *out++ = static_cast<unsigned char>(group >> 8);
        *out++ = static_cast<unsigned char>(group);
    }
    if (padding) {
        // The last group: two or three letters, then the padding. Bits the
        // padding leaves over are dropped, as they always have been.
        const std::uint8_t a = sextets[in[i]], b = sextets[in[i + 1]];
        const std::uint8_t c = padding == 1 ? sextets[in[i + 2]] : 0;
        if ((a | b | c) & 0xC0)
            return std::nullopt;
        const std::uint32_t group = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6);
        *out++ = static_cast<unsigned char>(group >> 16);
        if (padding == 1)
            *out++ = static_cast<unsigned char>(group >> 8);
    }
    return decoded;
}
