#pragma once

// What a statement reader hands back: the statement, or a text the user sees
// verbatim plus a detail that goes to the log only. Readers never throw past
// their entry call.

#include "records.h"
#include "statements/statement_periods.h"

#include <QByteArray>
#include <QString>

struct ReadResult {
    ParsedStatement statement;
    QString error;  // shown to the user verbatim; empty on success
    QString detail; // for the log: never file content, names or amounts
    // Whether the file reads as a card statement. The engine's own: not in
    // the reply.
    bool card = false;
    // The period a PDF statement prints, where it prints one with both its
    // days. The engine's own: not in the reply.
    std::optional<StatementPeriod> period;
    // The day the file dates its payments by, as its headings and layout
    // say; also in the reply, for the application to echo at commit.
    FileDating dating = FileDating::Unknown;

    bool ok() const { return error.isEmpty(); }

    static ReadResult failure(const QString &error, const QString &detail = {})
    {
        ReadResult result;
        result.error = error;
        result.detail = detail;
        return result;
    }
};

// The user texts of statement reading.
namespace StatementText {
inline constexpr const char *notReceived = "The statement file was not received correctly. Please try again.";
inline constexpr const char *tooLarge = "Statement file must be smaller than 12 MB.";
inline constexpr const char *notCsv = "This file does not look like a CSV statement.";
inline constexpr const char *notPdf = "This file does not look like a PDF statement.";
// A bill, a payslip, a receipt or a letter: a document, but no statement.
inline constexpr const char *notStatement = "This file does not look like a bank statement.";
inline constexpr const char *tooManyRows =
    "This statement has more than 100,000 transactions. Split it into smaller files.";
inline constexpr const char *unclosedQuote = "This CSV file is damaged: a quote is never closed.";
inline constexpr const char *severalAccounts =
    "This file holds transactions from more than one account. Export each account separately.";
inline constexpr const char *otherCurrency =
    "Every transaction in this file is in a currency other than pounds. Only statements of accounts in pounds "
    "can be read.";
inline constexpr const char *noColumns =
    "No transaction columns were found in this CSV. Export it from your bank as CSV with dates and amounts.";
inline constexpr const char *pdfNoText =
    "This PDF has no readable text (it may be a scan). Use a CSV export or a PDF statement downloaded from your bank.";
inline constexpr const char *pdfLocked = "This PDF is password-protected. Save an unprotected copy and try again.";
inline constexpr const char *pdfTooManyPages = "This PDF has too many pages to read (more than 200).";
inline constexpr const char *pdfUnreadable = "This PDF could not be read. Try a CSV export from your bank.";
// Running out of memory on a file within the size limit, in practice.
inline constexpr const char *unexpected =
    "Something went wrong in your local records service. Nothing was changed. Please try again.";
}

namespace StatementLimits {
inline constexpr qsizetype maxFileBytes = 12'000'000;
inline constexpr qsizetype maxRows = 100'000;
inline constexpr int maxPdfPages = 200;
// No statement comes near this many lines of text (200 pages of small print
// is under 20,000); past it the words are not a statement.
inline constexpr qsizetype maxPdfLines = 100'000;
// Nor does any page come near the average that would take: 500 lines on an
// A4 page is print under two points high. A page past it is refused at
// once, so a file of such pages costs one page's reading, not 200.
inline constexpr qsizetype maxPdfLinesPerPage = maxPdfLines / maxPdfPages;
}

// Whether the bytes carry a PDF signature. Readers allow a little junk
// before it, as PDF readers do.
inline bool hasPdfSignature(const QByteArray &bytes)
{
    constexpr qsizetype signatureWindow = 1024;
    return bytes.left(signatureWindow).contains("%PDF-");
}
