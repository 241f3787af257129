// A file is read as a bank statement only on a statement's evidence: bills,
// payslips, receipts and letters are refused with the user's text, drawn
// and read by the whole reader, Poppler and the reader process included;
// a statement whose payees name a bill's words still reads.

#include "pdftext/pdf_statement_reader.h"
#include "drawn_pdf.h"
#include "other_documents.h"
#include "statement_test_support.h"

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const OtherDocument &document, std::ostream *out)
{
    *out << document.name;
}

namespace {

const QDate readingDay(2026, 12, 14);

class OtherDocuments : public testing::TestWithParam<OtherDocument> {};

TEST_P(OtherDocuments, AreRefusedAsNoBankStatement)
{
    const ReadResult result = readPdfStatement(drawnPdf(GetParam().pages), readingDay);
    EXPECT_EQ(result.error.toStdString(), StatementText::notStatement)
        << testing::PrintToString(rowTexts(result.statement.rows));
    EXPECT_TRUE(result.statement.rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OtherDocuments, testing::ValuesIn(otherDocuments()),
                         [](const testing::TestParamInfo<OtherDocument> &info) { return std::string(info.param.name); });

// Payees and a letter above the table name a bill's words; the bank's
// table and its balances say what the file is.
TEST(OtherDocumentWords, InAStatementsPayeesAndLetterLeaveItAStatement)
{
    const std::vector<PageLayout> pages = {{
        {40, {{40, "Dear Mr Jones, your bill payments are listed below."}}},
        {55, {{40, "Account number 31785521"}}},
        {70, {{40, "1 May 2026 to 31 May 2026"}}},
        {150, {{40, "Date"}, {100, "Description"}, {400, "Paid out", true}, {470, "Paid in", true},
               {550, "Balance", true}}},
        {165, {{40, "01 May 2026"}, {100, "Balance brought forward"}, {550, "500.00", true}}},
        {180, {{40, "05 May 2026"}, {100, "GLASLYN ENERGY STANDING CHARGE REFUND"}, {470, "12.00", true},
               {550, "512.00", true}}},
        {195, {{40, "20 May 2026"}, {100, "CARDIFF COUNCIL TAX BAND D"}, {400, "178.40", true},
               {550, "333.60", true}}},
        {210, {{40, "28 May 2026"}, {100, "NORTHGATE NET PAY"}, {470, "2,002.34", true}, {550, "2,335.94", true}}},
        {225, {{40, "31 May 2026"}, {100, "Balance carried forward"}, {550, "2,335.94", true}}},
        {255, {{40, "Yours sincerely"}}},
    }};
    const ReadResult result = readPdfStatement(drawnPdf(pages), readingDay);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows),
              (std::vector<std::string>{"2026-05-05|GLASLYN ENERGY STANDING CHARGE REFUND|1200",
                                        "2026-05-20|CARDIFF COUNCIL TAX BAND D|-17840",
                                        "2026-05-28|NORTHGATE NET PAY|200234"}));
    EXPECT_TRUE(result.statement.reconciled);
}

} // namespace
