#include "json_text.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Deep enough for any record; shallow enough that hostile nesting cannot
// exhaust the stack.
constexpr int kMaxDepth = 512;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Parser {
public:
    explicit Parser(const QByteArray &text)
        : m_begin(text.constData()), m_pos(m_begin), m_end(m_begin + text.size())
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

private:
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

    bool object(QJsonValue &out, int depth)
    {
        if (depth > kMaxDepth)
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
            QString key;
            if (!string(key))
                return false;
            skipSpace();
            if (m_pos == m_end || *m_pos != ':')
                return setError("expected ':'");
            ++m_pos;
            skipSpace();
            QJsonValue member;
            if (!value(member, depth))
                return false;
            // A repeated key keeps its last value, as Qt's own parser does.
            result.insert(key, member);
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
        if (depth > kMaxDepth)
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

    bool appendRaw(QString &out, const char *from, const char *to)
    {
        if (from == to)
            return true;
        bool ascii = true;
        for (const char *c = from; c != to && ascii; ++c)
            ascii = static_cast<unsigned char>(*c) < 0x80;
        if (ascii) {
            out += QLatin1String(from, to - from);
            return true;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(QByteArrayView(from, to - from));
        if (decoder.hasError())
            return setError("invalid UTF-8 in text");
        out += decoded;
        return true;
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

    bool string(QString &out)
    {
        ++m_pos; // opening quote
        const char *run = m_pos;
        while (m_pos != m_end) {
            const char c = *m_pos;
            if (c == '"') {
                if (!appendRaw(out, run, m_pos))
                    return false;
                ++m_pos;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return setError("control character in text");
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            if (!appendRaw(out, run, m_pos))
                return false;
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
                int code = 0;
                for (int i = 1; i <= 4; ++i) {
                    const int digit = hexValue(m_pos[i]);
                    if (digit < 0)
                        return setError("invalid \\u escape");
                    code = code * 16 + digit;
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
    QString m_error;
};

} // namespace

QJsonValue parseJsonText(const QByteArray &text, QString *error)
{
    return Parser(text).parse(error);
}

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
