#pragma once

// The last steps both readers share: putting rows oldest first, and working
// out the opening and closing balances and whether the statement reconciles.

#include "records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One row as read, with the running balance printed beside it, if any.
struct ReadLine {
    ParsedRow row;
    std::optional<Pence> balance;
};

struct StatementFacts {
    // Balances the statement states on summary lines ("brought forward",
    // "closing balance"); they win over those worked out from the balance
    // column.
    std::optional<Pence> statedOpening;
    std::optional<Pence> statedClosing;
    // The last day of the statement period, when printed (PDF).
    std::optional<QString> periodEnd;
    bool hasBalanceColumn = false;
    // Amounts printed where no transaction could take them (a line with two
    // running balances, figures after the table). The rows cannot be shown
    // to lead to the printed closing balance while any is left over.
    qint64 unreadAmounts = 0;
    QStringList notes;
};

// Rows in file order in, the statement out (file_hash left to the caller).
// Newest-first files are reversed; files whose dates go both ways keep their
// order with a note. `net` sums the readable amounts; `reconciled` needs an
// opening and a closing, every amount readable and placed in a row, opening
// + net = closing and every printed running balance agreeing at the end of
// its day.
ParsedStatement finishStatement(std::vector<ReadLine> lines, StatementFacts facts);

namespace StatementNotes {
inline constexpr const char *newestFirst = "Dates were newest first; rows are listed oldest first.";
inline constexpr const char *notInOrder = "Dates are not in order.";
inline constexpr const char *noBalance = "No balance column, so the closing balance is not known.";
inline constexpr const char *dateUnreadable = "The date could not be read.";
inline constexpr const char *amountUnreadable = "The amount could not be read.";
inline constexpr const char *amountMissing = "No amount was found for this transaction.";
}
