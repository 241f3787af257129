#pragma once

// How money is shown, edited and read back. Money is always a whole number of
// pence in a signed 64-bit integer; nothing here goes through floating point,
// so every value formats exactly.

#include "records.h"

#include <QString>

#include <optional>

// The largest amount a person may type, either way: ten billion pounds.
inline constexpr Pence maxEnteredPence = 1'000'000'000'000;

// Pounds for display under the current default locale ("£1,234.56" and
// "-£1,234.56" in en_GB); an absent amount is an em dash.
QString currency(std::optional<Pence> pence);

// Editable text: an optional "-", the pounds with no grouping, "." and exactly
// two decimals, whatever the locale (123456 → "1234.56", -5 → "-0.05").
// Absent gives the empty text. parseMoney reads it back to the same pence.
QString editMoney(std::optional<Pence> pence);

// Reads what a person typed: an optional "£", an optional "-", pounds plain or
// grouped by commas in threes, and up to two decimals. Blank input (or a lone
// "£") is no amount. Throws AppError with the text to show otherwise.
std::optional<Pence> parseMoney(const QString &text);
