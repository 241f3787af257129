#pragma once

// Matching statement rows to the household's bills and income by payee, so
// an import links payments without the user doing it row by row.

#include "records.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

// The current bill (for money out) or income (for money in) a payment
// belongs to: the one whose `statement_keys` hold its payee key (several:
// nearest amount, then lowest id); else the only one whose normalised name,
// of at least four letters, is a whole-word run of the key and whose amount,
// if it has one, is within 20 % of the payment. Nothing when in doubt.
std::optional<qint64> autoMatch(const QString &description, Pence amount, std::span<const Item> items);

// Sets `match` on every row with an amount; rows without one stay unmatched.
void autoMatchRows(std::vector<ParsedRow> &rows, std::span<const Item> items);
