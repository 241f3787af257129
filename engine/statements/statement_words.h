#pragma once

// The words banks print around their transactions: column labels, summary
// phrases and payment type codes. Both readers look them up here, so a new
// bank's label or phrase is one line in a table.

#include "statements/file_dating.h"

#include <QString>

// What a column holds, from its label.
enum class HeaderRole {
    None,
    Date,
    StartedDate, // a card payment's start; the completed date wins over it
    Description,
    Type,
    Reference,
    SignedAmount,
    Out,
    In,
    Balance,
    Account,
    CardHolder, // a card member column: that issuer prints purchases positive
    Direction,  // "Debit or Credit": says which way a signed column's amount goes
    Status,     // "Status", "State": whether the bank has posted the row yet
    Fee,        // "Fee": a charge taken with the row's payment, apart from its amount
    Currency,   // "Currency": the currency of the account the row moved money in
    Other,
};

// A label as compared: lower case, single spaces, without "(GBP)", "(£)",
// "£" and quotes.
QString normalisedLabel(const QString &label);

// The role of a normalised label, and its rank among labels of that role
// (lower is preferred when several are present).
struct HeaderWord {
    HeaderRole role = HeaderRole::None;
    int rank = 0;
};
// A description label numbered as one of several parts ("description1")
// is that label's.
HeaderWord headerWord(const QString &normalised);

// The day a date column's rows stand on, by its label's rank among date
// labels: the day the payment was made ("Transaction date", "Date of
// transaction", "Purchase date"), the day the bank posted it ("Posting
// date", "Date posted", "Processed", "Date entered"), or Unknown for a plain
// "Date" and the rest. `besidePosting`: another date column of the table is
// labelled as the posting day, so a plain "Date" beside it is the other day,
// the day of use.
FileDating datingOfDateRank(int rank, bool besidePosting = false);

// The label a numbered description part is named after ("description" of
// "description2"); empty when the label ends in no number.
QString descriptionPartBase(const QString &normalised);

// Lines that sum up rather than record a payment.
enum class SummaryKind {
    None,
    Opening,   // "Balance brought forward", "Start balance"
    Closing,   // "Balance carried forward", "Closing balance"
    BalanceAt, // "Balance as at 19 Jun 2023": opening or closing by its date
    Total,     // "Total payments", "33 transactions"
    Info,      // "Arranged overdraft limit": a figure that is no balance
};

// The summary a line's text names, if any.
SummaryKind summaryPhrase(const QString &text);

// Whether a line with a date and an amount of its own is still a summary:
// only limits and dated balances are. A dated payment whose text names a
// balance ("ISA OPENING BALANCE TFR") is a payment.
inline bool summaryEvenWithAmount(SummaryKind kind)
{
    return kind == SummaryKind::Info || kind == SummaryKind::BalanceAt;
}

// Whether a cell says the bank has not posted its row yet: "Pending",
// "Authorised", "Uncleared", "Not yet posted" as the whole cell (a status
// column's word, or one standing in the date or description column), or a
// description marked "(Pending)" or opening "PENDING -". A card
// authorisation listed before it posts may still change or be released.
bool marksPending(const QString &cell);

// Whether a state cell says the bank has done the payment: "Completed",
// "Posted", "Cleared", "Settled", "Booked". Any other state (declined,
// reverted, failed, cancelled, refunded) moved no money.
bool marksDone(const QString &cell);

// A row of its own that heads a block of rows in a "recent transactions"
// export or print: "Pending transactions" above the authorisations, "Posted
// transactions" above the rows the bank has posted.
enum class SectionHeading { None, Pending, Posted };
SectionHeading sectionHeading(const QString &text);

// Whether a line names what only a card statement prints: a credit limit,
// a minimum payment, the credit still available.
bool namesCardTerms(const QString &text);

// Payment type codes some banks print in a cell of their own before the
// payee ("VIS", "DD", ")))"); on a line of its own such a code starts an
// entry.
bool isPaymentTypeCode(const QString &word);

// Words only a document other than a bank statement prints about itself: a
// bill's ("kWh", "standing charge", "meter reading", "your bill", "council
// tax band", "sewerage", "line rental"), a payslip's ("gross pay", "tax
// code", "NI number", "PAYE reference"), a receipt's ("change due", "VAT
// reg no"), a letter's ("Dear …", "Yours sincerely"). One bit for each
// such word the text holds: a statement's payee may hold one now and then,
// a bill or a payslip holds several. A letter's words count only with
// `letters`, as a statement may carry a letter.
quint32 otherDocumentWords(const QString &text, bool letters);

// Whether a line names a bank statement as such ("Statement", "Datganiad")
// or an account's sort code.
bool namesStatement(const QString &text);
