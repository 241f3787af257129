#include "pdftext/pdf_statement_reader.h"

#include "pdftext/pdf_text_process.h"
#include "statements/account_identity.h"
#include "statements/file_hash.h"
#include "statements/pdf_statement.h"

#include <exception>

ReadResult readPdfStatement(const QByteArray &bytes, const QDate &today, const QString &program)
{
    if (!hasPdfSignature(bytes))
        return ReadResult::failure(QString::fromUtf8(StatementText::notPdf), QStringLiteral("pdf: no signature"));
    try {
        PdfExtraction extraction = extractPdfWordsIsolated(bytes, program);
        switch (extraction.status) {
        case PdfExtraction::Status::Locked:
            return ReadResult::failure(QString::fromUtf8(StatementText::pdfLocked), extraction.detail);
        case PdfExtraction::Status::TooManyPages:
            return ReadResult::failure(QString::fromUtf8(StatementText::pdfTooManyPages), extraction.detail);
        case PdfExtraction::Status::Damaged:
            return ReadResult::failure(QString::fromUtf8(StatementText::pdfUnreadable), extraction.detail);
        case PdfExtraction::Status::Ok:
            break;
        }
        ReadResult result = assemblePdfStatement(extraction.pages, today);
        if (result.ok()) {
            result.statement.file_hash = fileHash(bytes);
            result.statement.account_ending = accountEndingFromPdf(extraction.pages, result.card);
            result.statement.account_kind =
                accountKindText(accountKindFromHeading(pdfHeadingLines(extraction.pages), result.card));
        }
        return result;
    } catch (const std::exception &) {
        return ReadResult::failure(QString::fromUtf8(StatementText::unexpected),
                                   QStringLiteral("pdf: exception while assembling"));
    }
}
