#pragma once

// Which day a statement file dates its payments by. A bank statement lists
// each entry on the day the bank posted it to the account; a card statement
// or an export may print the day the card was used ("Transaction date",
// "Date of transaction") instead, or beside it. The reader finds out from
// the file's own headings and layout, the commit keeps it with the saved
// file, and the pairing weighs a lag between two files' days by it: a card
// payment is posted a few working days after it was made, never before.

#include "records.h"

#include <QString>

#include <optional>

enum class FileDating {
    Unknown,     // the file was never read by this engine, nor said
    PostingDays, // the day the bank posted each entry
    DaysOfUse,   // the day each payment was made
};

// The words a file's dating is kept and sent as: "posting" and "use".
QString datingText(FileDating dating);
// The dating a kept or sent word names; Unknown for any other text.
FileDating datingOf(const QString &text);

// The dating of a file with no other evidence: a file saved before the
// engine kept what its read found, or sent by a client that neither read
// it here nor said. Such a file was read by the format its name ends in,
// and that format's usual dating is what the engine went by when it was
// saved, so it keeps going by it: a PDF statement by posting day, an
// export by day of use.
FileDating datingWithoutEvidence(const QString &fileName);

// The dating a saved statement keeps, else the one it was saved by.
FileDating savedDating(const SavedStatement &statement);

// Whether the file's payments stand on the days the bank posted them.
inline bool byPostingDay(FileDating dating)
{
    return dating == FileDating::PostingDays;
}
