#include "json_text.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <charconv>
#include <deque>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Deep enough for any record; shallow enough that hostile nesting cannot
// exhaust the stack.
constexpr int kMaxDepth = 512;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A byte that stands for itself inside a JSON string and needs no decoding:
// printable ASCII other than the quote and the backslash.
bool isPlainTextByte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// One pass over the UTF-8 bytes, building the value as it goes. Strings of
// plain ASCII, nearly all of them in practice, become a QString in one
// conversion; object keys of plain ASCII are not copied at all.
class Parser {
public:
    Parser(QByteArrayView text, const JsonTextRules &rules)
        : m_begin(text.data()), m_pos(m_begin), m_end(m_begin + text.size()), m_rules(rules)
    {
    }

    QJsonValue parse(QString *error)
    {
        QJsonValue result;
        skipSpace();
        if (m_pos == m_end) {
            setError("no JSON value");
        } else if (value(result, 0)) {
            skipSpace();
            if (m_pos != m_end)
                setError("unexpected text after the JSON value");
        }
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return QJsonValue(QJsonValue::Undefined);
        }
        if (error)
            error->clear();
        return result;
    }

protected:
    bool setError(const char *what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at byte %2").arg(QLatin1String(what)).arg(m_pos - m_begin);
        return false;
    }

    void skipSpace()
    {
        while (m_pos != m_end && (*m_pos == ' ' || *m_pos == '\t' || *m_pos == '\n' || *m_pos == '\r'))
            ++m_pos;
    }

    bool value(QJsonValue &out, int depth)
    {
        if (m_pos == m_end)
            return setError("unexpected end of text");
        switch (*m_pos) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            QString text;
            if (!string(text))
                return false;
            out = QJsonValue(text);
            return true;
        }
        case 't':
            return literal("true", QJsonValue(true), out);
        case 'f':
            return literal("false", QJsonValue(false), out);
        case 'n':
            return literal("null", QJsonValue(QJsonValue::Null), out);
        default:
            if (*m_pos == '-' || isDigit(*m_pos))
                return number(out);
            return setError("unexpected character");
        }
    }

    bool literal(const char *word, const QJsonValue &value, QJsonValue &out)
    {
        const qsizetype length = qsizetype(qstrlen(word));
        if (m_end - m_pos < length || qstrncmp(m_pos, word, size_t(length)) != 0)
            return setError("unexpected character");
        m_pos += length;
        out = value;
        return true;
    }

    // The end of a run of plain bytes starting at `from`.
    const char *plainRunEnd(const char *from) const
    {
        while (from != m_end && isPlainTextByte(static_cast<unsigned char>(*from)))
            ++from;
        return from;
    }

    bool object(QJsonValue &out, int depth)
    {
        if (depth > m_rules.maxDepth)
            return setError("nesting too deep");
        ++m_pos; // '{'
        QJsonObject result;
        skipSpace();
        if (m_pos != m_end && *m_pos == '}') {
            ++m_pos;
            out = result;
            return true;
        }
        for (;;) {
            skipSpace();
            if (m_pos == m_end || *m_pos != '"')
                return setError("expected a quoted key");
            // A plain key is used straight from the text; any other is decoded.
            const char *keyStart = m_pos + 1;
            const char *keyEnd = plainRunEnd(keyStart);
            QString decodedKey;
            const bool plainKey = keyEnd != m_end && *keyEnd == '"';
            if (plainKey) {
                m_pos = keyEnd + 1;
            } else if (!string(decodedKey)) {
                return false;
            }
            skipSpace();
            if (m_pos == m_end || *m_pos != ':')
                return setError("expected ':'");
            ++m_pos;
            skipSpace();
            QJsonValue member;
            if (!value(member, depth))
                return false;
            const qsizetype before = result.size();
            // A repeated key keeps its last value, as Qt's own parser does,
            // unless the rules refuse it.
            if (plainKey)
                result.insert(QLatin1StringView(keyStart, keyEnd - keyStart), member);
            else
                result.insert(decodedKey, member);
            if (m_rules.refuseDuplicateKeys && result.size() == before)
                return setError("repeated key");
            skipSpace();
            if (m_pos == m_end)
                return setError("unexpected end of text");
            if (*m_pos == ',') {
                ++m_pos;
                continue;
            }
            if (*m_pos == '}') {
                ++m_pos;
                out = result;
                return true;
            }
            return setError("expected ',' or '}'");
        }
    }

    bool array(QJsonValue &out, int depth)
    {
        if (depth > m_rules.maxDepth)
            return setError("nesting too deep");
        ++m_pos; // '['
        QJsonArray result;
        skipSpace();
        if (m_pos != m_end && *m_pos == ']') {
            ++m_pos;
            out = result;
            return true;
        }
        for (;;) {
            skipSpace();
            QJsonValue element;
            if (!value(element, depth))
                return false;
            result.append(element);
            skipSpace();
            if (m_pos == m_end)
                return setError("unexpected end of text");
            if (*m_pos == ',') {
                ++m_pos;
                continue;
            }
            if (*m_pos == ']') {
                ++m_pos;
                out = result;
                return true;
            }
            return setError("expected ',' or ']'");
        }
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The length of the UTF-8 sequence at m_pos, checked strictly: no
    // overlong forms, no surrogates, nothing above U+10FFFF. 0 when invalid.
    int utf8SequenceLength() const
    {
        const auto lead = static_cast<unsigned char>(*m_pos);
        int length;
        char32_t code;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return 0;
        }
        if (m_end - m_pos < length)
            return 0;
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(m_pos[i]);
            if ((next & 0xC0) != 0x80)
                return 0;
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return 0;
        return length;
    }

    // Four hex digits after "\u" at m_pos (pointing at the 'u'); -1 if not.
    int unicodeEscape() const
    {
        if (m_end - m_pos < 5)
            return -1;
        int code = 0;
        for (int i = 1; i <= 4; ++i) {
            const int digit = hexValue(m_pos[i]);
            if (digit < 0)
                return -1;
            code = code * 16 + digit;
        }
        return code;
    }

    bool string(QString &out)
    {
        ++m_pos; // opening quote
        const char *plainEnd = plainRunEnd(m_pos);
        if (plainEnd != m_end && *plainEnd == '"') {
            out = QString::fromLatin1(m_pos, plainEnd - m_pos);
            m_pos = plainEnd + 1;
            return true;
        }
        return escapedString(out);
    }

    // A string with escapes or non-ASCII text: runs of raw bytes are checked
    // and converted whole, escapes one by one.
    bool escapedString(QString &out)
    {
        out.reserve(m_end - m_pos < 64 ? qsizetype(m_end - m_pos) : 64);
        const char *run = m_pos;
        bool runAscii = true;
        const auto flush = [&] {
            if (run == m_pos)
                return;
            if (runAscii)
                out += QLatin1StringView(run, m_pos - run);
            else
                out += exactUtf8Text(QByteArrayView(run, m_pos - run)); // checked byte by byte above
        };
        while (m_pos != m_end) {
            const auto c = static_cast<unsigned char>(*m_pos);
            if (isPlainTextByte(c)) {
                ++m_pos;
                continue;
            }
            if (c == '"') {
                flush();
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return setError("control character in text");
            if (c >= 0x80) {
                const int length = utf8SequenceLength();
                if (length == 0)
                    return setError("invalid UTF-8 in text");
                runAscii = false;
                m_pos += length;
                continue;
            }
            // A backslash.
            flush();
            ++m_pos;
            if (m_pos == m_end)
                break;
            switch (*m_pos) {
            case '"': out += QLatin1Char('"'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case '/': out += QLatin1Char('/'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': {
                if (m_end - m_pos < 5)
                    return setError("incomplete \\u escape");
                const int code = unicodeEscape();
                if (code < 0)
                    return setError("invalid \\u escape");
                if (m_rules.refuseLoneSurrogates && QChar::isSurrogate(char16_t(code))) {
                    // Only a high surrogate directly followed by an escaped low
                    // one is text.
                    const bool high = QChar::isHighSurrogate(char16_t(code));
                    const char *next = m_pos + 5;
                    int low = -1;
                    if (high && m_end - next >= 6 && next[0] == '\\' && next[1] == 'u') {
                        m_pos = next + 1;
                        low = unicodeEscape();
                    }
                    if (low < 0 || !QChar::isLowSurrogate(char16_t(low)))
                        return setError("unpaired surrogate escape");
                    out += QChar(char16_t(code));
                    out += QChar(char16_t(low));
                    m_pos += 4;
                    break;
                }
                // Surrogate pairs arrive as two escapes and join up in UTF-16.
                out += QChar(char16_t(code));
                m_pos += 4;
                break;
            }
            default:
                return setError("invalid escape in text");
            }
            ++m_pos;
            run = m_pos;
            runAscii = true;
        }
        return setError("unterminated text");
    }

    bool number(QJsonValue &out)
    {
        const char *start = m_pos;
        const bool negative = *m_pos == '-';
        if (negative)
            ++m_pos;
        const char *intStart = m_pos;
        if (m_pos != m_end && *m_pos == '0') {
            ++m_pos;
        } else if (m_pos != m_end && isDigit(*m_pos)) {
            while (m_pos != m_end && isDigit(*m_pos))
                ++m_pos;
        } else {
            return setError("invalid number");
        }
        const char *intEnd = m_pos;
        const char *fracStart = m_pos;
        const char *fracEnd = m_pos;
        if (m_pos != m_end && *m_pos == '.') {
            ++m_pos;
            fracStart = m_pos;
            while (m_pos != m_end && isDigit(*m_pos))
                ++m_pos;
            fracEnd = m_pos;
            if (fracStart == fracEnd)
                return setError("invalid number");
        }
        qint64 exponent = 0;
        if (m_pos != m_end && (*m_pos == 'e' || *m_pos == 'E')) {
            ++m_pos;
            bool negativeExponent = false;
            if (m_pos != m_end && (*m_pos == '+' || *m_pos == '-')) {
                negativeExponent = *m_pos == '-';
                ++m_pos;
            }
            if (m_pos == m_end || !isDigit(*m_pos))
                return setError("invalid number");
            while (m_pos != m_end && isDigit(*m_pos)) {
                // Beyond a million the value is far outside any integer range
                // anyway; saturating keeps the arithmetic below safe.
                if (exponent < 1000000)
                    exponent = exponent * 10 + (*m_pos - '0');
                ++m_pos;
            }
            if (negativeExponent)
                exponent = -exponent;
        }

        if (fracStart == fracEnd && exponent == 0 && m_pos == intEnd) {
            // A plain integer literal, the usual case: read it directly.
            qint64 plain = 0;
            const auto [end, ec] = std::from_chars(start, m_pos, plain);
            if (ec == std::errc() && end == m_pos) {
                out = QJsonValue(plain);
                return true;
            }
        }
        if (const auto exact = exactValue(negative, intStart, intEnd, fracStart, fracEnd, exponent)) {
            out = QJsonValue(*exact);
            return true;
        }
        double nearest = std::numeric_limits<double>::quiet_NaN();
        double parsed = 0;
        const auto [end, ec] = std::from_chars(start, m_pos, parsed);
        if (ec == std::errc() && end == m_pos)
            nearest = parsed;
        // Qt stores a whole double inside the 64-bit range as an integer; such
        // a double here would pass for an exact integer it is not.
        constexpr double kTwo63 = 9223372036854775808.0;
        if (std::isfinite(nearest) && std::trunc(nearest) == nearest && nearest >= -kTwo63 && nearest < kTwo63)
            nearest = std::numeric_limits<double>::quiet_NaN();
        out = QJsonValue(nearest);
        return true;
    }

    // The literal's value when it is exactly a whole number in the signed
    // 64-bit range, worked out on the decimal digits without floating point.
    static std::optional<qint64> exactValue(bool negative, const char *intStart, const char *intEnd,
                                            const char *fracStart, const char *fracEnd, qint64 exponent)
    {
        QByteArray digits(intStart, intEnd - intStart);
        digits.append(fracStart, fracEnd - fracStart);
        qint64 scale = exponent - (fracEnd - fracStart);
        qsizetype first = 0;
        while (first < digits.size() && digits.at(first) == '0')
            ++first;
        digits = digits.mid(first);
        if (digits.isEmpty())
            return qint64(0);
        while (digits.endsWith('0')) {
            digits.chop(1);
            ++scale;
        }
        if (scale < 0 || digits.size() + scale > 19)
            return std::nullopt;
        unsigned __int128 magnitude = 0;
        for (const char digit : std::as_const(digits))
            magnitude = magnitude * 10 + unsigned(digit - '0');
        for (qint64 i = 0; i < scale; ++i)
            magnitude *= 10;
        constexpr unsigned __int128 kMaxPositive = std::numeric_limits<qint64>::max();
        if (!negative)
            return magnitude <= kMaxPositive ? std::optional<qint64>(qint64(magnitude)) : std::nullopt;
        if (magnitude > kMaxPositive + 1)
            return std::nullopt;
        if (magnitude == kMaxPositive + 1)
            return std::numeric_limits<qint64>::min();
        return -qint64(magnitude);
    }

    const char *m_begin;
    const char *m_pos;
    const char *m_end;
    JsonTextRules m_rules;
    QString m_error;
};

// Appends one code point, or a lone surrogate, in UTF-8 form. Lone
// surrogates get the three bytes the UTF-8 pattern gives them, so decoded
// keys compare exactly as the UTF-16 text our parser builds would.
void appendCodePoint(std::string &out, char32_t code)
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

// A pass that builds nothing. By default it decides whether Qt's own parser
// would build exactly the value ours would from this text: valid under the
// rules, every number a plain integer literal in the signed 64-bit range, no
// escaped key, no lone surrogate escape. Qt's builder, several times faster
// than QJsonObject::insert, then makes the tree; anything else (errors
// included) goes through our own parser.
// As a validator it answers exactly what our parser would accept under the
// rules, escaped keys compared as decoded, without building anything.
class Checker {
public:
    enum class Mode { SameInQt, Validate };

    Checker(QByteArrayView text, const JsonTextRules &rules, Mode mode = Mode::SameInQt)
        : m_data(reinterpret_cast<const unsigned char *>(text.data())), m_size(std::size_t(text.size()))
        , m_rules(rules), m_validate(mode == Mode::Validate)
    {
    }

    // SameInQt: true when the text is valid under the rules and Qt's parser
    // builds the same value from it; false says nothing about validity.
    // Validate: true exactly when the text is valid under the rules.
    bool run()
    {
        skipSpace();
        if (m_pos >= m_size || !value(0))
            return false;
        skipSpace();
        return m_pos == m_size && (m_validate || m_sameInQt);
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
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return string();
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
        const std::size_t start = m_pos;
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
        if (m_sameInQt) {
            // Only a plain integer literal in range (not "-0") reads the same.
            const char *begin = reinterpret_cast<const char *>(m_data + start);
            const char *end = reinterpret_cast<const char *>(m_data + m_pos);
            qint64 parsed = 0;
            const auto [stop, ec] = std::from_chars(begin, end, parsed);
            if (ec != std::errc() || stop != end || std::find_if(begin, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) != end
                || (parsed == 0 && *begin == '-'))
                m_sameInQt = false;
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
        // Qt's builder drops a U+FEFF that opens a run of text; ours keeps
        // every character.
        if (code == 0xFEFF)
            m_sameInQt = false;
        if (decoded)
            decoded->append(reinterpret_cast<const char *>(m_data + m_pos), std::size_t(length));
        m_pos += std::size_t(length);
        return true;
    }

    // A string at m_pos (its opening quote); with `decoded`, its text is
    // appended there in UTF-8 form (see appendCodePoint).
    bool string(std::string *decoded = nullptr)
    {
        ++m_pos; // opening quote
        while (m_pos < m_size) {
            const std::size_t run = m_pos;
            while (m_pos < m_size && isPlainTextByte(m_data[m_pos]))
                ++m_pos;
            if (decoded)
                decoded->append(reinterpret_cast<const char *>(m_data + run), m_pos - run);
            if (m_pos == m_size)
                break;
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
            char32_t code = 0;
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
                if (high < 0)
                    return false;
                code = char32_t(high);
                if (high >= 0xD800 && high <= 0xDFFF) {
                    // Kept alone only where our parser keeps it: as a
                    // validator without the rule refusing it. Otherwise it is
                    // refused, or left to our own parser.
                    const bool keepLone = m_validate && !m_rules.refuseLoneSurrogates;
                    const bool paired = high <= 0xDBFF && m_size - m_pos >= 6 && m_data[m_pos] == '\\'
                        && m_data[m_pos + 1] == 'u';
                    int low = -1;
                    const std::size_t afterHigh = m_pos;
                    if (paired) {
                        m_pos += 2;
                        low = hex4();
                    }
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        code = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
                    } else if (keepLone) {
                        // The next escape, if any, is read on its own.
                        m_pos = afterHigh;
                    } else {
                        return false;
                    }
                }
                break;
            }
            default:
                return false;
            }
            if (decoded)
                appendCodePoint(*decoded, code);
        }
        return false;
    }

    bool object(int depth)
    {
        if (depth > m_rules.maxDepth)
            return false;
        ++m_pos; // {
        // The keys of every open object, innermost last. Records have a few
        // dozen keys at most: a scan beats a hash set.
        const std::size_t firstKey = m_keys.size();
        skipSpace();
        if (peekIs('}')) {
            ++m_pos;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!peekIs('"'))
                return false;
            // A key with escapes or non-ASCII text is left to our own parser,
            // which compares keys as decoded; the validator decodes it.
            const std::size_t keyStart = ++m_pos;
            while (m_pos < m_size && isPlainTextByte(m_data[m_pos]))
                ++m_pos;
            std::string_view key;
            if (peekIs('"')) {
                key = std::string_view(reinterpret_cast<const char *>(m_data + keyStart), m_pos - keyStart);
                ++m_pos;
            } else {
                if (!m_validate)
                    return false;
                m_pos = keyStart - 1;
                std::string &decoded = m_decodedKeys.emplace_back();
                if (!string(&decoded))
                    return false;
                key = decoded;
            }
            if (m_rules.refuseDuplicateKeys) {
                if (std::find(m_keys.begin() + std::ptrdiff_t(firstKey), m_keys.end(), key) != m_keys.end())
                    return false;
                m_keys.push_back(key);
            }
            skipSpace();
            if (!peekIs(':'))
                return false;
            ++m_pos;
            skipSpace();
            if (!value(depth))
                return false;
            skipSpace();
            if (peekIs(',')) {
                ++m_pos;
                continue;
            }
            if (peekIs('}')) {
                ++m_pos;
                m_keys.resize(firstKey);
                return true;
            }
            return false;
        }
    }

    bool array(int depth)
    {
        if (depth > m_rules.maxDepth)
            return false;
        ++m_pos; // [
        skipSpace();
        if (peekIs(']')) {
            ++m_pos;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!value(depth))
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
    JsonTextRules m_rules;
    bool m_validate;
    bool m_sameInQt = true;
    std::vector<std::string_view> m_keys;
    // Decoded escaped keys; a deque, so the views above stay valid.
    std::deque<std::string> m_decodedKeys;
};

QJsonValue parseWithRules(const QByteArray &text, QString *error, const JsonTextRules &rules)
{
    if (Checker(text, rules).run()) {
        QJsonParseError qtError;
        const QJsonDocument document = QJsonDocument::fromJson(text, &qtError);
        if (qtError.error == QJsonParseError::NoError && (document.isObject() || document.isArray())) {
            if (error)
                error->clear();
            return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        }
    }
    return Parser(text, rules).parse(error);
}

} // namespace

QJsonValue parseJsonText(const QByteArray &text, QString *error)
{
    return parseWithRules(text, error, JsonTextRules{kMaxDepth, false, false});
}

QJsonValue parseJsonText(const QByteArray &text, QString *error, const JsonTextRules &rules)
{
    return parseWithRules(text, error, rules);
}

bool isValidJsonText(QByteArrayView text, const JsonTextRules &rules)
{
    return Checker(text, rules, Checker::Mode::Validate).run();
}

// The parser, stepped from outside one value at a time. Its own methods
// check every byte they read, and the containers it is stepped through are
// checked here as they are: separators, depth, repeated keys and the end of
// the text. Invalid text only stops it.
struct JsonPullReader::Impl : Parser {
    Impl(QByteArrayView text, const JsonTextRules &rules) : Parser(text, rules) {}

    // An object or array the caller has stepped into.
    struct Open {
        char close;
        bool first = true;
        std::size_t firstKey = 0;     // its keys in `keys`
        std::size_t firstDecoded = 0; // its decoded keys in `decodedKeys`
    };

    bool fail()
    {
        failed = true;
        return false;
    }

    bool atByte(char c)
    {
        skipSpace();
        return !failed && !done && m_pos != m_end && *m_pos == c;
    }

    // A value at the top level has been read whole: only white space may
    // follow it.
    void afterValue()
    {
        if (!open.empty() || failed)
            return;
        skipSpace();
        if (m_pos != m_end)
            fail();
        else
            done = true;
    }

    bool begin(char open, char close)
    {
        if (!atByte(open))
            return false;
        // The top level counts as 1, as in the parser.
        if (int(this->open.size()) + 1 > m_rules.maxDepth)
            return fail();
        ++m_pos;
        this->open.push_back(Open{close, true, keys.size(), decodedKeys.size()});
        return true;
    }

    // Past the separator before the next member or element; false at the
    // container's end, which is consumed.
    bool next(char close)
    {
        if (failed || open.empty() || open.back().close != close)
            return fail();
        skipSpace();
        if (m_pos == m_end)
            return fail();
        Open &current = open.back();
        if (*m_pos == close) {
            ++m_pos;
            keys.resize(current.firstKey);
            decodedKeys.resize(current.firstDecoded);
            open.pop_back();
            afterValue();
            return false;
        }
        if (!current.first) {
            if (*m_pos != ',')
                return fail();
            ++m_pos;
            skipSpace();
            // "[1,]" and "{"a":1,}" end where another value must come.
            if (m_pos == m_end || *m_pos == close)
                return fail();
        }
        current.first = false;
        return true;
    }

    bool key(QByteArrayView &out)
    {
        if (!next('}'))
            return false;
        if (m_pos == m_end || *m_pos != '"')
            return fail();
        const char *start = m_pos + 1;
        const char *end = plainRunEnd(start);
        if (end != m_end && *end == '"') {
            out = QByteArrayView(start, end - start);
            m_pos = end + 1;
        } else {
            // Escaped keys compare as decoded: "n\u0061me" repeats "name".
            QString decoded;
            if (!string(decoded))
                return fail();
            out = decodedKeys.emplace_back(decoded.toUtf8());
        }
        if (m_rules.refuseDuplicateKeys) {
            if (std::find(keys.begin() + std::ptrdiff_t(open.back().firstKey), keys.end(), out) != keys.end())
                return fail();
            keys.push_back(out);
        }
        skipSpace();
        if (m_pos == m_end || *m_pos != ':')
            return fail();
        ++m_pos;
        return true;
    }

    QJsonValue value()
    {
        skipSpace();
        QJsonValue out;
        if (failed || done || !Parser::value(out, int(open.size()))) {
            failed = true;
            return QJsonValue(QJsonValue::Undefined);
        }
        afterValue();
        return out;
    }

    std::optional<QByteArrayView> plainString()
    {
        if (!atByte('"'))
            return std::nullopt;
        const char *start = m_pos + 1;
        const char *end = plainRunEnd(start);
        if (end == m_end || *end != '"')
            return std::nullopt;
        m_pos = end + 1;
        afterValue();
        return QByteArrayView(start, end - start);
    }

    std::vector<Open> open;
    // The keys of every open object, innermost last: views into the text, or
    // into decodedKeys for escaped ones. An object holds a dozen keys at
    // most, so a scan beats a hash set.
    std::vector<QByteArrayView> keys;
    // A deque, so the views above stay valid as it grows.
    std::deque<QByteArray> decodedKeys;
    bool failed = false;
    bool done = false; // the top-level value was read whole
};

JsonPullReader::JsonPullReader(QByteArrayView text) : d(std::make_unique<Impl>(text, JsonTextRules{})) {}

JsonPullReader::JsonPullReader(QByteArrayView text, const JsonTextRules &rules)
    : d(std::make_unique<Impl>(text, rules))
{
}

JsonPullReader::~JsonPullReader() = default;

bool JsonPullReader::nextIsObject() { return d->atByte('{'); }
bool JsonPullReader::nextIsArray() { return d->atByte('['); }
bool JsonPullReader::beginObject() { return d->begin('{', '}'); }
bool JsonPullReader::beginArray() { return d->begin('[', ']'); }
bool JsonPullReader::nextKey(QByteArrayView &key) { return d->key(key); }
bool JsonPullReader::nextElement() { return d->next(']'); }
QJsonValue JsonPullReader::readValue() { return d->value(); }
std::optional<QByteArrayView> JsonPullReader::plainString() { return d->plainString(); }
bool JsonPullReader::failed() const { return d->failed; }
bool JsonPullReader::finished() const { return d->done && !d->failed; }

std::optional<qint64> exactJsonInteger(const QJsonValue &value)
{
    // QJsonValue reports every number as Double; the CBOR form underneath
    // tells integers apart.
    if (!value.isDouble())
        return std::nullopt;
    const QCborValue cbor = QCborValue::fromJsonValue(value);
    if (!cbor.isInteger())
        return std::nullopt;
    return cbor.toInteger();
}

QString exactUtf8Text(QByteArrayView bytes)
{
    static constexpr char bom[] = "\xEF\xBB\xBF";
    const QByteArrayView marker(bom, 3);
    qsizetype leading = 0;
    while ((leading + 1) * 3 <= bytes.size() && bytes.sliced(leading * 3, 3) == marker)
        ++leading;
    if (leading == 0)
        return QString::fromUtf8(bytes);
    QString text(leading, QChar(0xFEFF));
    text += QString::fromUtf8(bytes.sliced(leading * 3));
    return text;
}
