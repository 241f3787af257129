// The CSV reader on arbitrary bytes, and on statements generated from the
// input and written in each bank style.

#include "fuzz_checks.h"
#include "generated_statements.h"
#include "statements/csv_statement.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkStatement(readCsvStatement(bytes, QDate(2026, 12, 14)));

    // The property on one input in four: the rest of the time goes to
    // the arbitrary bytes above.
    const quint32 seed = seedOf(data, size);
    if (seed % 4 != 0)
        return 0;
    const GeneratedStatement statement = generatedStatement(seed);
    const CsvStyle styles[] = {CsvStyle::Signed, CsvStyle::OutAndIn, CsvStyle::NewestFirst,
                               CsvStyle::HeaderlessWithTimes, CsvStyle::WeekdayDates};
    const CsvStyle style = styles[(seed / 4) % std::size(styles)];
    // One day newest first: the order rests on the balances alone, and a
    // day of equal amounts in and out fits them both ways round. The
    // statement's start can lie before its first row's day.
    if (style == CsvStyle::NewestFirst && statement.rows.front().date == statement.last)
        return 0;
    const ReadResult result = readCsvStatement(generatedCsv(statement, style, seed), QDate(2026, 12, 14));
    checkReadsBack(result, statement, "a generated CSV statement did not read back and reconcile");
    return 0;
}
