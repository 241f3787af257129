#pragma once

// A strict JSON text parser that keeps integers exact.
//
// Why not QJsonDocument::fromJson: checked against Qt 6.4.2, it keeps plain
// integer literals in the signed 64-bit range exactly (9223372036854775807,
// -9223372036854775808 and 9007199254740993 all survive), but
//   - a negative literal below the range is clamped without any error:
//     -9223372036854775809 reads back as -9223372036854775808;
//   - any literal with a fraction or an exponent goes through double and is then
//     stored as an integer when that double is whole: 1.0 reads as 1, 1e3 as
//     1000, and 9007199254740993.0 silently as 9007199254740992.
// Money must never change on the way in, so wire bodies go through this parser.
//
// Numbers: a literal whose exact decimal value is a whole number inside the
// signed 64-bit range (1, -0, 1.0, 1e3) becomes an exact integer. Any other
// number becomes a double: its nearest value when that is not a whole number
// (1.5), or when it lies outside the range (9223372036854775808); NaN when
// the nearest double would be a whole number inside the range although the
// literal is not (1.00000000000000001, -9223372036854775809), because Qt would
// otherwise store that double as an integer. So a value that reads as an
// integer (exactJsonInteger) is always exactly what the text said.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

// The value of a complete JSON text (any top-level value, including null), or
// an undefined value with *error set to a short reason naming the byte offset.
// Text must be valid UTF-8 (no overlong forms, no encoded surrogates); nesting
// may go 512 deep; a repeated key keeps its last value, and a lone surrogate
// escape is kept as it is, as Qt's own parser does.
QJsonValue parseJsonText(const QByteArray &text, QString *error);

// What a stricter caller (a request body from outside) refuses beyond that.
struct JsonTextRules {
    // Objects and arrays inside one another; the top level counts as 1.
    int maxDepth = 512;
    // Two senders could disagree on which of two equal keys counts.
    bool refuseDuplicateKeys = false;
    // A \u escape of half a surrogate pair names no character.
    bool refuseLoneSurrogates = false;
};
QJsonValue parseJsonText(const QByteArray &text, QString *error, const JsonTextRules &rules);

// Whether parseJsonText would accept the text under the rules, decided
// without building anything.
bool isValidJsonText(QByteArrayView text, const JsonTextRules &rules);

// Reads a JSON text one value at a time, for bodies too large to hold as a
// tree as well. Values come out as parseJsonText makes them (numbers
// included). The reader checks what it reads as it goes, under the rules
// given (separators, depth, repeated keys, UTF-8 and escapes, and nothing
// but white space after the top-level value), so a text needs no check
// beforehand: read to its end, it has finished() exactly when
// parseJsonText would accept it under the same rules. On any other text the
// reader stops (failed()) and never reads past the end. The text must
// outlive the reader.
class JsonPullReader {
public:
    explicit JsonPullReader(QByteArrayView text);
    JsonPullReader(QByteArrayView text, const JsonTextRules &rules);
    ~JsonPullReader();
    JsonPullReader(const JsonPullReader &) = delete;
    JsonPullReader &operator=(const JsonPullReader &) = delete;

    // What the next value is, without reading it.
    bool nextIsObject();
    bool nextIsArray();
    // Opens the object or array that comes next; false when it is not one.
    bool beginObject();
    bool beginArray();
    // The open object's next key, decoded to UTF-8, with its value next;
    // false at the object's end, which is consumed. The key lives until the
    // next call.
    bool nextKey(QByteArrayView &key);
    // Whether the open array has another element, which comes next; false at
    // the array's end, which is consumed.
    bool nextElement();
    // The next value whole: objects and arrays as a tree. Undefined when the
    // text is not valid.
    QJsonValue readValue();
    // The next value's bytes when it is a string of printable ASCII without
    // escapes (read); nothing otherwise (nothing read).
    std::optional<QByteArrayView> plainString();
    bool failed() const;
    // The top-level value has been read whole, and nothing but white space
    // follows it: the text is valid under the rules.
    bool finished() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The exact integer held by a JSON value; nothing for a double, whatever its
// value, and for every other type.
std::optional<qint64> exactJsonInteger(const QJsonValue &value);

// UTF-8 bytes as text, every character kept. QString::fromUtf8 drops a
// U+FEFF at the very start of its input, so stored or received text that
// began with one would silently lose it.
QString exactUtf8Text(QByteArrayView bytes);
