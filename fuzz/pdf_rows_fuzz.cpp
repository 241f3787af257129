// The PDF row builder on arbitrary word boxes, and on generated statements
// laid out as bank pages.

#include "fuzz_checks.h"
#include "generated_statements.h"
#include "statements/pdf_statement.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Words a statement page is made of, so the fuzzer meets headers, dates,
// amounts, codes and summaries rather than noise alone.
const char *const vocabulary[] = {
    "Date", "Description", "Details", "Paid", "out", "in", "Money", "Balance", "Withdrawn", "(\u00A3)", "\u00A3",
    "Out", "In", "Payment", "type", "and", "details", "01/11/2026", "1", "Nov", "2026", "26", "30", "to", "-",
    "12.34", ".54", "1,000.00", "(5.00)", "7.00", "CR", "DR", "VIS", "DD", "SO", ")))", "BP", "USD", "4.50",
    "BALANCE", "BROUGHT", "FORWARD", "CARRIED", "Opening", "balance", "Closing", "Total", "Start", "as", "at",
    "Arranged", "Overdraft", "Limit", "Statement", "date", "2025", "Page", "of", "SHOP", "ACME", "LTD",
    "Posted", "Transaction", "Posting", "Amount", "Mon", "Tue,", "MONDAY", "03AUG", "03", "Aug", "03/08/2026",
    "WED05AUG", "2", "transactions", "Trans"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Six bytes a word: vocabulary index, left, top, width, height, page.
    std::vector<PdfPageWords> pages(1);
    for (size_t i = 0; i + 6 <= size; i += 6) {
        const uint8_t *w = data + i;
        const size_t page = w[5] % 4;
        if (pages.size() <= page)
            pages.resize(page + 1);
        const double left = w[1] * 2.5;
        const double top = w[2] * 3.5;
        pages[page].words.push_back(PdfWord{QString::fromUtf8(vocabulary[w[0] % std::size(vocabulary)]), left, top,
                                            left + 1 + w[3] % 64, top + 1 + w[4] % 16});
    }
    checkStatement(assemblePdfStatement(pages, QDate(2026, 12, 14)));

    // The property on one input in four: the rest of the time goes to
    // the arbitrary boxes above.
    const quint32 seed = seedOf(data, size);
    if (seed % 4 != 0)
        return 0;
    const GeneratedStatement statement = generatedStatement(seed, 40);
    const GeneratedLayout layout = generatedPdf(statement, seed);
    const ReadResult result = assemblePdfStatement(syntheticWords(layout.pages), QDate(2026, 12, 14));
    checkReadsBack(result, statement, "a generated PDF statement did not read back and reconcile");
    return 0;
}
