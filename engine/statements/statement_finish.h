#pragma once

// The last steps both readers share: putting rows oldest first, and working
// out the opening and closing balances and whether the statement reconciles.

#include "records.h"
#include "statements/statement_values.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One row as read, with the running balance printed beside it, if any.
// The amount and the balance are signed as printed; how they were printed
// lets the statement's own evidence turn them the household's way round.
struct ReadLine {
    ParsedRow row;
    std::optional<Pence> balance;
    PrintedSign amountSign = PrintedSign::Settled;
    PrintedSign balanceSign = PrintedSign::Plain;
    QString type; // the payment type cell, where the file has one
};

// What says a statement is a card's, beside its rows.
struct CardEvidence {
    // A layout known to print purchases as positive amounts (a card member
    // column).
    bool purchasesPositive = false;
    // The statement's own words or numbers: a credit limit, a minimum
    // payment, a masked card number.
    bool named = false;
};

struct StatementFacts {
    // Balances the statement states on summary lines ("brought forward",
    // "closing balance"); they win over those worked out from the balance
    // column.
    std::optional<Pence> statedOpening;
    std::optional<Pence> statedClosing;
    PrintedSign openingSign = PrintedSign::Plain;
    PrintedSign closingSign = PrintedSign::Plain;
    CardEvidence card;
    // The last day of the statement period, when printed (PDF).
    std::optional<QString> periodEnd;
    bool hasBalanceColumn = false;
    // Amounts printed where no transaction could take them (a line with two
    // running balances, figures after the table). The rows cannot be shown
    // to lead to the printed closing balance while any is left over.
    qint64 unreadAmounts = 0;
    QStringList notes;
    // Set while finishing: the rows' dates go both ways, but their balances
    // run row by row in the order the bank applied them.
    bool appliedOrder = false;
};

// Rows in file order in, the statement out (file_hash left to the caller).
// Newest-first files are reversed; files whose dates go both ways keep their
// order with a note, oldest first where their balances run row by row in the
// order the bank applied them. Amounts whose printing leaves their direction open are
// turned by the statement's evidence: credit marks beside plain amounts make
// the plain ones spending, a card's words make its plain amounts spending
// and its balances debts, and where balances are printed, the reading under
// which the rows lead from each balance to the next wins. `net` sums the
// readable amounts; `reconciled` needs an
// opening and a closing, every amount readable and placed in a row, opening
// + net = closing and every printed running balance agreeing at the end of
// its day. `readAsCard`, when given, is set to whether the statement is a
// card's (by its words, its layout or its balances read as a debt).
ParsedStatement finishStatement(std::vector<ReadLine> lines, StatementFacts facts, bool *readAsCard = nullptr);

// The note of a statement whose rows print no year and which says nothing
// of its period or date: their years were chosen by `today`.
QString yearsBeforeTodayNote(QDate today);

// The note of a file whose rows the bank had not posted yet, left out.
QString pendingLeftOutNote(qsizetype count);

// The note of a file whose rows the bank did not complete, left out:
// `states` are their states as printed ("declined", "reverted").
QString notCompletedLeftOutNote(qsizetype count, const QStringList &states);

// The note of a file holding rows of an account in another currency, left
// out: `currencies` are their codes ("EUR").
QString otherCurrencyLeftOutNote(qsizetype count, const QStringList &currencies);

namespace StatementNotes {
inline constexpr const char *newestFirst = "Dates were newest first; rows are listed oldest first.";
inline constexpr const char *notInOrder = "Dates are not in order.";
inline constexpr const char *inAppliedOrder =
    "Rows are listed in the order the bank applied them, which is not the order of their dates.";
inline constexpr const char *noBalance = "No balance column, so the closing balance is not known.";
inline constexpr const char *dateUnreadable = "The date could not be read.";
inline constexpr const char *amountUnreadable = "The amount could not be read.";
inline constexpr const char *amountMissing = "No amount was found for this transaction.";
inline constexpr const char *cardSigns =
    "This is a card statement: purchases are shown as money out and payments to the card as money in.";
inline constexpr const char *positiveSigns =
    "Most amounts are money in. If this is a credit card statement, its purchases are shown as money in, "
    "because the file does not say which way they go.";
}
