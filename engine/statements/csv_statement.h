#pragma once

// Reading a bank's CSV export: its text encoding, delimiter, header (after
// any preamble lines) and columns are found from the file itself, so the
// usual UK bank layouts read without any setting.

#include "statements/read_result.h"

#include <QByteArray>
#include <QDate>

// Rows come out oldest first with `source` "csv" and no match; `file_hash`
// is filled in. A line that looks like a transaction but cannot be read is
// kept with its date or amount absent and a note, never dropped or guessed.
// `today` places dates printed without a year.
ReadResult readCsvStatement(const QByteArray &bytes, QDate today);
