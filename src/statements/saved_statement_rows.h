#pragma once

// What one saved statement's row shows: the upload date in London, the
// account line, the date span, and whether its original PDF may be opened.

#include "records.h"

#include <QString>

#include <optional>

// An RFC 3339 date-time with a zone (Z or ±hh:mm), with or without a fraction
// of a second, as "EEE d MMM yy" in London on that instant; anything else,
// absent or empty is "Not recorded".
QString uploadDate(const std::optional<QString> &savedAt);

// The title of the first item, deleted ones included, with the statement's
// account id; "Account" when there is none.
QString statementAccountName(const std::optional<Snapshot> &snapshot, qint64 account);

// "Bills account · 12 saved transactions".
QString statementAccountLine(const QString &accountName, qint64 transactionCount);

// "Transactions: <start> to <end>" as stored; absent unless both are present.
std::optional<QString> statementSpanLine(const SavedStatement &statement);

// The original file may be opened: its path ends in ".pdf" in any letter case
// and names a regular file (not a folder, not a missing file).
bool canOpenOriginalPdf(const std::optional<QString> &originalPath);
