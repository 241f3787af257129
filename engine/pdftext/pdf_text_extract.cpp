#include "pdftext/pdf_text_extract.h"

#include "statements/read_result.h"

#include <poppler-qt6.h>

#include <algorithm>
#include <vector>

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

// About how many lines of text the words make: word centres further apart
// than half the median word height start a new line, as the statement
// reader groups them.
qsizetype lineCount(const PdfPageWords &page)
{
    if (page.words.empty())
        return 0;
    std::vector<double> heights;
    std::vector<double> centres;
    heights.reserve(page.words.size());
    centres.reserve(page.words.size());
    for (const PdfWord &word : page.words) {
        heights.push_back(word.bottom - word.top);
        centres.push_back((word.top + word.bottom) / 2);
    }
    std::nth_element(heights.begin(), heights.begin() + qsizetype(heights.size() / 2), heights.end());
    const double half = heights[heights.size() / 2] / 2;
    std::sort(centres.begin(), centres.end());
    qsizetype lines = 1;
    double lineCentre = centres.front();
    for (const double centre : centres) {
        if (centre - lineCentre > half) {
            ++lines;
            lineCentre = centre;
        }
    }
    return lines;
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
    // Lines are counted as each page is read: a file of more lines than any
    // statement is refused at its first such page, not after every page.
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
        // With at most 200 pages, this also keeps the whole file within the
        // statement's line limit.
        if (lineCount(words) > StatementLimits::maxPdfLinesPerPage)
            return failed(PdfExtraction::Status::Damaged, QStringLiteral("pdf: page %1 has more than %2 lines")
                                                              .arg(i + 1)
                                                              .arg(StatementLimits::maxPdfLinesPerPage));
        extraction.pages.push_back(std::move(words));
    }
    return extraction;
}
