#include "http/strict_json.h"

#include "json_text.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {

class Checker {
public:
    explicit Checker(const QByteArray &text)
        : m_data(reinterpret_cast<const unsigned char *>(text.constData())), m_size(std::size_t(text.size()))
    {
    }

    bool run()
    {
        skipSpace();
        if (!peekIs('{') || !value(1))
            return false;
        skipSpace();
        return m_pos == m_size;
    }

private:
    bool peekIs(unsigned char c) const { return m_pos < m_size && m_data[m_pos] == c; }

    void skipSpace()
    {
        while (m_pos < m_size
               && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t' || m_data[m_pos] == '\n' || m_data[m_pos] == '\r'))
            ++m_pos;
    }

    bool value(int depth)
    {
        if (m_pos >= m_size)
            return false;
        switch (m_data[m_pos]) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            return string(nullptr);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool literal(const char *word)
    {
        for (const char *c = word; *c; ++c, ++m_pos) {
            if (m_pos >= m_size || m_data[m_pos] != static_cast<unsigned char>(*c))
                return false;
        }
        return true;
    }

    bool digits()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_size && m_data[m_pos] >= '0' && m_data[m_pos] <= '9')
            ++m_pos;
        return m_pos > start;
    }

    bool number()
    {
        if (peekIs('-'))
            ++m_pos;
        if (peekIs('0')) {
            ++m_pos;
        } else if (!digits()) {
            return false;
        }
        if (peekIs('.')) {
            ++m_pos;
            if (!digits())
                return false;
        }
        if (peekIs('e') || peekIs('E')) {
            ++m_pos;
            if (peekIs('+') || peekIs('-'))
                ++m_pos;
            if (!digits())
                return false;
        }
        return true;
    }

    int hex4()
    {
        if (m_size - m_pos < 4)
            return -1;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = m_data[m_pos++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                return -1;
        }
        return value;
    }

    static void appendUtf8(std::string &out, char32_t code)
    {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // One UTF-8 sequence starting at m_pos, strictly (no overlongs, no
    // surrogates, nothing above U+10FFFF).
    bool utf8Sequence(std::string *decoded)
    {
        const unsigned char lead = m_data[m_pos];
        int length;
        char32_t code;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (m_size - m_pos < std::size_t(length))
            return false;
        for (int i = 1; i < length; ++i) {
            const unsigned char next = m_data[m_pos + i];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        if (decoded)
            decoded->append(reinterpret_cast<const char *>(m_data + m_pos), std::size_t(length));
        m_pos += std::size_t(length);
        return true;
    }

    bool string(std::string *decoded)
    {
        ++m_pos; // opening quote
        while (m_pos < m_size) {
            const unsigned char c = m_data[m_pos];
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c != '\\') {
                if (!utf8Sequence(decoded))
                    return false;
                continue;
            }
            ++m_pos;
            if (m_pos >= m_size)
                return false;
            const unsigned char escape = m_data[m_pos++];
            char32_t code;
            switch (escape) {
            case '"': code = '"'; break;
            case '\\': code = '\\'; break;
            case '/': code = '/'; break;
            case 'b': code = '\b'; break;
            case 'f': code = '\f'; break;
            case 'n': code = '\n'; break;
            case 'r': code = '\r'; break;
            case 't': code = '\t'; break;
            case 'u': {
                const int high = hex4();
                if (high < 0 || (high >= 0xDC00 && high <= 0xDFFF))
                    return false;
                code = char32_t(high);
                if (high >= 0xD800 && high <= 0xDBFF) {
                    // A lone high surrogate is not text.
                    if (m_size - m_pos < 2 || m_data[m_pos] != '\\' || m_data[m_pos + 1] != 'u')
                        return false;
                    m_pos += 2;
                    const int low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        return false;
                    code = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
                }
                break;
            }
            default:
                return false;
            }
            if (decoded)
                appendUtf8(*decoded, code);
        }
        return false;
    }

    bool object(int depth)
    {
        if (depth > maxJsonDepth)
            return false;
        ++m_pos; // {
        std::unordered_set<std::string> keys;
        skipSpace();
        if (peekIs('}')) {
            ++m_pos;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!peekIs('"'))
                return false;
            std::string key;
            if (!string(&key) || !keys.insert(std::move(key)).second)
                return false;
            skipSpace();
            if (!peekIs(':'))
                return false;
            ++m_pos;
            skipSpace();
            if (!value(depth + 1))
                return false;
            skipSpace();
            if (peekIs(',')) {
                ++m_pos;
                continue;
            }
            if (peekIs('}')) {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    bool array(int depth)
    {
        if (depth > maxJsonDepth)
            return false;
        ++m_pos; // [
        skipSpace();
        if (peekIs(']')) {
            ++m_pos;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!value(depth + 1))
                return false;
            skipSpace();
            if (peekIs(',')) {
                ++m_pos;
                continue;
            }
            if (peekIs(']')) {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    const unsigned char *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace

bool isStrictJsonObject(const QByteArray &text)
{
    return Checker(text).run();
}

std::optional<QJsonObject> parseStrictJsonObject(const QByteArray &text)
{
    if (!isStrictJsonObject(text))
        return std::nullopt;
    // The model's parser keeps integers exact, where QJsonDocument would
    // clamp or round some literals without a word.
    QString error;
    const QJsonValue value = parseJsonText(text, &error);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}
