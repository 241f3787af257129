// Every layout of the catalogue of UK personal banking reads whole: its
// rows with their dates and amounts, fees in, the rows the bank had not
// posted or did not complete and an app's other currencies left out and
// counted, its balances leading from opening to closing where it
// prints them, and the account ending and kind it prints. PDFs are drawn
// and read by the whole reader, Poppler and the reader process included.

#include "pdftext/pdf_statement_reader.h"
#include "statements/csv_statement.h"
#include "drawn_pdf.h"
#include "statement_test_support.h"
#include "uk_bank_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

void PrintTo(const UkBankLayout &layout, std::ostream *out)
{
    *out << layout.name;
}

namespace {

// The day the files are read on: after every date they print.
const QDate readingDay(2026, 12, 14);

std::string pendingNote(int count)
{
    return count == 1 ? "1 pending transaction was left out until the bank completes it."
                      : std::to_string(count) + " pending transactions were left out until the bank completes them.";
}

class UkBankLayouts : public testing::TestWithParam<UkBankLayout> {};

TEST_P(UkBankLayouts, ReadWholeWithRowsThatMovedNoPoundsLeftOutAndTheirAccountKnown)
{
    const UkBankLayout &layout = GetParam();
    const ReadResult result = layout.csv ? readCsvStatement(QByteArray(layout.csv), readingDay)
                                         : readPdfStatement(drawnPdf(layout.pages), readingDay);
    ASSERT_TRUE(result.ok()) << result.error.toStdString() << " / " << result.detail.toStdString();
    const ParsedStatement &statement = result.statement;
    EXPECT_EQ(rowTexts(statement.rows), std::vector<std::string>(layout.rows.begin(), layout.rows.end()));
    for (const ParsedRow &row : statement.rows) {
        EXPECT_TRUE(row.date && row.amount) << rowText(row);
        EXPECT_TRUE(row.notes.isEmpty()) << rowText(row) << ": " << row.notes.join(QLatin1Char(' ')).toStdString();
    }
    const std::vector<std::string> notes = stdStrings(statement.notes);
    const bool noted = std::find(notes.begin(), notes.end(), pendingNote(layout.pending)) != notes.end();
    EXPECT_EQ(noted, layout.pending > 0) << testing::PrintToString(notes);
    for (const char *leftOut : layout.leftOut)
        EXPECT_NE(std::find(notes.begin(), notes.end(), leftOut), notes.end()) << testing::PrintToString(notes);
    EXPECT_EQ(statement.reconciled, layout.reconciles) << testing::PrintToString(notes);
    EXPECT_EQ(statement.unread_amounts, std::nullopt);
    EXPECT_EQ(statement.account_ending,
              layout.ending ? std::optional<QString>(QString::fromLatin1(layout.ending)) : std::nullopt);
    EXPECT_EQ(statement.account_kind,
              layout.kind ? std::optional<QString>(QString::fromLatin1(layout.kind)) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, UkBankLayouts, testing::ValuesIn(ukBankLayouts()),
                         [](const testing::TestParamInfo<UkBankLayout> &info) { return std::string(info.param.name); });

} // namespace
