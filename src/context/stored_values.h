#pragma once

// Stored preferences and plan texts read back as numbers and truth values.
// QSettings answers text from the INI backend and typed values from others,
// so every read converts rather than trusting the stored type.

#include <QSettings>
#include <QString>
#include <QVariant>

#include <optional>

// The stored truth value of `key`: a bool, or text of "true"/"1"/"false"/"0"
// in any case; `fallback` when absent or anything else.
bool storedBool(const QSettings &settings, const QString &key, bool fallback);

// Optional sign and ASCII digits only; Qt's own conversions also accept
// surrounding blanks, which a stored id or a plan month never has.
std::optional<qint64> strictWholeNumber(const QString &text);

// An integer of any width that fits in qint64, or text of one.
std::optional<qint64> wholeNumberOf(const QVariant &value);
