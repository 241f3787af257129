#include "pdftext/pdf_text_extract.h"

#include "statements/read_result.h"

#include <poppler-qt6.h>

#include <algorithm>

namespace {

PdfExtraction failed(PdfExtraction::Status status, const QString &detail)
{
    PdfExtraction extraction;
    extraction.status = status;
    extraction.detail = detail;
    return extraction;
}

// Poppler reports every oddity of a damaged file; none of it is for the log.
void quietPoppler(const QString &, const QVariant &) {}

// Fonts set "fl" and "fi" as one ligature glyph, which comes out as one
// character ("Netﬂix.com"): spelled out, the payee reads as the bank's CSV
// export prints it.
QString withoutLigatures(const QString &text)
{
    const bool ligature = std::any_of(text.cbegin(), text.cend(),
                                      [](QChar c) { return c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06; });
    return ligature ? text.normalized(QString::NormalizationForm_KC) : text;
}

} // namespace

PdfExtraction extractPdfWords(const QByteArray &pdf)
{
    Poppler::setDebugErrorFunction(quietPoppler, QVariant());
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document)
        return failed(PdfExtraction::Status::Damaged, QStringLiteral("pdf: not loadable"));
    if (document->isLocked())
        return failed(PdfExtraction::Status::Locked, QStringLiteral("pdf: locked"));
    const int pageCount = document->numPages();
    if (pageCount > StatementLimits::maxPdfPages)
        return failed(PdfExtraction::Status::TooManyPages, QStringLiteral("pdf: %1 pages").arg(pageCount));
    if (pageCount <= 0)
        return failed(PdfExtraction::Status::Damaged, QStringLiteral("pdf: no pages"));

    PdfExtraction extraction;
    extraction.status = PdfExtraction::Status::Ok;
    extraction.pages.reserve(size_t(pageCount));
    for (int i = 0; i < pageCount; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            return failed(PdfExtraction::Status::Damaged, QStringLiteral("pdf: page %1 unreadable").arg(i + 1));
        PdfPageWords words;
        const QSizeF size = page->pageSizeF();
        words.width = size.width();
        words.height = size.height();
        for (const std::unique_ptr<Poppler::TextBox> &box : page->textList()) {
            const QRectF rect = box->boundingBox();
            words.words.push_back(PdfWord{withoutLigatures(box->text()), rect.left(), rect.top(), rect.right(), rect.bottom()});
        }
        extraction.pages.push_back(std::move(words));
    }
    return extraction;
}
