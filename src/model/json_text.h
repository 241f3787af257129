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
#include <QJsonValue>
#include <QString>

#include <optional>

// The value of a complete JSON text (any top-level value, including null), or
// an undefined value with *error set to a short reason naming the byte offset.
QJsonValue parseJsonText(const QByteArray &text, QString *error);

// The exact integer held by a JSON value; nothing for a double, whatever its
// value, and for every other type.
std::optional<qint64> exactJsonInteger(const QJsonValue &value);
